/*
 * Tests the text-to-number conversions. TryStrToFloat, TryStrToInt and TryStrToInt64 report
 * success as a bool, and their output is checked only when they succeed. StrToFloat, StrToInt and
 * StrToInt64 throw EConvertError with a fixed message, and the Def variants fall back to a given
 * default. Float reading follows the decimal separator of the format settings each test installs
 * through a ScopedFormatSettings object, unless a settings argument is passed to the call. Integer
 * reading is tested without any settings in place.
 */
#include "text/UFormatSettings.h"
#include "text/UTextConvert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace zr {
namespace {

// One input text, whether reading it must succeed, and the value it must give; expected is read
// only when ok is true.
struct FloatCase { const char* text; bool ok; double expected; };

void CheckFloats(const FloatCase* begin, const FloatCase* end) {
    for (const FloatCase* c = begin; c != end; ++c) {
        // The output starts at a value no case expects, so a success that never wrote it shows up
        // as a mismatch.
        double value = -12345;
        EXPECT_EQ(TryStrToFloat(c->text, value), c->ok) << "'" << c->text << "'";
        if (c->ok) {
            // An exact comparison of doubles: "0,1" must give the same nearest double that the
            // literal 0.1 gives.
            EXPECT_EQ(value, c->expected) << "'" << c->text << "'";
        }
    }
}

TEST(TextConvert, TryStrToFloatGerman) {
    ScopedFormatSettings scope(GermanFormatSettings());
    // Comma is the decimal separator here, and a bare separator at either end still reads (",5" is
    // 0.5, "5," is 5). Spaces around the text are accepted, but a tab, an inner space, a space
    // after the sign, a dot and a thousands dot are refused. "1E400" overflows and fails, while
    // "1E-400" underflows to 0 and succeeds.
    const FloatCase cases[] = {
        {"1,5", true, 1.5},       {"  -1,5  ", true, -1.5}, {"+2", true, 2},          {"0,1", true, 0.1},
        {",5", true, 0.5},        {"5,", true, 5},          {"1E3", true, 1000},      {"1,5e-2", true, 0.015},
        {"2E+2", true, 200},      {"1E400", false, 0},      {"1E-400", true, 0},      {"1.5", false, 0},
        {"1.000,5", false, 0},    {"", false, 0},           {"  ", false, 0},         {",", false, 0},
        {"-", false, 0},          {"1E", false, 0},         {"1E+", false, 0},        {"E5", false, 0},
        {"abc", false, 0},        {"1,5x", false, 0},       {"1 5", false, 0},        {"\t1", false, 0},
        {"- 1", false, 0},        {"0,000000000000000000001", true, 1e-21},

    };
    CheckFloats(std::begin(cases), std::end(cases));
    // The largest double written out in full still reads; one more digit is an overflow.
    double value = 0;
    // 17 digits plus 292 zeros make 309 digits, that is 1.7976931348623157e308; 293 zeros make it
    // ten times that.
    EXPECT_TRUE(TryStrToFloat("17976931348623157" + std::string(292, '0'), value));
    EXPECT_EQ(value, std::numeric_limits<double>::max());
    EXPECT_FALSE(TryStrToFloat("17976931348623157" + std::string(293, '0'), value));
}

TEST(TextConvert, TryStrToFloatEnglishAndExplicitSettings) {
    // With a dot as decimal separator a comma is refused anywhere, so "1,000.5" shows that no
    // thousands separator is accepted.
    ScopedFormatSettings scope(EnglishFormatSettings());
    const FloatCase cases[] = {
        {"1.5", true, 1.5}, {"1,5", false, 0}, {"0.1", true, 0.1}, {"1,000.5", false, 0},
    };
    CheckFloats(std::begin(cases), std::end(cases));
    double value = 0;
    // The explicit settings apply to this one call, over the English settings the scope installed.
    EXPECT_TRUE(TryStrToFloat("2,25", value, GermanFormatSettings()));
    EXPECT_EQ(value, 2.25);
}

TEST(TextConvert, TryStrToFloatIsCorrectlyRounded) {
    ScopedFormatSettings scope(EnglishFormatSettings());
    double value = 0;
    // 2.675 has no exact binary form, so the check demands the same nearest double the compiler
    // picks for the literal.
    ASSERT_TRUE(TryStrToFloat("2.675", value));
    EXPECT_EQ(value, 2.675);
    // 9007199254740993 is 2^53 + 1, exactly between 2^53 and 2^53 + 2; the even one is 2^53.
    ASSERT_TRUE(TryStrToFloat("9007199254740993", value));  // halfway between two doubles: ties to even
    EXPECT_EQ(value, 9007199254740992.0);
    // EXPECT_EQ cannot tell -0 from 0, so only signbit shows that the minus was kept.
    ASSERT_TRUE(TryStrToFloat("-0", value));
    EXPECT_TRUE(std::signbit(value));
}

TEST(TextConvert, StrToFloatThrowsTheRtlText) {
    ScopedFormatSettings scope(GermanFormatSettings());
    EXPECT_EQ(StrToFloat("3,5"), 3.5);
    // FAIL fires if nothing is thrown; an exception of another type escapes the catch and fails
    // the test too.
    try {
        StrToFloat("abc");
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        // The message is compared byte for byte, so the non-ASCII byte must come out as this
        // single byte.
        EXPECT_STREQ(e.what(), "'abc' ist kein g\xFCltiger Gleitkommawert");
    }
    // The default comes back only when reading fails; a readable text gives its own value.
    EXPECT_EQ(StrToFloatDef("x", 7.5), 7.5);
    EXPECT_EQ(StrToFloatDef("1,25", 7.5), 1.25);
}

// Expected is int64_t so one case type covers both the 32-bit and the 64-bit tests, including
// -2147483648LL.
struct IntCase { const char* text; bool ok; int64_t expected; };

TEST(TextConvert, TryStrToInt) {
    // "$", "0x" and "x" all start hex digits, and a sign may stand before them ("-$10" is -16).
    // Leading spaces are accepted but trailing ones are not. The range is int32: "$80000000" is
    // 2147483648 and is refused instead of wrapping to a negative value. Without format settings
    // both "1.5" and "1,5" are refused.
    const IntCase cases[] = {
        {"0", true, 0},
        {"42", true, 42},
        {"  42", true, 42},
        {"42 ", false, 0},
        {"-42", true, -42},
        {"+42", true, 42},
        {"$1F", true, 31},
        {"0x1f", true, 31},
        {"x10", true, 16},
        {"-$10", true, -16},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483648LL},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"$7FFFFFFF", true, 2147483647},
        {"$80000000", false, 0},
        {"99999999999999999999", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"$", false, 0},
        {"1.5", false, 0},
        {"1,5", false, 0},
        {"12a", false, 0},
        {"$G", false, 0},
    };
    for (const IntCase& c : cases) {
        // Preset to -7 so that a success which leaves the output untouched fails the comparison.
        int32_t value = -7;
        EXPECT_EQ(TryStrToInt(c.text, value), c.ok) << "'" << c.text << "'";
        if (c.ok) {
            EXPECT_EQ(value, c.expected) << "'" << c.text << "'";
        }
    }
}

