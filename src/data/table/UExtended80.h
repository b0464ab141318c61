// The 80-bit extended-precision number of the content stream (64-bit significand with an explicit integer
// bit, 15-bit exponent with bias 16383, sign bit), converted without relying on a native long double:
// Windows compilers have none of that width.
#pragma once

#include <cstdint>

namespace zr {

struct TExtended80 {
    uint64_t mantissa = 0;      // bit 63 is the explicit integer bit
    uint16_t signExponent = 0;  // bit 15 sign, bits 0-14 biased exponent
};

constexpr int kExtended80Bytes = 10;

// Exact: every double (zeros, subnormals, infinities, NaN payloads) has an extended twin.
TExtended80 DoubleToExtended(double value);
// Rounds to nearest, ties to even; too large gives infinity, too small a subnormal or zero. NaNs stay NaNs.
// Denormal and unnormal encodings are taken at their numeric value.
double ExtendedToDouble(const TExtended80& value);
// Exact for every 64-bit integer.
TExtended80 Int64ToExtended(int64_t value);
// Exact for integral values in range; a fraction rounds to nearest, ties to even; out of range and
// infinities saturate; NaN gives 0.
int64_t ExtendedToInt64(const TExtended80& value);

// Ten bytes, little-endian: the significand, then sign and exponent.
void StoreExtended(const TExtended80& value, unsigned char* out);
TExtended80 LoadExtended(const unsigned char* in);

}  // namespace zr
