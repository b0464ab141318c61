/*
 * Shows mini-HTML menu entries by keeping each action's raw HTML in a dynamic property and letting
 * a proxy style draw it. AddHtmlAction gives the action a plain-text label, with "&" escaped, and
 * stores the HTML bytes. initStyleOption cuts an HTML entry's text down to its shortcut part and
 * remembers which action and option it filled last. The style's sizeFromContents uses that
 * remembered pair to size the entry from the HTML, and drawControl lets the base style draw the
 * entry without its text before painting the HTML where that style puts text. TextLeft finds that
 * place once per kind of entry by comparing two trial drawings.
 */
#include "gui/common/UHtmlMenu.h"

#include "gui/common/UImageList.h"
#include "gui/common/UMiniHtmlDocument.h"
#include "gui/common/UQtText.h"
#include "text/UMiniHtml.h"

#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QTextDocument>

#include <cmath>

namespace zr {
namespace {

// The name of the dynamic property that holds an action's HTML bytes.
constexpr const char* kHtmlProperty = "zrMiniHtml";

// Draws the entries of a THtmlMenu: the style paints the entry without its text (background, highlight,
// check mark, picture, shortcut, submenu arrow), then the mini-HTML goes where the style puts text.
class THtmlMenuStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        // initStyleOption has already emptied an HTML entry's text, so the base style draws
        // everything but that text.
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element != CE_MenuItem) return;
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        const auto* menu = qobject_cast<const THtmlMenu*>(widget);
        if (!item || !menu || item->menuItemType == QStyleOptionMenuItem::Separator) return;
        // The option carries no action, so the entry is found by its centre; entries without HTML
        // keep the style's own text.
        const QAction* action = menu->actionAt(item->rect.center());
        if (!action || THtmlMenu::HtmlOf(action).empty()) return;

        TMiniHtmlDocument document;
        document.SetMiniHtml(THtmlMenu::HtmlOf(action), item->font, item->palette.color(QPalette::Link));

        const bool enabled = item->state & State_Enabled;
        // Only an enabled entry counts as selected, so a disabled one under the highlight keeps
        // its disabled text colour.
        const bool selected = enabled && (item->state & State_Selected);
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette = item->palette;
        context.palette.setColor(QPalette::Text,
                                 item->palette.color(enabled ? QPalette::Active : QPalette::Disabled,
                                                     selected ? QPalette::HighlightedText : QPalette::Text));

        const int left = TextLeft(*item, widget);
        // The right edge leaves the shortcut column plus 8 pixels free.
        const int right = item->rect.right() - item->reservedShortcutWidth - 8;
        const qreal top = item->rect.top() + (item->rect.height() - document.size().height()) / 2;
        painter->save();
        // max keeps the clip from turning inside out when the shortcut column leaves no room.
        painter->setClipRect(QRect(QPoint(left, item->rect.top()), QPoint(std::max(left, right), item->rect.bottom())));
        painter->translate(left, top);
        // The clip is in the translated coordinates, so its top is the entry's top minus the
        // text's offset.
        context.clip = QRectF(0, item->rect.top() - top, right - left + 1, item->rect.height());
        document.documentLayout()->draw(painter, context);
        painter->restore();
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                           const QWidget* widget) const override {
        QSize size = contentsSize;
        const auto* menu = qobject_cast<const THtmlMenu*>(widget);
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (type == CT_MenuItem && menu && item) {
            // sizeFromContents receives only the option; it is matched by address to the option
            // initStyleOption filled last, and any other option gets the default size.
            const QAction* action = menu->PreparedAction(option);
            if (action && !THtmlMenu::HtmlOf(action).empty()) {
                TMiniHtmlDocument document;
                document.SetMiniHtml(THtmlMenu::HtmlOf(action), item->font, item->palette.color(QPalette::Link));
                // The width given was measured from the shortened text, so it is replaced by the
                // HTML's ideal width; the height is only raised.
                size.setWidth(static_cast<int>(std::ceil(document.idealWidth())));
                size.setHeight(std::max(size.height(), static_cast<int>(std::ceil(document.size().height()))));
            }
        }
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }

