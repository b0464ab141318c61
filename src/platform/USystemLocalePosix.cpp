// POSIX side of the system locale: the locales that LC_ALL, LC_NUMERIC / LC_TIME and LANG name, read with
// nl_langinfo_l. The process's own C locale is left alone (newlocale instead of setlocale), so that
// nothing else in the process changes behaviour.
#ifndef _WIN32

#include "USystemLocale.h"

#include "text/UCodePage.h"

#include <cstdlib>
#include <langinfo.h>
#include <locale.h>
#include <string_view>

namespace zr {
namespace {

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

bool IsUtf8(locale_t loc) { return std::string_view(nl_langinfo_l(CODESET, loc)) == "UTF-8"; }

// Texts of the system locale arrive in its own code set; zr keeps Windows-1252.
std::string LocaleText(locale_t loc, nl_item item, bool utf8) {
    const char* raw = nl_langinfo_l(item, loc);
    std::string_view text = raw != nullptr ? raw : "";
    return utf8 ? Utf8ToCp1252(text) : std::string(text);
}

void ReadNumbers(locale_t loc, TSystemLocale& locale) {
    const bool utf8 = IsUtf8(loc);
    locale.hasNumbers = true;
    locale.decimalSeparator = LocaleText(loc, RADIXCHAR, utf8);
    locale.thousandSeparator = LocaleText(loc, THOUSEP, utf8);
}

void ReadDates(locale_t loc, TSystemLocale& locale) {
    const bool utf8 = IsUtf8(loc);
    locale.hasDates = true;
    // POSIX states no long date and no short time; the merge keeps or derives those.
    locale.pictureStyle = TDatePictureStyle::Strftime;
    locale.shortDatePicture = LocaleText(loc, D_FMT, utf8);
    locale.longTimePicture = LocaleText(loc, T_FMT, utf8);
    locale.timeAMString = LocaleText(loc, AM_STR, utf8);
    locale.timePMString = LocaleText(loc, PM_STR, utf8);
    static const nl_item kMon[12] = {MON_1, MON_2, MON_3, MON_4, MON_5, MON_6,
                                     MON_7, MON_8, MON_9, MON_10, MON_11, MON_12};
    static const nl_item kAbMon[12] = {ABMON_1, ABMON_2, ABMON_3, ABMON_4, ABMON_5, ABMON_6,
                                       ABMON_7, ABMON_8, ABMON_9, ABMON_10, ABMON_11, ABMON_12};
    static const nl_item kDay[7] = {DAY_1, DAY_2, DAY_3, DAY_4, DAY_5, DAY_6, DAY_7};
    static const nl_item kAbDay[7] = {ABDAY_1, ABDAY_2, ABDAY_3, ABDAY_4, ABDAY_5, ABDAY_6, ABDAY_7};
    for (int i = 0; i < 12; ++i) {
        locale.longMonthNames[i] = LocaleText(loc, kMon[i], utf8);
        locale.shortMonthNames[i] = LocaleText(loc, kAbMon[i], utf8);
    }
    for (int i = 0; i < 7; ++i) {  // DAY_1 is Sunday
        locale.longDayNames[i] = LocaleText(loc, kDay[i], utf8);
        locale.shortDayNames[i] = LocaleText(loc, kAbDay[i], utf8);
    }
}

}  // namespace

TSystemLocale ReadSystemLocale() {
    TSystemLocale locale;
    const std::string numericName = EffectiveLocaleName("LC_NUMERIC");
    const std::string timeName = EffectiveLocaleName("LC_TIME");
    if (!IsPlainCLocale(numericName)) {
        if (locale_t loc = newlocale(LC_NUMERIC_MASK | LC_CTYPE_MASK, numericName.c_str(), nullptr)) {
            ReadNumbers(loc, locale);
            freelocale(loc);
        }
    }
    if (!IsPlainCLocale(timeName)) {
        if (locale_t loc = newlocale(LC_TIME_MASK | LC_CTYPE_MASK, timeName.c_str(), nullptr)) {
            ReadDates(loc, locale);
            freelocale(loc);
        }
    }
    return locale;
}

}  // namespace zr

#endif  // !_WIN32
