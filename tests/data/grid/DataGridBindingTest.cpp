/*
 * Tests how BindRecordToGrid and AddRecordToGrid copy the current record of a virtual dataset into
 * a final-invoice grid. The fixture sets German format settings, builds the six-column grid, and
 * builds a table from a structure text with the fields ID, ID_ORDER, DATE and WW_BRUTTO. Binding
 * picks a target row in one of three ways: it fills a free first data row, rewrites the row whose
 * ID cell equals the record's ID, or appends a row. It then reports kBindAdded, kBindUpdated or
 * kBindNothing. The filled row holds "*", its row number as position, the order number, the date
 * as dd.mm.yyyy, the gross with two decimals and the ID.
 */
#include "data/grid/UDataGrid.h"
#include "data/grid/UGridBinding.h"
#include "data/table/UVirtualDataset.h"
#include "text/UDateTime.h"
#include "text/UFormatSettings.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

class GridBindingTest : public ::testing::Test {
protected:
    // Gives every test in this fixture a decimal comma unless the test installs other settings, as
    // DecimalPointLocale does.
    ScopedFormatSettings german{GermanFormatSettings()};
    TDataGrid grid{FinalInvoiceGridColumns()};
    std::unique_ptr<TVirtualDataSet> table = TVirtualDataSet::CreateFromStructure(
        "\"ID\",\"3\",\"0\"\r\n\"ID_ORDER\",\"1\",\"40\"\r\n\"DATE\",\"9\",\"0\"\r\n\"WW_BRUTTO\",\"6\",\"0\"\r\n");

    // The gross comes as a pointer so that nullptr leaves WW_BRUTTO unset;
    // TypedFirstRowWithoutAmountIsOverwritten relies on this.
    void Add(int id, const char* number, TDateTime date, const double* gross) {
        table->Append();
        table->FieldByName("ID").SetAsInteger(id);
        table->FieldByName("ID_ORDER").SetAsString(number);
        table->FieldByName("DATE").SetAsDateTime(date);
        if (gross) table->FieldByName("WW_BRUTTO").SetAsFloat(*gross);
        table->Post();
    }
    // Reads every column, the hidden ID column included, so the ID that binding writes can be
    // compared.
    std::vector<std::string> Row(int row) {
        std::vector<std::string> cells;
        for (int c = 0; c < grid.ColCount(); ++c) cells.push_back(grid.Cell(c, row));
        return cells;
    }
};

// The first record goes into the empty row 1 that a new grid already has, so the row count stays
// 2. Only the second record appends. 99.999 rounded to two decimals gives "100,00".
TEST_F(GridBindingTest, FillsTheEmptyFirstRowThenAppends) {
    const double a = 1234.5, b = 99.999;
    Add(17, "RE-17", EncodeDate(2024, 3, 5), &a);
    Add(18, "RE-18", EncodeDate(2024, 12, 31), &b);
    table->First();
    // Binding reads the dataset's current record, so the cursor must be placed on a record first.
    EXPECT_EQ(BindRecordToGrid(grid, *table), kBindAdded);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(Row(1), (std::vector<std::string>{"*", "1", "RE-17", "05.03.2024", "1234,50", "17"}));
    table->Next();
    EXPECT_EQ(BindRecordToGrid(grid, *table), kBindAdded);
    EXPECT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(grid.CurrentRow(), 2);  // the appended row is selected
    EXPECT_EQ(Row(2), (std::vector<std::string>{"*", "2", "RE-18", "31.12.2024", "100,00", "18"}));
}

// Row 3 already holds ID "17", so that row is rewritten and the row count stays 4. Its old
// position "9" becomes "3", the row's own number.
TEST_F(GridBindingTest, KnownIdRewritesItsRowInPlace) {
    grid.SetRows({{"", "1", "frei", "", "5,00", ""}, {"", "7", "x", "", "1,00", "3"}, {"", "9", "alt", "", "2,00", "17"}});
    const double gross = 10;
    Add(17, "RE-17", EncodeDate(2024, 1, 2), &gross);
    EXPECT_EQ(BindRecordToGrid(grid, *table), kBindUpdated);
    EXPECT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(Row(3), (std::vector<std::string>{"*", "3", "RE-17", "02.01.2024", "10,00", "17"}));
}

