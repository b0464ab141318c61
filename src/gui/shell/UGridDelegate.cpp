#include "gui/shell/UGridDelegate.h"

#include "data/grid/UDataGrid.h"

#include <QDateEdit>

namespace zr {

TGridDelegate::TGridDelegate(const TDataGrid& grid, QObject* parent) : QStyledItemDelegate(parent), grid_(grid) {}

bool TGridDelegate::IsDate(const QModelIndex& index) const {
    return index.column() >= 0 && index.column() < grid_.ColCount() &&
           grid_.Column(index.column()).Kind == TGridColumnKind::Date;
}

QWidget* TGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    if (!IsDate(index)) return QStyledItemDelegate::createEditor(parent, option, index);
    auto* editor = new QDateEdit(parent);
    editor->setCalendarPopup(true);
    editor->setDisplayFormat(kGridDateFormat);
    return editor;
}

void TGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* dateEdit = qobject_cast<QDateEdit*>(editor);
    if (!dateEdit || !IsDate(index)) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    const QDate date = QDate::fromString(index.data(Qt::EditRole).toString(), kGridDateFormat);
    // An empty or unreadable cell starts the calendar at today.
    dateEdit->setDate(date.isValid() ? date : QDate::currentDate());
}

void TGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    auto* dateEdit = qobject_cast<QDateEdit*>(editor);
    if (!dateEdit || !IsDate(index)) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    model->setData(index, dateEdit->date().toString(kGridDateFormat), Qt::EditRole);
}

}  // namespace zr
