/*
 * Implements the finder tree's model, delegate and view. The model keeps groups at the root and
 * their invoices one level below, encoding each node's parent in the index's internalId, and fills
 * an invoice's caption from its row of the source table the first time NodeData asks for it. The
 * delegate lays each node's display mini-HTML out at 80 % of the viewport's width, both to measure
 * a row and to paint it. The view owns the model and the delegate, turns wheel notches into
 * selection moves, lays rows out again when its width changes, and builds a drag's data and
 * picture from the current node.
 */
#include "gui/finder/UVSTHelpers.h"

#include "data/table/UVirtualDataset.h"
#include "finder/UDragDropRecord.h"
#include "gui/common/UMiniHtmlDocument.h"
#include "gui/common/UQtText.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDrag>
#include <QHeaderView>
#include <QMimeData>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace zr {

// ---------------------------------------------------------------- model

TFinderTreeModel::TFinderTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

// The reset makes every attached view drop the indexes it holds, so no index into the old groups
// survives; Clear passes no source, which stops captions being filled from it.
void TFinderTreeModel::SetGroups(std::vector<TFinderGroup> groups, TVirtualDataSet* source,
                                 std::vector<std::string> highlightWords) {
    beginResetModel();
    groups_ = std::move(groups);
    source_ = source;
    highlightWords_ = std::move(highlightWords);
    endResetModel();
}

const TNodeData* TFinderTreeModel::NodeData(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this) return nullptr;
    // A group's row indexes groups_ directly; for an invoice, internalId - 1 is its group, e.g.
    // row 3 with internalId 2 is groups_[1].Invoices[3].
    if (index.internalId() == 0) return &groups_[static_cast<size_t>(index.row())].Data;
    TFinderGroup& group = groups_[index.internalId() - 1];
    const size_t row = static_cast<size_t>(index.row());
    TNodeData& node = group.Invoices[row];
    // A caption is filled at most once: only while it is empty, a source is set and active, and
    // the group has a table row for it; the row number from group.Rows is passed to SetRecNo
    // before InvoiceNodeData reads the source.
    if (node.Caption.empty() && source_ != nullptr && row < group.Rows.size() && source_->Active()) {
        source_->SetRecNo(group.Rows[row]);
        node.Caption = InvoiceNodeData(*source_, highlightWords_).Caption;
    }
    return &node;
}

std::string TFinderTreeModel::GetDisplayText(const QModelIndex& index) const {
    const TNodeData* node = NodeData(index);
    if (node == nullptr) return {};
    // A group without invoices shows its bare caption, like an invoice.
    if (IsGroup(index)) {
        const size_t count = groups_[static_cast<size_t>(index.row())].Invoices.size();
        if (count > 0) return GroupDisplayText(node->Caption, count);
    }
    return node->Caption;
}

// Searches groups in order, checking each group's own key before its invoices; on duplicate keys
// the first match wins, and an empty key never matches.
QModelIndex TFinderTreeModel::IndexOfKey(const std::string& key) const {
    if (key.empty()) return {};
    for (size_t g = 0; g < groups_.size(); ++g) {
        if (groups_[g].Data.Key == key) return index(static_cast<int>(g), 0);
        const auto& invoices = groups_[g].Invoices;
        for (size_t i = 0; i < invoices.size(); ++i)
            if (invoices[i].Key == key) return createIndex(static_cast<int>(i), 0, static_cast<quintptr>(g + 1));
    }
    return {};
}

// Only two levels: below an invoice there are no rows, and any column but 0 is invalid.
QModelIndex TFinderTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0) return {};
    if (!parent.isValid()) return row < static_cast<int>(groups_.size()) ? createIndex(row, 0, quintptr(0)) : QModelIndex();
    if (!IsGroup(parent)) return {};
    const auto& invoices = groups_[static_cast<size_t>(parent.row())].Invoices;
    if (row >= static_cast<int>(invoices.size())) return {};
    return createIndex(row, 0, static_cast<quintptr>(parent.row() + 1));
}

QModelIndex TFinderTreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == 0) return {};
    // The parent is rebuilt from internalId alone: the invoice's internalId - 1 is its group's
    // row.
    return createIndex(static_cast<int>(child.internalId() - 1), 0, quintptr(0));
}

int TFinderTreeModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return static_cast<int>(groups_.size());
    if (!IsGroup(parent) || parent.column() != 0) return 0;
    return static_cast<int>(groups_[static_cast<size_t>(parent.row())].Invoices.size());
}

