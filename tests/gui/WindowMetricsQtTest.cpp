/*
 * Tests the link between Qt widgets and the window-metrics rules. DesktopFromScreens and
 * WindowInfoOf describe the screens and a widget. SaveWindowMetrics and RestoreWindowMetrics keep
 * a widget's geometry in UserMode.INI inside the given folder, under [MODE] with keys prefixed by
 * the given name. FitWindowToMonitor moves a window into the primary screen's available area, and
 * SetCentrePlacement makes that first fit centre the window. Null widgets are accepted without
 * effect.
 */
#include "GuiTestSupport.h"

#include "gui/common/UWindowMetricsQt.h"
#include "shell/USettingsStore.h"
#include "support/TestFiles.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace zr {
namespace {

using test::ReadTestFile;
using test::ScratchFolder;
using test::WriteTestFile;

class WindowMetricsQtTest : public ::testing::Test {
protected:
    void SetUp() override { test::EnsureWidgetsApplication(); }
    // Expected bounds are the primary screen's available area, the area without reserved parts
    // such as panels.
    QRect Area() const { return QGuiApplication::primaryScreen()->availableGeometry(); }
    ScratchFolder scratch_;
};

TEST_F(WindowMetricsQtTest, ScreensAndWindowAsTheRulesSeeThem) {
    TDesktopInfo desktop = DesktopFromScreens();
    ASSERT_EQ(static_cast<size_t>(QGuiApplication::screens().size()), desktop.monitors.size());
    EXPECT_TRUE(desktop.monitors[0].primary);
    EXPECT_EQ(Area().width(), desktop.monitors[0].workArea.Width());

    QWidget window;
    window.setObjectName("TFindBox");
    window.setMinimumWidth(640);
    window.resize(700, 300);
    window.move(10, 20);
    TWindowInfo info = WindowInfoOf(&window);
    EXPECT_EQ("TFindBox", info.name);
    EXPECT_EQ(TScreenRect::FromSize(10, 20, 700, 300), info.rect);
    EXPECT_EQ(640, info.minWidth);
    // A widget with no maximum width set reports 0.
    EXPECT_EQ(0, info.maxWidth);
    EXPECT_TRUE(info.hasBorder);
    window.setWindowFlag(Qt::FramelessWindowHint);
    EXPECT_FALSE(WindowInfoOf(&window).hasBorder);
}

TEST_F(WindowMetricsQtTest, SavedWindowOpensAgainWhereItWas) {
    QWidget window;
    window.resize(300, 200);
    window.move(100, 50);
    // The trailing 4 is stored as Add0 and is what Restore returns later.
    SaveWindowMetrics(&window, scratch_.Path(), "Metrixs", 4);
    EXPECT_EQ("[MODE]\r\nMetrixs.MontorNum=0\r\nMetrixs.Width=300\r\nMetrixs.Height=200\r\nMetrixs.Left=100\r\n"
              "Metrixs.Top=50\r\nMetrixs.Add0=4\r\n",
              ReadTestFile(scratch_ / "UserMode.INI"));

    QWidget again;
    again.resize(500, 400);
    // Restore returns the stored Add0 value.
    EXPECT_EQ(4, RestoreWindowMetrics(&again, scratch_.Path(), "Metrixs"));
    EXPECT_EQ(QPoint(100, 50), again.pos());
    EXPECT_EQ(QSize(300, 200), again.size());
}

TEST_F(WindowMetricsQtTest, ShownWindowKeepsItsSizeAcrossRuns) {
    QWidget window;
    window.resize(320, 240);
    window.move(40, 30);
    window.show();
    SaveWindowMetrics(&window, scratch_.Path(), "M");
    QWidget again;
    RestoreWindowMetrics(&again, scratch_.Path(), "M");
    again.show();
    EXPECT_EQ(window.size(), again.size());
    EXPECT_EQ(window.frameGeometry(), again.frameGeometry());
}

TEST_F(WindowMetricsQtTest, RestoredWindowLiesOnTheScreenAndWithinItsLimits) {
    WriteTestFile(scratch_ / "UserMode.INI", "[MODE]\r\nMetrixs.Width=500\r\nMetrixs.Height=100\r\nMetrixs.Left=5000\r\n"
                                             "Metrixs.Top=-300\r\n");
    QWidget window;
    window.setMinimumWidth(640);
    window.setMaximumHeight(150);
    RestoreWindowMetrics(&window, scratch_.Path(), "Metrixs");
    EXPECT_EQ(640, window.width());
    EXPECT_EQ(100, window.height());
    // Worked: the stored width 500 is raised to the minimum of 640, and the height 100 is kept
    // because it is below the maximum of 150. Left 5000 is pulled back until the right edge meets
    // the area's right edge, and Top -300 is raised to the area's top.
    EXPECT_EQ(Area().x() + Area().width() - 640, window.x());
    EXPECT_EQ(Area().y(), window.y());
}

TEST_F(WindowMetricsQtTest, FittingMovesWithoutResizing) {
    QWidget window;
    window.resize(300, 200);
    window.move(Area().right() - 50, Area().bottom() - 50);
    FitWindowToMonitor(&window);
    EXPECT_EQ(QSize(300, 200), window.size());
    // The window is pushed back so its bottom-right corner meets the area's, keeping its size.
    EXPECT_EQ(QPoint(Area().x() + Area().width() - 300, Area().y() + Area().height() - 200), window.pos());

    QWidget frameless(nullptr, Qt::FramelessWindowHint);
    frameless.resize(300, 200);
    frameless.move(5000, 5000);
    FitWindowToMonitor(&frameless);
    // Frameless windows are left where they are.
    EXPECT_EQ(QPoint(5000, 5000), frameless.pos());
}

TEST_F(WindowMetricsQtTest, CentrePlacementCentresOnce) {
    QWidget window;
    window.resize(200, 100);
    window.move(0, 0);
    SetCentrePlacement(&window, true);
    FitWindowToMonitor(&window);
    const QRect area = Area();
    EXPECT_EQ(QPoint((area.left() + area.left() + area.width()) / 2 - 100, (area.top() + area.top() + area.height()) / 2 - 50),
              window.pos());
    window.move(10, 10);
    FitWindowToMonitor(&window);
    // After the first centring, a later fit leaves a valid position alone.
    EXPECT_EQ(QPoint(10, 10), window.pos());
}

TEST_F(WindowMetricsQtTest, NoWindowNoHarm) {
    // With no window, the default given last (7) comes back and nothing is written.
    EXPECT_EQ(7, RestoreWindowMetrics(nullptr, scratch_.Path(), "M", 0, 7));
    SaveWindowMetrics(nullptr, scratch_.Path(), "M");
    FitWindowToMonitor(nullptr);
    EXPECT_EQ("", ReadTestFile(scratch_ / "UserMode.INI"));
}

}  // namespace
}  // namespace zr
