/*
 * Drives the part-payments window through its controls, its grid model, the keyboard and the
 * mouse. The fixture points the data and settings folders at a scratch folder and builds a window
 * with two rows that never loads its job; OpenLoadedWindow rebuilds it bound to a fake host whose
 * answers decide whether it can be edited. Calls that open a modal window block, so their answers
 * are scheduled before them with WhenModalOpens. GridTypingTest types into cells and reads back
 * the stored text, what the grid shows and any refusal. Model rows count from 0, while the grid's
 * Cell and SetCell rows count from 1.
 */
#include "GuiTestSupport.h"
#include "SessionTestSupport.h"
#include "ModalDriver.h"
#include "WidgetDriver.h"

#include "data/grid/UDataGrid.h"
#include "data/json/UBLJSONObject.h"
#include "data/files/UFolders.h"
#include "data/table/UVirtualDataset.h"
#include "finder/UFinderSample.h"
#include "finder/UFinderTree.h"
#include "gui/common/UBusyCursor.h"
#include "gui/finder/UDropHelper.h"
#include "gui/finder/UFindBox.h"
#include "gui/finder/UVSTHelpers.h"
#include "shell/USettingsStore.h"
#include "shell/UWindowStore.h"
#include "gui/common/UHtmlLabel.h"
#include "gui/common/UQtText.h"
#include "gui/dialogs/UQuestionDlg.h"
#include "data/grid/UGridBinding.h"
#include "gui/common/UWaveSound.h"
#include "gui/shell/UGridDelegate.h"
#include "gui/shell/UGridModel.h"
#include "report/render/UListingDocument.h"
#include "gui/shell/UPartPayMents.h"
#include "gui/shell/UWarningBanner.h"
#include "hostlink/UExchangeClient.h"
#include "support/TestFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QMimeData>
#include <QMenu>
#include <QTimer>
#include <QContextMenuEvent>
#include <QSignalSpy>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTextBrowser>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace zr {
namespace {

class PartPayMentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::EnsureWidgetsApplication();
        // The window keeps its settings and history under the shared documents folder: a scratch one here.
        if (const char* previous = std::getenv("XDG_DATA_HOME")) previousData_ = previous;
        // Set before the window is built, so it finds its folders in the scratch folder.
        setenv("XDG_DATA_HOME", scratch_.Path().c_str(), 1);
        // The program keeps its settings there too.
        SetSettingsFolder(SettingsFolder());
        window_ = std::make_unique<TPartPayMentsFrm>(job_);
        // The job is not loaded on show, so showing this window needs no host; its rows are put
        // straight into the grid.
        window_->SetLoadJobOnShow(false);
        window_->Session().Grid().SetRows(kRows);
    }
    // A window whose job was loaded from a host that lets us write (or not), filled with the two rows.
    void OpenLoadedWindow(bool editable) {
        // The fake host answers the version, the database path and whether JSON may be posted; the
        // last answer is what editable switches, and it decides whether the loaded window can be
        // edited.
        host_.answers = {{kCmdVersion, "V.13000"}, {kCmdDBPath, scratch_ / "db"}, {kCmdCanPostJson, editable ? "1" : "0"}};
        job_.Load("{\"Order\":[{\"ID\":210,\"LUID\":\"{job-1}\",\"DocType\":\"Invoice\",\"PrintName\":\"Schlussrechnung\","
                  "\"Adress\":[{\"ID\":17}],"
                  "\"Parts\":[]}]}",
                  true);
        TSessionServices services;
        services.host = &host_;
        // This assignment destroys the earlier window; the new one reaches the host through the
        // services.
        window_ = std::make_unique<TPartPayMentsFrm>(job_, services);
        window_->SetLoadJobOnShow(false);
        window_->Session().LoadJob();
        // Rows are set after LoadJob, so the grid holds kRows whatever the load filled in.
        window_->Session().Grid().SetRows(kRows);
    }
    // The loaded, editable window on screen, the keyboard in the grid at a cell; the grid view.
    QTableView* ShowWithCurrentCell(int modelRow, const char* field) {
        OpenLoadedWindow(true);
        window_->show();
        // EXPECT rather than ASSERT, since ASSERT cannot return from a function that returns a
        // pointer.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        auto* grid = Control<QTableView>("DG");
        grid->setFocus();
        // modelRow counts from 0 in the view; the grid's own rows count from 1, so the second
        // kRows row is row 2 in Cell and SetCell.
        grid->setCurrentIndex(grid->model()->index(modelRow, window_->Session().Grid().ColumnByFieldName(field)));
        return grid;
    }
    // Two rows, the second with no date and a comma decimal; their amounts give the 150,50 sum the
    // tests start from.
    const std::vector<std::vector<std::string>> kRows = {{"", "1", "RE-1", "01.02.2024", "100", "11"},
                                                         {"", "2", "AR 2", "", "50,5", ""}};
    test::TTableHost host_;
    template <class T>
    T* Control(const char* name) {
        return window_->findChild<T*>(name);
    }
    TBLJSONObject job_;
    void TearDown() override {
        // The window goes first, while the scratch settings folder is still set.
        window_.reset();
        SetSettingsFolder("");
        if (previousData_.empty()) unsetenv("XDG_DATA_HOME"); else setenv("XDG_DATA_HOME", previousData_.c_str(), 1);
    }
    // The search box's items in order, which is the search history it shows.
    QStringList Items() {
        QStringList items;
        for (int i = 0; i < Control<QComboBox>("DCFilter")->count(); ++i) items << Control<QComboBox>("DCFilter")->itemText(i);
        return items;
    }
    test::ScratchFolder scratch_;
    std::string previousData_;
    // Declared last, so it is destroyed before the job and the host it was built with.
    std::unique_ptr<TPartPayMentsFrm> window_;
};

