// Date and time texts of documents.
#include "data/json/UJsonDates.h"
#include "text/UDateTime.h"
#include "text/UTextConvert.h"

#include <gtest/gtest.h>

#include <string>

namespace zr {
namespace {

// The time part is added to the day count for dates on or after day 0. For dates before it the
// time is subtracted, so the time moves the value further below zero: 1899-12-29 is day -1, and
// noon on that day lies below -1.
TDateTime At(int y, int mo, int d, int h, int mi, int s, int ms) {
    const TDateTime date = EncodeDate(y, mo, d);
    const TDateTime time = EncodeTime(h, mi, s, ms);
    return date < 0 ? date - time : date + time;
}

// Checks that the year is written with four digits zero-padded (0033), every other field with two
// digits, milliseconds with three, and the text ends with T…Z.
TEST(JsonDates, WritesFixedWidthFields) {
    EXPECT_EQ(DateTimeToJsonText(At(2024, 3, 5, 7, 8, 9, 10)), "2024-03-05T07:08:09.010Z");
    EXPECT_EQ(DateTimeToJsonText(At(1999, 12, 31, 23, 59, 59, 999)), "1999-12-31T23:59:59.999Z");
    // The value 0 is midnight on 1899-12-30.
    EXPECT_EQ(DateTimeToJsonText(0), "1899-12-30T00:00:00.000Z");
    EXPECT_EQ(DateTimeToJsonText(At(33, 1, 2, 3, 4, 5, 6)), "0033-01-02T03:04:05.006Z");
    // A time on a day before 1899-12-30, built from a negative date, is still written as that day
    // at 12:00.
    EXPECT_EQ(DateTimeToJsonText(At(1899, 12, 29, 12, 0, 0, 0)), "1899-12-29T12:00:00.000Z");
}

TEST(JsonDates, ReadsFieldsAtFixedPositions) {
    EXPECT_EQ(JsonTextToDateTime("2024-03-05T07:08:09.010Z"), At(2024, 3, 5, 7, 8, 9, 10));
    // Separators are not looked at.
    EXPECT_EQ(JsonTextToDateTime("2024x03x05x07x08x09x010"), At(2024, 3, 5, 7, 8, 9, 10));
    EXPECT_EQ(JsonTextToDateTimeDef("2024-03-05T07:08:09.010Z"), At(2024, 3, 5, 7, 8, 9, 10));
    EXPECT_EQ(JsonTextToDateTime("1899-12-29T12:00:00.000Z"), At(1899, 12, 29, 12, 0, 0, 0));
    // The date and time round-trip.
    const TDateTime value = At(2031, 7, 14, 16, 45, 3, 250);
    // Writing a value and reading it back gives the same value, milliseconds included.
    EXPECT_EQ(JsonTextToDateTime(DateTimeToJsonText(value)), value);
}

// The strict reader throws EConvertError with the message "InvalidDateTime" for each of these: a
// day that does not exist, month 13, year 0, hour 24, minute 60 and second 60.
TEST(JsonDates, StrictFormFailsOnImpossibleDatesAndNonNumbers) {
    for (const char* text : {"2024-02-30T00:00:00.000Z", "2024-13-01T00:00:00.000Z", "0000-01-01T00:00:00.000Z",
                             "2024-01-01T24:00:00.000Z", "2024-01-01T00:60:00.000Z", "2024-01-01T00:00:60.000Z"}) {
        try {
            JsonTextToDateTime(text);
            ADD_FAILURE() << text;
        } catch (const EConvertError& e) {
            EXPECT_STREQ(e.what(), "InvalidDateTime") << text;
        }
    }
    try {
        // A field that is not a number throws the integer conversion error instead, which quotes
        // the field's two characters '0a'.
        JsonTextToDateTime("2024-0a-05T07:08:09.010Z");
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(std::string(e.what()), "'0a' ist kein g\xFCltiger Integerwert");
    }
    // A short text leaves fields empty, and an empty field is no number.
    EXPECT_THROW(JsonTextToDateTime("2024-03-05"), EConvertError);
    EXPECT_THROW(JsonTextToDateTime(""), EConvertError);
}

// The lenient reader takes the leading digits of each field, so "7x" is 7 and "01x" is 1
// millisecond. An impossible date, or a text without digits, gives the default, which is 0 unless
// a second argument is passed.
TEST(JsonDates, LenientFormTakesLeadingDigitsAndFallsBackToZero) {
    EXPECT_EQ(JsonTextToDateTimeDef(""), 0);
    // A date-only text reads its time fields as empty, so the result is midnight of that date.
    EXPECT_EQ(JsonTextToDateTimeDef("2024-03-05"), EncodeDate(2024, 3, 5));
    EXPECT_EQ(JsonTextToDateTimeDef("2024-03-05T7x:08:09.01xZ"), At(2024, 3, 5, 7, 8, 9, 1));
    EXPECT_EQ(JsonTextToDateTimeDef("2024-02-30T00:00:00.000Z"), 0);
    EXPECT_EQ(JsonTextToDateTimeDef("garbage"), 0);
    // The second argument replaces 0 as the fallback value.
    EXPECT_EQ(JsonTextToDateTimeDef("", 42.5), 42.5);
}

}  // namespace
}  // namespace zr
