/*
 * Implements the mini-HTML label on a TMiniHtmlDocument that is built lazily. Setters store the
 * text or option and call Rebuild, which only marks the document stale, refreshes the accessible
 * name and focus policy and asks for new geometry. Build reads the text into the document when
 * something first needs it, and LayOut changes the text width only when it differs from the last
 * one, so size hints, painting, hit tests and link frames all read one line layout. In ellipsis
 * mode one unwrapped line is clipped at EllipsisCut, and the dots are drawn by hand after it.
 * Keyboard focus steps through the link spans gathered from the document's anchor fragments.
 */
#include "gui/common/UHtmlLabel.h"

#include "gui/common/UMiniHtmlDocument.h"
#include "gui/common/UQtText.h"
#include "text/UMiniHtml.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QStyleOptionFocusRect>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

namespace zr {

namespace {

// Screen readers read a label's text; the form name that NameControl gives is its description.
class TAccessibleHtmlLabel : public QAccessibleWidget {
public:
    // Announced as static text, not as a generic widget.
    explicit TAccessibleHtmlLabel(THTMLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        const auto* label = static_cast<const THTMLabel*>(widget());
        // The name is always the plain text, whatever accessibleName holds; the description falls
        // back to objectName when none is set.
        if (t == QAccessible::Name) return label->PlainText();
        if (t == QAccessible::Description) {
            const QString description = label->accessibleDescription();
            return description.isEmpty() ? label->objectName() : description;
        }
        return QAccessibleWidget::text(t);
    }
};

// Answers only for the class name "zr::THTMLabel"; every other object gets nullptr, so Qt's
// default interfaces stay in use for it.
QAccessibleInterface* AccessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("zr::THTMLabel") && object && object->isWidgetType())
        return new TAccessibleHtmlLabel(static_cast<THTMLabel*>(object));
    return nullptr;
}

// Searches nested layouts too, so a label inside a sub-layout of its parent counts as managed.
bool LayoutHolds(const QLayout* layout, const QWidget* widget) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget) return true;
        if (item->layout() && LayoutHolds(item->layout(), widget)) return true;
    }
    return false;
}

// Three plain dots, both measured and drawn, so the cut and the drawing agree on their width.
const QString kEllipsis = QStringLiteral("...");

}  // namespace

THTMLabel::THTMLabel(QWidget* parent) : QWidget(parent), document_(std::make_unique<TMiniHtmlDocument>()) {
    // A function-local static is initialised once, so the factory is installed by the first label
    // only, however many are made.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(AccessibleFactory);
        return true;
    }();
    (void)factoryInstalled;
    // Without tracking, mouseMoveEvent would arrive only while a button is held, and the hand
    // cursor over links could not follow the mouse.
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Lets layouts ask heightForWidth; hasHeightForWidth turns this off again in ellipsis mode.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Sets accessible name, focus policy and geometry for the empty text as well.
    Rebuild();
}

THTMLabel::~THTMLabel() = default;

void THTMLabel::SetHtmlText(std::string_view cp1252MiniHtml) {
    // The same text again leaves document, focus and geometry untouched.
    if (html_ == cp1252MiniHtml) return;
    html_ = std::string(cp1252MiniHtml);
    Rebuild();
}

std::string THTMLabel::HtmlText() const { return html_; }

QString THTMLabel::PlainText() const { return ToQString(MiniHtmlToPlainText(html_)); }

void THTMLabel::SetImages(const TImageList* images) {
    // Rebuilds even when the same list is set again.
    document_->SetImages(images);
    Rebuild();
}

void THTMLabel::SetEllipsis(bool on) {
    if (ellipsis_ == on) return;
    ellipsis_ = on;
    Rebuild();
}

void THTMLabel::SetWordWrap(bool on) {
    if (wordWrap_ == on) return;
    wordWrap_ = on;
    Rebuild();
}

void THTMLabel::SetAutoSize(bool on) {
    // The document does not depend on auto size, so only the height is brought up to date, with no
    // rebuild.
    autoSize_ = on;
    FollowText();
}

