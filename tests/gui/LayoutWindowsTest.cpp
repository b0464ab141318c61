/*
 * Tests the layout converter window and the output preview panel. The converter tests write layout
 * file pairs into a scratch database folder, open the window on it and press its run button. They
 * read the message box it shows to check the result text, the list of remaining layouts and which
 * files were or were not made. The preview tests save or write a listing file and show it in a
 * panel inside a laid-out parent. They check its heading format, its single text size, its height
 * relative to the parent, that it loads no pictures named in the file, and an empty view for
 * missing input.
 */
#include "GuiTestSupport.h"
#include "ModalDriver.h"
#include "data/files/UFileServices.h"
#include "gui/common/UHtmlLabel.h"
#include "gui/common/UQtText.h"
#include "gui/dialogs/UQuestionDlg.h"
#include "gui/report/UOutputPreview.h"
#include "gui/report/USLConverter.h"
#include "report/ULayoutInstall.h"
#include "report/UReportMessages.h"
#include "report/render/UListingDocument.h"
#include "support/TestFiles.h"

#include <QFontMetrics>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QImage>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace zr {
namespace {

using test::WriteTestFile;

// Row texts in display order.
QStringList Names(const QListWidget& list) {
    QStringList names;
    for (int row = 0; row < list.count(); ++row) names << list.item(row)->text();
    return names;
}

class LayoutConverterTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::EnsureWidgetsApplication();
        // The database folder is made up front, before any layout is written into it.
        std::filesystem::create_directories(db);
    }
    // A layout with a sum section for the shipped one to replace.
    void WriteLayout(const std::string& name) {
        // The first file is a report object whose body holds the sum band's start and end markers,
        // which a conversion needs. The second file only has filler lines.
        WriteTestFile(db + name + "_superlayout.da1", std::string("object ppReport1: TppReport\r\n  ") + kSumBandStart +
                                                          "\r\n  end\r\n  " + kSumBandEnd + "\r\n  end\r\nend\r\n");
        WriteTestFile(db + name + "_superlayout.da2", std::string(50, '\n'));
    }
    // Clicks "Ausführen" and gives the message it shows ("" when none opens) and its picture.
    std::pair<std::string, int> Run(TSLConverter& window) {
        // -1 and an empty text mean no box opened. The handler overwrites both with the box's text
        // and image index and closes the box.
        std::pair<std::string, int> seen{"", -1};
        test::WhenModalOpens<TQuestionDlg>([&seen](TQuestionDlg& box) {
            seen = {box.HLSK->HtmlText(), box.ImageIndex()};
            box.close();
        });
        window.FlatButton1->click();
        return seen;
    }

    test::ScratchFolder scratch;
    // TMPDIR points into the scratch folder for the test's lifetime.
    test::ScopedEnv tmp{"TMPDIR", scratch.Path() + "tmp"};
    std::string db = scratch.Path() + "db/";
};

TEST_F(LayoutConverterTest, ListsCustomerLayoutsSortedIgnoringCaseWithRoomyRows) {
    // The layout whose name already ends in "_automatisch_erstellt" is a conversion result and
    // must not be listed.
    for (const char* name : {"zeta", "Alpha", "beta", "endrechnung_automatisch_erstellt"}) WriteLayout(name);
    TSLConverter window(db);
    EXPECT_EQ(window.windowTitle(), "Neu");
    EXPECT_EQ(window.HTMLabel1->HtmlText(), kConverterText);
    EXPECT_EQ(window.FlatButton1->text(), QString::fromUtf8("Ausführen"));
    EXPECT_EQ(Names(*window.ListBox1), (QStringList{"Alpha", "beta", "zeta"}));
    window.show();
    const int textHeight = QFontMetrics(window.ListBox1->font()).height();
    // Rows are 1.3 times the text height, rounded. For example, a text height of 16 gives 20.8,
    // rounded to 21.
    EXPECT_EQ(window.ListBox1->visualItemRect(window.ListBox1->item(0)).height(), std::lround(textHeight * 1.3));
}

