/*
 * Tests ReadTypedAmount and ReadTypedDate, which turn what a user typed into the text for a table
 * cell or into a refusal. Each returns a TTypedReading whose ok flag, cell text and refusal
 * message are checked together. A reading is ok exactly when its refusal is empty, and a refused
 * reading has empty cell text. Amounts are read within given digit limits before and after the
 * separator and under the TFormatSettings passed in. Dates take a given year to complete inputs
 * that name none.
 */
#include "text/UTypedInput.h"

#include "text/UFormatSettings.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

// "" as cell text with ok false: refused.
struct Case {
    const char* typed;
    const char* cell;
    bool ok;
};

TEST(TypedInput, AmountsReadAsGermanUsersTypeThemOrAreRefused) {
    const TFormatSettings german = GermanFormatSettings();
    // With 7 digits before and 2 after the separator, the cell always gets a comma and exactly two
    // decimals. Dots in groups of three are thousands marks, while a single dot with two digits
    // after it is read as the decimal separator. Leading zeros go, and text after a space ("99
    // EUR") is ignored. Blank input is ok with an empty cell. Eight integer digits, a third
    // decimal ("77,125") and misplaced dots are refused.
    const Case cases[] = {
        {"1.234,56", "1234,56", true},     {"1234,56", "1234,56", true},    {"1234.56", "1234,56", true},
        {"-250", "-250,00", true},         {"+7", "7,00", true},            {" 12,5 ", "12,50", true},
        {"1.234.567", "1234567,00", true}, {"1.234.567,89", "1234567,89", true},
        {"9999999,99", "9999999,99", true}, {"0,5", "0,50", true},          {",5", "0,50", true},
        {"12,", "12,00", true},            {"0012", "12,00", true},         {"-0", "0,00", true},
        {"1.234,56 \x80", "1234,56", true}, {"99 EUR", "99,00", true},       {"", "", true},
        {"   ", "", true},
        // Refused, never cut or rounded.
        {"12345678,9", "", false},         {"12345678", "", false},         {"77,125", "", false},
        {"1.234", "", false},              {"1.23,45", "", false},          {"12.34.567", "", false},
        {"1,2,3", "", false},              {"12a", "", false},              {"1 5", "", false},
        {"-", "", false},                  {",", "", false},                {"1.000.", "", false},
        {"--5", "", false},
    };
    for (const Case& c : cases) {
        // 7 and 2 are the digit limits, which makes "9999999,99" the largest amount accepted.
        const TTypedReading reading = ReadTypedAmount(c.typed, 7, 2, german);
        EXPECT_EQ(c.ok, reading.ok) << "\"" << c.typed << "\"";
        EXPECT_EQ(c.cell, reading.text) << "\"" << c.typed << "\"";
        EXPECT_EQ(c.ok, reading.refusal.empty()) << "\"" << c.typed << "\": " << reading.refusal;
    }
}

TEST(TypedInput, ARefusalSaysWhatToMend) {
    const TFormatSettings german = GermanFormatSettings();
    // The refusal texts carry the limits that were passed in.
    EXPECT_EQ("H\xF6" "chstens 7 Stellen vor dem Komma.", ReadTypedAmount("12345678,9", 7, 2, german).refusal);
    EXPECT_EQ("H\xF6" "chstens 2 Stellen nach dem Komma.", ReadTypedAmount("77,125", 7, 2, german).refusal);
    EXPECT_EQ("Die Tausenderpunkte stehen nicht an ihrem Platz.", ReadTypedAmount("1.23,45", 7, 2, german).refusal);
}

TEST(TypedInput, AmountsFollowTheUsersConventions) {
    const TFormatSettings english = EnglishFormatSettings();
    // English settings: "1234,56" is still read as a decimal, but the German grouping "1.234,56"
    // is refused.
    EXPECT_EQ("1234.56", ReadTypedAmount("1,234.56", 7, 2, english).text);
    EXPECT_EQ("1234.56", ReadTypedAmount("1234,56", 7, 2, english).text);
    EXPECT_FALSE(ReadTypedAmount("1.234,56", 7, 2, english).ok);
}

TEST(TypedInput, DatesReadAsGermanUsersTypeThemOrAreRefused) {
    // The year passed in is 2026. A missing year takes 2026, and a two-digit year goes to 2000
    // plus it ("99" gives 2099, "00" gives 2000). Eight or six digits without dots are read as
    // day, month and year, but four digits are not. Impossible days are refused, 29 February in a
    // non-leap year included. The cell is always two-digit day and month with a four-digit year.
    const Case cases[] = {
        {"15.06.2024", "15.06.2024", true}, {"15.6.2024", "15.06.2024", true}, {"1.6.24", "01.06.2024", true},
        {"15062024", "15.06.2024", true},   {"150624", "15.06.2024", true},    {"15.6.", "15.06.2026", true},
        {"15.6", "15.06.2026", true},       {"29.02.2024", "29.02.2024", true}, {"31.12.99", "31.12.2099", true},
        {"01.01.00", "01.01.2000", true},   {" 3.4.2025 ", "03.04.2025", true}, {"", "", true},
        {"31.06.2024", "", false},          {"29.02.2023", "", false},         {"15.13.2024", "", false},
        {"0.6.2024", "", false},            {"15.06.202", "", false},          {"15/06/2024", "", false},
        {"1506", "", false},                {"15.06.2024.", "", false},        {"heute", "", false},
        {"150.6.24", "", false},
    };
    for (const Case& c : cases) {
        const TTypedReading reading = ReadTypedDate(c.typed, 2026);
        EXPECT_EQ(c.ok, reading.ok) << "\"" << c.typed << "\"";
        EXPECT_EQ(c.cell, reading.text) << "\"" << c.typed << "\"";
        EXPECT_EQ(c.ok, reading.refusal.empty()) << "\"" << c.typed << "\"";
    }
    // The refusal quotes the date as typed.
    EXPECT_EQ("Dieses Datum gibt es nicht: 31.06.2024.", ReadTypedDate("31.06.2024", 2026).refusal);
}

}  // namespace
}  // namespace zr
