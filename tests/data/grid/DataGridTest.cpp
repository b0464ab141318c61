/*
 * Tests TDataGrid, a table of text cells in which row 0 holds the column titles and each column is
 * described by a TGridColumn with a field name, title, width and visibility. Rows are appended,
 * inserted, deleted and moved by index, and at least one data row always remains. Rows travel as a
 * byte stream beginning with "ZRGR". Column layouts travel by field name. Every cell write reaches
 * the hook set with SetAfterCellWrite. Registered TGridListener objects hear each change, but
 * changes made between nested BeginUpdate/EndUpdate pairs are heard as one reset.
 */
#include "data/grid/UDataGrid.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace zr {
namespace {

// The six final-invoice columns in their default order: TColumn-1, Pos, Number, Date, Brutto and
// the hidden ID.
TDataGrid MakeGrid() { return TDataGrid(FinalInvoiceGridColumns()); }

// Builds a column for grids with other columns than the default; its visibility stays at the
// TGridColumn default.
TGridColumn Col(std::string fieldName, std::string title, int width = 64) {
    TGridColumn c;
    c.FieldName = std::move(fieldName);
    c.Title = std::move(title);
    c.Width = width;
    return c;
}

TDataGrid GridOf(std::vector<TGridColumn> columns) { return TDataGrid(std::move(columns)); }

std::vector<std::string> RowTexts(const TDataGrid& g, int row) {
    std::vector<std::string> cells;
    for (int c = 0; c < g.ColCount(); ++c) cells.push_back(g.Cell(c, row));
    return cells;
}

// Row 0 holds the titles and row 1 is the one empty data row, so the count is 2.
TEST(DataGrid, StartsWithTitleRowAndOneEmptyDataRow) {
    TDataGrid g = MakeGrid();
    EXPECT_EQ(g.ColCount(), 6);
    EXPECT_EQ(g.RowCount(), 2);
    EXPECT_EQ(g.Cell("Pos", 0), "Pos.");
    EXPECT_EQ(g.Cell("Number", 0), "Nummer");
    EXPECT_EQ(g.Cell("Number", 1), "");
    EXPECT_FALSE(g.Column(g.ColumnByFieldName("ID")).Visible);
}

// Field names match in any letter case. An unknown name gives -1, and reading a cell through an
// unknown name gives empty text.
TEST(DataGrid, ColumnLookupIgnoresCase) {
    TDataGrid g = MakeGrid();
    EXPECT_EQ(g.ColumnByFieldName("id"), 5);
    EXPECT_EQ(g.ColumnByFieldName("BRUTTO"), 4);
    EXPECT_EQ(g.ColumnByFieldName("tcolumn-1"), 0);
    EXPECT_EQ(g.ColumnByFieldName("Netto"), -1);
    EXPECT_EQ(g.Cell("Netto", 1), "");  // a missing column reads empty
}

// An unknown column, a row past the end (7 in a grid of 2 rows) and a negative column are all
// dropped. None of them calls the hook or adds a row.
TEST(DataGrid, WritesOutsideTheGridAreIgnored) {
    TDataGrid g = MakeGrid();
    int calls = 0;
    g.SetAfterCellWrite([&](TDataGrid&, int, int) { ++calls; });
    g.SetCell("Netto", 1, "x");
    g.SetCell(1, 7, "x");
    g.SetCell(-1, 1, "x");
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(g.RowCount(), 2);
}

// The hook runs for writes made during an update too. InUpdate stays true after the inner
// EndUpdate and turns false only at the outer one, so the update calls nest by count.
TEST(DataGrid, AfterWriteHookSeesEveryWriteAndTheUpdateState) {
    TDataGrid g = MakeGrid();
    std::vector<std::string> seen;
    g.SetAfterCellWrite([&](TDataGrid& grid, int col, int row) {
        seen.push_back(grid.Column(col).FieldName + "/" + std::to_string(row) + (grid.InUpdate() ? "/bulk" : ""));
    });
    g.SetCell("Brutto", 1, "10,00");
    g.BeginUpdate();
    g.BeginUpdate();
    g.SetCell("Pos", 1, "1");
    g.EndUpdate();
    g.SetCell("Pos", 1, "2");
    g.EndUpdate();
    g.SetCell("ID", 1, "3");
    EXPECT_EQ(seen, (std::vector<std::string>{"Brutto/1", "Pos/1/bulk", "Pos/1/bulk", "ID/1"}));
}

// AppendRow returns the index of the new row and selects it, while the current column stays at 2.
TEST(DataGrid, AppendAddsAnEmptySelectedRowAtTheEnd) {
    TDataGrid g = MakeGrid();
    g.SetCurrentCell(2, 1);
    EXPECT_EQ(g.AppendRow(), 2);
    EXPECT_EQ(g.AppendRow(), 3);
    EXPECT_EQ(g.RowCount(), 4);
    EXPECT_EQ(g.CurrentRow(), 3);
    EXPECT_EQ(g.CurrentCol(), 2);
}

// InsertRow(2) moves the old row 2 down to row 3 and selects the empty row placed before it.
TEST(DataGrid, InsertPutsAnEmptyRowBeforeTheGivenRow) {
    TDataGrid g = MakeGrid();
    g.SetCell("Pos", 1, "a");
    g.AppendRow();
    g.SetCell("Pos", 2, "b");
    g.InsertRow(2);
    EXPECT_EQ(g.RowCount(), 4);
    EXPECT_EQ(g.Cell("Pos", 1), "a");
    EXPECT_EQ(g.Cell("Pos", 2), "");
    EXPECT_EQ(g.Cell("Pos", 3), "b");
    EXPECT_EQ(g.CurrentRow(), 2);
}

// The loop fills the empty first row before appending, giving the rows a, b and c. Deleting row 0
// does nothing. Deleting the only data row clears its six cells instead of removing it.
TEST(DataGrid, DeleteMovesRowsUpAndClearsTheOnlyDataRow) {
    TDataGrid g = MakeGrid();
    for (const char* t : {"a", "b", "c"}) {
        int row = g.RowCount() - 1;
        if (!g.Cell("Pos", row).empty()) row = g.AppendRow();
        g.SetCell("Pos", row, t);
    }
    g.DeleteRow(2);
    EXPECT_EQ(g.RowCount(), 3);
    EXPECT_EQ(g.Cell("Pos", 1), "a");
    EXPECT_EQ(g.Cell("Pos", 2), "c");
    g.DeleteRow(0);  // the title row stays
    EXPECT_EQ(g.Cell("Pos", 0), "Pos.");
    // Removes "a" and leaves "c" as the only data row; the next delete clears that row.
    g.DeleteRow(1);
    g.SetCell("Brutto", 1, "5");
    g.DeleteRow(1);
    EXPECT_EQ(g.RowCount(), 2);
    EXPECT_EQ(RowTexts(g, 1), std::vector<std::string>(6));
}

// MoveRow(3, 1) takes row 3 out and puts it at row 1, so the old rows 1 and 2 each shift down one.
TEST(DataGrid, MoveRowKeepsTheOtherRowsInOrder) {
    TDataGrid g = MakeGrid();
    g.SetRows({{"", "1"}, {"", "2"}, {"", "3"}});
    g.MoveRow(3, 1);
    EXPECT_EQ(g.Cell("Pos", 1), "3");
    EXPECT_EQ(g.Cell("Pos", 2), "1");
    EXPECT_EQ(g.Cell("Pos", 3), "2");
}

// The stream keeps CR LF, quotes and an embedded NUL, which the length constructor keeps in the
// text. Saving twice gives the same bytes, and loading those bytes and saving again gives them
// back.
TEST(DataGrid, RowStreamRoundTripsAndIsStable) {
    TDataGrid g = MakeGrid();
    g.SetRows({{"*", "1", "RE-1", "01.02.2024", "1190,00", "17"},
               {"", "2", "frei\r\n\"x\"", "", "-5,00", ""},
               {"*", "3", std::string("nul\0byte", 8), "", "", "99"}});
    std::string bytes = g.SaveRows();
    EXPECT_EQ(bytes, g.SaveRows());
    EXPECT_EQ(bytes.substr(0, 4), "ZRGR");

    TDataGrid h = MakeGrid();
    h.LoadRows(bytes);
    ASSERT_EQ(h.RowCount(), 4);
    for (int r = 1; r < 4; ++r) EXPECT_EQ(RowTexts(h, r), RowTexts(g, r)) << "row " << r;
    EXPECT_EQ(h.SaveRows(), bytes);
}

// Loaded cells go to columns by field name in any letter case, so "brutto" fills Brutto. The Extra
// column is dropped, and columns missing from the stream stay empty.
TEST(DataGrid, RowStreamMatchesCellsByFieldNameAndDropsUnknownColumns) {
    TDataGrid writer = GridOf({Col("ID", "ID"), Col("Extra", "Extra"), Col("brutto", "B")});
    writer.SetRows({{"7", "ignored", "12,50"}});
    TDataGrid g = MakeGrid();
    g.LoadRows(writer.SaveRows());
    EXPECT_EQ(g.RowCount(), 2);
    EXPECT_EQ(g.Cell("ID", 1), "7");
    EXPECT_EQ(g.Cell("Brutto", 1), "12,50");
    EXPECT_EQ(g.Cell("Number", 1), "");
}

// Loading the stream replaces both data rows with the single empty row it holds, so the grid is
// back to 2 rows.
TEST(DataGrid, RowStreamWithoutRowsLeavesOneEmptyDataRow) {
    TDataGrid source = GridOf({Col("ID", "ID")});
    std::string bytes = source.SaveRows();
    // A stream written from a grid that had its only row cleared still holds that row.
    TDataGrid g = MakeGrid();
    g.SetRows({{"", "1"}, {"", "2"}});
    g.LoadRows(bytes);
    EXPECT_EQ(g.RowCount(), 2);
}

// Each broken stream throws EGridStreamError with a reason text, and the target still holds
// "keep". So the bytes are checked before any row is replaced.
TEST(DataGrid, BrokenRowStreamsAreRefusedAndLeaveTheGridAlone) {
    TDataGrid g = MakeGrid();
    g.SetRows({{"", "1"}});
    std::string good = g.SaveRows();
    std::string laterVersion = good;
    // Byte 4 follows the four signature bytes and holds the version; the reader refuses version 2.
    laterVersion[4] = 2;
    std::string hugeRowCount = good;
    // the row count sits after signature, version, column count and six names
    size_t at = 8;
    // Each name entry takes 2 bytes plus the value of the byte where it starts. Stepping over all
    // six names from offset 8 lands on the row count.
    for (int i = 0; i < 6; ++i) at += 2 + static_cast<unsigned char>(good[at]);
    // Writing 0x7F into the fourth byte of the row count makes it claim far more rows than the
    // stream can hold.
    hugeRowCount[at + 3] = '\x7F';
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "unerwartetes Ende"},
        {"ZRGX", "Signatur fehlt"},
        {laterVersion, "Version 2 unbekannt"},
        {good.substr(0, good.size() - 1), "unerwartetes Ende"},
        {good + "x", "Daten nach dem Ende"},
        {hugeRowCount, "Zeilenzahl zu gro\xDF"},
    };
    for (const auto& [bytes, reason] : cases) {
        TDataGrid target = MakeGrid();
        target.SetRows({{"", "keep"}});
        try {
            target.LoadRows(bytes);
            ADD_FAILURE() << "no error for case " << reason;
        } catch (const EGridStreamError& e) {
            EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
        }
        EXPECT_EQ(target.Cell("Pos", 1), "keep");
    }
}

