/*
 * Decides where a window opens and stores where it was, reading and writing integer settings under
 * "<prefix>.Width", ".Height", ".Left", ".Top", ".MontorNum" and ".Add0". RestoreWindowMetrics
 * builds the outer rectangle in three steps: it starts from the placement default, adds the frame
 * to the saved client size, and then applies the saved coordinates. FitWindowToMonitor then moves
 * that rectangle fully onto one target work area. SaveWindowMetrics writes the same keys back,
 * storing positions relative to their monitor when that monitor is not monitor 0, which is the
 * form Restore expects.
 */
#include "shell/UWindowMetrics.h"

#include "shell/USettingsStore.h"
#include "text/UTextConvert.h"
#include "text/UTextUtils.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace zr {
namespace {

// Saved coordinates and sizes are kept within this many pixels of the origin: no desktop is larger, and
// the sums below then cannot overflow whatever a damaged settings file holds.
constexpr int64_t kCoordinateLimit = 1 << 24;

// The value is read as 64 bits and clamped before narrowing, so a stored value beyond int cannot
// wrap in the cast. The default passes through the same clamp.
int ReadCoordinate(const std::string& key, int defaultValue, const std::string& folder) {
    int64_t value = ReadIntSetting(key, defaultValue, false, folder);
    return static_cast<int>(std::clamp<int64_t>(value, -kCoordinateLimit, kCoordinateLimit));
}

// The smallest int64 is passed as the default, so a key without a value comes back as that number
// and reads as no coordinate. This lets a saved 0 be told apart from none.
std::optional<int> ReadSavedCoordinate(const std::string& key, const std::string& folder) {
    constexpr int64_t kMissing = std::numeric_limits<int64_t>::min();
    int64_t value = ReadIntSetting(key, kMissing, false, folder);
    if (value == kMissing) return std::nullopt;
    return static_cast<int>(std::clamp<int64_t>(value, -kCoordinateLimit, kCoordinateLimit));
}

// A size that no window can have (0 or less) is no saved size at all.
int ReadSize(const std::string& key, int defaultValue, const std::string& folder) {
    int value = ReadCoordinate(key, defaultValue, folder);
    return value > 0 ? value : defaultValue;
}

// A limit of 0 or less means no limit. The minimum is tested first, so with minimum 200 and
// maximum 0 a value of 150 gives 200, while 5000 stays 5000.
int ClampToLimits(int value, int minimum, int maximum) {
    if (minimum > 0 && value < minimum) return minimum;
    if (maximum > 0 && value > maximum) return maximum;
    return value;
}

std::string MetricsPrefix(const TWindowInfo& window, const std::string& metricsName) {
    return metricsName.empty() ? window.name : metricsName;
}

bool ValidMonitor(const TDesktopInfo& desktop, int index) {
    return index >= 0 && index < static_cast<int>(desktop.monitors.size());
}

int64_t Square(int64_t value) { return value * value; }

// Squared distance between two rectangles (0 when they touch or overlap).
int64_t Distance2(const TScreenRect& a, const TScreenRect& b) {
    // Each axis gap is the larger of 0 and the space between facing edges, widened to int64 before
    // subtracting and squaring. For example, a {0,0,100,100} and b {130,140,200,200} give dx 30,
    // dy 40 and a result of 2500.
    int64_t dx = std::max<int64_t>({0, int64_t(b.left) - a.right, int64_t(a.left) - b.right});
    int64_t dy = std::max<int64_t>({0, int64_t(b.top) - a.bottom, int64_t(a.top) - b.bottom});
    return Square(dx) + Square(dy);
}

int64_t OverlapArea(const TScreenRect& a, const TScreenRect& b) {
    // Each side is 0 when the rectangles miss on that axis. For example, {0,0,100,100} and
    // {50,60,300,300} overlap 50 by 40, an area of 2000.
    int64_t width = std::max(0, std::min(a.right, b.right) - std::max(a.left, b.left));
    int64_t height = std::max(0, std::min(a.bottom, b.bottom) - std::max(a.top, b.top));
    return width * height;
}

// Keeps the window's size and chooses only its corner on the primary work area. kPlaceKeep, an
// unknown kind and an empty monitor list all return the rectangle unchanged; the empty-list check
// also keeps PrimaryMonitorIndex's 0 from indexing an empty list.
TScreenRect DefaultPosition(const TWindowInfo& window, const TDesktopInfo& desktop, int placementKind) {
    TScreenRect rect = window.rect;
    if (desktop.monitors.empty()) return rect;
    const TScreenRect& area = desktop.monitors[PrimaryMonitorIndex(desktop)].workArea;
    const int width = rect.Width();
    const int height = rect.Height();
    switch (placementKind) {
        // For example, work area {0,0,1920,1040} and an 800 by 600 window give left 560 and top
        // 220.
        case kPlaceCentre:
            // Halves of the right and bottom edges, not of the area: the primary work area starts at 0, 0
            // unless a bar is docked at its left or top, and windows have always opened here.
            return TScreenRect::FromSize(area.right / 2 - width / 2, area.bottom / 2 - height / 2, width, height);
        case kPlaceTopLeft:
            return TScreenRect::FromSize(area.left, area.top, width, height);
        case kPlaceTopRight:
            return TScreenRect::FromSize(area.right - width, area.top, width, height);
        case kPlaceBottomRight:
            return TScreenRect::FromSize(area.right - width, area.bottom - height, width, height);
        default:
            return rect;
    }
}

// A currentMonitor of -1, as Restore passes without a metrics name, falls through to the windows
// on screen. The active window is asked twice: first for a monitor it mostly lies on, then for its
// nearest one.
int TargetMonitor(const TDesktopInfo& desktop, int currentMonitor) {
    if (ValidMonitor(desktop, currentMonitor)) return currentMonitor;
    for (const std::optional<TScreenRect>& other : {desktop.activeWindow, desktop.mainWindow}) {
        if (!other) continue;
        int index = MonitorMostlyUnder(desktop, *other);
        if (index >= 0) return index;
    }
    if (desktop.activeWindow) return MonitorNearestToRect(desktop, *desktop.activeWindow);
    return PrimaryMonitorIndex(desktop);
}

}  // namespace

