/*
 * Covers the final-invoice computation from the host's invoice table and a grid of listed rows.
 * The fixture fills an in-memory table, loads a job, queries the records named by the grid's last
 * column and runs ComputeFinalInvoice. The tests then read the JSON result: root totals, one
 * element per grid row and that element's position entries. In a cumulative series each invoice is
 * cut down to its increment by reversing the invoice before it through its Akonto entry.
 * ComputePreviousInvoice, CompareWithLastTransfer and AkontoMatchesResult are tested on their own,
 * and computation failures arrive as ECalcError with German messages.
 */
#include "CalcFixtures.h"
#include "support/TestFiles.h"

#include "calc/UBlobContents.h"
#include "calc/UCalcError.h"
#include "calc/UCalcMessages.h"
#include "calc/UFinalInvoice.h"
#include "data/files/UFolders.h"
#include "data/json/UFastJSON.h"
#include "text/UFormat.h"
#include "text/UFormatSettings.h"

#include "platform/UPlatformFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace zr {
namespace {

// A path below the scratch folder with the system's separator.
std::string Sep(std::string path) {
    // Only '/' is replaced, so callers write every path with forward slashes whatever the
    // platform.
    for (char& c : path)
        if (c == '/') c = kPathDelim;
    return path;
}

using namespace zr::testing;

class FinalInvoiceTest : public ::testing::Test {
protected:
    ScopedTempDir temp;
    // German settings let amounts such as "1.142,00" parse and make FormatFloat write a decimal
    // comma, as the "94,03" checks expect.
    ScopedFormatSettings german{GermanFormatSettings()};
    std::unique_ptr<TVirtualDataSet> table = MakeInvoiceTable();  // every document of the host
    std::unique_ptr<TVirtualDataSet> listed;                       // what the query for the grid returns
    // SetUp loads a default Job here; tests that need other parts or rates call LoadJob again
    // before Compute.
    TBLJSONObject job;
    TFastJSON result;

    void SetUp() override { LoadJob(job, Job{}); }

