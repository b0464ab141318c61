/*
 * Checks that the tree's item delegate draws mini-HTML and does not show its tags. It grabs the
 * view's pixels and compares ink counts, size hints and colours between rows. It also checks the
 * drag picture rendered from the same markup: it scales with the pixel ratio, wraps to a given
 * width and draws images from an image list. A fixed font at 12 pixels keeps pixel counts
 * comparable between runs.
 */
#include "GuiTestSupport.h"

#include "gui/common/UHtmlDelegate.h"
#include "gui/common/UImageList.h"
#include "gui/common/UQtText.h"

#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace zr {
namespace {

class HtmlDelegateTest : public ::testing::Test {
protected:
    void SetUp() override { test::EnsureWidgetsApplication(); }
};

// A fixed family and pixel size, so the ink and width thresholds below do not depend on the system
// font.
QFont TestFont() {
    QFont font("DejaVu Sans");
    font.setPixelSize(12);
    return font;
}

// How many pixels of a row differ from the row's ground at its right end.
int Ink(const QImage& image, const QRect& rect) {
    // The ground colour is read one pixel in from the row's right edge. This assumes the text ends
    // before the row does, and the count stops short of that column.
    const QRgb ground = image.pixel(rect.right() - 1, rect.center().y());
    int ink = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x < rect.right() - 1; ++x) ink += image.pixel(x, y) != ground;
    return ink;
}

TEST_F(HtmlDelegateTest, TreeNodesDrawTheirMiniHtml) {
    QStandardItemModel model;
    // The first two rows have the same text, with only the first word bold in the second. Any
    // extra ink in the second row therefore comes from the bold weight.
    model.appendRow(new QStandardItem(ToQString("Baustelle Nord &amp; S\xFC" "d")));
    model.appendRow(new QStandardItem(ToQString("<b>Baustelle</b> Nord &amp; S\xFC" "d")));
    // The third row has a coloured word and is made current below, so its colour is checked under
    // the selection highlight.
    model.appendRow(new QStandardItem(ToQString("<b>Baustelle</b> <font color=\"clred\">Nord</font>")));
    QTreeView view;
    view.setFont(TestFont());
    view.setHeaderHidden(true);
    view.setModel(&model);
    THtmlItemDelegate delegate(&view);
    view.setItemDelegate(&delegate);
    view.resize(300, 120);
    view.show();
    // Waits until the view is exposed, so the grab below shows painted rows.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.setCurrentIndex(model.index(2, 0));

    const QImage shot = view.viewport()->grab().toImage();
    const QRect plainRow = view.visualRect(model.index(0, 0));
    const QRect boldRow = view.visualRect(model.index(1, 0));
    const int plain = Ink(shot, plainRow);
    EXPECT_GT(plain, 50);
    // The bold word must add more than 10 pixels of ink over the plain row.
    EXPECT_GT(Ink(shot, boldRow), plain + 10);  // the bold word takes more ink
    // No markup is drawn as text: the marked-up row is not much longer than the plain one.
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.font = view.font();
    // The size hints bound the markup's cost: the bold row is wider, but by less than 20 pixels,
    // far less than the tags would take if drawn as text.
    const int plainWidth = delegate.sizeHint(option, model.index(0, 0)).width();
    EXPECT_GT(delegate.sizeHint(option, model.index(1, 0)).width(), plainWidth);
    EXPECT_LT(delegate.sizeHint(option, model.index(1, 0)).width(), plainWidth + 20);
    // The red word is red, also in the selected row.
    const QRect redRow = view.visualRect(model.index(2, 0));
    bool red = false;
    for (int y = redRow.top(); y <= redRow.bottom() && !red; ++y)
        for (int x = redRow.left(); x < redRow.right() && !red; ++x) {
            const QColor c = shot.pixelColor(x, y);
            // Stops at the first strongly red pixel. Any pixel with red above 200 and green and
            // blue below 80 counts.
            red = c.red() > 200 && c.green() < 80 && c.blue() < 80;
        }
    EXPECT_TRUE(red);
}

TEST_F(HtmlDelegateTest, DragPictureFollowsTheTextAndRatio) {
    const QPixmap once = RenderMiniHtml("<b>R-17</b> Fliesen legen", TestFont(), Qt::black);
    // The fifth argument is the pixel ratio. At 2.0 the pixmap reports ratio 2 and has about twice
    // the device pixels, with 4 pixels allowed for rounding.
    const QPixmap twice = RenderMiniHtml("<b>R-17</b> Fliesen legen", TestFont(), Qt::black, 0, 2.0);
    EXPECT_GT(once.width(), 60);
    EXPECT_EQ(twice.devicePixelRatio(), 2.0);
    EXPECT_NEAR(twice.width(), once.width() * 2, 4);
    // A width of 60 forces wrapping: the picture stays within 60 pixels and grows taller than two
    // single-line pictures.
    const QPixmap wrapped = RenderMiniHtml("eins zwei drei vier f\xFCnf sechs sieben acht", TestFont(), Qt::black, 60);
    EXPECT_LE(wrapped.width(), 60);
    EXPECT_GT(wrapped.height(), once.height() * 2);

    const TImageList images({QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\">"
                                        "<rect width=\"16\" height=\"16\" fill=\"#00ff00\"/></svg>")});
    // "idx:0" refers to entry 0 of the image list, a green 16x16 square, so its centre pixel must
    // be pure green.
    const QImage picture = RenderMiniHtml("<img src=\"idx:0\">", TestFont(), Qt::black, 0, 1.0, &images).toImage();
    EXPECT_EQ(picture.pixelColor(8, 8), QColor(0, 255, 0));
}

}  // namespace
}  // namespace zr