TEST_F(PartPayMentsTest, CarriesTheFormsControlNames) {
    for (const char* name : {"DG", "fok", "flong", "DCFilter", "PS_RB_VALUE", "HLINFO", "HTMLabel1", "HTMLabel2",
                             "FlatPanelWarn", "HTMLabel3", "sCheckBox_TypeNameChange", "Panel1", "Panel2", "ptop1"}) {
        EXPECT_NE(nullptr, window_->findChild<QWidget*>(name)) << name;
    }
    EXPECT_EQ("Schlussrechnung", window_->windowTitle());
    // The caption comes from a Windows-1252 byte string; the ampersand gives the button its
    // keyboard mnemonic.
    EXPECT_EQ(ToQString("\xDC&bernehmen"), Control<QPushButton>("fok")->text());
}

TEST_F(PartPayMentsTest, GridFitsItsWidthWithTheIdColumnHidden) {
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    auto* grid = Control<QTableView>("DG");
    EXPECT_TRUE(grid->isColumnHidden(window_->Session().Grid().ColumnByFieldName("ID")));
    // The whole header fits inside the viewport, so no horizontal scroll bar is needed.
    EXPECT_LE(grid->horizontalHeader()->length(), grid->viewport()->width());
    EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
}

TEST(PartPayMentsBannerTest, SlidesInWithAQuinticEaseOut) {
    const struct {
        int start, end, elapsed, top;
    } cases[] = {
        {10, 300, 0, 10},   {10, 300, 300, 300}, {10, 300, 500, 300},
        {10, 300, 150, 291},  // (1 - 1/32) of the way after half the time
        {10, 300, 30, 129},   // 1 - 0.9^5 = 0.40951 of the way after a tenth
        {4, 10, 150, 10},     {4, 10, 0, 4},
    };
    for (const auto& c : cases) {
        // Worked case: 10 to 300 is 290 pixels; at 150 the eased share is 1 - 0.5^5 = 0.96875, and
        // 290 x 0.96875 + 10 = 290.94 rounds to 291; at 30, 290 x 0.40951 + 10 = 128.76 gives 129;
        // 4 to 10 at 150 gives 6 x 0.96875 + 4 = 9.81, so 10. Times past the end, like 500, stay
        // at the end.
        EXPECT_EQ(c.top, BannerSlideTop(c.start, c.end, c.elapsed)) << c.start << " " << c.end << " " << c.elapsed;
    }
}

TEST_F(PartPayMentsTest, RunningSumCountsWhatIsNoNumberAsZero) {
    // Starts at 100 + 50,5 = 150,50, shown with two decimals and a comma.
    EXPECT_EQ("Summe: 150,50", Control<QLabel>("PS_RB_VALUE")->text());
    // Row 2 holds the 50,5; text that is no number adds nothing, leaving 100,00.
    window_->Session().Grid().SetCell("Brutto", 2, "kein Betrag");
    EXPECT_EQ("Summe: 100,00", Control<QLabel>("PS_RB_VALUE")->text());
    // An edit through the grid updates it at once.
    auto& model = window_->GridModel();
    // Model row 1 is grid row 2; 1000 there gives 100 + 1000 = 1.100,00, with a dot grouping the
    // thousands.
    ASSERT_TRUE(model.setData(model.index(1, window_->Session().Grid().ColumnByFieldName("Brutto")), "1000"));
    EXPECT_EQ("Summe: 1.100,00", Control<QLabel>("PS_RB_VALUE")->text());
}

TEST_F(PartPayMentsTest, NotEditableDisablesTheControlsAndTheGrid) {
    // The same five controls are checked both ways, so the switch can be undone.
    window_->SetEditable(false);
    for (const char* name : {"flong", "fok", "DCFilter", "HTMLabel2", "sCheckBox_TypeNameChange"}) {
        EXPECT_FALSE(window_->findChild<QWidget*>(name)->isEnabled()) << name;
    }
    // The grid model itself refuses edits, not only the view.
    EXPECT_FALSE(window_->GridModel().Editable());
    window_->SetEditable(true);
    for (const char* name : {"flong", "fok", "DCFilter", "HTMLabel2", "sCheckBox_TypeNameChange"}) {
        EXPECT_TRUE(window_->findChild<QWidget*>(name)->isEnabled()) << name;
    }
}

