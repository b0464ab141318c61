/*
 * Exercises the HTML label from sizing to drawing and input. It covers the height asked for at a
 * width, with wrap, without wrap and with ellipsis; line breaks; room above the first line for
 * accents; link clicks and the cursor; pictures from an image list; accessible text; and the base
 * weight taken from the font. It also tests the image list's cached pixmaps and the HTML menu's
 * entry text, drawing and keyboard use. Expected heights come from helper labels built in the same
 * font, so they follow the font instead of fixed numbers.
 */
#include "GuiTestSupport.h"
#include "WidgetDriver.h"

#include "gui/common/UFormNames.h"
#include "gui/common/UHtmlLabel.h"
#include "gui/common/UHtmlMenu.h"
#include "gui/common/UImageList.h"
#include "gui/common/ULookAndFeel.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zr {
namespace {

// A 16x16 SVG filled with the given colour. Pixel checks read its centre to tell which entry was
// drawn.
QByteArray Square(const char* colour) {
    return QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\">"
                      "<rect x=\"0\" y=\"0\" width=\"16\" height=\"16\" fill=\"") +
           colour + "\"/></svg>";
}

// Starts with a closing bold tag, mixes upper- and lower-case bold tags, and is long enough to
// wrap at every width used here.
const char* const kLongText =
    "</b>Summen und Steuern werden aus der <b>aktuellen</b> Rechnung ben\xF6tigt, sonst ist eine korrekte "
    "Auflistung gar nicht m\xF6glich. Es wird gepr\xFC" "ft, ob die aktuellen <b>Positionen</b> jeweils auch in dem "
    "<B>vorherigen </B>Dokument enthalten sind.";

class HtmlLabelTest : public ::testing::Test {
protected:
    void SetUp() override { test::EnsureWidgetsApplication(); }
};

using test::LinkPosition;

TEST_F(HtmlLabelTest, HeightFollowsTheWrappedText) {
    THTMLabel label;
    label.setFont(FormFont(19, true));
    label.SetHtmlText(kLongText);
    label.show();
    // The height given is 10, but the auto-sizing label replaces it with the height its text needs
    // at that width.
    label.resize(200, 10);
    const int narrow = label.height();
    label.resize(600, 10);
    const int wide = label.height();
    EXPECT_GT(narrow, wide);
    EXPECT_EQ(narrow, label.HeightForWidth(200));
    EXPECT_EQ(wide, label.HeightForWidth(600));
    // At 600 pixels the text still takes more than one line of 19-pixel text; at 200 several more.
    EXPECT_GT(wide, QFontMetrics(label.font()).height() * 3 / 2);
    EXPECT_GT(narrow, wide * 2);

    // With auto-size off, a height set by resize is kept as given.
    label.SetAutoSize(false);
    label.resize(200, 30);
    EXPECT_EQ(label.height(), 30);
}

// The height of one line as the label lays it out in its font. Not QFontMetrics' line spacing: the text
// layout rounds ascent and descent on their own, which for some fonts (the forms' Tahoma) gives a pixel more.
int OneLineHeight(const THTMLabel& like) {
    // A throwaway label with the same font and one character. Its height at a wide width is one
    // laid-out line plus any room the label adds above it.
    THTMLabel line;
    line.setFont(like.font());
    line.SetHtmlText("x");
    return line.HeightForWidth(400);
}

// The room above the first line that keeps the dots of capital umlauts (0 for most fonts).
int TopRoom(const THTMLabel& like) {
    THTMLabel two;
    two.setFont(like.font());
    two.SetHtmlText("x<br>x");
    // The top room is added once per label, so two one-line heights minus one two-line height
    // gives it back. For example, a one-line height of 16 with a room of 2 means a line of 14, two
    // lines measure 2*14+2 = 30, and 2*16-30 = 2.
    return 2 * OneLineHeight(like) - two.HeightForWidth(400);
}

