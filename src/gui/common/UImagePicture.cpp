/*
 * Shows one picture of a shared image list. It asks the list afresh at every paint, at the
 * widget's current pixel ratio, so SetIndex only has to schedule a repaint.
 */
#include "gui/common/UImagePicture.h"

#include "gui/common/UImageList.h"

#include <QPainter>

namespace zr {

TImagePicture::TImagePicture(QWidget* parent, const TImageList& images, int index, int size)
    : QWidget(parent), images_(images), index_(index), size_(size) {}

void TImagePicture::SetIndex(int index) {
    index_ = index;
    update();
}

void TImagePicture::paintEvent(QPaintEvent*) {
    const QPixmap picture = images_.Pixmap(index_, devicePixelRatioF(), size_);
    // A bad index or SVG leaves the box empty.
    if (picture.isNull()) return;
    QPainter painter(this);
    const QSize shown = picture.deviceIndependentSize().toSize();
    // Centred by logical size: a 16-pixel picture in a box 40 wide starts at x = 12.
    painter.drawPixmap((width() - shown.width()) / 2, (height() - shown.height()) / 2, picture);
}

}  // namespace zr
