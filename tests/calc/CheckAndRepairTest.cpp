/*
 * Tests the check and repair of a cumulative final-invoice grid, and the detection of its linked
 * invoice series, against an in-memory document table. Each test fills the table with AddDocument
 * or AddInvoice and builds a grid of rows {Pos, Number, Date, Brutto, ID}. It then calls
 * CleanGrid, CheckAndRepair, CumulativeMethodHints or DetectCumulativeInvoices through a
 * TableQueryRunner, which records every SELECT and can be made to fail. The repairs covered are
 * removing non-positive, missing and duplicate rows and correcting gross amounts. The hints
 * compare the Akonto use and tax rates of the listed invoices with those of the job.
 */
#include "CalcFixtures.h"

#include "calc/UCalcMessages.h"
#include "calc/UCalcError.h"
#include "calc/UCheckAndRepair.h"
#include "calc/UInvoiceQueries.h"
#include "support/TestExpect.h"
#include "text/UFormatSettings.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

using namespace zr::testing;

// The members are initialised in declaration order, and the order matters: the German format
// settings are active before any amount is read or written, and the table exists before the runner
// that keeps a reference to it.
class CheckAndRepairTest : public ::testing::Test {
protected:
    ScopedFormatSettings german{GermanFormatSettings()};
    std::unique_ptr<TVirtualDataSet> documents = MakeInvoiceTable();
    TableQueryRunner runner{*documents};
    TBLJSONObject job;

    // Every test starts from a default job (id 100, rates 7 and 19, no Akonto); SetJob and
    // DetectTest replace it.
    void SetUp() override { LoadJob(job, Job{}); }
    void SetJob(bool akontoUsed, double rateL = 7, double rateH = 19) {
        Job j;
        j.akontoUsed = akontoUsed;
        j.rateL = rateL;
        j.rateH = rateH;
        LoadJob(job, j);
    }
    // Adds a stored invoice with one position, number "RE-<id>" and the given gross; status 2
    // makes it a billed invoice for the check query. The Akonto entry is filled but is only stored
    // when akonto is true.
    void AddDocument(int id, double gross, int status = 2, bool akonto = false, double rateL = 7, double rateH = 19) {
        Invoice inv{.id = id, .number = "RE-" + std::to_string(id), .positions = {{"", "1,00", "19"}}, .rateL = rateL,
                    .rateH = rateH, .status = status, .gross = gross};
        inv.hasAkonto = akonto;
        inv.akonto = {"1", "1,00", "1.00"};
        AddInvoice(*documents, inv);
    }
    // Collects one column from row 1 on, because row 0 of a grid made by MakeGrid is not a data
    // row.
    static std::vector<std::string> Column(const TDataGrid& g, const char* field) {
        std::vector<std::string> cells;
        for (int r = 1; r < g.RowCount(); ++r) cells.push_back(g.Cell(field, r));
        return cells;
    }
};

// Rows whose Brutto is 0, negative, empty or not a number ("abc") are dropped, so only Pos 1 and 6
// remain. Tabs, blanks and CR/LF are trimmed from the kept cells. The second call returns false
// because this grid no longer needs any change.
TEST_F(CheckAndRepairTest, CleanGridRemovesRowsNotAboveZeroAndTrimsCells) {
    TDataGrid g = MakeGrid({{" 1 ", "\tRE-1 ", "", "10,00", " 5"}, {"2", "x", "", "0,00", ""}, {"3", "y", "", "-4,00", ""},
                            {"4", "z", "", "", ""}, {"5", "w", "", "abc", ""}, {"6", " v\r\n", "", " 2,50 ", ""}});
    g.SetCell(0, 1, " * ");
    EXPECT_TRUE(CleanGrid(g));
    EXPECT_EQ(Column(g, "Pos"), (std::vector<std::string>{"1", "6"}));
    EXPECT_EQ(Column(g, "Number"), (std::vector<std::string>{"RE-1", "v"}));
    EXPECT_EQ(Column(g, "ID"), (std::vector<std::string>{"5", ""}));
    EXPECT_EQ(Column(g, "Brutto"), (std::vector<std::string>{"10,00", "2,50"}));
    EXPECT_EQ(g.Cell(0, 1), " * ");  // the row marker column is left alone
    EXPECT_FALSE(CleanGrid(g));
}

