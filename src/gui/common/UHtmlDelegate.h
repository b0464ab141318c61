// Mini-HTML in item views (the finder's tree nodes) and in pictures (drag images).
#pragma once

#include <QPixmap>
#include <QStyledItemDelegate>

#include <string_view>

namespace zr {

class TImageList;

// Draws an item's text as mini-HTML: the model gives it (Windows-1252 texts through ToQString) in the
// delegate's role; selection, focus, check box and icon stay the style's. Pictures "idx:N" come from the
// image list, when one is set.
class THtmlItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit THtmlItemDelegate(QObject* parent = nullptr, int role = Qt::DisplayRole);

    void SetImages(const TImageList* images);  // the list outlives the delegate

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int role_;
    const TImageList* images_ = nullptr;
};

// The text as a picture (a drag image): one block of at most maxWidth logical pixels (0: unwrapped), drawn
// for the given pixel ratio on a transparent ground in the given text colour.
QPixmap RenderMiniHtml(std::string_view cp1252MiniHtml, const QFont& font, const QColor& textColor, int maxWidth = 0,
                       qreal devicePixelRatio = 1.0, const TImageList* images = nullptr);

}  // namespace zr
