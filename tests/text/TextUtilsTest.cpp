/*
 * Tests the string helpers: HTML escaping, shortening with a ".." marker, case-insensitive
 * replacing, splitting, trimming, reading numbers in local format, and splitting and joining
 * lines. Most tests are tables of input and expected output run in a loop, with the input added to
 * each failure message. Only the ReadLocalNumber tests depend on the installed format settings.
 */
#include "text/UFormatSettings.h"
#include "text/UTextUtils.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zr {
namespace {

TEST(TextUtils, HtmlEscapedTextNeverBecomesMarkup) {
    // Each of &, <, >, " and ' becomes an entity, and a text that already holds an entity is
    // escaped again ("&amp;" gives "&amp;amp;"). Bytes above 0x7F pass unchanged.
    const struct {
        std::string text;
        std::string html;
    } cases[] = {
        {"RE-1", "RE-1"},
        {"RE-<img src=/dev/zero>", "RE-&lt;img src=/dev/zero&gt;"},
        {"a & b", "a &amp; b"},
        {"\"x\" 'y'", "&quot;x&quot; &#39;y&#39;"},
        {"&amp;", "&amp;amp;"},
        {"Gr\xFC\xDF", "Gr\xFC\xDF"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.html, HtmlEscaped(c.text)) << c.text;
}

TEST(TextUtils, ShortenText) {
    struct Case { const char* text; size_t n; const char* expected; };
    // The ".." counts toward n: 17 letters shortened to 10 keep 8 letters plus "..". A text that
    // fits is returned whole. With n of 2 or less only ".." remains, and empty text stays empty.
    const Case cases[] = {
        {"Abschlagsrechnung", 10, "Abschlag.."},
        {"Abschlagsrechnung", 17, "Abschlagsrechnung"},
        {"Abschlagsrechnung", 16, "Abschlagsrechn.."},
        {"kurz", 4, "kurz"},
        {"kurz", 3, "k.."},
        {"kurz", 2, ".."},
        {"kurz", 0, ".."},
        {"", 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ShortenText(c.text, c.n), c.expected) << c.text << " " << c.n;
}

TEST(TextUtils, ReplaceTextIgnoreCase) {
    struct Case { const char* text; const char* from; const char* to; const char* expected; };
    // Matches are found left to right without overlap, so "aaa" with "aa" gives "ba". Inserted
    // text is not searched again, so "[name]" doubling itself ends after one pass. An empty or
    // absent search text leaves the input unchanged. The table also requires the two different
    // non-ASCII first bytes in the second case to match each other.
    const Case cases[] = {
        {"Summe SUMME summe", "summe", "X", "X X X"},
        {"\xC4rger \xE4rger", "\xE4RGER", "Freude", "Freude Freude"},
        {"aaa", "aa", "b", "ba"},
        {"abc", "", "x", "abc"},
        {"abc", "d", "x", "abc"},
        {"[NAME]", "[name]", "[name][name]", "[name][name]"},
        {"", "a", "b", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ReplaceTextIgnoreCase(c.text, c.from, c.to), c.expected) << c.text;
}

TEST(TextUtils, SplitText) {
    using V = std::vector<std::string>;
    // n separators give n + 1 parts, empty ones included: "" gives one empty part, and a separator
    // at either end gives an empty part on that side. An empty separator keeps the whole text, and
    // a separator may be longer than one character.
    EXPECT_EQ(SplitText("a,,b", ","), (V{"a", "", "b"}));
    EXPECT_EQ(SplitText("", ","), (V{""}));
    EXPECT_EQ(SplitText("a,", ","), (V{"a", ""}));
    EXPECT_EQ(SplitText(",a", ","), (V{"", "a"}));
    EXPECT_EQ(SplitText("a\r\nb\r\n", "\r\n"), (V{"a", "b", ""}));
    EXPECT_EQ(SplitText("abc", ""), (V{"abc"}));
    EXPECT_EQ(SplitText("a||b", "||"), (V{"a", "b"}));
}

TEST(TextUtils, Trim) {
    // Every byte up to 0x20 is removed, control bytes and NUL too; the explicit length 3 keeps the
    // leading NUL in the input.
    EXPECT_EQ(Trim("  a b \t\r\n"), "a b");
    EXPECT_EQ(Trim(std::string_view("\0x\x01", 3)), "x");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(Trim("\xA0x\xA0"), "\xA0x\xA0");  // the non-breaking space is above 0x20
    EXPECT_EQ(TrimLeft("  x  "), "x  ");
    EXPECT_EQ(TrimRight("  x  "), "  x");
}

struct NumberCase { const char* text; double expected; };

TEST(TextUtils, ReadLocalNumberGerman) {
    ScopedFormatSettings scope(GermanFormatSettings());
    // Dots are dropped as thousands marks, so "12.50" reads 1250, and text after the number is
    // ignored. A second decimal comma ("1,2,3") or no digits at all give 0.
    const NumberCase cases[] = {
        {"1.234,56", 1234.56}, {"-12,50", -12.5}, {" -12,50", 12.5}, {"12.50", 1250}, {"12,50 \x80", 12.5},
        {"abc", 0},          {"", 0},          {"   ", 0},        {"1,2,3", 0},      {",5", 0.5},
        {"5,", 5},           {",", 0},         {"-", 0},         {"- 7", -7},       {"+7", 7},
        {"-0", 0},
    };
    for (const NumberCase& c : cases) EXPECT_EQ(ReadLocalNumber(c.text), c.expected) << c.text;
    // "-0,00" must give positive zero, which EXPECT_EQ alone could not tell apart.
    EXPECT_FALSE(std::signbit(ReadLocalNumber("-0,00")));
}

TEST(TextUtils, ReadLocalNumberEnglish) {
    ScopedFormatSettings scope(EnglishFormatSettings());
    // The roles of dot and comma are swapped, and a leading "$ " is skipped before the number.
    const NumberCase cases[] = {
        {"1,234.56", 1234.56}, {"-12.50", -12.5}, {"12,50", 1250}, {"1.2.3", 0}, {"$ 3.25", 3.25},
    };
    for (const NumberCase& c : cases) EXPECT_EQ(ReadLocalNumber(c.text), c.expected) << c.text;
}

struct SplitCase {
    std::string text;
    std::vector<std::string> lines;
};

TEST(LinesTest, SplitsAtCrLfLfAndCr) {
    // CRLF, LF and CR each end a line, so "\n\r" is two breaks and makes an empty line. A break at
    // the very end adds no empty line: "" gives no lines and "\r\n" one empty line. NUL bytes stay
    // in the line, with the lengths given so the strings keep them.
    const SplitCase cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"\r\n", {""}},
        {"x\r\n\n", {"x", ""}},
        {std::string("n\0ul\r\n", 6), {std::string("n\0ul", 4)}},
    };
    for (const SplitCase& c : cases) EXPECT_EQ(c.lines, SplitLines(c.text)) << testing::PrintToString(c.text);
}

TEST(LinesTest, JoinEndsEveryLineWithCrLf) {
    // For each of these cases SplitLines gives back the input vector: {""} becomes "\r\n", which
    // splits into one empty line.
    EXPECT_EQ("", JoinLines({}));
    EXPECT_EQ("\r\n", JoinLines({""}));
    EXPECT_EQ("a\r\n\r\nb\r\n", JoinLines({"a", "", "b"}));
}

}  // namespace
}  // namespace zr