// A grid with only one row, amount "0", keeps that row but empties it, so the grid still has two
// rows; no ID is listed, so the runner is never called and nothing is reported.
TEST_F(CheckAndRepairTest, OnlyRowWithZeroIsClearedAndNotReported) {
    TDataGrid g = MakeGrid({{"1", "frei", "", "0", ""}});
    TCheckResult r = CheckAndRepair(runner, g, job);
    EXPECT_EQ(g.RowCount(), 2);
    EXPECT_EQ(g.Cell("Number", 1), "");
    EXPECT_EQ(r.Flags, 0);
    EXPECT_EQ(r.Report, "");
    EXPECT_TRUE(runner.statements.empty());  // nothing listed: no query
}

// Only cells without a thousands separator count: 10,50 + (-2,25) = 8,25. "1.000,00" and "x" add
// nothing.
TEST_F(CheckAndRepairTest, GridGrossSumReadsPlainNumbersOnly) {
    TDataGrid g = MakeGrid({{"", "", "", "10,50", ""}, {"", "", "", "1.000,00", ""}, {"", "", "", "-2,25", ""}, {"", "", "", "x", ""}});
    EXPECT_EQ(GridGrossSum(g), 8.25);
}

// Each ID cell is read as an integer before it enters the statement. "0" and "x'--" give no term,
// " 7" gives 7 and "$10" gives 16, so the dollar form is read as hexadecimal. ID 5 appears once
// although two cells begin with 5. A grid without any positive ID yields an empty statement.
TEST_F(CheckAndRepairTest, CheckQueryUsesTheIntegerOfEachCellNeverItsText) {
    TDataGrid g = MakeGrid({{"", "", "", "1", "5"}, {"", "", "", "1", "5 OR 1=1"}, {"", "", "", "1", "0"}, {"", "", "", "1", "x'--"},
                            {"", "", "", "1", " 7"}, {"", "", "", "1", "$10"}});
    EXPECT_EQ(CheckQuery(g),
              "Select ID,ID_ORDER,WW_NETTO,WW_BRUTTO,ColumnsFormat,steuer_low_set,steuer_high_set from Auftraege where "
              "( ID=5 OR ID=7 OR ID=16 )  and POT=1 and STATUS in (2,4)");
    EXPECT_EQ(CheckQuery(MakeGrid({{"", "", "", "1", ""}, {"", "", "", "1", "0"}})), "");
}

// 1001 listed IDs give three statements, the same ones CheckQueries builds for these rows. Only 7
// and 1001 exist in state 2; 600 is in state 3 and every other ID is unknown, so those rows go.
// The kept rows keep their grid order. Their gross is overwritten from the table: 21,00 becomes
// 20,00 and 1,00 becomes 10,00.
TEST_F(CheckAndRepairTest, ALongListIsCheckedInChunks) {
    AddDocument(1001, 10);
    AddDocument(7, 20);
    AddDocument(600, 30, 3);  // no longer a billed invoice
    std::vector<std::vector<std::string>> rows;
    for (int id = 1; id <= 1001; ++id) rows.push_back({"", "", "", id == 7 ? "21,00" : "1,00", std::to_string(id)});
    TDataGrid g = MakeGrid(rows);
    TCheckResult r = CheckAndRepair(runner, g, job);
    EXPECT_EQ(runner.statements, CheckQueries(MakeGrid(rows)));
    EXPECT_EQ(runner.statements.size(), 3u);
    EXPECT_EQ(r.Flags, kCheckRepaired);
    EXPECT_EQ(r.QueryError, "");
    EXPECT_EQ(Column(g, "ID"), (std::vector<std::string>{"7", "1001"}));
    EXPECT_EQ(Column(g, "Brutto"), (std::vector<std::string>{"20,00", "10,00"}));
}

