#include "GuiTestSupport.h"
#include "ModalDriver.h"

#include "data/json/UBLJSONObject.h"
#include "data/json/UFastJSON.h"
#include "gui/report/UTemplateRunWindow.h"
#include "report/UListingWriter.h"
#include "script/UScriptEngine.h"

#include <QPushButton>
#include <QTimer>
#include <QWidget>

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

// Keeps what a run would lay out.
class TKeptListing : public TListingWriter {
public:
    void WriteListing(const std::string& text, const std::string&, int, const std::string&) override { html = text; }
    std::string html;
};

// A window's template runs go under a run window of their own: a run that ends soon never shows one, a run
// that does not end is ended by its "Abbrechen" and reports where it stood.
TEST_F(TemplateRunWindowTest, AWindowsTemplateRunsGoUnderARunWindow) {
    QWidget owner;
    TKeptListing writer;
    TTemplateHost host;
    host.writer = &writer;
    AttachTemplateHost(host, &owner);
    ASSERT_TRUE(host.watch);
    ASSERT_TRUE(host.registerClasses);
    TFastJSON result;
    TBLJSONObject job;

    bool windowSeen = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        windowSeen |= owner.findChild<TTemplateRunWindow*>() != nullptr &&
                      owner.findChild<TTemplateRunWindow*>()->isVisible();
    });
    watcher.start(5);
    TTemplateRunResult quick = RunTemplateText("begin\r\n  AddResult('<p>kurz</p>');\r\nend.\r\n", "kurz.pas", host,
                                               "kurz.rvf", result, job);
    EXPECT_EQ("", quick.errorText);
    EXPECT_NE(std::string::npos, writer.html.find("kurz")) << writer.html;
    EXPECT_FALSE(windowSeen);
    EXPECT_EQ(nullptr, owner.findChild<TTemplateRunWindow*>()) << "the window goes with its run";

    test::WhenModalOpens<TTemplateRunWindow>([](TTemplateRunWindow& window) { window.CancelButton()->click(); });
    TTemplateRunResult endless = RunTemplateText("var i: Integer;\r\nbegin\r\n  while True do\r\n    i := 1;\r\nend.\r\n",
                                                 "endlos.pas", host, "endlos.rvf", result, job);
    EXPECT_NE(std::string::npos, endless.errorText.find("Script abgebrochen")) << endless.errorText;
    EXPECT_EQ("Script abgebrochen", endless.runError.message);
    EXPECT_GE(endless.runError.row, 3);
    EXPECT_EQ(nullptr, owner.findChild<TTemplateRunWindow*>());
}

}  // namespace
}  // namespace zr
