// TDataGrid: the model of the final-invoice grid. Columns addressed by field name, cell texts, row 0 the
// title row, append/insert/delete, current cell, bulk update, an after-write hook, listeners that hear every
// change, and the two streams the window keeps between runs ("v1.file" rows, "v1.COL" column layout). The Qt
// table view only shows and edits this model, so everything that reads or changes "the grid" is testable
// without a display, and no caller has to tell the views that it changed something.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zr {

// A row or layout stream that cannot be read; the message names what is wrong.
class EGridStreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class TGridColumnKind { Text, RowButton, Integer, Lookup, Date, Currency };

struct TGridColumn {
    std::string FieldName;
    std::string Title;
    int Width = 64;
    bool Visible = true;
    TGridColumnKind Kind = TGridColumnKind::Text;
    std::string DisplayMask;  // FormatFloat pattern the view shows numbers with; empty: the text as is
    std::string EditMask;
    bool Bold = false;
};

class TDataGrid;

// Hears every change of a grid, as a view of it must. Structural changes come as a pair around the change
// (the grid is still as it was in the first call and already changed in the second), which is what Qt's item
// models need to keep their views' selections right. Rows are data rows (1 .. RowCount() - 1).
class TGridListener {
public:
    virtual ~TGridListener() = default;
    virtual void GridRowsAboutToBeInserted(int first, int last) = 0;
    virtual void GridRowsInserted() = 0;
    virtual void GridRowsAboutToBeRemoved(int first, int last) = 0;
    virtual void GridRowsRemoved() = 0;
    // Anything else, or many changes at once: the listener forgets what it knew of the grid.
    virtual void GridAboutToBeReset() = 0;
    virtual void GridReset() = 0;
    // Cells of one row changed: `col` -1 for all of its cells.
    virtual void GridCellsChanged(int col, int row) = 0;
};

class TDataGrid {
public:
    // Called after every cell write through SetCell (also inside a bulk update; see InUpdate).
    using AfterCellWrite = std::function<void(TDataGrid& grid, int col, int row)>;

    // A grid with the given columns, the title row filled with their titles and one empty data row.
    explicit TDataGrid(std::vector<TGridColumn> columns = {});

    int ColCount() const { return static_cast<int>(columns_.size()); }
    // Title row included: data rows are 1 .. RowCount() - 1; there is always at least one.
    int RowCount() const { return static_cast<int>(rows_.size()); }
    const TGridColumn& Column(int col) const;  // throws std::out_of_range outside 0 .. ColCount()-1
    // Replaces a column's description (its field name too); the listeners hear a reset. Ignored outside.
    void SetColumn(int col, TGridColumn column);
    // Index of the column with that field name, ignoring the case of letters; -1 when there is none.
    int ColumnByFieldName(std::string_view fieldName) const;

    // Cell text; an empty text for a cell outside the grid (also for a missing column, col -1).
    const std::string& Cell(int col, int row) const;
    const std::string& Cell(std::string_view fieldName, int row) const;
    // Writes a cell and then calls the after-write hook. Writes outside the grid are ignored.
    void SetCell(int col, int row, std::string text);
    void SetCell(std::string_view fieldName, int row, std::string text);

    // Adds an empty row at the end and makes it the current row. Returns its index.
    int AppendRow();
    // Inserts an empty row before `row` (1 .. RowCount()); it becomes the current row.
    void InsertRow(int row);
    // Removes a data row, moving the rows below it up; the only data row is cleared instead.
    void DeleteRow(int row);
    // Moves a data row to another data position (the view's row moving).
    void MoveRow(int from, int to);
    // Leaves the title row and one empty data row.
    void ClearRows();
    // Replaces the data rows; each row holds the cells in column order (missing cells are empty).
    void SetRows(const std::vector<std::vector<std::string>>& rows);

    int CurrentCol() const { return currentCol_; }
    int CurrentRow() const { return currentRow_; }
    void SetCurrentCell(int col, int row);  // clamped to the grid

    // Bulk update: nested; the after-write hook still runs and can ask InUpdate() to skip its work. The
    // listeners hear one reset for everything an update changed (nothing when it changed nothing), announced
    // before its first change and completed at the outermost EndUpdate.
    void BeginUpdate() { ++updateDepth_; }
    void EndUpdate();
    bool InUpdate() const { return updateDepth_ > 0; }
    void SetAfterCellWrite(AfterCellWrite hook) { afterCellWrite_ = std::move(hook); }

    // Listeners are told in the order they were added; each must be removed before it goes. A copy of the
    // grid starts without listeners: they listen to one grid, not to its contents.
    void AddListener(TGridListener* listener);
    void RemoveListener(TGridListener* listener);

    // The row stream ("v1.file"; documented in UDataGrid.cpp). Its bytes are the grid fingerprint's input,
    // so the same contents always give the same bytes.
    std::string SaveRows() const;
    // Replaces the data rows with the stream's rows, cells matched to columns by field name. Throws
    // EGridStreamError for a stream that is not a row stream; the grid is unchanged then.
    void LoadRows(std::string_view bytes);

    // The column-layout stream ("v1.COL"): order, titles, widths and visibility by field name.
    std::string SaveColumnLayout() const;
    // Reorders and resizes the columns the stream names; unknown names are ignored, columns the stream
    // does not name keep their place behind the named ones. Throws EGridStreamError; grid unchanged then.
    void LoadColumnLayout(std::string_view bytes);

private:
    // The listener list, which a copy of the grid does not take over.
    struct TListeners {
        std::vector<TGridListener*> list;
        TListeners() = default;
        TListeners(const TListeners&) {}
        TListeners& operator=(const TListeners&) { return *this; }
    };
    // Announces a change to the listeners: inside a bulk update as the update's reset, else with `before`.
    // Answers whether `after` is to be told once the change is made (outside a bulk update).
    template <class Before>
    bool Announce(Before before);
    void Tell(void (TGridListener::*what)());
    void NotifyWrite(int col, int row);
    void RowChanged(int col, int row);

    std::vector<TGridColumn> columns_;
    std::vector<std::vector<std::string>> rows_;  // rows_[row][col]; row 0 holds the titles
    int currentCol_ = 0;
    int currentRow_ = 1;
    int updateDepth_ = 0;
    bool resetAnnounced_ = false;  // inside a bulk update: the listeners heard GridAboutToBeReset
    AfterCellWrite afterCellWrite_;
    TListeners listeners_;
};

// The columns of the final-invoice grid: "TColumn-1" (row button), "Pos", "Number", "Date", "Brutto",
// "ID" (hidden), with the window's titles and widths.
std::vector<TGridColumn> FinalInvoiceGridColumns();

}  // namespace zr