// A failing runner sets kCheckImpossible, hands the runner's text back in QueryError and in the
// report, and leaves the rows untouched.
TEST_F(CheckAndRepairTest, AFailedCheckQueryIsReportedWithItsText) {
    runner.failWith = "Error: Expression tree is too large (maximum depth 1000)";
    TDataGrid g = MakeGrid({{"", "", "", "1,00", "5"}});
    TCheckResult r = CheckAndRepair(runner, g, job);
    EXPECT_EQ(r.Flags & kCheckImpossible, kCheckImpossible);
    EXPECT_EQ(r.QueryError, runner.failWith);
    EXPECT_NE(r.Report.find(runner.failWith), std::string::npos);
    EXPECT_EQ(g.RowCount(), 2) << "nothing is removed on a failed check";
}

// ID 5 is listed in rows 1 and 3; the row further down (Pos 3) stays and Pos 1 is removed. Nothing
// else needs repair, so the report is only the duplicates line.
TEST_F(CheckAndRepairTest, DuplicatesKeepTheLowestRow) {
    AddDocument(5, 10);
    AddDocument(7, 20);
    TDataGrid g = MakeGrid({{"1", "a", "", "10,00", "5"}, {"2", "b", "", "20,00", "7"}, {"3", "c", "", "10,00", "5"}});
    TCheckResult r = CheckAndRepair(runner, g, job);
    EXPECT_EQ(Column(g, "Pos"), (std::vector<std::string>{"2", "3"}));
    EXPECT_EQ(r.Flags, kCheckRepaired);
    EXPECT_EQ(r.Report, kLineRemovedDuplicates);
}

// ID 6 (state 1) and the unknown ID 99 are removed as missing. ID 8 in state 4 stays, and so does
// the row without an ID that has an amount.
TEST_F(CheckAndRepairTest, InvoicesNotInStateTwoOrFourAreRemovedAsMissing) {
    AddDocument(5, 10);
    AddDocument(6, 10, 1);
    AddDocument(8, 10, 4);
    TDataGrid g = MakeGrid({{"1", "a", "", "10,00", "5"}, {"2", "b", "", "10,00", "6"}, {"3", "c", "", "10,00", "8"},
                            {"4", "frei", "", "3,00", ""}, {"5", "gone", "", "3,00", "99"}});
    TCheckResult r = CheckAndRepair(runner, g, job);
    EXPECT_EQ(Column(g, "ID"), (std::vector<std::string>{"5", "8", ""}));
    EXPECT_EQ(r.Flags, kCheckRepaired);
    EXPECT_EQ(r.Report, kLineRemovedMissing);
}

// The tolerance is 0,10. 105,00 against 100 and 245,50 against 250,50 are overwritten, while
// 100,05 against 100 (off by 0,05) stays. Once that cell becomes 100,11 (off by 0,11), it is
// corrected on the next run.
TEST_F(CheckAndRepairTest, GrossAmountsOffByMoreThanATenthAreCorrected) {
    AddDocument(5, 100);
    AddDocument(6, 250.5);
    AddDocument(7, 100);
    TDataGrid g = MakeGrid({{"1", "a", "", "105,00", "5"}, {"2", "b", "", "245,50", "6"}, {"3", "c", "", "100,05", "7"}});
    TCheckResult r = CheckAndRepair(runner, g, job);
    EXPECT_EQ(Column(g, "Brutto"), (std::vector<std::string>{"100,00", "250,50", "100,05"}));
    EXPECT_EQ(r.Report, kLineCorrectedGross);  // one line for both corrections
    g.SetCell("Brutto", 3, "100,11");
    r = CheckAndRepair(runner, g, job);
    EXPECT_EQ(Column(g, "Brutto"), (std::vector<std::string>{"100,00", "250,50", "100,00"}));
}

