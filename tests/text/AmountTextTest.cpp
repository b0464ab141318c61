/*
 * Checks ParseAmount under German and English settings, where comma and point swap roles.
 */
#include "text/UAmountText.h"

#include "text/UFormatSettings.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

TEST(AmountText, ParseAmountWithDecimalComma) {
    ScopedFormatSettings german(GermanFormatSettings());
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"1.234,56", 1234.56}, {"-12,50", -12.5},   {" -12,50", 12.5},   {"12.50", 1250},
        {"", 0},               {"abc", 0},          {"1,2,3", 0},        {"-", 0},
        {"12,50 \x80", 12.5},     {"EUR -3", 3},       {"-EUR 3", -3},      {"0,00", 0},
        {",5", 0.5},           {"1 000", 1000},     {"  ", 0},           {"\t-1", 1},
    };
    // The cases fix three rules. A minus counts only as the first character (" -12,50" and "EUR
    // -3" give positive values). Text with no readable number gives 0. A thousands separator is
    // dropped wherever it stands ("12.50" gives 1250).
    for (const auto& c : cases) EXPECT_EQ(ParseAmount(c.text), c.value) << c.text;
}

TEST(AmountText, ParseAmountWithDecimalPoint) {
    ScopedFormatSettings english(EnglishFormatSettings());
    EXPECT_EQ(ParseAmount("1,234.56"), 1234.56);
    EXPECT_EQ(ParseAmount("12,50"), 1250);
    EXPECT_EQ(ParseAmount("-0.5"), -0.5);
}

}  // namespace
}  // namespace zr
