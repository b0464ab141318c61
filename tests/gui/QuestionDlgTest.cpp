/*
 * Tests the message window that ShowMessageBox, AskQuestion and AskQuestionAnswer open modally.
 * Before each call a test registers, through WhenModalOpens, a callback that runs once the window
 * is open. The callback records what the window shows into a Seen and sends the keys that close
 * it, and the test checks both the record and the returned answer. Other tests build a
 * TQuestionDlg directly to check its layout, focus, owner and child names. Every test runs with
 * the remote-session variables cleared and DISPLAY set, through a fixture member.
 */
#include "GuiTestSupport.h"
#include "ModalDriver.h"

#include "gui/common/UHtmlLabel.h"
#include "gui/common/UImageList.h"
#include "gui/common/UQtText.h"
#include "gui/dialogs/UDialogPictures.h"
#include "gui/dialogs/UDimmedForm.h"
#include "gui/dialogs/UQuestionDlg.h"
#include "shell/UAppTitle.h"
#include "support/TestFiles.h"

#include <QMainWindow>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace zr {
namespace {

// What a test saw of the message window while it was open.
struct Seen {
    bool opened = false;
    // -1 stays there when the window never opened, since no picture index is negative.
    int image = -1;
    QString caption;
    bool okVisible = false;
    bool cancelVisible = false;
    QString okText;
    QString cancelText;
    std::string text;
    QWidget* owner = nullptr;
    QString focused;
};

class QuestionDlgTest : public ::testing::Test {
protected:
    void SetUp() override { test::EnsureWidgetsApplication(); }

    // Answers the next message window with `keys` after recording what it shows.
    static void AnswerWith(Seen& seen, std::vector<int> keys) {
        // keys is copied because the callback runs later, when the window opens, while seen is
        // held by reference and must outlive the call that opens the window.
        test::WhenModalOpens<TQuestionDlg>([&seen, keys](TQuestionDlg& dialog) {
            seen.opened = true;
            seen.image = dialog.ImageIndex();
            seen.caption = dialog.windowTitle();
            seen.okVisible = dialog.FOK->isVisible();
            seen.cancelVisible = dialog.FCANCEL->isVisible();
            seen.okText = dialog.FOK->text();
            seen.cancelText = dialog.FCANCEL->text();
            seen.text = dialog.HLSK->HtmlText();
            seen.owner = dialog.parentWidget();
            // focusWidget can be null, which is recorded as an empty name.
            seen.focused = dialog.focusWidget() != nullptr ? dialog.focusWidget()->objectName() : QString();
            for (int key : keys) test::SendKey(dialog, key);
        });
    }

    // The machine running the tests may itself be reached remotely; these runs count as local.
    std::vector<std::unique_ptr<test::ScopedEnv>> local = [] {
        // Each variable gets a ScopedEnv with no value and DISPLAY gets ":0". The vector keeps the
        // ScopedEnv objects alive for as long as the fixture object lives.
        std::vector<std::unique_ptr<test::ScopedEnv>> scoped;
        for (const char* name : {"SSH_CONNECTION", "SSH_CLIENT", "XRDP_SESSION", "XRDP_SOCKET_PATH", "VNCDESKTOP"})
            scoped.push_back(std::make_unique<test::ScopedEnv>(name, std::nullopt));
        scoped.push_back(std::make_unique<test::ScopedEnv>("DISPLAY", ":0"));
        return scoped;
    }();
};

TEST_F(QuestionDlgTest, ImportantMessageHasWarningPictureTitleAndOnlyWeiterAndClosesByEscapeOrEnter) {
    // With only the confirm button shown, all three keys must close an important message, so the
    // same checks run once per key.
    for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        Seen seen;
        AnswerWith(seen, {key});
        ShowMessageBox("LUID fehlt.", true);
        ASSERT_TRUE(seen.opened) << key;
        EXPECT_EQ(kPictureImportant, seen.image);
        EXPECT_EQ(ToQString(ApplicationTitle()), seen.caption);
        EXPECT_TRUE(seen.okVisible);
        EXPECT_FALSE(seen.cancelVisible);
        EXPECT_EQ("Weiter", seen.okText);
        EXPECT_EQ("FOK", seen.focused);
        EXPECT_EQ("LUID fehlt.", seen.text);
    }
}

