// Delphi-compatible formatting of numbers and dates. The one implementation of these rules in zr:
// the program, the JSON writer's fallback and the script engine all call these.
#pragma once

#include "UDateTime.h"
#include "UFormatSettings.h"

#include <string>
#include <string_view>

namespace zr {

// FormatFloat with Delphi's pattern rules: sections ';', 0 # . , E+ E- e+ e-, quoted literals, half away
// from zero on the exact binary value. An empty pattern gives the general format (15 digits).
std::string FormatFloat(std::string_view pattern, double value);
std::string FormatFloat(std::string_view pattern, double value, const TFormatSettings& settings);

// The general format: at most `precision` significant digits, no thousands separator, scientific
// notation ("1E20", "1.5E-7") where Delphi's FloatToStrF(ffGeneral) chooses it.
std::string FloatToStrGeneral(double value, int precision, char decimalSeparator);
// FloatToStr: general format, 15 digits, the locale's decimal separator.
std::string FloatToStr(double value);
std::string FloatToStr(double value, const TFormatSettings& settings);

// FormatDateTime with Delphi's specifiers (c d dd ddd dddd ddddd dddddd m mm mmm mmmm yy yyyy h hh n nn
// s ss z zzz t tt am/pm a/p ampm / : and quoted literals).
std::string FormatDateTime(std::string_view pattern, TDateTime value);
std::string FormatDateTime(std::string_view pattern, TDateTime value, const TFormatSettings& settings);

// DateToStr / TimeToStr / DateTimeToStr with the locale's short date and long time formats.
std::string DateToStr(TDateTime value);
std::string TimeToStr(TDateTime value);
std::string DateTimeToStr(TDateTime value);

}  // namespace zr