// One grid that triggers every step. The "0" row is removed as not positive, ID 31 as missing, and
// the upper row of ID 5 as a duplicate. The 90,00 of ID 5 is corrected to 100,00. Invoice 6 with
// rate 16 against the job's 19 adds the different-rates hint. The report lines follow this fixed
// order, and ID 6 ends up before ID 5.
TEST_F(CheckAndRepairTest, AllRepairsAndHintsReportInOrder) {
    AddDocument(5, 100, 2, false, 7, 19);
    AddDocument(6, 50, 2, true, 7, 16);
    SetJob(true);
    TDataGrid g = MakeGrid({{"1", "a", "", "90,00", "5"}, {"2", "b", "", "50,00", "6"}, {"3", "c", "", "0", ""},
                            {"4", "d", "", "90,00", "5"}, {"5", "e", "", "1,00", "31"}});
    TCheckResult r = CheckAndRepair(runner, g, job);
    EXPECT_EQ(r.Flags, kCheckRepaired | kCheckHints);
    EXPECT_EQ(r.Report, std::string(kLineRemovedNotPositive) + kLineRemovedMissing + kLineRemovedDuplicates +
                            kLineCorrectedGross + kHintHead + kHintCumulative + kHintDifferentRates);
    EXPECT_EQ(Column(g, "ID"), (std::vector<std::string>{"6", "5"}));
}

// The non-positive row is removed before the query runs, so kCheckRepaired is set together with
// kCheckImpossible. After the failed query, the duplicate rows of ID 7 are not touched and only
// the error text follows the removal line.
TEST_F(CheckAndRepairTest, FailedQueryOnlyReportsItsError) {
    runner.failWith = "Error: Der IPC Server antwortet nicht";
    SetJob(true);
    TDataGrid g = MakeGrid({{"1", "a", "", "-1", "5"}, {"2", "b", "", "20,00", "7"}, {"3", "c", "", "20,00", "7"}});
    TCheckResult r = CheckAndRepair(runner, g, job);
    EXPECT_EQ(r.Flags, kCheckRepaired | kCheckImpossible);
    EXPECT_EQ(r.Report, std::string(kLineRemovedNotPositive) + "Error: Der IPC Server antwortet nicht");
    EXPECT_EQ(Column(g, "ID"), (std::vector<std::string>{"7", "7"}));  // duplicates stay this time
}

// One row of CumulativeMethodHints: the Akonto flag and high rate of each listed invoice (IDs 1,
// 2, ...), whether the job uses Akonto, the expected result bits and the report text.
struct HintCase {
    const char* name;
    std::vector<bool> akonto;  // per listed invoice
    std::vector<double> rateH;
    bool akontoUsed;
    int result;
    std::string report;
};

// As the cases show, result bit 1 stands for the different-rates hint and bit 2 for the
// not-all-Akonto hint, and 3 sets both. Different rates alone give nothing when the job does not
// use Akonto.
TEST_F(CheckAndRepairTest, CumulativeMethodHints) {
    const std::string head = std::string(kHintHead) + kHintCumulative;
    const HintCase cases[] = {
        {"series, current with Akonto", {false, true, true}, {19, 19, 19}, true, 0, ""},
        {"series, current without", {false, true, true}, {19, 19, 19}, false, 2, head + kHintNotAllAkonto},
        {"one with Akonto and current", {true}, {19}, true, 2, head + kHintNotAllAkonto},
        {"standard series", {false, false}, {19, 19}, false, 0, ""},
        {"rates 19 and 16", {false, true}, {19, 16}, true, 1, head + kHintDifferentRates},
        {"both", {false, true, false}, {19, 16, 19}, true, 3, head + kHintNotAllAkonto + kHintDifferentRates},
        {"different rates alone give no hint", {false, false}, {19, 16}, false, 0, ""},
    };
    // Each case builds a fresh table and queries it through its own runner, so no documents carry
    // over from the previous case.
    for (const auto& c : cases) {
        documents = MakeInvoiceTable();
        TableQueryRunner local(*documents);
        for (size_t i = 0; i < c.akonto.size(); ++i) AddDocument(static_cast<int>(i) + 1, 1, 2, c.akonto[i], 7, c.rateH[i]);
        SetJob(c.akontoUsed);
        std::vector<std::vector<std::string>> rows;
        for (size_t i = 0; i < c.akonto.size(); ++i) rows.push_back({"", "", "", "1,00", std::to_string(i + 1)});
        TDataGrid g = MakeGrid(rows);
        TCheckResult r = CheckAndRepair(local, g, job);
        EXPECT_EQ(r.Report, c.report) << c.name;
        EXPECT_EQ(r.Flags, c.result ? kCheckHints : 0) << c.name;
        std::string report;
        TVirtualDataSet checked;
        // Runs the check statement by hand so that CumulativeMethodHints can be called directly
        // and its returned bits compared with the case.
        local.Run(CheckQuery(g), checked);
        EXPECT_EQ(CumulativeMethodHints(&checked, job, report), c.result) << c.name;
    }
}