const QTextDocument* THTMLabel::Document() const {
    // Laid out at the current contents width, so positions read from it match what is painted.
    LayOut(contentsRect().width());
    return document_.get();
}

QPoint THTMLabel::TextOrigin() const { return contentsRect().topLeft(); }

// A window sets a label's text, font, pictures and options one after the other before it is shown, and
// reading the text into the document is most of a label's cost: the document is built once, when it is
// first asked for.
void THTMLabel::Rebuild() {
    // Only marks the document stale; Build does the work on its next use.
    built_ = false;
    // PlainText converts html_ directly, so the accessible name needs no built document.
    setAccessibleName(PlainText());
    // Only a label with links is a stop of the keyboard.
    const bool links = html_.find("<A") != std::string::npos || html_.find("<a") != std::string::npos;
    setFocusPolicy(links && !LinkSpans().empty() ? Qt::TabFocus : Qt::NoFocus);
    // Old link indexes refer to the old text.
    focusedLink_ = -1;
    // Height and geometry follow the new text before the repaint is asked for.
    FollowText();
    update();
}

void THTMLabel::Build() const {
    if (built_) return;
    built_ = true;
    QTextOption option = document_->defaultTextOption();
    // Ellipsis overrides word wrap: the line stays unwrapped so it can be cut.
    // WrapAtWordBoundaryOrAnywhere also breaks a word longer than the line.
    option.setWrapMode(wordWrap_ && !ellipsis_ ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    document_->setDefaultTextOption(option);
    // Font and link colour are the widget's at build time; changeEvent rebuilds when either
    // changes.
    document_->SetMiniHtml(html_, font(), palette().color(QPalette::Link));
    document_->setTextWidth(-1);
    // The ideal width of the unwrapped text, rounded up, is the width sizeHint starts from.
    naturalWidth_ = static_cast<int>(std::ceil(document_->idealWidth()));
    // The setTextWidth(-1) just above already laid the document out unwrapped, yet the cache is
    // reset, so the next LayOut sets the width once more.
    laidOutWidth_ = -1;
}

void THTMLabel::LayOut(int contentsWidth) const {
    Build();
    // A wrapping label gets at least 1 pixel, since a negative text width would mean no wrapping
    // at all; an unwrapped one always uses -1.
    const int width = (wordWrap_ && !ellipsis_) ? std::max(1, contentsWidth) : -1;
    // Same width as last time: the layout in place is reused, e.g. repeated paints at 200 pixels
    // lay the text out once.
    if (laidOutWidth_ == width) return;
    document_->setTextWidth(width);
    laidOutWidth_ = width;
    // Qt lays out lazily; the lines are read directly below (ellipsis, links).
    (void)document_->size();
}

int THTMLabel::HeightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    // The width given includes the margins; the document gets only the contents width.
    LayOut(width - margins.left() - margins.right());
    int height;
    const QTextBlock first = document_->begin();
    // In ellipsis mode only the first line counts: its block's y plus the line's y and height,
    // rounded up; any further lines or blocks are left out.
    if (ellipsis_ && first.layout() && first.layout()->lineCount() > 0) {
        const QTextLine line = first.layout()->lineAt(0);
        height = static_cast<int>(std::ceil(first.layout()->position().y() + line.y() + line.height()));
    } else {
        height = static_cast<int>(std::ceil(document_->size().height()));
    }
    return height + margins.top() + margins.bottom();
}

// An ellipsis label's height does not depend on its width, so layouts take sizeHint's height
// instead of asking.
bool THTMLabel::hasHeightForWidth() const { return !ellipsis_; }

int THTMLabel::heightForWidth(int width) const { return HeightForWidth(width); }

QSize THTMLabel::sizeHint() const {
    Build();
    const QMargins margins = contentsMargins();
    // A wrapping label offers a moderate width and lets the layout ask the height for the width it gets.
    const int natural = (wordWrap_ && !ellipsis_) ? std::min(naturalWidth_, 480) : naturalWidth_;
    const int width = natural + margins.left() + margins.right();
    return {width, HeightForWidth(width)};
}

