#include "shell/UFinalInvoiceList.h"

#include "calc/UCheckAndRepair.h"
#include "data/grid/UDataGrid.h"
#include "data/grid/UGridBinding.h"
#include "text/UAmountText.h"
#include "text/UCodePage.h"
#include "text/UFormat.h"
#include "text/UFormatSettings.h"

#include <algorithm>

namespace zr {

namespace {

// Whether the row holds anything the user entered (the row button and the position number do not count).
bool RowHoldsSomething(const TDataGrid& grid, int row) {
    for (int col = 0; col < grid.ColCount(); ++col) {
        const TGridColumn& column = grid.Column(col);
        if (column.Kind != TGridColumnKind::RowButton && !SameText(column.FieldName, "Pos") && !grid.Cell(col, row).empty())
            return true;
    }
    return false;
}

}  // namespace

bool ApplyListAction(TDataGrid& grid, TListAction action, int row) {
    if (row < 1 || row >= grid.RowCount()) return false;
    switch (action) {
    case TListAction::InsertRow:
        grid.InsertRow(row);
        break;
    case TListAction::RemoveRow:
        grid.DeleteRow(row);
        break;
    case TListAction::MoveRowUp:
        return MoveListRow(grid, row, row - 1);
    case TListAction::MoveRowDown:
        return MoveListRow(grid, row, row + 1);
    case TListAction::AddRowBelow:
        // A new row only below a last row that holds something, so the list never ends in a trail of
        // empty rows.
        if (row != grid.RowCount() - 1 || !RowHoldsSomething(grid, row)) return false;
        row = grid.AppendRow();
        break;
    }
    NumberPositions(grid);
    grid.SetCurrentCell(grid.CurrentCol(), std::min(row, grid.RowCount() - 1));
    return true;
}

bool MoveListRow(TDataGrid& grid, int from, int to) {
    const int rows = grid.RowCount();
    if (from < 1 || from >= rows || to < 1 || to >= rows || from == to) return false;
    grid.MoveRow(from, to);
    NumberPositions(grid);
    grid.SetCurrentCell(grid.CurrentCol(), to);
    return true;
}

void NumberPositions(TDataGrid& grid) {
    // The only row emptied by a removal stays empty: it holds no position.
    if (grid.RowCount() == 2 && !RowHoldsSomething(grid, 1)) return;
    for (int row = 1; row < grid.RowCount(); ++row) {
        std::string pos = std::to_string(row);
        if (grid.Cell("Pos", row) != pos) grid.SetCell("Pos", row, std::move(pos));
    }
}

int AddInvoice(TDataGrid& grid, TVirtualDataSet& result, const std::string& id) {
    const int outcome = AddRecordToGrid(grid, &result, id);
    if (outcome != kBindNothing) NumberPositions(grid);
    return outcome;
}

int TakeOverLookedUpInvoice(TDataGrid& grid, int gridRow, const std::string& number, TVirtualDataSet& result,
                            const std::string& id) {
    // Only the row as it was looked up is replaced: a row the user changed or removed meanwhile stays.
    const bool typedRowUnchanged =
        gridRow < grid.RowCount() && grid.Cell("ID", gridRow).empty() && grid.Cell("Number", gridRow) == number;
    const int rowsBefore = grid.RowCount();
    const int outcome = AddInvoice(grid, result, id);
    if (outcome == kBindAdded && typedRowUnchanged && grid.RowCount() > rowsBefore) {
        grid.DeleteRow(gridRow);
        NumberPositions(grid);
    }
    return outcome;
}

TTypedReading ReadTypedCell(const TDataGrid& grid, int col, std::string_view typed, int thisYear) {
    if (col < 0 || col >= grid.ColCount()) return {};
    const TGridColumn& column = grid.Column(col);
    if (column.Kind == TGridColumnKind::Date) return ReadTypedDate(typed, thisYear);
    if (column.Kind == TGridColumnKind::Currency && !column.EditMask.empty()) {
        // "#######.00": the digits before and after the point.
        const size_t point = column.EditMask.find('.');
        const std::string whole = column.EditMask.substr(0, point);
        const std::string fraction = point == std::string::npos ? std::string() : column.EditMask.substr(point + 1);
        auto digits = [](const std::string& part) {
            int count = 0;
            for (char c : part) count += (c == '#' || c == '0' || c == '9') ? 1 : 0;
            return count;
        };
        return ReadTypedAmount(typed, digits(whole), digits(fraction), FormatSettings());
    }
    return {true, std::string(typed), {}};
}

std::string RunningSumText(const TDataGrid& grid) {
    bool anyAmount = false;
    for (int row = 1; row < grid.RowCount() && !anyAmount; ++row) anyAmount = !grid.Cell("Brutto", row).empty();
    if (!anyAmount) return "Noch keine Summe";
    return "Summe: " + FormatFloat(AmountDisplayFormat, GridGrossSum(grid));
}

}  // namespace zr
