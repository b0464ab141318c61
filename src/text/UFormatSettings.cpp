/*
 * Keeps two process-wide settings objects, the current one and the one fixed at start-up, and
 * turns a system locale description into settings. Each object is built from the German defaults
 * on first use. FormatSettingsFromSystem starts from GermanFormatSettings and lays the stated
 * number and date parts over it, converting the date pictures with the UDatePatterns converters.
 * InitFormatSettings sets both objects and SetFormatSettings sets only the current one.
 * ScopedFormatSettings copies the current one on construction and writes it back on destruction.
 */
#include "UFormatSettings.h"

#include "UDatePatterns.h"

namespace zr {

namespace {

// A function-local static, built from the German defaults on the first call, so reading the
// settings before InitFormatSettings still gives complete German conventions.
TFormatSettings& Current() {
    static TFormatSettings settings = GermanFormatSettings();
    return settings;
}

// This is a separate object from Current(), so SetFormatSettings and ScopedFormatSettings never
// change what StartupFormatSettings returns.
TFormatSettings& Startup() {
    static TFormatSettings settings = GermanFormatSettings();
    return settings;
}

// Numbers: a one-byte decimal separator is taken; the thousands separator must be one byte and differ
// from the decimal separator, else the other of ',' and '.' serves (a locale without one still needs one).
void MergeNumbers(const TSystemLocale& locale, TFormatSettings& s) {
    // A decimal separator that is empty or longer than one byte keeps the value already in s, and
    // the thousands check below compares against that result.
    if (locale.decimalSeparator.size() == 1) s.DecimalSeparator = locale.decimalSeparator[0];
    if (locale.thousandSeparator.size() == 1 && locale.thousandSeparator[0] != s.DecimalSeparator) {
        s.ThousandSeparator = locale.thousandSeparator[0];
    } else {
        // For example, a decimal "." with a thousands separator of "." or "" gives ',', and a
        // decimal ',' gives '.'.
        s.ThousandSeparator = s.DecimalSeparator == ',' ? '.' : ',';
    }
}

template <size_t N>
void MergeNames(const std::array<std::string, N>& stated, std::array<std::string, N>& names) {
    // Only non-empty entries replace, so a locale that states only some names keeps the defaults
    // at the other positions.
    for (size_t i = 0; i < N; ++i) {
        if (!stated[i].empty()) names[i] = stated[i];
    }
}

// Dates: what the locale states replaces the default; a short time not stated is the long one without
// seconds. The designators are taken even when empty (a locale on the 24-hour clock has none).
std::string PatternOf(const TSystemLocale& locale, const std::string& picture) {
    // An unstated picture stays empty, which MergeDates reads as "keep the default".
    if (picture.empty()) return picture;
    return locale.pictureStyle == TDatePictureStyle::Windows ? WindowsPictureToPattern(picture)
                                                            : StrftimeToPattern(picture);
}

void MergeDates(const TSystemLocale& locale, TFormatSettings& s) {
    const std::string shortDate = PatternOf(locale, locale.shortDatePicture);
    const std::string longDate = PatternOf(locale, locale.longDatePicture);
    const std::string shortTime = PatternOf(locale, locale.shortTimePicture);
    const std::string longTime = PatternOf(locale, locale.longTimePicture);
    if (!shortDate.empty()) {
        s.ShortDateFormat = shortDate;
        // The separator is taken from the stated short date pattern, with the current separator
        // passed as the fallback.
        s.DateSeparator = DateSeparatorOfPattern(shortDate, s.DateSeparator);
    }
    if (!longDate.empty()) s.LongDateFormat = longDate;
    if (locale.timeSeparator.size() == 1) s.TimeSeparator = locale.timeSeparator[0];
    // This sets the short time from the long one first, so a stated short time on the next step
    // overrides the derived one. In the other order the stated short time would be lost.
    if (!longTime.empty()) {
        s.LongTimeFormat = longTime;
        s.ShortTimeFormat = PatternWithoutSeconds(longTime);
    }
    if (!shortTime.empty()) s.ShortTimeFormat = shortTime;
    s.TimeAMString = locale.timeAMString;
    s.TimePMString = locale.timePMString;
    MergeNames(locale.shortMonthNames, s.ShortMonthNames);
    MergeNames(locale.longMonthNames, s.LongMonthNames);
    MergeNames(locale.shortDayNames, s.ShortDayNames);
    MergeNames(locale.longDayNames, s.LongDayNames);
}

}  // namespace

// Sets every field explicitly. The scalar values equal the TFormatSettings member defaults, and
// the name arrays, which the struct leaves empty, are filled here.
TFormatSettings GermanFormatSettings() {
    TFormatSettings s;
    s.DecimalSeparator = ',';
    s.ThousandSeparator = '.';
    s.DateSeparator = '.';
    s.TimeSeparator = ':';
    s.ShortDateFormat = "dd.mm.yyyy";
    s.LongDateFormat = "dddd, d. mmmm yyyy";
    s.ShortTimeFormat = "hh:nn";
    s.LongTimeFormat = "hh:nn:ss";
    s.TimeAMString = "";
    s.TimePMString = "";
    s.ShortMonthNames = {"Jan", "Feb", "M\xE4r", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
    s.LongMonthNames = {"Januar", "Februar", "M\xE4rz",     "April",   "Mai",      "Juni",
                        "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    s.ShortDayNames = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
    s.LongDayNames = {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};
    return s;
}

TFormatSettings EnglishFormatSettings() {
    TFormatSettings s;
    s.DecimalSeparator = '.';
    s.ThousandSeparator = ',';
    s.DateSeparator = '/';
    s.TimeSeparator = ':';
    s.ShortDateFormat = "m/d/yyyy";
    s.LongDateFormat = "dddd, mmmm d, yyyy";
    s.ShortTimeFormat = "h:nn AMPM";
    s.LongTimeFormat = "h:nn:ss AMPM";
    s.TimeAMString = "AM";
    s.TimePMString = "PM";
    s.ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    s.LongMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                        "July",    "August",   "September", "October", "November", "December"};
    s.ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    s.LongDayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    return s;
}

const TFormatSettings& FormatSettings() { return Current(); }

// Changes only the current settings. The start-up copy stays as InitFormatSettings left it.
void SetFormatSettings(const TFormatSettings& settings) { Current() = settings; }

const TFormatSettings& StartupFormatSettings() { return Startup(); }

void InitFormatSettings(const TFormatSettings& settings) {
    Current() = settings;
    Startup() = settings;
}

TFormatSettings FormatSettingsFromSystem(const TSystemLocale& locale) {
    // Each part that the system states overrides the German defaults.
    TFormatSettings s = GermanFormatSettings();
    // With both flags false the result is the plain German settings.
    if (locale.hasNumbers) MergeNumbers(locale, s);
    if (locale.hasDates) MergeDates(locale, s);
    return s;
}

// Both constructors copy the current settings before any change. The default one only guards
// changes made inside the scope.
ScopedFormatSettings::ScopedFormatSettings() : saved_(FormatSettings()) {}

ScopedFormatSettings::ScopedFormatSettings(const TFormatSettings& replacement) : saved_(FormatSettings()) {
    SetFormatSettings(replacement);
}

// Writes back the saved copy whatever was set meanwhile. Nested scopes therefore restore in
// reverse order, the outermost last.
ScopedFormatSettings::~ScopedFormatSettings() { SetFormatSettings(saved_); }

}  // namespace zr
