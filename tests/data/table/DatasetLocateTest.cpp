// Locate, LocateMany and LocateId: the two options, comma-separated search values, the comparison of each field type.
#include "data/table/UDatasetLocate.h"
#include "data/table/UVirtualDataset.h"
#include "DatasetTestHelpers.h"
#include "text/UDateTime.h"
#include "text/UFormatSettings.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

using test::Line;

// Fixture with four records, IDs 12, 123, 7 and 99, at record numbers 1 to 4. Only the ID of the
// fourth record is set. For each added record, PIC repeats the name, RAW is "r" plus the ID, BIG
// is the ID times 10^9, AT is noon of its day and WHEN is 06:00.
class DatasetLocate : public ::testing::Test {
protected:
    DatasetLocate() : german_(GermanFormatSettings()) {
        table_ = test::MakeTable(Line("ID", 3, 0) + Line("NAME", 1, 30) + Line("CITY", 1, 30) + Line("PAID", 5, 0) +
                                 Line("AMOUNT", 7, 0) + Line("NET", 6, 0) + Line("DAY", 9, 0) + Line("AT", 11, 0) +
                                 Line("NOTE", 16, 0) + Line("PIC", 17, 0) + Line("RAW", 12, 4) +
                                 Line("BIG", 25, 0) + Line("WHEN", 10, 0));
        // Two records share the day 31.01.2024 and the NET value 100,25, so searches on those
        // fields test that the first match wins.
        Add(12, "M\xFCller GmbH", "Berlin", true, 1.5, 100.25, EncodeDate(2024, 1, 31), "first");
        Add(123, "Meier", "Hamburg", false, 0, -3, EncodeDate(2023, 12, 24), "second, with comma");
        Add(7, "meier", "berlin", false, 2.75, 100.25, EncodeDate(2024, 1, 31), "abcd");
        table_->Append();  // everything null except the ID
        table_->FieldByName("ID").SetAsInteger(99);
        table_->Post();
        // The appends left the cursor on the last record, and First moves it back to record 1.
        table_->First();
    }
    // Appends and posts one fully filled record.
    void Add(int id, const char* name, const char* city, bool paid, double amount, double net, double day,
             const char* note) {
        table_->Append();
        table_->FieldByName("ID").SetAsInteger(id);
        table_->FieldByName("NAME").SetAsString(name);
        table_->FieldByName("CITY").SetAsString(city);
        table_->FieldByName("PAID").SetAsBoolean(paid);
        table_->FieldByName("AMOUNT").SetAsCurrency(amount);
        table_->FieldByName("NET").SetAsFloat(net);
        table_->FieldByName("DAY").SetAsDateTime(day);
        // Adding half a day gives noon, which "31.01.2024 12:00" matches.
        table_->FieldByName("AT").SetAsDateTime(day + 0.5);
        table_->FieldByName("NOTE").SetAsString(note);
        table_->FieldByName("PIC").SetAsString(name);
        table_->FieldByName("RAW").SetAsString("r" + std::to_string(id));
        // Multiplying by 1000000000LL keeps the product in 64 bits. ID 7 gives 7000000000, which
        // is beyond 32 bits.
        table_->FieldByName("BIG").SetAsLargeInt(id * 1000000000LL);
        // A quarter of a day is 06:00, the value "06:00" matches.
        table_->FieldByName("WHEN").SetAsDateTime(0.25);
        table_->Post();
    }
    // Starts at record 4, so finding ID 12 at record 1 shows that Locate searches all records, not
    // only those after the cursor. Returns the found record's ID, or -1 when Locate returns false.
    int Found(std::string_view fields, std::string_view value, TLocateOptions options) {
        table_->SetRecNo(4);
        if (!table_->Locate(fields, value, options)) return -1;
        return table_->FieldByName("ID").AsInteger();
    }

    ScopedFormatSettings german_;
    std::unique_ptr<TVirtualDataSet> table_;
};

struct LocateCase {
    const char* fields;
    const char* value;
    TLocateOptions options;
    // -2 marks a case that must throw the missing-field error.
    int id;  // -1: not found
};

