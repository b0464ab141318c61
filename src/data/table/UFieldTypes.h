// The field types of the in-memory table. Their codes appear in structure texts and decide how a value
// travels in the content stream, so they never change.
#pragma once

#include <cstdint>

namespace zr {

// Any int fits: a structure text may name codes that no table can open.
enum TFieldType : int {
    ftUnknown = 0,
    ftString = 1,
    ftSmallint = 2,
    ftInteger = 3,
    ftWord = 4,
    ftBoolean = 5,
    ftFloat = 6,
    ftCurrency = 7,
    ftBCD = 8,
    ftDate = 9,
    ftTime = 10,
    ftDateTime = 11,
    ftBytes = 12,
    ftVarBytes = 13,
    ftAutoInc = 14,
    ftBlob = 15,
    ftMemo = 16,
    ftGraphic = 17,
    ftFmtMemo = 18,
    ftParadoxOle = 19,
    ftDBaseOle = 20,
    ftTypedBinary = 21,
    ftCursor = 22,
    ftFixedChar = 23,
    ftWideString = 24,
    ftLargeint = 25,
    ftADT = 26,
};

// How a record holds the value of a field of that type.
enum class TValueKind : uint8_t {
    None,     // ftADT: accepted, holds no value
    Integer,  // 2, 3, 4, 14, 25
    Boolean,  // 5
    Float,    // 6, 7, 8, 9, 10, 11 (dates as days since 30 December 1899)
    Text,     // texts, byte strings, blobs and memos
};

// 1 to 21 except nothing, 23 to 26; 0, 22 and 27 upwards are refused when a table opens.
bool IsSupportedFieldType(TFieldType type);
// The kind of a supported type (an unsupported one gives None).
TValueKind ValueKindOf(TFieldType type);
// 2, 3, 4, 14, 25.
bool IsIntegerType(TFieldType type);
// 1, 23, 24: texts limited to the field's size.
bool IsSizedTextType(TFieldType type);
// 15 to 21: byte strings of any length that blob streams work on.
bool IsBlobType(TFieldType type);
// 7 and 8: amounts kept to four decimal places.
bool IsCurrencyType(TFieldType type);
// 9, 10, 11.
bool IsDateTimeType(TFieldType type);

// Keeps an integer within the range of the field's type, as a store into a field of that width does.
int64_t WrapToFieldWidth(TFieldType type, int64_t value);
// Rounds an amount to four decimal places (ties to even, as a conversion to a currency value does).
double RoundCurrency(double value);

}  // namespace zr
