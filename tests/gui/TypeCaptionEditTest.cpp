/*
 * Tests TTypeCaptionEditEx, the small window for entering another name for a document type,
 * together with TypeNameEditorPosition and EditTypeName. The choices come from a history file and
 * an own-choices file in a scratch folder. Prepare(index, suggestion) fills the combo box with
 * numbered built-in names and picks the default text. Accepting with Enter or the button, and
 * cancelling with Escape, both store the trimmed typed name in the history. The tests also cover
 * clearing the history, opening the own-choices template through the label's link, file errors
 * held back until RethrowError, and where the window is placed next to its caller.
 */
#include "GuiTestSupport.h"
#include "ModalDriver.h"

#include "data/files/UFileErrors.h"
#include "gui/common/UHtmlLabel.h"
#include "gui/common/UQtText.h"
#include "gui/dialogs/UTypeCaptionEdit.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace zr {
namespace {

namespace fs = std::filesystem;
using test::ReadTestFile;
using test::ScratchFolder;
using test::WriteTestFile;

// Records the file it would hand to the desktop instead of starting a program.
class TRecordingEdit : public TTypeCaptionEditEx {
public:
    using TTypeCaptionEditEx::TTypeCaptionEditEx;
    // Files passed to OpenFile, in call order.
    std::vector<std::string> opened;

protected:
    // Recording here instead of opening keeps the test from starting a desktop program.
    void OpenFile(const std::string& file) override { opened.push_back(file); }
};

class TypeCaptionEditTest : public ::testing::Test {
protected:
    void SetUp() override { test::EnsureWidgetsApplication(); }
    std::string History() const { return scratch_ / "v1.t"; }
    std::string Own() const { return scratch_ / "v1.txt"; }
    // History and own choices go to fixed names in the scratch folder.
    TTypeNameChoices Choices() const { return TTypeNameChoices(History(), Own()); }
    static std::vector<std::string> ItemsOf(const QComboBox* box) {
        std::vector<std::string> items;
        for (int i = 0; i < box->count(); ++i) items.push_back(box->itemText(i).toStdString());
        return items;
    }