TEST_F(PartPayMentsTest, TheSearchBoxShowsTheHistoryWithItsOwnTextAndHandsItBack) {
    // The history items, plus the text to show in the edit field.
    window_->ShowSearchHistory({{"Meier", "Bau"}, "Mei"});
    EXPECT_EQ(QStringList({"Meier", "Bau"}), Items());
    // Not the first item, which Qt would make current.
    EXPECT_EQ("Mei", Control<QComboBox>("DCFilter")->currentText());
    Control<QComboBox>("DCFilter")->setEditText("Schulz");
    // The state read back holds the box's edit text, not a history item, and one width per grid
    // column.
    const TWindowState state = window_->WindowState();
    EXPECT_EQ("Schulz", state.searchText);
    ASSERT_EQ(static_cast<size_t>(window_->Session().Grid().ColCount()), state.columnWidths.size());
    // The hidden ID column is recorded with width -1, visible ones with their pixel width.
    EXPECT_EQ(-1, state.columnWidths[static_cast<size_t>(window_->Session().Grid().ColumnByFieldName("ID"))]);
    EXPECT_GT(state.columnWidths[static_cast<size_t>(window_->Session().Grid().ColumnByFieldName("Number"))], 0);
}

using test::ClickRowButton;

TEST_F(PartPayMentsTest, RowMenuRemovesTheRowOnlyWhileEditable) {
    OpenLoadedWindow(false);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    bool opened = false;
    // On the read-only window the row button opens no menu, so the callback never runs.
    ClickRowButton(Control<QTableView>("DG"), 0, [&](QMenu&) { opened = true; });
    EXPECT_FALSE(opened);

    // Rebuilt editable: the window from the first half is replaced.
    OpenLoadedWindow(true);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    auto* grid = Control<QTableView>("DG");
    QStringList entries;
    ClickRowButton(grid, 0, [&](QMenu& menu) {
        opened = true;
        for (QAction* action : menu.actions()) entries << (action->isSeparator() ? "-" : action->text());
        // The first entry is "Zeile entfernen", so triggering it removes grid row 1.
        menu.actions().first()->trigger();
    });
    ASSERT_TRUE(opened);
    EXPECT_EQ(QStringList({"Zeile entfernen", "-", "Gehe zum Auftrag"}), entries);
    // RowCount is one above the data rows: three before the removal, two after.
    EXPECT_EQ(2, window_->Session().Grid().RowCount());
    EXPECT_EQ("AR 2", window_->Session().Grid().Cell("Number", 1));
    // Only AR 2's 50,5 is left in the sum.
    EXPECT_EQ("Summe: 50,50", Control<QLabel>("PS_RB_VALUE")->text());
}

TEST_F(PartPayMentsTest, EnterInTheSearchBoxSearchesAndKeepsTheTextOnce) {
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    auto* box = Control<QComboBox>("DCFilter");
    box->setFocus();
    int messages = 0;
    // Two rounds with the same text show that the history keeps it once.
    for (int round = 0; round < 2; ++round) {
        // Without a job there is nothing to find: the finder says so and closes.
        test::WhenModalOpens<TQuestionDlg>([&messages](TQuestionDlg& message) {
            ++messages;
            message.close();
        });
        box->setEditText("  Meier ");
        // The window system gives the key to the combo box, which has the focus; its line edit gets it
        // from there.
        QTest::keyClick(round == 0 ? static_cast<QWidget*>(box) : box->lineEdit(), round == 0 ? Qt::Key_Return : Qt::Key_Enter);
    }
    EXPECT_EQ(2, messages);
    // The spaces around Meier are trimmed in the history, yet left in the box.
    EXPECT_EQ(QStringList({"Meier"}), Items());
    EXPECT_EQ("  Meier ", box->currentText());
    // The busy cursor count is back at zero after both searches.
    EXPECT_EQ(0, BusyCursorDepth());
}

TEST_F(PartPayMentsTest, ClosingKeepsMetricsLayoutHistoryAndTheNameChoice) {
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    // Unchecked so the stored choice differs from the default read back below.
    Control<QCheckBox>("sCheckBox_TypeNameChange")->setChecked(false);
    // Without a job nothing of the user's can be transferred: the window closes without asking.
    EXPECT_TRUE(window_->close());
    // Closing writes the user mode ini, the column layout and the search history.
    for (const std::string& file : {UserModeIniFile(), ColumnLayoutFile(), SearchHistoryFile()}) {
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    }
    // Read with default true, so false can only come from what the close stored.
    EXPECT_FALSE(ReadBoolSetting("TypNameChange", true));
    // Metrixs is looked for as written, in the ini's text.
    EXPECT_NE(std::string::npos, test::ReadTestFile(UserModeIniFile()).find("Metrixs")) << test::ReadTestFile(UserModeIniFile());
}

