/*
 * Turns SVG drawings into square pixmaps on demand. The constructor parses each SVG once into a
 * renderer. Pixmap draws one at a requested logical size and pixel ratio, and keeps each result in
 * a cache keyed by index, size and ratio so that later calls reuse it. The cache only grows:
 * nothing here removes entries.
 */
#include "gui/common/UImageList.h"

#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

namespace zr {

// A size of zero or less falls back to 16 logical pixels.
TImageList::TImageList(std::vector<QByteArray> svgs, int size) : size_(size > 0 ? size : 16) {
    renderers_.reserve(svgs.size());
    for (const QByteArray& svg : svgs) renderers_.push_back(std::make_unique<QSvgRenderer>(svg));
}

TImageList::~TImageList() = default;

int TImageList::Count() const { return static_cast<int>(renderers_.size()); }

int TImageList::Size() const { return size_; }

QPixmap TImageList::Pixmap(int index, qreal devicePixelRatio, int size) const {
    // An out-of-range index or an SVG that failed to parse gives a null pixmap, which callers test
    // with isNull.
    if (index < 0 || index >= Count() || !renderers_[index]->isValid()) return {};
    if (size <= 0) size = size_;
    // The negated test also catches NaN, so any ratio outside (0, 16] is drawn at 1.
    if (!(devicePixelRatio > 0) || devicePixelRatio > 16) devicePixelRatio = 1.0;
    // For example, index 2 at size 16 and ratio 1.5 gives the key "2/16/1.5".
    const QString key = QString("%1/%2/%3").arg(index).arg(size).arg(devicePixelRatio);
    if (const auto found = cache_.constFind(key); found != cache_.constEnd()) return *found;

    // Rounded device pixels, at least one: size 16 gives 24 at ratio 1.5 and 20 at ratio 1.25.
    const int pixels = std::max(1, static_cast<int>(std::lround(size * devicePixelRatio)));
    QPixmap pixmap(pixels, pixels);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Keep the drawing's proportions: a picture that is not square is centred in the square.
        QSizeF drawn = renderers_[index]->defaultSize();
        // An SVG without a size of its own fills the whole square.
        if (drawn.isEmpty()) drawn = QSizeF(pixels, pixels);
        // A 48×24 drawing in a 24-pixel square becomes 24×12 and is drawn from y = 6.
        drawn.scale(pixels, pixels, Qt::KeepAspectRatio);
        renderers_[index]->render(&painter, QRectF(QPointF((pixels - drawn.width()) / 2, (pixels - drawn.height()) / 2), drawn));
    }
    // Carrying the ratio makes Qt lay the pixmap out at `size` logical pixels, not at its device
    // pixels.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    cache_.insert(key, pixmap);
    return pixmap;
}

}  // namespace zr
