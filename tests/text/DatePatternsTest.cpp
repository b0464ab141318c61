#include "text/UDatePatterns.h"
#include "text/UDateTime.h"
#include "text/UFormat.h"
#include "text/UFormatSettings.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

struct PatternCase { const char* system; const char* expected; };

TEST(DatePatterns, WindowsPicturesBecomeProgramPatterns) {
    const PatternCase cases[] = {
        {"dd.MM.yyyy", "dd.mm.yyyy"},
        {"d/M/yy", "d/m/yy"},
        {"M/d/yyyy", "m/d/yyyy"},
        {"yyyy-MM-dd", "yyyy-mm-dd"},
        {"d.M.y", "d.m.yy"},                             // one y is the two-digit year as well
        {"dddd, d. MMMM yyyy", "dddd, d. mmmm yyyy"},
        {"dddd, MMMM d, yyyy", "dddd, mmmm d, yyyy"},
        {"ddd dd MMM yyyy", "ddd dd mmm yyyy"},
        {"ddddd", "dddd"},                               // never the program's short-date specifier
        {"HH:mm:ss", "hh:nn:ss"},                        // minutes are never mistaken for months
        {"HH:mm", "hh:nn"},
        {"H:m:s", "h:n:s"},
        {"h:mm tt", "h:nn ampm"},
        {"hh:mm:ss tt", "hh:nn:ss ampm"},
        {"tt h:mm:ss", "ampm h:nn:ss"},
        {"h:mm t", "h:nn ampm"},
        {"dddd, d' de 'MMMM' de 'yyyy", "dddd, d\" de \"mmmm\" de \"yyyy"},
        {"H.mm' Uhr'", "h.nn\" Uhr\""},
        {"dd MMM ''yy", "dd mmm \"'\"yy"},               // two single quotes are one quote character
        {"h' o''clock'", "h\" o'clock\""},
        {"'\"'dd", "'\"'dd"},                            // a double quote is kept in single quotes
        {"'Q'Q", "\"Q\"Q"},                              // unquoted letters that are not specifiers stay
        {"dd.MM.yyyy'", "dd.mm.yyyy"},                   // an unclosed quote ends the picture
        {"", ""},
    };
    for (const PatternCase& c : cases) EXPECT_EQ(WindowsPictureToPattern(c.system), c.expected) << c.system;
}

TEST(DatePatterns, StrftimePatternsBecomeProgramPatterns) {
    const PatternCase cases[] = {
        {"%d.%m.%Y", "dd.mm.yyyy"},
        {"%m/%d/%Y", "mm/dd/yyyy"},
        {"%-d/%-m/%y", "dd/mm/yy"},                      // flags do not change the field
        {"%e. %B %Y", "d. mmmm yyyy"},
        {"%a %b %Oy", "ddd mmm yy"},
        {"%H:%M:%S", "hh:nn:ss"},
        {"%I:%M:%S %p", "hh:nn:ss ampm"},
        {"%T", "hh:nn:ss"},
        {"%r", "hh:nn:ss ampm"},
        {"%F", "yyyy-mm-dd"},
        {"%H.%M Uhr", "hh.nn U\"h\"r"},                  // literal letters the program would read are quoted
        {"%d\"%m", "dd'\"'mm"},
        {"%d'%m", "dd\"'\"mm"},
        {"%H:%M %Z", "hh:nn "},                          // time zones are not shown
        {"100%%", "100%"},
        {"%", "%"},
    };
    for (const PatternCase& c : cases) EXPECT_EQ(StrftimeToPattern(c.system), c.expected) << c.system;
}

// The converted patterns show what the system pattern shows, literal text included.
TEST(DatePatterns, ConvertedPatternsFormatAsTheSystemWould) {
    // 5 March 2024 (a Tuesday), 14:07:09.
    const TDateTime value = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0);
    struct FormatCase { std::string pattern; const char* expected; };
    {
        ScopedFormatSettings german(GermanFormatSettings());
        const FormatCase cases[] = {
            {WindowsPictureToPattern("dddd, d' de 'MMMM' de 'yyyy"), "Dienstag, 5 de M\xE4rz de 2024"},
            {WindowsPictureToPattern("H.mm' Uhr'"), "14.07 Uhr"},
            {WindowsPictureToPattern("HH:mm:ss"), "14:07:09"},
            {WindowsPictureToPattern("dd MMM ''yy"), "05 M\xE4r '24"},
            {StrftimeToPattern("%H.%M Uhr"), "14.07 Uhr"},
            {StrftimeToPattern("%d\"%m"), "05\"03"},
        };
        for (const FormatCase& c : cases) EXPECT_EQ(FormatDateTime(c.pattern, value), c.expected) << c.pattern;
    }
    {
        ScopedFormatSettings english(EnglishFormatSettings());
        const FormatCase cases[] = {
            {WindowsPictureToPattern("h:mm tt"), "2:07 PM"},
            {WindowsPictureToPattern("tt hh:mm:ss"), "PM 02:07:09"},
            {WindowsPictureToPattern("HH:mm"), "14:07"},
            {WindowsPictureToPattern("M/d/yyyy"), "3/5/2024"},
        };
        for (const FormatCase& c : cases) EXPECT_EQ(FormatDateTime(c.pattern, value), c.expected) << c.pattern;
    }
}

TEST(DatePatterns, DateSeparatorIsTheFirstCharacterBetweenFields) {
    struct SeparatorCase { const char* pattern; char expected; };
    const SeparatorCase cases[] = {
        {"dd.mm.yyyy", '.'},
        {"m/d/yyyy", '/'},
        {"yyyy-mm-dd", '-'},
        {"dd mmm, yyyy", ','},
        {"dddd d mmmm", '#'},                            // none: the fallback
        {"d\" de \"mmmm", '#'},                          // quoted text holds no separator
        {"'-'dd.mm", '.'},
        {"", '#'},
    };
    for (const SeparatorCase& c : cases) EXPECT_EQ(DateSeparatorOfPattern(c.pattern, '#'), c.expected) << c.pattern;
    // A glibc pattern with flags ("%-d/%-m/%y") gives its separator, not a field letter.
    EXPECT_EQ(DateSeparatorOfPattern(StrftimeToPattern("%-d/%-m/%y"), '#'), '/');
}

TEST(DatePatterns, ShortTimeDropsTheSeconds) {
    const PatternCase cases[] = {
        {"hh:nn:ss", "hh:nn"},
        {"h:nn:ss ampm", "h:nn ampm"},
        {"h:n:s", "h:n"},
        {"hh.nn", "hh.nn"},
    };
    for (const PatternCase& c : cases) EXPECT_EQ(PatternWithoutSeconds(c.system), c.expected) << c.system;
}

}  // namespace
}  // namespace zr
