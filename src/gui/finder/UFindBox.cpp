#include "gui/finder/UFindBox.h"

#include "data/table/UVirtualDataset.h"
#include "finder/UFindBoxQuery.h"
#include "finder/UFinderTree.h"
#include "gui/common/UFormNames.h"
#include "gui/common/UHtmlLabel.h"
#include "gui/common/UImageList.h"
#include "gui/common/ULookAndFeel.h"
#include "gui/common/UQtText.h"
#include "gui/common/UWindowMetricsQt.h"
#include "gui/dialogs/UQuestionDlg.h"
#include "gui/finder/UVSTHelpers.h"
#include "text/UTextUtils.h"

#include <QKeyEvent>
#include <QScreen>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zr {
namespace {

QPointer<TFindBox> openFinder;
std::vector<std::string> highlightWords;

QByteArray Svg(const char* body) {
    return QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">)") + body +
           "</svg>";
}

// A sheet with a folded corner in the given colour.
QByteArray Sheet(const char* colour) {
    return Svg((std::string(R"(<path d="M3.5 1.5h6l3 3v10h-9z" fill="#ffffff" stroke=")") + colour +
                R"(" stroke-linejoin="round"/><path d="M9.5 1.5v3h3" fill="none" stroke=")" + colour +
                R"("/><path d="M5.5 8h5M5.5 10.5h5M5.5 13h3" stroke=")" + colour + R"("/>)")
                   .c_str());
}

}  // namespace

