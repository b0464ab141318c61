// TBinaryStreamFormat through the table: the record layout byte for byte, every field type's encoding on
// the way out and what is accepted on the way in, damaged streams, and loads into tables that hold records.
#include "data/table/UContentStream.h"
#include "data/table/UVirtualDataset.h"
#include "DatasetTestHelpers.h"
#include "text/UDateTime.h"
#include "text/UFormatSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace zr {
namespace {

using test::Bytes;
using test::Line;

// Every saved stream begins with "TPF0" and the byte 1, and each record in the expected outputs
// begins with these three bytes. A single 0 after the last record ends the list, so an empty table
// writes kHead + {0}.
const std::string kHead = "TPF0" + Bytes({1});
const std::string kRecordHead = Bytes({1, 2, 0});

// "old bytes" are written first, yet no expected output contains them, so SaveContent leaves none
// of the stream's earlier bytes in the result.
std::string Saved(TVirtualDataSet& table) {
    TMemoryStream stream;
    stream.Write("old bytes", 9);
    table.SaveContent(stream);
    return stream.Bytes();
}

// Returns LoadContent's count of records read from the stream.
int Load(TVirtualDataSet& table, const std::string& bytes) {
    TMemoryStream stream(bytes);
    return table.LoadContent(stream);
}

TEST(ContentStreamFormat, AnEmptyTableWritesSixBytesAndReadsBackNothing) {
    auto table = test::MakeTable(Line("ID", 3, 0));
    EXPECT_EQ(Saved(*table), Bytes({'T', 'P', 'F', '0', 1, 0}));
    EXPECT_EQ(Load(*table, Bytes({'T', 'P', 'F', '0', 1, 0})), 0);
    EXPECT_EQ(table->RecordCount(), 0);
    // An empty stream reads as zero records instead of failing on the missing signature.
    EXPECT_EQ(Load(*table, ""), 0) << "an empty stream holds no records";
}

// Each field writes a null flag, which is a boolean: 8 (false) comes before a value and 9 (true)
// marks null. Integers take the smallest tag that holds them, so 5 is tag 2 with one byte and 300
// is tag 3 with 0x2C 0x01. Boolean false is the bare tag 8, and each record ends with 0.
TEST(ContentStreamFormat, RecordsAreWrittenFieldByFieldWithNullFlags) {
    auto table = test::MakeTable(Line("ID", 3, 0) + Line("NAME", 1, 10) + Line("AMOUNT", 7, 0) + Line("OK", 5, 0));
    table->Append();
    table->FieldByName("ID").SetAsInteger(5);
    table->FieldByName("NAME").SetAsString("ab");
    table->FieldByName("OK").SetAsBoolean(false);
    table->Post();
    table->Append();
    table->FieldByName("ID").SetAsInteger(300);
    table->FieldByName("AMOUNT").SetAsFloat(1.0);
    table->Post();
    EXPECT_EQ(Saved(*table), kHead +
                                 kRecordHead + Bytes({8, 2, 5, 8, 6, 2, 'a', 'b', 9, 8, 8, 0}) +
                                 kRecordHead + Bytes({8, 3, 0x2C, 0x01, 9, 8, 5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F,
                                                      9, 0}) +
                                 Bytes({0}));
}

// The field type code, how to set the field's value, and the expected value bytes after the null
// flag.
struct EncodingCase {
    int type;
    std::function<void(TField&)> set;
    std::string value;  // the bytes after the null flag
};

// The integer tag follows the value, not the field type. 128 needs two bytes (tag 3), and 127 in
// type 14 needs one (tag 2). Floats, dates and the large integer 1 are all written as tag 5 with
// ten extended bytes. Short strings use tag 6 with a one-byte length, and 300 bytes use tag 12
// with a four-byte length of 0x12C. Types 23 and 21 use tag 20 with a four-byte length of UTF-8
// bytes, so 0xE4 becomes C3 A4.
TEST(ContentStreamFormat, EachTypeIsWrittenWithItsTag) {
    const std::string text300(300, 't');
    const EncodingCase cases[] = {
        {2, [](TField& f) { f.SetAsInteger(-2); }, Bytes({2, 0xFE})},
        {3, [](TField& f) { f.SetAsInteger(128); }, Bytes({3, 0x80, 0})},
        {4, [](TField& f) { f.SetAsInteger(40000); }, Bytes({4, 0x40, 0x9C, 0, 0})},
        {14, [](TField& f) { f.SetAsInteger(127); }, Bytes({2, 127})},
        {3, [](TField& f) { f.SetAsInteger(-32768); }, Bytes({3, 0, 0x80})},
        {5, [](TField& f) { f.SetAsBoolean(true); }, Bytes({9})},
        {6, [](TField& f) { f.SetAsFloat(-2.0); }, Bytes({5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0xC0})},
        {25, [](TField& f) { f.SetAsLargeInt(1); }, Bytes({5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F})},
        {7, [](TField& f) { f.SetAsFloat(1.0); }, Bytes({5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F})},
        {8, [](TField& f) { f.SetAsFloat(1.0); }, Bytes({5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F})},
        {9, [](TField& f) { f.SetAsDateTime(1.0); }, Bytes({5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F})},
        {10, [](TField& f) { f.SetAsDateTime(1.0); }, Bytes({5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F})},
        {11, [](TField& f) { f.SetAsDateTime(1.0); }, Bytes({5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F})},
        {1, [](TField& f) { f.SetAsString("xyz"); }, Bytes({6, 3, 'x', 'y', 'z'})},
        {1, [](TField& f) { f.SetAsString(""); }, Bytes({6, 0})},
        {23, [](TField& f) { f.SetAsString("\xE4"); }, Bytes({20, 2, 0, 0, 0, 0xC3, 0xA4})},
        {24, [&](TField& f) { f.SetAsString(text300); }, Bytes({12, 0x2C, 0x01, 0, 0}) + text300},
        {12, [](TField& f) { f.SetAsString("ab"); }, Bytes({6, 2, 'a', 'b'})},
        {13, [](TField& f) { f.SetAsString("ab"); }, Bytes({6, 2, 'a', 'b'})},
        {15, [](TField& f) { f.SetAsString(std::string("\x00\x01", 2)); }, Bytes({6, 2, 0, 1})},
        {16, [](TField& f) { f.SetAsString("m"); }, Bytes({6, 1, 'm'})},
        {21, [](TField& f) { f.SetAsString("\x81"); }, Bytes({20, 2, 0, 0, 0, 0xC2, 0x81})},
    };
    for (const EncodingCase& c : cases) {
        auto table = test::MakeTable(Line("F", c.type, 0));
        table->Append();
        c.set(table->Fields(0));
        table->Post();
        // A one-field record is the flag 8, the value, 0 to end the record and 0 to end the list.
        EXPECT_EQ(Saved(*table), kHead + kRecordHead + Bytes({8}) + c.value + Bytes({0, 0})) << "type " << c.type;
    }
    auto adt = test::MakeTable(Line("F", 26, 0));
    adt->Append();
    adt->Post();
    EXPECT_EQ(Saved(*adt), kHead + kRecordHead + Bytes({9, 0, 0})) << "ftADT holds no value";
}

// One record of a one-field table whose value bytes are `value`.
std::string OneValue(const std::string& value) { return kHead + kRecordHead + Bytes({8}) + value + Bytes({0, 0}); }

// Integers are cut to the field's width, so 40000 in a two-byte field becomes 40000 - 65536 =
// -25536. Float fields accept integer tags: tag 19 with 2^52 gives 4503599627370496, shown at 15
// digits. Tag 4 0xFFFFFFFF in type 25 gives -1. Tag 18 counts one unit of two bytes, and a tag 20
// value that is not valid UTF-8 reads as empty.
TEST(ContentStreamFormat, ValuesAreAcceptedByTheirReadingRules) {
    struct Case {
        int type;
        std::string value;
        std::string expected;  // AsString with the English locale, or "null"
    };
    const Case cases[] = {
        {3, Bytes({4, 0x40, 0x9C, 0, 0}), "40000"},
        {2, Bytes({4, 0x40, 0x9C, 0, 0}), "-25536"},   // kept to the field's width
        {4, Bytes({3, 0xFF, 0xFF}), "65535"},
        {6, Bytes({2, 7}), "7"},                        // integers are taken as floats
        {6, Bytes({19, 0, 0, 0, 0, 0, 0, 0x10, 0}), "4.5035996273705E15"},
        {25, Bytes({19, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}), "9223372036854775807"},
        {25, Bytes({4, 0xFF, 0xFF, 0xFF, 0xFF}), "-1"},
        {7, Bytes({5, 0x00, 0x60, 0xB1, 0x9C, 0x39, 0x05, 0x08, 0x9E, 0xFF, 0x3F}), "1.2346"},  // 1.23456
        {9, Bytes({5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), "null"},   // the zero date is empty
        {11, Bytes({2, 0}), "null"},
        {9, Bytes({2, 1}), "12/31/1899"},
        {1, Bytes({12, 2, 0, 0, 0, 'h', 'i'}), "hi"},
        {1, Bytes({18, 1, 0, 0, 0, 0xFC, 0}), "\xFC"},
        {16, Bytes({20, 3, 0, 0, 0, 0xE2, 0x82, 0xAC}), "\x80"},
        {1, Bytes({20, 1, 0, 0, 0, 0xC3}), ""},         // does not decode
        {26, Bytes({6, 1, 'x'}), "null"},                // read and dropped
    };
    // English settings make AsString use '.' and the month/day/year order the expected
    // "12/31/1899" needs.
    ScopedFormatSettings english(EnglishFormatSettings());
    for (const Case& c : cases) {
        auto table = test::MakeTable(Line("F", c.type, 0));
        ASSERT_EQ(Load(*table, OneValue(c.value)), 1) << "type " << c.type;
        TField& field = table->Fields(0);
        EXPECT_EQ(field.IsNull() ? "null" : field.AsString(), c.expected) << "type " << c.type;
    }
}

// Type 6 keeps 1.23456 in full in the stream, and type 7 rounds it to four decimals when it is
// loaded.
TEST(ContentStreamFormat, CurrencyWrittenWithMoreDecimalsReadsBackRounded) {
    auto writer = test::MakeTable(Line("C", 6, 0));
    writer->Append();
    writer->Fields(0).SetAsFloat(1.23456);
    writer->Post();
    auto reader = test::MakeTable(Line("C", 7, 0));
    Load(*reader, Saved(*writer));
    EXPECT_EQ(reader->Fields(0).AsFloat(), 1.2346);
}

TEST(ContentStreamFormat, EveryTypeSurvivesSaveAndLoad) {
    std::string structure;
    // Code 22 is left out of the list.
    for (int code : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 23, 24, 25, 26}) {
        structure += Line("F" + std::to_string(code), code, 0);
    }
    auto table = test::MakeTable(structure);
    const double doubles[] = {-0.0, std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max(),
                              -std::numeric_limits<double>::infinity(), 1e-300, 0.1};
    for (int row = 0; row < 8; ++row) {
        table->Append();
        for (int i = 0; i < table->FieldCount(); ++i) {
            TField& field = table->Fields(i);
            // A field is left null where (row + i) is a multiple of 5. With 8 rows this makes
            // every field null in at least one row.
            if ((row + i) % 5 == 0) continue;  // some nulls
            switch (ValueKindOf(field.DataType())) {
                // INT64_MIN + row needs all 64 bits, which the ten-byte extended form holds
                // exactly even though a double would not.
                case TValueKind::Integer: field.SetAsLargeInt(field.DataType() == ftLargeint ? INT64_MIN + row : row * 1000 - 3000); break;
                case TValueKind::Boolean: field.SetAsBoolean(row % 2 == 1); break;
                // Rows 0 to 5 take the special doubles: -0.0, the smallest subnormal, the largest
                // value, -infinity, 1e-300 and 0.1. Rows 6 and 7 take 45006.5 and 45007.5.
                case TValueKind::Float: field.SetAsFloat(row < 6 ? doubles[row] : 45000.5 + row); break;
                // The length 11 is given so the embedded NUL is kept. Row 7 adds 280 x's for 291
                // bytes, past the 255 a one-byte length can hold.
                default: field.SetAsString(std::string("bytes \x00\x80\xFF\xE4 ", 11) + std::string(row * 40, 'x')); break;
            }
        }
        table->Post();
    }
    auto copy = test::MakeTable(structure);
    EXPECT_EQ(Load(*copy, Saved(*table)), 8);
    // Zero dates come back null, so the second round is the one that must not change a byte.
    const std::string bytes = Saved(*copy);
    auto again = test::MakeTable(structure);
    EXPECT_EQ(Load(*again, bytes), 8);
    // Comparing with == inside EXPECT_TRUE prints only the message on failure, not two long byte
    // strings.
    EXPECT_TRUE(Saved(*again) == bytes) << "what was read writes the same bytes again";
    for (table->First(), copy->First(); !table->Eof(); table->Next(), copy->Next()) {
        for (int i = 0; i < table->FieldCount(); ++i) {
            TField& a = table->Fields(i);
            TField& b = copy->Fields(i);
            // A non-null date-time of 0, such as the -0.0 set in row 0, comes back null after
            // loading.
            const bool zeroDate = IsDateTimeType(a.DataType()) && !a.IsNull() && a.AsFloat() == 0;
            EXPECT_EQ(b.IsNull(), a.IsNull() || zeroDate) << a.FieldName();
            if (a.IsNull() || zeroDate) continue;
            if (ValueKindOf(a.DataType()) == TValueKind::Float) {
                // The sign is checked separately because -0.0 == 0.0 would hide a lost sign.
                EXPECT_EQ(std::signbit(b.AsFloat()), std::signbit(a.AsFloat())) << a.FieldName();
                // Currency types lose digits beyond RoundCurrency on the way through, as in the
                // 1.23456 to 1.2346 case.
                EXPECT_EQ(b.AsFloat(), IsCurrencyType(a.DataType()) ? RoundCurrency(a.AsFloat()) : a.AsFloat())
                    << a.FieldName();
            } else {
                EXPECT_EQ(b.Value(), a.Value()) << a.FieldName();
            }
        }
    }
}

// Load adds the two records after the existing two and leaves the cursor on the first record, even
// though Last() was called before.
TEST(ContentStreamFormat, LoadAppendsAfterExistingRecordsAndEndsOnTheFirst) {
    auto table = test::MakeTable(Line("ID", 3, 0));
    for (int id : {1, 2}) {
        table->Append();
        table->Fields(0).SetAsInteger(id);
        table->Post();
    }
    const std::string bytes = Saved(*table);
    table->Last();
    EXPECT_EQ(Load(*table, bytes), 2);
    EXPECT_EQ(table->RecordCount(), 4);
    EXPECT_EQ(table->RecNo(), 1);
    EXPECT_TRUE(table->Bof());
    table->Last();
    EXPECT_EQ(table->Fields(0).AsInteger(), 2);
    // The last record is one of the loaded copies, and it carries kRecordAdded.
    EXPECT_EQ(table->RecordStatus(), kRecordAdded);
}

// The table is still in Append when saved. SaveContent posts the change first, so the state is
// Browse and the record with 3 is written.
TEST(ContentStreamFormat, SavingPostsAPendingChangeFirst) {
    auto table = test::MakeTable(Line("ID", 3, 0));
    table->Append();
    table->Fields(0).SetAsInteger(3);
    const std::string bytes = Saved(*table);
    EXPECT_EQ(table->State(), TDataSetState::Browse);
    EXPECT_EQ(bytes, kHead + kRecordHead + Bytes({8, 2, 3, 0, 0}));
}

// A table that was never opened refuses both directions with EDatabaseError and this exact
// message.
TEST(ContentStreamFormat, ClosedTablesNeitherLoadNorSave) {
    TVirtualDataSet table;
    TMemoryStream stream;
    EXPECT_THROW_MSG(table.SaveContent(stream), EDatabaseError, "Operation bei geschlossener Datenmenge nicht m\xF6glich");
    EXPECT_THROW_MSG(table.LoadContent(stream), EDatabaseError, "Operation bei geschlossener Datenmenge nicht m\xF6glich");
}

// Builds the reader's error text from the check that failed, the stream size and the position
// where reading stopped.
std::string Message(const std::string& text, size_t size, size_t position) {
    return "TXReader.EReadError: SInvalidPropertyValue: " + text + " Stream.Size=" + std::to_string(size) + " At " +
           std::to_string(position);
}

TEST(ContentStreamFormat, RecordsWithFewerValuesThanFieldsFailTheListCheck) {
    auto table = test::MakeTable(Line("A", 3, 0) + Line("B", 3, 0) + Line("C", 3, 0));
    // Two records written with two values each: the third field finds the end of the record's list.
    const std::string bytes = kHead + kRecordHead + Bytes({8, 2, 1, 8, 2, 2, 0}) + kRecordHead +
                              Bytes({8, 2, 3, 8, 2, 4, 0}) + Bytes({0});
    // Offset 14 holds the record-end 0 (5 head bytes, 3 record-head bytes, then two fields of
    // three bytes). The third field fails there, and 15 is reported, just past that byte.
    EXPECT_THROW_MSG(Load(*table, bytes), EReadError,
                     Message("TXReader.CheckValue ValueType: 8", bytes.size(), 15));
    EXPECT_EQ(table->RecordCount(), 0) << "the unfinished record is dropped";
}

// After field A, the flag 8 at offset 11 is read where an integer starting another value group
// belongs, and the failure is reported at 12.
TEST(ContentStreamFormat, RecordsWithMoreValuesThanFieldsFail) {
    auto table = test::MakeTable(Line("A", 3, 0));
    const std::string bytes = kHead + kRecordHead + Bytes({8, 2, 1, 8, 2, 2, 0, 0});
    EXPECT_THROW_MSG(Load(*table, bytes), EReadError,
                     Message("TXReader.ReadInteger ReadValue invalid", bytes.size(), 12));
}

// The first record, offsets 5 to 15, reads fully. In the second, B finds the integer tag 2 at
// offset 23 where a string belongs, so the failure is at 24.
TEST(ContentStreamFormat, CompletedRecordsStayWhenALaterOneIsDamaged) {
    auto table = test::MakeTable(Line("A", 3, 0) + Line("B", 1, 0));
    const std::string bytes = kHead + kRecordHead + Bytes({8, 2, 1, 8, 6, 1, 'x', 0}) + kRecordHead +
                              Bytes({8, 2, 2, 8, 2, 9, 0}) + Bytes({0});
    EXPECT_THROW_MSG(Load(*table, bytes), EReadError, Message("TXReader.ReadString ReadValue invalid", bytes.size(), 24));
    ASSERT_EQ(table->RecordCount(), 1);
    // The cursor ends on the first record even when the load fails.
    EXPECT_EQ(table->RecNo(), 1) << "the load ends on the first record also when it fails";
    EXPECT_EQ(table->FieldByName("B").AsString(), "x");
}

// In each case the value tag sits at offset 9, after 5 head bytes, 3 record-head bytes and the
// flag, so every failure is reported at 10.
TEST(ContentStreamFormat, WrongValueTagsFailWithTheReadersMessages) {
    struct Case {
        int type;
        std::string value;
        std::string text;
    };
    const Case cases[] = {
        {3, Bytes({6, 0}), "TXReader.ReadInteger ReadValue invalid"},
        {3, Bytes({5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}), "TXReader.ReadInteger ReadValue invalid"},
        {5, Bytes({2, 1}), "TXReader.ReadBoolean"},
        {6, Bytes({6, 0}), "TXReader.ReadInteger ReadValue invalid"},
        {9, Bytes({9}), "TXReader.ReadInteger ReadValue invalid"},
        {1, Bytes({2, 1}), "TXReader.ReadString ReadValue invalid"},
        {15, Bytes({1}), "TXReader.ReadString ReadValue invalid"},
    };
    for (const Case& c : cases) {
        auto table = test::MakeTable(Line("F", c.type, 0));
        const std::string bytes = OneValue(c.value);
        SCOPED_TRACE("type " + std::to_string(c.type));
        EXPECT_THROW_MSG(Load(*table, bytes), EReadError, Message(c.text, bytes.size(), 10));
    }
    auto table = test::MakeTable(Line("F", 3, 0));
    // A value where the null flag belongs: the flag is a boolean.
    EXPECT_THROW_MSG(Load(*table, "TPF0" + Bytes({1, 1, 2, 0, 2, 5})), EReadError,
                     Message("TXReader.ReadBoolean", 10, 9));
    EXPECT_THROW_MSG(Load(*table, "TPF0" + Bytes({1, 1, 2, 0, 6, 1, 'x'})), EReadError,
                     Message("TXReader.ReadBoolean", 11, 9));
    // A wrong signature fails at offset 4 with SInvalidImage.
    EXPECT_THROW_MSG(Load(*table, "TPX0" + Bytes({1, 0})), EReadError, "TXReader.EReadError: SInvalidImage At 4");
    // The byte after the signature must be 1, and here it is 0.
    EXPECT_THROW_MSG(Load(*table, "TPF0" + Bytes({0})), EReadError, Message("TXReader.CheckValue ValueType: 1", 5, 5));
    // The record ends but the stream stops before the list's closing 0, giving only "SReadError".
    EXPECT_THROW_MSG(Load(*table, "TPF0" + Bytes({1, 1, 2, 0, 9, 0})), EReadError, "SReadError");
    // Tag 12 is refused for the integer field before its huge length is used.
    EXPECT_THROW_MSG(Load(*table, "TPF0" + Bytes({1, 1, 2, 0, 8, 12, 0xFF, 0xFF, 0xFF, 0x7F})), EReadError,
                     Message("TXReader.ReadInteger ReadValue invalid", 14, 10));
}

// After A's value (8, 2, 1), the integer (2, 0) opens a second group whose value 2 replaces the
// first. Then 0 ends the record and 0 ends the list.
TEST(ContentStreamFormat, ARecordMayRepeatItsValueGroups) {
    // The record's list is read as groups of (integer, values) until its end; a later group wins.
    auto table = test::MakeTable(Line("A", 3, 0));
    EXPECT_EQ(Load(*table, kHead + kRecordHead + Bytes({8, 2, 1, 2, 0, 8, 2, 2, 0, 0})), 1);
    EXPECT_EQ(table->Fields(0).AsInteger(), 2);
}

TEST(ContentStreamFormat, RoomIsReservedFromTheStreamSizeButNeverBeyondWhatItCanHold) {
    auto source = test::MakeTable(Line("ID", 3, 0) + Line("NAME", 1, 20));
    for (int i = 0; i < 1000; ++i) {
        source->Append();
        source->Fields(0).SetAsInteger(i * 1000);
        source->Fields(1).SetAsString("name " + std::to_string(i) + std::string(static_cast<size_t>(i % 15), '.'));
        source->Post();
    }
    const std::string bytes = Saved(*source);
    auto table = test::MakeTable(Line("ID", 3, 0) + Line("NAME", 1, 20));
    Load(*table, bytes);
    EXPECT_EQ(table->RecordCount(), 1000);
    EXPECT_GE(table->Capacity(), 1000);
    // Room reserved for records never exceeds the stream size divided by six.
    EXPECT_LE(table->Capacity(), static_cast<int>(bytes.size()) / 6) << "no more than the stream could hold";

    // A hostile stream: a huge file of tiny values must not reserve more entries than it could hold.
    auto wide = test::MakeTable(Line("A", 1, 0) + Line("B", 1, 0));
    // After the head come 100000 bytes of 0x01, which is a stream of 100005 bytes in all. Loading
    // must fail without reserving more than 100005 / 6 entries.
    const std::string junk = kHead + std::string(100000, '\x01');
    EXPECT_THROW(Load(*wide, junk), EReadError);
    EXPECT_LE(wide->Capacity(), 100005 / 6);
}

}  // namespace
}  // namespace zr
