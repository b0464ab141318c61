/*
 * Tests the invoice helpers. They read the akonto entry from a column layout's pick list, read
 * record blobs and position nets, and turn header text into plain text. They also sum job parts
 * and build the SQL statements that fetch listed invoices in chunks of at most 500 ids, then merge
 * the answers. Tests that read amounts set German or English format settings for their scope,
 * since the decimal separator decides how a gross amount is read. Query tests run against an
 * in-memory invoice table through TableQueryRunner, which records each statement sent and can be
 * told to fail.
 */
#include "CalcFixtures.h"

#include "calc/UBlobContents.h"
#include "calc/UCheckAndRepair.h"
#include "calc/UColumnsFormat.h"
#include "calc/UComponentStream.h"
#include "calc/UInvoiceQueries.h"
#include "calc/UInvoiceRecords.h"
#include "text/UFormatSettings.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

using namespace zr::testing;

// Builds a layout whose SummeBetrag column carries the given pick list, which is where
// ReadAkontoEntry looks for the entry; the Bezeichnung1 column is there so that SummeBetrag is not
// the only column.
std::string Layout(const std::vector<std::string>& pickList) {
    return WriteColumnsFormat({{"Bezeichnung1", {"x", "y"}}, {"SummeBetrag", pickList}});
}

TEST(InvoiceRecords, AkontoEntryFromThePickList) {
    ScopedFormatSettings german(GermanFormatSettings());
    // Seventeen items: item 0 is the flag, item 3 the gross amount in local format and item 16 the
    // net amount, so "1.190,50" reads as 1190.5 under German settings.
    std::vector<std::string> full(17);
    full[0] = "1";
    full[3] = "1.190,50";
    full[16] = "1000.42";
    // Present follows a nonzero integer flag at item 0, so -1 counts and "ja" does not. The
    // amounts are read whether or not the flag is set. A missing column, an empty list or an empty
    // layout gives all zeros.
    struct Case {
        const char* name;
        std::string layout;
        bool present;
        double net, gross;
    } cases[] = {
        {"full entry", Layout(full), true, 1000.42, 1190.5},
        {"flag without item 16", Layout({"1", "", "", "119,00"}), true, 0, 119},
        {"zero flag, amounts read anyway", Layout({"0", "", "", "5,00", "", "", "", "", "", "", "", "", "", "", "", "", "4.20"}), false, 4.2, 5},
        {"flag not an integer", Layout({"ja", "", "", "5,00"}), false, 0, 5},
        {"flag -1", Layout({"-1"}), true, 0, 0},
        {"empty pick list", Layout({}), false, 0, 0},
        {"no SummeBetrag column", WriteColumnsFormat({{"Steuer", full}}), false, 0, 0},
        {"no layout", "", false, 0, 0},
        {"zlib layout", DeflateZlib(Layout(full)), true, 1000.42, 1190.5},
        {"gzip layout", DeflateGzip(Layout(full)), true, 1000.42, 1190.5},
    };
    for (const auto& c : cases) {
        // InflateBlob leaves plain layout text as it is and unpacks zlib and gzip forms, so the
        // last two cases read the same entry as the full one.
        TAkontoEntry e = ReadAkontoEntry(InflateBlob(c.layout));
        EXPECT_EQ(e.Present, c.present) << c.name;
        EXPECT_EQ(e.Net, c.net) << c.name;
        EXPECT_EQ(e.Gross, c.gross) << c.name;
    }
}

// The net item is parsed with a point in every locale, while the gross item follows the locale:
// under English settings "1,190.50" gives 1190.5.
TEST(InvoiceRecords, NetAkontoItemIsWrittenWithAPointInEveryLocale) {
    std::vector<std::string> pick(17);
    pick[0] = "1";
    pick[3] = "1,190.50";
    pick[16] = "1000.42";
    ScopedFormatSettings english(EnglishFormatSettings());
    TAkontoEntry e = ReadAkontoEntry(Layout(pick));
    EXPECT_EQ(e.Net, 1000.42);
    EXPECT_EQ(e.Gross, 1190.5);
}

