// The user's number and date conventions as the operating system states them, in Windows-1252 and in the
// program's date pattern letters; src/text/UFormatSettings.cpp merges them over its defaults.
// POSIX side in USystemLocalePosix.cpp (nl_langinfo of the LC_NUMERIC and LC_TIME locales), Windows side in
// USystemLocaleWin.cpp (GetLocaleInfoEx of the user's locale).
#pragma once

#include <array>
#include <string>

namespace zr {

struct TSystemLocale {
    // Numbers: stated unless the system has no locale chosen for them (C, POSIX).
    bool hasNumbers = false;
    std::string decimalSeparator;   // as stated: may be longer than one byte, or empty
    std::string thousandSeparator;  // as stated: may be empty or equal to the decimal separator
    // Dates and times: stated unless the system has no locale chosen for them. Empty texts are not stated;
    // the AM/PM designators are empty in locales on the 24-hour clock.
    bool hasDates = false;
    std::string timeSeparator;
    std::string shortDateFormat;
    std::string longDateFormat;
    std::string shortTimeFormat;
    std::string longTimeFormat;
    std::string timeAMString;
    std::string timePMString;
    std::array<std::string, 12> shortMonthNames;
    std::array<std::string, 12> longMonthNames;
    std::array<std::string, 7> shortDayNames;  // Sunday first
    std::array<std::string, 7> longDayNames;
};

// Reads the system's conventions now; never throws (what cannot be read stays unstated).
TSystemLocale ReadSystemLocale();

}  // namespace zr
