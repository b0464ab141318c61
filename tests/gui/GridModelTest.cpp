/*
 * Tests TGridModel, the Qt item model over a TDataGrid with the final-invoice columns, and
 * TGridDelegate, the editor factory for its cells. The fixture fills the grid with two rows. Model
 * row 0 is grid row 1, so grid calls use grid numbering and model calls use model numbering. Grid
 * changes reach the model's views as dataChanged, rowsInserted or rowsRemoved, and a
 * BeginUpdate/EndUpdate bracket arrives as one reset. Edits go back through setData or the
 * delegate into the grid and its after-write hook, except on the read-only cells of host rows or
 * while the model is not editable.
 */
#include "GuiTestSupport.h"

#include "data/grid/UDataGrid.h"
#include "gui/common/UQtText.h"
#include "gui/shell/UGridDelegate.h"
#include "gui/shell/UGridModel.h"

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QCalendarWidget>
#include <QAction>
#include <QLineEdit>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace zr {
namespace {

class GridModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::EnsureWidgetsApplication();
        // Row 1 typed by hand, row 2 from the host (its ID is set).
        grid_.SetRows({{"", "1", "RE-100", "01.02.2024", "119", ""}, {"", "2", "RE-101", "03.04.2024", "238,5", "77"}});
    }
    // Takes a model row and finds the column by the grid's field name.
    QModelIndex At(int modelRow, const char* field) const {
        return model_.index(modelRow, grid_.ColumnByFieldName(field));
    }
    // grid_ is declared before model_ so it is built first; the model is constructed over it.
    TDataGrid grid_{FinalInvoiceGridColumns()};
    TGridModel model_{grid_};
};