// Without a checked table there is no listed invoice to compare, so a job using Akonto gets no
// hint and the report stays empty.
TEST_F(CheckAndRepairTest, HintsWithoutListedInvoicesCompareTheJobWithZeroRates) {
    std::string report;
    SetJob(true);
    EXPECT_EQ(CumulativeMethodHints(nullptr, job, report), 0);  // B = 1
    EXPECT_EQ(report, "");
}

// Sets up a series for job 40: AR-1 (id 11, no Akonto) and AR-2 (id 12, with Akonto), both 119.
// AR-2 is stored first, so the tests also show that the result comes out sorted by ID. Documents
// 30 and 50 are linked but must never be taken.
class DetectTest : public CheckAndRepairTest {
protected:
    void SetUp() override {
        Job j;
        j.id = 40;
        j.akontoUsed = true;
        LoadJob(job, j);
        Invoice a{.id = 11, .number = "AR-1", .positions = {{"", "100,00", "19"}}, .gross = 119, .date = "01.02.2024"};
        Invoice b{.id = 12, .number = "AR-2", .positions = {{"", "200,00", "19"}}, .gross = 119, .date = "01.03.2024"};
        b.hasAkonto = true;
        b.akonto = {"1", "119,00", "100.00"};
        AddInvoice(*documents, b);
        AddInvoice(*documents, a);
        AddDocument(30, 5, 1, true);  // linked, but not an invoice in state 2 or 4
        AddDocument(50, 5, 2, true);  // linked, but newer than the current invoice
    }
};

// Of the linked IDs, only those below the current id 40 go into the statement, so 50 and 40 are
// left out. Document 30 is dropped by the state filter. The found invoices are written in
// ascending ID order, numbered from 1, with the gross amount formatted locally.
TEST_F(DetectTest, FillsAnEmptyGridWithTheLinkedSeries) {
    TDataGrid g = MakeGrid({});
    EXPECT_TRUE(DetectCumulativeInvoices(runner, g, job, {12, 30, 11, 50, 40}));
    ASSERT_EQ(runner.statements.size(), 1u);
    EXPECT_EQ(runner.statements[0], "Select ID,WW_BRUTTO,ID_ORDER,DATE,POT,PrintName,ColumnsFormat from Auftraege where "
                                    "((ID=12 OR ID=30 OR ID=11) )  and POT=1 and STATUS in (2,4)");
    EXPECT_EQ(Column(g, "ID"), (std::vector<std::string>{"11", "12"}));
    EXPECT_EQ(Column(g, "Number"), (std::vector<std::string>{"AR-1", "AR-2"}));
    EXPECT_EQ(Column(g, "Date"), (std::vector<std::string>{"01.02.2024", "01.03.2024"}));
    EXPECT_EQ(Column(g, "Brutto"), (std::vector<std::string>{"119,00", "119,00"}));
    EXPECT_EQ(Column(g, "Pos"), (std::vector<std::string>{"1", "2"}));
}

// A row that already holds an ID (77) makes detection return false before any query is run.
TEST_F(DetectTest, LeavesAGridThatListsAnInvoiceAlone) {
    TDataGrid g = MakeGrid({{"1", "frei", "", "5,00", ""}, {"2", "x", "", "5,00", "77"}});
    EXPECT_FALSE(DetectCumulativeInvoices(runner, g, job, {11, 12}));
    EXPECT_TRUE(runner.statements.empty());
    EXPECT_EQ(g.RowCount(), 3);
}

