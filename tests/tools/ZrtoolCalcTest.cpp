// zrtool compute, check and detect end to end: hostsim serves the demo database (hostsim init --demo) on
// a private temporary folder, each zrtool run is its child ("hostsim run -- zrtool ...").
#include "support/TestFiles.h"
#include "data/json/UFastJSON.h"
#include "text/UFormat.h"
#include "text/UFormatSettings.h"
#include "ToolProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace zr {
namespace {

using test::kHostsim;
using test::kZrtool;
using test::TToolRun;

// Members are built in declaration order, so scratch_ must stay above dir_, tmp_ and db_, which
// are all made from its path. Each test therefore gets its own folder, its own demo database and
// its own job file.
class ZrtoolCalcTest : public ::testing::Test {
protected:
    // A fatal failure here skips the test body. The job file is not written by the test: hostsim
    // hands it out, and zrtool ipc GETJSON prints its path, which every Calc call then passes as
    // --job.
    void SetUp() override {
        ASSERT_EQ(Run({kHostsim, "init", "--db", db_, "--demo"}).exitCode, 0);
        TToolRun job = Zrtool({"ipc", "GETJSON"});
        ASSERT_EQ(job.exitCode, 0) << job.err;
        // Only the first output line is kept. If there is no newline, find returns npos and substr
        // takes the whole output.
        jobFile_ = job.out.substr(0, job.out.find('\n'));
        ASSERT_TRUE(std::filesystem::exists(jobFile_)) << jobFile_;
    }
    // Runs a tool directly, without hostsim serving it. It is used for hostsim init and for the
    // argument checks that need no host.
    TToolRun Run(const std::vector<std::string>& argv) { return test::RunTool(argv, dir_); }

    // zrtool with the given arguments, served by hostsim on the demo database.
    TToolRun Zrtool(const std::vector<std::string>& args) { return test::RunServedZrtool(db_, args, dir_); }