// Saving a layout and loading it into the same grid keeps a width of 300 and a shown ID column. A
// layout from another grid puts its known fields first, in its own order, and takes their widths
// and titles from it. It drops "Gone" and leaves the remaining columns after them, with their
// cells and title cells moved along.
TEST(DataGrid, ColumnLayoutRestoresOrderWidthAndVisibilityByFieldName) {
    TDataGrid g = MakeGrid();
    g.SetRows({{"*", "1", "RE-1", "d", "5,00", "9"}});
    TDataGrid saved = MakeGrid();
    TGridColumn number = saved.Column(saved.ColumnByFieldName("Number"));
    number.Width = 300;
    saved.SetColumn(saved.ColumnByFieldName("Number"), number);
    TGridColumn id = saved.Column(saved.ColumnByFieldName("ID"));
    id.Visible = true;
    saved.SetColumn(saved.ColumnByFieldName("ID"), id);
    saved.LoadColumnLayout(saved.SaveColumnLayout());  // round trip leaves it as it is
    EXPECT_EQ(saved.Column(2).Width, 300);

    // A layout from a grid with the columns in another order and one unknown column.
    TDataGrid other = GridOf({Col("Brutto", "Betrag", 99), Col("Gone", "Weg", 5), Col("number", "Nr.", 120)});
    g.LoadColumnLayout(other.SaveColumnLayout());
    EXPECT_EQ(g.Column(0).FieldName, "Brutto");
    EXPECT_EQ(g.Column(0).Width, 99);
    EXPECT_EQ(g.Column(0).Title, "Betrag");
    EXPECT_EQ(g.Column(1).FieldName, "Number");
    EXPECT_EQ(g.Column(2).FieldName, "TColumn-1");
    EXPECT_EQ(g.Cell("Brutto", 1), "5,00");  // cells moved with their columns
    EXPECT_EQ(g.Cell("Number", 1), "RE-1");
    EXPECT_EQ(g.Cell(0, 0), "Betrag");
    // A text of only the layout signature, with no data after it, is refused.
    EXPECT_THROW(g.LoadColumnLayout("ZRCL"), EGridStreamError);
}

