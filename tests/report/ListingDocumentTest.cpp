/*
 * Builds listing documents from HTML text and an optional template font through
 * BuildListingDocument, then checks the resulting QTextDocument's fonts, styles and text, its RVF
 * form, saving and loading, PDF output and TQtListingWriter. Each test gets a fresh temporary
 * folder and a GUI application. Formats are read back with FormatAt at the first match of a piece
 * of text.
 */
#include "ReportTestSupport.h"
#include "support/TestFiles.h"

#include "report/render/UListingDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QTextBlock>
#include <QUrl>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace zr {
namespace {

using test::ReadTestFile;

class ListingDocumentTest : public test::TempFolderTest {
protected:
    // The base SetUp runs first so Folder() is ready before any document is built.
    void SetUp() override {
        test::TempFolderTest::SetUp();
        test::EnsureGuiApplication();
    }
};

// The character format at the first occurrence of `text` in the document.
QTextCharFormat FormatAt(const QTextDocument& document, const QString& text) {
    const QTextCursor found = document.find(text);
    EXPECT_FALSE(found.isNull()) << text.toStdString();
    QTextCursor at(found);
    // setPosition drops the selection, and a cursor's charFormat is that of the character just
    // before it, so one past the match start gives the format of the match's first character.
    at.setPosition(found.selectionStart() + 1);
    return at.charFormat();
}

TEST_F(ListingDocumentTest, WithoutATemplateFontTheNormalTextFontIsUsed) {
    // An empty font name with size 0 counts as no template font, so the normal text defaults of
    // Tahoma 9 pt apply.
    const auto document = BuildListingDocument("Hallo", "", 0);
    EXPECT_EQ(document->defaultFont().family(), QString("Tahoma"));
    EXPECT_EQ(document->defaultFont().pointSize(), 9);
}

TEST_F(ListingDocumentTest, TheTemplateFontBecomesTheDefaultAndIsKeptInTheRvf) {
    const auto document = BuildListingDocument("Hallo", "Segoe UI", 8);
    EXPECT_EQ(document->defaultFont().family(), QString("Segoe UI"));
    EXPECT_EQ(document->defaultFont().pointSize(), 8);
    // The RVF keeps the template font as a CSS font-family and font-size pair, so the font
    // survives a save.
    const std::string rvf = ListingDocumentToRvf(*document);
    EXPECT_NE(rvf.find("font-family:'Segoe UI'; font-size:8pt"), std::string::npos) << rvf;
}

TEST_F(ListingDocumentTest, Windows1252TextArrivesAsUnicode) {
    // The input bytes are Windows-1252; the expected plain text spells the same characters in
    // UTF-8, so every byte must come out as its Unicode character.
    const auto document = BuildListingDocument("Abz\xFCglich \x80 \xA7 13 b", "", 0);
    EXPECT_EQ(document->toPlainText(), QString::fromUtf8("Abz\xC3\xBCglich \xE2\x82\xAC \xC2\xA7 13 b"));
    const std::string rvf = ListingDocumentToRvf(*document);
    EXPECT_NE(rvf.find("Abz\xC3\xBCglich"), std::string::npos);
    EXPECT_NE(rvf.find("<meta charset=\"utf-8\" />"), std::string::npos) << rvf.substr(0, 300);
}

TEST_F(ListingDocumentTest, HtmlFontSizesAreAbsolutePoints) {
    // The default here is Tahoma 8 pt, and each font tag's size, quoted or not, in any letter
    // case, must become a fixed point size.
    const auto document = BuildListingDocument(
        "Kopf<font size=\"1\">eins</font><font size=\"2\">zwei</font><FONT SIZE=4><b>vier</b></FONT>"
        "<font size='+1'>plus</font><font size=\"-2\">minus</font><font size=\"9\">gross</font>"
        "<font color=\"#ff0000\" title=\"a>b\" size=\"2\" style=\"font-style: italic\">rot</font>"
        "<font size=\"x\">ohne</font><small>klein</small>",
        "Tahoma", 8);
    struct Case {
        const char* text;
        double points;
    };
    // From the table: size 2 gives 10 pt and 4 gives 14 pt; '+1' lands on 14 like 4 and '-2' on 8
    // like 1, the base size 3 moved by the step; the unreadable size 'x' leaves the 8 pt default.
    // The 'rot' tag holds a '>' inside its title, so its size is only reached if the tag is read
    // to its real end.
    for (const Case c : {Case{"Kopf", 8}, Case{"eins", 8}, Case{"zwei", 10}, Case{"vier", 14}, Case{"plus", 14},
                         Case{"minus", 8}, Case{"gross", 36}, Case{"rot", 10}, Case{"ohne", 8}}) {
        EXPECT_EQ(FormatAt(*document, c.text).font().pointSizeF(), c.points) << c.text;
    }
    EXPECT_TRUE(FormatAt(*document, "vier").font().bold());
    // The tag's other attributes and its own style stay in force.
    EXPECT_TRUE(FormatAt(*document, "rot").font().italic());
    EXPECT_EQ(FormatAt(*document, "rot").foreground().color(), QColor(255, 0, 0));
    // "small" and "big" are relative in HTML and stay so.
    EXPECT_LT(FormatAt(*document, "klein").font().pointSizeF(), 8.0);
}

TEST_F(ListingDocumentTest, TextStylesFollowTheListingsStyleTable) {
    // No template font is given, so each font and colour checked below comes from the listing's
    // style table for the tag or class.
    const auto document = BuildListingDocument(
        "<h1>Titel</h1><h2>Unter</h2><p><span class=\"keywords\">Wort</span> <a href=\"x\">Link</a></p>"
        "<p class=\"centered\">Mitte</p>",
        "", 0);
    const QTextCharFormat heading = FormatAt(*document, "Titel");
    EXPECT_EQ(heading.fontFamilies().toStringList().value(0), QString("Arial"));
    EXPECT_TRUE(heading.font().bold());
    EXPECT_EQ(heading.foreground().color(), QColor(0, 0, 255));
    EXPECT_EQ(FormatAt(*document, "Unter").foreground().color(), QColor(0, 0, 128));
    const QTextCharFormat keyword = FormatAt(*document, "Wort");
    EXPECT_TRUE(keyword.font().italic());
    EXPECT_EQ(keyword.foreground().color(), QColor(128, 0, 0));
    const QTextCharFormat link = FormatAt(*document, "Link");
    EXPECT_TRUE(link.font().underline());
    EXPECT_EQ(link.foreground().color(), QColor(0, 128, 0));
    // Alignment also carries vertical flags, so only the horizontal part is compared.
    EXPECT_EQ(document->find("Mitte").block().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
}

TEST_F(ListingDocumentTest, RvfIsWrittenReplacingAnOldFileAndReadsBack) {
    // A large file of 'x' sits where the RVF goes; afterwards the file must equal the new RVF
    // exactly, start with the doctype and hold no run of 'x', so the old content is replaced
    // whole, not partly overwritten.
    const std::string path = Folder() + "v1.rvf";
    test::WriteTestFile(path, std::string(100000, 'x'));
    const auto document = BuildListingDocument("<table><tr><td>Summe Zahlungen</td><td>2.500,00</td></tr></table>",
                                               "Tahoma", 8);
    SaveListingDocument(*document, path);
    const std::string rvf = ReadTestFile(path);
    EXPECT_EQ(rvf, ListingDocumentToRvf(*document));
    EXPECT_EQ(rvf.rfind("<!DOCTYPE HTML", 0), 0u);
    EXPECT_EQ(rvf.find("xxx"), std::string::npos);
    const auto loaded = LoadListingDocument(path);
    EXPECT_EQ(loaded->toPlainText(), document->toPlainText());
}

TEST_F(ListingDocumentTest, AMissingRvfLoadsAsAnEmptyDocument) {
    // A path that does not exist still gives a document, which is empty.
    EXPECT_TRUE(LoadListingDocument(Folder() + "nope.rvf")->isEmpty());
}

TEST_F(ListingDocumentTest, EmptyHtmlGivesAnEmptyDocument) {
    const auto document = BuildListingDocument("", "", 0);
    EXPECT_TRUE(document->isEmpty());
}

TEST_F(ListingDocumentTest, PdfIsWritten) {
    const std::string path = Folder() + "listing.pdf";
    const auto document = BuildListingDocument("Auflistung der Zahlungen:<br>", "Tahoma", 8);
    SaveListingPdf(*document, path);
    const std::string pdf = ReadTestFile(path);
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
}

TEST_F(ListingDocumentTest, TheWriterSavesTheLaidOutDocumentAndKeepsIt) {
    TQtListingWriter writer;
    EXPECT_EQ(writer.LastDocument(), nullptr);
    // The subfolder does not exist in the fresh temporary folder, so the write has to create it.
    const std::string path = Folder() + "sub/v1.rvf";
    writer.WriteListing("<b>fett</b>", "Segoe UI", 8, path);
    ASSERT_NE(writer.LastDocument(), nullptr);
    EXPECT_EQ(writer.LastDocument()->toPlainText(), QString("fett"));
    EXPECT_EQ(ReadTestFile(path), ListingDocumentToRvf(*writer.LastDocument()));
}

// A picture on disk that a document could load if it loaded files.
std::string PictureFile(const std::string& folder) {
    const std::string file = folder + "picture.png";
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    EXPECT_TRUE(image.save(QString::fromStdString(file)));
    return file;
}

// Whether `resource` is the 4x4 picture PictureFile wrote.
bool IsThePictureOnDisk(const QVariant& resource) {
    const QImage image = resource.value<QImage>();
    // A 4x4 size marks the picture PictureFile wrote; a null or other-sized resource counts as not
    // loaded.
    return !image.isNull() && image.size() == QSize(4, 4);
}

TEST_F(ListingDocumentTest, TheListingLoadsNoPictureOrBackgroundFromFilesOrTheNetwork) {
    const std::string picture = PictureFile(Folder());
    // The same picture is named as a plain path, a file URL and a loopback HTTP URL, each used as
    // image source and as table and cell background.
    const std::string sources[] = {picture, "file://" + picture, "http://127.0.0.1:9/x.png"};
    for (const std::string& source : sources) {
        const std::string html = "RE-<img src=\"" + source + "\"><table background=\"" + source +
                                 "\"><tr><td background=\"" + source + "\">x</td></tr></table>";
        const auto built = BuildListingDocument(html, "", 0);
        EXPECT_FALSE(IsThePictureOnDisk(built->resource(QTextDocument::ImageResource, QUrl(QString::fromStdString(source)))))
            << source;
        const std::string rvf = Folder() + "v1.rvf";
        SaveListingDocument(*built, rvf);
        const auto loaded = LoadListingDocument(rvf);
        (void)loaded->documentLayout()->documentSize();
        EXPECT_FALSE(IsThePictureOnDisk(loaded->resource(QTextDocument::ImageResource, QUrl(QString::fromStdString(source)))))
            << source;
    }
}

}  // namespace
}  // namespace zr