// Without options, texts compare exactly: "meier" finds ID 7, not 123. With loPartialKey, ID
// compares its text cut to the value's length, so "1" matches "12" at record 1 before "123".
// Partial texts match anywhere, ignoring case, so "EIE" is found inside "Meier". A boolean matches
// "123" as true, and a currency field matches "kein" as 0, found at ID 123. DAY also accepts
// "31.1.2024". With two fields and one value, a match in either field is enough.
TEST_F(DatasetLocate, FindsTheFirstMatchingRecordByFieldType) {
    const TLocateOptions ci = loCaseInsensitive;
    const TLocateOptions partial = loPartialKey;
    const LocateCase cases[] = {
        {"ID", "12", 0, 12},
        {"ID", " 12", 0, -1},
        {"ID", "12 ", 0, -1},
        {"ID", "1", 0, -1},
        {"ID", "1", partial, 12},          // the field's text cut to the value's length
        {"ID", "12", partial, 12},
        {"ID", "123", partial, 123},
        {"NAME", "meier", 0, 7},
        {"NAME", "MEIER", 0, -1},
        {"NAME", "MEIER", ci, 123},
        {"NAME", "m\xdcller gmbh", ci, 12},  // Windows-1252 letter case
        {"NAME", "EIE", partial, 123},      // partial: contains, ignoring case
        {"NAME", "gmb", partial, 12},
        {"NAME", "", partial, -1},          // partial needs a value
        {"NAME", "", 0, 99},                // the null name reads as the empty text
        {"PAID", "True", 0, 12},
        {"PAID", "false", 0, 123},
        {"PAID", "", 0, 123},               // empty counts as false
        {"PAID", "0", 0, 123},
        {"PAID", "maybe", 0, -1},
        {"PAID", "123", 0, 12},             // a number is true unless it is 0
        {"AMOUNT", "2,75", 0, 7},
        {"AMOUNT", "0", 0, 123},
        {"AMOUNT", "kein", 0, 123},         // not a number reads as 0
        {"NET", "100,25", 0, 12},
        {"NET", "-3", 0, 123},
        {"DAY", "24.12.2023", 0, 123},
        {"DAY", "31.1.2024", 0, 12},
        {"DAY", "2024-01-31", 0, -1},       // not a date in the locale's format
        {"DAY", "", 0, -1},                 // not a date never matches, not even null
        {"AT", "31.01.2024 12:00", 0, 12},
        {"WHEN", "06:00", 0, 12},
        {"NOTE", "FIRST", ci, 12},          // memos compare as texts
        {"NOTE", "ab\r\ncd", 0, 7},          // without options CR LF pairs leave the value
        {"NOTE", "ab\r\ncd", ci, -1},        // with an option they stay
        {"PIC", "Meier", 0, -1},            // graphics never match
        {"RAW", "r7", 0, 7},                // bytes compare by their text
        {"BIG", "7000000000", 0, 7},
        {"ID;NAME", "meier", 0, 7},          // one value matches when any of the fields does
        {"ID;NAME", "7", 0, 7},
        {"MISSING", "x", 0, -2},
    };
    // Cases marked -2 expect the exception and skip the ID comparison.
    for (const LocateCase& c : cases) {
        if (c.id == -2) {
            EXPECT_THROW_MSG(Found(c.fields, c.value, c.options), EDatabaseError,
                             "Das Feld 'MISSING' wurde nicht gefunden");
            continue;
        }
        EXPECT_EQ(Found(c.fields, c.value, c.options), c.id) << c.fields << " = '" << c.value << "' " << c.options;
    }
}

// Comma-separated values each have to match some field of the list, in any order, within one
// record. "hamburg" and the second value of the partial case match different records, 123 and 12,
// so nothing is found. "berl,ller" finds record 12, whose city and name contain them. "*" stands
// for all fields, so "false" can match PAID. Quotes keep a comma inside one value. Without options
// the text is not split at commas.
TEST_F(DatasetLocate, SeveralValuesMustEachMatchOneOfTheFields) {
    EXPECT_EQ(Found("NAME;CITY", "meier,berlin", loCaseInsensitive), 7);
    EXPECT_EQ(Found("NAME;CITY", "berlin,meier", loCaseInsensitive), 7) << "order of values does not matter";
    EXPECT_EQ(Found("NAME; CITY", "Meier,Hamburg", loCaseInsensitive), 123) << "names are trimmed";
    EXPECT_EQ(Found("NAME;CITY", "hamburg,m\xFC", loCaseInsensitive | loPartialKey), -1);
    EXPECT_EQ(Found("NAME;CITY", "berl,ller", loPartialKey), 12);
    EXPECT_EQ(Found("*", "Hamburg", 0), 123);
    EXPECT_EQ(Found("*", "hamburg,false", loCaseInsensitive), 123);
    EXPECT_EQ(Found("NOTE", "\"second, with comma\"", loCaseInsensitive), 123) << "quoted values keep commas";
    EXPECT_EQ(Found("NOTE", "second, with comma", 0), 123) << "without options the comma stays";
    EXPECT_EQ(Found("CITY", "Berlin,Hamburg", loCaseInsensitive), -1) << "one field cannot hold both";
}

// A failed search keeps record 2. A successful one moves the cursor to the match, here ID 7 at
// record 3.
TEST_F(DatasetLocate, NotFoundLeavesTheCursorWhereItWas) {
    table_->SetRecNo(2);
    EXPECT_FALSE(table_->Locate("NAME", "nobody", 0));
    EXPECT_EQ(table_->RecNo(), 2);
    EXPECT_TRUE(table_->Locate("NAME", "meier", 0));
    EXPECT_EQ(table_->RecNo(), 3);
}

