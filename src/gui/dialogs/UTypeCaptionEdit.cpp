/*
 * Builds and runs the modal name window: an editable combo of names, an accept button, a link
 * label and a context menu entry that clears the history. The TTypeNameChoices member supplies the
 * items and initial text, keeps the history and is told the final text once, when the window
 * closes. File errors raised inside Qt's event handling are caught by Guarded and kept, then
 * thrown by RethrowError after exec returns. EditTypeName runs the whole sequence: colour,
 * Prepare, position, exec, RethrowError, Text; the Ex subclass loads fuller choices and opens the
 * own-choices file from the link.
 */
#include "gui/dialogs/UTypeCaptionEdit.h"

#include "gui/common/UFormNames.h"
#include "gui/common/UHtmlLabel.h"
#include "gui/common/ULookAndFeel.h"
#include "gui/common/UQtText.h"
#include "gui/dialogs/UTextContextMenu.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

#include <algorithm>

namespace zr {
namespace {

// The colour every caller gives the window.
const QColor kWindowColour(255, 247, 179);

}  // namespace

TTypeCaptionEdit::TTypeCaptionEdit(TTypeNameChoices choices, QWidget* parent)
    : QDialog(parent), choices_(std::move(choices)) {
    // The widgets exist after construction, but the combo gets its items only through Prepare.
    FormCreate();
}

void TTypeCaptionEdit::FormCreate() {
    NameControl(this, "TypeCaptionEdit");
    setWindowTitle(QStringLiteral("Name"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    setFont(FormFont(12));
    // The size comes from the class constants; the children below are placed at absolute
    // coordinates within it.
    setFixedSize(kClientWidth, kClientHeight);

    HTMLabel1 = new THTMLabel(this);
    NameControl(HTMLabel1, "HTMLabel1");
    HTMLabel1->SetWordWrap(false);
    // The anchor's target is not looked at; a click on it goes to HTMLabel1AnchorClick.
    HTMLabel1->SetHtmlText("Anderer Name f\xFCr Auftrag: <A href=\"x\">Eigene Auswahl</A>");
    HTMLabel1->move(18, 12);
    HTMLabel1->resize(HTMLabel1->sizeHint());

    DCFilter = new QComboBox(this);
    NameControl(DCFilter, "DCFilter");
    DCFilter->setEditable(true);
    // The list holds what the window puts there; a typed name joins the history only when the window closes.
    DCFilter->setInsertPolicy(QComboBox::NoInsert);
    DCFilter->setFont(FormFont(12, true));
    DCFilter->lineEdit()->setPlaceholderText(QString::fromUtf8("Anderer Name f\xC3\xBCr Auftrag"));
    DCFilter->setGeometry(19, 32, 198, 25);

    fok = new QPushButton(QString::fromUtf8("\xC3\x9C&bernehmen"), this);
    NameControl(fok, "fok");
    fok->setFont(FormFont(12, true));
    fok->setGeometry(226, 32, 91, 25);
    fok->setDefault(true);

    MClearHistory = new QAction(QString::fromUtf8("Verlauf l\xC3\xB6schen"), this);
    MClearHistory->setObjectName("MClearHistory");
    AttachTextContextMenu(DCFilter, {MClearHistory});

    connect(fok, &QPushButton::clicked, this, &QDialog::accept);
    connect(DCFilter->lineEdit(), &QLineEdit::returnPressed, this, &QDialog::accept);
    connect(MClearHistory, &QAction::triggered, this, [this] { MClearHistoryClick(); });
    connect(HTMLabel1, &THTMLabel::AnchorClicked, this, [this](const QString& target) { HTMLabel1AnchorClick(target); });
    DCFilter->setFocus();
}

void TTypeCaptionEdit::FormShow(int, std::string_view suggestedName) {
    // The base window loads only the history, seeded with the suggested name; the running number
    // is not used here.
    choices_.LoadHistory(suggestedName);
    ShowItems();
}

void TTypeCaptionEdit::ShowItems() {
    DCFilter->clear();
    for (const std::string& item : choices_.Items()) DCFilter->addItem(ToQString(item));
    // The drop-down shows every item at once, and at least one row even when the list is empty.
    DCFilter->setMaxVisibleItems(std::max(1, DCFilter->count()));
    // The edit text is set after the items, since adding the first item to an empty combo changes
    // its current text.
    DCFilter->setEditText(ToQString(choices_.InitialText()));
    // With everything selected, typing replaces the offered name.
    DCFilter->lineEdit()->selectAll();
}

void TTypeCaptionEdit::HTMLabel1AnchorClick(const QString&) {}

std::string TTypeCaptionEdit::Text() const { return FromQString(DCFilter->currentText()); }

void TTypeCaptionEdit::RethrowError() {
    if (!error_) return;
    // The stored error is cleared before it is thrown, so a second call does nothing.
    std::exception_ptr error = error_;
    error_ = nullptr;
    std::rethrow_exception(error);
}

void TTypeCaptionEdit::MClearHistoryClick() {
    // The name being typed is no history: it stays in the edit.
    const QString text = DCFilter->currentText();
    // An error from clearing is kept for RethrowError, and the list is emptied either way.
    Guarded([this] { choices_.ClearHistory(); });
    DCFilter->clear();
    DCFilter->setEditText(text);
}

void TTypeCaptionEdit::done(int result) {
    // Enter reaches both the edit and the default button; the name is kept once.
    if (!closed_) {
        closed_ = true;
        // Close receives the text whether the window was accepted or cancelled.
        Guarded([this] { choices_.Close(Text()); });
    }
    QDialog::done(result);
}

void TTypeCaptionEditEx::FormShow(int runningNumber, std::string_view suggestedName) {
    choices_.Load(runningNumber, suggestedName);
    ShowItems();
}

void TTypeCaptionEditEx::HTMLabel1AnchorClick(const QString&) {
    // If EnsureOwnChoicesFile throws, the error is kept and no file is opened.
    Guarded([this] { OpenFile(choices_.EnsureOwnChoicesFile()); });
}

void TTypeCaptionEditEx::OpenFile(const std::string& file) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(ToQString(file)));
}

QPoint TypeNameEditorPosition(const QRect& caller, const QSize& window, int bottomDistance) {
    // Example: a caller at left 100 and 800 wide with a window 343 wide gives 100 + 800 - 343 - 10
    // = 547.
    const int left = caller.left() + caller.width() - window.width() - 10;
    // Example: caller top 50, height 600, window height 75 and bottomDistance 20 give 50 + 600 -
    // 75 - 20 = 555; with -1 the top is 60.
    const int top = bottomDistance < 0 ? caller.top() + 10 : caller.top() + caller.height() - window.height() - bottomDistance;
    return {left, top};
}

TTypeNameResult EditTypeName(int runningNumber, const std::string& suggestedName, QWidget* caller, int bottomDistance) {
    // Without a caller the form has no owner and is not moved, keeping the place Qt gives it.
    QWidget* owner = caller != nullptr ? caller->window() : nullptr;
    TTypeCaptionEditEx form{TTypeNameChoices(), owner};
    SetFormColour(&form, kWindowColour);
    form.Prepare(runningNumber, suggestedName);
    if (owner != nullptr) {
        // The frame of a window not yet shown is unknown; the owner's frame stands in for it.
        const QRect ownerFrame = owner->frameGeometry();
        // The owner's title bar and border size is added to the form's client size, so the
        // position is worked out for the form's outer rectangle.
        const QSize frameExtra = ownerFrame.size() - owner->geometry().size();
        const QPoint outer = TypeNameEditorPosition(ownerFrame, form.size() + frameExtra, bottomDistance);
        form.move(outer);
    }
    const int result = form.exec();
    // A kept file error is thrown here, after the modal loop, and then no result is returned.
    form.RethrowError();
    return {result == QDialog::Accepted, form.Text()};
}

}  // namespace zr
