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
// Sets both the current and the start-up settings (at program start, from the system's conventions).
void InitFormatSettings(const TFormatSettings& settings);

// The user's number and date conventions as the operating system states them: texts in Windows-1252, date
// and time pictures in the system's own notation. platform/USystemLocale reads them; FormatSettingsFromSystem
// turns them into settings.
enum class TDatePictureStyle { Strftime, Windows };
struct TSystemLocale {
    // Numbers: stated unless the system has no locale chosen for them (C, POSIX).
    bool hasNumbers = false;
    std::string decimalSeparator;   // as stated: may be longer than one byte, or empty
    std::string thousandSeparator;  // as stated: may be empty or equal to the decimal separator
    // Dates and times: stated unless the system has no locale chosen for them. Empty texts are not stated;
    // the AM/PM designators are empty in locales on the 24-hour clock.
    bool hasDates = false;
    TDatePictureStyle pictureStyle = TDatePictureStyle::Strftime;
    std::string timeSeparator;
    std::string shortDatePicture;
    std::string longDatePicture;
    std::string shortTimePicture;
    std::string longTimePicture;
    std::string timeAMString;
    std::string timePMString;
    std::array<std::string, 12> shortMonthNames;
    std::array<std::string, 12> longMonthNames;
    std::array<std::string, 7> shortDayNames;  // Sunday first
    std::array<std::string, 7> longDayNames;
};
// The German conventions with what the system states laid over them: the program speaks German, so a
// system without a chosen locale (C, POSIX) keeps German conventions.
TFormatSettings FormatSettingsFromSystem(const TSystemLocale& locale);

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
