// The rules of the final-invoice list as tables: a grid, a row and an action, and the grid, the current
// row and the sum they lead to.
#include "shell/UFinalInvoiceList.h"

#include "data/grid/UDataGrid.h"
#include "data/grid/UGridBinding.h"
#include "data/table/UVirtualDataset.h"
#include "finder/UFinderSample.h"
#include "text/UFormatSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zr {
namespace {

// A row as the test writes it: position, number, gross amount (the other cells empty).
struct Row {
    // Equality and the failure print compare all four cells, so a case that leaves the ID empty
    // also expects the row to have no ID afterwards.
    std::string pos, number, brutto, id;
    // The defaulted operator compares pos, number, brutto and id in order, which lets EXPECT_EQ
    // compare whole vectors of rows.
    bool operator==(const Row&) const = default;
};

// GoogleTest finds this PrintTo by argument-dependent lookup and uses it to show a Row in a failed
// expectation; without it the row would be printed as raw bytes.
void PrintTo(const Row& row, std::ostream* out) {
    *out << "{" << row.pos << "|" << row.number << "|" << row.brutto << "|" << row.id << "}";
}

TDataGrid GridOf(const std::vector<Row>& rows) {
    TDataGrid grid(FinalInvoiceGridColumns());
    std::vector<std::vector<std::string>> cells;
    // Each row becomes six cells in the order of FinalInvoiceGridColumns(): an empty first cell,
    // Pos, Number, an empty cell, Brutto and ID. The order here must match that column list, or
    // the values land in the wrong fields.
    for (const Row& row : rows) cells.push_back({"", row.pos, row.number, "", row.brutto, row.id});
    grid.SetRows(cells);
    return grid;
}

std::vector<Row> RowsOf(const TDataGrid& grid) {
    std::vector<Row> rows;
    // Row 0 is the grid's title row, so data starts at row 1 and RowCount() counts the title as
    // well. For example, kTwoRows gives RowCount() 3 and two Rows back.
    for (int row = 1; row < grid.RowCount(); ++row)
        rows.push_back({grid.Cell("Pos", row), grid.Cell("Number", row), grid.Cell("Brutto", row), grid.Cell("ID", row)});
    return rows;
}

// The sums are formatted with the process-wide format settings. SetUp switches to German (decimal
// comma, thousands dot), and TearDown restores the startup settings so other tests see the usual
// formatting.
class FinalInvoiceListTest : public ::testing::Test {
protected:
    void SetUp() override { SetFormatSettings(GermanFormatSettings()); }
    void TearDown() override { SetFormatSettings(StartupFormatSettings()); }
};

// The first row has an ID and the second does not. Its "50,5" uses a decimal comma, so the sum is
// 100 + 50,5 = "Summe: 150,50".
const std::vector<Row> kTwoRows = {{"1", "RE-1", "100", "11"}, {"2", "AR 2", "50,5", ""}};

TEST_F(FinalInvoiceListTest, RowActionsChangeTheListAndPlaceTheCursor) {
    using A = TListAction;
    // row is the 1-based grid row the action works on, and 0 means no row. changed is the expected
    // return value, after the expected data rows, currentRow the expected cursor row and sum the
    // expected text.
    struct Case {
        const char* name;
        std::vector<Row> grid;
        int row;
        TListAction action;
        bool changed;
        std::vector<Row> after;
        int currentRow;
        const char* sum;
    } cases[] = {
        {"insert before a row", kTwoRows, 2, A::InsertRow, true,
         {{"1", "RE-1", "100", "11"}, {"2", "", "", ""}, {"3", "AR 2", "50,5", ""}}, 2, "Summe: 150,50"},
        {"insert before the first row", kTwoRows, 1, A::InsertRow, true,
         {{"1", "", "", ""}, {"2", "RE-1", "100", "11"}, {"3", "AR 2", "50,5", ""}}, 1, "Summe: 150,50"},
        {"remove the first row", kTwoRows, 1, A::RemoveRow, true, {{"1", "AR 2", "50,5", ""}}, 1, "Summe: 50,50"},
        {"remove the last row", kTwoRows, 2, A::RemoveRow, true, {{"1", "RE-1", "100", "11"}}, 1, "Summe: 100,00"},
        {"remove the only row", {{"1", "RE-1", "100", "11"}}, 1, A::RemoveRow, true, {{}}, 1, "Noch keine Summe"},
        {"numbers mended", {{"1", "A", "1", ""}, {"3", "B", "2", ""}, {"3", "C", "3", ""}}, 1, A::RemoveRow, true,
         {{"1", "B", "2", ""}, {"2", "C", "3", ""}}, 1, "Summe: 5,00"},
        {"down on the last row", kTwoRows, 2, A::AddRowBelow, true,
         {{"1", "RE-1", "100", "11"}, {"2", "AR 2", "50,5", ""}, {"3", "", "", ""}}, 3, "Summe: 150,50"},
        {"down above the last row", kTwoRows, 1, A::AddRowBelow, false, kTwoRows, 1, "Summe: 150,50"},
        {"down on an empty last row", {{"1", "RE-1", "100", ""}, {"2", "", "", ""}}, 2, A::AddRowBelow, false,
         {{"1", "RE-1", "100", ""}, {"2", "", "", ""}}, 2, "Summe: 100,00"},
        {"move a row up", kTwoRows, 2, A::MoveRowUp, true, {{"1", "AR 2", "50,5", ""}, {"2", "RE-1", "100", "11"}}, 1,
         "Summe: 150,50"},
        {"move a row down", kTwoRows, 1, A::MoveRowDown, true, {{"1", "AR 2", "50,5", ""}, {"2", "RE-1", "100", "11"}},
         2, "Summe: 150,50"},
        {"up from the top", kTwoRows, 1, A::MoveRowUp, false, kTwoRows, 1, "Summe: 150,50"},
        {"down from the bottom", kTwoRows, 2, A::MoveRowDown, false, kTwoRows, 2, "Summe: 150,50"},
        {"no row", kTwoRows, 0, A::RemoveRow, false, kTwoRows, 1, "Summe: 150,50"},
        {"a row beyond the list", kTwoRows, 3, A::InsertRow, false, kTwoRows, 2, "Summe: 150,50"},
    };
    for (const Case& c : cases) {
        TDataGrid grid = GridOf(c.grid);
        // The cursor starts on the row being acted on. The "no row" (0) and "beyond the list" (3)
        // cases expect it to end on rows 1 and 2, the nearest data rows, even though the list
        // stays as it was.
        grid.SetCurrentCell(2, c.row);
        // AddRowBelow only changes the list on the last row, and not when that last row is already
        // empty. Removing the only row leaves a single empty row ({{}}) rather than an empty list.
        EXPECT_EQ(c.changed, ApplyListAction(grid, c.action, c.row)) << c.name;
        EXPECT_EQ(c.after, RowsOf(grid)) << c.name;
        EXPECT_EQ(c.currentRow, grid.CurrentRow()) << c.name;
        // Empty rows add nothing to the sum. The "numbers mended" case starts with Pos 1, 3, 3 and
        // expects 1, 2 after the removal, so every change renumbers Pos.
        EXPECT_EQ(c.sum, RunningSumText(grid)) << c.name;
    }
}

// A row dragged by its row button to another row's place: the rows between shift by one, "Pos" numbers
// 1..n again, and the cursor goes with the moved row.
TEST_F(FinalInvoiceListTest, ADraggedRowTakesThePlaceItIsDroppedOn) {
    // B is the only row with an ID, so the drag must carry the whole row and not just its number.
    const std::vector<Row> three = {{"1", "A", "1", ""}, {"2", "B", "2", "12"}, {"3", "C", "3", ""}};
    struct Case {
        const char* name;
        int from, to;
        bool changed;
        std::vector<std::string> numbersAfter;
    } cases[] = {
        {"first to last", 1, 3, true, {"B", "C", "A"}},
        {"last to first", 3, 1, true, {"C", "A", "B"}},
        {"onto itself", 2, 2, false, {"A", "B", "C"}},
        {"beyond the list", 1, 4, false, {"A", "B", "C"}},
        {"from no row", 0, 2, false, {"A", "B", "C"}},
    };
    for (const Case& c : cases) {
        TDataGrid grid = GridOf(three);
        grid.SetCurrentCell(2, 1);
        EXPECT_EQ(c.changed, MoveListRow(grid, c.from, c.to)) << c.name;
        std::vector<std::string> numbers, positions;
        for (const Row& row : RowsOf(grid)) {
            numbers.push_back(row.number);
            positions.push_back(row.pos);
        }
        EXPECT_EQ(c.numbersAfter, numbers) << c.name;
        // Pos reads 1, 2, 3 after every case, changed or not. For example, "first to last" (1 to
        // 3) gives B, C, A, still numbered 1, 2, 3.
        EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), positions) << c.name;
        EXPECT_EQ(c.changed ? c.to : 1, grid.CurrentRow()) << c.name;
    }
}

