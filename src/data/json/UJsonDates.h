// Date and time texts in documents: "2024-03-05T07:08:09.010Z" (no time-zone conversion).
#pragma once

#include "text/UDateTime.h"

#include <string>
#include <string_view>

namespace zr {

// yyyy-mm-ddThh:nn:ss.zzzZ, every field left-filled with zeros.
std::string DateTimeToJsonText(TDateTime value);
// Reads the fields at fixed positions (year 1-4, month 6-7, day 9-10, hour 12-13, minute 15-16, second
// 18-19, milliseconds 21-23) without looking at the separators. Throws EConvertError "InvalidDateTime"
// for an impossible date or time, and the integer-conversion error for a field that is no number.
TDateTime JsonTextToDateTime(std::string_view text);
// As above, but each field is its leading digits (0 when none), and an empty text or an impossible date
// or time gives `fallback` (the zero date-time by default).
TDateTime JsonTextToDateTimeDef(std::string_view text, TDateTime fallback = 0);

}  // namespace zr
