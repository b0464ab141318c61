/*
 * Tests the notes window: ShowNotes opens a modal TNoteEditor for a link key and blocks in it, so
 * each test first schedules, through WhenModalOpens, what to do in the window and how to answer
 * the save question, then calls ShowNotes and checks the note.txt file afterwards. The fixture's
 * scratch folder is passed as the root, and the notes of a key live under PartPayMents/Data.Linked
 * there. The remaining tests build TNoteEditor or TRichEditWithLinks directly to check keys, link
 * finding and clicks, the context menu, the placement and the window's fixed properties.
 */
#include "GuiTestSupport.h"
#include "ModalDriver.h"

#include "data/files/UFileErrors.h"
#include "gui/dialogs/UNoteEditor.h"
#include "gui/dialogs/UQuestionDlg.h"
#include "platform/UPlatformFiles.h"
#include "support/TestFiles.h"

#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextLayout>

#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace zr {
namespace {

namespace fs = std::filesystem;
using test::ReadTestFile;
using test::ScratchFolder;
using test::WriteTestFile;

class NoteEditorTest : public ::testing::Test {
protected:
    // Every test needs a widgets QApplication before any window or editor is built.
    void SetUp() override { test::EnsureWidgetsApplication(); }

    // Where ShowNotes keeps the notes of a link key.
    std::string NotesOf(const std::string& key) const { return scratch_ / ("PartPayMents/Data.Linked/" + key + "/note.txt"); }
    // ShowNotes with `work` done in the open window, which is closed afterwards; changes are kept ("Ja").
    void ShowNotesDoing(const std::string& linkUid, std::function<void(TNoteEditor*)> work) {
        // Scheduled before ShowNotes, because ShowNotes only returns once the modal editor has
        // closed; the driver finds the window while that call waits.
        test::WhenModalOpens<TNoteEditor>([work](TNoteEditor& window) {
            TNoteEditor* editor = &window;
            work(editor);
            // The question only comes when something changed; its driver is set up before close(),
            // which waits in the question's modal loop, and answers with OK, so these tests always
            // keep changes.
            if (editor->Modified()) test::WhenModalOpens<TQuestionDlg>([](TQuestionDlg& question) { question.FOK->click(); });
            editor->close();
        });
        // The link key is turned into a folder name: the first test shows "AB 12:3" stored under
        // AB123.
        ShowNotes(scratch_.Path(), linkUid);
    }

    ScratchFolder scratch_;
};

TEST_F(NoteEditorTest, OpeningAndClosingWithoutTypingWritesNothing) {
    ShowNotesDoing("AB 12:3", [](TNoteEditor* editor) { EXPECT_FALSE(editor->Modified()); });
    // The folders are made before the window opens; the file only when there are changes to keep.
    EXPECT_TRUE(fs::is_directory(scratch_ / "PartPayMents/Data.Linked/AB123"));
    // Nothing was typed, so no question comes and no file is written.
    EXPECT_FALSE(fs::exists(NotesOf("AB123")));

    // A saved file would have CR LF line ends.
    WriteTestFile(NotesOf("AB123"), "erste\nzweite\n");
    // The LF file loads without its final line end, and loading alone does not count as a change.
    ShowNotesDoing("AB 12:3", [](TNoteEditor* editor) {
        EXPECT_EQ("erste\nzweite", editor->RE->toPlainText().toStdString());
        EXPECT_FALSE(editor->Modified());
    });
    // Left unsaved, the file keeps its LF ends; only a save writes CR LF.
    EXPECT_EQ("erste\nzweite\n", ReadTestFile(NotesOf("AB123")));
}

TEST_F(NoteEditorTest, TypingAndDeletingACharacterStillSaves) {
    fs::create_directories(scratch_ / "PartPayMents/Data.Linked/L1");
    WriteTestFile(NotesOf("L1"), "Notiz\n");
    // Typing x and deleting it leaves the loaded text, yet the editor counts it as modified, so
    // the question comes and the file is rewritten.
    ShowNotesDoing("L1", [](TNoteEditor* editor) {
        editor->RE->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor->RE, "x");
        QTest::keyClick(editor->RE, Qt::Key_Backspace);
        EXPECT_EQ("Notiz", editor->RE->toPlainText().toStdString());
        EXPECT_TRUE(editor->Modified());
    });
    // "Notiz\n" came back as "Notiz\r\n": the save rewrote the line end.
    EXPECT_EQ("Notiz\r\n", ReadTestFile(NotesOf("L1")));
}

