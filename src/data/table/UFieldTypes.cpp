/*
 * Classifies field type codes by ranges and sets of codes, and adjusts values to what a field of a
 * given type holds.
 */
#include "data/table/UFieldTypes.h"

#include <cmath>

namespace zr {

bool IsSupportedFieldType(TFieldType type) {
    return (type >= ftString && type <= ftTypedBinary) || (type >= ftFixedChar && type <= ftADT);
}

TValueKind ValueKindOf(TFieldType type) {
    // Integer types are tested before the float range. Whatever is neither integer, boolean nor in
    // 6 to 11 (that is, 1, 12, 13, 15 to 21, 23 and 24) becomes Text.
    if (!IsSupportedFieldType(type) || type == ftADT) return TValueKind::None;
    if (IsIntegerType(type)) return TValueKind::Integer;
    if (type == ftBoolean) return TValueKind::Boolean;
    if (type >= ftFloat && type <= ftDateTime) return TValueKind::Float;
    return TValueKind::Text;
}

bool IsIntegerType(TFieldType type) {
    return type == ftSmallint || type == ftInteger || type == ftWord || type == ftAutoInc || type == ftLargeint;
}

bool IsSizedTextType(TFieldType type) { return type == ftString || type == ftFixedChar || type == ftWideString; }

bool IsBlobType(TFieldType type) { return type >= ftBlob && type <= ftTypedBinary; }

bool IsCurrencyType(TFieldType type) { return type == ftCurrency || type == ftBCD; }

bool IsDateTimeType(TFieldType type) { return type == ftDate || type == ftTime || type == ftDateTime; }

int64_t WrapToFieldWidth(TFieldType type, int64_t value) {
    switch (type) {
        // The cast keeps the low bits: 40000 becomes -25536 as ftSmallint, and -1 becomes 65535 as
        // ftWord.
        case ftSmallint: return static_cast<int16_t>(value);
        case ftWord: return static_cast<uint16_t>(value);
        case ftInteger:
        case ftAutoInc: return static_cast<int32_t>(value);
        default: return value;
    }
}

double RoundCurrency(double value) {
    if (!std::isfinite(value)) return value;
    const double scaled = value * 10000.0;
    // Beyond 2^52 a double has no fraction left to round.
    if (std::fabs(scaled) >= 4503599627370496.0) return value;
    // nearbyint follows the current rounding mode, which is ties to even by default: a scaled 2.5
    // gives 2 and 3.5 gives 4.
    return std::nearbyint(scaled) / 10000.0;
}

}  // namespace zr
