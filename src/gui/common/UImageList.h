// The pictures of a window, drawn from SVG so they stay sharp at any screen scaling.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QPixmap>

#include <memory>
#include <vector>

class QSvgRenderer;

namespace zr {

class TImageList {
public:
    // size: the pictures' edge in logical pixels.
    explicit TImageList(std::vector<QByteArray> svgs, int size = 16);
    ~TImageList();
    TImageList(const TImageList&) = delete;
    TImageList& operator=(const TImageList&) = delete;

    int Count() const;
    int Size() const;
    // The picture at `size` logical pixels (0: the list's size) for a screen of the given pixel ratio: the
    // pixmap has size × ratio device pixels and carries the ratio. An empty pixmap for a bad index or SVG.
    // Drawn once per index, size and ratio.
    QPixmap Pixmap(int index, qreal devicePixelRatio = 1.0, int size = 0) const;

private:
    std::vector<std::unique_ptr<QSvgRenderer>> renderers_;
    int size_;
    mutable QHash<QString, QPixmap> cache_;
};

}  // namespace zr