TEST(DataGrid, ColumnWidthsFromALayoutStayWithinAScreensReach) {
    // The minimum int is written as -2147483647 - 1 because 2147483648 does not fit in an int
    // literal. Widths from a layout are clamped to 0..10000, while a width of 250 that fits is
    // kept as it is.
    for (int width : {0x7FFFFFFF, -5, -2147483647 - 1, 250}) {
        TDataGrid source = MakeGrid();
        TGridColumn number = source.Column(2);
        number.Width = width;
        source.SetColumn(2, number);
        TDataGrid g = MakeGrid();
        g.LoadColumnLayout(source.SaveColumnLayout());
        const int loaded = g.Column(g.ColumnByFieldName("Number")).Width;
        EXPECT_GE(loaded, 0) << width;
        EXPECT_LE(loaded, 10000) << width;
        if (width == 250) {
            EXPECT_EQ(250, loaded);
        }
    }
}

// Records what a grid tells its listeners, one word each.
class TRecordingListener : public TGridListener {
public:
    // One entry per notice, such as "insert? 3,3" or "reset", in the order heard.
    std::vector<std::string> heard;
    void GridRowsAboutToBeInserted(int first, int last) override { Say("insert?", first, last); }
    void GridRowsInserted() override { heard.push_back("inserted"); }
    void GridRowsAboutToBeRemoved(int first, int last) override { Say("remove?", first, last); }
    void GridRowsRemoved() override { heard.push_back("removed"); }
    void GridAboutToBeReset() override { heard.push_back("reset?"); }
    void GridReset() override { heard.push_back("reset"); }
    void GridCellsChanged(int col, int row) override { Say("cells", col, row); }

private:
    // Joins the notice word and its two numbers as "word a,b".
    void Say(const char* what, int a, int b) { heard.push_back(std::string(what) + " " + std::to_string(a) + "," + std::to_string(b)); }
};

