// What the final-invoice window keeps between runs: the search history per address and the column layout,
// also when their files were damaged.
#include "shell/UWindowStore.h"

#include "data/files/UFolders.h"
#include "data/grid/UDataGrid.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace zr {
namespace {

class WindowStoreTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(SettingsFolder()); }
    test::ScratchFolder scratch_;
    test::ScopedEnv data_{"XDG_DATA_HOME", scratch_.Path()};
};

TEST_F(WindowStoreTest, TheHistoryIsKeptPerAddressWithoutTheJobsInfoTexts) {
    SaveSearchHistory("7", {{"Meier", "Haus 4", "Bauabschnitt 2", "Bau"}, "Mei"}, "Haus 4\r\nBauabschnitt 2");
    SaveSearchHistory("8", {{"Schulz"}, ""}, "");
    EXPECT_EQ((TSearchHistory{{"Meier", "Bau"}, "Mei"}), LoadSearchHistory("7"));
    EXPECT_EQ((TSearchHistory{{"Schulz"}, ""}), LoadSearchHistory("8"));
    EXPECT_EQ(TSearchHistory{}, LoadSearchHistory("9"));
}

TEST_F(WindowStoreTest, ADamagedHistoryReadsAsEmptyAndIsReplacedAtTheNextSave) {
    struct Case {
        const char* file;
        TSearchHistory forSeven;  // what address 7 reads
    } cases[] = {
        {R"({"7": null})", {}},
        {R"({"7": 5})", {}},
        {R"({"7": "s"})", {}},
        {R"({"7": []})", {}},
        {R"({"7": {"Text": {"a": 1}, "Items": [1]}})", {}},
        {R"({"7": {"Text": "Meier", "Items": 12}})", {{"Meier"}, "12"}},
        {R"([1,2,3])", {}},
        {R"(kein JSON)", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        test::WriteTestFile(SearchHistoryFile(), c.file);
        // The backup twin would stand in for the damaged file: this is about a file without one.
        std::filesystem::remove(SettingsFolder() + ".v1.~json");
        EXPECT_EQ(c.forSeven, LoadSearchHistory("7")) << c.file;
        SaveSearchHistory("7", {{"Bau"}, "B"}, "");
        EXPECT_EQ((TSearchHistory{{"Bau"}, "B"}), LoadSearchHistory("7")) << c.file;
    }
}

TEST_F(WindowStoreTest, TheColumnLayoutComesBackAndADamagedOneLeavesTheFormsOwn) {
    TDataGrid grid(FinalInvoiceGridColumns());
    TGridColumn number = grid.Column(2);
    number.Width = 321;
    grid.SetColumn(2, number);
    SaveColumnLayout(grid);

    TDataGrid restored(FinalInvoiceGridColumns());
    LoadColumnLayout(restored);
    EXPECT_EQ(321, restored.Column(restored.ColumnByFieldName("Number")).Width);

    test::WriteTestFile(ColumnLayoutFile(), "ZRCL kaputt");
    TDataGrid form(FinalInvoiceGridColumns());
    LoadColumnLayout(form);
    EXPECT_EQ(FinalInvoiceGridColumns()[2].Width, form.Column(form.ColumnByFieldName("Number")).Width);
}

}  // namespace
}  // namespace zr
