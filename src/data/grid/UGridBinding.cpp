/*
 * Writes one record of an in-memory table into a row of a data grid. The record either updates the
 * row that already carries its ID, fills the blank first row, or goes into a newly appended row.
 * AddRecordToGrid first finds the record by its ID text and then hands over to BindRecordToGrid,
 * which does all the writing and reports which case it took.
 */
#include "data/grid/UGridBinding.h"

#include "data/grid/UDataGrid.h"
#include "data/table/UVirtualDataset.h"
#include "text/UFormat.h"
#include "text/UTextConvert.h"
#include "text/UTextUtils.h"

#include <string>

namespace zr {

int BindRecordToGrid(TDataGrid& grid, TVirtualDataSet& table) {
    const std::string id = table.FieldByName("ID").AsString();
    const int idColumn = grid.ColumnByFieldName("ID");
    // -1 means not found. The loop stops at the first row from 1 on whose ID cell equals the ID
    // text exactly, so with duplicate IDs only the topmost row is updated.
    int target = -1;
    for (int row = 1; row < grid.RowCount() && target < 0; ++row)
        if (grid.Cell(idColumn, row) == id) target = row;
    // Decided before target is reassigned below, because after that line target is never negative.
    const int result = target >= 0 ? kBindUpdated : kBindAdded;
    // An empty "Brutto" cell in row 1 marks a blank first row, which is filled before any row is
    // appended.
    if (target < 0) target = grid.Cell("Brutto", 1).empty() ? 1 : grid.AppendRow();

    grid.SetCell(0, target, "*");
    // The row index itself: a record bound into row 3 shows "3".
    grid.SetCell("Pos", target, std::to_string(target));
    grid.SetCell("ID", target, id);
    grid.SetCell("Number", target, table.FieldByName("ID_ORDER").AsString());
    grid.SetCell("Date", target, FormatDateTime("dd.mm.yyyy", table.FieldByName("DATE").AsDateTime()));
    grid.SetCell("Brutto", target, FloatToStr(table.FieldByName("WW_BRUTTO").AsFloat()));
    // Read back and written again: the cell always shows two decimals, whatever the general format gave.
    grid.SetCell("Brutto", target, FormatFloat("#0.00", StrToFloatDef(grid.Cell("Brutto", target), 0)));
    return result;
}

int AddRecordToGrid(TDataGrid& grid, TVirtualDataSet* table, std::string_view idText) {
    if (!table) return kBindNothing;
    // On success Locate moves the table's current record, which BindRecordToGrid then reads; " 42
    // " is looked up as "42".
    if (!table->Locate("ID", Trim(idText), 0)) return kBindNothing;
    return BindRecordToGrid(grid, *table);
}

}  // namespace zr