TEST_F(LayoutConverterTest, RunningTheSelectedLayoutTellsTheNewNameAndTakesItOffTheList) {
    WriteLayout("Rechnung");
    WriteLayout("Angebot");
    TSLConverter window(db);
    window.show();
    // Sorted, the list reads Angebot then Rechnung, so row 1 selects Rechnung.
    window.ListBox1->setCurrentRow(1);
    const auto [text, image] = Run(window);
    EXPECT_EQ(text, "</b>Aus <b>Rechnung</b> wurde das Layout<b> Rechnung_automatisch_erstellt </b>erzeugt.");
    EXPECT_EQ(Names(*window.ListBox1), QStringList{"Angebot"});
    EXPECT_TRUE(FileExistsEx(db + "Rechnung_automatisch_erstellt_superlayout.da1"));
    EXPECT_TRUE(FileExistsEx(db + "Rechnung_automatisch_erstellt_superlayout.da2"));
}

TEST_F(LayoutConverterTest, FailureShowsTheErrorAndKeepsTheName) {
    WriteLayout("Rechnung");
    // A folder where the second file belongs: the copy cannot succeed however often it is tried.
    std::filesystem::create_directories(db + "Rechnung_automatisch_erstellt_superlayout.da2");
    TSLConverter window(db);
    window.show();
    const auto [text, image] = Run(window);
    EXPECT_EQ(text.rfind("</b>Hat leider nicht funktioniert:<br><b>", 0), 0u) << text;
    EXPECT_NE(text.find("Rechnung_automatisch_erstellt_superlayout.da2"), std::string::npos) << text;
    // Any image index other than -1 means the box showed a picture with the error.
    EXPECT_NE(image, -1);
    EXPECT_EQ(Names(*window.ListBox1), QStringList{"Rechnung"});
    // The failed run leaves no partial copy, not even the first file.
    EXPECT_FALSE(FileExistsEx(db + "Rechnung_automatisch_erstellt_superlayout.da1"));
}

TEST_F(LayoutConverterTest, LayoutGoneMeanwhileSaysWhichFileIsMissingAndEscapeCloses) {
    WriteLayout("Rechnung");
    TSLConverter window(db);
    window.show();
    // The file is removed after the window has listed the layout, so the run finds it gone.
    std::filesystem::remove(db + "Rechnung_superlayout.da2");
    const auto [text, image] = Run(window);
    // The message is the fixed prefix, then the not-found text, then the full path of the missing
    // file.
    EXPECT_EQ(text, std::string("</b>Hat leider nicht funktioniert:<br><b>") + reportmsg::kLayoutNotFound + db +
                        "Rechnung_superlayout.da2");
    EXPECT_EQ(Names(*window.ListBox1), QStringList{"Rechnung"});
    // Escape hides the window.
    test::SendKey(window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

// A layout without a sum section would become a copy that prints no payments: it is refused with the reason.
TEST_F(LayoutConverterTest, LayoutWithoutSumSectionIsRefusedWithTheReason) {
    // A report object with no sum band markers.
    WriteTestFile(db + "Lieferschein_superlayout.da1", "object ppReport1: TppReport\r\nend\r\n");
    WriteTestFile(db + "Lieferschein_superlayout.da2", std::string(50, '\n'));
    TSLConverter window(db);
    window.show();
    const auto [text, image] = Run(window);
    EXPECT_EQ(text, std::string("</b>Hat leider nicht funktioniert:<br><b>") + reportmsg::kLayoutWithoutSumBand + db +
                        "Lieferschein_superlayout.da1");
    EXPECT_EQ(Names(*window.ListBox1), QStringList{"Lieferschein"});
    // Neither file of the copy is made when the layout is refused.
    EXPECT_FALSE(FileExistsEx(db + "Lieferschein_automatisch_erstellt_superlayout.da1"));
    EXPECT_FALSE(FileExistsEx(db + "Lieferschein_automatisch_erstellt_superlayout.da2"));
}

class OutputPreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent.resize(600, 400);
        // The parent has a vertical layout holding the panel, which the preview tests size against
        // the parent's 400-pixel height.
        new QVBoxLayout(&parent);
        panel = new QWidget(&parent);
        parent.layout()->addWidget(panel);
    }
    // The initializer runs before the widget members, so the QApplication exists before they are
    // built.
    bool app = (test::EnsureWidgetsApplication(), true);
    test::ScratchFolder scratch;
    QWidget parent;
    QWidget* panel = nullptr;
};

