/*
 * Converts between doubles, 64-bit integers and the 80-bit extended format using integer
 * arithmetic on its significand and exponent. Widening to extended is exact and only rebiases and
 * shifts. Narrowing goes through ShiftRightRounded and saturates or gives infinity where the value
 * does not fit. StoreExtended and LoadExtended move the fields to and from the ten-byte
 * little-endian form whatever the host's byte order.
 */
#include "data/table/UExtended80.h"

#include <bit>
#include <cstring>
#include <limits>

namespace zr {
namespace {

constexpr int kBias80 = 16383;
constexpr int kBias64 = 1023;
constexpr uint16_t kMaxExponent80 = 0x7FFF;
constexpr uint64_t kIntegerBit = uint64_t{1} << 63;
constexpr uint64_t kFraction52 = (uint64_t{1} << 52) - 1;
constexpr uint64_t kSign64 = uint64_t{1} << 63;

// Shifts `m` right by `s` bits (1 and up), rounding to nearest with ties to even.
uint64_t ShiftRightRounded(uint64_t m, int s) {
    if (s > 64) return 0;  // below half of the last place
    // A shift by 64 is undefined for a 64-bit value, so that width is handled apart. Example: m =
    // 0b1011 with s = 2 keeps 0b10, and its rest 0b11 is above the half 0b10, giving 3. m = 0b110
    // with s = 2 is a tie on an odd 1 and gives 2.
    const uint64_t kept = s == 64 ? 0 : m >> s;
    const uint64_t rest = s == 64 ? m : m & ((uint64_t{1} << s) - 1);
    const uint64_t half = uint64_t{1} << (s - 1);
    if (rest > half || (rest == half && (kept & 1) != 0)) return kept + 1;
    return kept;
}

}  // namespace

TExtended80 DoubleToExtended(double value) {
    const auto bits = std::bit_cast<uint64_t>(value);
    const uint16_t sign = (bits & kSign64) != 0 ? 0x8000 : 0;
    const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
    const uint64_t fraction = bits & kFraction52;
    TExtended80 out;
    if (exponent == 0x7FF) {
        // Infinity keeps only the integer bit; a NaN keeps its payload and its quiet bit in place.
        out.mantissa = kIntegerBit | (fraction << 11);
        out.signExponent = sign | kMaxExponent80;
    } else if (exponent == 0) {
        if (fraction != 0) {
            // Subnormal doubles are normal numbers in the wider exponent range.
            const int shift = std::countl_zero(fraction);
            out.mantissa = fraction << shift;
            // The value is fraction * 2^-1074. After the shift the top bit sits at 63, so the
            // exponent is 63 - 1074 - shift. The smallest subnormal (fraction 1, shift 63) becomes
            // exponent 15309 with mantissa 2^63.
            out.signExponent = static_cast<uint16_t>(sign | (kBias80 - 1074 + 63 - shift));
        } else {
            out.signExponent = sign;
        }
    } else {
        // The 52 fraction bits moved up by 11 land just under the explicit integer bit. 1.0
        // (exponent 1023) becomes mantissa 2^63 with exponent 16383.
        out.mantissa = kIntegerBit | (fraction << 11);
        out.signExponent = static_cast<uint16_t>(sign | (exponent - kBias64 + kBias80));
    }
    return out;
}

double ExtendedToDouble(const TExtended80& value) {
    const uint64_t sign = (value.signExponent & 0x8000) != 0 ? kSign64 : 0;
    const int exponent = value.signExponent & kMaxExponent80;
    uint64_t m = value.mantissa;
    if (exponent == kMaxExponent80) {
        if ((m & ~kIntegerBit) == 0) return std::bit_cast<double>(sign | (uint64_t{0x7FF} << 52));
        uint64_t fraction = (m >> 11) & kFraction52;
        if (fraction == 0) fraction = uint64_t{1} << 51;  // payload only in the dropped bits: stay a NaN
        return std::bit_cast<double>(sign | (uint64_t{0x7FF} << 52) | fraction);
    }
    if (m == 0) return std::bit_cast<double>(sign);
    // value = m * 2^(e - bias - 63), with e = 1 for the denormal encodings.
    const int leading = std::countl_zero(m);
    m <<= leading;
    int unbiased = (exponent == 0 ? 1 : exponent) - kBias80 - leading;  // value = 1.f * 2^unbiased
    if (unbiased > kBias64) return std::bit_cast<double>(sign | (uint64_t{0x7FF} << 52));
    if (unbiased >= 1 - kBias64) {
        uint64_t significand = ShiftRightRounded(m, 11);
        // Rounding 64 bits to 53 can carry into bit 53: m = 2^64 - 1 rounds to 2^53. One shift
        // right and a higher exponent restore 53 bits.
        if (significand >> 53 != 0) {
            significand >>= 1;
            if (++unbiased > kBias64) return std::bit_cast<double>(sign | (uint64_t{0x7FF} << 52));
        }
        return std::bit_cast<double>(sign | (static_cast<uint64_t>(unbiased + kBias64) << 52) |
                                     (significand & kFraction52));
    }
    // Subnormal result: the fraction counts units of 2^-1074; rounding up may reach the smallest normal,
    // which the same bit pattern then expresses.
    const int shift = 11 + (1 - kBias64 - unbiased);
    // Example: unbiased -1074 gives shift 63, and m = 2^63 rounds to 1, the smallest subnormal.
    // Beyond a shift of 64 the result is a signed zero.
    return std::bit_cast<double>(sign | ShiftRightRounded(m, shift));
}

TExtended80 Int64ToExtended(int64_t value) {
    TExtended80 out;
    if (value == 0) return out;
    const bool negative = value < 0;
    // Negating in unsigned arithmetic also covers INT64_MIN, whose magnitude 2^63 has no positive
    // int64 form.
    const uint64_t magnitude = negative ? ~static_cast<uint64_t>(value) + 1 : static_cast<uint64_t>(value);
    const int leading = std::countl_zero(magnitude);
    out.mantissa = magnitude << leading;
    out.signExponent = static_cast<uint16_t>((negative ? 0x8000 : 0) | (kBias80 + 63 - leading));
    return out;
}

int64_t ExtendedToInt64(const TExtended80& value) {
    const bool negative = (value.signExponent & 0x8000) != 0;
    const int exponent = value.signExponent & kMaxExponent80;
    const uint64_t m = value.mantissa;
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    if (exponent == kMaxExponent80) {
        if ((m & ~kIntegerBit) != 0) return 0;
        return negative ? kMin : kMax;
    }
    if (m == 0) return 0;
    // Example: 5 is mantissa 5 * 2^61 with exponent 16385, so scale is -61 and the shift gives 5
    // back.
    const int scale = (exponent == 0 ? 1 : exponent) - kBias80 - 63;  // value = m * 2^scale
    uint64_t magnitude;
    if (scale >= 0) {
        if (scale >= 64 || m > (~uint64_t{0} >> scale)) return negative ? kMin : kMax;
        magnitude = m << scale;
    } else {
        // Clamping the shift to 65 sends every tiny value to 0 through ShiftRightRounded's first
        // branch.
        magnitude = ShiftRightRounded(m, -scale > 65 ? 65 : -scale);
    }
    if (negative) {
        // A negative magnitude of exactly 2^63 is INT64_MIN itself; larger magnitudes saturate to
        // it.
        if (magnitude >= kIntegerBit) return kMin;
        return -static_cast<int64_t>(magnitude);
    }
    return magnitude > static_cast<uint64_t>(kMax) ? kMax : static_cast<int64_t>(magnitude);
}

void StoreExtended(const TExtended80& value, unsigned char* out) {
    for (int i = 0; i < 8; ++i) out[i] = static_cast<unsigned char>(value.mantissa >> (8 * i));
    out[8] = static_cast<unsigned char>(value.signExponent & 0xFF);
    out[9] = static_cast<unsigned char>(value.signExponent >> 8);
}

TExtended80 LoadExtended(const unsigned char* in) {
    TExtended80 out;
    for (int i = 0; i < 8; ++i) out.mantissa |= static_cast<uint64_t>(in[i]) << (8 * i);
    out.signExponent = static_cast<uint16_t>(in[8] | (in[9] << 8));
    return out;
}

}  // namespace zr