TEST_F(PartPayMentsTest, AnInvoiceDroppedFromTheFinderBecomesAHostRowOnce) {
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    // The finder opens with sample results; the first child of group 1 is taken as the invoice.
    TFindBox* box = ShowFinder(window_.get(), FinderSampleResult(4), "", {});
    ASSERT_NE(nullptr, box);
    const QModelIndex group = box->Tree->Model()->index(1, 0);
    const QModelIndex invoice = box->Tree->Model()->index(0, 0, group);
    const std::string id = box->Tree->Model()->NodeData(invoice)->Key;
    // The drag data is made as a drag from the tree would make it, then handed to the grid's drop
    // helper without a real mouse drag.
    std::unique_ptr<QMimeData> data(box->Tree->DragData(invoice));
    ASSERT_TRUE(data);
    auto* drop = Control<QTableView>("DG")->findChild<TDropHelper*>();
    ASSERT_NE(nullptr, drop);
    const int rows = window_->Session().Grid().RowCount();
    ASSERT_TRUE(drop->Drop(data.get()));
    TDataGrid& grid = window_->Session().Grid();
    ASSERT_EQ(rows + 1, grid.RowCount());
    EXPECT_EQ(id, grid.Cell("ID", rows));
    // A row from the host has a number cell that cannot be edited.
    EXPECT_FALSE(window_->GridModel().CellEditable(grid.ColumnByFieldName("Number"), rows));
    // The add sound played once for the new row.
    EXPECT_EQ(1, window_->WaveAdd().PlayCount());
    // The same invoice again updates its row instead of adding another, and sounds so.
    ASSERT_TRUE(drop->Drop(data.get()));
    EXPECT_EQ(rows + 1, grid.RowCount());
    EXPECT_EQ(1, window_->WaveAdd().PlayCount());
    // The second drop found the row by its ID and played the update sound, not the add sound.
    EXPECT_EQ(1, window_->WaveUpdate().PlayCount());
    // Closed so the finder cannot reach later tests.
    box->close();
}

TEST_F(PartPayMentsTest, ThePreviewTakesItsPlaceAtOnceAndFillsRightAfter) {
    const std::string file = scratch_ / "v1.rvf";
    // A listing document saved to a file, which the preview then reads.
    SaveListingDocument(*BuildListingDocument("Auflistung der Zahlungen:<br><b>RE-1</b>", "Tahoma", 8), file);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    window_->ShowOutputPreview(file);
    auto* view = window_->findChild<QTextBrowser*>("RichViewPreview");
    ASSERT_NE(nullptr, view);
    // Before any event is processed, the preview's frame already has its height.
    EXPECT_GT(view->parentWidget()->height(), 0);
    EXPECT_TRUE(view->document()->isEmpty());
    QApplication::processEvents();
    // Empty until the fill runs; one processEvents brings the text in.
    EXPECT_NE(-1, view->document()->toPlainText().indexOf("RE-1"));
}

TEST_F(PartPayMentsTest, BannerHidesOnAClick) {
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    window_->ShowBanner(true);
    ASSERT_TRUE(window_->BannerVisible());
    // A click anywhere on the banner panel hides it.
    QTest::mouseClick(Control<QWidget>("FlatPanelWarn"), Qt::LeftButton);
    EXPECT_FALSE(window_->BannerVisible());
}

// However many rows the list holds, the banner sits beside them, never over them, nor over the sum and
// "Übernehmen"; once it is gone, the grid has its room back.
TEST_F(PartPayMentsTest, TheBannerNeverCoversRowsTheSumOrTheTransfer) {
    std::vector<std::vector<std::string>> rows;
    // 40 rows are more than the grid shows at once, so rows would reach under the banner if it
    // overlapped them.
    for (int i = 1; i <= 40; ++i) rows.push_back({"", std::to_string(i), "AR " + std::to_string(i), "", "10", ""});
    window_->Session().Grid().SetRows(rows);
    // Job loading shows the banner while the window is still being laid out, and a message right after.
    window_->ShowBanner(false);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    auto* grid = Control<QTableView>("DG");
    int topDuringMessage = -1;
    // Scheduled before ShowMessageBox, which blocks; inside, the wait covers the slide time plus
    // 100 ms so the banner is in place before its y is read.
    test::WhenModalOpens<TQuestionDlg>([&](TQuestionDlg& box) {
        QTest::qWait(kBannerSlideMs + 100);
        topDuringMessage = Control<QWidget>("FlatPanelWarn")->y();
        box.FOK->click();
    });
    ShowMessageBox("Kumulierendes Verfahren</b> wurde erkannt.", false);
    EXPECT_GT(topDuringMessage, grid->y()) << "below the list while a message is up, not over the search row";
    ASSERT_TRUE(window_->BannerVisible());
    // Maps a widget into window coordinates, so rectangles of controls with different parents can
    // be compared.
    auto inWindow = [&](QWidget* widget) { return QRect(widget->mapTo(window_.get(), QPoint(0, 0)), widget->size()); };
    const QRect banner = inWindow(Control<QWidget>("FlatPanelWarn"));
    EXPECT_FALSE(banner.intersects(inWindow(grid->viewport()))) << "rows reach down to where the banner is";
    EXPECT_FALSE(banner.intersects(inWindow(Control<QWidget>("PS_RB_VALUE"))));
    EXPECT_FALSE(banner.intersects(inWindow(Control<QWidget>("fok"))));
    // The banner lies wholly inside the window.
    EXPECT_TRUE(window_->rect().contains(banner));
    EXPECT_GT(banner.top(), inWindow(grid).top()) << "below the list, not over the search row";
    const int gridHeight = grid->height();
    window_->HideBanner();
    // The layout gives the freed room back to the grid once events are processed.
    QApplication::processEvents();
    EXPECT_GT(grid->height(), gridHeight) << "the list has the room back";
}

