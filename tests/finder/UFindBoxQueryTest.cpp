/*
 * Tests how the finder builds and runs its search for invoices related to a job. FinderCondition
 * turns the job's order and address IDs and the linked invoice IDs into a where clause, and
 * reports which linked IDs it used. SplitSearchWords and MatchesSearchWords filter rows by words,
 * and CutOrderNumberPrefix shortens an order number by a count given as text.
 * QueryFinderCandidates combines them: it sends one select through a TQueryRunner, keeps the rows
 * matching the words, adds Group, Image and ShortNumber, and orders the rows by ID.
 */
#include "finder/UFindBoxQuery.h"

#include "FinderFixtures.h"
#include "data/json/UBLJSONObject.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

using testing::FinderJobText;
using testing::FinderRow;
using testing::FixedQueryRunner;
using testing::MakeFinderTable;

// One expected clause: the job's order and address IDs as JSON values, the linked IDs passed in,
// and the IDs FinderCondition should report in Linked.
struct ConditionCase {
    const char* name;
    std::string orderId, addressId;
    std::vector<int32_t> linked;
    std::string condition;
    std::vector<std::string> linkedIds;
};

// A positive order ID drops linked IDs equal to or above it: against 9, both 9 and 11 go. The
// order ID -1 keeps every linked ID, duplicates included. Without linked IDs the OR group is left
// out, but the outer parentheses and double blanks stay. The text "12 OR 1=1" reads as address 0.
TEST(FinderConditionTest, IsBuiltByteForByte) {
    const ConditionCase cases[] = {
        {"linked and address", "9", "12", {5, 7},
         "((ID=5 OR ID=7) or (AdressID=12 AND NOT ID=9) )  and POT=1 and STATUS in (2,4)", {"5", "7"}},
        {"address only", "9", "12", {}, "((AdressID=12 AND NOT ID=9) )  and POT=1 and STATUS in (2,4)", {}},
        {"own and later IDs are no linked invoices", "9", "12", {9, 11, 3},
         "((ID=3) or (AdressID=12 AND NOT ID=9) )  and POT=1 and STATUS in (2,4)", {"3"}},
        {"an unsaved invoice is newer than all", "-1", "12", {500, 7, 500},
         "((ID=500 OR ID=7 OR ID=500) or (AdressID=12 AND NOT ID=-1) )  and POT=1 and STATUS in (2,4)",
         {"500", "7", "500"}},
        // IDs that arrive as texts are written from the integers they read as: nothing of the text reaches
        // the statement.
        {"text IDs", "\"9\"", "\"12 OR 1=1\"", {}, "((AdressID=0 AND NOT ID=9) )  and POT=1 and STATUS in (2,4)", {}},
    };
    for (const ConditionCase& c : cases) {
        TBLJSONObject job;
        job.Load(FinderJobText(c.orderId, c.addressId), true);
        TFinderIds ids;
        EXPECT_EQ(FinderCondition(job, c.linked, ids), c.condition) << c.name;
        EXPECT_EQ(ids.Linked, c.linkedIds) << c.name;
    }
}

// Leading and trailing blanks give no empty words, and digits stay attached to the letters before
// them.
TEST(FinderSearchWordsTest, SplitsAtRunsOfBlanks) {
    EXPECT_EQ(SplitSearchWords("  Bau   Nord "), (std::vector<std::string>{"Bau", "Nord"}));
    EXPECT_EQ(SplitSearchWords("hausnr12"), (std::vector<std::string>{"hausnr12"}));
    EXPECT_TRUE(SplitSearchWords("   ").empty());
    EXPECT_TRUE(SplitSearchWords("").empty());
}