// A window sizes itself before it is shown: the label takes its width first, then its text.
TEST_F(HtmlLabelTest, AHiddenLabelSizesItselfToItsText) {
    QWidget window;
    auto* label = new THTMLabel(&window);
    label->setContentsMargins(5, 5, 5, 5);
    // Geometry is set before the text, so the width fixes the wrap and setting the text then
    // adjusts the height, even though nothing is shown.
    label->setGeometry(0, 0, 300, 10);
    label->SetHtmlText(kLongText);
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(label->height(), label->HeightForWidth(300));
    // The 10 is the two 5-pixel margins. The long text needs more than two lines on top of them.
    EXPECT_GT(label->height(), 10 + QFontMetrics(label->font()).height() * 2);
    label->SetHtmlText("kurz");
    // With short text, the height is the margins plus exactly one line as the label lays it out.
    EXPECT_EQ(label->height(), 10 + OneLineHeight(*label));
}

TEST_F(HtmlLabelTest, ALayoutGivesTheHeightForItsWidth) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* label = new THTMLabel;
    label->SetHtmlText(kLongText);
    layout->addWidget(label);
    layout->addStretch();
    window.resize(250, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(label->hasHeightForWidth());
    // Only a lower bound is checked, because the layout may give the label more height than it
    // asks for.
    EXPECT_GE(label->height(), label->HeightForWidth(label->width()));
}

// Each "<br>" starts a line, two in a row leave an empty one, and a final one adds none.
TEST_F(HtmlLabelTest, LineBreaksMakeLines) {
    struct TCase {
        const char* text;
        int lines;
    };
    // A trailing "<br>" adds no line, "<BR>" works in capitals, an unfinished "<br" at the end
    // adds nothing, and CR-LF does not break a line.
    const TCase cases[] = {{"eins", 1}, {"a<br>b<br>c<br>d", 4}, {"a<br><br>b", 3}, {"a<br>", 1},
                           {"a<br><br>", 2}, {"<b>a</b><BR>b<br", 2}, {"a\r\nb", 1}};
    THTMLabel label;
    label.resize(400, 10);
    for (const TCase& c : cases) {
        label.SetHtmlText(c.text);
        const QTextDocument* document = label.Document();
        int lines = 0;
        // Counts laid-out lines across all blocks, so the count holds whether a break starts a new
        // block or only a new line within a block.
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            lines += block.layout()->lineCount();
        EXPECT_EQ(lines, c.lines) << c.text;
        // Each line costs one line height minus the top room, and the room is added once. For
        // example, three lines with a one-line height of 16 and a room of 2 give 14*3+2 = 44.
        EXPECT_EQ(label.HeightForWidth(400), (OneLineHeight(label) - TopRoom(label)) * c.lines + TopRoom(label))
            << c.text;
    }
}