// Locate posts the pending edit before searching, so the new name "Neu" is already found. After
// the second Edit, which changes nothing, the state is also back to Browse.
TEST_F(DatasetLocate, APendingEditIsPostedOrCancelledFirst) {
    table_->SetRecNo(1);
    table_->Edit();
    table_->FieldByName("NAME").SetAsString("Neu");
    EXPECT_TRUE(table_->Locate("NAME", "Neu", 0));
    EXPECT_EQ(table_->State(), TDataSetState::Browse);
    table_->Edit();
    EXPECT_TRUE(table_->Locate("ID", "7", 0));
    EXPECT_EQ(table_->State(), TDataSetState::Browse);
}

// With no records, Bof and Eof are both true and RecNo is 0, before and after the search.
TEST_F(DatasetLocate, AnEmptyTableFindsNothingAndStaysAsItWas) {
    auto empty = test::MakeTable(Line("ID", 3, 0));
    EXPECT_FALSE(empty->Locate("ID", "1", 0));
    EXPECT_TRUE(empty->Bof());
    EXPECT_TRUE(empty->Eof());
    EXPECT_EQ(empty->RecNo(), 0);
}

// LocateMany must give, for each value, the record number a Locate started at record 2 reaches, or
// 0 when none matches. It must also leave the cursor where it was.
TEST_F(DatasetLocate, LocateManyFindsForEachValueTheRecordLocateFinds) {
    // The texts of the cases above and the values of the added null record: indexed fields (texts and
    // whole numbers), fields compared as values, CR LF in the value, equal values in several records.
    table_->Append();  // a second "meier", after the first
    table_->FieldByName("ID").SetAsInteger(8);
    table_->FieldByName("NAME").SetAsString("meier");
    // With this record, "meier" now matches records 3 and 5, so the first one must be reported.
    table_->Post();
    const std::vector<std::string> values = {"12", " 12", "1", "123", "7", "99", "meier", "Meier", "MEIER", "",
                                             "True", "false", "0", "2,75", "100,25", "-3", "24.12.2023",
                                             "31.1.2024", "31.01.2024 12:00", "06:00", "first", "ab\r\ncd",
                                             "abcd", "r7", "7000000000", "nobody"};
    for (const char* field : {"ID", "NAME", "CITY", "PAID", "AMOUNT", "NET", "DAY", "AT", "NOTE", "PIC", "RAW", "BIG",
                              "WHEN"}) {
        table_->SetRecNo(2);
        const std::vector<int> found = LocateMany(*table_, field, values);
        EXPECT_EQ(table_->RecNo(), 2) << "the cursor stays";
        ASSERT_EQ(found.size(), values.size());
        for (size_t v = 0; v < values.size(); ++v) {
            table_->SetRecNo(2);
            // Locate moves the cursor, which is why SetRecNo(2) is repeated before each value.
            const int expected = table_->Locate(field, values[v], 0) ? table_->RecNo() : 0;
            EXPECT_EQ(found[v], expected) << field << " = '" << values[v] << "'";
        }
    }
    // ID 7 is at record 3, no record has ID 5, ID 12 is at record 1 and the added ID 8 is at
    // record 5.
    EXPECT_EQ(LocateMany(*table_, "ID", {"7", "5", "12", "8"}), (std::vector<int>{3, 0, 1, 5}));

    // An empty table gives 0 for each value. An unknown field throws the same message as Locate.
    auto empty = test::MakeTable(Line("ID", 3, 0));
    EXPECT_EQ(LocateMany(*empty, "ID", {"1"}), std::vector<int>{0});
    EXPECT_THROW_MSG(LocateMany(*table_, "MISSING", {"x"}), EDatabaseError, "Das Feld 'MISSING' wurde nicht gefunden");
}

// LocateId starts from record 1 even when the cursor is on the last record. Unlike Locate, a miss
// leaves the cursor on the last record with Eof set.
TEST_F(DatasetLocate, LocateIdScansFromTheFirstRecord) {
    table_->Last();
    EXPECT_TRUE(table_->LocateId(12));
    EXPECT_EQ(table_->RecNo(), 1);
    EXPECT_TRUE(table_->LocateId(7));
    EXPECT_EQ(table_->RecNo(), 3);
    EXPECT_FALSE(table_->LocateId(5));
    EXPECT_EQ(table_->RecNo(), 4) << "ends on the last record";
    EXPECT_TRUE(table_->Eof());

    // A text ID field holding "41" is still matched by the integer 41.
    auto textIds = test::MakeTable(Line("ID", 1, 10));
    textIds->Append();
    textIds->FieldByName("ID").SetAsString("41");
    textIds->Post();
    EXPECT_TRUE(textIds->LocateId(41)) << "the ID is read as an integer";

    // A table without an "ID" field makes LocateId throw the missing-field error.
    auto noId = test::MakeTable(Line("NAME", 1, 10));
    EXPECT_THROW_MSG(noId->LocateId(1), EDatabaseError, "Das Feld 'ID' wurde nicht gefunden");
}

}  // namespace
}  // namespace zr
