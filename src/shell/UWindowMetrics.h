// Where a window opens and where it is remembered: its size, position and monitor, kept in the settings
// store under a metrics name ("Metrixs.Width", "Metrixs.MontorNum", ...), and the rules that bring a
// window fully onto one monitor. Plain rules over a description of the monitors and the window, so they
// can be tried with any arrangement of monitors; gui/common/UWindowMetricsQt.h fills the description from
// the screens and applies the result.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zr {

// A rectangle on the virtual desktop as Windows gives it: right and bottom lie just outside.
struct TScreenRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    static TScreenRect FromSize(int left, int top, int width, int height) {
        return {left, top, left + width, top + height};
    }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const TScreenRect&) const = default;
};

struct TMonitorInfo {
    TScreenRect bounds;    // the whole monitor
    TScreenRect workArea;  // without the taskbar and docked bars
    bool primary = false;
};

// What the rules need to know about the desktop.
struct TDesktopInfo {
    std::vector<TMonitorInfo> monitors;  // in the system's order: indexes are what ".MontorNum" stores
    int edgeWidth = 2;                   // the system's edge sizes (SM_CXEDGE, SM_CYEDGE)
    int edgeHeight = 2;
    std::optional<TScreenRect> activeWindow;  // the window with the keyboard focus, if any
    std::optional<TScreenRect> mainWindow;    // the application's main window, if any
};

// A window as the rules see it. Stored sizes are the client's (what the window is resized to), so that a
// window opened again does not grow by its frame; positions and the monitor rules use the outer rectangle.
struct TWindowInfo {
    std::string name;          // the window's own name: the metrics name when none is given
    TScreenRect rect;          // outer rectangle, frame included
    int frameWidth = 0;        // what the frame adds to the client's width and height
    int frameHeight = 0;
    int minWidth = 0;          // client limits; 0: none
    int maxWidth = 0;
    int minHeight = 0;
    int maxHeight = 0;
    bool maximized = false;
    bool hasBorder = true;         // a window without border is left where it is
    bool centrePlacement = false;  // to be centred on its monitor when first placed; cleared by doing so
    bool visible = false;
};

// The placement kinds of RestoreWindowMetrics: where a window without saved position goes on the
// primary monitor's work area.
enum TPlacementKind { kPlaceCentre = 0, kPlaceTopLeft = 1, kPlaceTopRight = 2, kPlaceBottomRight = 3, kPlaceKeep = 4 };

// The first monitor the system marks as primary, else 0.
int PrimaryMonitorIndex(const TDesktopInfo& desktop);
// Whether the window and the area overlap in a rectangle wider than half the window's width and taller
// than half its height (halves rounded towards zero).
bool MostlyLies(const TScreenRect& window, const TScreenRect& area);
// The first monitor on which `window` mostly lies, or -1.
int MonitorMostlyUnder(const TDesktopInfo& desktop, const TScreenRect& window);
// The monitor containing the point, else the one nearest to it; -1 without monitors.
int MonitorNearestToPoint(const TDesktopInfo& desktop, int x, int y);
// The monitor sharing most of the rectangle, else the one nearest to it; -1 without monitors.
int MonitorNearestToRect(const TDesktopInfo& desktop, const TScreenRect& rect);

// Moves the window, without resizing it, fully onto one monitor's work area: `currentMonitor` when it
// names one, else the first monitor the active window, else the main window mostly lies on, else the
// active window's nearest monitor, else the primary one. A window with centre placement is centred there
// (and loses the flag); any other is shifted from the monitor nearest to its centre onto the target and
// then kept inside the work area (its right and bottom edges first, so that a window too large for the
// area shows its top left corner). A window without border, or without any monitor, stays as it is.
TWindowInfo FitWindowToMonitor(const TWindowInfo& window, const TDesktopInfo& desktop, int currentMonitor = -1);

struct TRestoredMetrics {
    TWindowInfo window;  // where the window goes
    int extra = -1;      // the value of ".Add0"
};
// The window's size and position from the settings of `folder` ("" = the settings folder) under
// `metricsName` (the window's own name when empty), within its limits, fitted onto its saved monitor
// (read only when a metrics name is given; one that no longer exists counts as monitor 0). Without saved
// values the window keeps its size and goes where `placementKind` puts it.
TRestoredMetrics RestoreWindowMetrics(const TWindowInfo& window, const TDesktopInfo& desktop,
                                      const std::string& folder, const std::string& metricsName,
                                      int placementKind = kPlaceCentre, int extraDefault = -1);
// Where a window that accompanies `owner` opens on `area` (the owner's monitor's work area), so that it
// leaves the owner's controls in sight: beside the owner on the right when it fits there, else on the left,
// else at `window`'s own place; level with the owner's top. In every case it lies fully on the area: moved
// up and in as far as needed, and no higher or wider than the area.
// `gap`: the room left between the two.
TScreenRect PlaceBesideOwner(const TScreenRect& window, const TScreenRect& owner, const TScreenRect& area,
                             int gap = 8);

// The window inside the host's window: the host's "BRELMOMETRICS" answer "L,T,W,H" puts it 20 px in from
// the host's top left and no larger than the host's window less 40 px each way. An answer that is not four
// values leaves the window alone (false); a value that is no number counts as 0, and values beyond any
// screen are held within one, so that no sum overflows.
bool PlaceInsideHostWindow(const std::string& answer, TScreenRect& window);

// Stores the window's monitor, size and position. A maximised window stores its size less four edges and
// the position 0, 0; `cascade` stores the position 50 pixels further right and down, so that the next
// window of its kind does not cover this one. Positions on a monitor other than monitor 0 are stored
// relative to that monitor, and RestoreWindowMetrics brings them back onto it. `extra` other than -1 is
// stored as ".Add0".
void SaveWindowMetrics(const TWindowInfo& window, const TDesktopInfo& desktop, const std::string& folder,
                       const std::string& metricsName, int extra = -1, bool cascade = false);

}  // namespace zr
