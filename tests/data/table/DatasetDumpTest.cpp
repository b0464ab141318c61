// Dump lines: one record as TAB-separated text for zrtool, and reading such lines back.
#include "data/table/UDatasetDump.h"
#include "data/table/UVirtualDataset.h"
#include "DatasetTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zr {
namespace {

using test::Line;

// Ten fields of distinct types. SMALL and ADT are never set in the first record, and they appear
// as \N.
const std::string kStructure = Line("ID", 3, 0) + Line("OK", 5, 0) + Line("NET", 6, 0) + Line("GROSS", 7, 0) +
                               Line("DAY", 9, 0) + Line("NAME", 1, 5) + Line("DATA", 15, 0) + Line("BIG", 25, 0) +
                               Line("SMALL", 2, 0) + Line("ADT", 26, 0);

TEST(DatasetDump, FormatsEachKindOfValue) {
    auto table = test::MakeTable(kStructure);
    table->Append();
    table->FieldByName("ID").SetAsInteger(-42);
    table->FieldByName("OK").SetAsBoolean(true);
    table->FieldByName("NET").SetAsFloat(0.1);
    table->FieldByName("GROSS").SetAsFloat(1234.5);
    table->FieldByName("DAY").SetAsDateTime(45322);
    {
        // Inside the loading scope, the 16-byte text goes into NAME despite its size of 5, and the
        // dump shows all of it.
        TVirtualDataSet::TLoadingScope whole(*table);
        table->FieldByName("NAME").SetAsString(std::string("a\\b\tc\nd\re\x01\x1F\x7F\x80\xE4 ~", 16));
    }
    table->FieldByName("DATA").SetAsString(std::string("\0\xFF", 2));
    table->FieldByName("BIG").SetAsLargeInt(INT64_MIN);
    table->Post();
    // Rules this line shows: a backslash is doubled, and tab, newline and carriage return become
    // \t, \n and \r. Other bytes below 0x20 and bytes from 0x7F up become \x with two lowercase
    // hex digits, while printable ASCII, space included, stays. A null value is \N, and values are
    // joined by tabs.
    EXPECT_EQ(FormatDumpLine(*table),
              "-42\ttrue\t0.1\t1234.5\t45322\ta\\\\b\\tc\\nd\\re\\x01\\x1f\\x7f\\x80\\xe4 ~\t\\x00\\xff\t"
              "-9223372036854775808\t\\N\t\\N");
    table->Append();
    table->FieldByName("OK").SetAsBoolean(false);
    table->FieldByName("NAME").SetAsString("");
    table->FieldByName("NET").SetAsFloat(-0.0);
    table->FieldByName("GROSS").SetAsFloat(-1e-4);
    table->FieldByName("DAY").SetAsDateTime(45322.25);
    table->Post();
    // -0.0 prints as -0 and -1e-4 as -1e-04. The unset ID and DATA fields read \N, while NAME, set
    // to "", is an empty column.
    EXPECT_EQ(FormatDumpLine(*table), "\\N\tfalse\t-0\t-1e-04\t45322.25\t\t\\N\t\\N\t\\N\t\\N")
        << "an empty text is not null";
}

TEST(DatasetDump, FloatsReadBackAsTheSameDouble) {
    auto table = test::MakeTable(Line("F", 6, 0));
    const double values[] = {0.1, 1.0 / 3, 1e300, 5e-324, -2.5, std::numeric_limits<double>::max(), 123456789.125,
                             std::numeric_limits<double>::infinity()};
    for (double value : values) {
        table->Append();
        table->Fields(0).SetAsFloat(value);
        table->Post();
        const std::string line = FormatDumpLine(*table);
        table->Append();
        // Each dumped line is parsed into a fresh pending record, which must read back as the
        // identical double, including 5e-324, the largest double and infinity.
        ParseDumpLine(line, *table);
        table->Post();
        EXPECT_EQ(table->Fields(0).AsFloat(), value) << line;
    }
}

TEST(DatasetDump, ParsedLinesFillThePendingRecord) {
    auto table = test::MakeTable(kStructure);
    table->FieldByName("ID").SetReadOnly(true);
    const std::string line =
        "7\tfalse\t2.25\t1.23456\t45322.5\ttoo long for five\\t\\x00\t\\x41\\\\\t9007199254740993\t-32768\t\\N";
    table->Append();
    // The text is longer than NAME's size 5 yet kept whole. 9007199254740993 is 2^53 + 1, which no
    // double can hold, so BIG must be read as an integer to keep it exact.
    ParseDumpLine(line, *table);
    table->Post();
    EXPECT_EQ(table->FieldByName("ID").AsInteger(), 7) << "read-only fields are filled as in a load";
    EXPECT_FALSE(table->FieldByName("OK").AsBoolean());
    EXPECT_FALSE(table->FieldByName("OK").IsNull());
    EXPECT_EQ(table->FieldByName("NET").AsFloat(), 2.25);
    EXPECT_EQ(table->FieldByName("GROSS").AsFloat(), 1.2346) << "amounts keep four decimals";
    EXPECT_EQ(table->FieldByName("DAY").AsFloat(), 45322.5);
    EXPECT_EQ(table->FieldByName("NAME").AsString(), std::string("too long for five\t\0", 19));
    EXPECT_EQ(table->FieldByName("DATA").AsString(), "A\\");
    EXPECT_EQ(table->FieldByName("BIG").AsLargeInt(), 9007199254740993LL);
    EXPECT_EQ(table->FieldByName("SMALL").AsInteger(), -32768);
    EXPECT_EQ(FormatDumpLine(*table),
              "7\tfalse\t2.25\t1.2346\t45322.5\ttoo long for five\\t\\x00\tA\\\\\t9007199254740993\t-32768\t\\N");
}

TEST(DatasetDump, NullMarkersAndEmptyTexts) {
    auto table = test::MakeTable(Line("A", 1, 10) + Line("B", 1, 10) + Line("C", 3, 0));
    table->Append();
    // \N yields null, while an empty column in a text field yields an empty, non-null text.
    ParseDumpLine("\\N\t\t\\N", *table);
    table->Post();
    EXPECT_TRUE(table->Fields(0).IsNull());
    EXPECT_FALSE(table->Fields(1).IsNull());
    EXPECT_TRUE(table->Fields(2).IsNull());
    table->Append();
    // The C++ literal puts \\N on the line, which unescapes to the two-character text \N.
    ParseDumpLine("\\\\N\t\\N\t1", *table);
    table->Post();
    EXPECT_EQ(table->Fields(0).AsString(), "\\N") << "an escaped backslash is text";
}

TEST(DatasetDump, ATableWithoutFieldsHasEmptyLines) {
    TVirtualDataSet table;
    table.Open();
    table.Append();
    table.Post();
    EXPECT_EQ(FormatDumpLine(table), "");
    table.Append();
    ParseDumpLine("", table);
    table.Post();
    EXPECT_EQ(table.RecordCount(), 2);
    table.Append();
    // An empty line counts as zero values and fits a table without fields, but one value does not.
    EXPECT_THROW_MSG(ParseDumpLine("x", table), EDatabaseError, "the line has 1 values, the table has 0 fields");
}

TEST(DatasetDump, MalformedLinesNameTheProblem) {
    struct Case {
        const char* line;
        const char* message;
    };
    // Each line is parsed while an Append is pending, and Cancel drops the half-filled record. The
    // value count must equal the field count. Integers reject trailing letters, an empty value and
    // 3000000000, which lies beyond the int32 range. Booleans accept only lowercase. Escapes must
    // be known, \x needs two hex digits, and a trailing backslash fails. Floats reject a comma and
    // a leading space.
    const Case cases[] = {
        {"1\ttrue", "the line has 2 values, the table has 4 fields"},
        {"1\ttrue\tx\t1\tmore", "the line has 5 values, the table has 4 fields"},
        {"1x\ttrue\tx\t1", "invalid value '1x' for field 'I'"},
        {"\ttrue\tx\t1", "invalid value '' for field 'I'"},
        {"3000000000\ttrue\tx\t1", "invalid value '3000000000' for field 'I'"},
        {"1\tTrue\tx\t1", "invalid value 'True' for field 'B'"},
        {"1\ttrue\t\\q\t1", "invalid value '\\q' for field 'T'"},
        {"1\ttrue\t\\x4\t1", "invalid value '\\x4' for field 'T'"},
        {"1\ttrue\tend\\\t1", "invalid value 'end\\' for field 'T'"},
        {"1\ttrue\tx\t1,5", "invalid value '1,5' for field 'F'"},
        {"1\ttrue\tx\t 1", "invalid value ' 1' for field 'F'"},
    };
    auto table = test::MakeTable(Line("I", 3, 0) + Line("B", 5, 0) + Line("T", 1, 10) + Line("F", 6, 0));
    for (const Case& c : cases) {
        table->Append();
        EXPECT_THROW_MSG(ParseDumpLine(c.line, *table), EDatabaseError, c.message);
        table->Cancel();
    }
}

TEST(DatasetDump, EscapingCoversEveryByte) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    // All 256 byte values escape to printable ASCII with no tab, so an escaped value can never
    // break the column split; unescaping restores them exactly.
    const std::string escaped = EscapeDumpText(all);
    for (char c : escaped) {
        const auto b = static_cast<unsigned char>(c);
        EXPECT_TRUE(b >= 0x20 && b < 0x7F) << "only printable ASCII in a dump";
    }
    EXPECT_EQ(escaped.find('\t'), std::string::npos);
    std::string back;
    ASSERT_TRUE(UnescapeDumpText(escaped, back));
    EXPECT_EQ(back, all);
    EXPECT_TRUE(UnescapeDumpText("\\x4A\\x4a", back)) << "either letter case reads";
    EXPECT_EQ(back, "JJ");
}

}  // namespace
}  // namespace zr