TEST(InvoiceRecords, UnreadableLayoutIsAnErrorNotAMissingEntry) {
    // Input that does not parse as a component stream throws EComponentStreamError instead of
    // yielding a missing entry.
    EXPECT_THROW(ReadAkontoEntry(std::string("TPF0\x01", 5)), EComponentStreamError);
    EXPECT_THROW(ReadAkontoEntry("some text"), EComponentStreamError);
}

TEST(InvoiceRecords, RecordBlobsAndPositionNet) {
    ScopedFormatSettings german(GermanFormatSettings());
    auto table = MakeInvoiceTable();
    // Each position gives row type, amount text and tax rate; netAmounts false marks the amounts
    // as gross, and the record is stored as a gzip blob.
    AddInvoice(*table, {.id = 1, .number = "A", .positions = {{"", "119,00", "19"}, {" t ", "5,00", "7"}}, .netAmounts = false,
                        .blob = Invoice::Blob::Gzip});
    table->First();
    // ReadBlobField unpacks the current record's blob, and both an unknown field and a null field
    // give an empty string.
    EXPECT_EQ(ReadBlobField(*table, "Datas"), PositionTableText({{"", "119,00", "19"}, {" t ", "5,00", "7"}}));
    EXPECT_EQ(ReadBlobField(*table, "NoSuchField"), "");
    EXPECT_EQ(ReadBlobField(*table, "HeaderText"), "");  // null
    TPositionTable positions = ReadPositionTable(*table);
    ASSERT_EQ(positions.PositionCount(), 2);
    // Position 1 has a blank row type and counts as an amount row; position 2, with row type " t
    // ", does not.
    EXPECT_TRUE(IsAmountRow(positions, 1));
    EXPECT_FALSE(IsAmountRow(positions, 2));
    // Taking the table's gross flag, 119,00 at 19% gives net 100 (119 / 1.19); passing true takes
    // the amount as it stands, 119.
    EXPECT_EQ(PositionNet(*table, positions, 1), 100);
    EXPECT_EQ(PositionNet(true, positions, 1), 119);
    EXPECT_EQ(PositionRate(positions, 2), 7);
    // A data set with no records gives an empty string as well.
    TVirtualDataSet empty;
    EXPECT_EQ(ReadBlobField(empty, "Datas"), "");
}

TEST(InvoiceRecords, PlainHeaderText) {
    const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0  \\tab Gr\\'fc\\'dfe\\par\\par}";
    EXPECT_EQ(PlainHeaderText(""), "");
    // Leading spaces, the tab and the trailing paragraph breaks are trimmed from the converted
    // text, and the \' escapes become Windows-1252 bytes.
    EXPECT_EQ(PlainHeaderText(rtf), "Gr\xFC\xDF" "e");
    // Zlib and raw deflate headers are unpacked before they are converted.
    EXPECT_EQ(PlainHeaderText(DeflateZlib(rtf)), "Gr\xFC\xDF" "e");
    EXPECT_EQ(PlainHeaderText(DeflateRaw(rtf)), "Gr\xFC\xDF" "e");
    // Text that is not RTF is only trimmed.
    EXPECT_EQ(PlainHeaderText("  schlichter Text\r\n"), "schlichter Text");
}