QSize THTMLabel::minimumSizeHint() const {
    const QMargins margins = contentsMargins();
    // A label that neither wraps nor cuts cannot shrink, so its minimum is its full size.
    if (!wordWrap_ && !ellipsis_) return sizeHint();
    // Room for the dots, or about eight wide letters when wrapping, but never wider than the
    // text's own width; the height is one line of the font plus the margins.
    const int width = fontMetrics().horizontalAdvance(ellipsis_ ? kEllipsis : QStringLiteral("MMMMMMMM"));
    return {std::min(width, sizeHint().width() - margins.left() - margins.right()) + margins.left() + margins.right(),
            fontMetrics().height() + margins.top() + margins.bottom()};
}

bool THTMLabel::ManagedByLayout() const {
    const QWidget* parent = parentWidget();
    // Only a layout of the parent that holds the label counts; a child placed outside that layout
    // sizes itself.
    return parent && parent->layout() && LayoutHolds(parent->layout(), this);
}

void THTMLabel::FollowText() {
    // A hand-placed label of width 0 has not been sized yet and keeps its height.
    if (autoSize_ && !ManagedByLayout() && width() > 0) {
        const int height = HeightForWidth(width());
        if (height != this->height()) resize(width(), height);
    }
    // Always called, so a managing layout asks sizeHint and heightForWidth again.
    updateGeometry();
}

int THTMLabel::EllipsisCut() const {
    LayOut(contentsRect().width());
    const QTextBlock first = document_->begin();
    // No laid-out line (no document lines) means nothing to cut.
    if (!first.layout() || first.layout()->lineCount() == 0) return -1;
    const QTextLine line = first.layout()->lineAt(0);
    const qreal available = contentsRect().width();
    // The line fits when its natural width plus the block's x offset is within the contents width.
    if (line.naturalTextWidth() + first.layout()->position().x() <= available) return -1;
    // The dots wear the style of the text they follow, so their width is that style's.
    const qreal start = first.layout()->position().x();
    qreal room = available - fontMetrics().horizontalAdvance(kEllipsis) - start;
    // First pass measures the dots in the widget's font; CursorOnCharacter gives the start of the
    // character under x, so a character that only partly fits is dropped.
    int position = line.xToCursor(std::max<qreal>(0, room), QTextLine::CursorOnCharacter);
    // Second pass re-measures the dots in the font of the text they follow and finds the cut
    // again, e.g. room 91 for dots of 9 pixels becomes 90 when that text is bold and its dots are
    // 10.
    room = available - QFontMetricsF(FontBefore(first.position() + position)).horizontalAdvance(kEllipsis) - start;
    position = line.xToCursor(std::max<qreal>(0, room), QTextLine::CursorOnCharacter);
    // The cut in contents coordinates, rounded down to a whole pixel.
    return static_cast<int>(std::floor(line.cursorToX(position) + start));
}

QFont THTMLabel::FontBefore(int position) const {
    QTextCursor cursor(document_.get());
    // Clamped into the document, whose character count includes the final paragraph separator; a
    // cursor's charFormat is that of the character before it.
    cursor.setPosition(std::clamp(position, 0, std::max(0, document_->characterCount() - 1)));
    // resolve fills properties the fragment leaves unset from the document's default font, so a
    // fragment that only sets bold still has family and size.
    return cursor.charFormat().font().resolve(document_->defaultFont());
}

QString THTMLabel::AnchorAt(const QPoint& position) const {
    LayOut(contentsRect().width());
    // Widget coordinates become document coordinates by taking off the contents margins.
    const QPoint inText = position - TextOrigin();
    if (ellipsis_) {
        const int cut = EllipsisCut();
        // A point on the dots or on the hidden text past the cut has no link.
        if (cut >= 0 && inText.x() >= cut) return {};
    }
    return document_->documentLayout()->anchorAt(inText);
}