// The picture follows the importance flag alone: a normal message and a normal question share
// kPictureNormal, and an important question gets kPictureImportant.
TEST_F(QuestionDlgTest, NormalMessageAndQuestionShowTheInformationPicture) {
    Seen message;
    AnswerWith(message, {Qt::Key_Escape});
    ShowMessageBox("Gespeichert.", false);
    EXPECT_EQ(kPictureNormal, message.image);

    Seen question;
    AnswerWith(question, {Qt::Key_Escape});
    AskQuestion("Weiter?", false);
    EXPECT_EQ(kPictureNormal, question.image);
    EXPECT_TRUE(question.cancelVisible);
    EXPECT_EQ("Abbrechen", question.cancelText);
    EXPECT_EQ("Weiter", question.okText);

    Seen important;
    AnswerWith(important, {Qt::Key_Escape});
    AskQuestion("Wirklich?", true);
    EXPECT_EQ(kPictureImportant, important.image);
}

// ShowMessageBox turns each CRLF into <br>, while AskQuestion passes the text on unchanged.
TEST_F(QuestionDlgTest, MessageBreaksLinesAtCrLfWhileQuestionKeepsThem) {
    const std::string text = "eins\r\nzwei\r\ndrei\r\nvier";
    Seen message;
    AnswerWith(message, {Qt::Key_Return});
    ShowMessageBox(text, false);
    EXPECT_EQ("eins<br>zwei<br>drei<br>vier", message.text);

    Seen question;
    AnswerWith(question, {Qt::Key_Return});
    AskQuestion(text, false);
    EXPECT_EQ(text, question.text);
}

// Focus starts on the confirm button, so Enter gives Yes and Left then Enter gives No. Escape
// gives Dismissed from either button. The third argument becomes the cancel caption and the fourth
// the confirm caption.
TEST_F(QuestionDlgTest, QuestionWithOwnCaptionsAnswersByKey) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        TAnswer answer;
    };
    // Escape is no "Nein": a question that guards work must tell them apart.
    const Case cases[] = {
        {"Escape", {Qt::Key_Escape}, TAnswer::Dismissed},
        {"Enter", {Qt::Key_Return}, TAnswer::Yes},
        {"keypad Enter", {Qt::Key_Enter}, TAnswer::Yes},
        {"Left moves to the cancel button, Enter cancels", {Qt::Key_Left, Qt::Key_Return}, TAnswer::No},
        {"Left then Right is back on confirm", {Qt::Key_Left, Qt::Key_Right, Qt::Key_Return}, TAnswer::Yes},
        {"Escape also from the cancel button", {Qt::Key_Left, Qt::Key_Escape}, TAnswer::Dismissed},
    };
    for (const Case& c : cases) {
        Seen seen;
        AnswerWith(seen, c.keys);
        EXPECT_EQ(c.answer, AskQuestionAnswer("Speichern?", false, "Nein", "Ja")) << c.name;
        EXPECT_EQ("Ja", seen.okText) << c.name;
        EXPECT_EQ("Nein", seen.cancelText) << c.name;
    }
}

// A second Left stays on FCANCEL, because the movement does not wrap, and Right returns to FOK.
TEST_F(QuestionDlgTest, LeftAndRightMoveTheFocusBetweenTheButtons) {
    std::vector<QString> focused;
    test::WhenModalOpens<TQuestionDlg>([&focused](TQuestionDlg& dialog) {
        auto name = [&dialog] { return dialog.focusWidget() ? dialog.focusWidget()->objectName() : QString(); };
        focused.push_back(name());
        test::SendKey(dialog, Qt::Key_Left);
        focused.push_back(name());
        test::SendKey(dialog, Qt::Key_Left);
        focused.push_back(name());
        test::SendKey(dialog, Qt::Key_Right);
        focused.push_back(name());
        test::SendKey(dialog, Qt::Key_Escape);
    });
    AskQuestion("Weiter?", false);
    EXPECT_EQ((std::vector<QString>{"FOK", "FCANCEL", "FCANCEL", "FOK"}), focused);
}

// A link click goes to the handler passed as the third argument and leaves the window open, so
// Return is still needed to close it.
TEST_F(QuestionDlgTest, LinkClickCallsTheHandlerAndTheBoxStaysOpen) {
    std::vector<std::string> targets;
    bool openAfterClick = false;
    test::WhenModalOpens<TQuestionDlg>([&openAfterClick](TQuestionDlg& dialog) {
        Q_EMIT dialog.HLSK->AnchorClicked(QString::fromUtf8("Prüfen"));
        openAfterClick = dialog.isVisible();
        test::SendKey(dialog, Qt::Key_Return);
    });
    ShowMessageBox("Siehe <A href=\"Pr\xFC" "fen\">Bericht</A>.", true,
                   [&targets](const std::string& target) { targets.push_back(target); });
    EXPECT_EQ(std::vector<std::string>{"Pr\xFC" "fen"}, targets);
    EXPECT_TRUE(openAfterClick);
}