TEST_F(GridModelTest, PassesQtsModelChecksThroughEveryChangeOfTheGrid) {
    // With fatal reporting, any change below that leaves the model inconsistent for Qt's checks
    // aborts the test.
    QAbstractItemModelTester tester(&model_, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_TRUE(model_.setData(At(0, "Number"), "RE-200"));
    grid_.AppendRow();
    EXPECT_EQ(3, model_.rowCount());
    grid_.InsertRow(1);
    grid_.DeleteRow(2);
    grid_.MoveRow(1, 2);
    grid_.BeginUpdate();
    grid_.AppendRow();
    grid_.SetCell("Brutto", 4, "5");
    grid_.EndUpdate();
    EXPECT_EQ(4, model_.rowCount());
    // Clearing leaves one row, not none.
    grid_.ClearRows();
    EXPECT_EQ(1, model_.rowCount());
    grid_.DeleteRow(1);
    // Saving and reloading the column layout keeps all 6 columns.
    grid_.LoadColumnLayout(grid_.SaveColumnLayout());
    EXPECT_EQ(6, model_.columnCount());
}

TEST_F(GridModelTest, TellsItsViewsWhatTheGridTellsIt) {
    QSignalSpy changed(&model_, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&model_, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model_, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&model_, &QAbstractItemModel::modelReset);
    // A written ID colours the whole row: the whole row is said to have changed.
    grid_.SetCell("ID", 1, "12");
    ASSERT_EQ(1, changed.count());
    EXPECT_EQ(At(0, "TColumn-1"), changed[0][0].value<QModelIndex>());
    EXPECT_EQ(model_.index(0, model_.columnCount() - 1), changed[0][1].value<QModelIndex>());
    grid_.AppendRow();
    ASSERT_EQ(1, inserted.count());
    // The appended row is the third, so it is inserted at model row 2.
    EXPECT_EQ(2, inserted[0][1].toInt());
    grid_.DeleteRow(1);
    ASSERT_EQ(1, removed.count());
    // Deleting grid row 1 removes model row 0.
    EXPECT_EQ(0, removed[0][1].toInt());
    EXPECT_EQ(0, reset.count());
    grid_.BeginUpdate();
    grid_.SetCell("Brutto", 1, "1");
    grid_.SetCell("Brutto", 2, "2");
    grid_.EndUpdate();
    EXPECT_EQ(1, reset.count()) << "an update is one reset";
    // The two cells written inside the update send no dataChanged of their own; the count is still
    // the one from SetCell above.
    EXPECT_EQ(1, changed.count());
}

TEST_F(GridModelTest, ShowsTheDataRowsUnderTheColumnTitlesAndWidths) {
    ASSERT_EQ(2, model_.rowCount());
    ASSERT_EQ(6, model_.columnCount());
    const struct {
        const char* field;
        const char* title;
        int width;
    } columns[] = {{"Pos", "Pos.", 42}, {"Number", "Nummer", 197}, {"Date", "Datum", 183}, {"Brutto", "Brutto", 184}, {"ID", "ID", 64}};
    for (const auto& c : columns) {
        const int col = grid_.ColumnByFieldName(c.field);
        EXPECT_EQ(QString(c.title), model_.headerData(col, Qt::Horizontal).toString()) << c.field;
        // The column width is read through the custom kColumnWidthRole on the horizontal header.
        EXPECT_EQ(c.width, model_.headerData(col, Qt::Horizontal, kColumnWidthRole).toInt()) << c.field;
    }
    EXPECT_EQ("RE-101", model_.data(At(1, "Number")).toString());
    // The edit role gives the stored text as written.
    EXPECT_EQ("238,5", model_.data(At(1, "Brutto"), Qt::EditRole).toString());
    EXPECT_EQ(ToQString("F2 f\xFCr Optionen"), model_.data(At(0, "Number"), Qt::ToolTipRole).toString());
    // Only the number column has a tooltip.
    EXPECT_FALSE(model_.data(At(0, "Date"), Qt::ToolTipRole).isValid());
}

TEST_F(GridModelTest, HostRowsAreReadOnlyAndLightBlueExceptTheirPosition) {
    const struct {
        int modelRow;
        const char* field;
        bool editable;
        bool blue;
    } cases[] = {
        {0, "Pos", true, false},   {0, "Number", true, false}, {0, "Date", true, false},
        {0, "Brutto", true, false}, {1, "Pos", true, false},    {1, "Number", false, true},
        {1, "Date", false, true},   {1, "Brutto", false, true}, {1, "TColumn-1", false, false},
    };
    for (const auto& c : cases) {
        const QModelIndex index = At(c.modelRow, c.field);
        // GridRow converts the model row to the grid row that CellEditable expects.
        EXPECT_EQ(c.editable, model_.CellEditable(index.column(), TGridModel::GridRow(c.modelRow))) << c.modelRow << " " << c.field;
        // Every cell but the row button opens an editor: the host's a read-only one.
        EXPECT_EQ(std::string(c.field) != "TColumn-1", model_.flags(index).testFlag(Qt::ItemIsEditable)) << c.field;
        const QVariant background = model_.data(index, Qt::BackgroundRole);
        // Host cells other than the position and the row button column get the light blue
        // background; typed rows get none.
        EXPECT_EQ(c.blue, background.isValid() && background.value<QBrush>().color() == QColor(143, 183, 207))
            << c.modelRow << " " << c.field;
    }
}

TEST_F(GridModelTest, EditsGoIntoTheGridAndRunItsWriteHook) {
    int hookCol = -1;
    int hookRow = -1;
    grid_.SetAfterCellWrite([&](TDataGrid&, int col, int row) {
        hookCol = col;
        hookRow = row;
    });
    QSignalSpy changed(&model_, &QAbstractItemModel::dataChanged);
    // The edit at model row 0 lands in grid row 1, and the hook receives the grid column and grid
    // row 1.
    ASSERT_TRUE(model_.setData(At(0, "Brutto"), ToQString("12,50 \x80")));
    EXPECT_EQ("12,50 \x80", grid_.Cell("Brutto", 1));
    EXPECT_EQ(grid_.ColumnByFieldName("Brutto"), hookCol);
    EXPECT_EQ(1, hookRow);
    EXPECT_EQ(1, changed.count());
    // The host row's position may be renumbered, its amount not.
    EXPECT_TRUE(model_.setData(At(1, "Pos"), "5"));
    EXPECT_EQ("5", grid_.Cell("Pos", 2));
    EXPECT_FALSE(model_.setData(At(1, "Brutto"), "1"));
    EXPECT_EQ("238,5", grid_.Cell("Brutto", 2));
}

TEST_F(GridModelTest, NothingIsEditableWhileTheHostRefusesWriting) {
    // While not editable, no column offers an editor and setData refuses writes; switching back
    // restores editing.
    model_.SetEditable(false);
    for (int col = 0; col < model_.columnCount(); ++col) {
        EXPECT_FALSE(model_.flags(model_.index(0, col)).testFlag(Qt::ItemIsEditable)) << col;
    }
    EXPECT_FALSE(model_.setData(At(0, "Number"), "X"));
    EXPECT_EQ("RE-100", grid_.Cell("Number", 1));
    model_.SetEditable(true);
    EXPECT_TRUE(model_.flags(At(0, "Number")).testFlag(Qt::ItemIsEditable));
}

TEST_F(GridModelTest, RowButtonColumnShowsNoText) {
    // Even with a value in the cell, the row button column reports no display data and opens no
    // editor.
    grid_.SetCell("TColumn-1", 1, "*");
    EXPECT_FALSE(model_.data(At(0, "TColumn-1")).isValid());
    EXPECT_FALSE(model_.flags(At(0, "TColumn-1")).testFlag(Qt::ItemIsEditable));
}

TEST_F(GridModelTest, DatesAreEditedAsTextWithACalendarButton) {
    TGridDelegate delegate(grid_);
    QWidget parent;
    std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, {}, At(0, "Date")));
    auto* line = qobject_cast<QLineEdit*>(editor.get());
    ASSERT_NE(nullptr, line);
    // Only date columns get a line edit with the "calendar" action.
    EXPECT_NE(nullptr, line->findChild<QAction*>("calendar"));
    delegate.setEditorData(line, At(0, "Date"));
    EXPECT_EQ("01.02.2024", line->text());
    // A two-digit year is written back with four digits.
    line->setText("24.12.24");
    delegate.setModelData(line, &model_, At(0, "Date"));
    EXPECT_EQ("24.12.2024", grid_.Cell("Date", 1));
    // Other columns have no calendar.
    std::unique_ptr<QWidget> plain(delegate.createEditor(&parent, {}, At(0, "Number")));
    EXPECT_EQ(nullptr, plain->findChild<QAction*>("calendar"));
}