// The grid's open in-place editor, or nullptr.
QLineEdit* CellEditor(QTableView* grid) {
    // Hidden line edits are passed over; the first visible one is the open cell editor.
    for (QLineEdit* editor : grid->viewport()->findChildren<QLineEdit*>())
        if (editor->isVisible()) return editor;
    return nullptr;
}

TEST(WaveSoundTest, TheSoundModuleIsFoundBesideTheProgramAndPlaysOrStaysSilent) {
    test::EnsureWidgetsApplication();
    QLibrary module(SoundModulePath());
    // The module must load and offer the three entry points below.
    ASSERT_TRUE(module.load()) << module.errorString().toStdString();
    for (const char* entry : {"zr_sound_create", "zr_sound_play", "zr_sound_free"})
        EXPECT_NE(nullptr, module.resolve(entry)) << entry;
    // With or without an audio device here: playing never fails and is counted.
    TWaveSound sound(":/sounds/row-added.wav");
    sound.Play();
    sound.Play();
    // Each Play is counted, with or without a device, so two calls give 2.
    EXPECT_EQ(2, sound.PlayCount());
}

// Types into the editor that has the keyboard focus, key by key, as a user does.
void TypeIntoFocus(const QString& text) {
    // Each key goes to whatever has the focus at that moment, so the first key that opens a cell
    // editor sends the rest into it.
    for (QChar c : text) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}

// What a typed text became: the cell's text and what the grid shows, or the editor's refusal.
struct TTyped {
    // The grid's stored text of row 2 in that field.
    std::string cell;
    // What the model displays for that cell.
    QString shown;
    // Empty unless the editor stayed open after Return.
    QString refusal;
};

class GridTypingTest : public PartPayMentsTest {
protected:
    // Types `text` into the field's cell of the typed row (row 2), either by starting to type on the selected
    // cell or by Tab from the editor of the cell before it, and presses Return.
    TTyped Type(const char* field, const QString& text, bool byTab) {
        auto* grid = Control<QTableView>("DG");
        TDataGrid& rows = window_->Session().Grid();
        const int col = rows.ColumnByFieldName(field);
        grid->setFocus();
        if (byTab) {
            // The cell before the field is opened for editing, so Tab moves into the field's
            // editor.
            grid->setCurrentIndex(grid->model()->index(1, col - 1));
            grid->edit(grid->currentIndex());
            // The next cell's editor opens with its text selected: typing replaces it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        } else {
            // Only selected; the first typed key opens the editor.
            grid->setCurrentIndex(grid->model()->index(1, col));
        }
        TypeIntoFocus(text);
        QWidget* editor = QApplication::focusWidget();
        // Return commits; an editor that refuses the text stays open with the focus.
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        // Model row 1 is grid row 2; the cell is read before a refused editor is escaped.
        TTyped typed{rows.Cell(col, 2), grid->model()->index(1, col).data().toString(), {}};
        // The editor still holding the focus after Return means the text was refused: its message
        // is read, then Escape drops the input so the next case starts with no editor open.
        if (QApplication::focusWidget() == editor && editor != grid) {
            typed.refusal = TGridDelegate::Refusal(editor);
            QTest::keyClick(editor, Qt::Key_Escape);
            QApplication::processEvents();
        }
        return typed;
    }
};

TEST_F(GridTypingTest, AmountsAreStoredAsTypedOrRefusedVisibly) {
    OpenLoadedWindow(true);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    struct Case {
        const char* typed;
        const char* cell;  // "" with a refusal: the cell keeps its "50,5"
        const char* shown;
        const char* sum;
    } cases[] = {
        {"1.234,56", "1234,56", "1.234,56", "Summe: 1.334,56"},
        {"1234,56", "1234,56", "1.234,56", "Summe: 1.334,56"},
        {"1234.56", "1234,56", "1.234,56", "Summe: 1.334,56"},
        {"-250", "-250,00", "-250,00", "Summe: -150,00"},
        {"12345678,9", "", "", ""},
        {"77,125", "", "", ""},
        {"12a", "", "", ""},
    };
    // Each case runs once by typing on a selected cell and once after Tab from the cell before, as
    // the editor opens differently in the two paths.
    for (bool byTab : {false, true}) {
        for (const Case& c : cases) {
            // Row 2 is reset to 50,5 before every case, so the sum is 100 plus the typed amount:
            // 100 + 1234,56 = 1.334,56, and 100 - 250 = -150,00.
            window_->Session().Grid().SetCell("Brutto", 2, "50,5");
            const TTyped typed = Type("Brutto", c.typed, byTab);
            // The refused inputs: eight digits before the comma, a third decimal place, and a
            // letter.
            const bool refused = std::string(c.cell).empty();
            EXPECT_EQ(refused ? "50,5" : c.cell, typed.cell) << c.typed << (byTab ? " by Tab" : "");
            EXPECT_EQ(refused, !typed.refusal.isEmpty()) << c.typed << (byTab ? " by Tab" : "");
            if (refused) continue;
            EXPECT_EQ(c.shown, typed.shown) << c.typed;
            EXPECT_EQ(c.sum, Control<QLabel>("PS_RB_VALUE")->text()) << c.typed;
        }
    }
}

