#include "GuiTestSupport.h"

#include "gui/report/UTemplateRunWindow.h"
#include "script/UScriptEngine.h"

#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <thread>

namespace zr {
namespace {

class TemplateRunWindowTest : public ::testing::Test {
protected:
    void SetUp() override { test::EnsureWidgetsApplication(); }
};

TEST_F(TemplateRunWindowTest, ShowsOnlyAfterTheRunHasLastedAWhile) {
    TTemplateRunWindow window(nullptr, std::chrono::milliseconds(60000));
    window.Poll();
    EXPECT_FALSE(window.isVisible());

    TTemplateRunWindow soon(nullptr, std::chrono::milliseconds(0));
    soon.Poll();
    EXPECT_TRUE(soon.isVisible());
    EXPECT_EQ(soon.CancelButton()->text().toStdString(), "Abbrechen");
    EXPECT_TRUE(soon.isModal());
}

// The user's click reaches the window through the events that Poll lets the GUI handle during the run.
TEST_F(TemplateRunWindowTest, CancellingDuringTheRunSetsTheFlag) {
    TTemplateRunWindow window(nullptr, std::chrono::milliseconds(0));
    window.Poll();
    QMetaObject::invokeMethod(window.CancelButton(), "click", Qt::QueuedConnection);
    EXPECT_FALSE(window.Cancelled());
    for (int i = 0; i < 20 && !window.Cancelled(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        window.Poll();
    }
    EXPECT_TRUE(window.Cancelled());
    EXPECT_TRUE(window.CancelFlag()->load());
}

// A template that never ends is ended by "Abbrechen" and reports where it stopped.
TEST_F(TemplateRunWindowTest, AnEndlessTemplateEndsWhenTheUserCancels) {
    TTemplateRunWindow window(nullptr, std::chrono::milliseconds(0));
    TScriptEngine engine;
    engine.SetCancelFlag(window.CancelFlag());
    engine.SetPollHook([&window] { window.Poll(); });
    QTimer::singleShot(200, window.CancelButton(), &QPushButton::click);
    ASSERT_FALSE(engine.Compile("var i: Integer;\nbegin\n  while True do\n    i := 1;\nend.", "endless.pas"));
    const TScriptError error = engine.Run();
    ASSERT_TRUE(error);
    EXPECT_EQ(error.message, "Script abgebrochen");
    EXPECT_GE(error.row, 3);
}

}  // namespace
}  // namespace zr