TEST_F(NoteEditorTest, ClosingChangedNotesAsksAndEscapeKeepsTheWindow) {
    struct Case {
        const char* name;
        int key;  // on the question: Return on "Ja", Left then Return for "Nein", Escape
        bool saved;
    } cases[] = {{"Ja", Qt::Key_Return, true}, {"Nein", Qt::Key_Left, false}, {"Escape", Qt::Key_Escape, false}};
    // Each case first puts "alt" back into the file, so one case's save cannot change the next
    // one's start.
    for (const Case& c : cases) {
        fs::create_directories(scratch_ / "PartPayMents/Data.Linked/L3");
        WriteTestFile(NotesOf("L3"), "alt\r\n");
        bool askedTwice = false;
        test::WhenModalOpens<TNoteEditor>([&](TNoteEditor& editor) {
            // The caret is at the start after loading, so the typed word lands before the old
            // text, giving "neualt" when saved.
            QTest::keyClicks(editor.RE, "neu");
            // Scheduled before the Escape below, since that key raises the question and waits in
            // it.
            test::WhenModalOpens<TQuestionDlg>([&](TQuestionDlg& question) {
                test::SendKey(question, c.key);
                if (c.key == Qt::Key_Left) test::SendKey(question, Qt::Key_Return);
            });
            test::SendKey(editor, Qt::Key_Escape);
            // For Ja and Nein the answer has already closed the editor; only after Escape on the
            // question is it still open here.
            if (c.key != Qt::Key_Escape) return;
            // The question left alone: the notes are still open with the user's text; now "Nein".
            EXPECT_TRUE(editor.isVisible()) << c.name;
            askedTwice = true;
            test::WhenModalOpens<TQuestionDlg>([](TQuestionDlg& question) {
                test::SendKey(question, Qt::Key_Left);
                test::SendKey(question, Qt::Key_Return);
            });
            // close() raises the question a second time, answered Nein by the driver scheduled
            // just above.
            editor.close();
        });
        ShowNotes(scratch_.Path(), "L3");
        // Only Ja writes; Nein, and Escape followed by Nein, leave the file as it was.
        EXPECT_EQ(c.saved ? "neualt\r\n" : "alt\r\n", ReadTestFile(NotesOf("L3"))) << c.name;
        // askedTwice is set on the Escape path alone, so this checks that path ran for that case
        // and no other.
        EXPECT_EQ(c.key == Qt::Key_Escape, askedTwice) << c.name;
    }
}

TEST_F(NoteEditorTest, NewNotesAreSavedAsWindows1252LinesWithCrLf) {
    ShowNotesDoing("AB 12:3", [](TNoteEditor* editor) {
        // The text is built from UTF-8 and typed key by key; the file must hold it as Windows-1252
        // bytes.
        QTest::keyClicks(editor->RE, QString::fromUtf8("Stra\xC3\x9F" "e"));
        QTest::keyClick(editor->RE, Qt::Key_Return);
        QTest::keyClicks(editor->RE, "2");
    });
    // Both lines end in CR LF, the last one too, though no Return followed "2".
    EXPECT_EQ("Stra\xDF" "e\r\n2\r\n", ReadTestFile(NotesOf("AB123")));
}