TEST(TextConvert, TryStrToInt64) {
    // "$FFFFFFFFFFFFFFFF" is refused as above the int64 maximum instead of being read as -1.
    const IntCase cases[] = {
        {"9223372036854775807", true, std::numeric_limits<int64_t>::max()},
        {"-9223372036854775808", true, std::numeric_limits<int64_t>::min()},
        {"9223372036854775808", false, 0},
        {"-9223372036854775809", false, 0},
        {"2147483648", true, 2147483648LL},
        {"$7FFFFFFFFFFFFFFF", true, std::numeric_limits<int64_t>::max()},
        {"$FFFFFFFFFFFFFFFF", false, 0},
    };
    for (const IntCase& c : cases) {
        int64_t value = -7;
        EXPECT_EQ(TryStrToInt64(c.text, value), c.ok) << "'" << c.text << "'";
        if (c.ok) {
            EXPECT_EQ(value, c.expected) << "'" << c.text << "'";
        }
    }
}

TEST(TextConvert, StrToIntThrowsTheRtlText) {
    EXPECT_EQ(StrToInt("17"), 17);
    EXPECT_EQ(StrToInt64("-17"), -17);
    EXPECT_EQ(StrToIntDef("x", 3), 3);
    EXPECT_EQ(StrToIntDef("4", 3), 4);
    try {
        StrToInt("abc");
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'abc' ist kein g\xFCltiger Integerwert");
    }
    try {
        // Empty input throws as well, and the message shows it as an empty quoted text.
        StrToInt64("");
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'' ist kein g\xFCltiger Integerwert");
    }
}

}  // namespace
}  // namespace zr
