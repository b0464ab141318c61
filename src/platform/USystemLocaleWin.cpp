// Windows side of the system locale: the user's locale (GetLocaleInfoEx with LOCALE_NAME_USER_DEFAULT),
// its texts turned into Windows-1252; text/UFormatSettings turns its pictures into the program's patterns.
#ifdef _WIN32

#include "USystemLocale.h"

#include "UPlatformFiles.h"

#include <windows.h>

namespace zr {
namespace {

// One value of the user's locale as UTF-16; empty when the system does not know it.
std::wstring LocaleValue(LCTYPE type) {
    const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, nullptr, 0);
    if (length <= 1) return {};
    std::wstring value(static_cast<size_t>(length), L'\0');
    const int written = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, value.data(), length);
    value.resize(written > 0 ? static_cast<size_t>(written - 1) : 0);  // without the terminating zero
    return value;
}

std::string LocaleText(LCTYPE type) { return WideToCp1252(LocaleValue(type)); }

// Thousands separators that Windows-1252 lacks (narrow and thin no-break spaces, as in French) become the
// no-break space it has, rather than '?'.
std::string SeparatorText(LCTYPE type) {
    std::wstring value = LocaleValue(type);
    for (wchar_t& c : value) {
        if (c == L'\x202F' || c == L'\x2009') c = L'\xA0';
    }
    return WideToCp1252(value);
}

}  // namespace

TSystemLocale ReadSystemLocale() {
    TSystemLocale locale;
    locale.hasNumbers = true;
    locale.decimalSeparator = SeparatorText(LOCALE_SDECIMAL);
    locale.thousandSeparator = SeparatorText(LOCALE_STHOUSAND);

    locale.hasDates = true;
    locale.timeSeparator = LocaleText(LOCALE_STIME);
    locale.pictureStyle = TDatePictureStyle::Windows;
    locale.shortDatePicture = LocaleText(LOCALE_SSHORTDATE);
    locale.longDatePicture = LocaleText(LOCALE_SLONGDATE);
    locale.shortTimePicture = LocaleText(LOCALE_SSHORTTIME);
    locale.longTimePicture = LocaleText(LOCALE_STIMEFORMAT);
    locale.timeAMString = LocaleText(LOCALE_S1159);
    locale.timePMString = LocaleText(LOCALE_S2359);
    static const LCTYPE kMonth[12] = {LOCALE_SMONTHNAME1,  LOCALE_SMONTHNAME2,  LOCALE_SMONTHNAME3,
                                      LOCALE_SMONTHNAME4,  LOCALE_SMONTHNAME5,  LOCALE_SMONTHNAME6,
                                      LOCALE_SMONTHNAME7,  LOCALE_SMONTHNAME8,  LOCALE_SMONTHNAME9,
                                      LOCALE_SMONTHNAME10, LOCALE_SMONTHNAME11, LOCALE_SMONTHNAME12};
    static const LCTYPE kAbbrevMonth[12] = {
        LOCALE_SABBREVMONTHNAME1, LOCALE_SABBREVMONTHNAME2,  LOCALE_SABBREVMONTHNAME3,  LOCALE_SABBREVMONTHNAME4,
        LOCALE_SABBREVMONTHNAME5, LOCALE_SABBREVMONTHNAME6,  LOCALE_SABBREVMONTHNAME7,  LOCALE_SABBREVMONTHNAME8,
        LOCALE_SABBREVMONTHNAME9, LOCALE_SABBREVMONTHNAME10, LOCALE_SABBREVMONTHNAME11, LOCALE_SABBREVMONTHNAME12};
    // Windows counts the days from Monday (LOCALE_SDAYNAME1); the program's day names start on Sunday.
    static const LCTYPE kDay[7] = {LOCALE_SDAYNAME7, LOCALE_SDAYNAME1, LOCALE_SDAYNAME2, LOCALE_SDAYNAME3,
                                   LOCALE_SDAYNAME4, LOCALE_SDAYNAME5, LOCALE_SDAYNAME6};
    static const LCTYPE kAbbrevDay[7] = {LOCALE_SABBREVDAYNAME7, LOCALE_SABBREVDAYNAME1, LOCALE_SABBREVDAYNAME2,
                                         LOCALE_SABBREVDAYNAME3, LOCALE_SABBREVDAYNAME4, LOCALE_SABBREVDAYNAME5,
                                         LOCALE_SABBREVDAYNAME6};
    for (int i = 0; i < 12; ++i) {
        locale.longMonthNames[i] = LocaleText(kMonth[i]);
        locale.shortMonthNames[i] = LocaleText(kAbbrevMonth[i]);
    }
    for (int i = 0; i < 7; ++i) {
        locale.longDayNames[i] = LocaleText(kDay[i]);
        locale.shortDayNames[i] = LocaleText(kAbbrevDay[i]);
    }
    return locale;
}

}  // namespace zr

#endif  // _WIN32