// A row passes when every word occurs in its info fields, print name and order number together.
// Case and blanks are ignored, so "hausnr12" finds "Hausnr 12". An empty search passes.
TEST(FinderSearchWordsTest, MatchRowsIgnoringBlanksAndCase) {
    struct Case {
        std::vector<std::string> info;
        std::string printName, orderNumber, search;
        bool passes;
    } cases[] = {
        {{"", "", "Baustelle Nordring"}, "Rechnung", "RE-1", "  Bau   Nord ", true},
        {{"Bau"}, "Rechnung", "RE-1", "Bau Nord", false},
        {{"Hausnr 12"}, "Rechnung", "RE-1", "hausnr12", true},
        {{"Stra\xDF" "e"}, "Rechnung", "RE-1", "STRA\xDF" "E", true},
        {{"\xFC" "ber"}, "Rechnung", "RE-1", "\xDC" "BER", true},  // Windows-1252 upper case
        {{}, "Schlussrechnung", "RE-2024-17", "rechnung 2024", true},
        // The words are searched in the joined text, so a word may span two fields.
        {{"Bau", "stelle"}, "", "", "baustelle", true},
        {{"x"}, "", "", "", true},
    };
    for (const Case& c : cases) {
        FinderRow row;
        row.info = c.info;
        row.printName = c.printName;
        row.orderNumber = c.orderNumber;
        auto table = MakeFinderTable({row});
        EXPECT_EQ(MatchesSearchWords(*table, SplitSearchWords(c.search)), c.passes) << c.search;
    }
}

// The prefix is a count of leading characters to cut, so "3" removes "RE-". Empty, zero,
// non-numeric and negative counts cut nothing. A count of 10, the number's length, or more gives
// an empty text.
TEST(FinderPrefixTest, CutsTheOrderNumber) {
    const struct {
        const char *number, *prefix, *cut;
    } cases[] = {
        {"RE-2024-17", "3", "2024-17"}, {"RE-2024-17", "", "RE-2024-17"}, {"RE-2024-17", "0", "RE-2024-17"},
        {"RE-2024-17", "abc", "RE-2024-17"}, {"RE-2024-17", "20", ""}, {"RE-2024-17", "10", ""},
        {"RE-2024-17", "-2", "RE-2024-17"},
    };
    for (const auto& c : cases) EXPECT_EQ(CutOrderNumberPrefix(c.number, c.prefix), c.cut) << c.prefix;
}

// Each Query call makes a fresh answer table and runner, so statements holds only that call's
// select. The job always has order ID 9 and address ID 12.
class FinderQueryTest : public ::testing::Test {
protected:
    bool Query(const std::vector<FinderRow>& rows, const std::vector<int32_t>& linked, const std::string& search,
               const std::string& prefix = "") {
        answer_ = MakeFinderTable(rows);
        runner_ = std::make_unique<FixedQueryRunner>(answer_.get());
        TBLJSONObject job;
        job.Load(FinderJobText("9", "12"), true);
        return QueryFinderCandidates(*runner_, job, linked, result_, search, prefix, error_);
    }
    std::vector<std::string> Column(const char* name) {
        std::vector<std::string> values;
        // Walks result_ from its first row and leaves the cursor at the end.
        for (result_.First(); !result_.Eof(); result_.Next()) values.push_back(result_.FieldByName(name).AsString());
        return values;
    }

    std::unique_ptr<TVirtualDataSet> answer_;
    std::unique_ptr<FixedQueryRunner> runner_;
    TVirtualDataSet result_;
    std::string error_;
};

// All 18 columns are selected in structure order, with the linked ID 5 in the OR group.
TEST_F(FinderQueryTest, SendsTheSelectWithTheCondition) {
    FinderRow row;
    row.id = 5;
    ASSERT_TRUE(Query({row}, {5}, ""));
    ASSERT_EQ(runner_->statements.size(), 1u);
    EXPECT_EQ(runner_->statements[0],
              "Select ID,WW_BRUTTO,WW_NETTO,ID_ORDER,AdressID,DATE,POT,PrintName,INFO1,INFO2,INFO3,INFO4,INFO5,INFO6,"
              "INFO7,INFO8,INFO9,INFO10  from Auftraege where ((ID=5) or (AdressID=12 AND NOT ID=9) )  and POT=1 and "
              "STATUS in (2,4)");
}

