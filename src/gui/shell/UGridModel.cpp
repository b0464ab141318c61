#include "gui/shell/UGridModel.h"

#include "data/grid/UDataGrid.h"
#include "gui/common/UQtText.h"
#include "text/UFormat.h"
#include "text/UTextConvert.h"

#include <QBrush>
#include <QFont>

#include <strings.h>

namespace zr {

namespace {

bool SameName(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

}  // namespace

TGridModel::TGridModel(TDataGrid& grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid) {
    grid_.AddListener(this);
}

TGridModel::~TGridModel() { grid_.RemoveListener(this); }

int TGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid_.RowCount() - 1;
}

int TGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : grid_.ColCount(); }

bool TGridModel::Holds(const QModelIndex& index) const {
    // A view may still ask for a cell of a row that was just removed (a click's release after "Zeile
    // entfernen"): that is no fault to warn about, there is simply nothing there.
    return index.isValid() && index.model() == this && index.row() < rowCount() && index.column() < columnCount();
}

bool TGridModel::IsHostRow(int gridRow) const { return !grid_.Cell("ID", gridRow).empty(); }

bool TGridModel::CellEditable(int col, int gridRow) const {
    if (!editable_ || col < 0 || col >= grid_.ColCount()) return false;
    const TGridColumn& column = grid_.Column(col);
    if (column.Kind == TGridColumnKind::RowButton) return false;
    if (SameName(column.FieldName, "Pos")) return true;
    return !IsHostRow(gridRow);
}

QVariant TGridModel::data(const QModelIndex& index, int role) const {
    if (!Holds(index)) return {};
    const int col = index.column();
    const int row = GridRow(index.row());
    const TGridColumn& column = grid_.Column(col);
    const std::string& text = grid_.Cell(col, row);
    // The row button column is the menu's handle; the grid's text in it is nothing the user reads.
    if (column.Kind == TGridColumnKind::RowButton) {
        if (role == Qt::BackgroundRole) return QBrush(kRowButtonColour);
        if (role == Qt::ToolTipRole && editable_)
            return ToQString("Klicken: Zeilenmen\xFC; ziehen: Zeile verschieben (auch Strg+Umschalt+Pfeil)");
        if (role == Qt::ToolTipRole) return ToQString("Klicken: Zeilenmen\xFC");
        return {};
    }
    switch (role) {
    case Qt::DisplayRole: {
        if (!column.DisplayMask.empty() && column.Kind == TGridColumnKind::Currency && !text.empty()) {
            double value = 0;
            // A cell that is no number stays as typed, so the user sees what the sum counts as 0.
            if (TryStrToFloat(text, value)) return ToQString(FormatFloat(column.DisplayMask, value));
        }
        return ToQString(text);
    }
    case Qt::EditRole:
        return ToQString(text);
    case Qt::BackgroundRole:
        if (!SameName(column.FieldName, "Pos") && IsHostRow(row))
            return QBrush(kHostRowColour);
        return {};
    case Qt::ToolTipRole:
        if (SameName(column.FieldName, "Number")) return ToQString("F2 f\xFCr Optionen");
        return {};
    case Qt::TextAlignmentRole:
        if (column.Kind == TGridColumnKind::Currency || column.Kind == TGridColumnKind::Integer)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::FontRole:
        if (column.Bold) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    default:
        return {};
    }
}

bool TGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !Holds(index)) return false;
    const int row = GridRow(index.row());
    if (!CellEditable(index.column(), row)) return false;
    // The grid tells the views (GridCellsChanged).
    grid_.SetCell(index.column(), row, FromQString(value.toString()));
    return true;
}

Qt::ItemFlags TGridModel::flags(const QModelIndex& index) const {
    if (!Holds(index)) return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A host row's cells open an editor too, a read-only one, so that their text can be selected and copied;
    // CellEditable says what may be written.
    const bool rowButton = grid_.Column(index.column()).Kind == TGridColumnKind::RowButton;
    if (editable_ && !rowButton) result |= Qt::ItemIsEditable;
    return result;
}

QVariant TGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= grid_.ColCount()) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    const TGridColumn& column = grid_.Column(section);
    if (role == Qt::DisplayRole) return ToQString(column.Title);
    if (role == kColumnWidthRole) return column.Width;
    return {};
}

void TGridModel::SetEditable(bool editable) {
    if (editable_ == editable) return;
    editable_ = editable;
    // Only the cells' flags change; views ask for them again on the next edit.
    if (rowCount() > 0) Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void TGridModel::GridRowsAboutToBeInserted(int first, int last) {
    beginInsertRows({}, ModelRow(first), ModelRow(last));
}

void TGridModel::GridRowsInserted() { endInsertRows(); }

void TGridModel::GridRowsAboutToBeRemoved(int first, int last) {
    beginRemoveRows({}, ModelRow(first), ModelRow(last));
}

void TGridModel::GridRowsRemoved() { endRemoveRows(); }

void TGridModel::GridAboutToBeReset() { beginResetModel(); }

void TGridModel::GridReset() { endResetModel(); }

void TGridModel::GridCellsChanged(int, int row) {
    // The whole row, whichever cell it was: an "ID" written into a row changes the colour of all its cells.
    const int modelRow = ModelRow(row);
    if (modelRow >= 0 && modelRow < rowCount()) Q_EMIT dataChanged(index(modelRow, 0), index(modelRow, columnCount() - 1));
}

}  // namespace zr
