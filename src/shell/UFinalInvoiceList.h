// The rules of the final-invoice list as the user works it: an invoice taken over from a number lookup, the
// row keys, the running sum. They work on the grid model alone, so each is tried as a table of grids and
// actions; the session applies them and the window only passes on what the user did.
#pragma once

#include "text/UTypedInput.h"

#include <string>
#include <string_view>

namespace zr {

class TDataGrid;
class TVirtualDataSet;

// What the user asks of the list at a row (the row keys and the row menu).
enum class TListAction {
    InsertRow,    // Insert: an empty row before the row
    RemoveRow,    // Ctrl+Delete, "Zeile entfernen": the row goes (the only row is emptied)
    AddRowBelow,  // Down on the last row: a numbered empty row below it, when the row holds something
    MoveRowUp,    // Ctrl+Shift+Up: the row changes place with the one above it
    MoveRowDown,  // Ctrl+Shift+Down: the row changes place with the one below it
};

// Applies the action at data row `row`; true when the list changed. The grid's current row is then the row
// the cursor belongs on, and "Pos" numbers the rows 1..n.
bool ApplyListAction(TDataGrid& grid, TListAction action, int row);

// Moves data row `from` to the place of row `to` (a row dragged by its row button): the rows between shift
// by one, "Pos" numbers the rows 1..n, and the moved row becomes the current one. False (nothing changed)
// when either row is not in the list or they are the same.
bool MoveListRow(TDataGrid& grid, int from, int to);

// Takes the invoice `id` of a finder result over (the finder's add, a drop): its row is updated or added
// (AddRecordToGrid), and "Pos" numbers the rows 1..n. Answers the binding's outcome.
int AddInvoice(TDataGrid& grid, TVirtualDataSet& result, const std::string& id);

// The lookup's take-over: adds the invoice `id` of the finder's result like any other; when that added a
// row and the typed row `gridRow` still holds the looked-up `number` and no ID, the typed row goes (the
// invoice takes its place). "Pos" numbers the rows 1..n afterwards. Answers the binding's outcome
// (kBindAdded, kBindUpdated, kBindNothing).
int TakeOverLookedUpInvoice(TDataGrid& grid, int gridRow, const std::string& number, TVirtualDataSet& result,
                            const std::string& id);

// What a text typed into the cell of column `col` reads as: an amount column takes amounts with the digits
// its edit mask allows ("#######.00": seven before the comma, two after), a date column dates (a missing year
// is this year), any other column the text as it is.
TTypedReading ReadTypedCell(const TDataGrid& grid, int col, std::string_view typed, int thisYear);

// "Pos" of every data row: its place, 1..n (after every add, insert, removal and move).
void NumberPositions(TDataGrid& grid);

// The running sum of the "Brutto" column as the window shows it ("Summe: 1.234,56"); a cell that is no
// number counts as 0. "Noch keine Summe" while no row holds an amount.
std::string RunningSumText(const TDataGrid& grid);

}  // namespace zr
