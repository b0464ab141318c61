// Sorting: the natural text order, the stable merge sort, and what Sort does to the cursor, bookmarks and
// the stored sort name and direction.
#include "data/table/UDatasetSort.h"
#include "data/table/UNaturalOrder.h"
#include "data/table/UVirtualDataset.h"
#include "DatasetTestHelpers.h"
#include "text/UFormatSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace zr {
namespace {

using test::Line;

// expected is only the sign of NaturalCompareText(a, b); the loop also checks that swapping a and
// b flips it.
struct OrderCase {
    const char* a;
    const char* b;
    int expected;  // sign
};

// Runs of digits compare by value only when neither text has ten or more characters. "Inv 2" sorts
// before "Inv 10", but "Invoice 10" has ten characters, so "2" against "10" compares as text.
// Letters compare ignoring case, "R007" equals "R7", a digit run against a letter run compares as
// text, and when all runs are equal the shorter text comes first.
TEST(DatasetNaturalOrder, ComparesRunsOfDigitsByValueInShortTexts) {
    const OrderCase cases[] = {
        {"R2", "R10", -1},
        {"R10", "R2", 1},
        {"Invoice 2", "Invoice 10", 1},   // the ten-character text makes "2" and "10" compare as text
        {"Inv 2", "Inv 10", -1},
        {"abc", "ABC", 0},
        {"\xE4rger", "\xC4RGER", 0},       // Windows-1252 letter case
        {"a", "B", -1},
        {"a1b2", "a1b10", -1},
        {"a1b10", "a1b2", 1},
        {"R007", "R7", 0},                 // equal numbers in equal runs
        {"10", "9", 1},
        {"x123456789", "x2", -1},          // ten characters: digit runs as text
        {"123456789", "99", 1},            // nine characters: by value
        {"2a", "a", -1},                   // a digit run against a letter run compares as text
        {"", "a", -1},
        {"", "", 0},
        {"R", "R1", -1},                   // all runs equal: the shorter text first
        {"R1", "R", 1},
        {"Nr. 5 a", "Nr. 5 b", -1},
        {"Nr. 5", "nr. 5", 0},
        {"2024-12", "2024-3", 1},
    };
    for (const OrderCase& c : cases) {
        const int result = NaturalCompareText(c.a, c.b);
        // (r > 0) - (r < 0) maps any result to -1, 0 or 1, since only the sign is defined.
        EXPECT_EQ((result > 0) - (result < 0), c.expected) << c.a << " vs " << c.b;
        const int reverse = NaturalCompareText(c.b, c.a);
        EXPECT_EQ((reverse > 0) - (reverse < 0), -c.expected) << c.b << " vs " << c.a;
    }
}

// A table with an integer "ID", a text "NAME" and a float "AMOUNT", filled in the given order.
std::unique_ptr<TVirtualDataSet> Table(const std::vector<std::pair<int, std::string>>& rows) {
    // AMOUNT is the ID times 1.5, so sorting by AMOUNT orders the records like sorting by ID.
    auto table = test::MakeTable(Line("ID", 3, 0) + Line("NAME", 1, 40) + Line("AMOUNT", 6, 0));
    for (const auto& [id, name] : rows) {
        table->Append();
        table->FieldByName("ID").SetAsInteger(id);
        table->FieldByName("NAME").SetAsString(name);
        table->FieldByName("AMOUNT").SetAsFloat(id * 1.5);
        table->Post();
    }
    // Leaves the cursor on record 1 for the tests that set no position.
    table->First();
    return table;
}

// Reads the IDs in the current record order. It then returns to the saved position if the bookmark
// was assigned, so the caller's cursor is kept.
std::vector<int> Ids(TVirtualDataSet& table) {
    std::vector<int> ids;
    const TBookmark mark = table.GetBookmark();
    for (table.First(); !table.Eof(); table.Next()) ids.push_back(table.FieldByName("ID").AsInteger());
    if (mark.assigned) table.GotoBookmark(mark);
    return ids;
}

// Ascending: "" comes first, then "R", "R1", then "r2" and "R2", which tie ignoring case and keep
// their order (ID 2 before 4), then "R10". Descending reverses the groups but still keeps 2 before
// 4. The field name is stored as given, in lower case.
TEST(DatasetSort, TextsSortInNaturalOrderAndTiesKeepTheirOrder) {
    auto table = Table({{1, "R10"}, {2, "r2"}, {3, "R1"}, {4, "R2"}, {5, "R"}, {6, ""}});
    table->Sort("NAME", sd_asc);
    EXPECT_EQ(Ids(*table), (std::vector<int>{6, 5, 3, 2, 4, 1}));
    table->Sort("name", sd_desc);
    EXPECT_EQ(Ids(*table), (std::vector<int>{1, 2, 4, 3, 5, 6})) << "descending keeps ties in their order";
    EXPECT_EQ(table->SortFieldName(), "name");
    EXPECT_EQ(table->SortDirection(), sd_desc);
}

// The null ID sorts as 0, after the earlier record with ID 0, and Ids reads it as 0. By AMOUNT,
// descending, the two zero amounts (0 * 1.5 and null) also keep their order.
TEST(DatasetSort, NumbersSortByValueAndNullCountsAsZero) {
    auto table = Table({{3, "c"}, {-5, "a"}, {10, "b"}, {0, "z"}});
    table->Last();
    table->Append();
    table->FieldByName("NAME").SetAsString("null id");
    table->Post();  // ID null, AMOUNT null
    table->Sort("ID", sd_asc);
    EXPECT_EQ(Ids(*table), (std::vector<int>{-5, 0, 0, 3, 10}));
    table->First();
    table->Next();
    EXPECT_EQ(table->FieldByName("NAME").AsString(), "z") << "the null ID after the 0 before it";
    table->Sort("AMOUNT", sd_desc);
    EXPECT_EQ(Ids(*table), (std::vector<int>{10, 3, 0, 0, -5}));
}

// D: 44000.0 < 45000.25 < 45000.5 gives 2, 3, 1. C: -3.5 < 10.25 < 100 gives 2, 1, 3. B sorts
// "False" before "True", with the two true records keeping their order. N descending: 1 << 40 =
// 1099511627776 > 12 > -7.
TEST(DatasetSort, DatesCurrencyAndBooleansHaveTheirOrders) {
    auto table = test::MakeTable(Line("ID", 3, 0) + Line("D", 11, 0) + Line("C", 7, 0) + Line("B", 5, 0) +
                                 Line("N", 25, 0));
    const struct { int id; double date; double amount; bool flag; int64_t big; } rows[] = {
        {1, 45000.5, 10.25, true, 1LL << 40}, {2, 44000.0, -3.5, false, -7}, {3, 45000.25, 100, true, 12}};
    for (const auto& r : rows) {
        table->Append();
        table->FieldByName("ID").SetAsInteger(r.id);
        table->FieldByName("D").SetAsDateTime(r.date);
        table->FieldByName("C").SetAsCurrency(r.amount);
        table->FieldByName("B").SetAsBoolean(r.flag);
        table->FieldByName("N").SetAsLargeInt(r.big);
        table->Post();
    }
    table->Sort("D", sd_asc);
    EXPECT_EQ(Ids(*table), (std::vector<int>{2, 3, 1}));
    table->Sort("C", sd_asc);
    EXPECT_EQ(Ids(*table), (std::vector<int>{2, 1, 3}));
    table->Sort("B", sd_asc);  // by the texts "False" and "True"
    EXPECT_EQ(Ids(*table), (std::vector<int>{2, 1, 3}));
    table->Sort("N", sd_desc);
    EXPECT_EQ(Ids(*table), (std::vector<int>{1, 3, 2}));
}

// Sort keeps the cursor at record 1, which now holds ID 1. The bookmark taken before the sort
// leads to that same position, and its key matches RecordKey().
TEST(DatasetSort, TheCursorKeepsItsIndexNotItsRecord) {
    auto table = Table({{3, "c"}, {1, "a"}, {2, "b"}});
    table->SetRecNo(1);  // ID 3
    const TBookmark before = table->GetBookmark();
    table->Sort("ID", sd_asc);
    EXPECT_EQ(table->RecNo(), 1);
    EXPECT_EQ(table->FieldByName("ID").AsInteger(), 1) << "same position, other record";
    table->GotoBookmark(before);
    EXPECT_EQ(table->FieldByName("ID").AsInteger(), 1) << "a bookmark is a position";
    EXPECT_EQ(table->GetBookmark().key, table->RecordKey());
}

// With the third argument true, the cursor follows ID 3 to its new place. Sorted by NAME as a, b,
// c, that place is record 3.
TEST(DatasetSort, KeepPositionFollowsTheRecordById) {
    auto table = Table({{3, "c"}, {1, "a"}, {2, "b"}});
    table->SetRecNo(1);  // ID 3
    table->Sort("NAME", sd_asc, true);
    EXPECT_EQ(table->FieldByName("ID").AsInteger(), 3);
    EXPECT_EQ(table->RecNo(), 3);
}

// With a text ID the record is not followed, so the cursor stays at record 1, which now holds "a".
TEST(DatasetSort, KeepPositionNeedsAnIntegerId) {
    auto table = test::MakeTable(Line("ID", 1, 10) + Line("NAME", 1, 10));
    for (const char* name : {"c", "a", "b"}) {
        table->Append();
        table->FieldByName("ID").SetAsString(name);
        table->FieldByName("NAME").SetAsString(name);
        table->Post();
    }
    table->SetRecNo(1);
    table->Sort("NAME", sd_asc, true);
    EXPECT_EQ(table->RecNo(), 1) << "a text ID is not followed";
    EXPECT_EQ(table->FieldByName("NAME").AsString(), "a");
}

// An unknown field still stores the new direction but keeps the field name and the record order.
// sd_none changes neither the stored values nor the order.
TEST(DatasetSort, UnknownFieldOrNoDirectionChangesNoRecord) {
    auto table = Table({{3, "c"}, {1, "a"}});
    table->Sort("ID", sd_asc);
    table->Sort("NOPE", sd_desc);
    EXPECT_EQ(table->SortDirection(), sd_desc) << "the direction is stored first";
    EXPECT_EQ(table->SortFieldName(), "ID");
    EXPECT_EQ(Ids(*table), (std::vector<int>{1, 3}));
    table->Sort("NAME", sd_none);
    EXPECT_EQ(table->SortDirection(), sd_desc);
    EXPECT_EQ(table->SortFieldName(), "ID");
    EXPECT_EQ(Ids(*table), (std::vector<int>{1, 3}));
}

// The edit turns ID 2 into 9, and Sort posts it first, so 9 is sorted with the others and comes
// after 1.
TEST(DatasetSort, APendingChangeIsPostedFirst) {
    auto table = Table({{2, "b"}, {1, "a"}});
    table->Edit();
    table->FieldByName("ID").SetAsInteger(9);
    table->Sort("ID", sd_asc);
    EXPECT_EQ(table->State(), TDataSetState::Browse);
    EXPECT_EQ(Ids(*table), (std::vector<int>{1, 9}));
}

// Compares the table's sort with std::stable_sort on the same records, using a TRecordComparer
// built on field index 1 (K). The counts sit on both sides of 16, 32 and 64 and include 0, 1 and
// 4097. The fixed seed makes each run repeatable.
TEST(DatasetSort, MergeSortAgreesWithStableSortAcrossRunAndHalfBoundaries) {
    auto table = test::MakeTable(Line("ID", 3, 0) + Line("K", 1, 20));
    std::mt19937 random(99);
    for (int count : {0, 1, 2, 15, 16, 17, 31, 32, 33, 63, 64, 65, 100, 1000, 4097}) {
        // Clears the records of the previous size before filling again.
        table->EmptyTable();
        for (int i = 0; i < count; ++i) {
            table->Append();
            table->FieldByName("ID").SetAsInteger(i);
            // Few distinct keys, so that stability matters.
            table->FieldByName("K").SetAsString("K" + std::to_string(random() % 23) + (random() % 2 ? "a" : "A"));
            table->Post();
        }
        // The record pointers are copied before Sort reorders them. Comparing pointers means
        // records with equal keys must end up in the same order as with std::stable_sort.
        std::vector<TRecord*> expected(table->Records().Data(), table->Records().Data() + count);
        const TRecordComparer compare(table->Layout(), 1, false);
        std::stable_sort(expected.begin(), expected.end(),
                         [&](const TRecord* a, const TRecord* b) { return compare(a, b) < 0; });
        table->Sort("K", sd_asc);
        const std::vector<TRecord*> sorted(table->Records().Data(), table->Records().Data() + count);
        EXPECT_EQ(sorted, expected) << count << " records";
    }
}

}  // namespace
}  // namespace zr
