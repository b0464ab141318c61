// The mini-HTML label of the forms: "<b>", "<br>", colours, links and pictures of the window's image list.
#pragma once

#include <QWidget>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QTextDocument;

namespace zr {

class TImageList;
class TMiniHtmlDocument;

// Its base weight comes from its font(): setFont(FormFont(19, true)) makes it a bold label, in which a text
// that starts with "</b>" begins regular. Its contents margins are the label's border.
class THTMLabel : public QWidget {
    Q_OBJECT
public:
    explicit THTMLabel(QWidget* parent = nullptr);
    ~THTMLabel() override;

    void SetHtmlText(std::string_view cp1252MiniHtml);
    std::string HtmlText() const;
    QString PlainText() const;  // also its accessible name

    void SetImages(const TImageList* images);  // resolves <IMG src="idx:N">; the list outlives the label
    void SetEllipsis(bool on);                  // one line, cut with "..."
    bool Ellipsis() const { return ellipsis_; }
    void SetWordWrap(bool on);                  // default on
    bool WordWrap() const { return wordWrap_; }
    // Height follows the text at the current width (default on). Inside a layout the layout asks
    // heightForWidth; a label placed by hand sets its own height (when its text changes, and when its width
    // changes while it is shown: Qt tells a hidden widget of a resize only when it is shown).
    void SetAutoSize(bool on);
    bool AutoSize() const { return autoSize_; }
    int HeightForWidth(int width) const;

    // The link target at a point of the label; empty where there is no link.
    QString AnchorAt(const QPoint& position) const;
    // The links' targets in reading order. A label with links takes the keyboard focus with Tab, moves from
    // link to link with Tab and Shift+Tab (then on to the next control) and follows one with Enter or Space.
    QStringList LinkTargets() const;
    // The link the keyboard stands on, -1 when none.
    int FocusedLink() const { return focusedLink_; }
    // The laid-out text, for the window tests (positions of links and pictures).
    const QTextDocument* Document() const;
    // Where the text starts inside the label (the contents margins).
    QPoint TextOrigin() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void AnchorClicked(const QString& target);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Rebuild();
    void Build() const;  // the document of the current text, font and options, when Rebuild left it stale
    void LayOut(int contentsWidth) const;
    void FollowText();
    bool ManagedByLayout() const;
    int EllipsisCut() const;  // x where a cut line ends, -1 when the line fits
    QFont FontBefore(int position) const;  // the font of the character before a document position

    // A link's place in the document: [start, end) characters.
    struct TLinkSpan {
        QString target;
        int start;
        int end;
    };
    std::vector<TLinkSpan> LinkSpans() const;
    // Where the link stands in the label, for its focus frame.
    QRect LinkRect(const TLinkSpan& link) const;

    std::string html_;
    int focusedLink_ = -1;
    std::unique_ptr<TMiniHtmlDocument> document_;
    bool ellipsis_ = false;
    bool wordWrap_ = true;
    bool autoSize_ = true;
    QString pressedAnchor_;
    mutable bool built_ = false;
    mutable int naturalWidth_ = 0;
    mutable int laidOutWidth_ = -1;  // the text width the document is laid out for (-1: unwrapped)
};

}  // namespace zr