// Neither " 17" nor "017" matches the ID 17, so the cell text is not trimmed or compared as a
// number. The record is appended, giving the title row plus three data rows.
TEST_F(GridBindingTest, IdMatchIsExact) {
    grid.SetRows({{"", "1", "a", "", "5,00", " 17"}, {"", "2", "b", "", "5,00", "017"}});
    const double gross = 1;
    Add(17, "RE-17", EncodeDate(2024, 1, 2), &gross);
    EXPECT_EQ(BindRecordToGrid(grid, *table), kBindAdded);
    EXPECT_EQ(grid.RowCount(), 4);
}

// A first row counts as free when its Brutto cell is empty, even if other cells hold typed text.
// The second row is kept. An unset gross is shown as "0,00".
TEST_F(GridBindingTest, TypedFirstRowWithoutAmountIsOverwritten) {
    grid.SetRows({{"", "4", "getippt", "01.01.2020", "", ""}, {"", "5", "zweite", "", "3,00", ""}});
    Add(20, "RE-20", EncodeDate(2024, 6, 1), nullptr);
    EXPECT_EQ(BindRecordToGrid(grid, *table), kBindAdded);
    EXPECT_EQ(Row(1), (std::vector<std::string>{"*", "1", "RE-20", "01.06.2024", "0,00", "20"}));
    EXPECT_EQ(grid.RowCount(), 3);
}

// The hook sees the fields in write order, not column order. Brutto is written twice: first the
// raw "12,3", then the text formatted to two decimals.
TEST_F(GridBindingTest, EveryCellWriteGoesThroughTheWritePath) {
    std::vector<std::string> writes;
    grid.SetAfterCellWrite([&](TDataGrid& g, int col, int row) {
        writes.push_back(g.Column(col).FieldName + "=" + g.Cell(col, row));
    });
    const double gross = 12.3;
    Add(5, "N", EncodeDate(2024, 2, 29), &gross);
    BindRecordToGrid(grid, *table);
    EXPECT_EQ(writes, (std::vector<std::string>{"TColumn-1=*", "Pos=1", "ID=5", "Number=N", "Date=29.02.2024",
                                                 "Brutto=12,3", "Brutto=12,30"}));
}

// Only the decimal separator follows the locale; the dots in the date pattern are written as they
// stand.
TEST_F(GridBindingTest, DecimalPointLocale) {
    ScopedFormatSettings english(EnglishFormatSettings());
    const double gross = 1234.5;
    Add(5, "N", EncodeDate(2024, 2, 29), &gross);
    BindRecordToGrid(grid, *table);
    EXPECT_EQ(grid.Cell("Brutto", 1), "1234.50");
    EXPECT_EQ(grid.Cell("Date", 1), "29.02.2024");  // the pattern's points are literal
}

// The ID text "  12 " is trimmed before the record is located. Binding the same record a second
// time rewrites its row, and the method reports kBindUpdated. An ID with no matching record, or a
// null table, changes nothing, as the identical SaveRows bytes show.
TEST_F(GridBindingTest, AddRecordToGridLocatesTheTrimmedId) {
    const double gross = 5;
    Add(3, "A", EncodeDate(2024, 1, 1), &gross);
    Add(12, "B", EncodeDate(2024, 1, 1), &gross);
    EXPECT_EQ(AddRecordToGrid(grid, table.get(), "  12 "), kBindAdded);
    EXPECT_EQ(grid.Cell("Number", 1), "B");
    EXPECT_EQ(AddRecordToGrid(grid, table.get(), "12"), kBindUpdated);
    const std::string before = grid.SaveRows();
    EXPECT_EQ(AddRecordToGrid(grid, table.get(), "99"), kBindNothing);
    EXPECT_EQ(AddRecordToGrid(grid, nullptr, "12"), kBindNothing);
    EXPECT_EQ(grid.SaveRows(), before);
}

}  // namespace
}  // namespace zr
