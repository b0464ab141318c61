// The finder's tree: a model of group and invoice nodes, a delegate that lays out each node's mini-HTML
// wrapped to the tree's width (only rows that are drawn or measured are laid out), and the view with the
// finder's mouse wheel and drag.
#pragma once

#include "finder/UFinderTree.h"
#include "gui/common/UHtmlDelegate.h"

#include <QAbstractItemModel>
#include <QTreeView>

#include <functional>
#include <string>
#include <vector>

namespace zr {

class TImageList;
class TVirtualDataSet;

// Groups at the root, their invoices below; the display role gives a node's mini-HTML (GetDisplayText).
class TFinderTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit TFinderTreeModel(QObject* parent = nullptr);

    // Invoices without a caption get theirs from their row of `source` when they are first asked for
    // (the source must outlive the model's use of it, or be cleared with Clear).
    void SetGroups(std::vector<TFinderGroup> groups, TVirtualDataSet* source = nullptr,
                   std::vector<std::string> highlightWords = {});
    void Clear() { SetGroups({}); }
    const std::vector<TFinderGroup>& Groups() const { return groups_; }

    // The node behind an index; nullptr for an invalid one.
    const TNodeData* NodeData(const QModelIndex& index) const;
    bool IsGroup(const QModelIndex& index) const { return index.isValid() && index.internalId() == 0; }
    // A root node with children shows its count; every other node its caption.
    std::string GetDisplayText(const QModelIndex& index) const;
    // The node whose Key is `key`; an invalid index when there is none.
    QModelIndex IndexOfKey(const std::string& key) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    // internalId: 0 for a group, the group's row + 1 for its invoices. Captions are filled in when asked for.
    mutable std::vector<TFinderGroup> groups_;
    TVirtualDataSet* source_ = nullptr;
    std::vector<std::string> highlightWords_;
};

// Lays a node's text out at 80 % of the tree's client width; the row is 1.2 × (text height + 2) high and
// as wide as the client, so the tree never scrolls sideways.
class TFinderItemDelegate : public THtmlItemDelegate {
    Q_OBJECT
public:
    explicit TFinderItemDelegate(QTreeView* tree);

    void SetImages(const TImageList* images);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // How many node texts were laid out so far (drawing and measuring).
    long LayoutCount() const { return layouts_; }

private:
    int LayoutWidth() const;
    QTreeView* tree_;
    const TImageList* images_ = nullptr;
    mutable long layouts_ = 0;
};

// The view: a wheel notch moves the selection one node instead of scrolling; a drag of a node carries the
// drag-and-drop record of its invoice and its plain text, with a picture of its text.
class TFinderTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit TFinderTreeView(QWidget* parent = nullptr);

    TFinderTreeModel* Model() const { return model_; }
    TFinderItemDelegate* Delegate() const { return delegate_; }
    void SetImages(const TImageList* images);
    // The table the invoice nodes stand for (a drag looks its row up); not owned.
    void SetDataSet(TVirtualDataSet* dataSet) { dataSet_ = dataSet; }

    // Moves the selection `steps` nodes down (negative: up) in the order shown.
    void MoveSelection(int steps);

    // The data a drag of the node at `index` carries: the record and the plain text.
    QMimeData* DragData(const QModelIndex& index) const;
    // The picture of a drag: the node's text on white with a frame, 200 to 300 pixels wide, at most 1000
    // pixels high.
    QPixmap DragImage(const std::string& miniHtml) const;

protected:
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    TFinderTreeModel* model_;
    TFinderItemDelegate* delegate_;
    const TImageList* images_ = nullptr;
    TVirtualDataSet* dataSet_ = nullptr;
    int wheelRest_ = 0;
};

}  // namespace zr
