// The user's number and date conventions: one process-wide settings object, read from the system at start.
// Tests set what they need through SetFormatSettings / ScopedFormatSettings and never depend on the
// locales installed on the machine.
#pragma once

#include <array>
#include <string>

namespace zr {

struct TFormatSettings {
    char DecimalSeparator = ',';
    char ThousandSeparator = '.';
    char DateSeparator = '.';
    char TimeSeparator = ':';
    std::string ShortDateFormat = "dd.mm.yyyy";
    std::string LongDateFormat = "dddd, d. mmmm yyyy";
    std::string ShortTimeFormat = "hh:nn";
    std::string LongTimeFormat = "hh:nn:ss";
    std::string TimeAMString = "";
    std::string TimePMString = "";
    std::array<std::string, 12> ShortMonthNames;
    std::array<std::string, 12> LongMonthNames;
    std::array<std::string, 7> ShortDayNames;  // Sunday first, as Delphi
    std::array<std::string, 7> LongDayNames;
};

// German conventions (decimal comma, "dd.mm.yyyy", German month and day names in Windows-1252).
TFormatSettings GermanFormatSettings();
// US English conventions (decimal point, thousands comma, "m/d/yyyy", "h:nn AMPM"); the "C locale" of tests.
TFormatSettings EnglishFormatSettings();

// The process-wide settings in force now.
const TFormatSettings& FormatSettings();
void SetFormatSettings(const TFormatSettings& settings);
// The settings as they were read at program start (JSON number reading follows these, not later changes).
const TFormatSettings& StartupFormatSettings();
// Reads the system locale (nl_langinfo on POSIX, the user's locale on Windows); C and POSIX locales give
// the German conventions. Sets both the current and the start-up settings.
void InitFormatSettingsFromSystem();

// Restores the settings in force at construction when it goes out of scope.
class ScopedFormatSettings {
public:
    ScopedFormatSettings();
    explicit ScopedFormatSettings(const TFormatSettings& replacement);
    ~ScopedFormatSettings();
    ScopedFormatSettings(const ScopedFormatSettings&) = delete;
    ScopedFormatSettings& operator=(const ScopedFormatSettings&) = delete;

private:
    TFormatSettings saved_;
};

}  // namespace zr
