/*
 * Builds the message and question window and the free functions that run it. NewQuestionDlg
 * creates a window owned by ChooseOwner's choice with the right picture. Callers set captions or
 * hide FCANCEL, and LayoutText sizes the window to the text and places it. ShowAndRelease shows it
 * over the dimming layer and deletes it. Results are Accepted from FOK, kQuestionRefused from
 * FCANCEL or Enter on it, and Rejected from Escape or the close box.
 */
#include "gui/dialogs/UQuestionDlg.h"

#include "gui/common/UFormNames.h"
#include "gui/common/UHtmlLabel.h"
#include "gui/common/UImageList.h"
#include "gui/common/UImagePicture.h"
#include "gui/common/ULookAndFeel.h"
#include "gui/common/UQtText.h"
#include "gui/dialogs/UDialogPictures.h"
#include "gui/dialogs/UDimmedForm.h"
#include "gui/common/UWindowMetricsQt.h"
#include "shell/UAppTitle.h"
#include "text/UTextUtils.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

namespace zr {
namespace {

constexpr int kClientWidth = 558;
constexpr int kClientHeight = 201;
constexpr int kMinimumHeight = 160;
constexpr int kImageColumn = 76;
constexpr int kLabelBorder = 5;
constexpr int kButtonPanelHeight = 51;
constexpr int kPictureSize = 48;

bool CanOwn(const QWidget* window) {
    if (window == nullptr || !window->isWindow() || !window->isVisible() || window->isMinimized()) return false;
    // A dimming layer never owns a message. Unlike the dimming check, there is no minimum size.
    if (qobject_cast<const TDimmedForm*>(window) != nullptr) return false;
    if (window->windowFlags().testFlag(Qt::FramelessWindowHint)) return false;
    const Qt::WindowType type = window->windowType();
    return type != Qt::Tool && type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int left) {
    auto* button = new QPushButton(caption, parent);
    NameControl(button, name);
    // The button sits 8 pixels down in the 51-high panel. FOK at 427 ends at 547, 11 pixels from
    // the 558 edge. FCANCEL at 303 ends 4 pixels before FOK.
    button->setGeometry(left, 8, 120, 33);
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace

void TBorderedEdit::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    painter.setPen(Qt::red);
    // The frame is drawn after the edit, so it lies on top. Shrinking the rectangle by one keeps
    // the right and bottom lines inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

TQuestionDlg::TQuestionDlg(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      PngImageList1(std::make_unique<TImageList>(DialogPictureSvgs(), kPictureSize)) {
    NameControl(this, "TQuestionDlg");
    setFont(FormFont(12));
    SetFormColour(this, Qt::white);
    setWindowTitle(ToQString(ApplicationTitle()));

    PRF = new QWidget(this);
    NameControl(PRF, "PRF");
    Panel2 = new QWidget(PRF);
    NameControl(Panel2, "Panel2");
    PaintBox1 = new TImagePicture(Panel2, *PngImageList1, imageIndex_);
    NameControl(PaintBox1, "PaintBox1");
    Panel3 = new QWidget(PRF);
    NameControl(Panel3, "Panel3");
    HLSK = new THTMLabel(Panel3);
    NameControl(HLSK, "HLSK");
    HLSK->setFont(FormFont(19, true));
    HLSK->setContentsMargins(kLabelBorder, kLabelBorder, kLabelBorder, kLabelBorder);
    HLSK->SetImages(PngImageList1.get());
    Edit = new TBorderedEdit(Panel3);
    NameControl(Edit, "Edit");
    Edit->setGeometry(12, 76, 300, 21);
    Edit->hide();

    Panel1 = new QWidget(this);
    NameControl(Panel1, "Panel1");
    Panel1->setStyleSheet(FlatButtonStyle());
    HLHLP = new THTMLabel(Panel1);
    NameControl(HLHLP, "HLHLP");
    HLHLP->setGeometry(16, 16, 270, 20);
    FOK = MakeButton(Panel1, "FOK", QStringLiteral("Weiter"), 427);
    FCANCEL = MakeButton(Panel1, "FCANCEL", QStringLiteral("Abbrechen"), 303);
    setTabOrder(FCANCEL, FOK);

    connect(FOK, &QPushButton::clicked, this, &QDialog::accept);
    // FCANCEL ends with kQuestionRefused rather than Rejected, so callers can tell it from Escape.
    connect(FCANCEL, &QPushButton::clicked, this, [this] { done(kQuestionRefused); });
    connect(HLSK, &THTMLabel::AnchorClicked, this, &TQuestionDlg::HLSKAnchorClick);

    // Keys are seen by the window before its controls, whichever of them has the focus.
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);

    setFixedSize(kClientWidth, kClientHeight);
    // The empty layout gives every panel its geometry before a caller sets the text.
    LayoutText({});
}

TQuestionDlg::~TQuestionDlg() = default;

QWidget* TQuestionDlg::ChooseOwner() {
    if (QWidget* modal = QApplication::activeModalWidget(); CanOwn(modal)) return modal;
    if (QWidget* active = QApplication::activeWindow(); CanOwn(active)) return active;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (CanOwn(window)) return window;
    return nullptr;
}

void TQuestionDlg::SetImageIndex(int index) {
    imageIndex_ = index;
    PaintBox1->SetIndex(index);
}

void TQuestionDlg::LayoutText(std::string_view text) {
    const int labelWidth = kClientWidth - kImageColumn;
    HLSK->SetHtmlText(text);
    const int labelHeight = HLSK->HeightForWidth(labelWidth);  // the border included
    // The label is 558 - 76 = 482 wide. A label 200 high gives 220 + 51 = 271. One 50 high gives
    // 106, raised to 160. The cap is the free height minus 40, but never below 160.
    int clientHeight = std::max(kMinimumHeight, labelHeight * 11 / 10 + kButtonPanelHeight);
    // A text taller than the monitor would push the buttons off the screen.
    if (const QScreen* screen = this->screen())
        clientHeight = std::min(clientHeight, std::max(kMinimumHeight, screen->availableGeometry().height() - 40));

    setFixedSize(kClientWidth, clientHeight);
    const int textHeight = clientHeight - kButtonPanelHeight;
    PRF->setGeometry(0, 0, kClientWidth, textHeight);
    Panel2->setGeometry(0, 0, kImageColumn, textHeight);
    PaintBox1->setGeometry(Panel2->rect());
    Panel3->setGeometry(kImageColumn, 0, kClientWidth - kImageColumn, textHeight);
    HLSK->setGeometry(0, 0, labelWidth, std::min(labelHeight, textHeight));
    Panel1->setGeometry(0, textHeight, kClientWidth, kButtonPanelHeight);
    PlaceOnMonitor();
}

void TQuestionDlg::PlaceOnMonitor() {
    // Uses the owner's top-level window, else the dialog itself. It centres on the monitor's full
    // area with the frame counted, and tries beside-placement only when there is an owner.
    const QWidget* reference = parentWidget() != nullptr ? parentWidget()->window() : this;
    const QScreen* screen = reference->screen();
    if (screen == nullptr) return;
    const QRect monitor = screen->geometry();
    const QSize frame = frameGeometry().size() - geometry().size() + size();
    move(monitor.left() + (monitor.width() - frame.width()) / 2,
         monitor.top() + monitor.height() / 2 - frame.height() / 2);
    // Beside the window it speaks of where the monitor leaves room: the list, its sum and "Übernehmen" stay
    // in sight; else centred as above.
    if (reference != this) PlaceBesideOwner(this, reference);
}

void TQuestionDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Placement is repeated on every showing, since LayoutText placed the window before it was
    // shown. Focus prefers a visible, enabled FOK.
    PlaceOnMonitor();
    raise();
    activateWindow();
    if (FOK->isVisibleTo(this) && FOK->isEnabled())
        FOK->setFocus(Qt::OtherFocusReason);
    else
        FCANCEL->setFocus(Qt::OtherFocusReason);
}

bool TQuestionDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Left and Right move the focus only when both buttons show. They are swallowed either way, so
    // with one button they do nothing.
    const bool bothButtons = FOK->isVisibleTo(this) && FCANCEL->isVisibleTo(this);
    switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (focusWidget() == FCANCEL)
                done(kQuestionRefused);
            else
                FOK->click();  // nothing while it is disabled
            return true;
        case Qt::Key_Escape:
            reject();
            return true;
        case Qt::Key_Left:
            if (bothButtons) FCANCEL->setFocus(Qt::TabFocusReason);
            return true;
        case Qt::Key_Right:
            if (bothButtons) FOK->setFocus(Qt::TabFocusReason);
            return true;
        default:
            return QDialog::eventFilter(watched, event);
    }
}

