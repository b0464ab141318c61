/*
 * Checks how dates and times are parsed from text under German, English and ISO-like settings. It
 * also checks the German error texts that the throwing variants raise, and that formatted values
 * read back unchanged. Values are day numbers as doubles with the time of day as the fraction, so
 * 18:00 is 0.75.
 */
#include "text/UDateTime.h"
#include "text/UFormat.h"
#include "text/UFormatSettings.h"
#include "text/UTextConvert.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

struct ParseCase { const char* text; bool ok; double expected; };

// The day number the parser must give for 24 December 2024.
const double k24Dec2024 = 45650;
// Worked out at start-up from today's year; it is the expected value for texts without a year.
const double kThisYearsChristmas = EncodeDate(DecodeDate(Today()).year, 12, 24);

// Two-digit years lie within 50 years before the current year and 49 after it.
int YearOfTwoDigits(int yy) {
    // Example: in 2025 the base is 1975, so 24 gives 1924, which lies below the base and becomes
    // 2024, while 99 gives 1999.
    const int base = DecodeDate(Today()).year - 50;
    int year = base / 100 * 100 + yy;
    return year < base ? year + 100 : year;
}

TEST(DateConvert, TryStrToDateGerman) {
    ScopedFormatSettings scope(GermanFormatSettings());
    const ParseCase cases[] = {
        {"24.12.2024", true, k24Dec2024},
        {"  24.12.2024  ", true, k24Dec2024},
        {"24 . 12 . 2024", true, k24Dec2024},
        {"24.12.2024.", true, k24Dec2024},
        {"1.3.2024", true, 45352},
        {"24.12.24", true, EncodeDate(YearOfTwoDigits(24), 12, 24)},
        {"24.12.99", true, EncodeDate(YearOfTwoDigits(99), 12, 24)},
        {"24.12.0024", true, EncodeDate(24, 12, 24)},  // four digits are taken as written
        {"24.12", true, kThisYearsChristmas},
        {"29.02.2023", false, 0},
        {"31.04.2024", false, 0},
        {"12/24/2024", false, 0},
        {"2024-12-24", false, 0},
        {"24.12.2024 10:00", false, 0},
        {"24.12.20245", false, 0},
        {"24.12.", false, 0},  // as the RTL: a second separator wants the year
        {"24", false, 0},
        {"", false, 0},
        {"abc", false, 0},
        {"24.x.2024", false, 0},
    };
    for (const ParseCase& c : cases) {
        // The -7 marks an untouched value: a failed parse must leave it as it was, as the else
        // branch checks.
        TDateTime value = -7;
        EXPECT_EQ(TryStrToDate(c.text, value), c.ok) << "'" << c.text << "'";
        if (c.ok) {
            EXPECT_EQ(value, c.expected) << "'" << c.text << "'";
        } else {
            EXPECT_EQ(value, -7) << "'" << c.text << "'";
        }
    }
    EXPECT_EQ(YearOfTwoDigits(24), 2024);  // true from 1975 to 2073
}

TEST(DateConvert, TryStrToDateFollowsTheShortDateFormatsOrder) {
    TDateTime value = 0;
    ScopedFormatSettings english(EnglishFormatSettings());
    ASSERT_TRUE(TryStrToDate("12/24/2024", value));
    EXPECT_EQ(value, k24Dec2024);
    // In month-day order 24 cannot be a month, so the German order fails here.
    EXPECT_FALSE(TryStrToDate("24/12/2024", value));
    ASSERT_TRUE(TryStrToDate("12/24", value));
    EXPECT_EQ(value, kThisYearsChristmas);

    TFormatSettings iso = GermanFormatSettings();
    // Only pattern and separator change; the field order of ShortDateFormat decides how the
    // numbers are read.
    iso.ShortDateFormat = "yyyy-mm-dd";
    iso.DateSeparator = '-';
    ASSERT_TRUE(TryStrToDate("2024-12-24", value, iso));
    EXPECT_EQ(value, k24Dec2024);
    ASSERT_TRUE(TryStrToDate("12-24", value, iso));  // without a year: month, then day
    EXPECT_EQ(value, kThisYearsChristmas);
    // With '-' as the separator, the dotted text no longer parses.
    EXPECT_FALSE(TryStrToDate("24.12.2024", value, iso));
}

