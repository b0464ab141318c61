// Window metrics for Qt windows: describes the screens and a window to the rules of
// shell/UWindowMetrics.h and applies what they decide.
//
// Positions are the frame's (QWidget::pos, frameGeometry: what the user sees and what move() sets);
// sizes stored are the client's (QWidget::size: what resize() sets), so that a window opened again does
// not grow by its frame. Before a window is first shown Qt does not know its frame yet; its rectangle then
// is its client area, which is all the rules need to place it on a monitor.
#pragma once

#include "shell/UWindowMetrics.h"

#include <string>

class QWidget;

namespace zr {

// Sizes and places `window` from the metrics saved under `metricsName` in `folder` ("" = the settings
// folder), fitted onto its saved monitor; returns the saved ".Add0" value, or `extraDefault`.
int RestoreWindowMetrics(QWidget* window, const std::string& folder, const std::string& metricsName,
                         int placementKind = 0, int extraDefault = -1);
// Saves the window's monitor, size and position (see the plain rules for the maximised and cascade cases).
void SaveWindowMetrics(QWidget* window, const std::string& folder, const std::string& metricsName, int extra = -1,
                       bool cascade = false);
// Moves the window, without resizing it, fully onto one monitor's work area. A maximised or full-screen
// window is left to the window system.
void FitWindowToMonitor(QWidget* window);

// Moves `window` beside `owner` where the owner's monitor has room for it, else onto that monitor at its own
// place (PlaceBesideOwner); a window taller or wider than the monitor is cut to it. Without a visible owner,
// the window is only fitted onto its monitor.
void PlaceBesideOwner(QWidget* window, const QWidget* owner, int gap = 8);

// Asks for the window to be centred on its monitor by the next FitWindowToMonitor (Qt has no such setting
// of its own); the fitting clears it again.
void SetCentrePlacement(QWidget* window, bool on);

// The screens as the rules see them: every QScreen in Qt's order, the primary one marked.
TDesktopInfo DesktopFromScreens();
// The window as the rules see it.
TWindowInfo WindowInfoOf(const QWidget* window);
// Moves and resizes the window to `info` (without redrawing in between when it is visible).
void ApplyWindowInfo(QWidget* window, const TWindowInfo& info);

}  // namespace zr
