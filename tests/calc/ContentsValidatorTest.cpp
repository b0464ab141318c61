// The contents validator against invoices the fake host writes into the query folder.
#include "calc/UContentsValidator.h"

#include "CalcFixtures.h"
#include "data/files/UFileServices.h"
#include "data/files/UFolders.h"
#include "data/grid/UDataGrid.h"
#include "data/json/UBLJSONObject.h"
#include "data/table/UVirtualDataset.h"
#include "text/UFormatSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace zr {
namespace {

// A position of a test order: description text, optional type line, and total, which OrderJson
// writes as both the unit price and the total.
struct Part {
    std::string description;
    std::string type{};
    double total = 0;
};

// An order document as the host writes it, positions with every member the report reads.
std::string OrderJson(int id, const std::string& printUid, const std::vector<Part>& parts) {
    // Writes one object into the "Order" array, with a one-element address array. Positions are
    // numbered "1", "2", ... as text, each with quantity 1.0.
    TFastJSON document;
    TJsonObject& order = document.Values("Order").AsArray().AddValue().AsObject();
    order.AddMember("ID", static_cast<int32_t>(id));
    order.AddMember("PrintUID", printUid);
    order.AddMember("Adress").Value().AsArray().AddValue().AsObject().AddMember("ID", 1);
    TJsonArray& positions = order.AddMember("Parts").Value().AsArray();
    int number = 0;
    for (const Part& p : parts) {
        TJsonObject& part = positions.AddValue().AsObject();
        part.AddMember("TypLine", p.type);
        part.AddMember("Position", std::to_string(++number));
        part.AddMember("Description1", p.description);
        part.AddMember("Quantity", 1.0);
        part.AddMember("Price", p.total);
        part.AddMember("Total", p.total);
    }
    return document.ToText(true);
}

// A position of the older document (by its index in that document's parts) that was not found in
// the newer one.
struct Missing {
    int older, newer, index;
    bool operator==(const Missing&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Missing& m) {
    return out << "(" << m.older << "->" << m.newer << " #" << m.index << ")";
}

// The temporary folder gives each test an empty query work folder. `host` holds the documents the
// simulated host can deliver, and `requests` and `requestedIds` record what the validator asked
// for.
class ContentsValidatorTest : public ::testing::Test {
protected:
    testing::ScopedTempDir temp;
    ScopedFormatSettings german{GermanFormatSettings()};
    TDataGrid grid{FinalInvoiceGridColumns()};
    TBLJSONObject job;
    std::map<int, std::string> host;  // the documents the host knows
    std::vector<std::string> requests;
    std::vector<std::string> requestedIds;

