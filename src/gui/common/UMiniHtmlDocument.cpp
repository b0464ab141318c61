#include "gui/common/UMiniHtmlDocument.h"

#include "gui/common/UImageList.h"
#include "text/UMiniHtml.h"

#include <QFontMetrics>
#include <QPixmap>
#include <QTextFrame>
#include <QUrl>

#include <cmath>

namespace zr {

TMiniHtmlDocument::TMiniHtmlDocument(QObject* parent) : QTextDocument(parent) {
    setDocumentMargin(0);
    setUndoRedoEnabled(false);
}

void TMiniHtmlDocument::SetMiniHtml(std::string_view cp1252MiniHtml, const QFont& font, const QColor& linkColor) {
    TMiniHtmlOptions options;
    options.bold = font.bold();
    options.linkColor = linkColor.name().toStdString();
    setDefaultFont(font);
    setHtml(QString::fromUtf8(MiniHtmlToRichText(cp1252MiniHtml, options)));
    // Some fonts (Tahoma among them) draw the dots of capital umlauts above their own ascent; the first
    // line would lose them at the document's top edge. The overshoot becomes the top margin.
    const QFontMetrics metrics(font);
    const int overshoot = std::max(0, -metrics.boundingRect(QStringLiteral("\u00C4\u00D6\u00DC")).top() - metrics.ascent());
    QTextFrameFormat root = rootFrame()->frameFormat();
    root.setTopMargin(overshoot);
    rootFrame()->setFrameFormat(root);
}

QVariant TMiniHtmlDocument::loadResource(int type, const QUrl& name) {
    if (type != QTextDocument::ImageResource || name.scheme() != QLatin1String("idx")) return {};
    bool ok = false;
    const int index = name.path().toInt(&ok);
    if (!ok) return {};
    QPixmap pixmap = images_ ? images_->Pixmap(index, devicePixelRatio_) : QPixmap();
    if (pixmap.isNull()) {
        // A picture the list does not have takes its room but stays empty, instead of Qt's broken-image sign.
        const int size = images_ ? images_->Size() : 16;
        const int pixels = std::max(1, static_cast<int>(std::lround(size * devicePixelRatio_)));
        pixmap = QPixmap(pixels, pixels);
        pixmap.fill(Qt::transparent);
        pixmap.setDevicePixelRatio(devicePixelRatio_);
    }
    // Not kept by the document: the list keeps its pixmaps per ratio.
    return pixmap;
}

}  // namespace zr