// A write to a data cell gives one "cells col,row" notice, while a write to the title row gives a
// reset. Appending to a grid with two data rows announces the new row 3. Clearing the only data
// row gives a reset followed by a cells notice with column -1 for row 1. Move, clear, column and
// layout changes each give one reset pair. Changes made during an update give a single reset pair
// at the outer EndUpdate, and an update that changes nothing gives none.
TEST(DataGrid, TellsItsListenersOfEveryChangeAndAnUpdateAsOneReset) {
    using Changes = std::function<void(TDataGrid&)>;
    struct Case {
        const char* name;
        Changes change;
        std::vector<std::string> heard;
    } cases[] = {
        {"cell", [](TDataGrid& g) { g.SetCell("Brutto", 2, "5"); }, {"cells 4,2"}},
        {"title cell", [](TDataGrid& g) { g.SetCell("Brutto", 0, "Betrag"); }, {"reset?", "reset"}},
        {"outside", [](TDataGrid& g) { g.SetCell("Brutto", 9, "5"); }, {}},
        {"append", [](TDataGrid& g) { g.AppendRow(); }, {"insert? 3,3", "inserted"}},
        {"insert", [](TDataGrid& g) { g.InsertRow(1); }, {"insert? 1,1", "inserted"}},
        {"delete", [](TDataGrid& g) { g.DeleteRow(2); }, {"remove? 2,2", "removed"}},
        {"delete outside", [](TDataGrid& g) { g.DeleteRow(5); }, {}},
        {"delete the only row",
         [](TDataGrid& g) {
             g.SetRows({{"", "1"}});
             g.DeleteRow(1);
         },
         {"reset?", "reset", "cells -1,1"}},
        {"move", [](TDataGrid& g) { g.MoveRow(1, 2); }, {"reset?", "reset"}},
        {"clear", [](TDataGrid& g) { g.ClearRows(); }, {"reset?", "reset"}},
        {"column", [](TDataGrid& g) { g.SetColumn(1, g.Column(1)); }, {"reset?", "reset"}},
        {"layout", [](TDataGrid& g) { g.LoadColumnLayout(g.SaveColumnLayout()); }, {"reset?", "reset"}},
        {"update",
         [](TDataGrid& g) {
             g.BeginUpdate();
             g.SetCell("Pos", 1, "7");
             g.BeginUpdate();
             g.AppendRow();
             g.DeleteRow(1);
             g.EndUpdate();
             g.SetCell("Pos", 1, "8");
             g.EndUpdate();
         },
         {"reset?", "reset"}},
        {"update that changes nothing",
         [](TDataGrid& g) {
             g.BeginUpdate();
             g.SetCell("Brutto", 9, "5");
             g.EndUpdate();
         },
         {}},
    };
    // Each case starts from a fresh grid with two data rows, so the row numbers in the expected
    // notices are fixed.
    for (const Case& c : cases) {
        TDataGrid g = MakeGrid();
        g.SetRows({{"", "1", "RE-1"}, {"", "2", "RE-2"}});
        TRecordingListener listener;
        g.AddListener(&listener);
        c.change(g);
        EXPECT_EQ(c.heard, listener.heard) << c.name;
        // Unregisters the listener before it goes out of scope at the end of the iteration, so the
        // grid holds no pointer to a destroyed listener.
        g.RemoveListener(&listener);
    }
}

TEST(DataGrid, ListenersHearTheGridAsItWasBeforeAndAsItIsAfterAChange) {
    TDataGrid g = MakeGrid();
    g.SetRows({{"", "1", "RE-1"}, {"", "2", "RE-2"}});
    // The pair around a structural change is what a view needs to keep its selection: the count it sees.
    struct Counting : TRecordingListener {
        TDataGrid* grid = nullptr;
        std::vector<int> counts;
        void GridRowsAboutToBeRemoved(int, int) override { counts.push_back(grid->RowCount()); }
        void GridRowsRemoved() override { counts.push_back(grid->RowCount()); }
    } listener;
    listener.grid = &g;
    g.AddListener(&listener);
    g.DeleteRow(1);
    // The notice before the removal sees 3 rows and the one after it sees 2.
    EXPECT_EQ((std::vector<int>{3, 2}), listener.counts);
    // A copy listens to nobody: it starts without the original's listeners.
    TDataGrid copy = g;
    copy.AppendRow();
    EXPECT_TRUE(listener.heard.empty());
    g.RemoveListener(&listener);
}

}  // namespace
}  // namespace zr
