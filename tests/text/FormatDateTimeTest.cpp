#include "text/UDateTime.h"
#include "text/UFormat.h"
#include "text/UFormatSettings.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

struct DateTimeCase { const char* pattern; double value; const char* expected; };

// 5 March 2024 (a Tuesday), 14:07:09.045.
const double kAfternoon = 45356 + (((14 * 60 + 7) * 60 + 9) * 1000 + 45) / 86400000.0;
// 24 December 2024, 08:05:03.007.
const double kMorning = 45650 + (((8 * 60 + 5) * 60 + 3) * 1000 + 7) / 86400000.0;

void Check(const TFormatSettings& settings, const DateTimeCase* begin, const DateTimeCase* end) {
    ScopedFormatSettings scope(settings);
    for (const DateTimeCase* c = begin; c != end; ++c) {
        EXPECT_EQ(FormatDateTime(c->pattern, c->value), c->expected) << "\"" << c->pattern << "\" " << c->value;
    }
}

TEST(FormatDateTime, SpecifiersGerman) {
    const DateTimeCase cases[] = {
        {"dd.mm.yyyy", kAfternoon, "05.03.2024"},
        {"dd.mm.yy", kAfternoon, "05.03.24"},
        {"d.m.yy", kAfternoon, "5.3.24"},
        {"dd/mm/yyyy", kAfternoon, "05.03.2024"},      // '/' is the locale's date separator
        {"ddd, dddd", kAfternoon, "Di, Dienstag"},
        {"mmm mmmm", kAfternoon, "M\xE4r M\xE4rz"},
        {"mmmmm", kAfternoon, "M\xE4rz"},
        {"ddddd", kAfternoon, "05.03.2024"},
        {"dddddd", kAfternoon, "Dienstag, 5. M\xE4rz 2024"},
        {"ddddddd", kAfternoon, "Dienstag, 5. M\xE4rz 2024"},
        {"y yy yyy yyyy", kAfternoon, "24 24 2024 2024"},
        {"h:n:s", kMorning, "8:5:3"},
        {"hh:nn:ss", kMorning, "08:05:03"},
        {"hhh:nnn:sss", kMorning, "08:05:03"},   // more letters than two still give two digits
        {"z zz zzz zzzz", kMorning, "7 07 007 007"},
        {"hh:nn:ss.zzz", kAfternoon, "14:07:09.045"},
        {"hh:mm", kAfternoon, "14:07"},           // m after h means minutes
        {"h:mm", kMorning, "8:05"},
        {"hh \"Uhr\" mm", kAfternoon, "14 Uhr 07"},  // quoted text keeps the hour's meaning for m
        {"mm:ss hh", kAfternoon, "03:09 14"},     // before the hour m is the month
        {"t", kAfternoon, "14:07"},
        {"tt", kAfternoon, "14:07:09"},
        {"c", kAfternoon, "05.03.2024 14:07:09"},
        {"c", 45356, "05.03.2024"},               // the time is left out at midnight
        {"", kAfternoon, "05.03.2024 14:07:09"},  // an empty pattern acts as c
        {"ampm", kAfternoon, ""},                 // German has no AM/PM texts
        {"'am' dd.mm.", kAfternoon, "am 05.03."},
        {"\"dd\" 'mm' dd", kAfternoon, "dd mm 05"},
        {"'open", kAfternoon, "open"},
        // Unquoted words are read as specifiers: D is the day, t the short time, m the month.
        {"Datum: dd.mm.yyyy", kAfternoon, "5a14:07u3: 05.03.2024"},
        {"KW#", kAfternoon, "KW#"},
        {"dd.mm.yyyy hh:nn", -1.25, "29.12.1899 06:00"},
        {"dd.mm.yyyy", 0, "30.12.1899"},
        {"dd.mm.yyyy", -693593, "01.01.0001"},
        {"dd.mm.yyyy", 2958465, "31.12.9999"},
        {"dd.mm.yyyy hh:nn:ss.zzz", 45000.9999999, "15.03.2023 23:59:59.991"},
        {"dd.mm.yyyy hh:nn:ss.zzz", 0.99999999999, "31.12.1899 00:00:00.000"},
    };
    Check(GermanFormatSettings(), std::begin(cases), std::end(cases));
}