// A typed row without an ID does not count as a listed invoice; the series is appended after it.
TEST_F(DetectTest, TypedRowsWithoutIdDoNotStopIt) {
    TDataGrid g = MakeGrid({{"1", "frei", "", "5,00", ""}});
    EXPECT_TRUE(DetectCumulativeInvoices(runner, g, job, {11, 12}));
    EXPECT_EQ(Column(g, "ID"), (std::vector<std::string>{"", "11", "12"}));  // row 1 had an amount
}

// All calls share one grid, which stays empty. The detection fails when nothing is linked, when
// every linked ID is at or above the job id, when the newest found invoice lacks an Akonto entry,
// when the only linked document is not a billed invoice, and when the job is not an invoice.
TEST_F(DetectTest, NothingWhenTheConditionsFail) {
    TDataGrid g = MakeGrid({});
    EXPECT_FALSE(DetectCumulativeInvoices(runner, g, job, {}));           // nothing linked
    EXPECT_FALSE(DetectCumulativeInvoices(runner, g, job, {40, 50}));     // nothing older
    EXPECT_FALSE(DetectCumulativeInvoices(runner, g, job, {11}));         // the last one has no Akonto entry
    EXPECT_FALSE(DetectCumulativeInvoices(runner, g, job, {30}));         // not an invoice in state 2 or 4
    Job offer;
    offer.docType = "Offer";
    LoadJob(job, offer);
    EXPECT_FALSE(DetectCumulativeInvoices(runner, g, job, {11, 12}));
    EXPECT_EQ(g.Cell("ID", 1), "");
}

// A query error is thrown as ECalcError with kMsgDetectionFailed in front of the runner's text,
// instead of being treated as an empty result, and the grid stays empty.
TEST_F(DetectTest, AFailedQueryIsReportedNotTakenForNothingFound) {
    TDataGrid g = MakeGrid({});
    runner.failWith = "Error: Expression tree is too large (maximum depth 1000)";
    EXPECT_THROW_MSG(DetectCumulativeInvoices(runner, g, job, {11, 12}), ECalcError,
                     std::string(kMsgDetectionFailed) + "Error: Expression tree is too large (maximum depth 1000)");
    EXPECT_EQ(g.Cell("ID", 1), "");
}

TEST_F(DetectTest, ManyLinkedDocumentsGoOutInChunksAndTheSeriesIsFoundAcrossThem) {
    // 6,003 linked documents, the series among the last ones.
    std::vector<int32_t> linked;
    // 6001 unknown IDs (1000 to 7000) come first, then the series 12, 30 and 11, so the series
    // sits in the last chunk.
    for (int32_t id = 1000; id < 7001; ++id) linked.push_back(id);
    linked.insert(linked.end(), {12, 30, 11});
    Job j;
    j.id = 100000;  // newer than all of them
    j.akontoUsed = true;
    LoadJob(job, j);
    TDataGrid all = MakeGrid({});
    EXPECT_TRUE(DetectCumulativeInvoices(runner, all, job, linked));
    // The number of statements is the ceiling of 6004 linked IDs divided by kMaxIdTermsPerQuery.
    // Each statement carries at most that many "ID=" terms and its own state filter.
    ASSERT_EQ(runner.statements.size(), (linked.size() + kMaxIdTermsPerQuery - 1) / kMaxIdTermsPerQuery);
    for (const std::string& sql : runner.statements) {
        size_t terms = 0;
        for (size_t at = sql.find("ID="); at != std::string::npos; at = sql.find("ID=", at + 1)) ++terms;
        EXPECT_LE(terms, kMaxIdTermsPerQuery);
        EXPECT_NE(sql.find(" and POT=1 and STATUS in (2,4)"), std::string::npos) << sql.substr(0, 200);
    }
    EXPECT_EQ(Column(all, "ID"), (std::vector<std::string>{"11", "12"}));
}

// Job id -1 means the current invoice is not saved yet; 11 and 12 still count as older, so the
// series is found.
TEST_F(DetectTest, UnsavedCurrentInvoiceIsNewerThanEverything) {
    Job j;
    j.id = -1;
    LoadJob(job, j);
    TDataGrid g = MakeGrid({});
    EXPECT_TRUE(DetectCumulativeInvoices(runner, g, job, {11, 12}));
}

}  // namespace
}  // namespace zr