int TFinderTreeModel::columnCount(const QModelIndex&) const { return 1; }

// Other roles stay empty, so the model supplies no icon or tooltip; the accessible text is the
// display text with its markup removed.
QVariant TFinderTreeModel::data(const QModelIndex& index, int role) const {
    if (role == Qt::DisplayRole) return ToQString(GetDisplayText(index));
    if (role == Qt::AccessibleTextRole) {
        const TNodeData* node = NodeData(index);
        return node ? ToQString(RemoveMarkup(GetDisplayText(index))) : QVariant();
    }
    return {};
}

Qt::ItemFlags TFinderTreeModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Every valid node can be dragged, groups too; DragData gives a group a record with an empty
    // payload.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

// ---------------------------------------------------------------- delegate

TFinderItemDelegate::TFinderItemDelegate(QTreeView* tree) : THtmlItemDelegate(tree), tree_(tree) {}

void TFinderItemDelegate::SetImages(const TImageList* images) {
    images_ = images;
    THtmlItemDelegate::SetImages(images);
}

// At least 1 so a zero-width viewport still gives the document a width; e.g. a 400-pixel viewport
// wraps text at 320.
int TFinderItemDelegate::LayoutWidth() const { return std::max(1, tree_->viewport()->width() * 80 / 100); }

QSize TFinderItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    TMiniHtmlDocument document;
    document.SetImages(images_);
    document.SetMiniHtml(FromQString(index.data(Qt::DisplayRole).toString()), option.font);
    document.setTextWidth(LayoutWidth());
    ++layouts_;
    // E.g. a document 30.4 high: ceil gives 31, plus 2 is 33, times 1.2 is 39.6, truncated to 39.
    const int height = static_cast<int>(1.2 * (std::ceil(document.size().height()) + 2));
    // At least the viewport's width; wider only when the document's ideal width exceeds it, as the
    // horizontal scroll bar is off.
    const int width = std::max(tree_->viewport()->width(), static_cast<int>(std::ceil(document.idealWidth())));
    return {width, height};
}

void TFinderItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const std::string html = FromQString(index.data(Qt::DisplayRole).toString());
    // The style draws the row's background, selection and focus with no text, so the raw mini-HTML
    // is never painted; the document is drawn over it.
    item.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    TMiniHtmlDocument document;
    document.SetImages(images_);
    document.SetDevicePixelRatio(painter->device() ? painter->device()->devicePixelRatio() : 1.0);
    document.SetMiniHtml(html, item.font, item.palette.color(QPalette::Link));
    document.setTextWidth(LayoutWidth());
    ++layouts_;

    QAbstractTextDocumentLayout::PaintContext context;
    const bool selected = item.state & QStyle::State_Selected;
    context.palette = item.palette;
    // Selected rows use the highlighted text colour so the text stays readable on the selection;
    // the Active colour group is used whatever the window's state.
    context.palette.setColor(QPalette::Text, item.palette.color(QPalette::Active, selected ? QPalette::HighlightedText : QPalette::Text));
    const QRect rect = option.rect;
    // Centred vertically with a 2-pixel left indent; e.g. a 40-high row at top 100 with a 30-high
    // document draws from 105, and the clip, in translated coordinates, starts at -2, -5 to cover
    // exactly the row.
    const qreal top = rect.top() + (rect.height() - document.size().height()) / 2;
    painter->save();
    painter->setClipRect(rect);
    painter->translate(rect.left() + 2, top);
    context.clip = QRectF(-2, rect.top() - top, rect.width(), rect.height());
    document.documentLayout()->draw(painter, context);
    painter->restore();
}

// ---------------------------------------------------------------- view

