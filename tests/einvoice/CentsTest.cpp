/*
 * Checks the e-invoice money helpers: decimal texts are read into integer cents, cent and rate
 * values are written both in the dot form of the standards and in German comma form, and bytes are
 * Base64-encoded with padding.
 */
#include "einvoice/UBase64.h"
#include "einvoice/UCents.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

TEST(CentsTest, DecimalTextsReadAsCentsMoreDecimalsRoundedHalfAwayFromZero) {
    // Beyond two decimals the value rounds half away from zero. -0.125 is -12.5 cents and reads as
    // -13, and -0.005 reads as -1, while 0.124 rounds down to 12. Exponents, commas, an empty
    // text, a bare sign, two points and a value too large for int64 cents are refused.
    struct {
        const char* text;
        bool ok;
        int64_t cents;
    } cases[] = {
        {"1234.50", true, 123450}, {"1234.5", true, 123450}, {" 12 \n", true, 1200}, {"12.", true, 1200},
        {".5", true, 50},          {"+3", true, 300},        {"-0.125", true, -13},   {"0.124", true, 12},
        {"-0.005", true, -1},      {"1e3", false, 0},        {"1,5", false, 0},       {"", false, 0},
        {"-", false, 0},           {"1.2.3", false, 0},      {"99999999999999999999999", false, 0},
    };
    for (const auto& c : cases) {
        int64_t cents = 0;
        EXPECT_EQ(ParseDecimalCents(c.text, cents), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(cents, c.cents) << c.text;
        }
    }
}

TEST(CentsTest, AmountsAndRatesAreWrittenForTheStandardsAndForGermanNotes) {
    EXPECT_EQ(DecimalText(285500), "2855.00");
    EXPECT_EQ(DecimalText(-5), "-0.05");
    EXPECT_EQ(DecimalText(0), "0.00");
    EXPECT_EQ(GermanAmount(123456789), "1.234.567,89");
    EXPECT_EQ(GermanAmount(-114200), "-1.142,00");
    EXPECT_EQ(GermanAmount(99), "0,99");
    EXPECT_EQ(RateText(19), "19");
    EXPECT_EQ(RateText(5.5), "5.5");
    EXPECT_EQ(GermanRate(7.25), "7,25");
    EXPECT_EQ(GermanRate(0), "0");
    // A double just above 114 still gives 11400 cents, and -0.015, which a double cannot hold
    // exactly, still rounds away from zero to -2.
    EXPECT_EQ(CentsOf(114.00000000000001), 11400);
    EXPECT_EQ(CentsOf(-0.015), -2);
}

TEST(CentsTest, Base64PadsTheLastGroup) {
    const char* cases[][2] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
                              {"%PDF-\xFF", "JVBERi3/"}};
    for (const auto& c : cases) EXPECT_EQ(Base64Encode(c[0]), c[1]) << c[0];
}

}  // namespace
}  // namespace zr