TEST(InvoiceRecords, PartsOfTheJob) {
    TBLJSONObject job;
    Job j;
    j.nettoPrices = false;
    // Each part gives row type, amount and tax rate. With gross prices, part 0 (119 at 19%) and
    // part 3 (107 at 7%) both come to net 100.
    j.parts = {{"", 119, 19}, {"t", 50, 25}, {" d", 10, 7}, {"x", 107, 7}, {"", 10, -5}, {"", 20, 0}};
    LoadJob(job, j);
    EXPECT_TRUE(IsInvoiceDocument(job));
    EXPECT_EQ(PartCount(job), 6);
    EXPECT_EQ(PartNet(job, 0), 100);
    EXPECT_EQ(PartNet(job, 3), 100);
    // Parts of row type "t" and " d" are not counted, while type "x" is.
    EXPECT_FALSE(IsCountedPart(job, 1));
    EXPECT_FALSE(IsCountedPart(job, 2));
    EXPECT_TRUE(IsCountedPart(job, 3));
    EXPECT_EQ(MaxPartTaxRate(job), 25);  // whatever the line type
    double net = 1, gross = 2;
    // AddPartTotals adds part 0 to the running sums rather than replacing them: 1 + 100 = 101 and
    // 2 + 119 = 121.
    AddPartTotals(job, 0, net, gross);
    EXPECT_EQ(net, 101);
    EXPECT_EQ(gross, 121);
    EXPECT_EQ(PartNet(job, 99), 0);  // no such part

    // With net prices the amount is taken as net and the gross is derived from it: 100 at 19%
    // gives 119.
    j.nettoPrices = true;
    j.parts = {{"", 100, 19}};
    LoadJob(job, j);
    net = gross = 0;
    AddPartTotals(job, 0, net, gross);
    EXPECT_EQ(net, 100);
    EXPECT_EQ(gross, 119);
    j.parts = {{"", 5, -7}, {"", 5, 0}};
    LoadJob(job, j);
    // A job whose rates are -7 and 0 gives a maximum of 0.
    EXPECT_EQ(MaxPartTaxRate(job), 0);

    j.docType = "invoice";
    LoadJob(job, j);
    EXPECT_FALSE(IsInvoiceDocument(job));
}

TEST(InvoiceQueries, ListedInvoicesQueryText) {
    // Only the fifth cell of a row gives an id. Blank cells, zero and text that is not a plain
    // integer give no term, while repeated and negative ids are kept in grid order.
    TDataGrid grid = MakeGrid({{"", "", "", "", "12"}, {"", "", "", "", ""}, {"", "", "", "", "0"}, {"", "", "", "", "12"},
                               {"", "", "", "", "7; DROP TABLE Auftraege"}, {"", "", "", "", "-3"}});
    EXPECT_EQ(ListedInvoicesQuery(grid),
              "Select ID,ID_ORDER,INFO1,INFO2,INFO3,INFO4,INFO5,INFO6,INFO7,INFO8,INFO9,INFO10,HeaderText,PrintName,"
              "WW_BRUTTO,WW_NETTO,Datas,ColumnsFormat,steuer_low_set,steuer_high_set,Status,open_,data_netto  from "
              "Auftraege where ID=12 OR ID=12 OR ID=-3");
}

// A grid listing the ids 1 ... count, and the " OR " chains of ids first ... last that its statements carry.
TDataGrid GridOfIds(int count) {
    std::vector<std::vector<std::string>> rows;
    for (int id = 1; id <= count; ++id) rows.push_back({"", "", "", "1", std::to_string(id)});
    return MakeGrid(rows);
}
// IdChain(3, 5) gives "ID=3 OR ID=4 OR ID=5".
std::string IdChain(int first, int last) {
    std::string chain;
    for (int id = first; id <= last; ++id) chain += (id == first ? "ID=" : " OR ID=") + std::to_string(id);
    return chain;
}

