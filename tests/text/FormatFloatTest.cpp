#include "text/UFormat.h"
#include "text/UFormatSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>

namespace zr {
namespace {

struct FloatCase { const char* pattern; double value; const char* expected; };

void CheckFormatFloat(const TFormatSettings& settings, const FloatCase* begin, const FloatCase* end) {
    ScopedFormatSettings scope(settings);
    for (const FloatCase* c = begin; c != end; ++c) {
        EXPECT_EQ(FormatFloat(c->pattern, c->value), c->expected)
            << "FormatFloat(\"" << c->pattern << "\", " << std::setprecision(17) << c->value << ")";
    }
}

// The table of documented results, in English and German conventions.
TEST(FormatFloat, DocumentedTableEnglish) {
    const FloatCase cases[] = {
        {",#######0.00", 1234567.891, "1,234,567.89"},
        {",#######0.00", -1234.5, "-1,234.50"},
        {",#######0.00", 0, "0.00"},
        {"#.00", 0.5, ".50"},
        {"#.00", 0, ".00"},
        {"#0.00", 1234.5, "1234.50"},
        {"#0,.00", 1234.5, "1,234.50"},
        {"#,", 1234567.5, "1,234,568"},
        {"#,", 0, ""},          // no forced digit, so zero shows nothing
        {"0.00", -0.001, "0.00"},  // rounded to zero: shown as zero, without a sign
    };
    CheckFormatFloat(EnglishFormatSettings(), std::begin(cases), std::end(cases));
}

TEST(FormatFloat, DocumentedTableGerman) {
    const FloatCase cases[] = {
        {",#######0.00", 1234567.891, "1.234.567,89"},
        {",#######0.00", -1234.5, "-1.234,50"},
        {",#######0.00", 0, "0,00"},
        {"#.00", 0.5, ",50"},
        {"#.00", 0, ",00"},
        {"#0.00", 1234.5, "1234,50"},
        {"#0,.00", 1234.5, "1.234,50"},
        {"#,", 1234567.5, "1.234.568"},
        {"#,", 0, ""},
        {"0.00", -0.001, "0,00"},
    };
    CheckFormatFloat(GermanFormatSettings(), std::begin(cases), std::end(cases));
}

// Half away from zero on the exact value the double holds: 2.675 is 2.67499999999999982236431605997495...
TEST(FormatFloat, RoundsTheExactBinaryValueHalfAwayFromZero) {
    const FloatCase cases[] = {
        {"0.00", 2.675, "2.67"},
        {"0.00", 1.005, "1.00"},
        {"0.00", 0.125, "0.13"},
        {"0.00", -0.125, "-0.13"},
        {"0.00", 0.375, "0.38"},
        {"0", 2.5, "3"},
        {"0", 3.5, "4"},
        {"0", -2.5, "-3"},
        {"0", 534.5, "535"},
        {"0", 0.5, "1"},
        {"0", 0.49999999999999994, "0"},
        {"0.000", 444.7285, "444.728"},  // 444.72849999999999681...
        {"0.0", 0.05, "0.1"},            // 0.05000000000000000277...
        {"0.0", 0.25, "0.3"},
        {"0.0", 0.35, "0.3"},            // 0.34999999999999997779...
        {"0", 4503599627370495.5, "4503599627370496"},
        {"#,##0.00", 999.995, "1,000.00"},  // 999.99500000000000454...
        {"#,##0.00", 9999.995, "10,000.00"},  // 9999.99500000000080036...: the carry reaches a new group
        {"#,##0", 999.5, "1,000"},
        {"0.00", 1651794311007128.75, "1651794311007128.75"},  // 18 significant digits are kept
        {"0.000000000000000000000000", 0.1, "0.100000000000000006000000"},  // and no more
        {"0.00", 1e-300, "0.00"},
        {"0.00", 0.005, "0.01"},   // 0.005000000000000000104...
        {"0.00", 0.015, "0.01"},   // 0.01499999999999999944...
        {"0.00", 0.045, "0.04"},   // 0.04499999999999999833...
    };
    CheckFormatFloat(EnglishFormatSettings(), std::begin(cases), std::end(cases));
}

TEST(FormatFloat, Placeholders) {
    const FloatCase cases[] = {
        {"0.##", 5, "5"},
        {"0.##", 5.1, "5.1"},
        {"0.##", 5.123, "5.12"},
        {"0.#0", 5, "5.00"},       // zeros force every place up to the last '0'
        {"0#", 5, "05"},            // and from the first '0' on
        {"00000", 6278, "06278"},
        {".00", 12.5, "12.50"},    // integer digits without integer places come before the separator
        {".##", 12, "12"},
        {"0", 12345, "12345"},     // extra integer digits are all printed
        {"#", 0.4, ""},
        {"#", 0.5, "1"},
        {"##-##", 5, "-5"},
        {"00-00", 123456, "1234-56"},
        {"0,000", 5, "0,005"},
        {",0", 1234567, "1,234,567"},
        {"#,##0", -1234567, "-1,234,567"},
        {"#,##0.00 EUR", 1234.5, "1,234.50 EUR"},
        {"'EUR' 0.00", -5, "-EUR 5.00"},    // the minus sign leads the whole text
        {"\"#0.00\" 0", 7, "#0.00 7"},
        {"'x'0.0'y'", 1.25, "x1.3y"},
        {"0 Stk.", 5, "5 Stk"},             // the first '.' is the decimal point even at the end
        {"0.0.0", 1.25, "1.25"},            // later points are ignored
        {"abc", 5, "abc"},
        {"abc", -5, "-abc"},
        {"0%", 12, "12%"},
        {"0.00 'it''s'", 1, "1.00 its"},
        {"0.00 'open", 1, "1.00 open"},
        {"#,##0.00", 0.004, "0.00"},
        {"#,##0.00", 1e16, "10,000,000,000,000,000.00"},
    };
    CheckFormatFloat(EnglishFormatSettings(), std::begin(cases), std::end(cases));
}

TEST(FormatFloat, Sections) {
    const FloatCase cases[] = {
        {"#,##0.00;(#,##0.00)", 1234.5, "1,234.50"},
        {"#,##0.00;(#,##0.00)", -1234.5, "(1,234.50)"},
        {"#,##0.00;(#,##0.00)", 0, "0.00"},
        {"#,##0.00;-#,##0.00;'Null'", 0, "Null"},
        {"#,##0.00;-#,##0.00;'Null'", -2, "-2.00"},
        {"0.00;;'Null'", -2, "-2.00"},       // an empty negative section falls back to the first, with sign
        {"0.00;", -5, "-5.00"},
        {"#,##0.00;;", 0, "0.00"},           // an empty zero section falls back to the first
        {"0.00;'neg'", -0.0, "0.00"},        // negative zero is zero
        {"0.00;'neg';'zero'", -0.0, "zero"},
        {"0.00;(0.00)", -0.001, "0.00"},     // rounded to zero: not negative any more
        {"0.00;(0.00);'zero'", -0.001, "zero"},
        {"0;0;0.000", 0.001, "0.000"},      // shown as zero with the zero section
        {"0.00;(0.00);'zero'", 0.001, "zero"},
        {"0.00;(0.000);'zero'", -0.001, "(0.001)"},  // the negative section's own decimals decide
        {"';'0;x", 1, ";1"},                 // a quoted ';' does not split
        {"0;(0);z;ignored", -1, "(1)"},
        {";(0)", 5, "5"},                     // an empty first section gives the general format
        {";(0)", -5, "-5"},
    };
    CheckFormatFloat(EnglishFormatSettings(), std::begin(cases), std::end(cases));
}

TEST(FormatFloat, Scientific) {
    const FloatCase cases[] = {
        {"0.00E+00", 12345, "1.23E+04"},
        {"0.00E+00", 0, "0.00E+00"},
        {"0.00E-00", 0.00012345, "1.23E-04"},
        {"0.00E-00", 12345, "1.23E04"},
        {"0.00E+00", -12345, "-1.23E+04"},
        {"0.0e-0", 12345, "1.2e4"},
        {"##0.0E+0", 12345, "123.5E+2"},
        {"00.0E+0", 1, "10.0E-1"},
        {"0E+0000000", 5, "5E+0000"},        // at most four exponent digits are forced
        {"0.###E+0", 1.5, "1.5E+0"},
        {"0.00E+00", 9.999, "1.00E+01"},
        {"0.00E+00", 1e300, "1.00E+300"},
        {"0.00E+00", 5e-324, "4.94E-324"},
        {"0E+", 5, "5E+0"},
        {"0.0E", 5, "5.0E"},                 // an E without sign is a literal
    };
    CheckFormatFloat(EnglishFormatSettings(), std::begin(cases), std::end(cases));
}

TEST(FormatFloat, GeneralFormatFallbacks) {
    const double inf = std::numeric_limits<double>::infinity();
    const FloatCase cases[] = {
        {"", 1234.5, "1234.5"},
        {"", 0.1 + 0.2, "0.3"},
        {"0", 1e16, "10000000000000000"},
        {"0", 99999999999999999.0, "100000000000000000"},  // 18 integer digits: still the pattern
        {"0.00", 1e18, "1E18"},                            // more than 18: general format
        {"#,##0", 1234567890123456789.0, "1.23456789012346E18"},
        {"0", 1e300, "1E300"},
        {"0.00E+00", 1e20, "1.00E+20"},     // not with an exponent in the pattern
        {"0.00", inf, "INF"},
        {"0.00", -inf, "-INF"},
        {"0.00", std::nan(""), "NAN"},
    };
    CheckFormatFloat(EnglishFormatSettings(), std::begin(cases), std::end(cases));
    ScopedFormatSettings german(GermanFormatSettings());
    EXPECT_EQ(FormatFloat("", 1234.5), "1234,5");
    EXPECT_EQ(FormatFloat("0", 1.5e18), "1,5E18");
}

TEST(FormatFloat, ExplicitSettingsWinOverTheProcessWideOnes) {
    ScopedFormatSettings english(EnglishFormatSettings());
    EXPECT_EQ(FormatFloat(",0.00", 1234.5, GermanFormatSettings()), "1.234,50");
    EXPECT_EQ(FloatToStr(1.5, GermanFormatSettings()), "1,5");
}

struct GeneralCase { double value; const char* expected; };

TEST(FloatToStr, GeneralFormatWithFifteenDigits) {
    const GeneralCase cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {1, "1"},
        {-1.5, "-1.5"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {1e20, "1E20"},
        {1e-7, "1E-7"},
        {1.5e-7, "1.5E-7"},
        {-1.5e-7, "-1.5E-7"},
        {123456789012345678.0, "1.23456789012346E17"},
        {0.0001, "0.0001"},
        {0.00001, "0.00001"},      // fixed down to 1E-5
        {0.000012345, "0.000012345"},
        {0.000001, "1E-6"},
        {0.0000099999999999999999, "0.00001"},  // rounds up into the fixed range
        {999999999999999, "999999999999999"},
        {1e15, "1E15"},            // 16 integer digits need the exponent
        {1e14, "100000000000000"},
        {123456789012345.6, "123456789012346"},
        {9999999999999999.0, "1E16"},
        {1e100, "1E100"},
        {1.7976931348623157e308, "1.79769313486232E308"},
        {5e-324, "4.94065645841247E-324"},
        {0.6132490190257085, "0.613249019025708"},  // 0.61324901902570849721...: exact value decides
        {332491339015.9845, "332491339015.984"},    // 332491339015.98449707...
        {0.5e-5, "5E-6"},
    };
    ScopedFormatSettings scope(EnglishFormatSettings());
    for (const GeneralCase& c : cases) {
        EXPECT_EQ(FloatToStr(c.value), c.expected) << std::setprecision(17) << c.value;
    }
}

TEST(FloatToStr, OtherPrecisionsAndSeparators) {
    EXPECT_EQ(FloatToStrGeneral(1234.5678, 4, '.'), "1235");
    EXPECT_EQ(FloatToStrGeneral(12345.678, 4, '.'), "1.235E4");
    EXPECT_EQ(FloatToStrGeneral(0.1, 18, '.'), "0.100000000000000006");
    EXPECT_EQ(FloatToStrGeneral(0.1, 17, ','), "0,10000000000000001");
    EXPECT_EQ(FloatToStrGeneral(0.1, 16, ','), "0,1");
    EXPECT_EQ(FloatToStrGeneral(1.5, 0, '.'), "2");  // at least one digit
    ScopedFormatSettings german(GermanFormatSettings());
    EXPECT_EQ(FloatToStr(-1234.25), "-1234,25");
    EXPECT_EQ(FloatToStr(2.5e-9), "2,5E-9");
}

}  // namespace
}  // namespace zr