TEST_F(QuestionDlgTest, WindowHeightFollowsTheTextAndIsCentredOnItsMonitor) {
    struct Case {
        const char* name;
        std::string text;
    };
    std::string longText;
    for (int i = 0; i < 8; ++i) longText += "Eine Zeile mit etwas mehr Text, damit sie umbricht.<br>";
    const Case cases[] = {{"one line", "Kurz."}, {"long", longText}};
    for (const Case& c : cases) {
        TQuestionDlg dialog;
        dialog.LayoutText(c.text);
        // The label is measured at the dialog width less Panel2's 76 pixels.
        const int labelHeight = dialog.HLSK->HeightForWidth(558 - 76);
        EXPECT_EQ(QMargins(5, 5, 5, 5), dialog.HLSK->contentsMargins());
        // For example, a label height of 100 gives floor(110) + 51 = 161, while a height of 90
        // gives 99 + 51 = 150, which is raised to the 160 minimum.
        const int expected = std::max(160, static_cast<int>(std::floor(labelHeight * 1.1)) + 51);
        EXPECT_EQ(QSize(558, expected), dialog.size()) << c.name;
        // Both buttons are 120 wide: FOK ends at x 547 and FCANCEL ends at 423, four pixels left
        // of FOK.
        EXPECT_EQ(QRect(427, 8, 120, 33), dialog.FOK->geometry()) << c.name;
        EXPECT_EQ(QRect(303, 8, 120, 33), dialog.FCANCEL->geometry()) << c.name;
        EXPECT_EQ(dialog.height() - 51, dialog.Panel1->y()) << c.name;
        EXPECT_EQ(76, dialog.Panel2->width()) << c.name;
        EXPECT_EQ(QPoint(16, 16), dialog.HLHLP->pos()) << c.name;
        const QRect monitor = dialog.screen()->geometry();
        // A tolerance of 2 pixels allows for rounding when the frame is centred on the monitor.
        EXPECT_NEAR(monitor.center().y(), dialog.frameGeometry().center().y(), 2) << c.name;
        EXPECT_NEAR(monitor.center().x(), dialog.frameGeometry().center().x(), 2) << c.name;
    }
}

// A visible main window becomes the owner and is dimmed while the message is open, peaking at step
// 130.
TEST_F(QuestionDlgTest, OwnedByTheVisibleMainWindowSoItStaysAboveIt) {
    auto owner = std::make_unique<QMainWindow>();
    owner->resize(500, 400);
    owner->show();
    Seen seen;
    AnswerWith(seen, {Qt::Key_Escape});
    ShowMessageBox("Fertig.", false);
    EXPECT_EQ(owner.get(), seen.owner);
    ASSERT_FALSE(LastDimmingSteps().empty()) << "the owner was dimmed while the message was open";
    EXPECT_EQ(130, *std::max_element(LastDimmingSteps().begin(), LastDimmingSteps().end()));

    // Once minimised, the main window is no longer chosen, so ChooseOwner returns null.
    owner->showMinimized();
    EXPECT_EQ(nullptr, TQuestionDlg::ChooseOwner());
}

// With FOK disabled, focus falls to FCANCEL, and Return then refuses and hides the dialog.
TEST_F(QuestionDlgTest, FocusGoesToCancelWhenConfirmCannotTakeIt) {
    TQuestionDlg dialog;
    dialog.FOK->setEnabled(false);
    dialog.show();
    EXPECT_EQ(dialog.FCANCEL, dialog.focusWidget());
    // Enter still answers from the focused cancel button.
    test::SendKey(dialog, Qt::Key_Return);
    EXPECT_EQ(kQuestionRefused, dialog.result());
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(QuestionDlgTest, ControlsCarryTheirFormNames) {
    TQuestionDlg dialog;
    for (const char* name : {"PRF", "Panel2", "PaintBox1", "Panel3", "HLSK", "Panel1", "HLHLP", "FOK", "FCANCEL"})
        EXPECT_NE(nullptr, dialog.findChild<QWidget*>(QString::fromLatin1(name))) << name;
    // Edit exists as a child but is hidden within the dialog, and the image list holds four
    // pictures.
    EXPECT_FALSE(dialog.Edit->isVisibleTo(&dialog));
    EXPECT_EQ(4, dialog.PngImageList1->Count());
}

}  // namespace
}  // namespace zr
