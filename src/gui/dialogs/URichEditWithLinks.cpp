/*
 * Finds web addresses in each line of a plain-text edit, paints them as underlined links and turns
 * clicks on them into a signal. FindWebAddresses is the single source of link spans: the
 * highlighter calls it for each block it formats, and LinkAt calls it again on the block under the
 * mouse, so the painted link and the clickable link agree. Mouse moves switch the cursor over a
 * link, and a left release with no selection emits HyperlinkClicked with document positions.
 * Ctrl+Tab is claimed in the shortcut-override phase so that keyPressEvent can insert a tab.
 */
#include "gui/dialogs/URichEditWithLinks.h"

#include "gui/common/ULookAndFeel.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>

namespace zr {
namespace {

const QColor kFrameColour(240, 202, 166);

bool IsTabInsertion(const QKeyEvent* e) {
    // The keypad modifier is masked out, so Ctrl+Tab counts whether or not it comes from the
    // keypad; with Shift or Alt held as well it is no tab insertion.
    return e->key() == Qt::Key_Tab && (e->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

}  // namespace

std::vector<TLinkSpan> FindWebAddresses(const QString& line) {
    static const QRegularExpression address(QStringLiteral(R"((https?://|ftp://|mailto:|www\.)[^\s<>"]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    // A sentence that ends with an address ends with its punctuation, not the address with it.
    static const QString trailing = QStringLiteral(".,;:!?)]}'");
    std::vector<TLinkSpan> spans;
    for (auto it = address.globalMatch(line); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const int start = static_cast<int>(match.capturedStart());
        int end = static_cast<int>(match.capturedEnd());
        while (end > start && trailing.contains(line.at(end - 1))) --end;
        // "www." or "http://" alone is no address.
        if (end <= match.capturedEnd(1)) continue;
        // A word that merely ends in "www." or "http" (as in "xhttp://") is no start of an address.
        if (start > 0 && line.at(start - 1).isLetterOrNumber()) continue;
        // Offsets are QString positions within the line, the same units setFormat and block
        // positions use.
        spans.push_back({start, end});
    }
    return spans;
}

TLinkHighlighter::TLinkHighlighter(QTextDocument* document, const QColor& linkColour) : QSyntaxHighlighter(document) {
    linkFormat_.setForeground(linkColour);
    linkFormat_.setFontUnderline(true);
}

void TLinkHighlighter::highlightBlock(const QString& text) {
    // setFormat takes a length, so the exclusive end minus the start is passed.
    for (const TLinkSpan& span : FindWebAddresses(text)) setFormat(span.start, span.end - span.start, linkFormat_);
}

TRichEditWithLinks::TRichEditWithLinks(QWidget* parent) : QTextEdit(parent) {
    // Pastes and drops come in as plain text, so block text is exactly what FindWebAddresses
    // scans.
    setAcceptRichText(false);
    setFont(FormFont(13));
    // Plain Tab leaves the edit; only Ctrl+Tab, handled in event and keyPressEvent, writes a tab.
    setTabChangesFocus(true);
    // Tab stops every half inch, as in the system's rich edit.
    setTabStopDistance(48);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // No sunken border: one plain line in the frame colour.
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    QPalette colours = palette();
    // A plain box frame is drawn in the WindowText colour, so this colours the frame line.
    colours.setColor(QPalette::WindowText, kFrameColour);
    setPalette(colours);
    // The highlighter is created with the document as its parent and takes the palette's link
    // colour once, at construction.
    highlighter_ = new TLinkHighlighter(document(), palette().color(QPalette::Link));
    // Without tracking, mouseMoveEvent would arrive only while a button is held, and the hand
    // cursor would not follow the mouse over links.
    viewport()->setMouseTracking(true);
}

bool TRichEditWithLinks::LinkAt(const QPoint& viewportPoint, int& start, int& end, QString& text) const {
    // Scroll bar values shift viewport points into document coordinates; a point at y 10 with the
    // view scrolled 200 down hits document y 210.
    const QPointF documentPoint(viewportPoint.x() + horizontalScrollBar()->value(),
                                viewportPoint.y() + verticalScrollBar()->value());
    // ExactHit gives -1 for points off the text, such as the blank space right of a short line, so
    // those are no link.
    const int position = document()->documentLayout()->hitTest(documentPoint, Qt::ExactHit);
    if (position < 0) return false;
    const QTextBlock block = document()->findBlock(position);
    if (!block.isValid()) return false;
    const int offset = position - block.position();
    for (const TLinkSpan& span : FindWebAddresses(block.text())) {
        // The end is exclusive, so the character right after an address is not part of the link.
        if (offset >= span.start && offset < span.end) {
            start = block.position() + span.start;
            end = block.position() + span.end;
            text = block.text().mid(span.start, span.end - span.start);
            return true;
        }
    }
    return false;
}

bool TRichEditWithLinks::event(QEvent* e) {
    // Ctrl+Tab would otherwise be taken as a shortcut before it reaches the text.
    if (e->type() == QEvent::ShortcutOverride && IsTabInsertion(static_cast<QKeyEvent*>(e))) {
        // Accepting the override makes the key arrive as an ordinary key press, where
        // keyPressEvent handles it.
        e->accept();
        return true;
    }
    return QTextEdit::event(e);
}

void TRichEditWithLinks::keyPressEvent(QKeyEvent* e) {
    // In a read-only edit Ctrl+Tab goes on to the base handling instead of writing anything.
    if (IsTabInsertion(e) && !isReadOnly()) {
        insertPlainText(QStringLiteral("\t"));
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_PageUp || e->key() == Qt::Key_PageDown || e->key() == Qt::Key_End)
        Q_EMIT BlockKeyDown(e->key());
    QTextEdit::keyPressEvent(e);
}

void TRichEditWithLinks::mouseMoveEvent(QMouseEvent* e) {
    // The base handling runs first so that drag-selecting keeps working; only the cursor shape is
    // changed afterwards.
    QTextEdit::mouseMoveEvent(e);
    int start = 0;
    int end = 0;
    QString text;
    viewport()->setCursor(LinkAt(e->position().toPoint(), start, end, text) ? Qt::PointingHandCursor : Qt::IBeamCursor);
}

void TRichEditWithLinks::mouseReleaseEvent(QMouseEvent* e) {
    QTextEdit::mouseReleaseEvent(e);
    // A release that ends a drag-selection counts as selecting, not as clicking the link under it.
    if (e->button() != Qt::LeftButton || textCursor().hasSelection()) return;
    int start = 0;
    int end = 0;
    QString text;
    if (LinkAt(e->position().toPoint(), start, end, text)) Q_EMIT HyperlinkClicked(start, text, end);
}

}  // namespace zr