// A linked ID gets group 1 even when its address also matches. Address only gives group 2, and
// neither gives group 3. Here the groups map to images 6, 2 and 7.
TEST_F(FinderQueryTest, ClassifiesSortsAndCutsThePrefix) {
    std::vector<FinderRow> rows(4);
    rows[0].id = 8;  // linked and of the address: linked
    rows[1].id = 3;  // of the address only
    rows[2].id = 5;  // linked, of another address
    rows[2].addressId = 40;
    rows[3].id = 6;  // neither (the host would not send it; it still gets a group)
    rows[3].addressId = 41;
    ASSERT_TRUE(Query(rows, {8, 5, 11}, "", "3"));
    EXPECT_TRUE(error_.empty());
    EXPECT_EQ(Column("ID"), (std::vector<std::string>{"3", "5", "6", "8"}));
    EXPECT_EQ(Column("Group"), (std::vector<std::string>{"2", "1", "3", "1"}));
    EXPECT_EQ(Column("Image"), (std::vector<std::string>{"2", "6", "7", "6"}));
    // The number as the customer received it stays whole: it is what the list shows, however the invoice
    // came in; the finder's captions show it without the prefix.
    EXPECT_EQ(Column("ID_ORDER"), (std::vector<std::string>(4, "RE-2024-17")));
    EXPECT_EQ(Column("ShortNumber"), (std::vector<std::string>(4, "2024-17")));
    // Every column of the select, then the three added fields.
    EXPECT_EQ(result_.StructureText(), testing::FinderSelectStructure() +
                                           "\"Group\",\"1\",\"50\"\r\n\"Image\",\"3\",\"0\"\r\n\"ShortNumber\",\"1\",\"30\"\r\n");
}

// The words match ID_ORDER before the prefix is cut, so "re-2024" finds the row even though
// ShortNumber lacks "RE-".
TEST_F(FinderQueryTest, SearchWordsSeeTheUncutOrderNumber) {
    FinderRow row;
    row.id = 3;
    ASSERT_TRUE(Query({row}, {}, "re-2024", "3"));
    EXPECT_EQ(Column("ShortNumber"), (std::vector<std::string>{"2024-17"}));
}

// A row arrived but none passed the words: the call reports false, yet the result is open and
// empty.
TEST_F(FinderQueryTest, NoPassingRowLeavesAnOpenEmptyResult) {
    FinderRow row;
    row.id = 3;
    EXPECT_FALSE(Query({row}, {}, "nirgends"));
    EXPECT_TRUE(result_.Active());
    EXPECT_TRUE(result_.IsEmpty());
}

// Unlike the case above, no rows at all or a failing runner leave the result closed and without
// fields. Only the failure copies the runner's text into error_.
TEST_F(FinderQueryTest, NoRowsOrAFailingHostLeaveTheResultClosed) {
    EXPECT_FALSE(Query({}, {}, ""));
    EXPECT_FALSE(result_.Active());
    EXPECT_TRUE(error_.empty());

    answer_ = MakeFinderTable({FinderRow{}});
    FixedQueryRunner failing(answer_.get());
    failing.failWith = "Error: kaputt";
    TBLJSONObject job;
    job.Load(FinderJobText("9", "12"), true);
    EXPECT_FALSE(QueryFinderCandidates(failing, job, {}, result_, "", "", error_));
    EXPECT_EQ(error_, "Error: kaputt");
    EXPECT_FALSE(result_.Active());
    EXPECT_EQ(result_.FieldCount(), 0);
}

// Any key other than "1" to "3", the empty key included, gives a null pointer rather than an empty
// caption.
TEST(FinderGroupsTest, KeysNameTheirCaptions) {
    EXPECT_STREQ(FinderGroupCaption("1"), "Verbundene Rechnungen");
    EXPECT_STREQ(FinderGroupCaption("2"), "Rechnungen f\xFCr Adresse");
    EXPECT_STREQ(FinderGroupCaption("3"), "Andere Rechnungen");
    EXPECT_EQ(FinderGroupCaption(""), nullptr);
    EXPECT_EQ(FinderGroupCaption("4"), nullptr);
}

}  // namespace
}  // namespace zr
