// Amounts as the windows show them and as users type them: display text in the local format.
#pragma once

#include <string_view>

namespace zr {

// The format the main window shows amounts with.
constexpr std::string_view AmountDisplayFormat = ",#######0.00";

// An amount from display text in the local format (ReadLocalNumber): a leading "-" (on the untrimmed
// text) makes it negative; only the digits and the local decimal separator are kept; what does not
// convert is 0. With a decimal comma: "1.234,56" -> 1234.56, "-12,50" -> -12.5, " -12,50" -> 12.5,
// "12.50" -> 1250.
double ParseAmount(std::string_view text);
// A grid cell that must hold a plain number in the local format (StrToFloatDef): "1.000,00" or "12 EUR"
// are no plain numbers and read 0, "1E3" reads 1000.
double ReadPlainAmount(std::string_view text);

}  // namespace zr