TEST_F(FinalInvoiceListTest, TheSumCountsWhatIsNoNumberAsZero) {
    struct Case {
        std::vector<Row> grid;
        const char* sum;
    } cases[] = {
        {{}, "Noch keine Summe"},
        {{{"1", "AR 1", "", ""}}, "Noch keine Summe"},
        {{{"1", "AR 1", "0", ""}}, "Summe: 0,00"},
        {kTwoRows, "Summe: 150,50"},
        {{{"1", "", "1000", ""}, {"2", "", "kein Betrag", ""}}, "Summe: 1.000,00"},
        {{{"1", "", "-250", ""}, {"2", "", "1234567,89", ""}}, "Summe: 1.234.317,89"},
    };
    // A grid with no rows, or with only an empty Brutto, gives "Noch keine Summe", while an
    // explicit "0" gives "Summe: 0,00". Non-numbers such as "kein Betrag" count as 0, and -250 +
    // 1234567,89 gives "1.234.317,89".
    for (const Case& c : cases) EXPECT_EQ(c.sum, RunningSumText(GridOf(c.grid))) << c.sum;
}

TEST_F(FinalInvoiceListTest, ALookedUpInvoiceTakesTheTypedRowsPlaceOnlyWhileItIsAsItWas) {
    // The IDs of the sample result's first and second records are read by position, so the cases
    // do not depend on the actual ID values.
    std::unique_ptr<TVirtualDataSet> found = FinderSampleResult(4);
    found->First();
    const std::string first = found->FieldByName("ID").AsString();
    found->Next();
    const std::string second = found->FieldByName("ID").AsString();
    // numbersAfter lists each data row's Number, with "*" in place of the row whose ID is the
    // chosen invoice, so one vector shows both where the invoice went and which typed rows stayed.
    struct Case {
        const char* name;
        std::vector<Row> grid;
        int row;
        std::string number;  // as it was looked up
        std::string id;
        int outcome;
        std::vector<std::string> numbersAfter;
    } cases[] = {
        {"the typed row goes", kTwoRows, 2, "AR 2", first, kBindAdded, {"RE-1", "*"}},
        {"a typed row changed meanwhile stays", kTwoRows, 2, "AR 1", first, kBindAdded, {"RE-1", "AR 2", "*"}},
        {"a row the host filled meanwhile stays", {{"1", "AR 2", "100", "11"}}, 1, "AR 2", first, kBindAdded, {"AR 2", "*"}},
        {"an invoice listed already is updated, the typed row stays",
         {{"1", "RE-1", "100", first}, {"2", "AR 2", "50,5", ""}}, 2, "AR 2", first, kBindUpdated, {"*", "AR 2"}},
        {"an unknown invoice changes nothing", kTwoRows, 2, "AR 2", "999999", kBindNothing, {"RE-1", "AR 2"}},
        {"the second of the result", kTwoRows, 2, "AR 2", second, kBindAdded, {"RE-1", "*"}},
    };
    for (const Case& c : cases) {
        TDataGrid grid = GridOf(c.grid);
        // The typed row is replaced only while its Number still equals the looked-up number and it
        // has no ID. Otherwise the invoice is appended (kBindAdded), updated in place if it is
        // already listed (kBindUpdated), or nothing happens for an unknown ID (kBindNothing).
        EXPECT_EQ(c.outcome, TakeOverLookedUpInvoice(grid, c.row, c.number, *found, c.id)) << c.name;
        std::vector<std::string> numbers;
        for (int row = 1; row < grid.RowCount(); ++row)
            numbers.push_back(grid.Cell("ID", row) == c.id ? "*" : grid.Cell("Number", row));
        EXPECT_EQ(c.numbersAfter, numbers) << c.name;
    }
}

}  // namespace
}  // namespace zr