TEST_F(NoteEditorTest, AFileThatCannotBeWrittenEndsWithTheFileError) {
    // A folder where the notes file should be: neither loading nor saving can use it.
    fs::create_directories(NotesOf("L2") + "/inner");
    bool shown = false;
    // The error from the save escapes ShowNotes itself; shown proves the window had opened and the
    // typed x made it modified.
    EXPECT_THROW(ShowNotesDoing("L2",
                                [&](TNoteEditor* editor) {
                                    shown = true;
                                    QTest::keyClicks(editor->RE, "x");
                                }),
                 EFileError);
    EXPECT_TRUE(shown);
}

TEST_F(NoteEditorTest, AFileThatCannotBeReadEndsBeforeTheWindowOpens) {
    fs::create_directories(scratch_ / "PartPayMents/Data.Linked/L3");
    WriteTestFile(NotesOf("L3"), "Notiz\n");
    // For as long as this object lives, reading note.txt fails; the file itself stays as written.
    ScopedFileFaults unreadable(FileOp::Read, 1, "note.txt");
    bool shown = false;
    // The read fails inside ShowNotes before the window shows, so the scheduled work never runs,
    // and its driver stops polling once the test ends.
    EXPECT_THROW(ShowNotesDoing("L3", [&](TNoteEditor*) { shown = true; }), EFOpenError);
    EXPECT_FALSE(shown);
    EXPECT_EQ("Notiz\n", ReadTestFile(NotesOf("L3")));
}

