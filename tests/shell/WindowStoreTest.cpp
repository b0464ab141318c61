// What the final-invoice window keeps between runs: the search history per address and the column layout,
// also when their files were damaged.
#include "shell/UWindowStore.h"

#include "data/files/UFolders.h"
#include "data/grid/UDataGrid.h"
#include "platform/UPlatformFiles.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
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

// A layout or history the user made read-only (or that another program holds) keeps what it holds, as the
// settings file does: the system's refusal to open it for writing is the sign. Injected, so that the test
// also holds for root, whom a read-only mode does not stop.
TEST_F(WindowStoreTest, FilesThatRefuseWritingAreKept) {
    TDataGrid grid(FinalInvoiceGridColumns());
    test::WriteTestFile(ColumnLayoutFile(), "ZRCL wie vom Benutzer gesperrt");
    test::WriteTestFile(SearchHistoryFile(), R"({"7": {"Text": "Meier", "Items": "M"}})");
    {
        ScopedFileFaults refused(FileOp::Create, 1000, ColumnLayoutFile(), EACCES);
        SaveColumnLayout(grid);
    }
    {
        ScopedFileFaults refused(FileOp::Create, 1000, SearchHistoryFile(), EACCES);
        SaveSearchHistory("7", {{"Bau"}, "B"}, "");
        EXPECT_EQ((TSearchHistory{{"Meier"}, "M"}), LoadSearchHistory("7"));
    }
    EXPECT_EQ("ZRCL wie vom Benutzer gesperrt", test::ReadTestFile(ColumnLayoutFile()));
    EXPECT_EQ(R"({"7": {"Text": "Meier", "Items": "M"}})", test::ReadTestFile(SearchHistoryFile()));
}

}  // namespace
}  // namespace zr
