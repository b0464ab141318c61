// Screen readers and automation find every control of a form by the form's name: every control carries it
// as accessible description, controls without text of their own also as accessible name; windows, labels
// and buttons keep their caption or visible text as name.
#include "GuiTestSupport.h"

#include "data/grid/UDataGrid.h"
#include "data/json/UBLJSONObject.h"
#include "gui/calc/UQueryContentsValidatorVisual.h"
#include "gui/dialogs/UFsbBox.h"
#include "gui/dialogs/UNoteEditor.h"
#include "gui/dialogs/UQuestionDlg.h"
#include "gui/dialogs/UTypeCaptionEdit.h"
#include "shell/UTypeNameChoices.h"
#include "support/TestFiles.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QAccessible>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zr {
namespace {

enum class TShows { OwnText, NoText };

struct TControl {
    const char* name;
    TShows shows;
};

void ExpectNamed(QWidget& window, const std::vector<TControl>& controls) {
    QAccessibleInterface* windowInterface = QAccessible::queryAccessibleInterface(&window);
    ASSERT_NE(windowInterface, nullptr);
    EXPECT_FALSE(window.windowTitle().isEmpty()) << "every window has its caption";
    EXPECT_EQ(windowInterface->text(QAccessible::Name), window.windowTitle());
    for (const TControl& control : controls) {
        SCOPED_TRACE(control.name);
        auto* widget = window.findChild<QWidget*>(control.name);
        ASSERT_NE(widget, nullptr);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Description), control.name);
        if (control.shows == TShows::NoText)
            EXPECT_EQ(widget->accessibleName(), control.name);
        else
            EXPECT_NE(accessible->text(QAccessible::Name), control.name) << "the visible text stays the name";
    }
}

TEST(FormNames, MessageWindow) {
    test::EnsureWidgetsApplication();
    TQuestionDlg dialog;
    dialog.setWindowTitle("Schlussrechnung Endrechnung Akontorechnung Abschlagsrechnung");
    ExpectNamed(dialog, {{"HLSK", TShows::OwnText}, {"FOK", TShows::OwnText}, {"FCANCEL", TShows::OwnText},
                         {"PRF", TShows::NoText}, {"Panel1", TShows::NoText}, {"Panel2", TShows::NoText},
                         {"Panel3", TShows::NoText}, {"PaintBox1", TShows::NoText}});
}

TEST(FormNames, PlainBoxes) {
    test::EnsureWidgetsApplication();
    TFSB_BOX question(TFSB_BOX::TMode::Question, "Datei \xFC" "berschreiben?");
    ExpectNamed(question, {{"FB_OK", TShows::OwnText}, {"FB_BREAK1", TShows::OwnText}});
    TFSB_BOX message(TFSB_BOX::TMode::Message, "Fehler");
    ExpectNamed(message, {{"FB_BREAK2", TShows::OwnText}});
}

TEST(FormNames, NotesAndPrintNameEditor) {
    test::EnsureWidgetsApplication();
    TNoteEditor notes;
    ExpectNamed(notes, {{"RE", TShows::NoText}});
    test::ScratchFolder scratch;
    TTypeCaptionEditEx names(TTypeNameChoices(scratch / "v1.t", scratch / "v1.txt"));
    ExpectNamed(names, {{"HTMLabel1", TShows::OwnText}, {"DCFilter", TShows::NoText}, {"fok", TShows::OwnText}});
}

TEST(FormNames, ContentsValidator) {
    test::EnsureWidgetsApplication();
    TDataGrid grid(FinalInvoiceGridColumns());
    TBLJSONObject job;
    TQueryContentsValidatorVisual validator(grid, job, {});
    ExpectNamed(validator, {{"HTMLabel1", TShows::OwnText}, {"GroupBox1", TShows::OwnText}, {"RV", TShows::NoText},
                            {"Panel1", TShows::NoText}, {"Panel4", TShows::NoText}});
    // Qt's accessibility on X11 names a drop-down list by its current item whatever name it is given, so
    // only the name given can be checked.
    EXPECT_EQ(validator.ComboBox1->accessibleName(), "ComboBox1");
}

}  // namespace
}  // namespace zr