TEST_F(OutputPreviewTest, HeadsTheListingInBoldRedAndShowsEverythingAtSizeTen) {
    const std::string file = scratch / "v1.rvf";
    // The listing is built in Tahoma at size 8 with a size-5 font tag, yet every fragment is
    // expected at 10 points below.
    SaveListingDocument(*BuildListingDocument("Auflistung der Zahlungen:<br><b>RE-1</b> <font size=\"5\">gro\xDF</font>",
                                              "Tahoma", 8),
                        file);
    QTextBrowser* view = ShowOutputPreview(file, panel);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isReadOnly());
    const QTextDocument& document = *view->document();
    const QTextBlock first = document.firstBlock();
    // The first block is a heading that the preview adds, not part of the saved listing.
    EXPECT_EQ(first.text(), "Letzte Berechnung:");
    const QTextCharFormat heading = first.begin().fragment().charFormat();
    EXPECT_EQ(heading.fontWeight(), QFont::Bold);
    EXPECT_EQ(heading.foreground().color(), QColor(Qt::red));
    EXPECT_EQ(heading.background().color(), QColor(Qt::white));
    EXPECT_TRUE(heading.fontFamilies().toStringList().contains("Tahoma"));
    EXPECT_NE(document.toPlainText().indexOf("RE-1"), -1);
    // Every fragment is 10 points, including the heading and the part marked size 5.
    for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            EXPECT_EQ(it.fragment().charFormat().fontPointSize(), 10) << it.fragment().text().toStdString();
}

TEST_F(OutputPreviewTest, PanelTakesHalfItsParentsHeightNowAndOnEveryResize) {
    parent.show();
    // A missing file still sizes the panel, to half the parent's 400 pixels.
    ShowOutputPreview(scratch / "missing.rvf", panel);
    EXPECT_EQ(panel->height(), 200);
    parent.resize(600, 700);
    // After the parent grows to 700, the panel follows it to 350.
    EXPECT_EQ(panel->height(), 350);
    QWidget orphan;
    ShowOutputPreview(scratch / "missing.rvf", &orphan);
    // A panel with no parent gets the fixed preview height instead.
    EXPECT_EQ(orphan.height(), kOutputPreviewHeight);
}

TEST_F(OutputPreviewTest, ThePreviewLoadsNoPictureFromAFile) {
    const std::string picture = scratch / "picture.png";
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(picture)));
    const std::string file = scratch / "v1.rvf";
    // An ".rvf" file is the listing's own; a hostile one may name any file.
    test::WriteTestFile(file, "<html><body>RE-<img src=\"" + picture + "\"><table background=\"" + picture +
                                  "\"><tr><td>x</td></tr></table></body></html>");
    QTextBrowser* view = ShowOutputPreview(file, panel);
    parent.show();
    // Gives any deferred loading a moment to happen before the checks.
    QTest::qWait(50);
    // Both a file URL and the bare path must fail to yield the 4x4 picture.
    for (const QUrl& url : {QUrl::fromLocalFile(QString::fromStdString(picture)), QUrl(QString::fromStdString(picture))}) {
        const QImage shown = view->document()->resource(QTextDocument::ImageResource, url).value<QImage>();
        EXPECT_NE(shown.size(), QSize(4, 4)) << picture;
    }
    // Asking the browser to load the picture directly gives an invalid result for either form of
    // the name.
    EXPECT_FALSE(view->loadResource(QTextDocument::ImageResource, QUrl::fromLocalFile(QString::fromStdString(picture))).isValid());
    EXPECT_FALSE(view->loadResource(QTextDocument::ImageResource, QUrl(QString::fromStdString(picture))).isValid());
}

TEST_F(OutputPreviewTest, MissingOrUnreadableFileLeavesTheViewEmpty) {
    // A file that does not exist gives an empty view.
    EXPECT_TRUE(ShowOutputPreview(scratch / "missing.rvf", panel)->document()->isEmpty());
    std::filesystem::create_directories(scratch / "folder.rvf");
    // A folder with the file's name exists but cannot be read as a file, and also gives an empty
    // view.
    EXPECT_TRUE(ShowOutputPreview(scratch / "folder.rvf", panel)->document()->isEmpty());
    // Showing again reuses the one view.
    EXPECT_EQ(panel->findChildren<QTextBrowser*>().size(), 1);
}

}  // namespace
}  // namespace zr
