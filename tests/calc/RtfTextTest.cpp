#include "calc/URtfText.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

TEST(RtfText, RecognisesRtf) {
    EXPECT_TRUE(IsRtfText("{\\rtf1 x}"));
    EXPECT_TRUE(IsRtfText("  {\\rtf"));
    // "{\rt" alone is too short to count as RTF.
    EXPECT_FALSE(IsRtfText("{\\rt"));
    EXPECT_FALSE(IsRtfText("Kopftext"));
}

TEST(RtfText, Conversions) {
    struct Case {
        const char* rtf;
        std::string text;
    } cases[] = {
        {"{\\rtf1 Hallo}", "Hallo"},
        {"{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}{\\f1 Arial;}}"
         "{\\colortbl ;\\red255\\green0\\blue0;}\\viewkind4\\uc1\\pard\\lang1031\\f0\\fs16 Gr\\'fc\\'dfe aus K\\'f6ln\\par"
         "\\b Zweite\\b0  Zeile\\par}",
         "Gr\xFC\xDF" "e aus K\xF6ln\r\nZweite Zeile\r\n"},
        {"{\\rtf1 a\\line b\\tab c}", "a\r\nb\tc"},
        {"{\\rtf1 \\{x\\}\\\\}", "{x}\\"},
        {"{\\rtf1 A\\u8364?B}", "A\x80" "B"},                  // euro sign, fallback skipped
        {"{\\rtf1\\uc2 A\\u228xyB}", "A\xE4" "B"},              // two fallback characters
        {"{\\rtf1\\uc1 A\\u228\\'e4B}", "A\xE4" "B"},           // a \'hh fallback counts as one
        {"{\\rtf1 A\\u-3913?B}", "A?B"},                        // U+F0B7 has no Windows-1252 byte
        {"{\\rtf1 A{\\*\\generator Riched20;}B}", "AB"},
        {"{\\rtf1 A{\\*\\unknowndest x{y}z}B}", "AB"},
        {"{\\rtf1 A{\\info{\\title T}{\\author X}}B}", "AB"},
        {"{\\rtf1 A{\\pict\\wmetafile8 0a0b0c}B}", "AB"},
        {"{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt Link}}}", "Link"},
        {"{\\rtf1 a\\~b\\_c\\-d}", "a\xA0" "b-cd"},
        {"{\\rtf1 \\ldblquote x\\rdblquote  \\endash}", "\x93x\x94 \x96"},
        {"{\\rtf1 a\r\nb}", "ab"},
        {"{\\rtf1 a\\\r\nb}", "a\r\nb"},
        {"{\\rtf1 x\\bin3 {}}y}", "xy"},
        {"{\\rtf1 unbalanced {\\b bold", "unbalanced bold"},
        {"{\\rtf1 extra}}} text", "extra text"},
        {"{\\rtf1 cut\\", "cut"},
        {"{\\rtf1 cut\\'4", "cut4"},
        {"{\\rtf1 x\\fs-24 y}", "xy"},
    };
    // Bare CR and LF in the source are dropped, while an escaped line break gives CRLF.
    for (const auto& c : cases) EXPECT_EQ(RtfToPlainText(c.rtf), c.text) << c.rtf;
}

TEST(RtfText, HugeParametersAndDeepGroupsAreHarmless) {
    EXPECT_EQ(RtfToPlainText("{\\rtf1 a\\bin99999999999999999999 b}"), "a");
    EXPECT_EQ(RtfToPlainText("{\\rtf1 a\\uc99999999 \\u65 bcd}"), "aA");
    std::string deep = "{\\rtf1 " + std::string(200000, '{') + "x" + std::string(200000, '}') + "}";
    EXPECT_EQ(RtfToPlainText(deep), "x");
}

}  // namespace
}  // namespace zr