TEST(FormatDateTime, SpecifiersEnglish) {
    const DateTimeCase cases[] = {
        {"dd.mm.yy", kAfternoon, "05.03.24"},       // other characters are copied in any locale
        {"m/d/yyyy", kAfternoon, "3/5/2024"},
        {"ddd dddd", kAfternoon, "Tue Tuesday"},
        {"mmm mmmm", kAfternoon, "Mar March"},
        {"ddddd", kAfternoon, "3/5/2024"},
        {"dddddd", kAfternoon, "Tuesday, March 5, 2024"},
        {"h:mm am/pm", kAfternoon, "2:07 pm"},
        {"h:mm AM/PM", kAfternoon, "2:07 PM"},
        {"h:mm Am/pM", kAfternoon, "2:07 pM"},      // the pattern's own letters are shown
        {"h:mm am/pm", kMorning, "8:05 am"},
        {"h:mm a/p", kAfternoon, "2:07 p"},
        {"h:mm A/P", kMorning, "8:05 A"},
        {"h:mm ampm", kAfternoon, "2:07 PM"},
        {"h:mm AMPM", kMorning, "8:05 AM"},
        {"hh ampm mm", kAfternoon, "02 PM 03"},     // after ampm, m is the month again
        {"h am/pm", EncodeTime(0, 5, 0, 0), "12 am"},
        {"h am/pm", EncodeTime(12, 5, 0, 0), "12 pm"},
        {"h", EncodeTime(0, 5, 0, 0), "0"},
        {"hh 'am/pm'", kAfternoon, "14 am/pm"},     // quoted: no 12-hour clock
        {"a", kAfternoon, "a"},
        {"t", kAfternoon, "2:07 PM"},
        {"tt", kAfternoon, "2:07:09 PM"},
        {"c", kAfternoon, "3/5/2024 2:07:09 PM"},
        {"c", 45356, "3/5/2024"},
        {"hh:nn", kAfternoon, "14:07"},
    };
    Check(EnglishFormatSettings(), std::begin(cases), std::end(cases));
}

TEST(FormatDateTime, NestedFormatsStopAfterOneLevel) {
    TFormatSettings s = GermanFormatSettings();
    s.ShortDateFormat = "ddddd";  // would refer to itself for ever
    s.LongDateFormat = "'L' ddddd";
    EXPECT_EQ(FormatDateTime("ddddd|dddddd", kAfternoon, s), "|L ");
    s.ShortTimeFormat = "t";
    EXPECT_EQ(FormatDateTime("t", kAfternoon, s), "");
}

TEST(FormatDateTime, DateToStrTimeToStrDateTimeToStr) {
    {
        ScopedFormatSettings german(GermanFormatSettings());
        EXPECT_EQ(DateToStr(kAfternoon), "05.03.2024");
        EXPECT_EQ(TimeToStr(kAfternoon), "14:07:09");
        EXPECT_EQ(DateTimeToStr(kAfternoon), "05.03.2024 14:07:09");
        EXPECT_EQ(DateTimeToStr(45356), "05.03.2024");
        EXPECT_EQ(TimeToStr(0), "00:00:00");
    }
    ScopedFormatSettings english(EnglishFormatSettings());
    EXPECT_EQ(DateToStr(kMorning), "12/24/2024");
    EXPECT_EQ(TimeToStr(kMorning), "8:05:03 AM");
    EXPECT_EQ(DateTimeToStr(kMorning), "12/24/2024 8:05:03 AM");
}

TEST(FormatDateTime, ExplicitSettings) {
    ScopedFormatSettings english(EnglishFormatSettings());
    EXPECT_EQ(FormatDateTime("dddd, d. mmmm yyyy", kMorning, GermanFormatSettings()), "Dienstag, 24. Dezember 2024");
}

}  // namespace
}  // namespace zr
