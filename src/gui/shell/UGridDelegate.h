// The in-place editors of the final-invoice grid: a date column edits with a calendar button, an amount
// column with an edit mask, the invoice number with a lookup button (and F2); every text editor has the
// standard text menu.
#pragma once

#include <QIcon>
#include <QStyledItemDelegate>

#include <string>

namespace zr {

class TDataGrid;

// The pattern an amount editor accepts for an edit mask such as "#######.00": an optional sign, at most as
// many digits as the mask has before its '.', then optionally the decimal separator (or '.', which stands
// for it) and at most as many digits as follow it. Partial input (a lone sign, a trailing separator) is
// accepted, so the user can type freely.
std::string EditMaskPattern(const std::string& mask, char decimalSeparator);

class TGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // `grid` must outlive the delegate; its column kinds choose the editors. `lookupIcon` is the lookup
    // button's picture.
    explicit TGridDelegate(const TDataGrid& grid, QIcon lookupIcon = {}, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

Q_SIGNALS:
    // The lookup button or F2 in a lookup cell's editor; the editor's text is already in the model.
    void LookupRequested(const QModelIndex& index) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsKind(const QModelIndex& index, int kind) const;

    const TDataGrid& grid_;
    QIcon lookupIcon_;
};

// The date format of the grid's date cells.
inline constexpr const char* kGridDateFormat = "dd.MM.yyyy";

}  // namespace zr