TEST_F(GridModelTest, AHostCellsEditorIsReadOnlyInLightBlueAndWritesNothing) {
    TGridDelegate delegate(grid_);
    QWidget parent;
    std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, {}, At(1, "Brutto")));
    auto* line = qobject_cast<QLineEdit*>(editor.get());
    ASSERT_NE(nullptr, line);
    EXPECT_TRUE(line->isReadOnly());
    // A host cell's editor uses the host row colour as its base colour, shows the value so it can
    // be selected and copied, and never writes it back.
    EXPECT_EQ(kHostRowColour, line->palette().color(QPalette::Base));
    delegate.setEditorData(line, At(1, "Brutto"));
    EXPECT_EQ("238,5", line->text()) << "to select and copy";
    line->setText("1");
    delegate.setModelData(line, &model_, At(1, "Brutto"));
    EXPECT_EQ("238,5", grid_.Cell("Brutto", 2));
}

TEST_F(GridModelTest, ADateCellGetsOnlyADateTheUserTypedOrChose) {
    grid_.SetCell("Date", 1, "");
    TGridDelegate delegate(grid_);
    QWidget parent;
    std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, {}, At(0, "Date")));
    auto* line = qobject_cast<QLineEdit*>(editor.get());
    ASSERT_NE(nullptr, line);
    delegate.setEditorData(line, At(0, "Date"));
    // Passed through, the empty cell stays empty: nobody dated the invoice today without being asked.
    delegate.setModelData(line, &model_, At(0, "Date"));
    EXPECT_EQ("", grid_.Cell("Date", 1));
    // A day the month does not have never reaches the cell.
    line->setText("31.02.2024");
    // A date that does not exist, such as 31 February, is not written, so the cell stays empty.
    delegate.setModelData(line, &model_, At(0, "Date"));
    EXPECT_EQ("", grid_.Cell("Date", 1));
}

TEST_F(GridModelTest, AmountsShowWithTheColumnsDisplayMask) {
    grid_.SetCell("Brutto", 1, "119");
    grid_.SetCell("Brutto", 2, "kein Betrag");
    // A number is formatted with the column's mask, here two decimals with a comma; text that is
    // not a number is shown unchanged.
    EXPECT_EQ("119,00", model_.data(At(0, "Brutto")).toString());
    EXPECT_EQ("kein Betrag", model_.data(At(1, "Brutto")).toString());
}

}  // namespace
}  // namespace zr
