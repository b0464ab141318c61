// The one place where a record of an in-memory table becomes a row of the final-invoice grid.
#pragma once

#include <string_view>

namespace zr {

class TDataGrid;
class TVirtualDataSet;

// What a binding did: nothing, a row added (or the empty first row used), an existing row updated.
constexpr int kBindNothing = 0;
constexpr int kBindAdded = 1;
constexpr int kBindUpdated = 2;

// Writes the table's current record into the grid: into the first row whose "ID" cell is exactly the
// record's ID (kBindUpdated), else into row 1 when its "Brutto" cell is empty, else into a new row
// appended at the end (kBindAdded). Cells: "*" in column 0, the row number in "Pos", "ID", "ID_ORDER" in
// "Number", "DATE" as "dd.mm.yyyy" in "Date", "WW_BRUTTO" as "#0.00" in "Brutto"; every write goes through
// the grid's write path.
int BindRecordToGrid(TDataGrid& grid, TVirtualDataSet& table);

// Locates the trimmed ID text in the table's "ID" field and binds that record; kBindNothing when there is
// no table or no such record (the grid is then untouched).
int AddRecordToGrid(TDataGrid& grid, TVirtualDataSet* table, std::string_view idText);

}  // namespace zr
