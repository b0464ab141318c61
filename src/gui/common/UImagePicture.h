// One picture of a window's image list, drawn centred in its box at the screen's pixel ratio (the forms'
// paint boxes and image controls).
#pragma once

#include <QWidget>

namespace zr {

class TImageList;

class TImagePicture : public QWidget {
public:
    // `size`: the picture's logical size; 0 = the list's own. The list must outlive the widget.
    TImagePicture(QWidget* parent, const TImageList& images, int index, int size = 0);

    void SetIndex(int index);
    int Index() const { return index_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const TImageList& images_;
    int index_;
    int size_;
};

}  // namespace zr