std::vector<QByteArray> FinderPictureSvgs() {
    // A house: invoices for the job's address.
    const QByteArray house = Svg(R"(<path d="M2 8l6-5.5 6 5.5" fill="none" stroke="#2f78c4" stroke-width="1.6" stroke-linejoin="round" stroke-linecap="round"/>)"
                                 R"(<path d="M4 7.5v6.5h8v-6.5" fill="#dbe9f7" stroke="#2f78c4" stroke-width="1.2"/><rect x="7" y="10" width="2.4" height="4" fill="#2f78c4"/>)");
    // Two chain links: invoices linked to the job.
    const QByteArray linked = Svg(R"(<rect x="1.5" y="5" width="8" height="6" rx="3" fill="none" stroke="#3a9a4a" stroke-width="1.8"/>)"
                                  R"(<rect x="6.5" y="5" width="8" height="6" rx="3" fill="none" stroke="#3a9a4a" stroke-width="1.8"/>)");
    // A stack of sheets: other invoices.
    const QByteArray others = Svg(R"(<path d="M5.5 1.5h7v10h-7z" fill="#f2f2f2" stroke="#8a8a8a"/><path d="M3.5 3.5h7v11h-7z" fill="#ffffff" stroke="#6b6b6b"/>)"
                                  R"(<path d="M5 7h4M5 9.5h4M5 12h3" stroke="#6b6b6b"/>)");
    const QByteArray sheet = Sheet("#6b6b6b");
    return {sheet, sheet, house, sheet, sheet, sheet, linked, others, Sheet("#c77c00")};
}

const std::vector<std::string>& FinderHighlightWords() { return highlightWords; }

TFindBox::TFindBox(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      images_(std::make_unique<TImageList>(FinderPictureSvgs(), 16)) {
    setAttribute(Qt::WA_DeleteOnClose);
    NameControl(this, "FindBox");
    setWindowTitle(QStringLiteral("Rechnungen"));
    setFont(FormFont(12));
    SetFormColour(this, Qt::white);
    resize(kClientWidth, kClientHeight);

    auto* Panel1 = new QWidget(this);
    NameControl(Panel1, "Panel1");
    Panel1->setFixedHeight(41);

    FlatButton1 = new QPushButton(QString::fromUtf8("Hinzuf\xC3\xBCgen"), Panel1);
    NameControl(FlatButton1, "FlatButton1");
    FlatButton1->setGeometry(12, 8, 93, 25);
    FlatButton2 = new QPushButton(QString::fromUtf8("Alle verbundenen hinzuf\xC3\xBCgen"), Panel1);
    NameControl(FlatButton2, "FlatButton2");
    FlatButton2->setGeometry(110, 8, 171, 25);
    HLF = new THTMLabel(Panel1);
    NameControl(HLF, "HLF");
    HLF->SetWordWrap(false);
    HLF->SetEllipsis(true);
    HLF->move(289, 12);

    Tree = new TFinderTreeView(this);
    NameControl(Tree, "Tree");
    Tree->SetImages(images_.get());
    QFont treeFont = FormFont(12);
    treeFont.setFamilies({QStringLiteral("Verdana"), treeFont.family()});
    Tree->setFont(treeFont);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    auto* frame = new QVBoxLayout;
    // The spacer bevels: 9 pixels around the tree.
    frame->setContentsMargins(9, 9, 9, 9);
    frame->addWidget(Tree);
    layout->addLayout(frame, 1);

    connect(FlatButton1, &QPushButton::clicked, this, [this] { ExecuteDefault(); });
    connect(FlatButton2, &QPushButton::clicked, this, [this] { FlatButton2Click(); });
    connect(Tree, &QTreeView::doubleClicked, this, [this] { ExecuteDefault(); });
    // Keyboard preview: Enter and Escape mean the window, whichever control has the focus.
    for (QWidget* control : findChildren<QWidget*>()) control->installEventFilter(this);
    installEventFilter(this);
}

TFindBox::~TFindBox() {
    Tree->SetDataSet(nullptr);
    Tree->Model()->Clear();
    if (openFinder == this) openFinder = nullptr;
}

void TFindBox::FitFilterLine() {
    HLF->resize(std::max(0, width() - HLF->x() - 9), HLF->sizeHint().height());
}

bool TFindBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == this && event->type() == QEvent::Resize) FitFilterLine();
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ExecuteDefault();
            return true;
        }
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TFindBox::LoadFromDataSet(std::unique_ptr<TVirtualDataSet> result) {
    const TNodeData* selected = Tree->Model()->NodeData(Tree->currentIndex());
    const std::string selectedKey = selected ? selected->Key : std::string();
    // The tree reads its captions from the result it shows: it lets go of the old one first.
    Tree->Model()->Clear();
    result_ = std::move(result);
    Tree->SetDataSet(result_.get());
    if (!result_ || !result_->Active() || result_->IsEmpty()) return false;
    // Captions are made as rows are shown: a customer may have thousands of invoices.
    Tree->Model()->SetGroups(BuildFinderGroups(*result_, highlightWords, false), result_.get(), highlightWords);
    Tree->expandAll();
    QModelIndex index = Tree->Model()->IndexOfKey(selectedKey);
    // Without a selection to keep, the first invoice: Enter takes it over at once.
    for (int group = 0; !index.isValid() && group < Tree->Model()->rowCount(); ++group)
        index = Tree->Model()->index(0, 0, Tree->Model()->index(group, 0));
    if (!index.isValid()) index = Tree->Model()->index(0, 0);
    Tree->setCurrentIndex(index);
    Tree->scrollTo(index);
    return true;
}

void TFindBox::Add(const std::string& id) {
    if (addCallback_ && result_) addCallback_(*result_, id);
}

void TFindBox::ExecuteDefault() {
    const QModelIndex index = Tree->currentIndex();
    const TNodeData* node = Tree->Model()->NodeData(index);
    // A group node names no invoice.
    if (node == nullptr || node->Key.empty() || Tree->Model()->IsGroup(index)) return;
    Add(node->Key);
}

void TFindBox::FlatButton2Click() {
    const std::string linkedCaption = kFinderGroups[0].Caption;
    std::vector<std::string> keys;
    for (const TFinderGroup& group : Tree->Model()->Groups())
        if (group.Data.Caption == linkedCaption)
            for (const TNodeData& invoice : group.Invoices)
                if (!invoice.Key.empty()) keys.push_back(invoice.Key);
    // The callback may change the window's owner; the keys are taken first.
    for (const std::string& key : keys) Add(key);
}

TFindBox* ShowFinder(QWidget* owner, std::unique_ptr<TVirtualDataSet> result, std::string_view filterText,
                     TFinderAddCallback addCallback) {
    if (openFinder) {
        TFindBox* old = openFinder;
        openFinder = nullptr;
        old->close();
    }
    QWidget* ownerWindow = owner ? owner->window() : nullptr;
    auto* box = new TFindBox(ownerWindow);
    openFinder = box;
    if (ownerWindow != nullptr) {
        const QRect frame = ownerWindow->frameGeometry();
        const QRect client = ownerWindow->geometry();
        // Half the window's width, but no wider than the room beside it (at a large scale the monitor has
        // little), so that it does not cover the list's amounts.
        int width = std::max(400, frame.width() / 2);
        if (const QScreen* screen = ownerWindow->screen()) {
            const QRect area = screen->availableGeometry();
            const int room = std::max(area.right() + 1 - frame.right() - 1, frame.left() - area.left()) - 16;
            width = std::max(TFindBox::kLeastWidth, std::min(width, room));
        }
        box->resize(width, client.height());
        box->move(frame.left() + frame.width(), frame.top());
    }
    // The user's own words, as text; too long for the line, they end in "..." and the tooltip has them all.
    box->HLF->SetHtmlText(filterText.empty() ? std::string() : "Filter:<b>" + HtmlEscaped(filterText));
    box->HLF->setToolTip(ToQString(filterText));
    box->FitFilterLine();
    box->show();
    box->raise();
    box->activateWindow();
    // Flush with the window's edge, as it has always opened.
    PlaceBesideOwner(box, ownerWindow, 0);
    box->SetAddCallback(std::move(addCallback));
    highlightWords = SplitSearchWords(filterText);
    if (!box->LoadFromDataSet(std::move(result))) {
        std::string text = "<b>Wir haben leider nichts gefunden.</b><br>Wir haben nach Rechnungen f\xFCr diese Adresse gesucht";
        text += filterText.empty() ? std::string(".") : ", die \"" + HtmlEscaped(filterText) + "\" enthalten.";
        ShowMessageBox(text, false);
        // Nothing of the window runs now: it goes at once, with its result.
        if (openFinder == box) openFinder = nullptr;
        delete box;
        return nullptr;
    }
    // The keyboard starts in the tree: Up and Down choose, Enter takes over, Escape closes.
    box->Tree->setFocus(Qt::ActiveWindowFocusReason);
    return box;
}

TFindBox* OpenFinder() { return openFinder; }

}  // namespace zr