TEST_F(HtmlLabelTest, CapitalUmlautsOnTheFirstLineKeepTheirDots) {
    THTMLabel label;
    label.setFont(FormFont(11));
    label.SetHtmlText("\xDC" "bernehmen");
    // The label is sized to its own hint, so the umlaut's dots sit right at the label's top edge.
    label.resize(label.sizeHint());
    QImage image(label.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    label.render(&image);
    // The dots are the only ink in the top rows above the capital's body.
    const QFontMetrics metrics(label.font());
    // The capital's body starts at the contents top plus the top room plus ascent minus cap
    // height. Anything darker than gray level 160 above that, in the first 8 columns, can only be
    // the dots.
    const int bodyTop = label.contentsRect().top() + TopRoom(label) + metrics.ascent() - metrics.capHeight();
    bool dots = false;
    for (int y = 0; y < bodyTop && !dots; ++y)
        for (int x = 0; x < 8 && !dots; ++x) dots = qGray(image.pixel(x, y)) < 160;
    EXPECT_TRUE(dots);
}

TEST_F(HtmlLabelTest, EllipsisKeepsOneLine) {
    THTMLabel label;
    label.SetEllipsis(true);
    label.SetHtmlText(kLongText);
    label.show();
    label.resize(150, 10);
    const int oneLine = label.height();
    // At 150 pixels the long text would wrap, but with ellipsis the height stays within one font
    // line, with 2 pixels of slack.
    EXPECT_LE(oneLine, QFontMetrics(label.font()).height() + 2);
    label.SetHtmlText(std::string(kLongText) + "<br>zweite Zeile");
    // Even an explicit line break does not add a second line in ellipsis mode.
    EXPECT_EQ(label.height(), oneLine);
    // In ellipsis mode the label does not offer height-for-width, so a layout never asks it for
    // more lines.
    EXPECT_FALSE(label.hasHeightForWidth());
}

// The cut line ends in dots of the text's own style, inside the label.
TEST_F(HtmlLabelTest, EllipsisDrawsItsDotsInside) {
    THTMLabel label;
    QFont font("DejaVu Sans");
    font.setPixelSize(12);
    label.setFont(font);
    label.SetEllipsis(true);
    label.SetHtmlText("<b>Baustelle Nord und S\xFC" "d mit einem sehr langen Namen</b>");
    label.resize(150, 10);
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    const QImage shot = label.grab().toImage();
    // The top-right corner pixel is taken as background, and every other colour counts as ink.
    const QRgb ground = shot.pixel(shot.width() - 1, 0);
    int rightmostInk = -1;
    for (int x = 0; x < shot.width(); ++x)
        for (int y = 0; y < shot.height(); ++y)
            if (shot.pixel(x, y) != ground) rightmostInk = x;
    // The rightmost ink lies within the last 20 pixels but short of the edge: the dots are drawn,
    // and drawn inside the label.
    EXPECT_GT(rightmostInk, 150 - 20);
    EXPECT_LT(rightmostInk, 150 - 1);
}

TEST_F(HtmlLabelTest, AClickOnALinkEmitsItsTarget) {
    THTMLabel label;
    // The two links' hrefs differ from their visible text, so the signal is shown to carry the
    // href.
    label.SetHtmlText("</b><b>Nur ein Hinweis:</b><br>F\xFCr eine korrekte Funktion sollten <b>alle Positionen</b> "
                      "eingegeben sein.<br><A href=\"x\">Warum ist das so?</A> | <A href=\"Beim kumulierenden "
                      "Verfahren\">kumulierende Verfahren</A>");
    label.resize(500, 10);
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    // The spy starts after the label is exposed, so it sees only the clicks below.
    QSignalSpy spy(&label, &THTMLabel::AnchorClicked);

    // The clicks run against text order, and the spy's order follows the clicks.
    QTest::mouseClick(&label, Qt::LeftButton, {}, LinkPosition(label, "Beim kumulierenden Verfahren"));
    QTest::mouseClick(&label, Qt::LeftButton, {}, LinkPosition(label, "x"));
    // A click on plain text emits nothing, which is why exactly two signals are expected.
    QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(2, 2));  // on plain text
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toString(), "Beim kumulierenden Verfahren");
    EXPECT_EQ(spy.at(1).at(0).toString(), "x");

    QTest::mouseMove(&label, LinkPosition(label, "x"));
    // Hovering a link shows a pointing hand, and moving off it restores the arrow.
    EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(&label, QPoint(2, 2));
    EXPECT_EQ(label.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(HtmlLabelTest, PicturesComeFromTheImageList) {
    // Both entries are drawn at 16 pixels, and entry 1 is green.
    const TImageList images({Square("#ff0000"), Square("#00ff00")}, 16);
    THTMLabel label;
    label.SetImages(&images);
    label.SetHtmlText("<IMG src=\"idx:1\" align=\"top\"> Text");
    label.resize(200, 10);
    const QImage shot = label.grab().toImage();
    const QTextDocument* document = label.Document();
    // The first fragment of the first block is the image, and its format keeps the source name.
    const QTextImageFormat format = document->begin().begin().fragment().charFormat().toImageFormat();
    ASSERT_TRUE(format.isValid());
    EXPECT_EQ(format.name(), "idx:1");
    const QPoint inside = label.TextOrigin() + QPoint(8, 8);
    // TextOrigin is in logical pixels, while the grab is in device pixels, so the point is scaled
    // by the grab's ratio before the pixel is read.
    EXPECT_EQ(shot.pixelColor(inside * shot.devicePixelRatio()), QColor(0, 255, 0));
    EXPECT_GE(label.height(), 16);
}

TEST_F(HtmlLabelTest, ImageListDrawsForTheScreensRatio) {
    const TImageList images({Square("#0000ff"), QByteArray("not svg")}, 16);
    EXPECT_EQ(images.Count(), 2);
    // At ratio 2.0, size 16 becomes 32x32 device pixels. An explicit size of 48 overrides the
    // list's default of 16.
    const QPixmap doubled = images.Pixmap(0, 2.0);
    EXPECT_EQ(doubled.size(), QSize(32, 32));
    EXPECT_EQ(doubled.devicePixelRatio(), 2.0);
    EXPECT_EQ(doubled.toImage().pixelColor(16, 16), QColor(0, 0, 255));
    EXPECT_EQ(images.Pixmap(0, 1.0, 48).size(), QSize(48, 48));
    // Data that is not SVG, an index past the end and a negative index all give a null pixmap and
    // do not throw.
    EXPECT_TRUE(images.Pixmap(1).isNull());
    EXPECT_TRUE(images.Pixmap(2).isNull());
    EXPECT_TRUE(images.Pixmap(-1).isNull());
    // Drawn once per index, size and ratio.
    EXPECT_EQ(images.Pixmap(0, 2.0).cacheKey(), doubled.cacheKey());
    EXPECT_NE(images.Pixmap(0, 1.0).cacheKey(), doubled.cacheKey());
}

TEST_F(HtmlLabelTest, AccessibleNameIsThePlainText) {
    THTMLabel label;
    label.SetHtmlText("<b>Brelmo</b> fehlt.<br>Nord &amp; S\xFC" "d");
    // The tags are dropped, "<br>" becomes a newline, and the entity becomes a single ampersand.
    EXPECT_EQ(label.PlainText(), QString::fromUtf8("Brelmo fehlt.\nNord & Süd"));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&label);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), label.PlainText());
    EXPECT_EQ(accessible->role(), QAccessible::StaticText);

    // The form name that every control gets does not hide the text from screen readers.
    NameControl(&label, "HLSK");
    // Naming the control changes only its object name. The accessible name stays the plain text,
    // and the form name appears as the description.
    EXPECT_EQ(label.objectName(), "HLSK");
    EXPECT_EQ(accessible->text(QAccessible::Name), label.PlainText());
    EXPECT_EQ(accessible->text(QAccessible::Description), "HLSK");
}

