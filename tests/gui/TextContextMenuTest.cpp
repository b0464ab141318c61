/*
 * Tests the text context menu that CreateTextContextMenu builds for line edits, plain and rich
 * text edits and editable combo boxes. It checks the menu's German labels and their order, which
 * entries are enabled in each edit state, and that triggering an entry acts on the edit and the
 * clipboard. It also covers saving to a file, with the overwrite question and the error box, and
 * how AttachTextContextMenu wires the menu to a widget. Entries are looked up by object name
 * rather than by label. The fixture points the settings at a scratch folder and puts text on the
 * clipboard so that Paste has something to insert.
 */
#include "GuiTestSupport.h"
#include "ModalDriver.h"

#include "gui/common/UHtmlLabel.h"
#include "gui/dialogs/UFsbBox.h"
#include "gui/dialogs/UTextContextMenu.h"
#include "shell/USettingsStore.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zr {
namespace {

// Object names of the seven entries, in menu order; EnabledStates builds its string in this order,
// so the "enabled" strings in the tests follow it too.
const char* const kEntries[] = {"MUndo", "MCut", "MCopy", "MPaste", "MDelete", "MSelectAll", "MSaveToFile"};

QAction* Entry(QMenu& menu, const char* name) {
    // A missing entry records a failure naming it but still returns null, which EnabledStates then
    // counts as disabled.
    QAction* action = menu.findChild<QAction*>(QString::fromLatin1(name));
    EXPECT_NE(nullptr, action) << name;
    return action;
}

// The enabled state of the entries, in menu order, as "1" and "0".
std::string EnabledStates(QWidget* edit) {
    // A fresh menu is built for each query, so the states match the edit as it is now; the
    // unique_ptr deletes the menu on return.
    std::unique_ptr<QMenu> menu(CreateTextContextMenu(edit));
    std::string states;
    for (const char* name : kEntries) {
        QAction* action = Entry(*menu, name);
        // Each name adds exactly one character, so the result always has seven characters, even
        // for a widget that yields no entries.
        states += action != nullptr && action->isEnabled() ? '1' : '0';
    }
    return states;
}

class TextContextMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::EnsureWidgetsApplication();
        // Redirects the settings to the scratch folder, so the remembered save folder
        // (XCopy_InitialDir) is read and written only there.
        SetSettingsFolder(settings.Path());
        // Clipboard text lets Paste be enabled; for example, the "empty line" case expects
        // "0001001": only Paste and Save are on.
        QApplication::clipboard()->setText("aus der Ablage");
    }
    // Resetting the folder keeps later tests from writing into this test's scratch folder.
    void TearDown() override { SetSettingsFolder({}); }

    test::ScratchFolder settings;
    test::ScratchFolder files;
};

TEST_F(TextContextMenuTest, GermanEntriesInOrderWithExtrasAfterASeparator) {
    QLineEdit edit;
    QAction extra(QString::fromUtf8("Verlauf löschen"));
    std::unique_ptr<QMenu> menu(CreateTextContextMenu(&edit, {&extra}));
    QStringList texts;
    // Separators are written as "-" so that the comparison also checks how the entries are
    // grouped.
    for (QAction* action : menu->actions()) texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    const QStringList expected{QString::fromUtf8("Rückgängig"),
                               "-",
                               "Ausschneiden",
                               "Kopieren",
                               QString::fromUtf8("Einfügen"),
                               QString::fromUtf8("Löschen"),
                               "-",
                               "Alles markieren",
                               "-",
                               QString::fromUtf8("In Datei speichern…"),
                               "-",
                               QString::fromUtf8("Verlauf löschen")};
    // The caller's extra actions come last, after their own separator.
    EXPECT_EQ(expected, texts);
}