    // Appends grid rows that carry only an ID cell, in the given order.
    void List(std::initializer_list<const char*> ids) {
        for (const char* id : ids) {
            grid.AppendRow();
            grid.SetCell("ID", grid.RowCount() - 1, id);
        }
    }
    void Job(int id, const std::string& printUid, const std::vector<Part>& parts) {
        job.Load(OrderJson(id, printUid, parts), true);
    }
    // Simulates the host. It records each statement and each requested ID, and writes "<id>.json"
    // into the given folder only for IDs found in `host`, so unknown documents never arrive.
    TOrderDocumentRequest Request() {
        return [this](const std::string& sql, TVirtualDataSet& ids, const std::string& folder) {
            requests.push_back(sql);
            for (ids.First(); !ids.Eof(); ids.Next()) {
                const std::string id = ids.Fields(0).AsString();
                requestedIds.push_back(id);
                auto known = host.find(std::stoi(id));
                if (known != host.end()) std::ofstream(folder + id + ".json", std::ios::binary) << known->second;
            }
        };
    }
    // Runs ValidateContents and collects one Missing per reported position. The returned count
    // must equal the number of reports.
    std::vector<Missing> Validate(double threshold) {
        std::vector<Missing> found;
        std::string report;
        int count = ValidateContents(
            grid, job, threshold, report,
            [&](const TOrderItem& older, const TOrderItem& newer, std::string&, double, int index) {
                found.push_back({older.Id, newer.Id, index});
            },
            Request());
        EXPECT_EQ(count, static_cast<int>(found.size()));
        return found;
    }
};

// The grid lists 17 before 12, yet the pairs are 12→17, then 17→current 25. Estrich (index 1 of
// 12) is absent from 17, and neither position of 17 is in 25. The request keeps the grid order of
// the IDs.
TEST_F(ContentsValidatorTest, ComparesAscendingPairsWithTheCurrentInvoiceLast) {
    List({"17", "12"});
    host[12] = OrderJson(12, "1", {{"Abbruch"}, {"Estrich"}});
    host[17] = OrderJson(17, "2", {{"Abbruch"}, {"Fliesen"}});
    Job(25, "3", {{"Estrich"}});
    EXPECT_EQ(Validate(70), (std::vector<Missing>{{12, 17, 1}, {17, 25, 0}, {17, 25, 1}}));
    EXPECT_EQ(requests, (std::vector<std::string>{"Select ID From Auftraege where ID=17 OR ID=12"}));
}

TEST_F(ContentsValidatorTest, EachNewerPositionMatchesOncePerComparison) {
    List({"12"});
    // The first unmatched match is taken, not the best one: "AAAAAAAAAX" takes the exact twin of the
    // second position (90 %), which then finds nothing.
    host[12] = OrderJson(12, "1", {{"AAAAAAAAAX"}, {"AAAAAAAAAA"}, {"Estrich"}, {"Estrich"}});
    Job(17, "2", {{"AAAAAAAAAA"}, {"Estrich"}, {"BBBBBBBBBB"}});
    // At 85 % the older positions 0 and 2 take newer positions 0 and 1. Position 1 then finds only
    // used matches, and the second Estrich (index 3) finds none.
    EXPECT_EQ(Validate(85), (std::vector<Missing>{{12, 17, 1}, {12, 17, 3}}));
}

TEST_F(ContentsValidatorTest, SimilarityMustExceedTheThreshold) {
    List({"12"});
    host[12] = OrderJson(12, "1", {{"ABCDEFGHIJ"}, {"Mauerwerk, 24 cm"}, {"FLIESEN. BAD"}});
    Job(17, "2", {{"ABCDEFGHIX"}, {"mauerwerk 24cm"}, {"Fliesen Bad"}});
    // ABCDEFGHIJ against ABCDEFGHIX is a 90 % match and only counts above the threshold. The other
    // two pairs still match at 90, so their differences in case, commas, points and spaces do not
    // bring them below it.
    EXPECT_EQ(Validate(90), (std::vector<Missing>{{12, 17, 0}})) << "exactly 90 % is no match at 90";
    EXPECT_TRUE(Validate(85).empty());
}

TEST_F(ContentsValidatorTest, UncountedLineTypesAreNeitherSearchedNorMatched) {
    List({"12"});
    host[12] = OrderJson(12, "1", {{"Titel", "d"}, {"Alternativ", "a"}, {"Strich", "-"}, {"Seite", "\x81"},
                                   {"Hinweis", "t"}, {"Estrich"}, {"Dach", "T"}, {"Bad", " x"}});
    Job(17, "2", {{"Estrich", "t"}, {"Dach", "t "}, {"Bad"}});
    // Older positions 0 to 4 carry uncounted type lines and are never reported. Estrich (5) stays
    // unmatched because its newer twin has type "t". Dach (6) with "T" is searched, and its newer
    // twin with "t " is not a match candidate. Bad with " x" counts and matches.
    EXPECT_EQ(Validate(70), (std::vector<Missing>{{12, 17, 5}, {12, 17, 6}}));
}

TEST_F(ContentsValidatorTest, DocumentsThatDoNotArriveTakePartInNoPair) {
    // "abc", "" and "0" are never requested; 12, 14 and 13 are requested in grid order. Only 12
    // and 14 arrive. The pairs are 12→14, where Estrich matches, and 14→17, where it is missing,
    // so the single report is 14→17 #0.
    List({"12", "abc", "", "0", "14", "13"});
    host[12] = OrderJson(12, "1", {{"Estrich"}});
    host[14] = OrderJson(14, "3", {{"Estrich"}});
    Job(17, "4", {{"Fliesen"}});
    // 13 is unknown to the host; a stale file of it from an earlier run must not count.
    std::ofstream(QueryWorkFolder() + "13.json") << OrderJson(13, "2", {{"Dach"}});
    EXPECT_EQ(Validate(70), (std::vector<Missing>{{14, 17, 0}}));
    EXPECT_EQ(requestedIds, (std::vector<std::string>{"12", "14", "13"}));
    EXPECT_TRUE(std::filesystem::is_empty(QueryWorkFolder())) << "the query folder is emptied afterwards";
}

TEST_F(ContentsValidatorTest, NothingArrivedLeavesNoPair) {
    List({"12"});
    Job(17, "4", {{"Fliesen"}});
    // With no older document delivered there is no pair, and the report starts with the
    // all-contained line.
    TContentsReport report = BuildContentsReport(grid, job, 70, Request());
    EXPECT_EQ(report.Missing, 0);
    EXPECT_EQ(report.Html.rfind("<br><b><font color=\"blue\"  /font>Alle Positionen scheinen enthalten zu sein.", 0), 0u);
}

TEST_F(ContentsValidatorTest, TheQueryFolderIsEmptiedWhenTheRequestFails) {
    List({"12"});
    Job(17, "4", {{"Fliesen"}});
    std::string report;
    // Writes a file into the query folder and then throws. The exception reaches the caller, and
    // the folder must still end up empty.
    auto failing = [](const std::string&, TVirtualDataSet&, const std::string& folder) {
        std::ofstream(folder + "12.json") << "{}";
        throw std::runtime_error("Leitung tot");
    };
    EXPECT_THROW(ValidateContents(grid, job, 70, report, {}, failing), std::runtime_error);
    EXPECT_TRUE(std::filesystem::is_empty(QueryWorkFolder()));
}

// 501 IDs go out in two requests, and the second holds only ID 501. The job has no positions, so
// nothing is compared.
TEST_F(ContentsValidatorTest, LongListsGoOutInSeveralRequests) {
    for (int id = 1; id <= 501; ++id) {
        grid.AppendRow();
        grid.SetCell("ID", grid.RowCount() - 1, std::to_string(id));
    }
    Job(999, "1", {});
    Validate(70);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1], "Select ID From Auftraege where ID=501");
    EXPECT_EQ(requestedIds.size(), 501u);
}