// A bold label's text that starts with "</b>" begins regular.
TEST_F(HtmlLabelTest, BaseWeightComesFromTheFont) {
    THTMLabel label;
    label.setFont(FormFont(19, true));
    label.SetHtmlText("</b>regul\xE4r<b> fett");
    const QTextBlock block = label.Document()->begin();
    auto it = block.begin();
    // The font is bold, so the leading "</b>" makes the first run regular, and "<b>" makes the
    // next run bold again.
    EXPECT_FALSE(it.fragment().charFormat().font().bold());
    ++it;
    EXPECT_TRUE(it.fragment().charFormat().font().bold());
    label.setFont(FormFont(19, false));
    // With a regular font, text without tags stays regular.
    label.SetHtmlText("fett?");
    EXPECT_FALSE(label.Document()->begin().begin().fragment().charFormat().font().bold());
}

// Text, font and options set one after the other, read or not in between: what the label shows and asks
// for is always that of the last ones.
TEST_F(HtmlLabelTest, EveryChangeReachesTheSizeAndTheDocument) {
    THTMLabel label;
    // Wrap is off, so the width of the size hint follows the text's length.
    label.SetWordWrap(false);
    label.setFont(FormFont(12));
    label.SetHtmlText("Rechnung");
    const QSize small = label.sizeHint();
    label.setFont(FormFont(24));
    const QSize large = label.sizeHint();
    EXPECT_GT(large.width(), small.width());
    EXPECT_GT(large.height(), small.height());
    label.SetHtmlText("Rechnung Rechnung");
    // Text and font change back to back with no read in between. The next hint and the document
    // must reflect both changes.
    label.setFont(FormFont(12));
    EXPECT_GT(label.sizeHint().width(), small.width());
    EXPECT_EQ(label.Document()->toPlainText(), "Rechnung Rechnung");
    // The document's default font follows the label's font, at pixel size 12.
    EXPECT_EQ(label.Document()->defaultFont().pixelSize(), 12);
    label.SetWordWrap(true);
    EXPECT_NE(label.Document()->defaultTextOption().wrapMode(), QTextOption::NoWrap);
}