TEST_F(TextContextMenuTest, EntriesAreEnabledAsTheEditAllows) {
    struct Case {
        const char* name;
        // Builds the widget under test and stores it in the vector it is given, which owns it for
        // one loop pass.
        std::function<QWidget*(std::vector<std::unique_ptr<QWidget>>&)> make;
        // Undo, Cut, Copy, Paste, Delete, Select all, Save.
        const char* enabled;
    };
    // Returns a factory for a QLineEdit, where `select` selects the first three characters,
    // `readOnly` locks the edit and `typed` adds an undo step.
    auto line = [](const char* text, bool select, bool readOnly, bool typed) {
        return [=](std::vector<std::unique_ptr<QWidget>>& keep) -> QWidget* {
            auto* edit = new QLineEdit;
            keep.emplace_back(edit);
            edit->setText(text);
            // setText leaves the undo history empty, whereas insert records a step; without this
            // the Undo column could never be '1'.
            if (typed) edit->insert(" mehr");
            if (select) edit->setSelection(0, 3);
            // Read-only is set last, after typing, so the "read-only typed" case has an undo step
            // and still expects Undo off ("0000011").
            edit->setReadOnly(readOnly);
            return edit;
        };
    };
    // Worked case: "Rechnung" with "Rec" selected gives "0111111", where every entry but Undo is
    // on; made read-only it drops to "0010011", leaving Copy, Select all and Save.
    const Case cases[] = {
        {"empty line", line("", false, false, false), "0001001"},
        {"text without selection", line("Rechnung", false, false, false), "0001011"},
        {"selection", line("Rechnung", true, false, false), "0111111"},
        {"typed: undo", line("Rechnung", false, false, true), "1001011"},
        {"read-only with selection", line("Rechnung", true, true, false), "0010011"},
        {"read-only typed", line("Rechnung", false, true, true), "0000011"},
        {"plain text selection",
         [](std::vector<std::unique_ptr<QWidget>>& keep) -> QWidget* {
             auto* edit = new QPlainTextEdit("Zeile 1\nZeile 2");
             keep.emplace_back(edit);
             edit->selectAll();
             return edit;
         },
         "0111111"},
        {"read-only rich text",
         [](std::vector<std::unique_ptr<QWidget>>& keep) -> QWidget* {
             auto* edit = new QTextEdit;
             keep.emplace_back(edit);
             edit->setPlainText("Notiz");
             edit->setReadOnly(true);
             return edit;
         },
         "0000011"},
        {"editable combo box with selection",
         [](std::vector<std::unique_ptr<QWidget>>& keep) -> QWidget* {
             auto* combo = new QComboBox;
             keep.emplace_back(combo);
             combo->setEditable(true);
             combo->setEditText("Schlussrechnung");
             // The selection is made in the combo's own line edit, which is the part the menu's
             // states follow here.
             combo->lineEdit()->setSelection(0, 5);
             return combo;
         },
         "0111111"},
        {"not an edit",
         [](std::vector<std::unique_ptr<QWidget>>& keep) -> QWidget* {
             // A plain widget gets nothing enabled, not even Save.
             keep.emplace_back(new QWidget);
             return keep.back().get();
         },
         "0000000"},
    };
    for (const Case& c : cases) {
        // A new vector for each case destroys that case's widget at the end of the pass, after
        // EnabledStates has deleted its menu.
        std::vector<std::unique_ptr<QWidget>> keep;
        EXPECT_EQ(c.enabled, EnabledStates(c.make(keep))) << c.name;
    }
}

TEST_F(TextContextMenuTest, EntriesWorkOnTheEdit) {
    QLineEdit edit("Abschlag 1");
    // Selects "Abschlag " (nine characters, including the space), so Cut leaves "1" and replaces
    // the clipboard's seeded text.
    edit.setSelection(0, 9);
    std::unique_ptr<QMenu> menu(CreateTextContextMenu(&edit));
    Entry(*menu, "MCut")->trigger();
    EXPECT_EQ("1", edit.text());
    EXPECT_EQ("Abschlag ", QApplication::clipboard()->text());

    // The menu is rebuilt before each step so that each entry's enabled state fits the edit at
    // that moment; a disabled QAction ignores trigger.
    menu.reset(CreateTextContextMenu(&edit));
    Entry(*menu, "MUndo")->trigger();
    EXPECT_EQ("Abschlag 1", edit.text());

    menu.reset(CreateTextContextMenu(&edit));
    Entry(*menu, "MSelectAll")->trigger();
    EXPECT_EQ("Abschlag 1", edit.selectedText());
    menu.reset(CreateTextContextMenu(&edit));
    Entry(*menu, "MDelete")->trigger();
    EXPECT_EQ("", edit.text());
    menu.reset(CreateTextContextMenu(&edit));
    // Paste inserts the text cut earlier, not the text that SetUp put on the clipboard.
    Entry(*menu, "MPaste")->trigger();
    EXPECT_EQ("Abschlag ", edit.text());
}

TEST_F(TextContextMenuTest, SaveWritesWindowsTextWithCrLf) {
    const std::string file = files / "notiz.txt";
    // The input mixes a bare "\n" with an existing "\r\n".
    EXPECT_TRUE(SaveTextToFile(QString::fromUtf8("Grüße\nZeile 2\r\nZeile 3"), file));
    // Every line break comes out as a single CR LF, and the existing one is not doubled; the
    // literal is split because a hex escape would otherwise swallow the following 'e'.
    EXPECT_EQ("Gr\xFC\xDF" "e\r\nZeile 2\r\nZeile 3", test::ReadTestFile(file));
}

