/*
 * Checks the Windows-1252 conversions to and from UTF-16, UTF-8 and UTF-16LE byte strings, the
 * code page's letter-case mapping and its case-insensitive comparisons. Tables fix single bytes
 * and code points, while round trips over all 256 bytes show that no byte is lost.
 */
#include "text/UCodePage.h"

#include <gtest/gtest.h>

#include <string>

namespace zr {
namespace {

TEST(CodePage, EveryByteMapsToItsCodePoint) {
    struct Case { unsigned char byte; char16_t codePoint; };
    // The table covers every byte from 0x80 to 0x9F, where most bytes map to code points far from
    // their own value. The bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D map to the code point of the same
    // number, so they round-trip as well.
    const Case cases[] = {
        {0x41, u'A'},    {0x80, 0x20AC}, {0x81, 0x0081}, {0x82, 0x201A}, {0x83, 0x0192}, {0x84, 0x201E},
        {0x85, 0x2026},  {0x86, 0x2020}, {0x87, 0x2021}, {0x88, 0x02C6}, {0x89, 0x2030}, {0x8A, 0x0160},
        {0x8B, 0x2039},  {0x8C, 0x0152}, {0x8D, 0x008D}, {0x8E, 0x017D}, {0x8F, 0x008F}, {0x90, 0x0090},
        {0x91, 0x2018},  {0x92, 0x2019}, {0x93, 0x201C}, {0x94, 0x201D}, {0x95, 0x2022}, {0x96, 0x2013},
        {0x97, 0x2014},  {0x98, 0x02DC}, {0x99, 0x2122}, {0x9A, 0x0161}, {0x9B, 0x203A}, {0x9C, 0x0153},
        {0x9D, 0x009D},  {0x9E, 0x017E}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xC4, 0x00C4}, {0xDF, 0x00DF},
        {0xFC, 0x00FC},  {0xFF, 0x00FF}, {0x00, 0x0000},
    };
    for (const Case& c : cases) {
        // The string is built from a count and a char, so byte 0x00 gives a one-byte string rather
        // than an empty one.
        std::string byte(1, static_cast<char>(c.byte));
        EXPECT_EQ(Cp1252ToUtf16(byte), std::u16string(1, c.codePoint)) << int(c.byte);
        EXPECT_EQ(Utf16ToCp1252(std::u16string(1, c.codePoint)), byte) << int(c.byte);
    }
}

TEST(CodePage, AllBytesRoundTripThroughUtf8AndUtf16) {
    std::string all;
    // Appending each char keeps the embedded 0x00, so the round trips below run over all 256
    // bytes, the five same-numbered bytes of 0x80–0x9F included.
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
    EXPECT_EQ(Utf16ToCp1252(Cp1252ToUtf16(all)), all);
    EXPECT_EQ(Utf16LeBytesToCp1252(Cp1252ToUtf16LeBytes(all)), all);
}

TEST(CodePage, Utf8EncodingOfSpecialBytes) {
    EXPECT_EQ(Cp1252ToUtf8("\x80"), "\xE2\x82\xAC");
    EXPECT_EQ(Cp1252ToUtf8("Gr\xFC\xDF" "e"), "Gr\xC3\xBC\xC3\x9F" "e");
    // Byte 0x81 maps to U+0081, which lies above 0x7F and so takes two UTF-8 bytes.
    EXPECT_EQ(Cp1252ToUtf8("\x81"), "\xC2\x81");
    EXPECT_EQ(Cp1252ToUtf8("\x9F"), "\xC5\xB8");
}

TEST(CodePage, AppendUtf8WritesOneToFourBytesAndReplacesWhatIsNoCharacter) {
    struct Case { char32_t codePoint; const char* utf8; };
    // The pairs 0x7F/0x80, 0x7FF/0x800 and 0xFFFF/0x10000 are the points where the encoding grows
    // from one byte to two, three and four.
    const Case cases[] = {
        {U'A', "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0x20AC, "\xE2\x82\xAC"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x1F600, "\xF0\x9F\x98\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        // A surrogate or a value past U+10FFFF is no character: the replacement character stands for it.
        {0xD800, "\xEF\xBF\xBD"},
        {0xDFFF, "\xEF\xBF\xBD"},
        {0x110000, "\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        // The output starts as "x" to show that AppendUtf8 appends and keeps what was there.
        std::string out = "x";
        AppendUtf8(out, c.codePoint);
        EXPECT_EQ(out, std::string("x") + c.utf8) << std::hex << static_cast<uint32_t>(c.codePoint);
    }
}

TEST(CodePage, Utf8WithoutWindows1252ByteOrInvalidBecomesQuestionMarks) {
    struct Case { const char* utf8; const char* expected; };
    const Case cases[] = {
        {"\xE2\x82\xAC 5", "\x80 5"},
        {"\xC3\xA4\xC3\xB6\xC3\xBC", "\xE4\xF6\xFC"},
        {"\xE4\xB8\xAD", "?"},                 // a Chinese character
        {"\xF0\x9F\x98\x80!", "?!"},           // outside the BMP
        {"\xC2\x80", "?"},                     // U+0080 has no byte (0x80 is the euro sign)
        {"a\xFF" "b", "a?b"},                  // not UTF-8 at all
        {"\xC3", "?"},                         // truncated sequence
        {"\xC3(", "?("},                       // missing continuation
        {"\xC0\xAF", "??"},                    // overlong
        {"\xED\xA0\x80", "???"},               // encoded surrogate
        {"\xF4\x90\x80\x80", "????"},          // past U+10FFFF
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8ToCp1252(c.utf8), c.expected) << c.utf8;
}

TEST(CodePage, Utf16SurrogatesBecomeOneQuestionMark) {
    // A surrogate pair becomes one "?", and so does each lone surrogate.
    EXPECT_EQ(Utf16ToCp1252(u"a\U0001F600b"), "a?b");
    EXPECT_EQ(Utf16ToCp1252(std::u16string{u'a', char16_t(0xD800), u'b'}), "a?b");
    EXPECT_EQ(Utf16ToCp1252(std::u16string{char16_t(0xDC00)}), "?");
}

TEST(CodePage, Utf16LeBytesAreLowByteFirstAndOddByteIsIgnored) {
    // 0x80 maps to U+20AC and is written as AC 20, low byte first; the explicit lengths keep the
    // 0x00 bytes.
    EXPECT_EQ(Cp1252ToUtf16LeBytes("A\x80"), std::string("A\0\xAC\x20", 4));
    // The trailing fifth byte has no partner and is dropped.
    EXPECT_EQ(Utf16LeBytesToCp1252(std::string("A\0\xAC\x20X", 5)), "A\x80");
    EXPECT_EQ(Utf16LeBytesToCp1252(""), "");
}

TEST(CodePage, LetterCaseFollowsWindows1252) {
    struct Case { unsigned char lower; unsigned char upper; };
    // Besides ASCII, the pairs include bytes whose upper case lies in 0x80–0x9F, such as 0xFF with
    // 0x9F.
    const Case pairs[] = {
        {'a', 'A'}, {'z', 'Z'}, {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9E, 0x8E}, {0xFF, 0x9F},
        {0xE0, 0xC0}, {0xE4, 0xC4}, {0xF6, 0xD6}, {0xFC, 0xDC}, {0xFE, 0xDE}, {0xF8, 0xD8},
    };
    for (const Case& c : pairs) {
        EXPECT_EQ(static_cast<unsigned char>(UpperCaseChar(static_cast<char>(c.lower))), c.upper) << int(c.lower);
        EXPECT_EQ(static_cast<unsigned char>(LowerCaseChar(static_cast<char>(c.upper))), c.lower) << int(c.upper);
    }
    // Bytes that are no cased letters stay as they are in both directions.
    const unsigned char unchanged[] = {0xF7, 0xD7, 0xDF, 0xB5, 0xAA, 0xBA, '1', '@', '[', 0x80, 0x81};
    for (unsigned char b : unchanged) {
        EXPECT_EQ(static_cast<unsigned char>(UpperCaseChar(static_cast<char>(b))), b) << int(b);
        EXPECT_EQ(static_cast<unsigned char>(LowerCaseChar(static_cast<char>(b))), b) << int(b);
    }
    // 0xDF is in the unchanged list, so the whole-string form keeps it as well, and the result has
    // the input's length.
    EXPECT_EQ(UpperCase("Stra\xDF" "e \xE4\xF6\xFC \x9A\x9C\x9E\xFF"), "STRA\xDF" "E \xC4\xD6\xDC \x8A\x8C\x8E\x9F");
    EXPECT_EQ(LowerCase("\xC4RGER \x8A"), "\xE4rger \x9A");
}

TEST(CodePage, AsciiUpperTouchesOnlyAToZ) {
    EXPECT_EQ(AsciiUpperChar('q'), 'Q');
    EXPECT_EQ(AsciiUpperChar('Q'), 'Q');
    // Unlike UpperCaseChar, a byte outside a to z is never changed here.
    EXPECT_EQ(AsciiUpperChar('\xE4'), '\xE4');
    EXPECT_EQ(AsciiUpperChar('{'), '{');
}

TEST(CodePage, ComparisonsIgnoringCase) {
    EXPECT_TRUE(SameText("\xC4rger", "\xE4RGER"));
    // SameTextAscii folds only a to z, so the first bytes still differ.
    EXPECT_FALSE(SameTextAscii("\xC4rger", "\xE4RGER"));
    EXPECT_TRUE(SameTextAscii("Setup.TaxL", "SETUP.taxl"));
    EXPECT_FALSE(SameText("abc", "abcd"));
    EXPECT_EQ(CompareText("abc", "ABC"), 0);
    EXPECT_LT(CompareText("abc", "ABD"), 0);
    EXPECT_GT(CompareText("b", "A"), 0);
    // A proper prefix sorts before the longer text.
    EXPECT_LT(CompareText("ab", "ABC"), 0);
    EXPECT_GT(CompareText("abc", "AB"), 0);
    // Bytes compare unsigned: umlauts sort after ASCII letters.
    EXPECT_GT(CompareText("\xE4", "z"), 0);
}

}  // namespace
}  // namespace zr
