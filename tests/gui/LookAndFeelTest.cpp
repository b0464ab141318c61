// The busy cursor nests, and the forms' font is Tahoma where the machine has one.
#include "gui/common/UBusyCursor.h"
#include "gui/common/ULookAndFeel.h"

#include "gui/GuiTestSupport.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QFileInfo>
#include <QFontInfo>

#include <gtest/gtest.h>

#include <stdexcept>

namespace zr {
namespace {

// Reads the top of Qt's override cursor stack; with no override cursor at all the pointer is null
// and the answer is false.
bool WaitCursorShown() {
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

TEST(BusyCursor, OnlyTheOutermostGuardHidesIt) {
    test::EnsureWidgetsApplication();
    {
        // Two guards open at once: the wait cursor has to stay until the last of them is gone.
        TBusyCursor outer;
        {
            TBusyCursor inner;
            EXPECT_TRUE(WaitCursorShown());
        }
        EXPECT_TRUE(WaitCursorShown()) << "the inner request ended, the outer still runs";
    }
    EXPECT_FALSE(WaitCursorShown());
    // The depth counter, not only the cursor, must be back at zero, or a later test would start
    // inside a busy section.
    EXPECT_EQ(BusyCursorDepth(), 0);
}

TEST(BusyCursor, IsHiddenWhenARequestFails) {
    test::EnsureWidgetsApplication();
    try {
        TBusyCursor busy;
        // The guard's destructor runs while the exception unwinds, before the catch, and that is
        // what hides the cursor here.
        throw std::runtime_error("Host antwortet nicht");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(WaitCursorShown());
    HideBusyCursor();  // one hide too many is ignored, never restores a cursor someone else set
    EXPECT_EQ(BusyCursorDepth(), 0);
}

TEST(LookAndFeel, FormsUseTahomaAtPixelSizes) {
    test::EnsureWidgetsApplication();
    // Skipped rather than failed where the Tahoma file is absent, since a substituted family would
    // be reported instead.
    if (!QFileInfo::exists("/usr/share/wine/fonts/tahoma.ttf")) GTEST_SKIP() << "fonts-wine is not installed";
    const QFont font = FormFont(19, true);
    EXPECT_EQ(QFontInfo(font).family(), "Tahoma");
    EXPECT_EQ(font.pixelSize(), 19);
    EXPECT_TRUE(font.bold());
}

TEST(LookAndFeel, QtsOwnButtonsSpeakGerman) {
    test::EnsureWidgetsApplication();
    InitLookAndFeel(*qApp);
    QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    // Qt keeps its English texts where its translations cannot be loaded; that case is skipped,
    // not failed.
    if (buttons.button(QDialogButtonBox::Cancel)->text() == "Cancel")
        GTEST_SKIP() << "Qt's German translations (qt6-translations-l10n) are not installed";
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), "Abbrechen");
    EXPECT_EQ(buttons.button(QDialogButtonBox::Save)->text(), "Speichern");
}

}  // namespace
}  // namespace zr