// Only an invoice without its number yet (the one being written) is "Neu"; every other is named by the
// number the user sees on it, prefix and all, as text.
TEST(ContentsReportTest, TheNewerInvoiceIsNamedByItsNumberUnlessItHasNone) {
    // "0", empty, blank and negative print UIDs are shown as "Neu". Every other UID is shown as
    // its text with HTML special characters escaped, not as a number.
    const struct {
        const char* uid;
        const char* shown;
    } cases[] = {
        {"0", "Neu"},  {"", "Neu"}, {"  ", "Neu"}, {"-3", "Neu"}, {"17", "17"}, {"RE-2024-0103", "RE-2024-0103"},
        {"12a", "12a"}, {"A<b>&", "A&lt;b&gt;&amp;"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.shown, PrintNumberText(c.uid)) << c.uid;
}

// The link text is "OrderID=" plus the ID and CRLF.
TEST(ContentsReportTest, ALinkAsksTheHostToOpenItsOrder) { EXPECT_EQ(GotoOrderText("202"), "OrderID=202\r\n"); }

// The five accuracy items map to thresholds 70 to 90. A setting is used as the index only when it
// lies in 0 to 4; 5, -1 and 2^32 fall back to index 0.
TEST(ContentsReportTest, ThresholdsOfTheAccuracyItems) {
    std::vector<int> thresholds;
    for (const char* item : kAccuracyItems) thresholds.push_back(ThresholdOfItem(item));
    EXPECT_EQ(thresholds, (std::vector<int>{70, 75, 80, 85, 90}));
    EXPECT_EQ(AccuracyIndexOfSetting(3), 3);
    EXPECT_EQ(AccuracyIndexOfSetting(5), 0);
    EXPECT_EQ(AccuracyIndexOfSetting(-1), 0);
    EXPECT_EQ(AccuracyIndexOfSetting(int64_t{1} << 32), 0) << "no wrap-around into the list";
}

// One missing position shows every formatting path. The quantity number 2.5 prints as "2,50", the
// text price "1234,5" as "1.234,50" and the total 3086.25 as "3.086,25". The older link shows
// print UID 7 under href 12, and the current invoice (UID "0") appears as "Neu" under href 25.
TEST_F(ContentsValidatorTest, ReportTextOfOneMissingPosition) {
    List({"12"});
    TFastJSON older;
    older.Parse(OrderJson(12, "7", {{"x"}}));
    TJsonObject& part = older.Values("Order").AsArray().Elements(0).AsObject().Values("Parts").AsArray().Elements(0).AsObject();
    part.Values("Position").SetAsString("1.2");
    part.Values("Description1").SetAsString("Fliesen Bad, \xFC" "ber 2 m");
    part.Values("Quantity").SetAsNumber(2.5);           // a JSON number keeps its value
    part.Values("Price").SetAsString("1234,5");          // a text is read in the local format
    part.Values("Total").SetAsNumber(3086.25);
    host[12] = older.ToText(true);
    Job(25, "0", {{"Estrich"}});
    TContentsReport report = BuildContentsReport(grid, job, 70, Request());
    // The header cells and the body cells use different spacing inside the td tag, so the expected
    // HTML keeps two separate strings.
    const std::string title = "<td   style=\"border-width : 1px; border-color: #000000; border-style: solid;\">";
    const std::string cell = "<td  style=\"border-width : 1px; border-color: #000000; border-style: solid;\">";
    std::string want =
        "<br><b><font color=\"red\" /font>Einige Positionen scheinen zu fehlen.<br><b><font color=\"black\" /font></b>"
        "Hinweise:<br><b>- Es wurden lediglich die Bezeichnungen der Positionen verglichen.<br>- \xDC"
        "ber die Vergleichsgenauigkeit wurden geringe Abweichungen ber\xFC" "cksichtigt.<br><br>"
        "<font size=2 color=\"#000000\" face=\"Tahoma\"><div><table width=\"100%\" border=1 cellpadding=1 "
        "bordercolor=\"#000000\" cellspacing=0 style=\"border-width: 0px;\"><tr valign=top>";
    for (const char* t : {"Aus RE", "Position", "Text", "Menge", "EP", "GP", "Grund"}) want += title + t + "<br></td>";
    want += "</tr><tr valign=top>";
    for (const char* c : {"<a href=\"12\">7</a>", "1.2", "Fliesen Bad, \xFC" "ber 2 m", "2,50", "1.234,50", "3.086,25",
                          "Scheint in Auftrag <a href=\"25\">Neu</a> zu fehlen"})
        want += cell + c + "<br></td>";
    want += "</tr></table></div></font>"
            "<br><hr>Erkl\xE4rung zu kumulierenden Rechnungen:<br>"
            "Jede folgende Rechnung enth\xE4lt mindestens <b>alle Positionen</b> der vorhergehenden Rechnung.<br>"
            "Es kommen nur <b>neue Positionen</b> dazu, oder es werden <b>die Mengen erh\xF6ht</b>.<br>"
            "Das Kalkulationsmodul zieht jeweils die vorhergehenden Rechnungen ab.<br>"
            "Jede weitere Rechnung enth\xE4lt <b>alle Positionen der vorhergehenden Rechnung</b>.<br>"
            "Es werden dadurch immer nur die neuen Positionen oder erh\xF6hte Mengen berechnet.<br>"
            "Wenn Sie das Kalkulationsmodul <b>ohne Hinzuf\xFCgen neuer Positionen oder \xC4nderungen an den Mengen</b> "
            "aufrufen, muss die <b>Endsumme 0 sein</b>.<br>";
    EXPECT_EQ(report.Missing, 1);
    EXPECT_EQ(report.Html, want);
}

// A print UID, a position and a description that contain markup appear only in escaped form; no
// raw "<img" or "<table background" is left in the report.
TEST_F(ContentsValidatorTest, HostTextsInTheReportStayText) {
    List({"12"});
    TFastJSON older;
    older.Parse(OrderJson(12, "7<img src=/dev/zero>", {{"x"}}));
    TJsonObject& part = older.Values("Order").AsArray().Elements(0).AsObject().Values("Parts").AsArray().Elements(0).AsObject();
    part.Values("Position").SetAsString("<table background=\"/dev/zero\">");
    part.Values("Description1").SetAsString("Fliesen <img src=\"FIFO\"> & Bad");
    host[12] = older.ToText(true);
    Job(25, "0", {{"Estrich"}});
    TContentsReport report = BuildContentsReport(grid, job, 70, Request());
    EXPECT_EQ(report.Missing, 1);
    EXPECT_EQ(report.Html.find("<img"), std::string::npos) << report.Html;
    EXPECT_EQ(report.Html.find("<table background"), std::string::npos) << report.Html;
    EXPECT_NE(report.Html.find("<a href=\"12\">7&lt;img src=/dev/zero&gt;</a>"), std::string::npos) << report.Html;
    EXPECT_NE(report.Html.find("&lt;table background=&quot;/dev/zero&quot;&gt;"), std::string::npos) << report.Html;
    EXPECT_NE(report.Html.find("Fliesen &lt;img src=&quot;FIFO&quot;&gt; &amp; Bad"), std::string::npos) << report.Html;
}

}  // namespace
}  // namespace zr
