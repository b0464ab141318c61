/*
 * Tests the plain message and question box. PreparePlainBoxText is checked directly for its line
 * breaks and its cutting of long texts. ShowPlainMessage and AskPlainQuestion are checked for
 * keys, focus, visible panel, window flags and returning to the front. Each modal test first
 * registers a handler with test::WhenModalOpens that reads the open box's state and then closes it
 * by key, button or link, so the blocking call returns and its result can be asserted. The size
 * test builds boxes directly without showing them.
 */
#include "GuiTestSupport.h"
#include "ModalDriver.h"

#include "gui/common/UHtmlLabel.h"
#include "gui/common/UQtText.h"
#include "gui/dialogs/UFsbBox.h"
#include "shell/UAppTitle.h"

#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zr {
namespace {

// "1" CR LF "2" ... up to n.
std::string NumberedLines(int n, const std::string& separator = "\r\n") {
    std::string text;
    // With "<br>" as separator this builds the same numbered text already marked up, as the last
    // cutting case needs.
    for (int i = 1; i <= n; ++i) text += (i > 1 ? separator : "") + std::to_string(i);
    return text;
}

std::string JoinedNumbers(int from, int to) {
    std::string text;
    // For example (1, 3) gives "1<br>2<br>3", the prepared form the cases compare against.
    for (int i = from; i <= to; ++i) text += (i > from ? "<br>" : "") + std::to_string(i);
    return text;
}

TEST(PlainBoxTextTest, BreaksLinesAndCutsLongTexts) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    const std::string dots = "<br>................<br>";
    const Case cases[] = {
        {"one line", "Datei fehlt.", "Datei fehlt."},
        {"empty", "", ""},
        {"CR LF", "a\r\nb", "a<br>b"},
        {"br in any case", "a<BR>b<br>c<Br>d<bR>e", "a<br>b<br>c<br>d<br>e"},
        {"other markup stays", "Die Datei<br><b>x.txt</b><br>existiert.", "Die Datei<br><b>x.txt</b><br>existiert."},
        {"21 lines stay whole", NumberedLines(21), JoinedNumbers(1, 21)},
        {"22 lines: the last after the dots", NumberedLines(22), JoinedNumbers(1, 21) + dots + "22"},
        {"30 lines", NumberedLines(30), JoinedNumbers(1, 21) + dots + "30"},
        {"30 lines by br", NumberedLines(30, "<br>"), JoinedNumbers(1, 21) + dots + "30"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, PreparePlainBoxText(c.text)) << c.name;
}

class FsbBoxTest : public ::testing::Test {
protected:
    void SetUp() override { test::EnsureWidgetsApplication(); }
};

TEST_F(FsbBoxTest, QuestionOfThirtyLinesShowsTwentyOneTheDotsAndTheLast) {
    std::string shown;
    QString caption;
    bool questionPanel = false;
    bool messagePanel = true;
    bool onTop = false;
    // Escape in the handler answers the question no, which the false result below confirms.
    test::WhenModalOpens<TFSB_BOX>([&](TFSB_BOX& box) {
        shown = box.HL->HtmlText();
        caption = box.windowTitle();
        questionPanel = box.PanelQuestion->isVisible();
        messagePanel = box.PanelMessage->isVisible();
        // The box is flagged to stay on top of other windows.
        onTop = box.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        test::SendKey(box, Qt::Key_Escape);
    });
    EXPECT_FALSE(AskPlainQuestion(NumberedLines(30)));
    EXPECT_EQ(JoinedNumbers(1, 21) + "<br>................<br>30", shown);
    EXPECT_EQ(ToQString(ApplicationTitle()), caption);
    EXPECT_TRUE(questionPanel);
    EXPECT_FALSE(messagePanel);
    EXPECT_TRUE(onTop);
}

TEST_F(FsbBoxTest, QuestionAnswersByKey) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        bool yes;
    };
    const Case cases[] = {
        {"Enter on Ja", {Qt::Key_Return}, true},
        {"Escape", {Qt::Key_Escape}, false},
        {"Right to Nein, Enter", {Qt::Key_Right, Qt::Key_Return}, false},
        {"Right, Left back to Ja, Enter", {Qt::Key_Right, Qt::Key_Left, Qt::Key_Enter}, true},
        {"F1 is swallowed", {Qt::Key_F1, Qt::Key_Return}, true},
    };
    for (const Case& c : cases) {
        QString focusedFirst;
        // The keys are copied into the handler, since it runs from inside AskPlainQuestion.
        test::WhenModalOpens<TFSB_BOX>([&focusedFirst, keys = c.keys](TFSB_BOX& box) {
            // Focus always starts on FB_OK, so Return alone means yes, and Right moves to the
            // other button while Left moves back.
            focusedFirst = box.focusWidget() ? box.focusWidget()->objectName() : QString();
            for (int key : keys) test::SendKey(box, key);
        });
        EXPECT_EQ(c.yes, AskPlainQuestion("Weiter?")) << c.name;
        EXPECT_EQ("FB_OK", focusedFirst) << c.name;
    }
}

