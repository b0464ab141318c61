/*
 * Builds and runs the small always-on-top box that either shows a message with one close button or
 * asks with two. The constructor builds both button panels, shows only the one for its mode, and
 * installs the box as key filter on itself and its children. Arrange then fixes the window size to
 * the prepared text. showEvent places and focuses the box, event keeps it in front while it is
 * open, and eventFilter turns keys into answers. ShowPlainBox creates, runs and deletes one box
 * per call.
 */
#include "gui/dialogs/UFsbBox.h"

#include "gui/common/UFormNames.h"
#include "gui/common/UHtmlLabel.h"
#include "gui/common/UImageList.h"
#include "gui/common/UImagePicture.h"
#include "gui/common/ULookAndFeel.h"
#include "gui/common/UQtText.h"
#include "gui/dialogs/UDialogPictures.h"
#include "gui/common/UWindowMetricsQt.h"
#include "shell/UAppTitle.h"
#include "text/UTextUtils.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace zr {
namespace {

constexpr int kClientWidth = 406;
constexpr int kClientHeight = 187;
constexpr int kPanelHeight = 35;
constexpr int kLabelLeft = 12;
constexpr int kLabelTop = 12;
constexpr int kGapBelowText = 8;
constexpr int kPictureSize = 24;
constexpr int kShownLines = 21;
constexpr double kMaximumScreenShare = 0.7;
constexpr int kWideScreen = 800;

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    NameControl(button, name);
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

QWidget* MakePanel(QWidget* parent, const char* name) {
    auto* panel = new QWidget(parent);
    NameControl(panel, name);
    panel->setStyleSheet(FlatButtonStyle());
    return panel;
}

}  // namespace

std::string PreparePlainBoxText(std::string_view text) {
    // Both break forms are first made CR LF, so SplitLines sees one separator: CR LF becomes
    // "<BR>", then every "<BR>", of any letter case, becomes CR LF.
    const std::string broken = ReplaceTextIgnoreCase(ReplaceTextIgnoreCase(text, "\r\n", "<BR>"), "<BR>", "\r\n");
    const std::vector<std::string> lines = SplitLines(broken);
    std::string prepared;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i == static_cast<size_t>(kShownLines)) {
            prepared += "<br>................<br>" + lines.back();
            break;
        }
        if (i > 0) prepared += "<br>";
        prepared += lines[i];
    }
    return prepared;
}

TFSB_BOX::TFSB_BOX(TMode mode, std::string_view text, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      Images(std::make_unique<TImageList>(DialogPictureSvgs(), kPictureSize)),
      mode_(mode) {
    NameControl(this, "TFSB_BOX");
    // Without an owner the primary screen decides. wideScreen_ is fixed here and later picks both
    // the label font and the button width.
    const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    wideScreen_ = screen != nullptr && screen->geometry().width() > kWideScreen;
    setFont(FormFont(11));
    SetFormColour(this, Qt::white);
    setWindowTitle(ToQString(ApplicationTitle()));

    HL = new THTMLabel(this);
    NameControl(HL, "HL");
    // On today's wide screens the designed 11 pixels read too small: 10 points there.
    HL->setFont(FormFont(wideScreen_ ? 13 : 11));
    HL->SetHtmlText(PreparePlainBoxText(text));
    connect(HL, &THTMLabel::AnchorClicked, this, &TFSB_BOX::HLAnchorClick);

    PanelQuestion = MakePanel(this, "PanelQuestion");
    ImageQuestion = new TImagePicture(PanelQuestion, *Images, kPictureQuestion, kPictureSize);
    NameControl(ImageQuestion, "ImageQuestion");
    FB_OK = MakeButton(PanelQuestion, "FB_OK", QStringLiteral("Ja"));
    FB_BREAK1 = MakeButton(PanelQuestion, "FB_BREAK1", QStringLiteral("Nein"));
    connect(FB_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(FB_BREAK1, &QPushButton::clicked, this, &QDialog::reject);

    PanelMessage = MakePanel(this, "PanelMessage");
    ImageMessage = new TImagePicture(PanelMessage, *Images, kPictureNormal, kPictureSize);
    NameControl(ImageMessage, "ImageMessage");
    FB_BREAK2 = MakeButton(PanelMessage, "FB_BREAK2", QString::fromUtf8("SchlieÃŸen"));
    connect(FB_BREAK2, &QPushButton::clicked, this, &QDialog::reject);

    PanelQuestion->setVisible(mode_ == TMode::Question);
    PanelMessage->setVisible(mode_ == TMode::Message);

    // Keys go to the focused child first, so the box and every child existing at this point are
    // filtered. eventFilter then sees each key, whichever control has the focus. Widgets added
    // later are not filtered.
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
    resize(kClientWidth, kClientHeight);
    Arrange();
}

TFSB_BOX::~TFSB_BOX() = default;

void TFSB_BOX::Arrange() {
    // The label is 406 - 24 = 382 wide. A text 100 high gives 12 + 100 + 8 + 35 = 155. On a
    // 1080-high screen the cap is 756, and a taller text is clipped above the button panel.
    const int labelWidth = kClientWidth - 2 * kLabelLeft;
    const int labelHeight = HL->HeightForWidth(labelWidth);
    int clientHeight = kLabelTop + labelHeight + kGapBelowText + kPanelHeight;
    if (const QScreen* screen = this->screen())
        clientHeight = std::min(clientHeight, static_cast<int>(screen->geometry().height() * kMaximumScreenShare));
    setFixedSize(kClientWidth, clientHeight);

    const int panelTop = clientHeight - kPanelHeight;
    HL->setGeometry(kLabelLeft, kLabelTop, labelWidth, std::min(labelHeight, panelTop - kLabelTop));
    // Button and picture are centred in the 35-pixel panel: (35 - 25) / 2 = 5 and (35 - 24) / 2 =
    // 5. FB_BREAK1 and FB_BREAK2 share the right-hand spot at x 298 (319 when narrow). FB_OK sits
    // 6 pixels left of FB_BREAK1.
    const int buttonWidth = wideScreen_ ? 96 : 75;
    const int buttonHeight = 25;
    const int buttonTop = (kPanelHeight - buttonHeight) / 2;
    const int pictureTop = (kPanelHeight - kPictureSize) / 2;
    for (QWidget* panel : {PanelQuestion, PanelMessage}) panel->setGeometry(0, panelTop, kClientWidth, kPanelHeight);
    ImageQuestion->setGeometry(kLabelLeft, pictureTop, kPictureSize, kPictureSize);
    ImageMessage->setGeometry(kLabelLeft, pictureTop, kPictureSize, kPictureSize);
    FB_BREAK1->setGeometry(kClientWidth - kLabelLeft - buttonWidth, buttonTop, buttonWidth, buttonHeight);
    FB_OK->setGeometry(FB_BREAK1->x() - 6 - buttonWidth, buttonTop, buttonWidth, buttonHeight);
    FB_BREAK2->setGeometry(kClientWidth - kLabelLeft - buttonWidth, buttonTop, buttonWidth, buttonHeight);
}

void TFSB_BOX::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->geometry();
        // Adds the frame's extra to the client size, so the centring counts the title bar and
        // borders.
        const QSize frame = frameGeometry().size() - geometry().size() + size();
        move(area.left() + (area.width() - frame.width()) / 2, area.top() + (area.height() - frame.height()) / 2);
    }
    // Beside the window it speaks of where the monitor leaves room: its list, sum and "Übernehmen" stay in
    // sight; else centred as above.
    PlaceBesideOwner(this, parentWidget());
    // After raising, focus goes to FB_OK when asking and to FB_BREAK2 for a message.
    raise();
    activateWindow();
    (mode_ == TMode::Question ? FB_OK : FB_BREAK2)->setFocus(Qt::OtherFocusReason);
}

