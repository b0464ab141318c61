#include "gui/dialogs/UDimmedForm.h"

#include "gui/common/UFormNames.h"
#include "gui/common/UMainWindow.h"
#include "platform/UClock.h"
#include "platform/URemoteSession.h"

#include <QApplication>
#include <QDialog>
#include <QPainter>
#include <QPointer>

#include <algorithm>

namespace zr {
namespace {

constexpr int kMinimumOwnerSize = 100;
constexpr int kStepMs = 5;
constexpr int kStep = 10;
constexpr int kFadeInBelow = 128;   // steps go on while the value before the step was below this: 10 .. 130
constexpr int kFadeOutFrom = 128;   // then 118 .. 8

std::vector<int>& Steps() {
    static std::vector<int> steps;
    return steps;
}

// Waits without handling events: the fade belongs to the opening and closing of the dialog, and nothing
// the user does in between may slip into the window being dimmed.
void WaitActively(int ms) {
    const int64_t until = MonotonicMs() + ms;
    while (MonotonicMs() < until) {
    }
}

bool Qualifies(const QWidget* window) {
    if (window == nullptr || !window->isWindow() || !window->isVisible() || window->isMinimized()) return false;
    const Qt::WindowFlags flags = window->windowFlags();
    if (flags.testFlag(Qt::FramelessWindowHint)) return false;
    const Qt::WindowType type = window->windowType();
    if (type == Qt::Tool || type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen) return false;
    const QRect frame = window->frameGeometry();
    return frame.width() >= kMinimumOwnerSize && frame.height() >= kMinimumOwnerSize;
}

}  // namespace

TDimmedForm::TDimmedForm(QWidget* owner, TKind kind) : QWidget(owner) {
    NameControl(this, "TDimmedForm");
    HP = new QWidget(this);
    NameControl(HP, "HP");
    QPalette palette = HP->palette();
    palette.setColor(QPalette::Window, kind == TKind::Red ? QColor(Qt::red) : QColor(Qt::black));
    HP->setPalette(palette);
    // The panel gives the colour; the layer draws it with its opacity over the window.
    HP->setAttribute(Qt::WA_TransparentForMouseEvents);
    HP->hide();
    setGeometry(owner->rect());
    owner->installEventFilter(this);
    SetOpacity(0);
}

void TDimmedForm::SetOpacity(int alpha) {
    opacity_ = std::clamp(alpha, 0, 255);
    Steps().push_back(opacity_);
    if (isVisible()) repaint();
}

bool TDimmedForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void TDimmedForm::paintEvent(QPaintEvent*) {
    QColor colour = HP->palette().color(QPalette::Window);
    colour.setAlpha(opacity_);
    QPainter painter(this);
    painter.fillRect(rect(), colour);
}


QWidget* DimmingOwner() {
    if (IsRemoteSession()) return nullptr;
    QWidget* active = QApplication::activeWindow();
    QWidget* candidate = active != nullptr ? active : MainWindow();
    return Qualifies(candidate) ? candidate : nullptr;
}

const std::vector<int>& LastDimmingSteps() { return Steps(); }

int ShowModalDimmed(QDialog* dialog) {
    Steps().clear();
    if (dialog == nullptr) return QDialog::Rejected;
    QWidget* owner = DimmingOwner();
    if (owner == nullptr) return dialog->exec();

    // The layer belongs to the owner: should the owner go away while the dialog is open, the layer goes
    // with it.
    QPointer<TDimmedForm> layer = new TDimmedForm(owner);
    layer->show();
    layer->raise();
    int alpha = 0;
    while (alpha < kFadeInBelow) {
        WaitActively(kStepMs);
        alpha += kStep;
        layer->SetOpacity(alpha);
    }

    const int result = dialog->exec();

    alpha = kFadeOutFrom;
    while (layer) {
        WaitActively(kStepMs);
        alpha -= kStep;
        if (alpha < 0) break;
        layer->SetOpacity(alpha);
    }
    if (layer) {
        layer->hide();
        delete layer.data();
    }
    return result;
}

}  // namespace zr
