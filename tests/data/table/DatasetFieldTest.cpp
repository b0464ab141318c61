// Fields: typed nullable values, the locale's conversions, the write checks and their messages, and the
// field lookup by name.
#include "data/table/UVirtualDataset.h"
#include "DatasetTestHelpers.h"
#include "text/UDateTime.h"
#include "text/UFormatSettings.h"
#include "text/UTextConvert.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zr {
namespace {

using test::Line;

// Fixture with one field per type code, built under German format settings. Its single appended
// record is never posted, so each test can write fields without calling Edit. german_ is declared
// before table_, so the settings are in place while the table is built, and members are destroyed
// in reverse order.
class DatasetField : public ::testing::Test {
protected:
    DatasetField() : german_(GermanFormatSettings()) {
        // Each Line gives a name, a type code and a size. The codes are TFieldType values; the
        // structure tests check 3 as ftInteger and 1 as ftString. NAME's size 5 is what cuts
        // longer texts. Indexes follow this order, so NAME, the eleventh field, has index 10.
        table_ = test::MakeTable(Line("ID", 3, 0) + Line("S", 2, 0) + Line("W", 4, 0) + Line("B", 5, 0) +
                                 Line("F", 6, 0) + Line("C", 7, 0) + Line("BCD", 8, 0) + Line("D", 9, 0) +
                                 Line("T", 10, 0) + Line("DT", 11, 0) + Line("NAME", 1, 5) + Line("MEMO", 16, 0) +
                                 Line("BIG", 25, 0) + Line("ADT", 26, 0) + Line("AUTO", 14, 0));
        // The appended record starts with every field null, which the first test relies on. It
        // stays open for writing until a test posts it.
        table_->Append();
    }
    // Unknown names throw EDatabaseError rather than returning null, as LookupIgnoresLetterCase
    // shows.
    TField& F(const char* name) { return table_->FieldByName(name); }

