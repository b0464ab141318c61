// The text document behind every view of mini-HTML (labels, menu entries, tree nodes, drag images).
#pragma once

#include <QColor>
#include <QTextDocument>

#include <string_view>

namespace zr {

class TImageList;

// Resolves "idx:N" from the image list, drawn for the screen's pixel ratio, and loads nothing else: a message
// quoting a host's or user's text must not make the view read files.
class TMiniHtmlDocument : public QTextDocument {
public:
    explicit TMiniHtmlDocument(QObject* parent = nullptr);

    // The text in the font (its weight is the text's base weight, see TMiniHtmlOptions); links in linkColor.
    void SetMiniHtml(std::string_view cp1252MiniHtml, const QFont& font, const QColor& linkColor = QColor(0, 0, 255));

    void SetImages(const TImageList* images) { images_ = images; }
    const TImageList* Images() const { return images_; }
    // The pictures are asked for at every drawing, so a move to another screen needs only a new ratio.
    void SetDevicePixelRatio(qreal ratio) { devicePixelRatio_ = ratio; }

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    const TImageList* images_ = nullptr;
    qreal devicePixelRatio_ = 1.0;
};

}  // namespace zr