TEST_F(TextContextMenuTest, OverwriteIsAskedAndDeclinedLeavesTheOldFile) {
    const std::string file = files / "notiz.txt";
    // The first pass declines and the second accepts; the old content is rewritten before each
    // pass, so both start from "alt".
    for (bool yes : {false, true}) {
        test::WriteTestFile(file, "alt");
        std::string question;
        test::WhenModalOpens<TFSB_BOX>([&question, yes](TFSB_BOX& box) {
            question = box.HL->HtmlText();
            (yes ? box.FB_OK : box.FB_BREAK1)->click();
        });
        EXPECT_EQ(yes, SaveTextToFile("neu", file)) << yes;
        EXPECT_EQ(yes ? "neu" : "alt", test::ReadTestFile(file)) << yes;
        // The question is HTML with the path in bold, and it is the same in both passes; the
        // literal is split so the 'b' is not read as part of the hex escape.
        EXPECT_EQ("Die Datei<br><b>" + file + "</b><br>existiert bereits. \xDC" "berschreiben?", question);
    }
}

TEST_F(TextContextMenuTest, FailureIsShownInThePlainBox) {
    // A file where the folder should be: the target cannot be created.
    test::WriteTestFile(files / "belegt", "x");
    const std::string file = files / "belegt/notiz.txt";
    std::string message;
    bool messageBox = false;
    test::WhenModalOpens<TFSB_BOX>([&](TFSB_BOX& box) {
        message = box.HL->HtmlText();
        // A failure must use the box's message mode, not the question mode used for overwriting.
        messageBox = box.Mode() == TFSB_BOX::TMode::Message;
        box.FB_BREAK2->click();
    });
    EXPECT_FALSE(SaveTextToFile("neu", file));
    EXPECT_TRUE(messageBox);
    EXPECT_FALSE(message.empty());
    // The message must name the file that could not be written.
    EXPECT_NE(std::string::npos, message.find("notiz.txt")) << message;
}

TEST_F(TextContextMenuTest, SaveDialogStartsInTheLastFolderAndRemembersTheNewOne) {
    // Seeds the remembered folder that the dialog should open in.
    WriteTextSetting("XCopy_InitialDir", files.Path());
    std::filesystem::create_directory(files / "neu");
    QPlainTextEdit edit("Zeile 1\nZeile 2");
    QString startFolder;
    test::WhenModalOpens<QFileDialog>([&](QFileDialog& dialog) {
        // absolutePath has no trailing separator, while files.Path() does, so one is added before
        // comparing.
        startFolder = dialog.directory().absolutePath() + "/";
        dialog.selectFile(QString::fromStdString(files / "neu/liste.txt"));
        // accept is called by name through the meta-object system, which closes the dialog the way
        // the OK button would.
        QMetaObject::invokeMethod(&dialog, "accept");
    });
    SaveEditTextToFile(&edit);
    EXPECT_EQ(QString::fromStdString(files.Path()), startFolder);
    // The plain text edit's line break is saved as CR LF.
    EXPECT_EQ("Zeile 1\r\nZeile 2", test::ReadTestFile(files / "neu/liste.txt"));
    // After saving, the setting holds the chosen file's folder, with a trailing separator.
    EXPECT_EQ(files / "neu/", ReadTextSetting("XCopy_InitialDir", ""));
}

TEST_F(TextContextMenuTest, AttachedEditShowsTheMenuOnRequest) {
    QLineEdit edit("Text");
    AttachTextContextMenu(&edit);
    EXPECT_EQ(Qt::CustomContextMenu, edit.contextMenuPolicy());
    QComboBox combo;
    combo.setEditable(true);
    AttachTextContextMenu(&combo);
    // For a combo box, the policy is set on its line edit rather than on the combo itself.
    EXPECT_EQ(Qt::CustomContextMenu, combo.lineEdit()->contextMenuPolicy());
    QAction extra("Verlauf l\u00f6schen");
    AttachTextContextMenu(&edit, {&extra});  // again: the last extras count, one menu opens
    Q_EMIT edit.customContextMenuRequested(QPoint(2, 2));
    // The menu is a child of the edit named "TextContextMenu"; exactly one after attaching twice
    // shows that the second attach replaced the first hookup instead of adding another.
    const QList<QMenu*> menus = edit.findChildren<QMenu*>("TextContextMenu");
    ASSERT_EQ(1, menus.size());
    EXPECT_TRUE(menus.front()->isVisible());
    EXPECT_EQ(&extra, menus.front()->actions().back());
    menus.front()->close();
}

}  // namespace
}  // namespace zr