private:
    // Where the style draws an entry's text depends on the style, the room for pictures and check marks and
    // the font; it is found once per kind of entry by drawing an entry with and without a letter.
    int TextLeft(const QStyleOptionMenuItem& item, const QWidget* widget) const {
        // Everything in the key moves the text in at least one style: style name, icon room, check
        // kind, check room, font and entry height.
        const QString key = QString("%1|%2|%3|%4|%5|%6")
                                .arg(baseStyle()->name())
                                .arg(item.maxIconWidth)
                                .arg(int(item.checkType))
                                .arg(item.menuHasCheckableItems)
                                .arg(item.font.key())
                                .arg(item.rect.height());
        // The offset is cached relative to the entry's left edge and works for any entry with the
        // same key.
        if (const auto found = textLeft_.constFind(key); found != textLeft_.constEnd()) return item.rect.left() + *found;

        QStyleOptionMenuItem probe = item;
        // At least 200 wide, unselected, without picture, check mark or shortcut, so the letter is
        // the only difference between the two drawings.
        probe.rect = QRect(0, 0, std::max(item.rect.width(), 200), item.rect.height());
        probe.state &= ~State_Selected;
        probe.icon = QIcon();
        probe.checked = false;
        probe.reservedShortcutWidth = 0;
        auto draw = [&](const QString& text) {
            QImage image(probe.rect.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            probe.text = text;
            QProxyStyle::drawControl(CE_MenuItem, &probe, &painter, widget);
            return image;
        };
        const QImage without = draw(QString());
        const QImage with = draw(QStringLiteral("W"));
        int left = -1;
        // Columns are scanned left to right; the first one with any changed pixel is where the
        // text starts.
        for (int x = 0; x < with.width() && left < 0; ++x) {
            for (int y = 0; y < with.height(); ++y) {
                if (with.pixel(x, y) != without.pixel(x, y)) {
                    left = x;
                    break;
                }
            }
        }
        // Identical drawings mean no text was found; the guess is the icon room (at least 16) plus
        // 8, e.g. 28 for icons 20 wide.
        if (left < 0) left = std::max(item.maxIconWidth, 16) + 8;
        textLeft_.insert(key, left);
        return item.rect.left() + left;
    }

    // A cache per style, filled from const methods and so mutable.
    mutable QHash<QString, int> textLeft_;
};

QIcon IconOf(const TImageList* images, int index) {
    QIcon icon;
    // A missing list or an index out of range gives an empty icon; null pixmaps are skipped.
    if (!images || index < 0 || index >= images->Count()) return icon;
    // Drawn for the usual screen scalings; Qt takes the nearest.
    for (const qreal ratio : {1.0, 1.25, 1.5, 2.0, 3.0}) {
        const QPixmap pixmap = images->Pixmap(index, ratio);
        if (!pixmap.isNull()) icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace

THtmlMenu::THtmlMenu(QWidget* parent) : QMenu(parent) {
    auto* style = new THtmlMenuStyle;
    // The menu owns its style through the QObject parent and deletes it with itself.
    style->setParent(this);
    setStyle(style);
}

QAction* THtmlMenu::AddHtmlAction(std::string_view cp1252MiniHtml, const TImageList* images, int imageIndex) {
    // "&" in a menu's text marks a mnemonic; the entry's own "&" is doubled so that it stays a character.
    QString text = ToQString(MiniHtmlToPlainText(cp1252MiniHtml));
    // A menu entry's text is one line, so line breaks become spaces.
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('&'), QLatin1String("&&"));
    QAction* action = addAction(IconOf(images, imageIndex), text);
    // The raw bytes, which HtmlOf reads back unchanged.
    action->setProperty(kHtmlProperty, QByteArray(cp1252MiniHtml.data(), static_cast<qsizetype>(cp1252MiniHtml.size())));
    return action;
}

std::string THtmlMenu::HtmlOf(const QAction* action) {
    if (!action) return {};
    // An action without the property gives an empty string and is drawn as a plain entry.
    return action->property(kHtmlProperty).toByteArray().toStdString();
}

const QAction* THtmlMenu::PreparedAction(const QStyleOption* option) const {
    return option == preparedOption_ ? preparedAction_ : nullptr;
}

void THtmlMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const {
    QMenu::initStyleOption(option, action);
    // Remembered for every action, plain ones too, so sizeFromContents can tell which action an
    // option belongs to.
    preparedAction_ = action;
    preparedOption_ = option;
    if (HtmlOf(action).empty()) return;
    // The style draws everything but the text; the shortcut after the tab stays the style's.
    const qsizetype tab = option->text.indexOf(QLatin1Char('\t'));
    // Keeps the text from the tab on, e.g. "Open\tCtrl+O" becomes "\tCtrl+O"; without a tab the
    // text is empty.
    option->text = tab >= 0 ? option->text.mid(tab) : QString();
}

}  // namespace zr