TEST_F(FsbBoxTest, MessageClosesByAnyKeyWithoutModifier) {
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool closes;
    };
    // Only keys without modifiers close a message; the keypad modifier counts as none, while
    // Ctrl+C and F1 leave it open.
    const Case cases[] = {
        {"letter", Qt::Key_A, Qt::NoModifier, true},
        {"space", Qt::Key_Space, Qt::NoModifier, true},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, true},
        {"keypad digit", Qt::Key_5, Qt::KeypadModifier, true},
        {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, false},
        {"F1", Qt::Key_F1, Qt::NoModifier, false},
    };
    for (const Case& c : cases) {
        bool openAfterKey = true;
        QString focused;
        bool messagePanel = false;
        // The case is captured by value; if the key left the box open, FB_BREAK2 is clicked so
        // ShowPlainMessage still returns.
        test::WhenModalOpens<TFSB_BOX>([&, c](TFSB_BOX& box) {
            focused = box.focusWidget() ? box.focusWidget()->objectName() : QString();
            messagePanel = box.PanelMessage->isVisible() && !box.PanelQuestion->isVisible();
            test::SendKey(box, c.key, c.modifiers);
            openAfterKey = box.isVisible();
            if (openAfterKey) box.FB_BREAK2->click();
        });
        ShowPlainMessage("Datei kann nicht erstellt werden");
        EXPECT_EQ(!c.closes, openAfterKey) << c.name;
        EXPECT_EQ("FB_BREAK2", focused) << c.name;
        EXPECT_TRUE(messagePanel) << c.name;
    }
}

TEST_F(FsbBoxTest, LinkClickClosesAsDeclined) {
    // Following a link in the text closes the question as if it had been declined.
    test::WhenModalOpens<TFSB_BOX>([](TFSB_BOX& box) { Q_EMIT box.HL->AnchorClicked("mehr"); });
    EXPECT_FALSE(AskPlainQuestion("Siehe <A href=\"mehr\">mehr</A>"));
}

TEST_F(FsbBoxTest, ComesBackToTheFrontWhenAnotherWindowIsActivated) {
    bool backInFront = false;
    test::WhenModalOpens<TFSB_BOX>([&backInFront](TFSB_BOX& box) {
        QWidget other;
        other.resize(200, 200);
        other.show();
        other.activateWindow();
        // Another window is activated, and the box must become the active window again within two
        // seconds; FB_BREAK1 then closes it.
        backInFront = QTest::qWaitFor([&box] { return box.isActiveWindow(); }, 2000);
        box.FB_BREAK1->click();
    });
    AskPlainQuestion("Weiter?");
    EXPECT_TRUE(backInFront);
}

TEST_F(FsbBoxTest, HeightFollowsTheTextUpToSeventyPercentOfTheScreen) {
    TFSB_BOX shortBox(TFSB_BOX::TMode::Message, "Kurz.");
    // A message box is 406 wide, and its button panel sits 35 pixels above the bottom edge, below
    // the text label.
    EXPECT_EQ(406, shortBox.width());
    EXPECT_LT(shortBox.height(), 187);
    EXPECT_EQ(shortBox.height() - 35, shortBox.PanelMessage->y());
    EXPECT_LE(shortBox.HL->geometry().bottom(), shortBox.PanelMessage->y());

    std::string longLine;
    for (int i = 0; i < 6; ++i) longLine += "Eine sehr lange Zeile, die in dem schmalen Fenster umbrechen muss. ";
    std::string longLines;
    for (int i = 0; i < 30; ++i) longLines += (i ? "\r\n" : "") + longLine;
    TFSB_BOX longBox(TFSB_BOX::TMode::Question, longLines);
    // Thirty wrapped long lines exceed the cap, so the height is exactly 70% of the screen height,
    // truncated to an int.
    EXPECT_EQ(static_cast<int>(longBox.screen()->geometry().height() * 0.7), longBox.height());
    EXPECT_EQ(longBox.height() - 35, longBox.PanelQuestion->y());
}

}  // namespace
}  // namespace zr