TEST_F(GridTypingTest, DatesAreStoredAsTypedOrRefusedVisibly) {
    OpenLoadedWindow(true);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    struct Case {
        const char* typed;
        const char* cell;  // "" with a refusal
    } cases[] = {
        {"15.06.2024", "15.06.2024"}, {"15.6.2024", "15.06.2024"}, {"1.6.24", "01.06.2024"},
        {"15062024", "15.06.2024"},   {"150624", "15.06.2024"},    {"31.06.2024", ""},
        {"15.13.2024", ""},
    };
    for (bool byTab : {false, true}) {
        for (const Case& c : cases) {
            // Reset each time, so a refusal shows as 20.05.2024 unchanged; short and unseparated
            // forms become DD.MM.YYYY, with 24 as 2024, while 31 June and month 13 are refused.
            window_->Session().Grid().SetCell("Date", 2, "20.05.2024");
            const TTyped typed = Type("Date", c.typed, byTab);
            const bool refused = std::string(c.cell).empty();
            EXPECT_EQ(refused ? "20.05.2024" : c.cell, typed.cell) << c.typed << (byTab ? " by Tab" : "");
            EXPECT_EQ(refused, !typed.refusal.isEmpty()) << c.typed << (byTab ? " by Tab" : "");
        }
    }
}

TEST_F(GridTypingTest, DeleteAndBackspaceEmptyASelectedCellThatMayChange) {
    QTableView* grid = ShowWithCurrentCell(1, "Brutto");
    TDataGrid& rows = window_->Session().Grid();
    // Delete on a selected cell, with no editor open, empties it; the sum drops to 100,00.
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ("", rows.Cell("Brutto", 2));
    EXPECT_EQ("Summe: 100,00", Control<QLabel>("PS_RB_VALUE")->text());
    grid->setCurrentIndex(grid->model()->index(1, rows.ColumnByFieldName("Number")));
    QTest::keyClick(grid, Qt::Key_Backspace);
    EXPECT_EQ("", rows.Cell("Number", 2));
    // A row from the host keeps its amount.
    grid->setCurrentIndex(grid->model()->index(0, rows.ColumnByFieldName("Brutto")));
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ("100", rows.Cell("Brutto", 1));
}

TEST_F(PartPayMentsTest, TheDateEditorsCalendarWritesTheDayChosen) {
    QTableView* grid = ShowWithCurrentCell(1, "Date");
    TDataGrid& rows = window_->Session().Grid();
    grid->edit(grid->currentIndex());
    QWidget* editor = QApplication::focusWidget();
    // Alt+Down opens the date editor's calendar popup.
    QTest::keyClick(editor, Qt::Key_Down, Qt::AltModifier);
    auto* calendar = editor->findChild<QCalendarWidget*>("CalendarPopup");
    ASSERT_NE(nullptr, calendar);
    // Emitting activated does what choosing 15 June in the calendar does.
    Q_EMIT calendar->activated(QDate(2024, 6, 15));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ("15.06.2024", rows.Cell("Date", 2));
}

TEST_F(PartPayMentsTest, TheKeyboardGoesThroughTheWindowInReadingOrderAndLeavesTheGrid) {
    OpenLoadedWindow(true);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    // Focus changes only show in QApplication::focusWidget for the active window.
    QApplication::setActiveWindow(window_.get());
    auto* grid = Control<QTableView>("DG");
    const int brutto = window_->Session().Grid().ColumnByFieldName("Brutto");
    // The control that has the keyboard, a link label with its link.
    auto where = []() -> std::string {
        QWidget* focus = QApplication::focusWidget();
        if (focus == nullptr) return "none";
        // The combo box's line edit takes the focus in its place, so it is reported under the
        // box's name.
        if (qobject_cast<QLineEdit*>(focus) && focus->parentWidget()->objectName() == "DCFilter") return "DCFilter";
        std::string name = focus->objectName().toStdString();
        // For a link label the target of its focused link is appended, since Tab moves between
        // links inside one label.
        if (auto* label = qobject_cast<THTMLabel*>(focus)) name += ":" + label->LinkTargets().value(label->FocusedLink()).toStdString();
        return name;
    };
    struct Case {
        std::function<void()> from;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* to;
    } cases[] = {
        {[&] { Control<QComboBox>("DCFilter")->setFocus(Qt::TabFocusReason); }, Qt::Key_Tab, {}, "flong"},
        {[&] { Control<QPushButton>("flong")->setFocus(Qt::TabFocusReason); }, Qt::Key_Tab, {}, "sCheckBox_TypeNameChange"},
        {[&] { Control<QCheckBox>("sCheckBox_TypeNameChange")->setFocus(Qt::TabFocusReason); }, Qt::Key_Tab, {}, "HTMLabel2:x"},
        {[&] { Control<THTMLabel>("HTMLabel2")->setFocus(Qt::TabFocusReason); }, Qt::Key_Tab, {}, "HTMLabel1:c"},
        {[&] { Control<THTMLabel>("HTMLabel1")->setFocus(Qt::TabFocusReason); }, Qt::Key_Tab, {}, "HTMLabel1:n"},
        {[&] { Control<THTMLabel>("HTMLabel1")->setFocus(Qt::BacktabFocusReason); }, Qt::Key_Tab, {}, "DG"},
        {[&] {
             // From a cell on the last data row, Tab leaves the grid for the next control.
             grid->setFocus(Qt::TabFocusReason);
             grid->setCurrentIndex(grid->model()->index(1, brutto));
         },
         Qt::Key_Tab, {}, "HLINFO:x"},
        {[&] {
             // From the first row, Tab stays inside the grid.
             grid->setFocus(Qt::TabFocusReason);
             grid->setCurrentIndex(grid->model()->index(0, brutto));
         },
         Qt::Key_Tab, {}, "DG"},
        {[&] {
             // Shift+Tab from the first cell leaves the grid backwards, to a link of HTMLabel1.
             grid->setFocus(Qt::TabFocusReason);
             grid->setCurrentIndex(grid->model()->index(0, 0));
         },
         Qt::Key_Backtab, Qt::ShiftModifier, "HTMLabel1:cv"},
        {[&] {
             // Ctrl+Tab leaves the grid even from a row where plain Tab stays in it.
             grid->setFocus(Qt::TabFocusReason);
             grid->setCurrentIndex(grid->model()->index(0, brutto));
         },
         Qt::Key_Tab, Qt::ControlModifier, "HLINFO:x"},
        {[&] { Control<THTMLabel>("HLINFO")->setFocus(Qt::TabFocusReason); }, Qt::Key_Tab, {}, "fok"},
    };
    for (const Case& c : cases) {
        // Each case enters its control afresh.
        if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
        // With the focus cleared first, the focus reason used in from() decides which link a label
        // starts at.
        c.from();
        const std::string from = where();
        QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
        EXPECT_EQ(c.to, where()) << "from " << from;
    }
    // A link is followed with Enter ("Notizen": this job has no notes to open).
    QSignalSpy followed(Control<THTMLabel>("HTMLabel1"), &THTMLabel::AnchorClicked);
    Control<THTMLabel>("HTMLabel1")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ("HTMLabel1:n", where());
    // Return on the focused link follows it once, with target n.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(1, followed.count());
    EXPECT_EQ("n", followed[0][0].toString());
}