TFinderTreeView::TFinderTreeView(QWidget* parent)
    : QTreeView(parent), model_(new TFinderTreeModel(this)), delegate_(new TFinderItemDelegate(this)) {
    setModel(model_);
    setItemDelegate(delegate_);
    setHeaderHidden(true);
    header()->setStretchLastSection(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Scrolling by rows keeps the scroll range a count of rows: no row needs measuring before it is shown.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Wrapped rows differ in height, so each row is measured on its own.
    setUniformRowHeights(false);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContextMenuPolicy(Qt::NoContextMenu);
    setExpandsOnDoubleClick(true);
    setDragEnabled(true);
    // The tree only starts drags and never accepts drops.
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    setAutoScroll(true);
}

void TFinderTreeView::SetImages(const TImageList* images) {
    images_ = images;
    delegate_->SetImages(images);
}

void TFinderTreeView::MoveSelection(int steps) {
    QModelIndex index = currentIndex();
    // With nothing current the walk starts at the first group; an empty model returns below
    // without selecting.
    if (!index.isValid()) index = model_->index(0, 0);
    // Steps past the last or first shown node leave the selection there.
    for (; steps > 0; --steps)
        if (QModelIndex below = indexBelow(index); below.isValid()) index = below;
    for (; steps < 0; ++steps)
        if (QModelIndex above = indexAbove(index); above.isValid()) index = above;
    if (!index.isValid()) return;
    setCurrentIndex(index);
    scrollTo(index);
}

void TFinderTreeView::wheelEvent(QWheelEvent* event) {
    // Towards the user (negative) moves down, as the arrow keys would.
    wheelRest_ += event->angleDelta().y();
    // 120 units make one notch; smaller deltas from fine wheels carry over, e.g. 60 then 90 give
    // one notch up with 30 left. Division truncates toward zero, so -150 gives one notch down with
    // -30 left.
    const int notches = wheelRest_ / 120;
    wheelRest_ -= notches * 120;
    if (notches != 0) MoveSelection(-notches);
    event->accept();
}

void TFinderTreeView::resizeEvent(QResizeEvent* event) {
    QTreeView::resizeEvent(event);
    // The texts wrap at the new width: every row's height is measured again when it is next shown.
    if (event->size().width() != event->oldSize().width()) {
        const QModelIndex current = currentIndex();
        doItemsLayout();
        if (current.isValid()) scrollTo(current);
    }
}

QPixmap TFinderTreeView::DragImage(const std::string& miniHtml) const {
    // Rendered 292 wide so that with 4 pixels on each side it fits the 300-pixel limit; the two
    // line breaks add blank space below the text.
    const QPixmap text = RenderMiniHtml(miniHtml + "<br><br>", font(), Qt::black, 300 - 8, devicePixelRatioF(), images_);
    const QSizeF textSize = text.deviceIndependentSize();
    const int width = std::clamp(static_cast<int>(std::ceil(textSize.width())) + 8, 200, 300);
    // Taller text is cut off at 1000 pixels.
    const int height = std::clamp(static_cast<int>(std::ceil(textSize.height())) + 8, 1, 1000);
    // The pixmap is sized in device pixels and given the ratio, so painting below uses logical
    // coordinates.
    QPixmap image(QSize(width, height) * devicePixelRatioF());
    image.setDevicePixelRatio(devicePixelRatioF());
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawPixmap(QPointF(4, 4), text);
    painter.setPen(QColor(0, 128, 255));
    // Width - 1 and height - 1 keep the 1-pixel frame on the image's outermost pixels.
    painter.drawRect(0, 0, width - 1, height - 1);
    return image;
}

QMimeData* TFinderTreeView::DragData(const QModelIndex& index) const {
    const TNodeData* node = model_->NodeData(index);
    if (node == nullptr) return nullptr;
    auto* data = new QMimeData;
    // An invoice node with a table carries its record; a group, or a view without a table, carries
    // the tag with an empty payload, which TDropHelper::Drop turns into no addition.
    const std::string record = dataSet_ && !model_->IsGroup(index) ? FinderDragRecord(*dataSet_, node->Key)
                                                                   : WriteDragDropRecord(kFinderDragTag, {});
    data->setData(QString::fromLatin1(kDragDropMimeType), QByteArray(record.data(), static_cast<qsizetype>(record.size())));
    data->setText(ToQString(NodeDragTexts(*node).Plain));
    return data;
}

void TFinderTreeView::startDrag(Qt::DropActions supportedActions) {
    const QModelIndex index = currentIndex();
    const TNodeData* node = model_->NodeData(index);
    if (node == nullptr) return;
    // QDrag takes ownership of the mime data handed to it.
    QMimeData* data = DragData(index);
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    const TDragTexts texts = NodeDragTexts(*node);
    if (!texts.Html.empty()) {
        drag->setPixmap(DragImage(texts.Html));
        // A negative hot spot puts the picture below and right of the cursor.
        drag->setHotSpot(QPoint(-12, -12));
    }
    // Only copy, move and link are offered, with copy the default; exec blocks until the drag
    // ends.
    drag->exec(supportedActions & (Qt::CopyAction | Qt::MoveAction | Qt::LinkAction), Qt::CopyAction);
}

}  // namespace zr
