/*
 * Tests the template script editor. Each test starts from a scratch folder prepared by
 * ReadTemplate, loads the user template into a fresh editor and shows it. Tests drive the
 * Scintilla widget SynMemo1 directly, then check the Modified state, the OK button fok, the link
 * labels, and the file read back from disk through Lines. The question box blocks, so a modal
 * driver must be armed before any action that asks. Language-dependent highlighting, caret
 * placement and the completion popup are covered as well.
 */
#include "GuiTestSupport.h"
#include "ModalDriver.h"
#include "data/files/UFileServices.h"
#include "data/files/UFolders.h"
#include "gui/common/UHtmlLabel.h"
#include "gui/common/UHtmlMenu.h"
#include "gui/dialogs/UQuestionDlg.h"
#include "gui/report/UCompletionPopup.h"
#include "gui/report/UScriptEditor.h"
#include "report/UEditorWords.h"
#include "report/UTemplateFiles.h"
#include "support/TestFiles.h"
#include "text/UTextUtils.h"

#include "gui/report/UQsci.h"

#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace zr {
namespace {

class ScriptEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Prepares the templates in the scratch folder before the editor loads the user template
        // file from it.
        ReadTemplate(db, nullptr);
        editor = std::make_unique<TScriptEditor>(db);
        editor->LoadFile(UserTemplateFile(db));
        editor->show();
    }
    std::string FileText() const { return JoinLines(Lines()); }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        // The file is read again on every call, so the result shows what the editor last saved.
        LoadLinesRetry(lines, UserTemplateFile(db));
        return lines;
    }
    // Answers the next question with "Ja" (true) or "Nein" and tells whether one was asked.
    static void AnswerQuestion(bool yes, bool& asked) {
        // The callback runs once a TQuestionDlg is modal and clicks FOK for yes or FCANCEL for no.
        // asked is captured by reference, so the caller's bool must outlive the question.
        test::WhenModalOpens<TQuestionDlg>([yes, &asked](TQuestionDlg& box) {
            asked = true;
            (yes ? box.FOK : box.FCANCEL)->click();
        });
    }

    // This comma expression creates the widgets application during member initialisation. Members
    // are built in declaration order, so it exists before scratch and db are built.
    bool app = (test::EnsureWidgetsApplication(), true);
    test::ScratchFolder scratch;
    // db is the scratch folder's path and serves as the database folder. scratch is declared above
    // it, so it is built first.
    std::string db = scratch.Path();
    std::unique_ptr<TScriptEditor> editor;
};

TEST_F(ScriptEditorTest, ThePathLinkShowsAFolderWithMarkupCharactersAsItIs) {
    // The characters <, > and & would be read as markup if the label did not escape them.
    const std::string folder = scratch / "Vorlagen <alt> & neu/";
    std::filesystem::create_directories(folder);
    const std::string file = folder + "defaulttemplate.pas";
    test::WriteTestFile(file, "begin\r\nend.\r\n");
    editor->LoadFile(file);
    EXPECT_EQ("<A href=\"p\">" + HtmlEscaped(file) + "</A>", editor->HLPATH->HtmlText());
    EXPECT_NE(std::string::npos, editor->HLPATH->HtmlText().find("&lt;alt&gt; &amp; neu"));
}

TEST_F(ScriptEditorTest, LoadsTheTemplateWritesTheKeywordsAndStartsUnchanged) {
    EXPECT_EQ(editor->windowTitle(), "ScriptEditor");
    EXPECT_EQ(editor->size(), QSize(TScriptEditor::kWidth, TScriptEditor::kHeight));
    EXPECT_EQ(SplitLines(editor->Text()), DefaultTemplateLines());
    EXPECT_FALSE(editor->Modified());
    // OK starts disabled and becomes enabled only through a change.
    EXPECT_FALSE(editor->fok->isEnabled());
    EXPECT_EQ(editor->HLLINKS->HtmlText(), kEditorLinks);
    std::vector<std::string> keywords;
    LoadLinesRetry(keywords, StorageTemplatesFolder(db) + "keyword.txt");
    EXPECT_EQ(keywords, EditorKeywords());
}

TEST_F(ScriptEditorTest, TypingAndDeletingAgainLeavesTheTextAsLoadedAndClosingAsksNothing) {
    editor->SynMemo1->setCursorPosition(3, 0);
    // The edit enables OK and sets Modified. A single undo restores the loaded text, and Modified
    // is false again.
    editor->SynMemo1->insert("x");
    EXPECT_TRUE(editor->fok->isEnabled());
    EXPECT_TRUE(editor->Modified());
    editor->SynMemo1->undo();
    EXPECT_FALSE(editor->Modified());
    int questions = 0;
    // No question should come, so this driver stays armed through close.
    test::WhenModalOpens<TQuestionDlg>([&questions](TQuestionDlg& box) {
        ++questions;
        box.FOK->click();
    });
    editor->close();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(questions, 0);
    // The waiting driver takes a question of our own, so that it reaches into no later test.
    AskQuestion("x", false);
    // The single count comes from the question asked just above, which shows the driver was still
    // waiting.
    EXPECT_EQ(questions, 1);
}