    ScopedFormatSettings german_;
    std::unique_ptr<TVirtualDataSet> table_;
};

// Covers all fields, including MEMO, BIG and ADT. A null must read as the neutral value of each
// accessor instead of throwing, and Value() must hold std::monostate.
TEST_F(DatasetField, NullReadsAsEmptyZeroFalseAndZeroDate) {
    for (int i = 0; i < table_->FieldCount(); ++i) {
        TField& field = table_->Fields(i);
        EXPECT_TRUE(field.IsNull()) << field.FieldName();
        EXPECT_EQ(field.AsString(), "") << field.FieldName();
        EXPECT_EQ(field.AsInteger(), 0) << field.FieldName();
        EXPECT_EQ(field.AsFloat(), 0.0) << field.FieldName();
        EXPECT_FALSE(field.AsBoolean()) << field.FieldName();
        EXPECT_EQ(field.AsDateTime(), 0.0) << field.FieldName();
        EXPECT_TRUE(std::holds_alternative<std::monostate>(field.Value())) << field.FieldName();
    }
}

// written goes through SetAsString and read is what AsString must return, both in the fixture's
// German format.
struct TextCase {
    const char* field;
    const char* written;
    const char* read;
};

// C keeps four decimals, so 1,23456 reads back as 1,2346. BCD reads 2,00005 back as "2". The
// boolean field accepts "f" and "TRU" as well as full words. BIG keeps 9007199254740993, which is
// 2^53 + 1 and cannot be held exactly by a double, so the text does not pass through a double.
TEST_F(DatasetField, TextsConvertInTheUserLocale) {
    const TextCase cases[] = {
        {"ID", "42", "42"},
        {"ID", "-7", "-7"},
        {"S", "-300", "-300"},
        {"B", "True", "True"},
        {"B", "f", "False"},
        {"B", "TRU", "True"},
        {"F", "1,5", "1,5"},
        {"F", "-0,25", "-0,25"},
        {"C", "1,23456", "1,2346"},
        {"BCD", "2,00005", "2"},
        {"D", "31.01.2024", "31.01.2024"},
        {"T", "14:05:09", "14:05:09"},
        {"DT", "31.01.2024 14:05:09", "31.01.2024 14:05:09"},
        {"NAME", "abc", "abc"},
        {"NAME", "abcdefgh", "abcde"},  // cut to the size
        {"MEMO", "a long memo text beyond any size", "a long memo text beyond any size"},
        {"BIG", "9007199254740993", "9007199254740993"},
        {"AUTO", "12", "12"},
    };
    // Each case also checks that a successful write leaves the field non-null.
    for (const TextCase& c : cases) {
        F(c.field).SetAsString(c.written);
        EXPECT_EQ(F(c.field).AsString(), c.read) << c.field << " " << c.written;
        EXPECT_FALSE(F(c.field).IsNull());
    }
}

TEST_F(DatasetField, EnglishLocaleReadsAndWritesWithAPoint) {
    // Constructed after the fixture's German settings, these English settings apply for the rest
    // of this test. The decimal separator becomes a point.
    ScopedFormatSettings english(EnglishFormatSettings());
    F("F").SetAsString("1.5");
    EXPECT_EQ(F("F").AsFloat(), 1.5);
    EXPECT_EQ(F("F").AsString(), "1.5");
    // The trailing letter makes the text unreadable, so the write throws.
    EXPECT_THROW(F("F").SetAsString("1,5x"), EConvertError);
}

// The checked kinds are integer, boolean, float, currency, date, date-time and large integer. For
// each, writing an empty text turns a set value back into null.
TEST_F(DatasetField, EmptyTextMakesNumbersAndDatesNullButTextsEmpty) {
    const std::pair<const char*, const char*> values[] = {{"ID", "1"}, {"B", "True"}, {"F", "1"}, {"C", "1"},
                                                         {"D", "01.01.2024"}, {"DT", "01.01.2024"}, {"BIG", "1"}};
    for (const auto& [name, value] : values) {
        F(name).SetAsString(value);
        EXPECT_FALSE(F(name).IsNull()) << name;
        F(name).SetAsString("");
        EXPECT_TRUE(F(name).IsNull()) << name;
    }
    // A text field instead stores the empty text as a non-null value.
    F("NAME").SetAsString("");
    EXPECT_FALSE(F("NAME").IsNull());
    EXPECT_EQ(F("NAME").AsString(), "");
}

TEST_F(DatasetField, UnreadableTextsFailWithTheConversionMessage) {
    // Numbers and dates fail with EConvertError, but the boolean field fails with EDatabaseError.
    EXPECT_THROW_MSG(F("ID").SetAsString("abc"), EConvertError, "'abc' ist kein g\xFCltiger Integerwert");
    // 3000000000 is above the 32-bit maximum of 2147483647, so it is refused with the same message
    // as a non-number.
    EXPECT_THROW_MSG(F("ID").SetAsString("3000000000"), EConvertError,
                     "'3000000000' ist kein g\xFCltiger Integerwert");
    EXPECT_THROW_MSG(F("F").SetAsString("x1"), EConvertError, "'x1' ist kein g\xFCltiger Gleitkommawert");
    EXPECT_THROW_MSG(F("B").SetAsString("yes"), EDatabaseError, "'yes' ist kein g\xFCltiger boolescher Wert");
    EXPECT_THROW(F("D").SetAsString("32.01.2024"), EConvertError);
    F("NAME").SetAsString("x");
    // A text that reads as no number fails on the read, not only on the write.
    EXPECT_THROW(F("NAME").AsInteger(), EConvertError);
    // Both failed writes to ID left it null.
    EXPECT_TRUE(F("ID").IsNull()) << "a failed write leaves the value";
}

// Float-to-integer writes round half to even: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. An
// out-of-range float throws. A text field stores numbers and booleans as their locale texts, so
// 0.5 becomes "0,5" and true becomes "True", which reads back as a boolean. On a boolean field, 5
// reads back as true and as 1. A date read as a float is its encoded value. A memo written a
// date-time shows the date and time.
TEST_F(DatasetField, TypedWritesConvertBetweenKinds) {
    F("ID").SetAsFloat(2.5);
    EXPECT_EQ(F("ID").AsInteger(), 2) << "rounds half to even";
    F("ID").SetAsFloat(3.5);
    EXPECT_EQ(F("ID").AsInteger(), 4);
    EXPECT_THROW(F("ID").SetAsFloat(1e300), EConvertError);
    F("F").SetAsInteger(7);
    EXPECT_EQ(F("F").AsFloat(), 7.0);
    F("F").SetAsFloat(-2.5);
    EXPECT_EQ(F("F").AsInteger(), -2);
    F("NAME").SetAsInteger(12);
    EXPECT_EQ(F("NAME").AsInteger(), 12);
    F("NAME").SetAsFloat(0.5);
    EXPECT_EQ(F("NAME").AsString(), "0,5");
    F("NAME").SetAsBoolean(true);
    EXPECT_EQ(F("NAME").AsString(), "True");
    EXPECT_TRUE(F("NAME").AsBoolean());
    F("B").SetAsInteger(5);
    EXPECT_TRUE(F("B").AsBoolean());
    EXPECT_EQ(F("B").AsInteger(), 1);
    F("D").SetAsDateTime(EncodeDate(2024, 1, 31));
    EXPECT_EQ(F("D").AsString(), "31.01.2024");
    EXPECT_EQ(F("D").AsFloat(), EncodeDate(2024, 1, 31));
    F("MEMO").SetAsDateTime(EncodeDate(2024, 1, 31) + EncodeTime(8, 0, 0, 0));
    EXPECT_EQ(F("MEMO").AsString(), "31.01.2024 08:00:00");
}

TEST_F(DatasetField, AmountsKeepFourDecimals) {
    F("C").SetAsFloat(1.23456);
    EXPECT_EQ(F("C").AsCurrency(), 1.2346);
    F("BCD").SetAsCurrency(-0.00005);
    EXPECT_EQ(F("BCD").AsFloat(), -0.0);
    F("F").SetAsFloat(1.23456);
    EXPECT_EQ(F("F").AsFloat(), 1.23456) << "plain floats are not rounded";
}

// S keeps 16 signed bits, so 40000 wraps to 40000 - 65536 = -25536. W keeps 16 unsigned bits, so
// -1 reads as 65535. BIG holds INT64_MIN without loss.
TEST_F(DatasetField, IntegersKeepToTheWidthOfTheirType) {
    F("S").SetAsInteger(40000);
    EXPECT_EQ(F("S").AsInteger(), -25536);
    F("W").SetAsInteger(-1);
    EXPECT_EQ(F("W").AsInteger(), 65535);
    F("BIG").SetAsLargeInt(INT64_MIN);
    EXPECT_EQ(F("BIG").AsLargeInt(), INT64_MIN);
}

// SetValue stores the alternative it is given, and Value() returns that same alternative. D,
// written as a double, reads back as a double. Setting std::monostate makes the field null.
TEST_F(DatasetField, UntypedValuesCarryTheirKind) {
    F("ID").SetValue(int64_t{5});
    F("F").SetValue(2.25);
    F("B").SetValue(true);
    F("NAME").SetValue(std::string("xy"));
    F("D").SetValue(45000.0);
    EXPECT_EQ(std::get<int64_t>(F("ID").Value()), 5);
    EXPECT_EQ(std::get<double>(F("F").Value()), 2.25);
    EXPECT_EQ(std::get<bool>(F("B").Value()), true);
    EXPECT_EQ(std::get<std::string>(F("NAME").Value()), "xy");
    EXPECT_EQ(std::get<double>(F("D").Value()), 45000.0);
    F("NAME").SetValue(std::monostate{});
    EXPECT_TRUE(F("NAME").IsNull());
}

// The ADT field accepts a write without error but stays null.
TEST_F(DatasetField, TheAdtFieldHoldsNoValue) {
    F("ADT").SetAsString("ignored");
    EXPECT_TRUE(F("ADT").IsNull());
}

// Post leaves browse state. Every kind of write, including Clear and the ignored ADT write, checks
// the state first and throws the same message.
TEST_F(DatasetField, WritingOutsideEditingFails) {
    table_->Post();
    EXPECT_THROW_MSG(F("ID").SetAsInteger(1), EDatabaseError, "Datenmenge weder im Editier- noch im Einf\xFCgemodus");
    EXPECT_THROW_MSG(F("NAME").Clear(), EDatabaseError, "Datenmenge weder im Editier- noch im Einf\xFCgemodus");
    EXPECT_THROW_MSG(F("ADT").SetAsString("x"), EDatabaseError, "Datenmenge weder im Editier- noch im Einf\xFCgemodus");
}

// A read-only field refuses writes and Clear with EDatabaseError. While TLoadingScope lives, the
// read-only check and the size cut are both lifted, so NAME, with size 5, keeps all sixteen
// characters. Once the scope ends, the check returns.
TEST_F(DatasetField, ReadOnlyFieldsAreWrittenOnlyWhileLoading) {
    F("AUTO").SetReadOnly(true);
    EXPECT_THROW_MSG(F("AUTO").SetAsInteger(1), EDatabaseError, "Feld 'AUTO' kann nicht ver\xE4ndert werden");
    {
        TVirtualDataSet::TLoadingScope loading(*table_);
        F("AUTO").SetAsInteger(9);
        F("NAME").SetAsString("longer than five");
    }
    EXPECT_EQ(F("AUTO").AsInteger(), 9);
    EXPECT_EQ(F("NAME").AsString(), "longer than five") << "loading keeps texts whole";
    EXPECT_THROW_MSG(F("AUTO").Clear(), EDatabaseError, "Feld 'AUTO' kann nicht ver\xE4ndert werden");
}

// Lookup ignores letter case, including a first letter whose cases differ as Windows-1252 letters.
// When two names are equal ignoring case, the one defined first wins, so "name" finds index 1, not
// 2. FindField returns nullptr where FieldByName throws.
TEST_F(DatasetField, LookupIgnoresLetterCase) {
    auto table = test::MakeTable(Line("\xC4nderung", 1, 10) + Line("Name", 1, 10) + Line("NAME", 3, 0));
    EXPECT_EQ(table->FieldByName("\xE4NDERUNG").Index(), 0);
    EXPECT_EQ(table->FieldByName("name").Index(), 1) << "the first of equal names";
    EXPECT_EQ(table->FindField("missing"), nullptr);
    EXPECT_THROW_MSG(table->FieldByName("Missing"), EDatabaseError, "Das Feld 'Missing' wurde nicht gefunden");
}

// FieldText returns the empty text both when there is no record and when the field is unknown. It
// finds names ignoring case.
TEST_F(DatasetField, FieldTextReadsTheCurrentRecordAndIsEmptyForAMissingField) {
    auto table = test::MakeTable(Line("ID", 3, 0) + Line("Name", 1, 10));
    EXPECT_EQ(FieldText(*table, "Name"), "") << "no record";
    table->Append();
    table->FieldByName("ID").SetAsInteger(42);
    table->FieldByName("Name").SetAsString("M\xFCller");
    table->Post();
    EXPECT_EQ(FieldText(*table, "id"), "42");
    EXPECT_EQ(FieldText(*table, "NAME"), "M\xFCller");
    EXPECT_EQ(FieldText(*table, "missing"), "");
}

// These values come from NAME's definition: code 1 (ftString), size 5 and eleventh place.
// DataSet() refers back to the owning table.
TEST_F(DatasetField, FieldsKnowTheirDefinition) {
    EXPECT_EQ(F("NAME").Size(), 5);
    EXPECT_EQ(F("NAME").DataType(), ftString);
    EXPECT_EQ(F("NAME").Index(), 10);
    EXPECT_EQ(&F("NAME").DataSet(), table_.get());
}

}  // namespace
}  // namespace zr