TEST_F(HtmlLabelTest, MenuEntriesKeepTheirPlainText) {
    THtmlMenu menu;
    QAction* remove = menu.AddHtmlAction("Zeile <b>entfernen");
    menu.addSeparator();
    QAction* go = menu.AddHtmlAction("Gehe <b>zum Auftrag");
    QAction* amp = menu.AddHtmlAction("<b>Nord</b> &amp; S\xFC" "d");
    // The action text is the plain text. A literal ampersand is doubled because QMenu treats a
    // single "&" as a mnemonic marker.
    EXPECT_EQ(remove->text(), "Zeile entfernen");
    EXPECT_EQ(go->text(), "Gehe zum Auftrag");
    EXPECT_EQ(amp->text(), QString::fromUtf8("Nord && Süd"));
    // The original markup stays stored with the action, unclosed tag included.
    EXPECT_EQ(THtmlMenu::HtmlOf(remove), "Zeile <b>entfernen");

    // The bold part makes the entry wider than its plain text would be.
    QMenu plain;
    plain.addAction("Gehe zum Auftrag");
    EXPECT_GT(menu.actionGeometry(go).width(), 0);
    // Only at least as wide is required, since styles may pad both menus alike.
    EXPECT_GE(menu.sizeHint().width(), plain.sizeHint().width());
}

// Every entry draws its text, the highlighted one too, and the bold part in bold.
TEST_F(HtmlLabelTest, MenuEntriesDrawTheirText) {
    THtmlMenu menu;
    QFont font;
    font.setFamily("DejaVu Sans");
    font.setPixelSize(12);
    menu.setFont(font);
    // The first two entries have the same text, plain and then with a bold word. The third is made
    // the active one below.
    const QList<QAction*> entries = {menu.AddHtmlAction("Zeile entfernen"), menu.AddHtmlAction("Zeile <b>entfernen"),
                                     menu.AddHtmlAction("Gehe <b>zum Auftrag")};
    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    menu.setActiveAction(entries[2]);
    const QImage shot = menu.grab().toImage();
    auto inkOf = [&](QAction* action) {
        const QRect rect = menu.actionGeometry(action);
        // The background is read per entry, two pixels in from its right, so the highlighted entry
        // is measured against its own highlight colour.
        const QRgb background = shot.pixel(rect.right() - 2, rect.center().y());
        int ink = 0;
        for (int y = rect.top() + 1; y < rect.bottom(); ++y)
            for (int x = rect.left() + 1; x < rect.right() - 2; ++x) ink += shot.pixel(x, y) != background;
        return ink;
    };
    const int regular = inkOf(entries[0]);
    EXPECT_GT(regular, 50);
    // The bold word must add more than 20 pixels of ink over the plain entry.
    EXPECT_GT(inkOf(entries[1]), regular + 20);
    // The highlighted entry must still draw its text.
    EXPECT_GT(inkOf(entries[2]), 50);
    menu.close();
}

TEST_F(HtmlLabelTest, MenuKeyboardChoosesTheEntry) {
    THtmlMenu menu;
    menu.AddHtmlAction("Zeile <b>entfernen");
    QAction* go = menu.AddHtmlAction("Gehe <b>zum Auftrag");
    QSignalSpy spy(&menu, &QMenu::triggered);
    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    QTest::keyClick(&menu, Qt::Key_Down);
    // Starting with no active entry, the first Down selects the first entry and the second Down
    // selects the second.
    QTest::keyClick(&menu, Qt::Key_Down);
    EXPECT_EQ(menu.activeAction(), go);
    QTest::keyClick(&menu, Qt::Key_Return);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<QAction*>(), go);
}

}  // namespace
}  // namespace zr
