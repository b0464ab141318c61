#include "gui/shell/UWarningBanner.h"

#include "gui/common/UFormNames.h"
#include "gui/common/UHtmlLabel.h"
#include "gui/common/UImageList.h"
#include "gui/common/ULookAndFeel.h"
#include "gui/dialogs/UDialogPictures.h"
#include "gui/dialogs/UQuestionDlg.h"

#include <QEvent>
#include <QLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace zr {

namespace {

const char* const kHintBanner =
    "</b><b>Nur ein Hinweis:</b><br>F\xFCr eine korrekte Funktion sollten <b>alle Positionen</b> eingegeben sein."
    "<br><A href=\"x\">Warum ist das so?</A>";
const char* const kWhyBanner =
    "</b>Summen und Steuern werden aus der <b>aktuellen</b> Rechnung ben\xF6tigt, sonst ist eine korrekte "
    "Auflistung gar nicht m\xF6glich.";
// The host's info-tip colour, clInfoBk.
const QColor kInfoColour(255, 255, 225);

}  // namespace

int BannerSlideTop(int start, int end, int elapsedMs) {
    if (elapsedMs >= kBannerSlideMs) return end;
    const double u = static_cast<double>(std::max(elapsedMs, 0)) / kBannerSlideMs - 1;
    return static_cast<int>(std::lround(start + (u * u * u * u * u + 1) * (end - start)));
}

TWarningBanner::TWarningBanner(QWidget* window, QWidget* room, QWidget* below)
    : QWidget(window), room_(room), below_(below) {
    room_->hide();
    room_->installEventFilter(this);
    NameControl(this, "FlatPanelWarn");
    setAutoFillBackground(true);
    setPalette(QPalette(kInfoColour));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    HTMLabel3 = new THTMLabel(this);
    NameControl(HTMLabel3, "HTMLabel3");
    HTMLabel3->setFont(FormFont(13, true));
    HTMLabel3->setContentsMargins(2, 2, 2, 2);
    // Picture 0, drawn at the start of the mismatch text, is the messages' warning sign.
    const std::vector<QByteArray> pictures = DialogPictureSvgs();
    images_ = std::make_unique<TImageList>(
        std::vector<QByteArray>{pictures[kPictureImportant], pictures[kPictureNormal]}, 16);
    HTMLabel3->SetImages(images_.get());
    HTMLabel3->SetHtmlText(kHintBanner);
    layout->addWidget(HTMLabel3);
    connect(HTMLabel3, &THTMLabel::AnchorClicked, this, [this](const QString&) { ExplainClick(); });
    HTMLabel3->installEventFilter(this);
    installEventFilter(this);
    window->installEventFilter(this);
    Timer1 = new QTimer(this);
    Timer1->setInterval(10000);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] { Dismiss(); });
}

TWarningBanner::~TWarningBanner() = default;

void TWarningBanner::SetMismatch(const std::string& html) {
    setPalette(QPalette(Qt::red));
    HTMLabel3->SetHtmlText(html);
    Place();
}

void TWarningBanner::Place() {
    const QWidget* window = parentWidget();
    adjustSize();
    const int width = std::min(sizeHint().width(), std::max(200, window->width() - 40));
    resize(width, heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height());
    if (room_->isVisible()) OpenRoom();
    move(20, RestTop());
}

// Read from the panel below the room, which has its place from the window's first showing on: the room
// itself is laid out only some time after it is opened (while a message of job loading is up, not at all).
int TWarningBanner::RestTop() const {
    return below_->mapTo(parentWidget(), QPoint(0, 0)).y() - kRoomMargin - height();
}

void TWarningBanner::OpenRoom() {
    const int height = this->height() + 2 * kRoomMargin;
    if (room_->isVisible() && room_->height() == height) return;
    room_->setFixedHeight(height);
    room_->show();
    if (QLayout* layout = parentWidget()->layout()) layout->activate();
}

void TWarningBanner::SlideIn(bool animate) {
    Place();
    OpenRoom();
    Place();
    show();
    raise();
    if (!animate) return;
    // From the window's top down into the room. The room's place is read at every step: a window that is
    // still being laid out settles it only now.
    if (!slide_) {
        slide_ = new QVariantAnimation(this);
        slide_->setStartValue(0);
        slide_->setEndValue(kBannerSlideMs);
        slide_->setDuration(kBannerSlideMs);
    }
    slide_->stop();
    slide_->disconnect(this);
    connect(slide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& elapsed) {
        move(x(), BannerSlideTop(std::min(10, RestTop()), RestTop(), elapsed.toInt()));
    });
    move(x(), std::min(10, RestTop()));
    slide_->start();
}

void TWarningBanner::ShowForAWhile(bool animate) {
    SlideIn(animate);
    Timer1->start();
}

void TWarningBanner::Dismiss() {
    Timer1->stop();
    if (slide_) slide_->stop();
    hide();
    room_->hide();
}

void TWarningBanner::ExplainClick() {
    ShowMessageBox(kWhyBanner, false);
    Dismiss();
}

bool TWarningBanner::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == this || watched == HTMLabel3) && event->type() == QEvent::MouseButtonRelease) Dismiss();
    // The banner keeps its room as the window and its layout change, except mid-slide.
    if ((watched == parentWidget() || watched == room_) && (event->type() == QEvent::Resize || event->type() == QEvent::Move) &&
        isVisible() && !(slide_ && slide_->state() == QAbstractAnimation::Running)) {
        Place();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace zr