std::vector<THTMLabel::TLinkSpan> THTMLabel::LinkSpans() const {
    Build();
    std::vector<TLinkSpan> spans;
    for (QTextBlock block = document_->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            // Anchors without a target are skipped, and so are not links.
            if (!format.isAnchor() || format.anchorHref().isEmpty()) continue;
            const int start = fragment.position();
            const int end = start + fragment.length();
            // A link written in several fonts is one link.
            if (!spans.empty() && spans.back().target == format.anchorHref() && spans.back().end == start)
                spans.back().end = end;
            else
                spans.push_back({format.anchorHref(), start, end});
        }
    }
    return spans;
}

QStringList THTMLabel::LinkTargets() const {
    QStringList targets;
    for (const TLinkSpan& link : LinkSpans()) targets << link.target;
    return targets;
}

QRect THTMLabel::LinkRect(const TLinkSpan& link) const {
    LayOut(contentsRect().width());
    QRectF rect;
    // Walks the link line by line; a link that wraps gives the union of its parts on each line.
    for (int position = link.start; position < link.end;) {
        const QTextBlock block = document_->findBlock(position);
        const QTextLayout* layout = block.layout();
        if (!block.isValid() || layout == nullptr) break;
        const QTextLine line = layout->lineForTextPosition(position - block.position());
        if (!line.isValid()) break;
        // The end of this line in document positions, to cut the link's part at the line's end.
        const int lineEnd = block.position() + line.textStart() + line.textLength();
        const int until = std::min(link.end, lineEnd);
        const qreal from = line.cursorToX(position - block.position());
        const qreal to = line.cursorToX(until - block.position());
        const QPointF origin = layout->position();
        rect |= QRectF(origin.x() + from, origin.y() + line.y(), to - from, line.height());
        // Stops when a line makes no progress, which would otherwise loop forever.
        if (until <= position) break;
        position = until;
    }
    // Aligned to whole pixels, moved into widget coordinates and widened a pixel on each side so
    // the frame does not touch the glyphs.
    return rect.toAlignedRect().translated(TextOrigin()).adjusted(-1, 0, 1, 0);
}

void THTMLabel::focusInEvent(QFocusEvent* event) {
    const std::vector<TLinkSpan> links = LinkSpans();
    // Tab lands on the first link, Shift+Tab on the last, e.g. with 3 links on index 2.
    focusedLink_ = links.empty() ? -1 : event->reason() == Qt::BacktabFocusReason ? static_cast<int>(links.size()) - 1 : 0;
    update();
    QWidget::focusInEvent(event);
}

void THTMLabel::focusOutEvent(QFocusEvent* event) {
    // Without focus no link is marked, and paint draws no frame.
    focusedLink_ = -1;
    update();
    QWidget::focusOutEvent(event);
}

