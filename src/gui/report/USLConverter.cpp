/*
 * A modal dialog that lists the layouts ListConvertibleLayouts finds in the database folder and
 * converts the selected one with InstallSpecialLayout. The list is filled once, in the
 * constructor. A button click or a double-click converts the current row, removes it from the list
 * on success and reports the outcome in a message box. ShowLayoutConverter builds the window on
 * the stack, centres it over the owner, fits it to the monitor and runs it with exec.
 */
#include "gui/report/USLConverter.h"

#include "gui/common/UFormNames.h"
#include "gui/common/UHtmlLabel.h"
#include "gui/common/ULookAndFeel.h"
#include "gui/common/UQtText.h"
#include "gui/common/UWindowMetricsQt.h"
#include "gui/dialogs/UQuestionDlg.h"
#include "report/ULayoutInstall.h"

#include <QFontMetrics>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace zr {

TSLConverter::TSLConverter(std::string dbPath, QWidget* parent) : QDialog(parent), dbPath_(std::move(dbPath)) {
    setWindowTitle(ToQString(kConverterCaption));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(FormFont(13));
    SetFormColour(this, Qt::white);
    NameControl(this, "SLConverter");

    HTMLabel1 = new THTMLabel(this);
    HTMLabel1->setFont(FormFont(13));
    HTMLabel1->SetHtmlText(kConverterText);
    NameControl(HTMLabel1, "HTMLabel1");

    ListBox1 = new QListWidget(this);
    ListBox1->setFont(FormFont(13));
    ListBox1->setUniformItemSizes(true);
    NameControl(ListBox1, "ListBox1");

    FlatButton1 = new QPushButton(ToQString(kConverterRun), this);
    FlatButton1->setFont(FormFont(13));
    // Not auto-default, so the button does not become the dialog's default just by taking focus.
    FlatButton1->setAutoDefault(false);
    NameControl(FlatButton1, "FlatButton1");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    layout->addWidget(HTMLabel1);
    layout->addWidget(ListBox1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FlatButton1);
    layout->addLayout(buttons);

    connect(FlatButton1, &QPushButton::clicked, this, [this] { FlatButton1Click(); });
    // The clicked item is not passed on; the click has already made it current, and
    // FlatButton1Click reads the current item.
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { FlatButton1Click(); });

    FillList();
    resize(kClientWidth, kClientHeight);
}

void TSLConverter::FillList() {
    ListBox1->clear();
    // Rows are 1.3 times the font's line height, rounded: a 16 px line gives 21 px rows (20.8
    // rounded).
    const int rowHeight = static_cast<int>(std::lround(QFontMetrics(ListBox1->font()).height() * 1.3));
    for (const std::string& name : ListConvertibleLayouts(dbPath_)) {
        auto* item = new QListWidgetItem(ToQString(name), ListBox1);
        item->setSizeHint(QSize(0, rowHeight));
    }
    // The first layout is preselected so the button works at once. With an empty list there is no
    // current item, and the button does nothing.
    if (ListBox1->count() > 0) ListBox1->setCurrentRow(0);
}

void TSLConverter::FlatButton1Click() {
    QListWidgetItem* item = ListBox1->currentItem();
    if (!item) return;
    const std::string name = FromQString(item->text());
    TNamedLayoutSource source;
    const TLayoutInstallResult result = InstallSpecialLayout(source, dbPath_, name);
    // A created name marks success and removes the entry from the list. With neither a name nor an
    // error text, nothing is shown.
    if (!result.createdName.empty()) {
        delete ListBox1->takeItem(ListBox1->row(item));
        ShowMessageBox("</b>Aus <b>" + name + "</b> wurde das Layout<b> " + result.createdName + " </b>erzeugt.", false);
    } else if (!result.errorText.empty()) {
        ShowMessageBox("</b>Hat leider nicht funktioniert:<br><b>" + result.errorText, true);
    }
}

void ShowLayoutConverter(const std::string& dbPath, QWidget* owner) {
    TSLConverter window(dbPath, owner);
    // Lines up the two centres. rect() already has the size set in the constructor, 360 x 380,
    // before the window is first shown.
    if (owner) window.move(owner->frameGeometry().center() - window.rect().center());
    FitWindowToMonitor(&window);
    window.exec();
}

}  // namespace zr
