/*
 * Checks the two built-in conventions, the scoped override of the process-wide settings, and how a
 * system locale description is laid over the German defaults. ScopedFormatSettings records what is
 * in force and restores it on leaving scope, whether it installed new settings or only guards
 * later changes made through SetFormatSettings. FormatSettingsFromSystem starts from the German
 * set and replaces only the parts the locale marks as stated. It converts the locale's date and
 * time pictures into the format letters used elsewhere.
 */
#include "text/UFormatSettings.h"

#include <gtest/gtest.h>


namespace zr {
namespace {

TEST(FormatSettings, GermanConventions) {
    const TFormatSettings s = GermanFormatSettings();
    EXPECT_EQ(s.DecimalSeparator, ',');
    EXPECT_EQ(s.ThousandSeparator, '.');
    EXPECT_EQ(s.DateSeparator, '.');
    EXPECT_EQ(s.TimeSeparator, ':');
    EXPECT_EQ(s.ShortDateFormat, "dd.mm.yyyy");
    EXPECT_EQ(s.LongTimeFormat, "hh:nn:ss");
    // Name arrays are zero-based: month index 2 is March and 9 is October, while day index 0 is
    // Sunday and 6 is Saturday.
    EXPECT_EQ(s.LongMonthNames[2], "M\xE4rz");
    EXPECT_EQ(s.ShortMonthNames[9], "Okt");
    EXPECT_EQ(s.LongDayNames[0], "Sonntag");
    EXPECT_EQ(s.ShortDayNames[6], "Sa");
}

TEST(FormatSettings, EnglishConventions) {
    const TFormatSettings s = EnglishFormatSettings();
    EXPECT_EQ(s.DecimalSeparator, '.');
    EXPECT_EQ(s.ThousandSeparator, ',');
    EXPECT_EQ(s.DateSeparator, '/');
    EXPECT_EQ(s.ShortDateFormat, "m/d/yyyy");
    EXPECT_EQ(s.TimeAMString, "AM");
    EXPECT_EQ(s.LongMonthNames[11], "December");
    EXPECT_EQ(s.LongDayNames[0], "Sunday");
}

TEST(FormatSettings, ScopedSettingsRestoreWhatWasInForce) {
    const char before = FormatSettings().DecimalSeparator;
    {
        ScopedFormatSettings english(EnglishFormatSettings());
        EXPECT_EQ(FormatSettings().DecimalSeparator, '.');
        {
            // Built without settings, it only records the current ones, so the SetFormatSettings
            // change below is undone when it leaves scope.
            ScopedFormatSettings keep;
            TFormatSettings changed = FormatSettings();
            changed.DecimalSeparator = '#';
            SetFormatSettings(changed);
            EXPECT_EQ(FormatSettings().DecimalSeparator, '#');
        }
        EXPECT_EQ(FormatSettings().DecimalSeparator, '.');
    }
    EXPECT_EQ(FormatSettings().DecimalSeparator, before);
}

// What the system states replaces the German defaults; its pictures become the program's patterns.
TEST(FormatSettings, SystemFactsLaidOverGermanConventions) {
    TSystemLocale posix;
    posix.hasNumbers = true;
    posix.decimalSeparator = ".";
    // When the stated separators are equal, the thousands separator becomes whichever of ',' and
    // '.' the decimal separator is not; here that is ','.
    posix.thousandSeparator = ".";  // equal to the decimal separator: the other of ',' and '.' serves
    posix.hasDates = true;
    posix.shortDatePicture = "%m/%d/%Y";
    posix.longTimePicture = "%I:%M:%S %p";
    posix.longMonthNames[0] = "January";
    TFormatSettings s = FormatSettingsFromSystem(posix);
    EXPECT_EQ(s.DecimalSeparator, '.');
    EXPECT_EQ(s.ThousandSeparator, ',');
    EXPECT_EQ(s.ShortDateFormat, "mm/dd/yyyy");
    EXPECT_EQ(s.DateSeparator, '/');
    EXPECT_EQ(s.LongTimeFormat, "hh:nn:ss ampm");
    EXPECT_EQ(s.ShortTimeFormat, "hh:nn ampm");
    EXPECT_EQ(s.LongMonthNames[0], "January");
    EXPECT_EQ(s.LongMonthNames[1], "Februar");  // not stated: the German name stays

    TSystemLocale windows;
    windows.hasDates = true;
    // In this style case decides the meaning: MM is the month, while HH and mm are hours and
    // minutes, becoming hh and nn.
    windows.pictureStyle = TDatePictureStyle::Windows;
    windows.shortDatePicture = "dd.MM.yyyy";
    windows.shortTimePicture = "HH:mm";
    s = FormatSettingsFromSystem(windows);
    EXPECT_EQ(s.DecimalSeparator, ',');  // numbers not stated
    EXPECT_EQ(s.ShortDateFormat, "dd.mm.yyyy");
    EXPECT_EQ(s.ShortTimeFormat, "hh:nn");

    // A locale that states nothing leaves the German defaults unchanged.
    s = FormatSettingsFromSystem(TSystemLocale{});
    EXPECT_EQ(s.ShortDateFormat, GermanFormatSettings().ShortDateFormat);
}

}  // namespace
}  // namespace zr
