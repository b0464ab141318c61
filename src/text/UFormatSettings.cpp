#include "UFormatSettings.h"

#include "UCodePage.h"

#include <clocale>
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>
#include <string_view>

namespace zr {

namespace {

TFormatSettings& Current() {
    static TFormatSettings settings = GermanFormatSettings();
    return settings;
}

TFormatSettings& Startup() {
    static TFormatSettings settings = GermanFormatSettings();
    return settings;
}

// The locale name in force for one category, as setlocale(category, "") would pick it.
std::string EffectiveLocaleName(const char* categoryVariable) {
    for (const char* name : {"LC_ALL", categoryVariable, "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return value;
    }
    return "C";
}

bool IsPlainCLocale(std::string_view name) {
    return name == "C" || name == "POSIX" || name.substr(0, 2) == "C." || name.substr(0, 2) == "C@";
}

// Texts of the system locale arrive in its own code set; zr keeps Windows-1252.
std::string LocaleText(locale_t loc, nl_item item, bool utf8) {
    const char* raw = nl_langinfo_l(item, loc);
    std::string_view text = raw != nullptr ? raw : "";
    return utf8 ? Utf8ToCp1252(text) : std::string(text);
}

// Turns a strftime pattern (%d.%m.%Y) into the Delphi pattern (dd.mm.yyyy). A '/' in the result stands for
// the date separator, which callers take from the same pattern.
std::string StrftimeToDelphi(std::string_view fmt) {
    std::string out;
    for (size_t i = 0; i < fmt.size(); ++i) {
        char c = fmt[i];
        if (c != '%' || i + 1 >= fmt.size()) {
            if (c == '\'' || c == '"' || (std::string_view("dmyhnsztacDMYHNSZTAC").find(c) != std::string_view::npos)) {
                out += '"';
                out += c;
                out += '"';
            } else {
                out += c;
            }
            continue;
        }
        char spec = fmt[++i];
        while ((spec == '-' || spec == '_' || spec == '0' || spec == 'E' || spec == 'O') && i + 1 < fmt.size()) {
            spec = fmt[++i];  // glibc flags and modifiers do not change what is shown here
        }
        switch (spec) {
            case 'd': out += "dd"; break;
            case 'e': out += "d"; break;
            case 'm': out += "mm"; break;
            case 'y': out += "yy"; break;
            case 'Y': out += "yyyy"; break;
            case 'b': case 'h': out += "mmm"; break;
            case 'B': out += "mmmm"; break;
            case 'a': out += "ddd"; break;
            case 'A': out += "dddd"; break;
            case 'H': out += "hh"; break;
            case 'k': out += "h"; break;
            case 'I': out += "hh"; break;
            case 'l': out += "h"; break;
            case 'M': out += "nn"; break;
            case 'S': out += "ss"; break;
            case 'p': case 'P': out += "ampm"; break;
            case 'T': out += "hh:nn:ss"; break;
            case 'R': out += "hh:nn"; break;
            case 'r': out += "hh:nn:ss ampm"; break;
            case 'D': out += "mm/dd/yy"; break;
            case 'F': out += "yyyy-mm-dd"; break;
            case '%': out += '%'; break;
            default: break;  // time zones, week numbers: nothing Delphi can show
        }
    }
    return out;
}

// The first character of a strftime date pattern that is not part of a conversion: the date separator.
char SeparatorOf(std::string_view fmt, char fallback) {
    for (size_t i = 0; i < fmt.size(); ++i) {
        if (fmt[i] == '%') {
            ++i;
            continue;
        }
        if (fmt[i] != ' ') return fmt[i];
    }
    return fallback;
}

std::string WithoutSeconds(std::string_view longTime) {
    std::string out(longTime);
    for (const char* sec : {":ss", ":s"}) {
        size_t pos = out.find(sec);
        if (pos != std::string::npos) {
            out.erase(pos, std::string_view(sec).size());
            break;
        }
    }
    return out;
}

void ReadNumeric(locale_t loc, TFormatSettings& s) {
    const bool utf8 = std::string_view(nl_langinfo_l(CODESET, loc)) == "UTF-8";
    std::string radix = LocaleText(loc, RADIXCHAR, utf8);
    std::string thousands = LocaleText(loc, THOUSEP, utf8);
    if (radix.size() == 1) s.DecimalSeparator = radix[0];
    // A locale without a one-byte thousands separator (or one that uses a non-breaking space in UTF-8)
    // still needs one that differs from the decimal separator.
    if (thousands.size() == 1 && thousands[0] != s.DecimalSeparator) {
        s.ThousandSeparator = thousands[0];
    } else {
        s.ThousandSeparator = s.DecimalSeparator == ',' ? '.' : ',';
    }
}

void ReadTime(locale_t loc, TFormatSettings& s) {
    const bool utf8 = std::string_view(nl_langinfo_l(CODESET, loc)) == "UTF-8";
    const std::string dateFmt = nl_langinfo_l(D_FMT, loc);
    const std::string timeFmt = nl_langinfo_l(T_FMT, loc);
    s.DateSeparator = SeparatorOf(dateFmt, s.DateSeparator);
    s.ShortDateFormat = StrftimeToDelphi(dateFmt);
    std::string longTime = StrftimeToDelphi(timeFmt);
    if (!longTime.empty()) {
        s.LongTimeFormat = longTime;
        s.ShortTimeFormat = WithoutSeconds(longTime);
    }
    s.TimeAMString = LocaleText(loc, AM_STR, utf8);
    s.TimePMString = LocaleText(loc, PM_STR, utf8);
    static const nl_item kMon[12] = {MON_1, MON_2, MON_3, MON_4, MON_5, MON_6,
                                     MON_7, MON_8, MON_9, MON_10, MON_11, MON_12};
    static const nl_item kAbMon[12] = {ABMON_1, ABMON_2, ABMON_3, ABMON_4, ABMON_5, ABMON_6,
                                       ABMON_7, ABMON_8, ABMON_9, ABMON_10, ABMON_11, ABMON_12};
    static const nl_item kDay[7] = {DAY_1, DAY_2, DAY_3, DAY_4, DAY_5, DAY_6, DAY_7};
    static const nl_item kAbDay[7] = {ABDAY_1, ABDAY_2, ABDAY_3, ABDAY_4, ABDAY_5, ABDAY_6, ABDAY_7};
    for (int i = 0; i < 12; ++i) {
        s.LongMonthNames[i] = LocaleText(loc, kMon[i], utf8);
        s.ShortMonthNames[i] = LocaleText(loc, kAbMon[i], utf8);
    }
    for (int i = 0; i < 7; ++i) {  // DAY_1 is Sunday, as in Delphi
        s.LongDayNames[i] = LocaleText(loc, kDay[i], utf8);
        s.ShortDayNames[i] = LocaleText(loc, kAbDay[i], utf8);
    }
}

}  // namespace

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

void SetFormatSettings(const TFormatSettings& settings) { Current() = settings; }

const TFormatSettings& StartupFormatSettings() { return Startup(); }

void InitFormatSettingsFromSystem() {
    // The program speaks German, so a system without a chosen locale (C, POSIX) gets German conventions;
    // each category that names a real locale overrides its part. The process's own C locale is left
    // alone (newlocale instead of setlocale) so that nothing else in the process changes behaviour.
    TFormatSettings s = GermanFormatSettings();
    const std::string numericName = EffectiveLocaleName("LC_NUMERIC");
    const std::string timeName = EffectiveLocaleName("LC_TIME");
    if (!IsPlainCLocale(numericName)) {
        if (locale_t loc = newlocale(LC_NUMERIC_MASK | LC_CTYPE_MASK, numericName.c_str(), nullptr)) {
            ReadNumeric(loc, s);
            freelocale(loc);
        }
    }
    if (!IsPlainCLocale(timeName)) {
        if (locale_t loc = newlocale(LC_TIME_MASK | LC_CTYPE_MASK, timeName.c_str(), nullptr)) {
            ReadTime(loc, s);
            freelocale(loc);
        }
    }
    Current() = s;
    Startup() = s;
}

ScopedFormatSettings::ScopedFormatSettings() : saved_(FormatSettings()) {}

ScopedFormatSettings::ScopedFormatSettings(const TFormatSettings& replacement) : saved_(FormatSettings()) {
    SetFormatSettings(replacement);
}

ScopedFormatSettings::~ScopedFormatSettings() { SetFormatSettings(saved_); }

}  // namespace zr
