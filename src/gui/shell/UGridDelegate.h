// The in-place editors of the final-invoice grid: a date column edits with a calendar button, the others
// with the standard line edit.
#pragma once

#include <QStyledItemDelegate>

namespace zr {

class TDataGrid;

class TGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // `grid` must outlive the delegate; its column kinds choose the editors.
    explicit TGridDelegate(const TDataGrid& grid, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    bool IsDate(const QModelIndex& index) const;

    const TDataGrid& grid_;
};

// The date format of the grid's date cells.
inline constexpr const char* kGridDateFormat = "dd.MM.yyyy";

}  // namespace zr
