// A plain-text edit that shows web addresses as links. A released left click on a link with nothing
// selected raises HyperlinkClicked; whoever wants links followed connects it, so by default a link is only
// shown. Tab moves the focus; Ctrl+Tab puts a tab into the text.
#pragma once

#include <QSyntaxHighlighter>
#include <QTextEdit>

#include <vector>

namespace zr {

// Where a web address lies in one line of text: start and end (exclusive) as offsets into the line.
struct TLinkSpan {
    int start = 0;
    int end = 0;
};
// The web addresses in a line: those beginning with "http://", "https://", "ftp://", "mailto:" or "www.",
// up to the next blank, quote or angle bracket, without punctuation that ends a sentence.
std::vector<TLinkSpan> FindWebAddresses(const QString& line);

// Underlines the web addresses of each block in the link colour.
class TLinkHighlighter : public QSyntaxHighlighter {
public:
    TLinkHighlighter(QTextDocument* document, const QColor& linkColour);

protected:
    void highlightBlock(const QString& text) override;

private:
    QTextCharFormat linkFormat_;
};

class TRichEditWithLinks : public QTextEdit {
    Q_OBJECT
public:
    explicit TRichEditWithLinks(QWidget* parent = nullptr);

    // The link under the point (viewport coordinates) as document positions; false when there is none.
    bool LinkAt(const QPoint& viewportPoint, int& start, int& end, QString& text) const;

Q_SIGNALS:
    // A link was clicked: its first document position, its text and the position after it.
    void HyperlinkClicked(int start, const QString& text, int end);
    // Page Up, Page Down or End was pressed (the key as Qt::Key); the key does its usual work afterwards.
    void BlockKeyDown(int key);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    TLinkHighlighter* highlighter_ = nullptr;
};

}  // namespace zr