bool TFSB_BOX::event(QEvent* event) {
    // The box must be answered before anything else: while it is open, it comes back to the front.
    if (event->type() == QEvent::WindowDeactivate && isVisible() && !linkClicked_) {
        // The check waits for the next event-loop turn and is repeated there. The box takes back
        // the front only if it is still open, still inactive and no link was clicked. The timer's
        // context drops the call once the box is gone.
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && !linkClicked_ && !isActiveWindow()) {
                raise();
                activateWindow();
            }
        });
    }
    return QDialog::event(event);
}

bool TFSB_BOX::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F1) return true;
    // In message mode, a key with no modifier closes the box as rejected. The keypad flag is
    // masked off, so number-pad keys count as plain. Keys held with another modifier go on
    // unhandled.
    if (mode_ == TMode::Message) {
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (modifiers == Qt::NoModifier) {
            reject();
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    // Returning true swallows the key, so the focused button never handles it a second time. Enter
    // on "Nein" refuses.
    switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (focusWidget() == FB_BREAK1)
                reject();
            else
                FB_OK->click();  // nothing while it is disabled
            return true;
        case Qt::Key_Escape:
            reject();
            return true;
        case Qt::Key_Left:
            FB_OK->setFocus(Qt::TabFocusReason);
            return true;
        case Qt::Key_Right:
            FB_BREAK1->setFocus(Qt::TabFocusReason);
            return true;
        default:
            return QDialog::eventFilter(watched, event);
    }
}

void TFSB_BOX::HLAnchorClick(const QString&) {
    // Set before reject, so event does not pull the closing box back. The target is ignored, and
    // the box ends as Rejected.
    linkClicked_ = true;
    reject();
}

namespace {

int ShowPlainBox(TFSB_BOX::TMode mode, std::string_view text) {
    QWidget* owner = QApplication::activeModalWidget();
    if (owner == nullptr) owner = QApplication::activeWindow();
    // The QPointer turns null if the box is destroyed with its owner during exec; deleting null
    // then does nothing.
    QPointer<TFSB_BOX> box = new TFSB_BOX(mode, text, owner);
    const int result = box->exec();
    delete box.data();
    return result;
}

}  // namespace

void ShowPlainMessage(std::string_view text) { ShowPlainBox(TFSB_BOX::TMode::Message, text); }

bool AskPlainQuestion(std::string_view text) {
    // Only FB_OK gives Accepted. "Nein", Escape, a link and the close box all give false.
    return ShowPlainBox(TFSB_BOX::TMode::Question, text) == QDialog::Accepted;
}

}  // namespace zr