int PrimaryMonitorIndex(const TDesktopInfo& desktop) {
    for (size_t i = 0; i < desktop.monitors.size(); ++i) {
        if (desktop.monitors[i].primary) return static_cast<int>(i);
    }
    return 0;
}

bool MostlyLies(const TScreenRect& window, const TScreenRect& area) {
    int overlapWidth = std::min(window.right, area.right) - std::max(window.left, area.left);
    int overlapHeight = std::min(window.bottom, area.bottom) - std::max(window.top, area.top);
    // The overlap turns negative when the two are apart, and then the test fails. A 100-pixel-wide
    // window needs more than 50 pixels of overlap across.
    return overlapWidth > window.Width() / 2 && overlapHeight > window.Height() / 2;
}

int MonitorMostlyUnder(const TDesktopInfo& desktop, const TScreenRect& window) {
    for (size_t i = 0; i < desktop.monitors.size(); ++i) {
        if (MostlyLies(window, desktop.monitors[i].bounds)) return static_cast<int>(i);
    }
    return -1;
}

int MonitorNearestToPoint(const TDesktopInfo& desktop, int x, int y) {
    // The point becomes a 1 by 1 rectangle, so the monitor containing it overlaps by 1 and wins
    // the first pass.
    return MonitorNearestToRect(desktop, TScreenRect{x, y, x + 1, y + 1});
}

