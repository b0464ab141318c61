// The 80-bit extended number of the content stream: exact bytes for known values, rounding to double,
// integers, and the round trip of every kind of double.
#include "data/table/UExtended80.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstring>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace zr {
namespace {

using Limits = std::numeric_limits<double>;

// Stores the value in its ten-byte form and spells each byte as two lowercase hex digits, high
// digit first, in stored order. For example, 1.0 gives "0000000000000080ff3f": the 64-bit mantissa
// 0x8000000000000000 low byte first, then sign and exponent 0x3FFF.
std::string Hex(const TExtended80& value) {
    unsigned char bytes[kExtended80Bytes];
    StoreExtended(value, bytes);
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Comparing bit patterns instead of using == tells 0.0 from -0.0 and keeps NaN payloads apart,
// since NaN never equals itself.
uint64_t Bits(double value) { return std::bit_cast<uint64_t>(value); }
double FromBits(uint64_t bits) { return std::bit_cast<double>(bits); }

struct KnownValue {
    double value;
    // For example, 0.1's 52-bit fraction moves to the top of a 64-bit mantissa with an explicit
    // integer bit, which leaves the low 11 bits zero and gives the leading "00d0".
    const char* bytes;  // the ten bytes, little-endian, in hex
};

// Subnormal doubles come out normalized. denorm_min is 2^-1074, so its mantissa is
// 0x8000000000000000 and its exponent is 16383 - 1074 = 0x3BCD, shown as "cd3b". Infinity has
// exponent 0x7FFF with only the integer bit set, and the quiet NaN also sets bit 62.
TEST(Extended80, KnownDoublesGiveTheirTenBytes) {
    const KnownValue cases[] = {
        {0.0, "00000000000000000000"},
        {-0.0, "00000000000000000080"},
        {1.0, "0000000000000080ff3f"},
        {-2.0, "000000000000008000c0"},
        {0.1, "00d0ccccccccccccfb3f"},
        {Limits::denorm_min(), "0000000000000080cd3b"},
        {FromBits(0x000FFFFFFFFFFFFF), "00f0ffffffffffff003c"},  // largest subnormal
        {Limits::min(), "0000000000000080013c"},
        {Limits::max(), "00f8fffffffffffffe43"},
        {-Limits::max(), "00f8fffffffffffffec3"},
        {Limits::infinity(), "0000000000000080ff7f"},
        {-Limits::infinity(), "0000000000000080ffff"},
        {Limits::quiet_NaN(), "00000000000000c0ff7f"},
    };
    // Each value is checked twice: its stored bytes against the table, then those bytes loaded and
    // narrowed back to the identical double.
    for (const KnownValue& c : cases) {
        EXPECT_EQ(Hex(DoubleToExtended(c.value)), c.bytes) << c.value;
        unsigned char bytes[kExtended80Bytes];
        StoreExtended(DoubleToExtended(c.value), bytes);
        const double back = ExtendedToDouble(LoadExtended(bytes));
        EXPECT_EQ(Bits(back), Bits(c.value)) << c.value;
    }
}

// Every value must come back bit for bit. That includes the signalling NaN, which must not turn
// quiet, and the NaN with a sign and payload, which must keep both.
TEST(Extended80, SpecialDoublesSurviveTheRoundTripBitForBit) {
    const double specials[] = {
        0.0, -0.0, Limits::denorm_min(), -Limits::denorm_min(), FromBits(0x000FFFFFFFFFFFFF),
        FromBits(0x0000000000000002), FromBits(0x0008000000000000), Limits::min(), -Limits::min(),
        FromBits(0x0010000000000001), Limits::max(), -Limits::max(), Limits::infinity(), -Limits::infinity(),
        Limits::epsilon(), 1.0 + Limits::epsilon(), 0.1, 1.23456, 9007199254740993.0, 1e308, 1e-308, 5e-324,
        FromBits(0x7FF0000000000001),  // signalling NaN with the smallest payload
        FromBits(0xFFF8000000000123),  // negative quiet NaN with a payload
    };
    for (double value : specials) {
        EXPECT_EQ(Bits(ExtendedToDouble(DoubleToExtended(value))), Bits(value)) << std::hex << Bits(value);
    }
}

TEST(Extended80, RandomBitPatternsSurviveTheRoundTrip) {
    // A fixed seed makes every run test the same 200000 patterns.
    std::mt19937_64 random(20240131);
    for (int i = 0; i < 200000; ++i) {
        const uint64_t bits = random();
        EXPECT_EQ(Bits(ExtendedToDouble(DoubleToExtended(FromBits(bits)))), bits) << std::hex << bits;
    }
    // Every exponent, with a few fractions each, including the subnormal range.
    for (uint64_t exponent = 0; exponent < 0x800; ++exponent) {
        for (uint64_t fraction : {uint64_t{0}, uint64_t{1}, uint64_t{0x8000000000000}, uint64_t{0xFFFFFFFFFFFFF}}) {
            for (uint64_t sign : {uint64_t{0}, uint64_t{1} << 63}) {
                const uint64_t bits = sign | (exponent << 52) | fraction;
                EXPECT_EQ(Bits(ExtendedToDouble(DoubleToExtended(FromBits(bits)))), bits) << std::hex << bits;
            }
        }
    }
}

// A raw extended value given as its mantissa and sign-exponent word, the double it must narrow to,
// and a label for failures.
struct Narrowing {
    TExtended80 value;
    double expected;
    const char* what;
};

// Narrowing keeps 53 of the 64 mantissa bits and drops 11, so 0x400 is exactly half of the last
// kept bit (0x800). With exponent 0x3FFF, 0x...400 is a tie that stays at the even 1.0, while
// 0x...C00 has an odd kept bit and rounds up to 1 + 2 ulp. 0x43FE is 16383 + 1023, and 0x3BCC is
// 16383 - 1075, half of denorm_min.
TEST(Extended80, WiderValuesRoundToNearestEven) {
    const double onePlusUlp = 1.0 + Limits::epsilon();
    const Narrowing cases[] = {
        {{0x8000000000000400, 0x3FFF}, 1.0, "1 + half an ulp: tie goes to the even 1"},
        {{0x8000000000000401, 0x3FFF}, onePlusUlp, "just above the tie rounds up"},
        {{0x80000000000003FF, 0x3FFF}, 1.0, "just below the tie rounds down"},
        {{0x8000000000000C00, 0x3FFF}, 1.0 + 2 * Limits::epsilon(), "tie with an odd last bit rounds up"},
        {{0xFFFFFFFFFFFFFC00, 0x43FE}, Limits::infinity(), "rounding past the largest double overflows"},
        {{0xFFFFFFFFFFFFFBFF, 0x43FE}, Limits::max(), "just below that stays the largest double"},
        {{0x8000000000000000, 0x43FF}, Limits::infinity(), "2^1024 is too large"},
        {{0x8000000000000000, 0x3BCC}, 0.0, "2^-1075 is a tie between 0 and the smallest subnormal"},
        {{0x8000000000000001, 0x3BCC}, Limits::denorm_min(), "just above it rounds up"},
        {{0xC000000000000000, 0x3BCC}, Limits::denorm_min(), "three quarters of the smallest subnormal"},
        {{0x8000000000000000, 0x0001}, 0.0, "the smallest extended normal is far below a double"},
        {{0x0000000000000001, 0x0000}, 0.0, "an extended denormal"},
        {{0xFFFFFFFFFFFFFFFF, 0x3C00}, Limits::min(), "the largest subnormal rounding up reaches the smallest normal"},
        {{0x4000000000000000, 0x3FFF}, 0.5, "an unnormal is taken at its value"},
        {{0x0000000000000000, 0x3FFF}, 0.0, "an unnormal zero"},
        {{0x0000000000000000, 0x7FFF}, Limits::infinity(), "pseudo-infinity"},
        {{0x8000000000000000, 0xBFFF}, -1.0, "negative one"},
    };
    for (const Narrowing& c : cases) {
        EXPECT_EQ(Bits(ExtendedToDouble(c.value)), Bits(c.expected)) << c.what;
    }
    // With exponent 0x7FFF and a payload only in the 11 dropped bits, narrowing must still give
    // NaN and not infinity.
    EXPECT_TRUE(std::isnan(ExtendedToDouble({0x8000000000000001, 0x7FFF}))) << "payload only in dropped bits";
    // A negative NaN with the quiet bit set also narrows to NaN.
    EXPECT_TRUE(std::isnan(ExtendedToDouble({0xC000000000000000, 0xFFFF})));
}

// 9007199254740993 is 2^53 + 1, which no double holds. An exact round trip shows that integers
// keep all 64 bits without passing through double.
TEST(Extended80, IntegersAreExactBothWays) {
    const int64_t values[] = {0, 1, -1, 127, -128, 40000, 9007199254740993LL, -9007199254740993LL,
                              std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min(),
                              std::numeric_limits<int64_t>::max() - 1};
    for (int64_t value : values) {
        EXPECT_EQ(ExtendedToInt64(Int64ToExtended(value)), value) << value;
    }
    EXPECT_EQ(Hex(Int64ToExtended(1)), "0000000000000080ff3f");
    // INT64_MIN is -2^63, so the mantissa is 0x8000000000000000 and the sign-exponent word is
    // 0x8000 | (16383 + 63) = 0xC03E.
    EXPECT_EQ(Hex(Int64ToExtended(std::numeric_limits<int64_t>::min())), "00000000000000803ec0");
}

// ExtendedToInt64 rounds halves to even, so 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Values
// beyond the int64 range, 2^63 and infinity give the nearest limit. NaN gives 0, as does a value
// whose exponent field is 0. -2^63 is exact, not clamped.
TEST(Extended80, NonIntegralOrHugeValuesBecomeTheNearestInteger) {
    EXPECT_EQ(ExtendedToInt64(DoubleToExtended(2.5)), 2);
    EXPECT_EQ(ExtendedToInt64(DoubleToExtended(3.5)), 4);
    EXPECT_EQ(ExtendedToInt64(DoubleToExtended(-2.5)), -2);
    EXPECT_EQ(ExtendedToInt64(DoubleToExtended(0.4)), 0);
    EXPECT_EQ(ExtendedToInt64(DoubleToExtended(1e300)), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(ExtendedToInt64(DoubleToExtended(-1e300)), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(ExtendedToInt64(DoubleToExtended(9223372036854775808.0)), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(ExtendedToInt64(DoubleToExtended(-9223372036854775808.0)), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(ExtendedToInt64(DoubleToExtended(Limits::infinity())), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(ExtendedToInt64(DoubleToExtended(Limits::quiet_NaN())), 0);
    EXPECT_EQ(ExtendedToInt64({0x8000000000000000, 0x0000}), 0);
}

#if defined(__x86_64__) && LDBL_MANT_DIG == 64
// Where the compiler's long double is the same 80-bit format, the hardware's own narrowing is the
// reference for well-formed encodings (normal numbers with the integer bit, denormals without it).
TEST(Extended80, NarrowingAgreesWithTheHardware) {
    // A fixed seed repeats the same 200000 encodings on every run.
    std::mt19937_64 random(7);
    for (int i = 0; i < 200000; ++i) {
        TExtended80 value;
        value.mantissa = random();
        // Exponents around the double range and its subnormal edge are the interesting ones.
        const int spread = static_cast<int>(random() % 2400) - 1200;
        // The top bit of a random value picks the sign, and the biased exponent fills the low 15
        // bits.
        value.signExponent = static_cast<uint16_t>((random() & 0x8000) | (16383 + spread));
        // The integer bit is set so every encoding is a normal number, the kind the hardware is
        // used as a reference for.
        value.mantissa |= uint64_t{1} << 63;
        // Every tenth value clears the bits set in a random word shifted right by 0 to 63. This
        // leaves significands with long runs of zero low bits, where ties and exact values occur.
        if (i % 10 == 0) value.mantissa &= ~(random() >> (random() % 64));  // short significands
        // The mask above may have cleared the integer bit, so it is set again.
        value.mantissa |= uint64_t{1} << 63;
        // The buffer is 16 zeroed bytes because the long double object can be larger than the ten
        // stored bytes, and its padding must not hold stray bits.
        unsigned char bytes[16] = {};
        StoreExtended(value, bytes);
        long double native;
        std::memcpy(&native, bytes, sizeof(native) < 16 ? sizeof(native) : 16);
        EXPECT_EQ(Bits(ExtendedToDouble(value)), Bits(static_cast<double>(native)))
            << std::hex << value.mantissa << " " << value.signExponent;
    }
}
#endif

}  // namespace
}  // namespace zr