bool THTMLabel::focusNextPrevChild(bool next) {
    const int count = static_cast<int>(LinkSpans().size());
    // Tab moves between links only while the label has focus and stands on one; past either end,
    // e.g. Tab on the last of 3 links, the focus goes on to the next control.
    if (hasFocus() && focusedLink_ >= 0) {
        const int to = focusedLink_ + (next ? 1 : -1);
        if (to >= 0 && to < count) {
            focusedLink_ = to;
            update();
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

void THTMLabel::keyPressEvent(QKeyEvent* event) {
    const std::vector<TLinkSpan> links = LinkSpans();
    // Return, the keypad's Enter and Space follow the focused link.
    const bool follow = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
    if (follow && focusedLink_ >= 0 && focusedLink_ < static_cast<int>(links.size())) {
        event->accept();
        // Only the signal is emitted; what following a target means is up to its receiver.
        Q_EMIT AnchorClicked(links[static_cast<size_t>(focusedLink_)].target);
        return;
    }
    QWidget::keyPressEvent(event);
}

void THTMLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = contentsRect();
    LayOut(area.width());
    // Set at every paint from the widget's current ratio, so a move to a screen with another
    // scaling is picked up.
    document_->SetDevicePixelRatio(devicePixelRatioF());

    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    // The text colour is the foreground role's, from the Disabled group when the label is
    // disabled.
    context.palette.setColor(QPalette::Text, palette().color(group, foregroundRole()));

    // From here the painter works in contents coordinates, as the document's layout does.
    painter.translate(area.topLeft());
    QRectF clip(0, 0, area.width(), area.height());
    int cut = -1;
    if (ellipsis_) {
        cut = EllipsisCut();
        // The clip keeps only the first line and, when cut, only the part before the dots.
        clip.setHeight(HeightForWidth(width()) - contentsMargins().top() - contentsMargins().bottom());
        if (cut >= 0) clip.setWidth(cut);
    }
    painter.save();
    painter.setClipRect(clip);
    context.clip = clip;
    document_->documentLayout()->draw(&painter, context);
    painter.restore();

    if (cut >= 0) {
        const QTextBlock first = document_->begin();
        const QTextLine line = first.layout()->lineAt(0);
        const int position =
            line.xToCursor(cut - first.layout()->position().x(), QTextLine::CursorBetweenCharacters);
        QTextCursor cursor(document_.get());
        cursor.setPosition(first.position() + std::max(0, position));
        const QTextCharFormat format = cursor.charFormat();
        painter.setFont(FontBefore(first.position() + std::max(0, position)));
        // The dots take the explicit foreground colour of that character, otherwise the label's
        // text colour.
        painter.setPen(format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color()
                                                                         : context.palette.color(QPalette::Text));
        // The dots sit on the first line's baseline: block y plus line y plus ascent.
        const qreal baseline = first.layout()->position().y() + line.y() + line.ascent();
        painter.drawText(QPointF(cut, baseline), kEllipsis);
    }

    const std::vector<TLinkSpan> links = hasFocus() ? LinkSpans() : std::vector<TLinkSpan>();
    if (focusedLink_ >= 0 && focusedLink_ < static_cast<int>(links.size())) {
        // LinkRect is in widget coordinates, so the contents translation is undone before the
        // frame is drawn.
        painter.resetTransform();
        QStyleOptionFocusRect frame;
        frame.initFrom(this);
        frame.rect = LinkRect(links[static_cast<size_t>(focusedLink_)]);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
    }
}

void THTMLabel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Resizing from inside resizeEvent sends one more resize event, which finds the height already
    // right and stops.
    if (autoSize_ && !ManagedByLayout()) {
        const int height = HeightForWidth(width());
        if (height != this->height()) resize(width(), height);
    }
}

void THTMLabel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The document was built with the old font and link colour.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) Rebuild();
}

void THTMLabel::mouseMoveEvent(QMouseEvent* event) {
    if (AnchorAt(event->position().toPoint()).isEmpty())
        unsetCursor();
    else
        setCursor(Qt::PointingHandCursor);
    QWidget::mouseMoveEvent(event);
}

void THTMLabel::mousePressEvent(QMouseEvent* event) {
    // Only a left press on a link is remembered; any other press goes to QWidget's default
    // handling.
    pressedAnchor_ = event->button() == Qt::LeftButton ? AnchorAt(event->position().toPoint()) : QString();
    if (pressedAnchor_.isEmpty()) QWidget::mousePressEvent(event);
}

void THTMLabel::mouseReleaseEvent(QMouseEvent* event) {
    const QString pressed = pressedAnchor_;
    pressedAnchor_.clear();
    // A click needs the left button released over the same link it was pressed on; moving off
    // before release cancels it.
    if (!pressed.isEmpty() && event->button() == Qt::LeftButton &&
        AnchorAt(event->position().toPoint()) == pressed) {
        Q_EMIT AnchorClicked(pressed);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void THTMLabel::leaveEvent(QEvent* event) {
    // Leaving may not pass a move event off the link, so the cursor is reset here.
    unsetCursor();
    QWidget::leaveEvent(event);
}

}  // namespace zr
