/*
 * Tests the help window opened for a main window: its placement, flags and size, the document it
 * loads with its two command links, how link targets map to commands, and what each command does.
 * Each test gets a fresh scratch folder as the database path and an owner window that is already
 * shown. TearDown resets the template opener that a test may replace, so a stub cannot reach later
 * tests.
 */
#include "GuiTestSupport.h"
#include "ModalDriver.h"
#include "data/files/UFileServices.h"
#include "gui/report/UHlp.h"
#include "gui/report/USLConverter.h"
#include "support/TestFiles.h"

#include <QListWidget>
#include <QMainWindow>
#include <QPointer>
#include <QTextBlock>
#include <QTextBrowser>
#include <QUrl>

#include <gtest/gtest.h>

#include <set>

namespace zr {
namespace {

// Walks every block and every fragment inside it, and collects the href of each fragment whose
// format is an anchor. The set keeps each target once, however often the document links to it.
std::set<QString> Anchors(const QTextDocument& document) {
    std::set<QString> anchors;
    for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isAnchor()) anchors.insert(it.fragment().charFormat().anchorHref());
    return anchors;
}

class HlpTest : public ::testing::Test {
protected:
    // The owner gets a fixed position and is shown before any help window opens, because the help
    // window's expected position is computed from the owner's frame.
    void SetUp() override {
        owner.move(100, 80);
        owner.resize(640, 400);
        owner.show();
    }
    // An empty opener resets the static hook. Without this, a test's stub, which captures that
    // test's locals by reference, would stay installed for the next test.
    void TearDown() override { THlpFrm::SetTemplateOpener({}); }
    // The template file inside the database folder. The first test expects it after the window
    // opens, and the template-link test expects it to be absent on a fresh folder.
    std::string Template() const { return db + "PartPayMents/Templates/defaulttemplate.pas"; }

    // The application comes before the first widget, the owner below.
    bool app = (test::EnsureWidgetsApplication(), true);
    // Members are initialised in declaration order: app first, so the QApplication exists before
    // any widget, then scratch, then db read from it. Reordering them breaks construction.
    test::ScratchFolder scratch;
    std::string db = scratch.Path();
    QMainWindow owner;
};

TEST_F(HlpTest, OpensBesideItsOwnerWithTheShippedDocumentAndItsTwoCommands) {
    // A QPointer turns null when the window is deleted, which the last check relies on.
    QPointer<THlpFrm> window = ShowHelpWindow(&owner, db);
    ASSERT_TRUE(window);
    EXPECT_TRUE(FileExistsEx(Template())) << "the template files are made first";
    EXPECT_EQ(window->windowTitle(), "Bitte lesen!");
    EXPECT_FALSE(window->isModal());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->parentWidget(), &owner);
    EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_EQ(window->size(), QSize(THlpFrm::kClientWidth, THlpFrm::kClientHeight));
    EXPECT_EQ(window->minimumWidth(), THlpFrm::kMinWidth);
    // With the owner at (100,80), the window sits 20 pixels right of and below the owner's frame
    // corner, not its client area.
    EXPECT_EQ(window->pos(), owner.frameGeometry().topLeft() + QPoint(20, 20));
    const QTextDocument& document = *window->RichViewEdit1->document();
    EXPECT_TRUE(window->RichViewEdit1->isReadOnly());
    EXPECT_NE(document.toPlainText().indexOf("kumulierende"), -1);
    const std::set<QString> anchors = Anchors(document);
    EXPECT_TRUE(anchors.count("template"));
    EXPECT_TRUE(anchors.count("convertsuper"));
    window->close();
    // With WA_DeleteOnClose, close() only posts a deferred delete. Flushing DeferredDelete events
    // runs that delete now, so the QPointer can be checked right after.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window) << "the window frees itself when closed";
}

TEST_F(HlpTest, OpeningTwiceGivesTwoWindowsBothPlacedByTheOwner) {
    THlpFrm* first = ShowHelpWindow(&owner, db);
    THlpFrm* second = ShowHelpWindow(&owner, db);
    EXPECT_NE(first, second);
    // Both windows get the same position, which shows that placement depends on the owner and not
    // on windows already open.
    EXPECT_EQ(first->pos(), second->pos());
    first->close();
    second->close();
}

TEST_F(HlpTest, MissingDocumentLeavesTheViewEmpty) {
    THlpFrm window(db, &owner);
    // A path that does not exist leaves the view empty instead of failing.
    window.LoadDocument(db + "nichtda.rvf");
    EXPECT_TRUE(window.RichViewEdit1->document()->isEmpty());
}

TEST_F(HlpTest, LinkTargetsDecideTheCommand) {
    // Matching is case-sensitive: only the exact lower-case targets give commands, and a
    // capitalised name, a URL and an empty target all give None.
    struct Case {
        const char* target;
        THlpFrm::TLinkCommand command;
    } cases[] = {
        {"template", THlpFrm::TLinkCommand::Template},
        {"convertsuper", THlpFrm::TLinkCommand::ConvertSuper},
        {"Template", THlpFrm::TLinkCommand::None},
        {"https://example.com", THlpFrm::TLinkCommand::None},
        {"", THlpFrm::TLinkCommand::None},
    };
    // Streaming the target names the failing case in the test output.
    for (const Case& c : cases) EXPECT_EQ(THlpFrm::LinkCommand(c.target), c.command) << c.target;
}

TEST_F(HlpTest, TemplateLinkCreatesAMissingTemplateBeforeTheEditorOpensIt) {
    THlpFrm window(db, &owner);
    std::string openedFor;
    bool existed = false;
    // The stub records the path it got and whether the template existed at the moment it was
    // called. This proves the file is made before the opener runs, not after.
    THlpFrm::SetTemplateOpener([&](QWidget*, const std::string& dbPath) {
        openedFor = dbPath;
        existed = FileExistsEx(Template());
    });
    ASSERT_FALSE(FileExistsEx(Template()));
    // Calls the link handler directly instead of clicking in the view.
    window.RichViewEdit1Jump(QUrl("template"));
    EXPECT_EQ(openedFor, db);
    EXPECT_TRUE(existed);
}

TEST_F(HlpTest, ConvertSuperLinkOpensTheConversionWindowForTheJobsFolder) {
    // One layout pair is written with only its first file. The conversion window is expected to
    // list it by the name in front of the "_superlayout.da1" suffix.
    test::WriteTestFile(db + "Rechnung_superlayout.da1", "x");
    THlpFrm window(db, &owner);
    QStringList listed;
    // Registered before the jump, because the jump is what opens the window. The handler copies
    // the listed names and closes the window so the test can continue.
    test::WhenModalOpens<TSLConverter>([&listed](TSLConverter& converter) {
        for (int row = 0; row < converter.ListBox1->count(); ++row) listed << converter.ListBox1->item(row)->text();
        converter.close();
    });
    window.RichViewEdit1Jump(QUrl("convertsuper"));
    EXPECT_EQ(listed, QStringList{"Rechnung"});
}

}  // namespace
}  // namespace zr
