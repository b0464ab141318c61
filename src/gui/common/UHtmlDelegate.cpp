/*
 * Renders mini-HTML through a TMiniHtmlDocument made for each call, in an item delegate and in a
 * standalone picture. The delegate's paint lets the style draw the item with its text cleared,
 * then lays the role's HTML out unwrapped and draws it centred vertically in the style's text
 * rectangle. Its sizeHint asks the style for the size of a run of spaces about as wide as the
 * HTML, so the room for icon, check box and margins matches a plain item. RenderMiniHtml lays the
 * same kind of document out at its ideal width, wrapped only past maxWidth, and paints it onto a
 * transparent pixmap sized for the pixel ratio. No document is kept between calls.
 */
#include "gui/common/UHtmlDelegate.h"

#include "gui/common/UMiniHtmlDocument.h"
#include "gui/common/UQtText.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>
#include <QStyle>

#include <cmath>

namespace zr {

THtmlItemDelegate::THtmlItemDelegate(QObject* parent, int role) : QStyledItemDelegate(parent), role_(role) {}

void THtmlItemDelegate::SetImages(const TImageList* images) { images_ = images; }

void THtmlItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    // The role's string goes back to the byte string that SetMiniHtml takes.
    const std::string html = FromQString(index.data(role_).toString());
    // The style draws the item without its text: background, selection, focus, check box, icon.
    item.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
    TMiniHtmlDocument document;
    document.SetImages(images_);
    // A painter without a device gives the document ratio 1.
    document.SetDevicePixelRatio(painter->device() ? painter->device()->devicePixelRatio() : 1.0);
    document.SetMiniHtml(html, item.font, item.palette.color(QPalette::Link));
    QTextOption textOption = document.defaultTextOption();
    // An item is one line: text wider than the text rectangle is cut by the clip below rather than
    // wrapped.
    textOption.setWrapMode(QTextOption::NoWrap);
    document.setDefaultTextOption(textOption);

    QAbstractTextDocumentLayout::PaintContext context;
    // A disabled item takes its text colour from the Disabled group; a selected one uses
    // HighlightedText so the text stays readable on the highlight.
    const QPalette::ColorGroup group = (item.state & QStyle::State_Enabled) ? QPalette::Active : QPalette::Disabled;
    const bool selected = item.state & QStyle::State_Selected;
    context.palette = item.palette;
    context.palette.setColor(QPalette::Text, item.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));

    // The text starts one pixel past the focus frame's margin.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    // Centres the document vertically, e.g. a text rectangle at y 10 with height 20 and a document
    // 16 high gives top 12.
    const qreal top = textRect.top() + (textRect.height() - document.size().height()) / 2;
    painter->save();
    painter->setClipRect(textRect);
    painter->translate(textRect.left() + margin, top);
    // The clip is in the translated coordinates: with top 12 and the rectangle at y 10, it starts
    // at y -2 and at x -margin, covering the whole text rectangle.
    context.clip = QRectF(-margin, textRect.top() - top, textRect.width(), textRect.height());
    document.documentLayout()->draw(painter, context);
    painter->restore();
}

QSize THtmlItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    TMiniHtmlDocument document;
    document.SetImages(images_);
    document.SetMiniHtml(FromQString(index.data(role_).toString()), item.font);
    // The style's size for a plain text as wide and as high as the drawn one.
    const QFontMetrics metrics(item.font);
    const int width = static_cast<int>(std::ceil(document.idealWidth()));
    // The HTML's width in spaces, e.g. an ideal width of 75 and a space of 4 pixels give 18
    // spaces; max(1, …) keeps a zero-width space from dividing by zero.
    const int spaces = std::max(0, width / std::max(1, metrics.horizontalAdvance(QLatin1Char(' '))));
    item.text = QString(spaces, QLatin1Char(' '));
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    QSize size = style->sizeFromContents(QStyle::CT_ItemViewItem, &item, QSize(), widget);
    // The spaces round down and pictures can be taller than a text line, so both sides are raised
    // to the document's own size (75 in the example above).
    size.setWidth(std::max(size.width(), width));
    size.setHeight(std::max(size.height(), static_cast<int>(std::ceil(document.size().height()))));
    return size;
}

QPixmap RenderMiniHtml(std::string_view cp1252MiniHtml, const QFont& font, const QColor& textColor, int maxWidth,
                       qreal devicePixelRatio, const TImageList* images) {
    // A zero, negative or NaN ratio becomes 1; the negated test also catches NaN.
    if (!(devicePixelRatio > 0)) devicePixelRatio = 1.0;
    TMiniHtmlDocument document;
    document.SetImages(images);
    document.SetDevicePixelRatio(devicePixelRatio);
    document.SetMiniHtml(cp1252MiniHtml, font);
    if (maxWidth > 0) {
        // Measures unwrapped first; only a text wider than maxWidth wraps, e.g. an ideal width of
        // 300 with maxWidth 200 is laid out 200 wide.
        document.setTextWidth(-1);
        if (document.idealWidth() > maxWidth) document.setTextWidth(maxWidth);
    }
    const QSizeF size(std::ceil(document.idealWidth()), std::ceil(document.size().height()));
    // The pixmap is in device pixels, e.g. 40×15 at ratio 1.5 gives 60×23 after rounding, and at
    // least 1×1 so an empty text still gives a valid pixmap.
    QPixmap pixmap((size * devicePixelRatio).toSize().expandedTo(QSize(1, 1)));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, textColor);
    document.documentLayout()->draw(&painter, context);
    return pixmap;
}

}  // namespace zr