    // The grid's last column holds the record ID that the query uses. A query error stops the test
    // before anything is computed, and the database folder always lies below the scratch folder.
    void Compute(const TDataGrid& grid, const std::string& prefix = "") {
        TableQueryRunner runner(*table);
        std::string error;
        listed = QueryListedInvoices(runner, grid, error);
        ASSERT_EQ(error, "");
        ComputeFinalInvoice(temp.Path() + Sep("/db/"), grid, listed.get(), prefix, job, result);
    }
    // Element i of the root "Items" array, in the order the computation sorted them, not
    // necessarily the grid's order.
    TJsonObject& Element(int i) { return result.Values("Items").AsArray().Elements(i).AsObject(); }
    double Number(TJsonObject& o, const char* key) { return o.Values(key).AsNumber(); }
    double Root(const char* key) { return result.Values(key).AsNumber(); }
    // Returns the ECalcError text, or "(no failure)" when Compute finishes, so each case can
    // compare a single string.
    std::string Fails(const TDataGrid& grid) {
        try {
            Compute(grid);
        } catch (const ECalcError& e) {
            return e.what();
        }
        return "(no failure)";
    }
};

// Invoices 1, 2, 3 of a cumulative series: 1000, 1800 and 2500 net in all, mixed 7 % and 19 %; 2 and 3
// deduct the invoice before them with their Akonto entry.
void AddCumulativeSeries(TVirtualDataSet& t, Invoice::Blob blob = Invoice::Blob::Zlib) {
    // A position is kind, amount, rate. The "t" row with 999,00 has a non-empty kind and never
    // reaches any total; each later invoice repeats all earlier positions, which makes the series
    // cumulative.
    std::vector<Position> first = {{"", "600,00", "19"}, {"", "400,00", "7"}, {"t", "999,00", ""}};
    std::vector<Position> second = first;
    second.push_back({"", "500,00", "19"});
    second.push_back({"", "300,00", "7"});
    std::vector<Position> third = second;
    third.push_back({"-", "", ""});
    third.push_back({"", "400,00", "19"});
    third.push_back({"", "300,00", "7"});
    Invoice a{.id = 11, .number = "AR-2024-001", .positions = first, .gross = 1142, .net = 1000, .blob = blob};
    // Gross 916 is the increment only: 500 at 19 % gives 595 and 300 at 7 % gives 321.
    Invoice b{.id = 12, .number = "AR-2024-002", .positions = second, .gross = 916, .net = 800, .blob = blob};
    b.hasAkonto = true;
    // The Akonto entry is flag, gross in German notation, net with a decimal point; 1142 / 1000
    // are the totals of invoice 11.
    b.akonto = {"1", "1.142,00", "1000.00"};
    Invoice c{.id = 13, .number = "AR-2024-003", .positions = third, .gross = 797, .net = 700, .blob = blob};
    c.hasAkonto = true;
    // 2058 is 1142 + 916 and 1800 is 1000 + 800, the sum of both earlier increments.
    c.akonto = {"1", "2.058,00", "1800.00"};
    AddInvoice(t, c);  // stored out of order: the computation sorts by ID
    AddInvoice(t, a);
    AddInvoice(t, b);
}

TEST_F(FinalInvoiceTest, CumulativeSeriesIsReducedToItsIncrements) {
    AddCumulativeSeries(*table);
    Compute(MakeGrid({{"1", "AR-2024-001", "01.02.2024", "1142,00", "11"},
                      {"2", "AR-2024-002", "01.03.2024", "916,00", "12"},
                      {"3", "AR-2024-003", "01.04.2024", "797,00", "13"}}));
    ASSERT_EQ(result.Values("Items").AsArray().Count(), 3);
    // Per invoice: net, gross, 7 % tax, 19 % tax, total tax. For invoice 12 that is 300 × 0.07 =
    // 21 and 500 × 0.19 = 95, so only the new positions are taxed.
    const double want[3][5] = {{1000, 1142, 28, 114, 142}, {800, 916, 21, 95, 116}, {700, 797, 21, 76, 97}};
    for (int i = 0; i < 3; ++i) {
        TJsonObject& e = Element(i);
        EXPECT_EQ(Number(e, "SummeNetto"), want[i][0]) << i;
        EXPECT_EQ(Number(e, "SummeBrutto"), want[i][1]) << i;
        EXPECT_EQ(Number(e, "SummeTaxVolumen.L"), want[i][2]) << i;
        EXPECT_EQ(Number(e, "SummeTaxVolumen.H"), want[i][3]) << i;
        EXPECT_EQ(Number(e, "SummeTaxVolumen"), want[i][4]) << i;
        EXPECT_EQ(e.Values("Row").AsInteger(), i + 1);
    }
    // The root adds up the increments: 1000 + 800 + 700 = 2500 net and 70 + 285 = 355 tax.
    EXPECT_EQ(Root("Netto"), 2500);
    EXPECT_EQ(Root("Brutto"), 2855);
    EXPECT_EQ(Root("TaxVolumen"), 355);
    EXPECT_EQ(Root("Tax.L"), 70);
    EXPECT_EQ(Root("Tax.H"), 285);
    EXPECT_EQ(Root("Setup.TaxL"), 7);
    EXPECT_EQ(Root("Setup.TaxH"), 19);

    // The second element: its four positions, the Akonto deduction and the two deducted class taxes.
    TJsonArray& entries = Element(1).Values("Items").AsArray();
    // Four positions, since the text row is dropped, followed by the Akonto deduction and one
    // reversal for each tax class of the previous invoice.
    ASSERT_EQ(entries.Count(), 7);
    EXPECT_EQ(entries.Elements(0).ToText(), "{\"Netto\":600,\"Brutto\":714,\"Tax\":19,\"TaxVolumen\":114,\"Row\":1}");
    // Row 4 shows that the skipped text row still counts when the host's positions are numbered.
    EXPECT_EQ(entries.Elements(2).ToText(), "{\"Netto\":500,\"Brutto\":595,\"Tax\":19,\"TaxVolumen\":95,\"Row\":4}");
    // The Akonto deduction has Row -1 and Tax null; its -142 tax is then split into -28 and -114
    // by the two entries that follow.
    EXPECT_EQ(entries.Elements(4).ToText(), "{\"Netto\":-1000,\"Brutto\":-1142,\"Tax\":null,\"TaxVolumen\":-142,\"Row\":-1}");
    EXPECT_EQ(entries.Elements(5).ToText(), "{\"Netto\":0,\"Brutto\":0,\"TaxVolumen\":-28}");
    EXPECT_EQ(entries.Elements(6).ToText(), "{\"Netto\":0,\"Brutto\":0,\"TaxVolumen\":-114}");
}

TEST_F(FinalInvoiceTest, EveryBlobFormGivesTheSameResult) {
    // The table is rebuilt for each storage form so that no invoice from an earlier pass stays in
    // it.
    for (auto blob : {Invoice::Blob::Gzip, Invoice::Blob::Raw, Invoice::Blob::Plain}) {
        table = MakeInvoiceTable();
        AddCumulativeSeries(*table, blob);
        Compute(MakeGrid({{"1", "", "", "1142,00", "11"}, {"2", "", "", "916,00", "12"}, {"3", "", "", "797,00", "13"}}));
        EXPECT_EQ(Root("Netto"), 2500);
        EXPECT_EQ(Root("Brutto"), 2855);
    }
}

TEST_F(FinalInvoiceTest, StandardSeriesKeepsEachInvoicesOwnTotals) {
    AddInvoice(*table, {.id = 21, .number = "R-1", .positions = {{"", "1.000,00", "19"}}});
    AddInvoice(*table, {.id = 22, .number = "R-2", .positions = {{"", "500,00", "19"}, {"", "100,00", "7"}}});
    // Without Akonto entries nothing is deducted: 500 × 1.19 + 100 × 1.07 = 702 stays invoice 22's
    // own gross.
    Compute(MakeGrid({{"1", "R-1", "", "1190,00", "21"}, {"2", "R-2", "", "702,00", "22"}}));
    EXPECT_EQ(Number(Element(0), "SummeNetto"), 1000);
    EXPECT_EQ(Number(Element(0), "SummeBrutto"), 1190);
    EXPECT_EQ(Number(Element(1), "SummeNetto"), 600);
    EXPECT_EQ(Number(Element(1), "SummeBrutto"), 702);
    EXPECT_EQ(Number(Element(1), "SummeTaxVolumen.L"), 7);
    EXPECT_EQ(Number(Element(1), "SummeTaxVolumen.H"), 95);
    EXPECT_EQ(Root("Netto"), 1600);
    EXPECT_EQ(Root("Brutto"), 1892);
}

TEST_F(FinalInvoiceTest, GrossPositionsAreTurnedIntoNetWithTheirRate) {
    // 99,99 gross at 19 % and 10,70 gross at 7 %: the host's position amounts are gross here.
    AddInvoice(*table, {.id = 31, .number = "R-31", .positions = {{"", "99,99", "19"}, {"", "10,70", "7"}}, .netAmounts = false});
    Compute(MakeGrid({{"1", "R-31", "", "110,69", "31"}}));
    TJsonObject& e = Element(0);
    EXPECT_EQ(FormatFloat("0.00", Number(e, "SummeNetto")), "94,03");
    EXPECT_EQ(FormatFloat("0.00", Number(e, "SummeBrutto")), "110,69");
    EXPECT_EQ(FormatFloat("0.00", Number(e, "SummeTaxVolumen.H")), "15,96");
    EXPECT_EQ(FormatFloat("0.00", Number(e, "SummeTaxVolumen.L")), "0,70");
    // Besides the rounded text, the gross is checked to equal the stored gross within 1e-9.
    EXPECT_NEAR(Number(e, "SummeBrutto"), 110.69, 1e-9);
}

TEST_F(FinalInvoiceTest, FreeEntriesUseTheHighestPartRate) {
    Job j;
    // Free entries take the highest rate among the job's parts, here 19; the "t" part's rate plays
    // no part.
    j.parts = {{"", 100, 7}, {"", 200, 19}, {"t", 0, 0}};
    LoadJob(job, j);
    // The empty ID column makes both rows free entries, so they are computed from their gross
    // alone: 119 / 1.19 = 100 and 238 gives 38 tax.
    Compute(MakeGrid({{"1", "Anzahlung", "05.01.2024", "119,00", ""}, {"2", "bar", "", "238,00", ""}}));
    TJsonObject& e = Element(0);
    EXPECT_EQ(Number(e, "SummeNetto"), 100);
    EXPECT_EQ(Number(e, "SummeBrutto"), 119);
    EXPECT_EQ(Number(e, "SummeTaxVolumen"), 19);
    EXPECT_EQ(Number(e, "SummeTaxVolumen.H"), 19);
    EXPECT_EQ(Number(e, "SummeTaxVolumen.L"), 0);
    EXPECT_TRUE(e.Values("FreeInput").AsBoolean());
    // A free entry's element carries FreeInput and uses the grid's text as both ID_ORDER and
    // LineNumber, with a single entry in Row 1.
    EXPECT_EQ(e.ToText(),
              "{\"ID_ORDER\":\"Anzahlung\",\"LineNumber\":\"Anzahlung\",\"FreeInput\":true,\"Setup.TaxL\":7,"
              "\"Setup.TaxH\":19,\"Pos\":\"1\",\"Date\":\"05.01.2024\",\"Row\":1,\"SummeNetto\":100,"
              "\"SummeBrutto\":119,\"SummeTaxVolumen\":19,\"SummeTaxVolumen.L\":0,\"SummeTaxVolumen.H\":19,"
              "\"Items\":[{\"Netto\":100,\"Brutto\":119,\"Tax\":19,\"TaxVolumen\":19,\"Row\":1}]}");
    EXPECT_EQ(Number(Element(1), "SummeTaxVolumen.H"), 38);
    EXPECT_EQ(Root("Tax.H"), 57);
}

TEST_F(FinalInvoiceTest, FreeEntryWithoutAnyPartRateIsTaxFree) {
    struct Case {
        double rateL, rateH, wantL, wantH;
    } cases[] = {{0, 19, 0, 0}, {7, 0, 0, 0}, {7, 19, 0, 0}};
    for (const auto& c : cases) {
        Job j;
        j.rateL = c.rateL;
        j.rateH = c.rateH;
        j.parts = {{"", 50, 0}};
        LoadJob(job, j);
        Compute(MakeGrid({{"1", "frei", "", "50,00", ""}}));
        EXPECT_EQ(Number(Element(0), "SummeNetto"), 50);
        EXPECT_EQ(Number(Element(0), "SummeBrutto"), 50);
        EXPECT_EQ(Number(Element(0), "SummeTaxVolumen.L"), c.wantL);
        EXPECT_EQ(Number(Element(0), "SummeTaxVolumen.H"), c.wantH);
    }
}

TEST_F(FinalInvoiceTest, InvoiceOfTextRowsOnlyContributesZeros) {
    // The four kinds here are all non-empty, so every position is left out even though each has an
    // amount and a rate.
    AddInvoice(*table, {.id = 41, .number = "R-41", .positions = {{"t", "100,00", "19"}, {"-", "5", "7"}, {"a", "9", "19"}, {"\x81", "3", "7"}}});
    Compute(MakeGrid({{"1", "R-41", "", "10,00", "41"}}));
    EXPECT_EQ(Number(Element(0), "SummeNetto"), 0);
    EXPECT_EQ(Number(Element(0), "SummeBrutto"), 0);
    EXPECT_EQ(Element(0).Values("Items").AsArray().Count(), 0);
}

TEST_F(FinalInvoiceTest, RowsWithUnknownIdsAreSkipped) {
    AddInvoice(*table, {.id = 21, .number = "R-1", .positions = {{"", "100,00", "19"}}});
    // ID 99 matches no record, and " 21" with its leading blank matches none either, so only the
    // first row yields an element.
    Compute(MakeGrid({{"1", "R-1", "", "119,00", "21"}, {"2", "weg", "", "50,00", "99"}, {"3", "x", "", "1,00", " 21"}}));
    EXPECT_EQ(result.Values("Items").AsArray().Count(), 1);
    EXPECT_EQ(Root("Brutto"), 119);
}

TEST_F(FinalInvoiceTest, WithoutListedRecordsOnlyFreeEntriesCount) {
    // The table is empty, so ID 21 finds no record and only the free entry remains.
    Compute(MakeGrid({{"1", "frei", "", "11,90", ""}, {"2", "R-1", "", "119,00", "21"}}));
    EXPECT_EQ(result.Values("Items").AsArray().Count(), 1);
    // An ID of 0 lists no record; the check below shows that no query then opens the dataset.
    Compute(MakeGrid({{"1", "frei", "", "11,90", ""}, {"2", "R-1", "", "119,00", "0"}}));
    EXPECT_FALSE(listed->Active());  // nothing listed: no query, the table stays closed
    EXPECT_EQ(result.Values("Items").AsArray().Count(), 1);
    // A null dataset is accepted, and the free entry's gross becomes the root Brutto.
    ComputeFinalInvoice(temp.Path() + Sep("/db/"), MakeGrid({{"1", "f", "", "1,00", ""}}), nullptr, "", job, result);
    EXPECT_EQ(Root("Brutto"), 1);
}

TEST_F(FinalInvoiceTest, ElementsSortByLineNumberBytesWithThePrefixCut) {
    AddInvoice(*table, {.id = 1, .number = "RE-9", .positions = {{"", "1,00", "19"}}});
    AddInvoice(*table, {.id = 2, .number = "AB-10", .positions = {{"", "2,00", "19"}}});
    AddInvoice(*table, {.id = 3, .number = "ZZ-10", .positions = {{"", "3,00", "19"}}});
    // A prefix of "3" removes the first three bytes of the invoice number to form LineNumber, so
    // "RE-9" becomes "9".
    Compute(MakeGrid({{"1", "", "", "1,19", "1"}, {"2", "", "", "2,38", "2"}, {"3", "", "", "3,57", "3"}, {"4", "Bar", "", "1,00", ""}}),
            "3");
    std::vector<std::string> order;
    for (int i = 0; i < 4; ++i) order.push_back(Element(i).Values("ID_ORDER").AsString() + "/" + Element(i).Values("LineNumber").AsString());
    // Sorting compares bytes, not numbers: "10" comes before "9", both AB-10 and ZZ-10 have "10",
    // and the free entry "Bar" sorts after the digits.
    EXPECT_EQ(order, (std::vector<std::string>{"AB-10/10", "ZZ-10/10", "RE-9/9", "Bar/Bar"}));
}

TEST_F(FinalInvoiceTest, InvoiceElementCarriesTheRecordsTextsInOrder) {
    Invoice inv{.id = 5, .number = "RE-2024-0017", .positions = {{"", "10,00", "19"}}, .status = 4};
    inv.header = DeflateZlib("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Bauvorhaben K\\'f6ln\\par Stra\\'dfe 1\\par}");
    inv.info1 = "Info eins";
    inv.open = 12.5;
    AddInvoice(*table, inv);
    Compute(MakeGrid({{"7", "x", "02.02.2024", "11,90", "5"}}), "3");
    // The key order is fixed, and the Info fields that were never set still appear as empty
    // strings.
    EXPECT_EQ(Element(0).ToText(),
              "{\"Status\":4,\"OpenValue\":12.5,\"ID_ORDER\":\"RE-2024-0017\",\"Setup.TaxL\":7,\"Setup.TaxH\":19,"
              "\"Info1\":\"Info eins\",\"Info2\":\"\",\"Info3\":\"\",\"Info4\":\"\",\"Info5\":\"\",\"Info6\":\"\","
              "\"Info7\":\"\",\"Info8\":\"\",\"Info9\":\"\",\"Info10\":\"\","
              "\"PlainHeader\":\"Bauvorhaben K\\u00f6ln\\r\\nStra\\u00dfe 1\",\"PrintName\":\"Rechnung\","
              "\"LineNumber\":\"2024-0017\",\"Pos\":\"7\",\"Date\":\"02.02.2024\",\"Row\":1,\"SummeNetto\":10,"
              "\"SummeBrutto\":11.9,\"SummeTaxVolumen\":1.9,\"SummeTaxVolumen.L\":0,\"SummeTaxVolumen.H\":1.9,"
              "\"Items\":[{\"Netto\":10,\"Brutto\":11.9,\"Tax\":19,\"TaxVolumen\":1.9,\"Row\":1}]}");
}

TEST_F(FinalInvoiceTest, RootKeysAndOwnAmountsOfTheCurrentInvoice) {
    Job j;
    j.nettoPrices = false;
    // With nettoPrices false the parts are gross: 119 and 107 each give 100 net, 16 at 16 % gives
    // 16 / 1.16, and the "t" and "d" parts are left out.
    j.parts = {{"", 119, 19}, {"", 107, 7}, {"t", 1000, 19}, {"d", 50, 19}, {"", 16, 16}};
    LoadJob(job, j);
    Compute(MakeGrid({{"1", "frei", "", "10,00", ""}}));
    std::vector<std::string> keys;
    TJsonObject& root = result.RootObject();
    for (int i = 0; i < root.Count(); ++i) keys.push_back(root.Members(i).Name());
    // Root keys come in a fixed order, with the job's own BL amounts and the storage folder after
    // the totals.
    EXPECT_EQ(keys, (std::vector<std::string>{"Items", "Netto", "Brutto", "TaxVolumen", "Setup.TaxL", "Setup.TaxH", "Tax.L",
                                              "Tax.H", "BL.Tax.VolumenLow", "BL.Tax.VolumenHigh", "BL.Netto", "BL.Brutto",
                                              "BL.TaxVol", "TaxVolFinal", "StorageRootFolder"}));
    EXPECT_EQ(Root("BL.Brutto"), 242);
    EXPECT_NEAR(Root("BL.Netto"), 100 + 100 + 16 / 1.16, 1e-9);
    EXPECT_EQ(Root("BL.Tax.VolumenLow"), 7);
    // The 16 % part adds to BL.Netto and BL.Brutto but to neither tax class.
    EXPECT_EQ(Root("BL.Tax.VolumenHigh"), 19);  // the 16 % part belongs to no class
    EXPECT_EQ(Root("BL.TaxVol"), Root("BL.Brutto") - Root("BL.Netto"));
    EXPECT_EQ(Root("TaxVolFinal"), Root("BL.TaxVol"));
    // The storage root is the database folder passed to Compute with "PartPayMents/" appended.
    EXPECT_EQ(result.Values("StorageRootFolder").AsString(), temp.Path() + Sep("/db/PartPayMents/"));
}

TEST_F(FinalInvoiceTest, ResultDocumentIsSavedWithItsBackup) {
    AddCumulativeSeries(*table);
    Compute(MakeGrid({{"1", "", "", "1142,00", "11"}, {"2", "", "", "916,00", "12"}}));
    const std::string folder = ReportWorkFolder();
    // JHere.json and its JHere.~json backup both hold the result text written with ToText(true).
    EXPECT_EQ(zr::test::ReadTestFile(folder + "JHere.json"), result.ToText(true));
    EXPECT_EQ(zr::test::ReadTestFile(folder + "JHere.~json"), result.ToText(true));
    TFastJSON previous;
    // With two invoices listed, JPrevious.json holds invoice 11, the one before the last, together
    // with its own totals.
    previous.LoadFromFile(folder + "JPrevious.json");
    EXPECT_EQ(previous.Values("Netto").AsNumber(), 1000);
    EXPECT_EQ(previous.Values("Brutto").AsNumber(), 1142);
    EXPECT_EQ(previous.Values("Tax.L").AsNumber(), 28);
    EXPECT_EQ(previous.Values("Tax.H").AsNumber(), 114);
    EXPECT_EQ(previous.Values("Items").AsArray().Elements(0).AsObject().Values("ID_ORDER").AsString(), "AR-2024-001");
}

TEST_F(FinalInvoiceTest, AkontoWithoutEarlierInvoiceInTheListFails) {
    AddCumulativeSeries(*table);
    // Invoice 11 exists but is not listed: the list's first invoice carries an Akonto entry.
    const std::string message = Fails(MakeGrid({{"2", "", "", "916,00", "12"}, {"3", "", "", "797,00", "13"}}));
    EXPECT_EQ(message, "Ein Akontowert ist vorhanden, aber keine vorhergehenden Daten f\xFCr die Rechnung AR-2024-002"
                       "<br></b>Das kann passieren:<br><IND x=\"3\">- Wenn freie Eingaben verwendet werden<br>"
                       "<IND x=\"3\">- Wenn eine Rechnung schon woanders eingebunden wurde<br>"
                       "<IND x=\"3\">- Wenn die vorgehende Rechnung entfernt wurde");
    // A failing computation writes no result file.
    EXPECT_FALSE(std::filesystem::exists(ReportWorkFolder() + "JHere.json"));
}

TEST_F(FinalInvoiceTest, AkontoMustMatchThePreviousInvoiceWithinATenth) {
    struct Case {
        std::string net, gross;
        bool passes;
        std::string entered;
    } cases[] = {{"1000.05", "1.142,00", true, ""},
                 {"1000.10", "1.142,00", false, "1000,10 1142,00"},
                 {"1000.00", "1.142,09", true, ""},
                 {"1000.00", "1.142,11", false, "1000,00 1142,11"},
                 {"999.91", "1142", true, ""},
                 {"1100.00", "1.142,00", false, "1100,00 1142,00"}};
    for (const auto& c : cases) {
        table = MakeInvoiceTable();
        AddInvoice(*table, {.id = 1, .number = "A-1", .positions = {{"", "600,00", "19"}, {"", "400,00", "7"}}});
        Invoice b{.id = 2, .number = "A-2", .positions = {{"", "1.500,00", "19"}}};
        b.hasAkonto = true;
        b.akonto = {"1", c.gross, c.net};
        AddInvoice(*table, b);
        std::string message = Fails(MakeGrid({{"1", "", "", "1,00", "1"}, {"2", "", "", "1,00", "2"}}));
        if (c.passes) {
            EXPECT_EQ(message, "(no failure)") << c.net << " " << c.gross;
        } else {
            EXPECT_EQ(message, "Akontowert der vorhergehenden Rechnung ist nicht korrekt\r\n" + c.entered +
                                   " ist eingetragen\r\n1000,00 1142,00 wurde berechnet");
        }
    }
}

TEST_F(FinalInvoiceTest, AkontoMismatchMessageFormatsSmallAmountsWithoutLeadingZero) {
    AddInvoice(*table, {.id = 1, .number = "A-1", .positions = {{"", "0,50", "0"}}});
    Invoice b{.id = 2, .number = "A-2", .positions = {{"", "2,00", "19"}}};
    b.hasAkonto = true;
    b.akonto = {"1", "0,25", "0.25"};
    AddInvoice(*table, b);
    // Amounts below 1 appear as ",25" and ",50". The 0 % rate makes the previous invoice's net
    // equal to its gross.
    EXPECT_EQ(Fails(MakeGrid({{"1", "", "", "1,00", "1"}, {"2", "", "", "1,00", "2"}})),
              "Akontowert der vorhergehenden Rechnung ist nicht korrekt\r\n,25 ,25 ist eingetragen\r\n,50 ,50 wurde berechnet");
}

TEST_F(FinalInvoiceTest, ZeroAkontoFlagMeansNoDeduction) {
    AddInvoice(*table, {.id = 1, .number = "A-1", .positions = {{"", "100,00", "19"}}});
    Invoice b{.id = 2, .number = "A-2", .positions = {{"", "300,00", "19"}}};
    b.hasAkonto = true;
    // Flag "0" means no deduction, and the non-integer "x" counts as no entry, so all three totals
    // add up to 100 + 300 + 50 = 450.
    b.akonto = {"0", "119,00", "100.00"};
    AddInvoice(*table, b);
    Invoice c{.id = 3, .number = "A-3", .positions = {{"", "50,00", "19"}}};
    c.hasAkonto = true;
    c.akonto = {"x", "1,00", "1.00"};  // not an integer: no entry
    AddInvoice(*table, c);
    Compute(MakeGrid({{"1", "", "", "1,00", "1"}, {"2", "", "", "1,00", "2"}, {"3", "", "", "1,00", "3"}}));
    EXPECT_EQ(Root("Netto"), 450);
}

TEST(ComputePreviousInvoice, NeedsATableSortedByIdAscending) {
    ScopedTempDir temp;
    ScopedFormatSettings german(GermanFormatSettings());
    auto table = MakeInvoiceTable();
    AddInvoice(*table, {.id = 2, .number = "B", .positions = {{"", "20,00", "19"}}});
    AddInvoice(*table, {.id = 1, .number = "A", .positions = {{"", "10,00", "19"}}});
    TFastJSON previous;
    // Each call starts from the current record. The unsorted table fails first, then the
    // descending sort, then the first record, which has nothing before it.
    table->Last();
    auto message = [&] {
        try {
            ComputePreviousInvoice(*table, previous);
        } catch (const ECalcError& e) {
            return std::string(e.what());
        }
        return std::string("(no failure)");
    };
    EXPECT_EQ(message(), kMsgNotSortedById);
    table->Sort("ID", sd_desc);
    EXPECT_EQ(message(), kMsgNotSortedAscending);
    // The sort field name is accepted in lower case as well.
    table->Sort("id", sd_asc);
    table->First();
    EXPECT_EQ(message(), std::string(kMsgNoPreviousDataHead) + "A" + kMsgNoPreviousDataTail);
    table->Last();
    EXPECT_EQ(message(), "(no failure)");
    // After the call the table is back on the record it started from, and the previous invoice
    // appears with Row 0.
    EXPECT_EQ(table->RecNo(), 2);  // back on the record it was called for
    EXPECT_EQ(previous.ToText(),
              "{\"Items\":[{\"Setup.TaxL\":7,\"Setup.TaxH\":19,\"Row\":0,\"ID_ORDER\":\"A\",\"SummeNetto\":10,"
              "\"SummeBrutto\":11.9,\"SummeTaxVolumen\":1.9,\"SummeTaxVolumen.L\":0,\"SummeTaxVolumen.H\":1.9,"
              "\"Items\":[{\"Netto\":10,\"Brutto\":11.9,\"Tax\":19,\"TaxVolumen\":1.9,\"Row\":1}]}],"
              "\"Netto\":10,\"Brutto\":11.9,\"TaxVolumen\":1.9,\"Tax.L\":0,\"Tax.H\":1.9}");
    EXPECT_EQ(zr::test::ReadTestFile(ReportWorkFolder() + "JPrevious.json"), previous.ToText(true));
}

TEST(ComputePreviousInvoice, PreviousInvoiceWithoutPositionsHasNoRates) {
    ScopedTempDir temp;
    auto table = MakeInvoiceTable();
    // With no positions the element has no Setup.TaxL / Setup.TaxH keys, only zero totals and an
    // empty Items array.
    AddInvoice(*table, {.id = 1, .number = "A", .positions = {}});
    AddInvoice(*table, {.id = 2, .number = "B", .positions = {{"", "20,00", "19"}}});
    table->Sort("ID", sd_asc);
    table->Last();
    TFastJSON previous;
    ComputePreviousInvoice(*table, previous);
    EXPECT_EQ(previous.Values("Items").AsArray().Elements(0).ToText(),
              "{\"Row\":0,\"ID_ORDER\":\"A\",\"SummeNetto\":0,\"SummeBrutto\":0,\"SummeTaxVolumen\":0,"
              "\"SummeTaxVolumen.L\":0,\"SummeTaxVolumen.H\":0,\"Items\":[]}");
}

class LastTransferTest : public ::testing::Test {
protected:
    ScopedTempDir temp;
    TBLJSONObject job;
    std::string folder;
    void SetUp() override { folder = temp.Path() + Sep("/job/"); }
    // Writes j1.json with the job-level BL amounts and TaxVolFinal as well as the root Netto /
    // Brutto, which are compared with the job's Akonto values.
    void Store(double net, double gross, double taxVolFinal, double brutto, double netto) {
        TFastJSON stored;
        stored.Values("Netto").SetAsNumber(netto);
        stored.Values("Brutto").SetAsNumber(brutto);
        stored.Values("BL.Netto").SetAsNumber(net);
        stored.Values("BL.Brutto").SetAsNumber(gross);
        stored.Values("TaxVolFinal").SetAsNumber(taxVolFinal);
        ASSERT_TRUE(stored.SaveToFile(folder + "j1.json", true));
    }
    void SetJob(double partNet, double akontoGross, double akontoNet) {
        Job j;
        // The "t" part's 500 never counts, so the partNet at 19 % alone makes up the job's BL
        // amounts.
        j.parts = {{"", partNet, 19}, {"t", 500, 19}};
        j.akontoValue = akontoGross;
        j.akontoNet = akontoNet;
        LoadJob(job, j);
    }
};

TEST_F(LastTransferTest, WithoutStoredResultEverythingMatches) {
    SetJob(100, 0, 0);
    auto c = CompareWithLastTransfer(job, folder);
    EXPECT_TRUE(c.Same);
    EXPECT_EQ(c.Message, "");
    TFastJSON noAmounts;
    noAmounts.Values("Netto").SetAsNumber(1);
    // A stored file without the BL amounts also matches.
    ASSERT_TRUE(noAmounts.SaveToFile(folder + "j1.json", true));
    EXPECT_TRUE(CompareWithLastTransfer(job, folder).Same);
}

TEST_F(LastTransferTest, DifferencesBelowATenthAreTheSame) {
    Store(0, 0, 0, 2855, 2500);
    // Net 0,05 gives gross 0,0595, both below a tenth of the stored zeros.
    SetJob(0.05, 2855, 2500);
    EXPECT_TRUE(CompareWithLastTransfer(job, folder).Same);
    // 0,1 net and 0,119 gross differ, while the tax of 0,019 stays below a tenth, so only Netto
    // and Brutto are named.
    SetJob(0.1, 2855, 2500);
    auto c = CompareWithLastTransfer(job, folder);
    EXPECT_FALSE(c.Same);
    EXPECT_EQ(c.Message, "</b>Ungleich: <b>Netto</b>, <b>Brutto</b><b>");
    SetJob(0.6, 2855, 2500);  // net .6, gross .714, tax .114: all three differ
    EXPECT_EQ(CompareWithLastTransfer(job, folder).Message, "</b>Ungleich: <b>Netto</b>, <b>Brutto</b>, <b>Steuer</b><b>");
}

TEST_F(LastTransferTest, MessageNamesWhatDiffers) {
    Store(100, 119, 19, 2855, 2500);
    Job j;
    j.nettoPrices = false;  // the part's 119 is gross now: net 100, gross 119
    j.parts = {{"", 119, 19}};
    j.akontoValue = 2855;
    j.akontoNet = 2400;
    LoadJob(job, j);
    // Gross 119 and tax 19 match; only the job's Akonto net of 2400 differs from the stored 2500.
    EXPECT_EQ(CompareWithLastTransfer(job, folder).Message, "</b>Ungleich: <b>Akonto</b><b>");
    // A stored BL net of 90 against the computed 100 adds Netto in front of Akonto.
    Store(90, 119, 19, 2855, 2500);
    EXPECT_EQ(CompareWithLastTransfer(job, folder).Message, "</b>Ungleich: <b>Netto</b>, <b>Akonto</b><b>");
}

TEST_F(LastTransferTest, UnreadableStoredResultCountsAsNone) {
    SetJob(100, 0, 0);
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "j1.json") << "{ not json";
    // Text that does not parse is treated like a missing file.
    EXPECT_TRUE(CompareWithLastTransfer(job, folder).Same);
}

TEST(AkontoMatchesResult, ComparesGrossAndNetWithinATenth) {
    TBLJSONObject job;
    Job j;
    j.akontoValue = 1190;
    j.akontoNet = 1000;
    LoadJob(job, j);
    TFastJSON result;
    // 1190,09 and 999,91 are each within a tenth of the job's Akonto; 999,9 is a full tenth off
    // and fails.
    result.Values("Brutto").SetAsNumber(1190.09);
    result.Values("Netto").SetAsNumber(999.91);
    EXPECT_TRUE(AkontoMatchesResult(job, result));
    result.Values("Netto").SetAsNumber(999.9);
    EXPECT_FALSE(AkontoMatchesResult(job, result));
}

}  // namespace
}  // namespace zr
