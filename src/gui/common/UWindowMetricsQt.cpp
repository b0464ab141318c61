/*
 * Connects Qt widgets to the window-metrics rules. It describes the screens and a window as
 * TDesktopInfo and TWindowInfo, passes them to the rule functions of the same names, and applies
 * the geometry they return to the widget. Every call reads the screens and the window afresh. The
 * only state kept on a window is the centre-placement flag, stored as a dynamic property.
 * Restoring, fitting and placing leave maximised and full-screen windows where the window system
 * put them.
 */
#include "gui/common/UWindowMetricsQt.h"

#include "gui/common/UMainWindow.h"

#include "gui/common/UQtText.h"
#include "platform/USystemMetrics.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>


namespace zr {
namespace {

// A dynamic property, so the request lives on the widget itself and goes away with it.
constexpr const char* kCentrePlacementProperty = "zrCentrePlacement";

TScreenRect FromQRect(const QRect& rect) {
    return TScreenRect::FromSize(rect.x(), rect.y(), rect.width(), rect.height());
}

// A missing window gives no rectangle rather than an empty one.
std::optional<TScreenRect> RectOf(const QWidget* window) {
    if (window == nullptr) return std::nullopt;
    return FromQRect(window->frameGeometry());
}

bool LeftToTheWindowSystem(const QWidget* window) { return window->isMaximized() || window->isFullScreen(); }

}  // namespace

TDesktopInfo DesktopFromScreens() {
    TDesktopInfo desktop;
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* screen : QGuiApplication::screens()) {
        // geometry is the whole monitor; availableGeometry is its work area, the part the
        // placement rules fit windows into.
        desktop.monitors.push_back({FromQRect(screen->geometry()), FromQRect(screen->availableGeometry()), screen == primary});
    }
    const TEdgeSize edge = SystemEdgeSize();
    desktop.edgeWidth = edge.width;
    desktop.edgeHeight = edge.height;
    desktop.activeWindow = RectOf(QApplication::activeWindow());
    desktop.mainWindow = RectOf(MainWindow());
    return desktop;
}

TWindowInfo WindowInfoOf(const QWidget* window) {
    TWindowInfo info;
    info.name = FromQString(window->objectName());
    const QRect frame = window->frameGeometry();
    info.rect = FromQRect(frame);
    // The frame's extra size: a 816×639 frame around an 800×600 client gives 16 and 39. Before the
    // first show both sizes are equal, so this is 0.
    info.frameWidth = frame.width() - window->width();
    info.frameHeight = frame.height() - window->height();
    info.minWidth = window->minimumWidth();
    info.minHeight = window->minimumHeight();
    // Qt's "no maximum" value is passed to the rules as 0.
    info.maxWidth = window->maximumWidth() >= QWIDGETSIZE_MAX ? 0 : window->maximumWidth();
    info.maxHeight = window->maximumHeight() >= QWIDGETSIZE_MAX ? 0 : window->maximumHeight();
    info.maximized = window->isMaximized();
    info.hasBorder = !window->windowFlags().testFlag(Qt::FramelessWindowHint);
    info.centrePlacement = window->property(kCentrePlacementProperty).toBool();
    info.visible = window->isVisible();
    return info;
}

void ApplyWindowInfo(QWidget* window, const TWindowInfo& info) {
    // Updates are switched off only when the window is visible and updates are currently on, so a
    // caller's own suspension is not undone afterwards.
    const bool suspend = window->isVisible() && window->updatesEnabled();
    if (suspend) window->setUpdatesEnabled(false);
    // The flag is written back, so the rules' decision to keep or clear the centre request reaches
    // the widget.
    window->setProperty(kCentrePlacementProperty, info.centrePlacement);
    // info.rect is the frame, so the frame's extra size is subtracted to get the client size that
    // resize expects.
    window->resize(info.rect.Width() - info.frameWidth, info.rect.Height() - info.frameHeight);
    window->move(info.rect.left, info.rect.top);
    if (suspend) {
        window->setUpdatesEnabled(true);
        window->update();
    }
}

int RestoreWindowMetrics(QWidget* window, const std::string& folder, const std::string& metricsName,
                         int placementKind, int extraDefault) {
    // Without a window the caller gets its own default for the extra value.
    if (window == nullptr) return extraDefault;
    TRestoredMetrics restored =
        RestoreWindowMetrics(WindowInfoOf(window), DesktopFromScreens(), folder, metricsName, placementKind, extraDefault);
    // A maximised or full-screen window keeps its geometry, but the saved extra value is still
    // returned.
    if (!LeftToTheWindowSystem(window)) ApplyWindowInfo(window, restored.window);
    return restored.extra;
}

void SaveWindowMetrics(QWidget* window, const std::string& folder, const std::string& metricsName, int extra,
                       bool cascade) {
    if (window == nullptr) return;
    SaveWindowMetrics(WindowInfoOf(window), DesktopFromScreens(), folder, metricsName, extra, cascade);
}

void FitWindowToMonitor(QWidget* window) {
    if (window == nullptr || LeftToTheWindowSystem(window)) return;
    ApplyWindowInfo(window, FitWindowToMonitor(WindowInfoOf(window), DesktopFromScreens()));
}

void PlaceBesideOwner(QWidget* window, const QWidget* owner, int gap) {
    if (window == nullptr || LeftToTheWindowSystem(window)) return;
    // Without a usable owner, the window is only fitted onto its own monitor.
    if (owner == nullptr || !owner->isVisible() || owner->screen() == nullptr) {
        FitWindowToMonitor(window);
        return;
    }
    const QRect frame = window->frameGeometry();
    // The frame's border, kept to turn the placed frame size back into a client size.
    const QSize border = frame.size() - window->size();
    const TScreenRect placed = PlaceBesideOwner(FromQRect(frame), FromQRect(owner->frameGeometry()),
                                                FromQRect(owner->screen()->availableGeometry()), gap);
    window->move(placed.left, placed.top);
    // The window is resized only when the rules cut its frame to the monitor.
    if (placed.Width() != frame.width() || placed.Height() != frame.height())
        window->resize(placed.Width() - border.width(), placed.Height() - border.height());
}

void SetCentrePlacement(QWidget* window, bool on) {
    // A null window is ignored.
    if (window != nullptr) window->setProperty(kCentrePlacementProperty, on);
}

}  // namespace zr