TEST(InvoiceQueries, LongListsGoOutInChunksOfAtMost500Ids) {
    const std::string listed =
        "Select ID,ID_ORDER,INFO1,INFO2,INFO3,INFO4,INFO5,INFO6,INFO7,INFO8,INFO9,INFO10,HeaderText,PrintName,"
        "WW_BRUTTO,WW_NETTO,Datas,ColumnsFormat,steuer_low_set,steuer_high_set,Status,open_,data_netto  from "
        "Auftraege where ";
    const std::string checkHead =
        "Select ID,ID_ORDER,WW_NETTO,WW_BRUTTO,ColumnsFormat,steuer_low_set,steuer_high_set from Auftraege where ( ";
    // CheckQueries wraps each chain in parentheses and appends the invoice status filter.
    const std::string checkTail = " )  and POT=1 and STATUS in (2,4)";
    // 500 ids still fit one statement, 501 split as 500 + 1, and 5000 make ten full chunks.
    const struct {
        int ids;
        std::vector<std::pair<int, int>> chunks;  // first and last id of each statement
    } cases[] = {
        {1, {{1, 1}}},
        {500, {{1, 500}}},
        {501, {{1, 500}, {501, 501}}},
        {5000, {{1, 500}, {501, 1000}, {1001, 1500}, {1501, 2000}, {2001, 2500}, {2501, 3000}, {3001, 3500},
                {3501, 4000}, {4001, 4500}, {4501, 5000}}},
    };
    for (const auto& c : cases) {
        const TDataGrid grid = GridOfIds(c.ids);
        std::vector<std::string> wantListed, wantCheck;
        for (const auto& [first, last] : c.chunks) {
            wantListed.push_back(listed + IdChain(first, last));
            wantCheck.push_back(checkHead + IdChain(first, last) + checkTail);
        }
        EXPECT_EQ(ListedInvoicesQueries(grid), wantListed) << c.ids;
        EXPECT_EQ(CheckQueries(grid), wantCheck) << c.ids;
        // The single-statement forms give only the first chunk, while GridIdTerms joins every id
        // into one chain.
        EXPECT_EQ(ListedInvoicesQuery(grid), wantListed.front()) << c.ids;
        EXPECT_EQ(CheckQuery(grid), wantCheck.front()) << c.ids;
        EXPECT_EQ(GridIdTerms(grid), IdChain(1, c.ids)) << c.ids;
    }
    // Rows without an id take no place in a chunk.
    TDataGrid gaps = GridOfIds(501);
    // Clearing one id leaves 500, which fit one chunk.
    gaps.SetCell("ID", 3, "");
    EXPECT_EQ(ListedInvoicesQueries(gaps).size(), 1u);
    // A grid with no id gives no statement at all, not an empty one.
    EXPECT_TRUE(ListedInvoicesQueries(MakeGrid({{"", "", "", "1", ""}})).empty());
}

