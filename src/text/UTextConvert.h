// Reading numbers and dates written in the user's locale ("in the local format").
// Each caller decides between failure (Try..., StrTo... throwing EConvertError) and a default.
#pragma once

#include "UDateTime.h"
#include "UFormatSettings.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zr {

// Conversion failure; the message is the RTL's text, e.g. "'abc' ist kein gültiger Gleitkommawert".
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Delphi's TextToFloat: leading and trailing blanks allowed, optional sign, digits with the locale's
// decimal separator, optional exponent; no thousands separators.
bool TryStrToFloat(std::string_view text, double& out);
bool TryStrToFloat(std::string_view text, double& out, const TFormatSettings& settings);
double StrToFloat(std::string_view text);  // throws EConvertError
double StrToFloatDef(std::string_view text, double fallback);

// Integers: decimal, or hexadecimal with "$" or "0x"; leading blanks allowed; range-checked.
bool TryStrToInt(std::string_view text, int32_t& out);
bool TryStrToInt64(std::string_view text, int64_t& out);
int32_t StrToInt(std::string_view text);    // throws EConvertError "'x' ist kein gültiger Integerwert"
int64_t StrToInt64(std::string_view text);
int32_t StrToIntDef(std::string_view text, int32_t fallback);

// Dates in the locale's short date format order (d, m, y in the order the format names them), with the
// date separator; a two-digit year is taken in the window of the current century. Times "h:n[:s[.z]]".
bool TryStrToDate(std::string_view text, TDateTime& out);
bool TryStrToDate(std::string_view text, TDateTime& out, const TFormatSettings& settings);
bool TryStrToTime(std::string_view text, TDateTime& out);
bool TryStrToDateTime(std::string_view text, TDateTime& out);
TDateTime StrToDate(std::string_view text);      // throws EConvertError
TDateTime StrToTime(std::string_view text);
TDateTime StrToDateTime(std::string_view text);

}  // namespace zr
