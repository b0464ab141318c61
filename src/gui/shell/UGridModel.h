// The final-invoice grid as Qt sees it: a table model over TDataGrid. The grid model stays the one truth;
// this adaptor only shows its data rows (row 0, the titles, becomes the header), writes edits back, and
// passes on what the grid tells it changed, so nobody who changes the grid has to tell the views.
#pragma once

#include "data/grid/UDataGrid.h"

#include <QAbstractTableModel>
#include <QColor>

namespace zr {

// Rows that came from the host (their "ID" is set) are shown and edited in this colour, read-only.
inline const QColor kHostRowColour{143, 183, 207};
// The row button column, shown as a column of buttons.
inline const QColor kRowButtonColour{232, 232, 232};
// The header's role for a column's width in the grid model (the view sizes its columns from it).
constexpr int kColumnWidthRole = Qt::UserRole + 1;

class TGridModel : public QAbstractTableModel, private TGridListener {
    Q_OBJECT
public:
    // `grid` must outlive the model.
    explicit TGridModel(TDataGrid& grid, QObject* parent = nullptr);
    ~TGridModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    TDataGrid& Grid() { return grid_; }
    // The grid's data row behind a model row and back (row 0 of the grid holds the titles).
    static int GridRow(int modelRow) { return modelRow + 1; }
    static int ModelRow(int gridRow) { return gridRow - 1; }

    // Whether the host lets us write back: while false every cell is read-only.
    bool Editable() const { return editable_; }
    void SetEditable(bool editable);
    // Whether a cell's editor may change it: not the row button, not a host row's cells other than "Pos",
    // nothing while the window is not editable. (Every other cell opens an editor while the window is
    // editable: a read-only one for the host's cells, to select and copy from.)
    bool CellEditable(int col, int gridRow) const;

private:
    void GridRowsAboutToBeInserted(int first, int last) override;
    void GridRowsInserted() override;
    void GridRowsAboutToBeRemoved(int first, int last) override;
    void GridRowsRemoved() override;
    void GridAboutToBeReset() override;
    void GridReset() override;
    void GridCellsChanged(int col, int row) override;

    bool Holds(const QModelIndex& index) const;
    bool IsHostRow(int gridRow) const;

    TDataGrid& grid_;
    bool editable_ = true;
};

}  // namespace zr