TEST_F(PartPayMentsTest, TheRowMenuOpensFromTheKeyboardAndARightClick) {
    QTableView* grid = ShowWithCurrentCell(1, "Number");
    for (QContextMenuEvent::Reason reason : {QContextMenuEvent::Keyboard, QContextMenuEvent::Mouse}) {
        bool opened = false;
        // Parented to the window, so the timer is deleted with it.
        auto* poll = new QTimer(window_.get());
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, [poll, &opened] {
            // Closing the menu from within its own event loop lets sendEvent return.
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()); menu && menu->isVisible()) {
                opened = true;
                poll->stop();
                menu->close();
            }
        });
        poll->start();
        // The event aims at the centre of the current cell, in viewport coordinates with the
        // matching global point.
        const QPoint at = grid->visualRect(grid->currentIndex()).center();
        QContextMenuEvent event(reason, at, grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid->viewport(), &event);
        // opened being true right after sendEvent means the menu ran and the poll closed it inside
        // that call.
        poll->stop();
        EXPECT_TRUE(opened) << static_cast<int>(reason);
    }
}

// The row button is a handle: a click opens the row menu, a drag moves the row to where it is let go.
TEST_F(PartPayMentsTest, ARowDraggedByItsButtonMovesAndIsNumberedAgain) {
    QTableView* grid = ShowWithCurrentCell(0, "Number");
    QWidget* viewport = grid->viewport();
    // Moves carry no triggering button but keep the held buttons, as the window system sends them.
    auto send = [&](QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, viewport->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    // Column 0 holds the row button; the target is in the second row.
    const QPoint handle = grid->visualRect(grid->model()->index(0, 0)).center();
    const QPoint target = grid->visualRect(grid->model()->index(1, 2)).center();
    bool menuOpened = false;
    auto* poll = new QTimer(window_.get());
    poll->setInterval(5);
    // Any popup menu during the drag is recorded and closed, so a press taken as a click would
    // show here.
    QObject::connect(poll, &QTimer::timeout, [&menuOpened] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            menuOpened = true;
            menu->close();
        }
    });
    poll->start();
    send(QEvent::MouseButtonPress, handle, Qt::LeftButton);
    // One pixel past the drag distance, so the press turns into a drag.
    send(QEvent::MouseMove, handle + QPoint(0, QApplication::startDragDistance() + 1), Qt::LeftButton);
    send(QEvent::MouseMove, target, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, target, Qt::NoButton);
    // The 20 ms wait lets the 5 ms poll run more than once before it is stopped.
    QTest::qWait(20);
    poll->stop();
    EXPECT_FALSE(menuOpened) << "a drag is no click";
    const TDataGrid& rows = window_->Session().Grid();
    // The two rows swapped places, and the Pos column was renumbered 1 and 2.
    EXPECT_EQ("AR 2", rows.Cell("Number", 1));
    EXPECT_EQ("RE-1", rows.Cell("Number", 2));
    EXPECT_EQ("1", rows.Cell("Pos", 1));
    EXPECT_EQ("2", rows.Cell("Pos", 2));
    EXPECT_EQ(1, grid->currentIndex().row()) << "the moved row stays the current one";

    // The keyboard moves it back.
    QTest::keyClick(grid, Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
    // Ctrl+Shift+Up moved the current row up one, back to the top, and the current index followed
    // it.
    EXPECT_EQ("RE-1", rows.Cell("Number", 1));
    EXPECT_EQ(0, grid->currentIndex().row());
}