TEST_F(ScriptEditorTest, ClosingAChangedTextAsksAndSavesOnYes) {
    // With Ja answered, the changed text is saved and reads back as two lines.
    editor->SynMemo1->setText("begin\r\nend.");
    bool asked = false;
    AnswerQuestion(true, asked);
    editor->close();
    EXPECT_TRUE(asked);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"begin", "end."}));
}

TEST_F(ScriptEditorTest, ClosingAChangedTextAndAnsweringNoKeepsTheFile) {
    const std::string before = FileText();
    editor->SynMemo1->setText("begin\r\nend.");
    bool asked = false;
    // Answering Nein still closes the editor but leaves the file exactly as before.
    AnswerQuestion(false, asked);
    editor->close();
    EXPECT_TRUE(asked);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(FileText(), before);
}

TEST_F(ScriptEditorTest, FormatOnAFormattedTextEnablesTransferAllTheSame) {
    editor->HLLINKSAnchorClick("f");
    // The f link formats the text and fokClick saves and closes. The text is then reloaded and
    // formatted again, and although nothing changes, OK is still enabled.
    editor->fokClick();
    ASSERT_FALSE(editor->isVisible());
    const std::string saved = FileText();
    editor->LoadFile(UserTemplateFile(db));
    editor->HLLINKSAnchorClick("f");
    EXPECT_TRUE(editor->fok->isEnabled());
    // Passing the text through SplitLines and JoinLines puts it in the same line form as FileText,
    // which also uses JoinLines.
    EXPECT_EQ(JoinLines(SplitLines(editor->Text())), saved);
}

TEST_F(ScriptEditorTest, DeleteAllRestoresTheDefaultAndClosesWithoutTheSaveQuestion) {
    editor->SynMemo1->setText("kaputt");
    int questions = 0;
    test::WhenModalOpens<TQuestionDlg>([&questions](TQuestionDlg& box) {
        ++questions;
        EXPECT_EQ(box.HLSK->HtmlText(), kEditorDeleteQuestion);
        box.FOK->click();
    });
    // The d link asks one question with the delete text. Confirming writes the default template
    // and closes without the save question, so the count stays at 1.
    editor->HLLINKSAnchorClick("d");
    EXPECT_EQ(questions, 1);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(Lines(), DefaultTemplateLines());
}

// Scintilla's number of the lexer in use (SCLEX_PASCAL 18, SCLEX_VB 8).
constexpr long kPascalLexer = 18;
constexpr long kBasicLexer = 8;

TEST_F(ScriptEditorTest, HighlightingFollowsTheLanguageLine) {
    // The lexer number is read straight from Scintilla, which checks the lexer actually applied
    // and not only the QsciLexer object.
    const auto lexerInUse = [this] { return editor->SynMemo1->SendScintilla(QsciScintilla::SCI_GETLEXER); };
    EXPECT_STREQ(editor->SynMemo1->lexer()->language(), "Pascal");
    EXPECT_EQ(lexerInUse(), kPascalLexer);
    // A Basic template loads with Basic highlighting.
    SaveLinesRetry({"#language BasicScript", "Dim x As Integer", "x = 1 ' Kommentar"}, UserTemplateFile(db));
    editor->LoadFile(UserTemplateFile(db));
    EXPECT_STREQ(editor->SynMemo1->lexer()->language(), "Basic");
    EXPECT_EQ(lexerInUse(), kBasicLexer);
    // Switching the lexer on load does not count as a change.
    EXPECT_FALSE(editor->Modified());
    // Changing the first line switches as the user types; other lines do not.
    editor->SynMemo1->setSelection(0, 10, 0, 21);
    editor->SynMemo1->replaceSelectedText("PascalScript");
    EXPECT_EQ(editor->SynMemo1->text(0).trimmed(), QStringLiteral("#language PascalScript"));
    EXPECT_STREQ(editor->SynMemo1->lexer()->language(), "Pascal");
    editor->SynMemo1->setSelection(0, 10, 0, 22);
    editor->SynMemo1->replaceSelectedText("BasicScript");
    EXPECT_STREQ(editor->SynMemo1->lexer()->language(), "Basic");
    editor->SynMemo1->insertAt("Dim y\r\n", 2, 0);
    EXPECT_STREQ(editor->SynMemo1->lexer()->language(), "Basic");
    // "Format" keeps a Basic text as it is.
    const std::string before = editor->Text();
    editor->HLLINKSAnchorClick("f");
    EXPECT_EQ(editor->Text(), before);
}