int MonitorNearestToRect(const TDesktopInfo& desktop, const TScreenRect& rect) {
    int best = -1;
    int64_t bestOverlap = 0;
    // First pass: the largest overlap area wins. The strict comparison gives ties to the lower
    // index and leaves best at -1 when nothing overlaps.
    for (size_t i = 0; i < desktop.monitors.size(); ++i) {
        int64_t overlap = OverlapArea(rect, desktop.monitors[i].bounds);
        if (overlap > bestOverlap) {
            bestOverlap = overlap;
            best = static_cast<int>(i);
        }
    }
    if (best >= 0) return best;
    int64_t bestDistance = 0;
    // This pass runs only when nothing overlaps: the smallest squared distance wins, with ties
    // going to the lowest index.
    for (size_t i = 0; i < desktop.monitors.size(); ++i) {
        int64_t distance = Distance2(rect, desktop.monitors[i].bounds);
        if (best < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

TWindowInfo FitWindowToMonitor(const TWindowInfo& window, const TDesktopInfo& desktop, int currentMonitor) {
    TWindowInfo result = window;
    if (!window.hasBorder || desktop.monitors.empty()) return result;
    const TScreenRect& area = desktop.monitors[TargetMonitor(desktop, currentMonitor)].workArea;
    const int width = window.rect.Width();
    const int height = window.rect.Height();
    int left = window.rect.left;
    int top = window.rect.top;
    if (window.centrePlacement) {
        result.centrePlacement = false;
        // Centres on the work area's true middle, unlike DefaultPosition. For example, work area
        // {1920,0,3840,1040} and width 800 give left 2480.
        left = (area.left + area.right) / 2 - width / 2;
        top = (area.top + area.bottom) / 2 - height / 2;
        result.rect = TScreenRect::FromSize(left, top, width, height);
        return result;
    }
    int nearest = MonitorNearestToPoint(desktop, left + width / 2, top + height / 2);
    const TScreenRect& nearestArea = desktop.monitors[nearest].workArea;
    if (!(nearestArea == area)) {
        // The offset within the nearest work area carries over to the target. For example, left
        // 100 on a work area starting at 0 becomes 2020 on one starting at 1920.
        left += area.left - nearestArea.left;
        top += area.top - nearestArea.top;
    }
    if (left + width > area.right) left = area.right - width;
    if (left < area.left) left = area.left;
    if (top + height > area.bottom) top = area.bottom - height;
    if (top < area.top) top = area.top;
    result.rect = TScreenRect::FromSize(left, top, width, height);
    return result;
}

TRestoredMetrics RestoreWindowMetrics(const TWindowInfo& window, const TDesktopInfo& desktop,
                                      const std::string& folder, const std::string& metricsName,
                                      int placementKind, int extraDefault) {
    const std::string prefix = MetricsPrefix(window, metricsName);
    int currentMonitor = -1;
    // Without a metrics name, -1 lets FitWindowToMonitor choose the monitor. With a name, the
    // primary monitor is the default when nothing is saved.
    if (!metricsName.empty() && !desktop.monitors.empty()) {
        int64_t saved = ReadIntSetting(prefix + ".MontorNum", PrimaryMonitorIndex(desktop), false, folder);
        // A saved index out of range, such as 2 with two monitors, gives 0, not the primary
        // monitor.
        currentMonitor = saved >= 0 && saved < static_cast<int64_t>(desktop.monitors.size()) ? static_cast<int>(saved) : 0;
    }
    const TScreenRect position = DefaultPosition(window, desktop, placementKind);

    // Sizes are stored as client sizes: limits apply to the client, then the frame is added back.
    // For example, outer width 820 with frame 20, saved 1200 and maxWidth 1000 give 1020.
    int width = ReadSize(prefix + ".Width", window.rect.Width() - window.frameWidth, folder);
    width = ClampToLimits(width, window.minWidth, window.maxWidth) + window.frameWidth;
    int height = ReadSize(prefix + ".Height", window.rect.Height() - window.frameHeight, folder);
    height = ClampToLimits(height, window.minHeight, window.maxHeight) + window.frameHeight;

    int left = position.left;
    int top = position.top;
    // kPlaceKeep ignores the saved coordinates and keeps the rectangle DefaultPosition returned
    // unchanged.
    if (placementKind != kPlaceKeep) {
        std::optional<int> savedLeft = ReadSavedCoordinate(prefix + ".Left", folder);
        std::optional<int> savedTop = ReadSavedCoordinate(prefix + ".Top", folder);
        // A position saved on a monitor other than monitor 0 is relative to that monitor's edges: it goes
        // back against the same edges. Shifting it by the difference of the work areas instead (as fitting
        // does) would move a window on a monitor with its taskbar at the top or left by the taskbar's size
        // every time it opens.
        const TScreenRect origin = currentMonitor > 0 ? desktop.monitors[currentMonitor].bounds : TScreenRect{};
        // Each coordinate is taken on its own, so a saved left without a saved top keeps the
        // default top. With monitor 1 starting at 1920, a saved left of 100 becomes 2020.
        if (savedLeft) left = *savedLeft + origin.left;
        if (savedTop) top = *savedTop + origin.top;
    }
    TRestoredMetrics result;
    result.extra = static_cast<int>(std::clamp<int64_t>(ReadIntSetting(prefix + ".Add0", extraDefault, false, folder),
                                                        std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    result.window = window;
    result.window.rect = TScreenRect::FromSize(left, top, width, height);
    result.window = FitWindowToMonitor(result.window, desktop, currentMonitor);
    return result;
}

void SaveWindowMetrics(const TWindowInfo& window, const TDesktopInfo& desktop, const std::string& folder,
                       const std::string& metricsName, int extra, bool cascade) {
    const std::string prefix = MetricsPrefix(window, metricsName);
    const TScreenRect& rect = window.rect;
    // The monitor the window mostly lies on, or 0 when none qualifies.
    const int monitor = std::max(0, MonitorMostlyUnder(desktop, rect));
    WriteIntSetting(prefix + ".MontorNum", monitor, folder);

    int width = rect.Width() - window.frameWidth;
    int height = rect.Height() - window.frameHeight;
    if (window.maximized) {
        // A maximised window reaches past the work area by its borders; restored at this size it fits.
        width -= 4 * desktop.edgeWidth;
        height -= 4 * desktop.edgeHeight;
    }
    WriteIntSetting(prefix + ".Width", width, folder);
    WriteIntSetting(prefix + ".Height", height, folder);

    int left = rect.left;
    int top = rect.top;
    // Cascade is tested first, so a maximised window with cascade stores its real corner plus 50,
    // not 0, 0.
    if (cascade) {
        left += 50;
        top += 50;
    } else if (window.maximized) {
        left = 0;
        top = 0;
    }
    // A maximised window's 0, 0 stays absolute. For example, left 2020 on monitor 1 starting at
    // 1920 is stored as 100.
    if (!window.maximized && monitor > 0) {
        // Monitors are arranged anew when one is added or removed; relative to its own monitor the position
        // stays right, and restoring puts it back onto that monitor.
        left -= desktop.monitors[monitor].bounds.left;
        top -= desktop.monitors[monitor].bounds.top;
    }
    WriteIntSetting(prefix + ".Left", left, folder);
    WriteIntSetting(prefix + ".Top", top, folder);
    if (extra != -1) WriteIntSetting(prefix + ".Add0", extra, folder);
}

bool PlaceInsideHostWindow(const std::string& answer, TScreenRect& window) {
    const std::vector<std::string> parts = SplitText(answer, ",");
    if (parts.size() != 4) return false;
    // A desktop of a million pixels each way is beyond any real one and keeps every sum below within int.
    constexpr int64_t kReach = 1000000;
    auto value = [&](size_t i, int64_t low) {
        int64_t number = 0;
        if (!TryStrToInt64(Trim(parts[i]), number)) number = 0;
        return static_cast<int>(std::clamp<int64_t>(number, low, kReach));
    };
    const int left = value(0, -kReach);
    const int top = value(1, -kReach);
    // For example, answer "100, 50, 800, 600" with a 1000 by 500 window gives left 120, top 70,
    // width 760 and height 500: the window only shrinks.
    const int width = std::max(0, value(2, 0) - 40);
    const int height = std::max(0, value(3, 0) - 40);
    window = TScreenRect::FromSize(left + 20, top + 20, std::min(window.Width(), width),
                                   std::min(window.Height(), height));
    return true;
}

TScreenRect PlaceBesideOwner(const TScreenRect& window, const TScreenRect& owner, const TScreenRect& area, int gap) {
    // Capping the size first keeps area.right - width at or beyond area.left, which std::clamp
    // below requires.
    const int width = std::min(window.Width(), area.Width());
    const int height = std::min(window.Height(), area.Height());
    int left = window.left;
    int top = window.top;
    // The right side is tested first. For example, owner {100,100,900,700}, gap 8 and width 600
    // reach 1508, which fits an area ending at 1920, so left is 908.
    if (owner.right + gap + width <= area.right) {
        left = owner.right + gap;
        top = owner.top;
    } else if (owner.left - gap - width >= area.left) {
        left = owner.left - gap - width;
        top = owner.top;
    }
    left = std::clamp(left, area.left, area.right - width);
    top = std::clamp(top, area.top, area.bottom - height);
    return TScreenRect::FromSize(left, top, width, height);
}

}  // namespace zr