    ScratchFolder scratch_;
};

TEST_F(TypeCaptionEditTest, TheFormLaysOutItsControlsWhereTheFormHasThem) {
    TTypeCaptionEditEx form(Choices());
    EXPECT_EQ("Name", form.windowTitle().toStdString());
    // The sizes and positions are fixed pixel values, not values taken from a layout.
    EXPECT_EQ(QSize(343, 75), form.size());
    EXPECT_EQ(QPoint(18, 12), form.HTMLabel1->pos());
    EXPECT_EQ("Anderer Name f\xFCr Auftrag: Eigene Auswahl", FromQString(form.HTMLabel1->PlainText()));
    EXPECT_EQ(QRect(19, 32, 198, 25), form.DCFilter->geometry());
    EXPECT_TRUE(form.DCFilter->isEditable());
    EXPECT_TRUE(form.DCFilter->font().bold());
    EXPECT_EQ(QString::fromUtf8("Anderer Name f\xC3\xBCr Auftrag"), form.DCFilter->lineEdit()->placeholderText());
    EXPECT_EQ(QRect(226, 32, 91, 25), form.fok->geometry());
    EXPECT_EQ(QString::fromUtf8("\xC3\x9C&bernehmen"), form.fok->text());
    EXPECT_TRUE(form.fok->font().bold());
    EXPECT_EQ(QString::fromUtf8("Verlauf l\xC3\xB6schen"), form.MClearHistory->text());
}

TEST_F(TypeCaptionEditTest, ShowsTheBuiltInNamesAndTheSuggestedName) {
    TTypeCaptionEditEx plain(Choices());
    // The index is zero-based: 2 gives the "3." names, just as 0 gives "1." and 3 gives "4.".
    plain.Prepare(2, "");
    EXPECT_EQ((std::vector<std::string>{"Endrechnung", "Schlussrechnung", "3. Rechnung", "3. Abschlagszahlung"}),
              ItemsOf(plain.DCFilter));
    // With no suggestion, the last item is the default text.
    EXPECT_EQ("3. Abschlagszahlung", plain.Text());
    // Every item is visible at once: four items, four visible.
    EXPECT_EQ(4, plain.DCFilter->maxVisibleItems());

    TTypeCaptionEditEx suggested(Choices());
    // The suggestion replaces the default; the literal is split because 'a' would otherwise extend
    // the hex escape.
    suggested.Prepare(2, "Schlu\xDF" "abrechnung");
    EXPECT_EQ("Schlu\xDF" "abrechnung", suggested.Text());
}

TEST_F(TypeCaptionEditTest, EnterAcceptsAndTheHistoryKeepsTheName) {
    TTypeCaptionEditEx form(Choices());
    form.Prepare(0, "");
    form.show();
    form.DCFilter->setEditText("Sonderrechnung");
    QTest::keyClick(form.DCFilter->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(QDialog::Accepted, form.result());
    EXPECT_FALSE(form.isVisible());
    EXPECT_NO_THROW(form.RethrowError());
    // With no history file yet, the saved history starts with the four names shown for index 0 and
    // then adds the typed one, each ending in CR LF.
    EXPECT_EQ("Endrechnung\r\nSchlussrechnung\r\n1. Rechnung\r\n1. Abschlagszahlung\r\nSonderrechnung\r\n",
              ReadTestFile(History()));
}

TEST_F(TypeCaptionEditTest, EscapeCancelsAndStillKeepsTheName) {
    WriteTestFile(History(), "Alpha\r\n");
    TTypeCaptionEditEx form(Choices());
    form.Prepare(0, "");
    form.show();
    // Surrounding spaces are trimmed before storing: "  Sonderrechnung " is saved as
    // "Sonderrechnung".
    form.DCFilter->setEditText("  Sonderrechnung ");
    QTest::keyClick(form.DCFilter->lineEdit(), Qt::Key_Escape);
    EXPECT_EQ(QDialog::Rejected, form.result());
    EXPECT_FALSE(form.isVisible());
    // A cancelled window still stores the name; an existing history is added to and not seeded
    // with the built-in names.
    EXPECT_EQ("Alpha\r\nSonderrechnung\r\n", ReadTestFile(History()));
}

TEST_F(TypeCaptionEditTest, TheButtonAccepts) {
    TTypeCaptionEditEx form(Choices());
    form.Prepare(0, "");
    form.show();
    form.fok->click();
    EXPECT_EQ(QDialog::Accepted, form.result());
    // Accepting untouched keeps the default, the last item for index 0.
    EXPECT_EQ("1. Abschlagszahlung", form.Text());
}

TEST_F(TypeCaptionEditTest, ClearingTheHistoryKeepsOnlyTheTypedName) {
    WriteTestFile(History(), "Alpha\r\nBeta\r\n");
    TTypeCaptionEditEx form(Choices());
    form.Prepare(0, "");
    form.show();
    form.DCFilter->setEditText("Gamma");
    form.MClearHistory->trigger();
    // Clearing empties the list at once but keeps what is typed in the edit.
    EXPECT_EQ(0, form.DCFilter->count());
    EXPECT_EQ("Gamma", form.Text());
    // The history file is emptied right away.
    EXPECT_EQ("", ReadTestFile(History()));
    form.reject();
    // On reject, the kept text is written back as the only entry.
    EXPECT_EQ("Gamma\r\n", ReadTestFile(History()));
}

// The user reaches "Verlauf löschen" through the edit's text menu.
TEST_F(TypeCaptionEditTest, TheTextMenuOffersClearingTheHistory) {
    WriteTestFile(History(), "Alpha\r\n");
    TTypeCaptionEditEx form(Choices());
    form.Prepare(0, "");
    form.show();
    QLineEdit* line = form.DCFilter->lineEdit();
    // The menu is attached to the combo's line edit, so the signal is raised there.
    Q_EMIT line->customContextMenuRequested(QPoint(5, 5));
    auto* menu = line->findChild<QMenu*>("TextContextMenu");
    ASSERT_NE(nullptr, menu);
    // Clearing the history appears as an extra entry next to standard ones such as MCopy.
    ASSERT_TRUE(menu->actions().contains(form.MClearHistory));
    EXPECT_NE(nullptr, menu->findChild<QAction*>("MCopy"));
    form.MClearHistory->trigger();
    menu->close();
    EXPECT_EQ(0, form.DCFilter->count());
    EXPECT_EQ("", ReadTestFile(History()));
}

TEST_F(TypeCaptionEditTest, OwnChoicesWriteTheTemplateAndOpenTheFile) {
    TRecordingEdit form(Choices());
    form.Prepare(0, "");
    form.show();
    // A click where the label shows "Eigene Auswahl".
    QPoint onLink(-1, -1);
    // Scans along the label's middle line until the anchor under the point is "x", the link's
    // target.
    for (int x = 0; x < form.HTMLabel1->width() && onLink.x() < 0; ++x) {
        const QPoint point(x, form.HTMLabel1->height() / 2);
        if (form.HTMLabel1->AnchorAt(point) == "x") onLink = point;
    }
    ASSERT_GE(onLink.x(), 0);
    // The click writes the template comment lines to the own-choices file and then hands that file
    // to OpenFile.
    QTest::mouseClick(form.HTMLabel1, Qt::LeftButton, Qt::NoModifier, onLink);
    ASSERT_EQ(1u, form.opened.size());
    EXPECT_EQ(Own(), form.opened[0]);
    EXPECT_EQ("// Sie k\xF6nnen eine eigene Auswahl festlegen\r\n"
              "// Eine laufende Nummer k\xF6nnen Sie so angeben: N. Name\r\n"
              "// Beispiel: N. Rechnung\r\n",
              ReadTestFile(Own()));
    // The list changes the next time the editor is shown.
    EXPECT_EQ(4, form.DCFilter->count());
}

TEST_F(TypeCaptionEditTest, AFileErrorReachesTheCallerAfterTheWindowCloses) {
    WriteTestFile(scratch_ / "blocker", "a file where the folder should be");
    // A file stands where the folder should be, so writing the history fails.
    TTypeCaptionEditEx form(TTypeNameChoices(scratch_ / "blocker/v1.t", scratch_ / "blocker/v1.txt"));
    form.Prepare(0, "");
    form.show();
    // The error raised while closing is stored instead of thrown inside the event loop.
    form.reject();
    EXPECT_THROW(form.RethrowError(), EFileError);
    // Rethrowing clears the stored error, so a second call does not throw.
    EXPECT_NO_THROW(form.RethrowError());
}

TEST_F(TypeCaptionEditTest, TheEditorSitsAtTheCallersRightEdge) {
    struct Case {
        QRect caller;
        int bottomDistance;
        QPoint expected;
    };
    const QSize window(360, 110);
    // Worked cases: with -1 the window's right edge sits 10 px inside the caller's
    // (100+800-360-10=530) and its top 10 px below the caller's top (60). With 40, the bottom sits
    // 40 px above the caller's bottom (50+600-110-40=500). A caller narrower than the window
    // yields a negative x (-70), and 0 is taken as a real distance from the bottom (200-110=90).
    const std::vector<Case> cases = {
        {QRect(100, 50, 800, 600), -1, QPoint(100 + 800 - 360 - 10, 60)},
        {QRect(100, 50, 800, 600), 40, QPoint(530, 50 + 600 - 110 - 40)},
        {QRect(0, 0, 300, 200), 0, QPoint(-70, 90)},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, TypeNameEditorPosition(c.caller, window, c.bottomDistance));
}

// The whole road as the final-invoice window takes it, with the files in the settings folder.
TEST_F(TypeCaptionEditTest, EditTypeNameGivesTheResultAndKeepsTheHistory) {
    // The history location follows XDG_DATA_HOME, so pointing it at scratch keeps the test's files
    // there.
    test::ScopedEnv data("XDG_DATA_HOME", scratch_.Path());
    QWidget caller;
    caller.setGeometry(200, 100, 900, 700);
    caller.show();
    test::WhenModalOpens<TTypeCaptionEditEx>([](TTypeCaptionEditEx& window) {
            TTypeCaptionEditEx* form = &window;
        // The window is opened with a pale yellow background.
        EXPECT_EQ(QColor(255, 247, 179), form->palette().color(QPalette::Window));
        form->DCFilter->setEditText(" 4. Rechnung ");
        QTest::keyClick(form->DCFilter->lineEdit(), Qt::Key_Return);
    });
    const TTypeNameResult accepted = EditTypeName(3, "", &caller);
    EXPECT_TRUE(accepted.accepted);
    // The result keeps the typed spaces, while the history gets the trimmed name.
    EXPECT_EQ(" 4. Rechnung ", accepted.text);
    const std::string history = scratch_ / "BL-ClientRoot/default/partpayments.root/v1.t";
    // "4. Rechnung" is already among the seeded names, so the accepted name adds no line; the
    // stored names carry no duplicate.
    EXPECT_EQ("Endrechnung\r\nSchlussrechnung\r\n4. Rechnung\r\n4. Abschlagszahlung\r\n", ReadTestFile(history));

    test::WhenModalOpens<TTypeCaptionEditEx>([](TTypeCaptionEditEx& window) {
            TTypeCaptionEditEx* form = &window;
        // A new window picks the default again, not the last accepted name.
        EXPECT_EQ("4. Abschlagszahlung", form->Text());
        form->DCFilter->setEditText("Sonderrechnung");
        QTest::keyClick(form->DCFilter->lineEdit(), Qt::Key_Escape);
    });
    // This time a bottom distance of 20 is passed.
    const TTypeNameResult cancelled = EditTypeName(3, "", &caller, 20);
    EXPECT_FALSE(cancelled.accepted);
    // A cancelled call still returns the typed text, marked as not accepted.
    EXPECT_EQ("Sonderrechnung", cancelled.text);
    EXPECT_EQ("Endrechnung\r\nSchlussrechnung\r\n4. Rechnung\r\n4. Abschlagszahlung\r\nSonderrechnung\r\n",
              ReadTestFile(history));
}

}  // namespace
}  // namespace zr