TEST_F(NoteEditorTest, CtrlTabInsertsATabAndTabMovesOn) {
    // Built directly, without ShowNotes, so show() does not block and the keys go straight to the
    // editor.
    TNoteEditor editor;
    editor.show();
    // Ctrl+Tab types a tab character; plain Tab below moves the focus away, so the text still
    // holds one tab.
    QTest::keyClick(editor.RE, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ("\t", editor.RE->toPlainText().toStdString());
    QTest::keyClick(editor.RE, Qt::Key_Tab);
    EXPECT_EQ("\t", editor.RE->toPlainText().toStdString());
}

TEST_F(NoteEditorTest, PageKeysAndEndAreReported) {
    TRichEditWithLinks edit;
    std::vector<int> keys;
    // BlockKeyDown reports the keys the editor takes for itself; Home is pressed to show it is not
    // among them.
    QObject::connect(&edit, &TRichEditWithLinks::BlockKeyDown, [&](int key) { keys.push_back(key); });
    for (Qt::Key key : {Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Home}) QTest::keyClick(&edit, key);
    EXPECT_EQ((std::vector<int>{Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_End}), keys);
}

TEST_F(NoteEditorTest, FindsWebAddressesWithoutTheirSentencePunctuation) {
    struct Case {
        QString line;
        std::vector<QString> addresses;
    };
    const std::vector<Case> cases = {
        {"Siehe www.example.de.", {"www.example.de"}},
        {"http://a.de/x?y=1, https://b.de; ftp://c.de", {"http://a.de/x?y=1", "https://b.de", "ftp://c.de"}},
        {"Mail: mailto:info@firma.de (Chef)", {"mailto:info@firma.de"}},
        {"(WWW.Firma.de)", {"WWW.Firma.de"}},
        {"nur www. und http:// allein", {}},
        {"kein Link: xwww.example.de, example.de", {}},
    };
    for (const Case& c : cases) {
        std::vector<QString> found;
        // Each span gives start and an exclusive end offset into the line, turned back into text
        // for the comparison.
        for (const TLinkSpan& span : FindWebAddresses(c.line)) found.push_back(c.line.mid(span.start, span.end - span.start));
        EXPECT_EQ(c.addresses, found) << c.line.toStdString();
    }
}

// The address is drawn as a link; clicking it only places the caret, as the notes editor follows no links.
TEST_F(NoteEditorTest, AWebAddressIsShownAsALinkAndAClickDoesNothing) {
    TNoteEditor editor;
    // "Plan unter " is 11 characters and the address 19, so the link is expected over offsets 11
    // to 30.
    editor.LoadText("Plan unter www.example.de/plan ansehen");
    editor.show();
    const QTextBlock block = editor.RE->document()->firstBlock();
    bool underlined = false;
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        // The link is matched by its exact range, underline and the palette's link colour, so a
        // format on another span does not count.
        if (range.start == 11 && range.length == 19 && range.format.fontUnderline() &&
            range.format.foreground().color() == editor.RE->palette().color(QPalette::Link))
            underlined = true;
    }
    EXPECT_TRUE(underlined);

    struct Click {
        int start;
        std::string text;
        int end;
    };
    std::vector<Click> clicked;
    QObject::connect(editor.RE, &TRichEditWithLinks::HyperlinkClicked, [&](int start, const QString& text, int end) {
        clicked.push_back({start, text.toStdString(), end});
    });
    QTextCursor onLink(editor.RE->document());
    // Offset 15 is inside the address; the point is moved 2 pixels right of the caret so it lands
    // on a character of the link, not on its left edge.
    onLink.setPosition(15);
    const QPoint point = editor.RE->cursorRect(onLink).center() + QPoint(2, 0);
    QTest::mouseClick(editor.RE->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    ASSERT_EQ(1u, clicked.size());
    EXPECT_EQ(11, clicked[0].start);
    EXPECT_EQ("www.example.de/plan", clicked[0].text);
    // end is 30, one past the address's last character, as in the span found above.
    EXPECT_EQ(30, clicked[0].end);
    // Nothing is connected: the text, the window and the modification state stay as they were.
    EXPECT_EQ("Plan unter www.example.de/plan ansehen", editor.Text());
    EXPECT_FALSE(editor.Modified());
    EXPECT_TRUE(editor.isVisible());

    // Off the link, or with a selection, no link is reported.
    onLink.setPosition(2);
    QTest::mouseClick(editor.RE->viewport(), Qt::LeftButton, Qt::NoModifier,
                      editor.RE->cursorRect(onLink).center() + QPoint(2, 0));
    EXPECT_EQ(1u, clicked.size());
    editor.RE->selectAll();
    // A release sent alone, with no press, so the select-all survives; with a selection present no
    // link is reported.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(point), editor.RE->viewport()->mapToGlobal(QPointF(point)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(editor.RE->viewport(), &release);
    EXPECT_EQ(1u, clicked.size());
}

TEST_F(NoteEditorTest, TheEditorHasTheTextMenu) {
    TNoteEditor editor;
    editor.LoadText("Notiz");
    editor.show();
    // Emitting the signal runs the editor's menu handler without a real right-click; the menu is
    // then found by object name among the editor's children.
    Q_EMIT editor.RE->customContextMenuRequested(QPoint(5, 5));
    auto* menu = editor.RE->findChild<QMenu*>("TextContextMenu");
    ASSERT_NE(nullptr, menu);
    EXPECT_NE(nullptr, menu->findChild<QAction*>("MPaste"));
    menu->close();
}

TEST_F(NoteEditorTest, OpensInTheMiddleOfTheScreen) {
    TNoteEditor editor;
    editor.show();
    const QPoint middle = editor.screen()->availableGeometry().center();
    // A tolerance of 2 pixels in summed x and y allows for rounding when the frame is centred.
    EXPECT_LE((editor.frameGeometry().center() - middle).manhattanLength(), 2);
}

TEST_F(NoteEditorTest, TheWindowIsTheFormsNotesWindow) {
    TNoteEditor editor;
    EXPECT_EQ("Notizen", editor.windowTitle().toStdString());
    EXPECT_TRUE(editor.isModal());
    EXPECT_TRUE(editor.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(editor.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ("RE", editor.RE->objectName().toStdString());
    // Rich text is not accepted, so pasted formatting arrives as plain text.
    EXPECT_FALSE(editor.RE->acceptRichText());
    // The editor's text has its own pixel size, one above the window's.
    EXPECT_EQ(13, editor.RE->font().pixelSize());
    EXPECT_EQ(12, editor.font().pixelSize());
}

}  // namespace
}  // namespace zr
