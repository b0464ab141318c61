#include "gui/dialogs/UDimmedForm.h"

#include "gui/common/UFormNames.h"
#include "platform/UClock.h"
#include "platform/URemoteSession.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QPointer>

#include <algorithm>

namespace zr {
namespace {

constexpr int kMinimumOwnerSize = 100;
constexpr int kStepMs = 5;
constexpr int kStep = 10;
constexpr int kFadeInBelow = 128;   // steps go on while the value before the step was below this: 10 .. 130
constexpr int kFadeOutFrom = 128;   // then 118 .. 8

QPointer<QWidget>& MainWindow() {
    static QPointer<QWidget> window;
    return window;
}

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
    if (qobject_cast<const TDimmedForm*>(window) != nullptr) return false;
    const Qt::WindowFlags flags = window->windowFlags();
    if (flags.testFlag(Qt::FramelessWindowHint)) return false;
    const Qt::WindowType type = window->windowType();
    if (type == Qt::Tool || type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen) return false;
    const QRect frame = window->frameGeometry();
    return frame.width() >= kMinimumOwnerSize && frame.height() >= kMinimumOwnerSize;
}

enum class TOpacitySupport { Real, StepsOnly, None };

// X11 (with a compositor), Windows and macOS fade real windows. The offscreen platform of the tests has no
// window opacity but runs the steps all the same; elsewhere (Wayland) a layer would be opaque black and hide
// the window it should dim, so there is none.
TOpacitySupport OpacitySupport() {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb") || platform == QLatin1String("windows") || platform == QLatin1String("cocoa"))
        return TOpacitySupport::Real;
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return TOpacitySupport::StepsOnly;
    return TOpacitySupport::None;
}

QWidget* MainWindowCandidate() {
    if (MainWindow()) return MainWindow();
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(window) != nullptr && window->isVisible()) return window;
    return nullptr;
}

}  // namespace

TDimmedForm::TDimmedForm(QWidget* owner, const QRect& screenRect, TKind kind)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    NameControl(this, "TDimmedForm");
    setAttribute(Qt::WA_ShowWithoutActivating);
    setGeometry(screenRect);
    HP = new QWidget(this);
    NameControl(HP, "HP");
    HP->setAutoFillBackground(true);
    QPalette palette = HP->palette();
    palette.setColor(QPalette::Window, kind == TKind::Red ? QColor(Qt::red) : QColor(Qt::black));
    HP->setPalette(palette);
    HP->setGeometry(rect());
    SetOpacity(0);
}

void TDimmedForm::SetOpacity(int alpha) {
    opacity_ = std::clamp(alpha, 0, 255);
    if (OpacitySupport() == TOpacitySupport::Real) setWindowOpacity(opacity_ / 255.0);
    Steps().push_back(opacity_);
}

void SetDimmingMainWindow(QWidget* window) { MainWindow() = window; }

QWidget* DimmingOwner() {
    if (IsRemoteSession() || OpacitySupport() == TOpacitySupport::None) return nullptr;
    QWidget* active = QApplication::activeWindow();
    QWidget* candidate = active != nullptr ? active : MainWindowCandidate();
    return Qualifies(candidate) ? candidate : nullptr;
}

const std::vector<int>& LastDimmingSteps() { return Steps(); }

int ShowModalDimmed(QDialog* dialog) {
    Steps().clear();
    QWidget* owner = DimmingOwner();
    if (owner == nullptr) return dialog->exec();

    // The layer is a child window of the owner, so it stays right above it; the owner may go away while
    // the dialog is open, and the layer with it.
    QPointer<TDimmedForm> layer = new TDimmedForm(owner, owner->frameGeometry());
    layer->show();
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