void TQuestionDlg::HLSKAnchorClick(const QString& target) {
    // The window stays open after a link. Without a handler the click does nothing.
    if (linkHandler_) linkHandler_(FromQString(target));
}

namespace {

// Shows the prepared window over its dimmed owner and releases it, also when its owner went away with it.
int ShowAndRelease(QPointer<TQuestionDlg> dialog) {
    // If the dialog died with its owner during exec, the pointer is null and the delete does
    // nothing.
    const int result = ShowModalDimmed(dialog.data());
    delete dialog.data();
    return result;
}

TQuestionDlg* NewQuestionDlg(bool important) {
    auto* dialog = new TQuestionDlg(TQuestionDlg::ChooseOwner());
    dialog->Edit->hide();
    dialog->SetImageIndex(important ? kPictureImportant : kPictureNormal);
    return dialog;
}

}  // namespace

void ShowMessageBox(std::string_view text, bool important, TLinkHandler onLink) {
    TQuestionDlg* dialog = NewQuestionDlg(important);
    dialog->SetLinkHandler(std::move(onLink));
    dialog->FCANCEL->hide();
    // CR LF becomes "<br>" here only. With FCANCEL hidden, focus starts on FOK, and the result is
    // not used.
    dialog->LayoutText(ReplaceTextIgnoreCase(text, "\r\n", "<br>"));
    dialog->HLHLP->SetHtmlText("");
    ShowAndRelease(dialog);
}

bool AskQuestion(std::string_view text, bool important, std::string_view cancelCaption, std::string_view okCaption) {
    return AskQuestionAnswer(text, important, cancelCaption, okCaption) == TAnswer::Yes;
}

TAnswer AskQuestionAnswer(std::string_view text, bool important, std::string_view cancelCaption,
                          std::string_view okCaption) {
    TQuestionDlg* dialog = NewQuestionDlg(important);
    // Empty captions keep "Weiter" and "Abbrechen". The question text is taken unconverted.
    if (!okCaption.empty()) dialog->FOK->setText(ToQString(okCaption));
    if (!cancelCaption.empty()) dialog->FCANCEL->setText(ToQString(cancelCaption));
    dialog->LayoutText(text);
    dialog->HLHLP->SetHtmlText("");
    const int result = ShowAndRelease(dialog);
    // Any result other than Accepted or kQuestionRefused, such as Rejected from Escape or the
    // close box, becomes Dismissed.
    if (result == QDialog::Accepted) return TAnswer::Yes;
    return result == kQuestionRefused ? TAnswer::No : TAnswer::Dismissed;
}

}  // namespace zr
