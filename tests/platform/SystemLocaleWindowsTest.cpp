// The user's regional settings as Windows states them (GetLocaleInfoEx), with German settings: the Windows
// test run (scripts/test-windows.sh) chooses them, as Brelmo's users have them.
#include "platform/UPlatformFiles.h"
#include "platform/USystemLocale.h"
#include "text/UDateTime.h"
#include "text/UFormat.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <regex>

namespace zr {
namespace {

std::string UserLocaleName() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH);
    return WideToCp1252(name);
}

TEST(SystemLocaleWindowsTest, GermanSettingsGiveTheDecimalCommaAndTheDayMonthYearOrder) {
    ASSERT_EQ("de-DE", UserLocaleName()) << "the Windows tests run with German regional settings";
    const TSystemLocale locale = ReadSystemLocale();
    ASSERT_TRUE(locale.hasNumbers);
    ASSERT_TRUE(locale.hasDates);
    EXPECT_EQ(",", locale.decimalSeparator);
    EXPECT_EQ(".", locale.thousandSeparator);
    EXPECT_EQ(TDatePictureStyle::Windows, locale.pictureStyle);
    // Windows says "dd.MM.yyyy", Wine "d.M.yyyy": either way day, month and year in this order.
    EXPECT_TRUE(std::regex_match(locale.shortDatePicture, std::regex("d{1,2}\\.M{1,2}\\.yyyy"))) << locale.shortDatePicture;
    EXPECT_EQ("Januar", locale.longMonthNames[0]);
    EXPECT_EQ("M\xE4rz", locale.longMonthNames[2]);
    EXPECT_EQ("Sonntag", locale.longDayNames[0]);
    EXPECT_EQ("Montag", locale.longDayNames[1]);

    const TFormatSettings settings = FormatSettingsFromSystem(locale);
    EXPECT_EQ(',', settings.DecimalSeparator);
    EXPECT_EQ('.', settings.ThousandSeparator);
    EXPECT_EQ('.', settings.DateSeparator);
    EXPECT_EQ("1.234,56", FormatFloat("#,##0.00", 1234.56, settings));
    const std::string date = FormatDateTime("ddddd", EncodeDate(2024, 6, 15), settings);
    EXPECT_TRUE(std::regex_match(date, std::regex("15\\.0?6\\.2024"))) << date;
}

}  // namespace
}  // namespace zr