TEST(DateConvert, TryStrToTimeGerman) {
    ScopedFormatSettings scope(GermanFormatSettings());
    const ParseCase cases[] = {
        {"12:30", true, EncodeTime(12, 30, 0, 0)},
        {"8:05:03", true, EncodeTime(8, 5, 3, 0)},
        {" 8:05:03,5 ", true, EncodeTime(8, 5, 3, 5)},   // milliseconds as written, like Delphi
        {"8:05:03.250", true, EncodeTime(8, 5, 3, 250)},
        {"23:59:59", true, EncodeTime(23, 59, 59, 0)},
        {"0:00", true, 0},
        {"24:00", false, 0},
        {"12:60", false, 0},
        {"12", false, 0},
        {"12:", false, 0},
        {"12:30 PM", true, EncodeTime(12, 30, 0, 0)},     // "AM"/"PM" are always understood
        {"1:30 pm", true, EncodeTime(13, 30, 0, 0)},
        {"12:15 AM", true, EncodeTime(0, 15, 0, 0)},
        {"13:15 PM", false, 0},
        {"0:15 AM", false, 0},
        {"12:30 Uhr", false, 0},
        {"", false, 0},
    };
    // Among the cases, 12 PM is noon and 12 AM is midnight, while an hour of 13 with PM or 0 with
    // AM is rejected. Unlike the date test, the value of a failed case is not checked.
    for (const ParseCase& c : cases) {
        TDateTime value = -7;
        EXPECT_EQ(TryStrToTime(c.text, value), c.ok) << "'" << c.text << "'";
        if (c.ok) {
            EXPECT_DOUBLE_EQ(value, c.expected) << "'" << c.text << "'";
        }
    }
}

TEST(DateConvert, TryStrToTimeEnglish) {
    ScopedFormatSettings scope(EnglishFormatSettings());
    TDateTime value = 0;
    // The English settings accept the marker before the time too.
    ASSERT_TRUE(TryStrToTime("PM 2:07", value));
    EXPECT_DOUBLE_EQ(value, EncodeTime(14, 7, 0, 0));
    ASSERT_TRUE(TryStrToTime("2:07:09 AM", value));
    EXPECT_DOUBLE_EQ(value, EncodeTime(2, 7, 9, 0));
    // ".045" gives 45 ms, just as the German ",5" gives 5 ms: the digits count as milliseconds,
    // not as a fraction of a second.
    ASSERT_TRUE(TryStrToTime("2:07:09.045", value));
    EXPECT_DOUBLE_EQ(value, EncodeTime(2, 7, 9, 45));
}

TEST(DateConvert, TryStrToDateTime) {
    ScopedFormatSettings scope(GermanFormatSettings());
    const ParseCase cases[] = {
        {"24.12.2024 08:05:03", true, k24Dec2024 + EncodeTime(8, 5, 3, 0)},
        {"24.12.2024", true, k24Dec2024},
        {"24.12.2024   18:00", true, k24Dec2024 + 0.75},
        {"18:00", true, 0.75},                                  // a time alone
        {"29.12.1899 06:00", true, -1.25},                      // before 1899 the time is subtracted
        {"24.12.2024 8", false, 0},
        {"24.12.2024 x", false, 0},
        {"24.12.2024 08:05 x", false, 0},
        {"32.12.2024 08:00", false, 0},
        {"", false, 0},
    };
    // In the cases, 29.12.1899 is day -1; its time of 0.25 is subtracted, which gives -1.25.
    for (const ParseCase& c : cases) {
        TDateTime value = -7;
        EXPECT_EQ(TryStrToDateTime(c.text, value), c.ok) << "'" << c.text << "'";
        if (c.ok) {
            EXPECT_DOUBLE_EQ(value, c.expected) << "'" << c.text << "'";
        }
    }
}

TEST(DateConvert, StrToFunctionsThrowTheRtlTexts) {
    ScopedFormatSettings scope(GermanFormatSettings());
    // Exact equality holds here because 0.75 and these day numbers are exact doubles.
    EXPECT_EQ(StrToDate("24.12.2024"), k24Dec2024);
    EXPECT_EQ(StrToTime("18:00"), 0.75);
    EXPECT_EQ(StrToDateTime("24.12.2024 18:00"), k24Dec2024 + 0.75);
    // All three functions share one signature, so a single table of function pointers drives them.
    struct Case { TDateTime (*fn)(std::string_view); const char* text; const char* message; };
    const Case cases[] = {
        {StrToDate, "x", "'x' ist kein g\xFCltiges Datum"},
        {StrToDate, "31.02.2024", "'31.02.2024' ist kein g\xFCltiges Datum"},
        {StrToTime, "25:00", "'25:00' ist keine g\xFCltige Zeit"},
        {StrToDateTime, "morgen", "'morgen' ist kein g\xFCltiges Datum und Zeit"},
    };
    for (const Case& c : cases) {
        try {
            c.fn(c.text);
            ADD_FAILURE() << "no exception for " << c.text;
        } catch (const EConvertError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(DateConvert, FormattedDatesReadBack) {
    for (const TFormatSettings& settings : {GermanFormatSettings(), EnglishFormatSettings()}) {
        ScopedFormatSettings scope(settings);
        // The values mix bare day numbers, small and large, with one that carries a time of day.
        for (double value : {k24Dec2024, 2.0, 36585.0, 2958465.0, 45356 + EncodeTime(14, 7, 9, 0)}) {
            TDateTime back = 0;
            // ASSERT stops the test at the first text that does not read back, which is printed
            // with the failure.
            ASSERT_TRUE(TryStrToDateTime(DateTimeToStr(value), back)) << DateTimeToStr(value);
            EXPECT_DOUBLE_EQ(back, value) << DateTimeToStr(value);
        }
    }
}

}  // namespace
}  // namespace zr
