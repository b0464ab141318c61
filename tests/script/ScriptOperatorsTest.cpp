// The integer fast path of the binary operators against the general variant operators: for every operator
// that has one, the two must give the same value (or both fail) on any pair of integers, since the
// interpreter takes the fast path only when both operands happen to be integers.
#include "script/UScriptError.h"
#include "script/UScriptOperators.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

namespace zr {
namespace {

constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

const TTok kAllBinary[] = {TTok::Plus,  TTok::Minus, TTok::Star, TTok::Slash, TTok::KwDiv, TTok::KwMod,
                           TTok::KwShl, TTok::KwShr, TTok::KwAnd, TTok::KwOr,  TTok::KwXor, TTok::Eq,
                           TTok::Ne,    TTok::Lt,    TTok::Le,   TTok::Gt,    TTok::Ge};

// The value of an operation, or nothing when it throws.
template <class F>
std::optional<TScriptValue> Outcome(F f) {
    try {
        return f();
    } catch (const EScriptError&) {
        return std::nullopt;
    }
}

TEST(ScriptOperators, ComparisonsAndFastPathsAreTheExpectedOperators) {
    for (TTok op : kAllBinary) {
        const bool relational = op == TTok::Eq || op == TTok::Ne || op == TTok::Lt || op == TTok::Le ||
                                op == TTok::Gt || op == TTok::Ge;
        EXPECT_EQ(IsComparison(op), relational) << TokenDisplay(op);
        const bool arithmetic = op == TTok::Plus || op == TTok::Minus || op == TTok::Star || op == TTok::KwDiv ||
                                op == TTok::KwMod;
        EXPECT_EQ(HasIntFastPath(op), relational || arithmetic) << TokenDisplay(op);
        if (!relational) {
            EXPECT_FALSE(IntCompare(op, 1, 1)) << TokenDisplay(op);
        }
    }
    EXPECT_FALSE(IsComparison(TTok::KwIn));
    EXPECT_FALSE(IsComparison(TTok::Assign));
}

TEST(ScriptOperators, IntegerFastPathAgreesWithTheVariantOperators) {
    const int64_t values[] = {0, 1, -1, 2, -7, 7, 10, 1000000007, kMax, kMin, kMax - 1, kMin + 1};
    for (TTok op : kAllBinary) {
        if (!HasIntFastPath(op)) continue;
        for (int64_t x : values) {
            for (int64_t y : values) {
                const TScriptValue a = TScriptValue::Int(x), b = TScriptValue::Int(y);
                const auto fast = Outcome([&] { return IntBinaryOp(op, x, y, [] { return TScriptValue(); }); });
                const auto general = Outcome([&] { return BinaryOrCompareOp(op, a, b); });
                ASSERT_EQ(fast.has_value(), general.has_value()) << x << ' ' << TokenDisplay(op) << ' ' << y;
                if (!fast) continue;
                EXPECT_EQ(fast->Kind(), general->Kind()) << x << ' ' << TokenDisplay(op) << ' ' << y;
                EXPECT_TRUE(ValuesEqual(*fast, *general)) << x << ' ' << TokenDisplay(op) << ' ' << y;
                if (IsComparison(op)) {
                    EXPECT_EQ(IntCompare(op, x, y), general->ToBool()) << x << ' ' << TokenDisplay(op) << ' ' << y;
                }
            }
        }
    }
}

}  // namespace
}  // namespace zr