    // Each call writes a new numbered file (grid1.txt, grid2.txt, ...), so earlier grids of the
    // same test stay on disk unchanged. Binary mode writes the line ends exactly as given.
    std::string Grid(const std::string& text) {
        const std::string file = dir_ + "grid" + std::to_string(++grids_) + ".txt";
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    // Every calculation command gets the same job from SetUp and a fresh grid file holding
    // gridText. The command name selects compute, check, detect or validate.
    TToolRun Calc(const char* command, const std::string& gridText) {
        return Zrtool({command, "--job", jobFile_, "--grid", Grid(gridText)});
    }

    // Below /tmp/: the folder holds the host's socket; it is the tools' temporary folder too.
    test::ScratchFolder scratch_{"/tmp/"};
    // The other paths append file names straight to dir_, so its value must end with the
    // separator.
    const std::string dir_ = scratch_.Path();
    // TMPDIR stays in the scratch folder for the fixture's lifetime. Files the tools put in their
    // temporary folder, such as BLTempDir/partpayments.report, therefore land where the tests read
    // them.
    test::ScopedEnv tmp_{"TMPDIR", dir_};
    const std::string db_ = dir_ + "host.db";
    std::string jobFile_;
    int grids_ = 0;
};

// The demo's linked series of three partial invoices, ids 201 to 203, with amounts written with a
// decimal comma. Columns are found by their names in the head line, so other grids list fewer
// columns in other orders.
const std::string kSeriesGrid =
    "Pos\tNumber\tDate\tBrutto\tID\n"
    "1\tRE-2024-0101\t04.03.2024\t1142,00\t201\n"
    "2\tRE-2024-0102\t02.04.2024\t916,00\t202\n"
    "3\tRE-2024-0103\t06.05.2024\t797,00\t203\n";

TEST_F(ZrtoolCalcTest, ComputeReducesTheDemoSeriesToItsIncrements) {
    TToolRun run = Calc("compute", kSeriesGrid);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    TFastJSON result;
    result.Parse(run.out);
    TJsonArray& items = result.Values("Items").AsArray();
    ASSERT_EQ(items.Count(), 3);
    // Each row's gross is its net plus both tax amounts, e.g. 1000 + 28 + 114 = 1142. LineNumber
    // is the number without its leading RE-.
    const struct {
        const char* number;
        const char* lineNumber;
        double net, gross, taxL, taxH;
    } want[] = {{"RE-2024-0101", "2024-0101", 1000, 1142, 28, 114},
                {"RE-2024-0102", "2024-0102", 800, 916, 21, 95},
                {"RE-2024-0103", "2024-0103", 700, 797, 21, 76}};
    for (int i = 0; i < 3; ++i) {
        TJsonObject& e = items.Elements(i).AsObject();
        EXPECT_EQ(e.Values("ID_ORDER").AsString(), want[i].number);
        EXPECT_EQ(e.Values("LineNumber").AsString(), want[i].lineNumber);
        EXPECT_NEAR(e.Values("SummeNetto").AsNumber(), want[i].net, 1e-9) << i;
        EXPECT_NEAR(e.Values("SummeBrutto").AsNumber(), want[i].gross, 1e-9) << i;
        EXPECT_NEAR(e.Values("SummeTaxVolumen.L").AsNumber(), want[i].taxL, 1e-9) << i;
        EXPECT_NEAR(e.Values("SummeTaxVolumen.H").AsNumber(), want[i].taxH, 1e-9) << i;
    }
    // The literal is split after each \x escape because the next letters (c, f) are hex digits and
    // would otherwise be read as part of the escape.
    EXPECT_EQ(items.Elements(0).AsObject().Values("PlainHeader").AsString(),
              "Bauvorhaben: Umbau B\xE4" "ckerei Sch\xE4" "fer, Gr\xFCner Weg 12, K\xF6ln\r\n1. Abschlagsrechnung f\xFCr die Arbeiten bis Februar");
    // The totals are the sums of the three items: 1000 + 800 + 700 = 2500 net, 1142 + 916 + 797 =
    // 2855 gross, 28 + 21 + 21 = 70 and 114 + 95 + 76 = 285 tax.
    EXPECT_NEAR(result.Values("Netto").AsNumber(), 2500, 1e-9);
    EXPECT_NEAR(result.Values("Brutto").AsNumber(), 2855, 1e-9);
    EXPECT_NEAR(result.Values("Tax.L").AsNumber(), 70, 1e-9);
    EXPECT_NEAR(result.Values("Tax.H").AsNumber(), 285, 1e-9);
    // The final invoice's own parts: 2000 at 19 %, 1200 at 7 %.
    EXPECT_NEAR(result.Values("BL.Netto").AsNumber(), 3200, 1e-9);
    // Worked from the parts: 2000 × 0.19 = 380 high tax, 1200 × 0.07 = 84 low tax, gross 3200 +
    // 380 + 84 = 3664.
    EXPECT_NEAR(result.Values("BL.Brutto").AsNumber(), 3664, 1e-9);
    EXPECT_NEAR(result.Values("BL.Tax.VolumenLow").AsNumber(), 84, 1e-9);
    EXPECT_NEAR(result.Values("BL.Tax.VolumenHigh").AsNumber(), 380, 1e-9);
    // What was printed is what the computation saved as "JHere.json".
    EXPECT_EQ(run.out, test::ReadTestFile(dir_ + "BLTempDir/partpayments.report/JHere.json"));
}

// The third row has no ID, which makes it a free entry. It still needs a Number cell, here Bar.
TEST_F(ZrtoolCalcTest, ComputeOfTheStandardSeriesAndFreeEntries) {
    TToolRun run = Calc("compute", "ID\tBrutto\tNumber\n204\t5116,76\tRE-2024-0104\n205\t2833,95\tRE-2024-0105\n\t119,00\tBar\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    TFastJSON result;
    result.Parse(run.out);
    TJsonArray& items = result.Values("Items").AsArray();
    ASSERT_EQ(items.Count(), 3);
    TJsonObject& planning = items.Elements(0).AsObject();
    EXPECT_NEAR(planning.Values("SummeNetto").AsNumber(), 4299.8, 1e-9);
    // The computed gross is 5104.786, not the 5116,76 written in the grid, so the result does not
    // simply copy the grid's Brutto.
    EXPECT_NEAR(planning.Values("SummeBrutto").AsNumber(), 5104.786, 1e-9);
    TJsonObject& approval = items.Elements(1).AsObject();  // gross prices: 2750,50 at 19 %, 83,45 at 7 %
    EXPECT_NEAR(approval.Values("SummeBrutto").AsNumber(), 2833.95, 1e-9);
    // The net is not a round number: 2750.50 / 1.19 + 83.45 / 1.07 = 2311.3445 + 77.9907 =
    // 2389.3352. The test therefore compares it formatted to two places.
    EXPECT_EQ(FormatFloat("0.00", approval.Values("SummeNetto").AsNumber(), EnglishFormatSettings()), "2389.34");
    TJsonObject& cash = items.Elements(2).AsObject();
    EXPECT_TRUE(cash.Values("FreeInput").AsBoolean());
    // 119 gross in a free entry gives 19 high tax, i.e. 100 net at 19 %.
    EXPECT_NEAR(cash.Values("SummeTaxVolumen.H").AsNumber(), 19, 1e-9);
}

// 202 is left out. The akonto stored on 203 (1800 net, 2058 gross) is 201 plus 202 (1000 + 800,
// 1142 + 916), but the listed predecessor 201 alone gives 1000 and 1142. Compute then fails with
// exit code 1 and prints nothing on stdout.
TEST_F(ZrtoolCalcTest, AkontoThatDoesNotMatchTheListedPredecessorFails) {
    TToolRun run = Calc("compute", "ID\tBrutto\n201\t1142,00\n203\t797,00\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "Akontowert der vorhergehenden Rechnung ist nicht korrekt\r\n1800,00 2058,00 ist eingetragen\r\n"
                       "1000,00 1142,00 wurde berechnet\n");
}

// 202 carries an akonto, but no predecessor is listed, so there is nothing to deduct it from.
TEST_F(ZrtoolCalcTest, AkontoWithoutPredecessorInTheListFails) {
    TToolRun run = Calc("compute", "ID\tBrutto\n202\t916,00\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "Ein Akontowert ist vorhanden, aber keine vorhergehenden Daten f\xC3\xBCr die Rechnung RE-2024-0102"
                       "<br></b>Das kann passieren:<br><IND x=\"3\">- Wenn freie Eingaben verwendet werden<br>"
                       "<IND x=\"3\">- Wenn eine Rechnung schon woanders eingebunden wurde<br>"
                       "<IND x=\"3\">- Wenn die vorgehende Rechnung entfernt wurde\n");
}

// Check repairs rather than fails, and exits 0. The zero-gross row goes, and rows 2 and 3 go as
// well. Of the two rows with id 201, the earlier one goes and the later one stays. The 900,00 of
// 202 becomes 916,00. The grid comes back with a leading TColumn-1 column and an empty Date
// column.
TEST_F(ZrtoolCalcTest, CheckRepairsTheListAndReports) {
    TToolRun run = Calc("check",
                    "Pos\tNumber\tBrutto\tID\n"
                    "1\tRE-2024-0101\t1142,00\t201\n"
                    "2\tstorniert\t380,80\t206\n"
                    "3\tAngebot\t10,00\t103\n"
                    "4\tRE-2024-0102\t900,00\t202\n"
                    "5\tnochmal\t1142,00\t201\n"
                    "6\tleer\t0\t\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "1\n"
              "<IND x=\"3\">- Zeilen mit Brutto <=0 wurden entfernt<br>"
              "<IND x=\"3\">- Fehlende Rechnungen in der Datenbank wurden hier entfernt<br>"
              "<IND x=\"3\">- Doppelte Zeilen wurden entfernt<br>"
              "<IND x=\"3\">- Bruttopreise wurden korrigiert<br>\n"
              "TColumn-1\tPos\tNumber\tDate\tBrutto\tID\n"
              "\t4\tRE-2024-0102\t\t916,00\t202\n"
              "\t5\tnochmal\t\t1142,00\t201\n");
}

// The first output line is a number. It was 1 for the repairs above and is 2 here, and the report
// text follows it.
TEST_F(ZrtoolCalcTest, CheckHintsAtTheCumulativeMethod) {
    // The series without its first invoice: not every invoice deducts the one before.
    TToolRun run = Calc("check", "ID\tBrutto\n201\t1142,00\n202\t916,00\n204\t5104,79\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "2");
    EXPECT_NE(run.out.find("Es wurde nicht bei allen Rechnungen Akonto benutzt.<br>"), std::string::npos) << run.out;
}

// An empty grid is filled with the series linked to the job, and the first line says true. Each
// added row is marked with * in the first column.
TEST_F(ZrtoolCalcTest, DetectFillsAnEmptyGridWithTheLinkedSeries) {
    TToolRun run = Calc("detect", "Pos\tNumber\tDate\tBrutto\tID\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "true\n"
              "TColumn-1\tPos\tNumber\tDate\tBrutto\tID\n"
              "*\t1\tRE-2024-0101\t04.03.2024\t1142,00\t201\n"
              "*\t2\tRE-2024-0102\t02.04.2024\t916,00\t202\n"
              "*\t3\tRE-2024-0103\t06.05.2024\t797,00\t203\n");
    // With a row already listed, the first line says false.
    TToolRun again = Calc("detect", "ID\tBrutto\n201\t1142,00\n");
    EXPECT_EQ(again.out.substr(0, again.out.find('\n')), "false");
}

TEST_F(ZrtoolCalcTest, FiveThousandListedInvoicesAreCheckedAndComputed) {
    // 5,000 copies of the standard-series invoice 204 as 10001 ... 15000: far more ids than one statement
    // of the host's SQL engine may chain.
    ASSERT_EQ(test::ExecuteSql(db_,
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                         "INSERT INTO Auftraege (ID, ID_ORDER, DATE, POT, STATUS, INFO1, INFO2, INFO3, INFO4, INFO5, "
                         "INFO6, INFO7, INFO8, INFO9, INFO10, HeaderText, PrintName, WW_BRUTTO, WW_NETTO, Datas, "
                         "ColumnsFormat, steuer_low_set, steuer_high_set, open_, data_netto, AdressID, DocType, "
                         "Akonto_Used, Akonto_Brutto, Akonto_Netto) "
                         "SELECT 10000 + i, printf('RE-9-%04d', i), DATE, POT, STATUS, INFO1, INFO2, INFO3, INFO4, INFO5, INFO6, "
                         "INFO7, INFO8, INFO9, INFO10, HeaderText, PrintName, WW_BRUTTO, WW_NETTO, Datas, "
                         "ColumnsFormat, steuer_low_set, steuer_high_set, open_, data_netto, AdressID, DocType, "
                         "Akonto_Used, Akonto_Brutto, Akonto_Netto FROM n, Auftraege WHERE Auftraege.ID = 204"),
              "");
    // Listed from the newest down, so that the merged answer must come back ascending.
    std::string grid = "ID\tBrutto\n";
    // Counts down from 15000 to 10001, which is 5000 rows, all at the gross written for 204.
    for (int id = 15000; id > 10000; --id) grid += std::to_string(id) + "\t5116,76\n";

    TToolRun check = Calc("check", grid);
    ASSERT_EQ(check.exitCode, 0) << check.err;
    // atoi reads only the leading number and stops at the newline after it.
    const int flags = std::atoi(check.out.c_str());
    EXPECT_EQ(flags & 4, 0) << check.out.substr(0, 300);
    // Flags, report, the grid's head line and its 5,000 rows: nothing was removed as missing.
    EXPECT_EQ(std::count(check.out.begin(), check.out.end(), '\n'), 5003) << check.out.substr(0, 300);
    // The lowest id is still present, so the last listed row survived the check.
    EXPECT_NE(check.out.find("\t10001\n"), std::string::npos);

    TToolRun run = Calc("compute", grid);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    TFastJSON result;
    result.Parse(run.out);
    TJsonArray& items = result.Values("Items").AsArray();
    // Ids 10001 and 15000 carry the numbers RE-9-0001 and RE-9-5000 (printf with %04d on i = 1 and
    // i = 5000). The items come back in ascending order although the grid starts at 15000.
    ASSERT_EQ(items.Count(), 5000);
    EXPECT_EQ(items.Elements(0).AsObject().Values("ID_ORDER").AsString(), "RE-9-0001");
    EXPECT_EQ(items.Elements(4999).AsObject().Values("ID_ORDER").AsString(), "RE-9-5000");
}

TEST_F(ZrtoolCalcTest, ACheckThatCouldNotCheckFails) {
    // The host answers the check query with an error: the list was not checked, so check must not pass.
    ASSERT_EQ(test::ExecuteSql(db_, "ALTER TABLE Auftraege RENAME COLUMN steuer_low_set TO steuer_low"), "");
    // Renaming the column makes the host's query fail. The host's error text is passed through to
    // stderr unchanged, and nothing reaches stdout.
    TToolRun run = Calc("check", "ID\tBrutto\n201\t1142,00\n");
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "Error: no such column: steuer_low_set\n");
}

TEST_F(ZrtoolCalcTest, BadArgumentsAndFiles) {
    // Without --grid the call exits 2 as an argument error. The failures below exit 1: a missing
    // job file, whose name appears in the error, and an unknown column in the grid's head line.
    EXPECT_EQ(Run({kZrtool, "compute", "--job", jobFile_}).exitCode, 2);
    TToolRun missing = Run({kZrtool, "compute", "--job", dir_ + "none.json", "--grid", Grid("ID\n"), "--db", dir_});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("none.json"), std::string::npos);
    TToolRun column = Calc("compute", "ID\tNetto\n1\t2\n");
    EXPECT_EQ(column.exitCode, 1);
    EXPECT_EQ(column.err, "Unbekannte Spalte in der Gitterdatei: Netto\n");
}

// The contents validator on the demo series: the third invoice dropped the tiles of the second and
// changed the screed's description slightly (84 % alike).
TEST_F(ZrtoolCalcTest, ValidateFindsThePositionTheDemoSeriesLost) {
    // Collects the text of every cell opened by "<td  style" (two spaces) up to the "<br></td>"
    // that ends it. Each cell is taken in document order.
    auto reasons = [](const std::string& html) {
        std::vector<std::string> found;
        for (size_t at = html.find("<td  style"); at != std::string::npos; at = html.find("<td  style", at + 1)) {
            const size_t start = html.find('>', at) + 1;
            found.push_back(html.substr(start, html.find("<br></td>", start) - start));
        }
        return found;
    };
    TToolRun standard = Calc("validate", kSeriesGrid);
    // Exit code 4 means positions seem to be missing. At the default threshold, exactly one row of
    // seven cells is reported: source invoice, position 5, text, quantity, price, total and
    // reason.
    ASSERT_EQ(standard.exitCode, 4) << standard.err;
    EXPECT_EQ(standard.out.rfind("<br><b><font color=\"red\" /font>Einige Positionen scheinen zu fehlen.", 0), 0u);
    EXPECT_EQ(reasons(standard.out),
              (std::vector<std::string>{"<a href=\"202\">RE-2024-0102</a>", "5", "Fliesen Verkaufsraum, Material", "1,00",
                                        "300,00", "300,00", "Scheint in Auftrag <a href=\"203\">RE-2024-0103</a> zu fehlen"}));

    // At 85 % the 84 %-alike screed description counts as missing too. That gives two rows, 14
    // cells, with each row's text at index 2 and at index 9.
    TToolRun strict = Zrtool({"validate", "--job", jobFile_, "--grid", Grid(kSeriesGrid), "--threshold", "85"});
    ASSERT_EQ(strict.exitCode, 4) << strict.err;
    std::vector<std::string> cells = reasons(strict.out);
    ASSERT_EQ(cells.size(), 14u);
    EXPECT_EQ(cells[2], "Estrich Backstube");
    EXPECT_EQ(cells[9], "Fliesen Verkaufsraum, Material");

    // The first two invoices and the final invoice's own positions agree.
    TToolRun clean = Calc("validate", "ID\n201\n");
    // Nothing is missing, so validate exits 0 and the report opens with the blue all-present line.
    EXPECT_EQ(clean.exitCode, 0) << clean.err;
    EXPECT_EQ(clean.out.rfind("<br><b><font color=\"blue\"  /font>Alle Positionen scheinen enthalten zu sein.", 0), 0u);
    EXPECT_NE(clean.out.find("<b>Endsumme 0 sein</b>.<br>"), std::string::npos);
}

TEST_F(ZrtoolCalcTest, ValidateRefusesOtherThresholdsAndUnreadableInputs) {
    // A threshold of 60 is refused as an argument error, as is a call without --grid. Bad files
    // and columns exit 1, as in compute.
    EXPECT_EQ(Zrtool({"validate", "--job", jobFile_, "--grid", Grid("ID\n"), "--threshold", "60"}).exitCode, 2);
    EXPECT_EQ(Zrtool({"validate", "--job", jobFile_}).exitCode, 2);
    TToolRun missing = Zrtool({"validate", "--job", dir_ + "none.json", "--grid", Grid("ID\n")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("none.json"), std::string::npos);
    TToolRun column = Calc("validate", "ID\tNetto\n1\t2\n");
    EXPECT_EQ(column.exitCode, 1);
    EXPECT_EQ(column.err, "Unbekannte Spalte in der Gitterdatei: Netto\n");
}

}  // namespace
}  // namespace zr