TEST_F(ScriptEditorTest, CaretGoesToTheErrorPosition) {
    editor->SetCaret(5, 12);
    int line = -1, index = -1;
    editor->SynMemo1->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 11);
    EXPECT_EQ(index, 4);
    editor->SetCaret(0, 0);
    editor->SynMemo1->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 0);
    EXPECT_EQ(index, 0);
}

TEST_F(ScriptEditorTest, CompletionMenuListsLongWordsSortedAndInsertsTheWordAndABlank) {
    const auto entries = CompletionEntries();
    ASSERT_FALSE(entries.empty());
    // Every completion word is longer than two characters.
    for (const TCompletionEntry& entry : entries) EXPECT_GT(entry.word.size(), 2u) << entry.word;
    const auto addResult = std::find_if(entries.begin(), entries.end(),
                                        [](const TCompletionEntry& e) { return e.word == "AddResult"; });
    ASSERT_NE(addResult, entries.end());
    EXPECT_EQ(addResult->html.rfind("<b>A </b>AddResult <font color:\"clgray\" /font>", 0), 0u);

    editor->SynMemo1->setText("");
    QPointer<TCompletionPopup> popup = editor->ShowCompletion();
    EXPECT_EQ(popup->windowTitle(), "Auswahl");
    // With empty text nothing is typed yet, so every entry is shown.
    ASSERT_EQ(popup->ShownWords().size(), static_cast<qsizetype>(entries.size()));
    // Typing narrows the list to the words that begin so; Down and Enter choose.
    QTest::keyClicks(popup->SearchLine(), "addr");
    ASSERT_FALSE(popup->ShownWords().isEmpty());
    for (const QString& word : popup->ShownWords()) EXPECT_TRUE(word.startsWith("addr", Qt::CaseInsensitive)) << word.toStdString();
    // The word sits under UserRole + 1. Each Down must move the row, so the loop cannot spin
    // forever if AddResult is missing.
    while (popup->List()->currentIndex().data(Qt::UserRole + 1).toString() != "AddResult") {
        const int before = popup->List()->currentIndex().row();
        QTest::keyClick(popup->SearchLine(), Qt::Key_Down);
        ASSERT_NE(before, popup->List()->currentIndex().row()) << "AddResult is listed";
    }
    QTest::keyClick(popup->SearchLine(), Qt::Key_Return);
    EXPECT_TRUE(popup.isNull() || !popup->isVisible());
    EXPECT_EQ(editor->Text(), "AddResult ");
    int line = -1, column = -1;
    editor->SynMemo1->getCursorPosition(&line, &column);
    // Column 10 is the nine letters of AddResult plus the blank.
    EXPECT_EQ(column, 10) << "typing goes on after the blank";
}

// Ctrl+Space swallows the space and opens the list at the caret, narrowed to the word begun there and
// inside the screen; Escape closes it and leaves the text as it was.
TEST_F(ScriptEditorTest, CtrlSpaceOpensTheListAtTheCaretAndEscapeClosesIt) {
    editor->show();
    // The popup position is checked against screen geometry, so the window must be exposed first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    editor->SynMemo1->setText("x := IntTo");
    editor->SynMemo1->setCursorPosition(0, 10);
    editor->SynMemo1->setFocus();
    // The key carries a space as its text, and the editor must swallow it rather than insert it.
    test::SendKey(*editor, Qt::Key_Space, Qt::ControlModifier, " ");
    QPointer<TCompletionPopup> popup = editor->findChild<TCompletionPopup*>();
    ASSERT_FALSE(popup.isNull());
    EXPECT_EQ("IntTo", popup->SearchLine()->text());
    EXPECT_LE(popup->ShownWords().size(), 5) << popup->ShownWords().join(" ").toStdString();
    const QRect screen = popup->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(popup->frameGeometry())) << "the list fits the screen";
    EXPECT_LE(popup->height(), screen.height() / 2);
    const QPoint caret = editor->SynMemo1->viewport()->mapToGlobal(QPoint(0, 0));
    // The popup lies to the right of the viewport's left edge, so it follows the caret after x :=
    // IntTo.
    EXPECT_GT(popup->x(), caret.x()) << "it opens at the caret, not at the editor's corner";
    QTest::keyClick(popup->SearchLine(), Qt::Key_Escape);
    EXPECT_TRUE(popup.isNull() || !popup->isVisible());
    EXPECT_EQ(editor->Text(), "x := IntTo");

    // Chosen, the word replaces what was begun.
    popup = editor->ShowCompletion();
    // Return takes the current word, which replaces the begun IntTo rather than being added after
    // it.
    QTest::keyClick(popup->SearchLine(), Qt::Key_Return);
    EXPECT_EQ(0u, editor->Text().rfind("x := IntTo", 0));
    EXPECT_EQ(std::string::npos, editor->Text().find("IntToIntTo"));
}

}  // namespace
}  // namespace zr