// Enter presses the button that has the keyboard, as Space does (the window's own handlers are taken off
// here: only the press is under test).
TEST_F(PartPayMentsTest, EnterPressesTheFocusedButton) {
    ShowWithCurrentCell(0, "Number");
    for (const char* name : {"fok", "flong"}) {
        auto* button = Control<QPushButton>(name);
        // Removing every clicked handler keeps the buttons from running their actions.
        QObject::disconnect(button, &QPushButton::clicked, nullptr, nullptr);
        QSignalSpy pressed(button, &QPushButton::clicked);
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Return);
        // The click may come at once or after a delay, so either a count of one right away or a
        // wait of up to a second passes.
        EXPECT_TRUE(pressed.count() == 1 || pressed.wait(1000)) << name;
    }
}

TEST_F(PartPayMentsTest, TheColumnWidthsStayAsTheyAreOverManyRuns) {
    // Each run opens, empties and closes a window, saving the column layout each time; a width
    // that shifted on every save would drift over the runs.
    for (int run = 0; run < 3; ++run) {
        OpenLoadedWindow(true);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        window_->Session().Grid().SetRows({});
        ASSERT_TRUE(window_->close()) << run;
    }
    // A fresh grid with the default columns, then the saved layout applied to it.
    TDataGrid restored(FinalInvoiceGridColumns());
    LoadColumnLayout(restored);
    // The row button column must come back at its default width after three saves.
    EXPECT_EQ(FinalInvoiceGridColumns()[0].Width, restored.Column(0).Width) << "the row button column";
}

TEST_F(PartPayMentsTest, RowKeysInsertDeleteAndAppendOnlyWhileEditable) {
    // The window shown with the second row's number cell current.
    auto showWindow = [this](bool editable) {
        OpenLoadedWindow(editable);
        window_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        auto* grid = Control<QTableView>("DG");
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(1, window_->Session().Grid().ColumnByFieldName("Number")));
        return grid;
    };
    QTableView* grid = showWindow(false);
    QTest::keyClick(grid, Qt::Key_Insert);
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    // Still three, two data rows plus one: nothing was added or removed.
    EXPECT_EQ(3, window_->Session().Grid().RowCount());

    grid = showWindow(true);
    TDataGrid& rows = window_->Session().Grid();
    const int number = rows.ColumnByFieldName("Number");
    // Insert on model row 1 puts an empty row there and pushes AR 2 to grid row 3; the current row
    // stays on the new one.
    QTest::keyClick(grid, Qt::Key_Insert);
    ASSERT_EQ(4, rows.RowCount());
    EXPECT_EQ("", rows.Cell("Number", 2));
    EXPECT_EQ("AR 2", rows.Cell("Number", 3));
    EXPECT_EQ(1, grid->currentIndex().row());
    // Ctrl+Delete removes the inserted, current row again.
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(3, rows.RowCount());
    EXPECT_EQ("AR 2", rows.Cell("Number", 2));

    // Down on the last row adds a numbered row below it, but only one: an empty last row gets no follower.
    grid->setCurrentIndex(grid->model()->index(1, number));
    // Model row 1 is the last data row here; Down appends a row numbered 3 and moves onto it.
    QTest::keyClick(grid, Qt::Key_Down);
    ASSERT_EQ(4, rows.RowCount());
    EXPECT_EQ("3", rows.Cell("Pos", 3));
    EXPECT_EQ(2, grid->currentIndex().row());
    // Down on that new, empty last row adds nothing.
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(4, rows.RowCount());
}

TEST_F(PartPayMentsTest, F2InANumberCellLooksTheNumberUp) {
    QTableView* grid = ShowWithCurrentCell(1, "Number");
    // Without a job there is nothing to find: the finder says so. F2 opened no editor instead.
    int messages = 0;
    test::WhenModalOpens<TQuestionDlg>([&messages](TQuestionDlg& message) {
        ++messages;
        message.close();
    });
    // F2 on a number cell starts the lookup instead of opening the cell editor.
    QTest::keyClick(grid, Qt::Key_F2);
    EXPECT_EQ(1, messages);
    EXPECT_EQ(nullptr, CellEditor(grid));

    // The same from the editor: F2 there and the lookup button both search.
    grid->edit(grid->currentIndex());
    auto* editor = CellEditor(grid);
    ASSERT_NE(nullptr, editor);
    // The number editor names F2 in its tooltip.
    EXPECT_EQ(ToQString("F2 f\xFCr Optionen"), editor->toolTip());
    test::WhenModalOpens<TQuestionDlg>([&messages](TQuestionDlg& message) {
        ++messages;
        message.close();
    });
    // F2 inside the open editor starts the same lookup, whose message is the second one.
    QTest::keyClick(editor, Qt::Key_F2);
    EXPECT_EQ(2, messages);
}

}  // namespace
}  // namespace zr