TEST(InvoiceQueries, ChunkedResultsAreMergedAsOneQueryWouldAnswer) {
    auto documents = MakeInvoiceTable();
    // Stored out of order; a single statement would still answer them ascending by ID, each once.
    for (int id : {1200, 3, 700, 2, 501}) AddInvoice(*documents, {.id = id, .number = "RE-" + std::to_string(id)});
    TableQueryRunner runner(*documents);
    std::vector<std::vector<std::string>> rows;
    // 1250 descending ids plus the two repeats make 1252 terms, sent as three statements (500, 500
    // and 252). The five stored invoices come back ascending by ID, each once.
    for (int id = 1250; id >= 1; --id) rows.push_back({"", "", "", "1", std::to_string(id)});
    rows.push_back({"", "", "", "1", "700"});  // listed twice, in different chunks
    rows.push_back({"", "", "", "1", "2"});
    std::string error = "old";
    auto listed = QueryListedInvoices(runner, MakeGrid(rows), error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(runner.statements.size(), 3u);
    ASSERT_TRUE(listed->Active());
    // The merged table is left on its first record.
    EXPECT_EQ(listed->RecNo(), 1);
    std::vector<int64_t> ids;
    for (listed->First(); !listed->Eof(); listed->Next()) {
        ids.push_back(listed->FieldByName("ID").AsLargeInt());
        EXPECT_EQ(listed->FieldByName("ID_ORDER").AsString(), "RE-" + std::to_string(ids.back()));
    }
    EXPECT_EQ(ids, (std::vector<int64_t>{2, 3, 501, 700, 1200}));

    // A failing statement's error text is handed back and the result table is not active.
    runner.failWith = "Error: Ausdruck zu tief";
    runner.statements.clear();
    listed = QueryListedInvoices(runner, MakeGrid(rows), error);
    EXPECT_EQ(error, "Error: Ausdruck zu tief");
    EXPECT_FALSE(listed->Active());
    EXPECT_EQ(runner.statements.size(), 1u) << "the first failure ends the run";
}

TEST(InvoiceQueries, NothingListedMeansNoQueryAndAClosedTable) {
    auto documents = MakeInvoiceTable();
    TableQueryRunner runner(*documents);
    std::string error = "old";
    // Neither row holds an id, so no statement is sent and the old error is cleared. A closed
    // table comes back instead of null.
    auto listed = QueryListedInvoices(runner, MakeGrid({{"", "", "", "", ""}, {"", "", "", "", "0"}}), error);
    ASSERT_NE(listed, nullptr);
    EXPECT_FALSE(listed->Active());
    EXPECT_EQ(error, "");
    EXPECT_TRUE(runner.statements.empty());
    runner.failWith = "Error: kaputt";
    // When the only statement fails, its text is the error and the table stays closed.
    listed = QueryListedInvoices(runner, MakeGrid({{"", "", "", "", "5"}}), error);
    EXPECT_FALSE(listed->Active());
    EXPECT_EQ(error, "Error: kaputt");
}

TEST(InvoiceQueries, OrderNumberPrefix) {
    auto documents = MakeInvoiceTable();
    TableQueryRunner runner(*documents);
    // prefixSetting is what the runner answers for the Setup row.
    runner.prefixSetting = "3";
    EXPECT_EQ(ReadOrderNumberPrefix(runner), "3");
    EXPECT_EQ(runner.statements.back(), "SELECT * from Setup where Ident=15004");
    runner.noSetupRow = true;
    // A missing Setup row and a failing query both give an empty prefix instead of an error.
    EXPECT_EQ(ReadOrderNumberPrefix(runner), "");
    runner.failWith = "Error: x";
    EXPECT_EQ(ReadOrderNumberPrefix(runner), "");
}

TEST(InvoiceQueries, LinkedEarlierDocumentsFilter) {
    TBLJSONObject job;
    Job j;
    j.id = 20;
    LoadJob(job, j);
    std::vector<std::string> ids = {"1"};
    // Only ids below the job's id of 20 are taken, in their given order and with duplicates. Each
    // is appended to ids after the "1" already there.
    EXPECT_EQ(LinkedEarlierDocumentsFilter(job, {5, 20, 30, 7, 5, 19}, ids), "ID=5 OR ID=7 OR ID=5 OR ID=19");
    EXPECT_EQ(ids, (std::vector<std::string>{"1", "5", "7", "5", "19"}));
    EXPECT_EQ(LinkedEarlierDocumentsFilter(job, {}, ids), "");
    j.id = -1;
    LoadJob(job, j);
    ids.clear();
    // With a job id of -1 the given ids are all taken, up to 2147483646.
    EXPECT_EQ(LinkedEarlierDocumentsFilter(job, {5, 2147483646}, ids), "ID=5 OR ID=2147483646");
    EXPECT_EQ(InvoiceStatusFilter(), " and POT=1 and STATUS in (2,4)");
}

TEST(InvoiceQueries, IdTermsComeFromTheIntegerOnly) {
    struct Case {
        const char* cell;
        const char* term;
    } cases[] = {{"12", "ID=12"},   {" 12", "ID=12"}, {"0", ""},          {"", ""},           {"12 OR 1=1", ""},
                 {"$1F", "ID=31"},  {"0x10", "ID=16"}, {"-4", "ID=-4"},   {"99999999999", ""}, {"1'", ""}};
    for (const auto& c : cases) EXPECT_EQ(IdTerm(c.cell), c.term) << c.cell;
}

}  // namespace
}  // namespace zr
