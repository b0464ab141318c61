/*
 * Tests how windows are placed and remembered across a desktop of one or more monitors. Pure
 * geometry helpers place a window beside its owner, inside a host window or within a work area,
 * and pick a monitor. SaveWindowMetrics writes a window's monitor number, size and
 * monitor-relative position under "[MODE]" in UserMode.INI, with keys prefixed by a metrics name.
 * RestoreWindowMetrics reads those keys back and fits the window with FitWindowToMonitor. Each
 * test gets its own ScratchFolder as the settings path, so saves and restores share only that
 * folder.
 */
#include "shell/UWindowMetrics.h"

#include "shell/USettingsStore.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <ostream>

namespace zr {

// Lets gtest print a TScreenRect in failure messages; the four values are edges, not a size.
std::ostream& operator<<(std::ostream& out, const TScreenRect& r) {
    return out << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

namespace {

using test::ReadTestFile;
using test::ScratchFolder;
using test::WriteTestFile;

// Bounds and work area are given as edges (left, top, right, bottom), unlike
// TScreenRect::FromSize, which takes a width and height.
TMonitorInfo Monitor(TScreenRect bounds, TScreenRect workArea, bool primary = false) {
    return {bounds, workArea, primary};
}

// One full-HD monitor with the taskbar at the bottom.
TDesktopInfo OneMonitor() {
    TDesktopInfo desktop;
    // Its work area of 1920 x 1040 is what the centring and clamping numbers below come from, e.g.
    // a centred 600-high window gets top (1040 - 600) / 2 = 220.
    desktop.monitors = {Monitor({0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true)};
    return desktop;
}

// The primary monitor and a smaller one to its left, in negative coordinates, its taskbar at the top.
TDesktopInfo LeftMonitorToo() {
    TDesktopInfo desktop = OneMonitor();
    // Pushed second, so this monitor is number 1; its bounds start at top 0 but its work area at
    // top 40.
    desktop.monitors.push_back(Monitor({-1280, 0, 0, 1024}, {-1280, 40, 0, 1024}));
    return desktop;
}

TWindowInfo Window(int left, int top, int width, int height) {
    TWindowInfo window;
    // A window's own name serves as the key prefix when RestoreWindowMetrics gets an empty metrics
    // name, as the TFindBox test shows.
    window.name = "TPartPayMentsFrm";
    window.rect = TScreenRect::FromSize(left, top, width, height);
    return window;
}

// Traced from the cases: the window goes 8 pixels right of the owner's right edge (1000 + 8 =
// 1008) at the owner's top, else 8 left of its left edge (1000 - 8 - 500 = 492), else keeps its
// own place; the result is then pulled into the area (1920 - 1200 = 720, 1040 - 800 = 240) and a
// window taller than the area is cut to its height.
TEST(PlaceBesideOwnerTest, LeavesTheOwnerInSightWhereTheMonitorHasRoomAndNeverLeavesTheMonitor) {
    const TScreenRect area = TScreenRect::FromSize(0, 0, 1920, 1040);
    const TScreenRect owner = TScreenRect::FromSize(100, 100, 900, 600);
    const struct {
        const char* name;
        TScreenRect window;
        TScreenRect owner;
        TScreenRect placed;
    } cases[] = {
        {"room on the right", TScreenRect::FromSize(120, 120, 700, 500), owner, TScreenRect::FromSize(1008, 100, 700, 500)},
        {"room on the left only", TScreenRect::FromSize(900, 120, 500, 400), TScreenRect::FromSize(1000, 80, 900, 600),
         TScreenRect::FromSize(492, 80, 500, 400)},
        {"no room beside: its own place", TScreenRect::FromSize(300, 200, 1200, 500), owner,
         TScreenRect::FromSize(300, 200, 1200, 500)},
        {"its own place runs off the right", TScreenRect::FromSize(1500, 200, 1200, 500), owner,
         TScreenRect::FromSize(720, 200, 1200, 500)},
        {"beside but reaching below", TScreenRect::FromSize(0, 0, 700, 800), TScreenRect::FromSize(100, 600, 900, 400),
         TScreenRect::FromSize(1008, 240, 700, 800)},
        {"taller than the monitor", TScreenRect::FromSize(0, 0, 700, 1400), owner, TScreenRect::FromSize(1008, 0, 700, 1040)},
    };
    // The case name labels a failure, since one test runs every case.
    for (const auto& c : cases) EXPECT_EQ(c.placed, PlaceBesideOwner(c.window, c.owner, area)) << c.name;
}

// The answer is "left,top,width,height" of the host; the window goes 20 pixels in from its corner
// and is shrunk only where the host, less 40, is smaller (800 - 40 = 760, but 2000 - 40 keeps
// 900). An unreadable number counts as 0, a wrong count of numbers returns false and leaves the
// window untouched, values are held to about a million either way, and a negative remaining size
// becomes 0.
TEST(PlaceInsideHostWindowTest, OpensInsideTheHostsWindowWhateverItAnswers) {
    const struct {
        const char* answer;
        bool placed;
        TScreenRect expected;
    } cases[] = {
        {"100,50,800,600", true, TScreenRect::FromSize(120, 70, 760, 560)},
        {"100,50,2000,1500", true, TScreenRect::FromSize(120, 70, 900, 700)},
        {"x,50,800,600", true, TScreenRect::FromSize(20, 70, 760, 560)},
        {"100,50,800", false, TScreenRect::FromSize(5, 6, 900, 700)},
        {"", false, TScreenRect::FromSize(5, 6, 900, 700)},
        {"1,2,3,4,5", false, TScreenRect::FromSize(5, 6, 900, 700)},
        // Values near and beyond the integer range are held within a desktop's reach, never wrapped.
        {"2147483647,2147483647,2147483647,2147483647", true, TScreenRect::FromSize(1000020, 1000020, 900, 700)},
        {"-2147483648,-99999999999,800,600", true, TScreenRect::FromSize(-999980, -999980, 760, 560)},
        {"0,0,10,-5", true, TScreenRect::FromSize(20, 20, 0, 0)},
    };
    for (const auto& c : cases) {
        // Reset each pass because the function changes the rect in place; the failing cases expect
        // it exactly as set here.
        TScreenRect window = TScreenRect::FromSize(5, 6, 900, 700);
        EXPECT_EQ(c.placed, PlaceInsideHostWindow(c.answer, window)) << c.answer;
        EXPECT_EQ(c.expected, window) << c.answer;
    }
}

TEST(MostlyLiesTest, MoreThanHalfInBothDirections) {
    struct TCase {
        TScreenRect window;
        TScreenRect area;
        bool expected;
    };
    // These rects are given as edges, so {-49, 0, 51, 100} is 100 wide with 51 of it inside the
    // area.
    const TCase cases[] = {
        {{0, 0, 100, 100}, {0, 0, 1000, 1000}, true},
        {{-49, 0, 51, 100}, {0, 0, 1000, 1000}, true},     // 51 of 100 wide
        {{-50, 0, 50, 100}, {0, 0, 1000, 1000}, false},    // exactly half is not more
        {{-60, -10, 40, 90}, {0, 0, 1000, 1000}, false},   // tall enough, not wide enough
        {{0, -60, 100, 40}, {0, 0, 1000, 1000}, false},    // wide enough, not tall enough
        {{-2, 0, 3, 1}, {0, 0, 1000, 1000}, true},         // width 5: half 2, overlap 3
        {{-3, 0, 2, 1}, {0, 0, 1000, 1000}, false},        // overlap 2
        {{2000, 0, 2100, 100}, {0, 0, 1000, 1000}, false}, // apart
        {{-1000, 0, 3000, 100}, {0, 0, 1000, 1000}, false},// larger than the area: a quarter of it
    };
    for (const TCase& c : cases) EXPECT_EQ(c.expected, MostlyLies(c.window, c.area)) << c.window;
}

TEST(MonitorChoiceTest, PrimaryNearestAndMostly) {
    TDesktopInfo desktop = LeftMonitorToo();
    // No change of flags yet: monitor 0 is the flagged primary.
    EXPECT_EQ(0, PrimaryMonitorIndex(desktop));
    desktop.monitors[0].primary = false;
    // With no monitor flagged, index 0 counts as primary.
    EXPECT_EQ(0, PrimaryMonitorIndex(desktop));
    desktop.monitors[1].primary = true;
    EXPECT_EQ(1, PrimaryMonitorIndex(desktop));

    // The rect spans -700..100; 700 of its 800 width lies on the left monitor, more than half, so
    // monitor 1.
    EXPECT_EQ(1, MonitorMostlyUnder(desktop, TScreenRect::FromSize(-700, 100, 800, 600)));
    // The rect spans -400..400: exactly half lies on each monitor, and half is not more, so no
    // monitor is mostly under it.
    EXPECT_EQ(-1, MonitorMostlyUnder(desktop, TScreenRect::FromSize(-400, 100, 800, 600)));
    EXPECT_EQ(1, MonitorNearestToPoint(desktop, -5000, 500));
    EXPECT_EQ(0, MonitorNearestToPoint(desktop, 1919, 1079));
    EXPECT_EQ(0, MonitorNearestToPoint(desktop, 100, 5000));
    // The rect covers 300 of its width on the left monitor and 500 on the primary, which is the
    // one chosen.
    EXPECT_EQ(0, MonitorNearestToRect(desktop, TScreenRect::FromSize(-300, 100, 800, 600)));
    // An empty desktop has no monitor to return, so -1.
    EXPECT_EQ(-1, MonitorNearestToPoint(TDesktopInfo{}, 0, 0));
}

// With no UserMode.INI the kind alone sets the place on the 1920 x 1040 work area: centre (1920 -
// 800) / 2 = 560, right edge 1920 - 800 = 1120, bottom 1040 - 600 = 440; kPlaceKeep leaves (33,
// 44).
TEST(RestoreWindowMetricsTest, WithoutSavedValuesThePlacementKindDecides) {
    struct TCase {
        int kind;
        TScreenRect expected;
    };
    // 800 x 600 on a work area of 1920 x 1040.
    const TCase cases[] = {
        {kPlaceCentre, TScreenRect::FromSize(560, 220, 800, 600)},
        {kPlaceTopLeft, TScreenRect::FromSize(0, 0, 800, 600)},
        {kPlaceTopRight, TScreenRect::FromSize(1120, 0, 800, 600)},
        {kPlaceBottomRight, TScreenRect::FromSize(1120, 440, 800, 600)},
        {kPlaceKeep, TScreenRect::FromSize(33, 44, 800, 600)},
    };
    ScratchFolder scratch;
    for (const TCase& c : cases) {
        TRestoredMetrics restored =
            RestoreWindowMetrics(Window(33, 44, 800, 600), OneMonitor(), scratch.Path(), "Metrixs", c.kind);
        EXPECT_EQ(c.expected, restored.window.rect) << "kind " << c.kind;
        // No saved extra value and none passed in, so extra comes back as -1.
        EXPECT_EQ(-1, restored.extra);
    }
    // Restoring writes nothing; the file is still absent or empty.
    EXPECT_EQ("", ReadTestFile(scratch / "UserMode.INI"));
}

// The saved Left and Top give way to kPlaceKeep, but the saved Width of 700 is still used; with no
// saved Height the current 600 stays.
TEST(RestoreWindowMetricsTest, KeepPlacementIgnoresSavedPosition) {
    ScratchFolder scratch;
    WriteTestFile(scratch / "UserMode.INI", "[MODE]\r\nM.Left=500\r\nM.Top=300\r\nM.Width=700\r\n");
    TRestoredMetrics restored = RestoreWindowMetrics(Window(10, 20, 800, 600), OneMonitor(), scratch.Path(), "M", kPlaceKeep);
    EXPECT_EQ(TScreenRect::FromSize(10, 20, 700, 600), restored.window.rect);
}

// A limit of 0 means no limit; a saved width of zero, below zero or not a number leaves the
// current 800, and the saved height of 300 is raised to minHeight 400.
TEST(RestoreWindowMetricsTest, SavedSizeStaysWithinTheWindowsLimits) {
    struct TCase {
        const char* saved;
        int minWidth;
        int maxWidth;
        int expectedWidth;
    };
    const TCase cases[] = {
        {"500", 640, 0, 640},    // the final-invoice window's minimum width
        {"700", 640, 0, 700},
        {"1500", 0, 1000, 1000},
        {"1500", 640, 1000, 1000},
        {"-5", 640, 0, 800},     // no window is that small: the current width
        {"0", 0, 0, 800},
        {"wide", 0, 0, 800},
    };
    ScratchFolder scratch;
    for (const TCase& c : cases) {
        // Rewritten on every pass, so each case reads only its own Width.
        WriteTestFile(scratch / "UserMode.INI", std::string("[MODE]\r\nMetrixs.Width=") + c.saved + "\r\nMetrixs.Height=300\r\n");
        TWindowInfo window = Window(0, 0, 800, 600);
        window.minWidth = c.minWidth;
        window.maxWidth = c.maxWidth;
        window.minHeight = 400;
        TRestoredMetrics restored = RestoreWindowMetrics(window, OneMonitor(), scratch.Path(), "Metrixs");
        EXPECT_EQ(c.expectedWidth, restored.window.rect.Width()) << c.saved;
        EXPECT_EQ(400, restored.window.rect.Height()) << c.saved;
    }
}

// The maximised rect overhangs the monitor; the stored size is that rect less four edge widths and
// heights (1936 - 4 * 2 = 1928, 1056 - 4 * 3 = 1044), the position the monitor's origin, and no
// Add0 line is written when no extra value is passed.
TEST(SaveWindowMetricsTest, MaximisedWindowStoresOriginAndASmallerSize) {
    ScratchFolder scratch;
    TWindowInfo window = Window(-8, -8, 1936, 1056);
    window.maximized = true;
    TDesktopInfo desktop = OneMonitor();
    desktop.edgeWidth = 2;
    desktop.edgeHeight = 3;
    SaveWindowMetrics(window, desktop, scratch.Path(), "Metrixs");
    EXPECT_EQ("[MODE]\r\nMetrixs.MontorNum=0\r\nMetrixs.Width=1928\r\nMetrixs.Height=1044\r\nMetrixs.Left=0\r\n"
              "Metrixs.Top=0\r\n",
              ReadTestFile(scratch / "UserMode.INI"));
}

TEST(SaveWindowMetricsTest, MaximisedOnTheLeftMonitorStaysAtTheOrigin) {
    ScratchFolder scratch;
    // Overhangs the left monitor as a maximised window does, yet Left and Top are still stored as
    // 0 on monitor 1.
    TWindowInfo window = Window(-1288, 32, 1296, 1000);
    window.maximized = true;
    SaveWindowMetrics(window, LeftMonitorToo(), scratch.Path(), "Metrixs");
    EXPECT_EQ(1, ReadIntSetting("Metrixs.MontorNum", -1, false, scratch.Path()));
    EXPECT_EQ(0, ReadIntSetting("Metrixs.Left", -1, false, scratch.Path()));
    EXPECT_EQ(0, ReadIntSetting("Metrixs.Top", -1, false, scratch.Path()));
}

TEST(SaveWindowMetricsTest, PositionOnAnotherMonitorIsRelativeToIt) {
    ScratchFolder scratch;
    // Left 280 is -1000 less the left monitor's edge -1280; Top stays 100 since that monitor's top
    // edge is 0. The extra value 7 is written as Add0.
    SaveWindowMetrics(Window(-1000, 100, 640, 480), LeftMonitorToo(), scratch.Path(), "Metrixs", 7);
    EXPECT_EQ("[MODE]\r\nMetrixs.MontorNum=1\r\nMetrixs.Width=640\r\nMetrixs.Height=480\r\nMetrixs.Left=280\r\n"
              "Metrixs.Top=100\r\nMetrixs.Add0=7\r\n",
              ReadTestFile(scratch / "UserMode.INI"));
}

// With cascade set, 50 is added to the stored position: 100 + 50 = 150 on the primary, and -1000 +
// 1280 + 50 = 330 on the left monitor.
TEST(SaveWindowMetricsTest, CascadeMovesTheNextWindowOn) {
    ScratchFolder scratch;
    SaveWindowMetrics(Window(100, 80, 640, 480), LeftMonitorToo(), scratch.Path(), "M", -1, true);
    EXPECT_EQ(150, ReadIntSetting("M.Left", 0, false, scratch.Path()));
    EXPECT_EQ(130, ReadIntSetting("M.Top", 0, false, scratch.Path()));
    SaveWindowMetrics(Window(-1000, 100, 640, 480), LeftMonitorToo(), scratch.Path(), "M", -1, true);
    EXPECT_EQ(330, ReadIntSetting("M.Left", 0, false, scratch.Path()));
    EXPECT_EQ(150, ReadIntSetting("M.Top", 0, false, scratch.Path()));
    EXPECT_EQ(-1, ReadIntSetting("M.Add0", -1, false, scratch.Path()));
}

TEST(SaveWindowMetricsTest, OffAllMonitorsCountsAsMonitorZero) {
    ScratchFolder scratch;
    // Lies on no monitor, so it is saved as monitor 0 with its position against the primary's
    // origin, 5000.
    SaveWindowMetrics(Window(5000, 5000, 640, 480), LeftMonitorToo(), scratch.Path(), "M");
    EXPECT_EQ(0, ReadIntSetting("M.MontorNum", -1, false, scratch.Path()));
    EXPECT_EQ(5000, ReadIntSetting("M.Left", 0, false, scratch.Path()));
}

// Saved and opened again, a window comes back where it was, on whichever monitor that was.
TEST(WindowMetricsRoundTripTest, LandsOnTheSameMonitorAndPlace) {
    struct TCase {
        TDesktopInfo desktop;
        TScreenRect rect;
    };
    // The right-hand monitor becomes non-primary, so a restore must follow the saved monitor
    // number and not the primary flag.
    TDesktopInfo primaryRight = LeftMonitorToo();
    primaryRight.monitors[0].primary = false;
    primaryRight.monitors[1].primary = true;
    TDesktopInfo above = OneMonitor();
    // A monitor above the primary, in negative y, with its taskbar at its bottom.
    above.monitors.push_back(Monitor({200, -900, 1800, 0}, {200, -900, 1800, -40}));
    const TCase cases[] = {
        {OneMonitor(), TScreenRect::FromSize(300, 200, 800, 600)},
        {LeftMonitorToo(), TScreenRect::FromSize(300, 200, 800, 600)},
        {LeftMonitorToo(), TScreenRect::FromSize(-1000, 100, 640, 480)},
        {LeftMonitorToo(), TScreenRect::FromSize(-1280, 40, 1280, 984)},
        {primaryRight, TScreenRect::FromSize(-900, 300, 700, 500)},
        {above, TScreenRect::FromSize(400, -800, 1000, 700)},
    };
    for (const TCase& c : cases) {
        ScratchFolder scratch;
        TWindowInfo window = Window(0, 0, 0, 0);
        window.rect = c.rect;
        SaveWindowMetrics(window, c.desktop, scratch.Path(), "Metrixs");
        TRestoredMetrics restored =
            RestoreWindowMetrics(Window(0, 0, 900, 650), c.desktop, scratch.Path(), "Metrixs");
        EXPECT_EQ(c.rect, restored.window.rect) << c.rect;
    }
}

// The frame is taken off before saving (816 - 16 = 800, 639 - 39 = 600) and the fresh window's
// frame is added back on restore, giving 816 x 639 again.
TEST(WindowMetricsRoundTripTest, FrameDoesNotMakeTheWindowGrow) {
    ScratchFolder scratch;
    TWindowInfo window = Window(100, 100, 816, 639);
    window.frameWidth = 16;
    window.frameHeight = 39;
    SaveWindowMetrics(window, OneMonitor(), scratch.Path(), "Metrixs");
    EXPECT_EQ(800, ReadIntSetting("Metrixs.Width", 0, false, scratch.Path()));
    EXPECT_EQ(600, ReadIntSetting("Metrixs.Height", 0, false, scratch.Path()));
    TWindowInfo fresh = Window(0, 0, 656, 519);
    fresh.frameWidth = 16;
    fresh.frameHeight = 39;
    fresh.minWidth = 640;
    EXPECT_EQ(window.rect, RestoreWindowMetrics(fresh, OneMonitor(), scratch.Path(), "Metrixs").window.rect);
}

TEST(RestoreWindowMetricsTest, AMonitorThatIsGoneCountsAsMonitorZero) {
    ScratchFolder scratch;
    SaveWindowMetrics(Window(-1000, 100, 640, 480), LeftMonitorToo(), scratch.Path(), "Metrixs");
    // Monitor 1 is gone, so the saved 280, 100 is placed on monitor 0.
    TRestoredMetrics restored = RestoreWindowMetrics(Window(0, 0, 800, 600), OneMonitor(), scratch.Path(), "Metrixs");
    EXPECT_EQ(TScreenRect::FromSize(280, 100, 640, 480), restored.window.rect);

    // A negative monitor number is treated like a missing one; with no saved size the current 800
    // x 600 stays.
    WriteTestFile(scratch / "UserMode.INI", "[MODE]\r\nMetrixs.MontorNum=-3\r\nMetrixs.Left=280\r\nMetrixs.Top=100\r\n");
    restored = RestoreWindowMetrics(Window(0, 0, 800, 600), LeftMonitorToo(), scratch.Path(), "Metrixs");
    EXPECT_EQ(TScreenRect::FromSize(280, 100, 800, 600), restored.window.rect);
}

TEST(RestoreWindowMetricsTest, WithoutSavedMonitorThePrimaryOneIsUsed) {
    ScratchFolder scratch;
    TDesktopInfo desktop = LeftMonitorToo();
    desktop.monitors[0].primary = false;
    desktop.monitors[1].primary = true;
    WriteTestFile(scratch / "UserMode.INI", "[MODE]\r\nMetrixs.Left=100\r\nMetrixs.Top=100\r\n");
    TRestoredMetrics restored = RestoreWindowMetrics(Window(0, 0, 640, 480), desktop, scratch.Path(), "Metrixs");
    // No MontorNum, so the flagged primary (monitor 1) is used: -1280 + 100 = -1180.
    EXPECT_EQ(TScreenRect::FromSize(-1180, 100, 640, 480), restored.window.rect);
}

// Left and Top are brought back to the work area; the width is held to 1 << 24, wider than the
// area, so the window's top left corner is put at the origin.
TEST(RestoreWindowMetricsTest, PositionsFromADamagedFileEndOnTheScreen) {
    ScratchFolder scratch;
    WriteTestFile(scratch / "UserMode.INI",
                  "[MODE]\r\nMetrixs.Left=99999999999999\r\nMetrixs.Top=-99999999999999\r\nMetrixs.Width=9999999999\r\n");
    TRestoredMetrics restored = RestoreWindowMetrics(Window(0, 0, 800, 600), OneMonitor(), scratch.Path(), "Metrixs");
    EXPECT_EQ(0, restored.window.rect.left);
    EXPECT_EQ(0, restored.window.rect.top);
    EXPECT_EQ(1 << 24, restored.window.rect.Width());
}

TEST(RestoreWindowMetricsTest, ExtraValueAndTheWindowsOwnName) {
    ScratchFolder scratch;
    WriteTestFile(scratch / "UserMode.INI", "[MODE]\r\nTFindBox.Width=500\r\nTFindBox.Add0=3\r\nTFindBox.MontorNum=1\r\n");
    TWindowInfo window = Window(-1000, 100, 800, 600);
    window.name = "TFindBox";
    // Empty metrics name: the TFindBox keys are read, giving Width 500 and Add0 3.
    TRestoredMetrics restored = RestoreWindowMetrics(window, LeftMonitorToo(), scratch.Path(), "", kPlaceKeep, 9);
    EXPECT_EQ(3, restored.extra);
    // Without a metrics name the saved monitor is not read: with neither an active nor a main window to
    // follow, the window goes to the primary monitor.
    EXPECT_EQ(TScreenRect::FromSize(280, 60, 500, 600), restored.window.rect);
    // "Other" has no Add0 key, so the passed default 9 comes back.
    EXPECT_EQ(9, RestoreWindowMetrics(window, LeftMonitorToo(), scratch.Path(), "Other", kPlaceKeep, 9).extra);
}

// Cases on monitor 0: 1500 + 800 runs past 1920, giving 1120; 800 + 600 runs past 1040, giving
// 440; negative edges go to 0.
TEST(FitWindowToMonitorTest, ClampsIntoTheWorkArea) {
    struct TCase {
        TScreenRect window;
        TScreenRect expected;
    };
    const TCase cases[] = {
        {TScreenRect::FromSize(1500, 800, 800, 600), TScreenRect::FromSize(1120, 440, 800, 600)},
        {TScreenRect::FromSize(-30, -20, 800, 600), TScreenRect::FromSize(0, 0, 800, 600)},
        {TScreenRect::FromSize(100, 100, 800, 600), TScreenRect::FromSize(100, 100, 800, 600)},
        // Larger than the area: the top left corner shows.
        {TScreenRect::FromSize(500, 500, 2500, 1500), TScreenRect::FromSize(0, 0, 2500, 1500)},
    };
    for (const TCase& c : cases) {
        TWindowInfo window = Window(0, 0, 0, 0);
        window.rect = c.window;
        EXPECT_EQ(c.expected, FitWindowToMonitor(window, OneMonitor(), 0).rect) << c.window;
    }
}

TEST(FitWindowToMonitorTest, ShiftsByTheDifferenceOfTheWorkAreas) {
    // Centred on the primary monitor but meant for the left one: moved by (-1280, 40).
    TScreenRect fitted = FitWindowToMonitor(Window(100, 100, 640, 480), LeftMonitorToo(), 1).rect;
    EXPECT_EQ(TScreenRect::FromSize(-1180, 140, 640, 480), fitted);
}

// Without a monitor number the target is the monitor mostly under the active window, then under
// the main window, then the one nearest the active window, and otherwise the primary, which leaves
// left at 100.
TEST(FitWindowToMonitorTest, TargetFollowsTheActiveThenTheMainWindow) {
    TDesktopInfo desktop = LeftMonitorToo();
    const TScreenRect onLeft = TScreenRect::FromSize(-900, 200, 600, 400);
    const TScreenRect onPrimary = TScreenRect::FromSize(200, 200, 600, 400);
    const TScreenRect nowhere = TScreenRect::FromSize(-5000, 200, 600, 400);
    struct TCase {
        std::optional<TScreenRect> active;
        std::optional<TScreenRect> main;
        int expectedLeft;
    };
    const TCase cases[] = {
        {onLeft, onPrimary, -1180},
        {onPrimary, onLeft, 100},
        {std::nullopt, onLeft, -1180},
        {nowhere, onPrimary, 100},   // the main window decides before the active window's nearest monitor
        {nowhere, std::nullopt, -1180},
        {std::nullopt, std::nullopt, 100},
    };
    for (const TCase& c : cases) {
        desktop.activeWindow = c.active;
        desktop.mainWindow = c.main;
        EXPECT_EQ(c.expectedLeft, FitWindowToMonitor(Window(100, 100, 640, 480), desktop).rect.left);
    }
}

// Centred on the left monitor's work area: -1280 + (1280 - 640) / 2 = -960, 40 + (984 - 480) / 2 =
// 292; the flag is cleared so a later fit does not centre it again.
TEST(FitWindowToMonitorTest, CentrePlacementCentresOnceOnTheTarget) {
    TWindowInfo window = Window(5, 5, 640, 480);
    window.centrePlacement = true;
    TWindowInfo fitted = FitWindowToMonitor(window, LeftMonitorToo(), 1);
    EXPECT_EQ(TScreenRect::FromSize(-960, 292, 640, 480), fitted.rect);
    EXPECT_FALSE(fitted.centrePlacement);
}

// A borderless window, or a desktop without monitors, is left where it is, also by
// RestoreWindowMetrics with kPlaceCentre.
TEST(FitWindowToMonitorTest, WindowsWithoutBorderOrScreenStay) {
    TWindowInfo window = Window(3000, 3000, 640, 480);
    window.hasBorder = false;
    EXPECT_EQ(window.rect, FitWindowToMonitor(window, OneMonitor(), 0).rect);
    window.hasBorder = true;
    EXPECT_EQ(window.rect, FitWindowToMonitor(window, TDesktopInfo{}, 0).rect);
    ScratchFolder scratch;
    EXPECT_EQ(window.rect, RestoreWindowMetrics(window, TDesktopInfo{}, scratch.Path(), "M", kPlaceCentre).window.rect);
}

}  // namespace
}  // namespace zr
