/*
 * Pins the tax arithmetic, the amount comparison, the split of a tax into low- and high-rate sums,
 * the order-number key and the line-type predicates with fixed cases. Each failure prints the
 * inputs of its case.
 */
#include "calc/UAmounts.h"

#include "text/UFormatSettings.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

TEST(Amounts, Arithmetic) {
    EXPECT_EQ(NetFromGross(119, 19), 100);
    EXPECT_EQ(GrossFromNet(100, 7), 107);
    EXPECT_EQ(TaxFromNet(100, 19), 19);
    EXPECT_EQ(NetFromGross(50, 0), 50);
    EXPECT_EQ(GrossFromNet(-1000, 19), -1190);
    // TaxFromNet returns the unrounded product: 84.03 at 19 percent is 15.9657, so only a floating
    // tolerance is used.
    EXPECT_NEAR(TaxFromNet(84.03, 19), 15.9657, 1e-12);
}

TEST(Amounts, SameAmountIsStrictlyWithinATenth) {
    // The tolerance is strict: a difference of 0.09 counts as the same amount, 0.1 does not.
    EXPECT_TRUE(SameAmount(19, 19.09));
    EXPECT_FALSE(SameAmount(19, 19.1));
    EXPECT_TRUE(SameAmount(7, 7));
    EXPECT_TRUE(SameAmount(1000.05, 1000.00));
    EXPECT_FALSE(SameAmount(1000.10, 1000.00));
    EXPECT_FALSE(SameAmount(-0.1, 0));
}

TEST(Amounts, ClassifyTax) {
    struct Case {
        // Per these cases, a tax at the low rate goes to L and one at the high rate to H. Equal
        // rates favour L, and a rate 0.05 off the low one still counts as low. A zero low or high
        // rate claims a zero-rate tax, and any other rate adds nothing.
        double rateL, rateH, rate, tax, wantL, wantH;
    } cases[] = {
        {7, 19, 19, 19, 0, 19},  {7, 19, 7, 7, 7, 0},      {7, 19, 0, 5, 0, 0},
        {7, 19, 16, 3, 0, 0},    {19, 19, 19, 4, 4, 0},    {7, 19, 7.05, 1, 1, 0},
        {0, 19, 0, 2, 2, 0},     {7, 0, 0, 2, 0, 2},
    };
    for (const auto& c : cases) {
        // Both sums start at 1, so the expectations show that the tax is added to what is there
        // and that a case adding nothing leaves 1.
        TTaxSums sums{1, 1};
        ClassifyTax(c.rateL, c.rateH, c.rate, c.tax, sums);
        EXPECT_EQ(sums.L, 1 + c.wantL) << c.rate;
        EXPECT_EQ(sums.H, 1 + c.wantH) << c.rate;
    }
}

TEST(Amounts, OrderNumberKey) {
    struct Case {
        const char* number;
        int kind;
        const char* setting;
        const char* key;
    } cases[] = {
        {"RE-2024-0017", 1, "3", "2024-0017"}, {"RE-2024-0017", 5, "3", "2024-0017"},
        {"RE-2024-0017", 1, "0", "RE-2024-0017"}, {"RE-2024-0017", 1, "", "RE-2024-0017"},
        {"RE-2024-0017", 1, "x", "RE-2024-0017"}, {"RE-2024-0017", 1, "20", ""},
        {"RE-2024-0017", 2, "3", "RE-2024-0017"}, {"RE-", 1, "3", ""},
        {"RE-1", 1, "3", "1"},                    {"RE-2024-0017", 1, "-2", "RE-2024-0017"},
    };
    // Per the cases, kinds 1 and 5 drop as many leading characters as the setting names. A setting
    // of "0", empty, non-numeric or negative keeps the whole number, and kind 2 always keeps it. A
    // count reaching the number's length leaves an empty key.
    for (const auto& c : cases)
        EXPECT_EQ(OrderNumberKey(c.number, c.kind, c.setting), c.key) << c.number << " " << c.kind << " " << c.setting;
}

TEST(Amounts, LineTypes) {
    // Both predicates compare whole texts case-sensitively: " t" and "ttt" are not amount rows
    // while "A" and "T" are, and the empty text counts for both predicates.
    for (const char* t : {"a", "t", "-", "\x81", " t", "ttt", "a1"}) EXPECT_FALSE(IsAmountRowType(t)) << t;
    for (const char* t : {"", " ", "d", "x", "A", "T", "0"}) EXPECT_TRUE(IsAmountRowType(t)) << t;
    for (const char* t : {"d", "a", "-", "\x81", "t", " d ", "dx", "text"}) EXPECT_FALSE(IsCountedLineType(t)) << t;
    for (const char* t : {"", "x", "D", "p", "0"}) EXPECT_TRUE(IsCountedLineType(t)) << t;
}

}  // namespace
}  // namespace zr
