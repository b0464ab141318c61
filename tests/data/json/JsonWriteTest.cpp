// Writing documents: escaping and unescaping byte for byte, the number format, the compact form and
// the formatted layout with its indentation table.
#include "data/json/UFastJSON.h"
#include "data/json/UJsonWriter.h"
#include "data/json/UJsonText.h"
#include "platform/UStream.h"
#include "text/UFormat.h"
#include "text/UFormatSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace zr {
namespace {

// Pairs an input byte string with the exact text JsonEscape must return for it. Both are
// std::string, so a lone NUL byte can be a case.
struct EscapeCase {
    std::string bytes;
    std::string written;
};

TEST(JsonWrite, EscapesByteForByte) {
    const EscapeCase cases[] = {
        {"\x08", "\\b"},   {"\x09", "\\t"},      {"\x0A", "\\n"},      {"\x0C", "\\f"},      {"\x0D", "\\r"},
        {"\"", "\\\""},    {"/", "\\/"},         {"\\", "\\\\"},       {"\x80", "\\u20ac"},  {"\xE9", "\\u00e9"},
        {"\xFF", "\\u00ff"}, {"\x81", "\\u0081"}, {std::string(1, '\0'), "\\u0000"}, {"\x01", "\\u0001"},
        {"\x0B", "\\u000b"}, {"\x1F", "\\u001f"}, {"\x7F", "\x7F"},     {" ", " "},           {"~", "~"},
        {"abc", "abc"},    {"a\"b/c\\d", "a\\\"b\\/c\\\\d"}, {"M\xFCller \x80 5", "M\\u00fcller \\u20ac 5"},
    };
    // Streaming c.written into the failure message names the expected escape, which matters for
    // cases like the lone NUL that print poorly.
    for (const EscapeCase& c : cases) EXPECT_EQ(JsonEscape(c.bytes), c.written) << c.written;
    // Everything the writer produces is ASCII.
    for (int b = 0; b < 256; ++b) {
        // Each of the 256 single bytes is escaped alone, and every output character is compared as
        // unsigned. Any byte at or above 0x80 copied through unescaped would fail here.
        for (unsigned char out : JsonEscape(std::string(1, static_cast<char>(b)))) EXPECT_LT(out, 0x80) << b;
    }
}

// Pairs an escaped text with the exact bytes JsonUnescape must return for it.
struct UnescapeCase {
    std::string text;
    std::string bytes;
};

TEST(JsonWrite, UnescapesByteForByte) {
    const UnescapeCase cases[] = {
        {"\\\"", "\""},         {"\\/", "/"},           {"\\\\", "\\"},       {"\\b", "\x08"},       {"\\f", "\x0C"},
        {"\\n", "\x0A"},        {"\\r", "\x0D"},        {"\\t", "\x09"},      {"\\u0041", "A"},      {"\\u20AC", "\x80"},
        {"\\u20ac", "\x80"},    {"\\u263A", ":"},       {"\\u00e9", "\xE9"},  {"\\u00E9", "\xE9"},   {"\\u0100", std::string(1, '\0')},
        {"\\q", "q"},           {"\\'", "'"},           {"\\u12", "12"},      {"\\u", ""},           {"\\u004", "004"},
        {"abc\\", "abc"},       {"\\", ""},             {"a\\u00411", "aA1"}, {"\\\\u0041", "\\u0041"}, {"", ""},
    };
    for (const UnescapeCase& c : cases) EXPECT_EQ(JsonUnescape(c.text), c.bytes) << c.text;
    for (const char* bad : {"\\u00G1", "\\uzzzz", "x\\u12 4", "\\u-123"}) {
        try {
            JsonUnescape(bad);
            // Reached only when JsonUnescape returned normally, so the input that should have
            // thrown is recorded.
            ADD_FAILURE() << bad;
        } catch (const EJsonError& e) {
            EXPECT_STREQ(e.what(), "InvalidHexNumber");
        }
    }
    // Every byte comes back from its escaped form.
    for (int b = 0; b < 256; ++b) {
        // Builds a one-byte string explicitly so that byte 0 is kept rather than ending a C
        // string.
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(JsonUnescape(JsonEscape(one)), one) << b;
    }
}

// A double and the exact text JsonNumberText must produce for it.
struct NumberCase {
    double value;
    const char* text;
};

TEST(JsonWrite, NumbersInGeneralFormatWithFifteenDigits) {
    const NumberCase cases[] = {
        {0, "0"},
        {1, "1"},
        {-1, "-1"},
        {7, "7"},
        {19, "19"},
        {1.5, "1.5"},
        {-12.25, "-12.25"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {1234.5, "1234.5"},
        {119.95, "119.95"},
        {999999999999999.0, "999999999999999"},
        {1e15, "1E15"},
        {1e20, "1E20"},
        {1e-7, "1E-7"},
        {123456789012345678.0, "1.23456789012346E17"},
        {0.0001, "0.0001"},
    };
    // Installs the German settings for the rest of the test. Whatever decimal separator they hold,
    // every expected text uses '.', so the number text must not follow the current format
    // settings.
    ScopedFormatSettings german(GermanFormatSettings());
    for (const NumberCase& c : cases) EXPECT_EQ(JsonNumberText(c.value), c.text) << c.text;
}

// FloatToStrGeneral with precision 15 and a '.' separator is the reference. The test only checks
// that both give identical text.
TEST(JsonWrite, WholeNumbersWriteAsTheGeneralFormatDoes) {
    // Whole numbers take a short way past the general format; it must give the same text.
    std::mt19937_64 random(5);
    for (int i = 0; i < 20000; ++i) {
        // Picks 1 to 16 digits, which spans both sides of the 15-digit point where exponent
        // notation begins.
        const int digits = 1 + static_cast<int>(random() % 16);
        // random() >> 11 keeps 53 bits, and ldexp by -53 turns them into a fraction in [0, 1).
        // Scaling by 10^digits and flooring gives a whole number below 10^digits. For example,
        // with 3 digits and a fraction of 0.5 the value is 500.
        double value = std::floor(std::ldexp(static_cast<double>(random() >> 11), -53) * std::pow(10.0, digits));
        if (random() % 2) value = -value;
        EXPECT_EQ(JsonNumberText(value), FloatToStrGeneral(value, 15, '.')) << value;
    }
    // Hand-picked edges are the largest 15-digit values of either sign, 1e15 as the first value
    // written with an exponent, and 1e14 just below it.
    for (double value : {1.0, -1.0, 999999999999999.0, -999999999999999.0, 1e15, 1e14, 123456789012345.0}) {
        EXPECT_EQ(JsonNumberText(value), FloatToStrGeneral(value, 15, '.')) << value;
    }
}

TEST(JsonWrite, EveryNumberWritesAsTheGeneralFormatDoes) {
    // Numbers take short ways past the general format; every double must still give its text.
    std::mt19937_64 random(7);
    std::vector<double> values;
    // Each of the 200000 rounds adds up to five values of different shapes, so the list holds
    // about a million doubles.
    for (int i = 0; i < 200000; ++i) {
        uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        // A random bit pattern is used as a double only when finite, since NaN and infinity are
        // written as null rather than as a number.
        if (std::isfinite(value)) values.push_back(value);
        // Gives two-decimal values from -500000.00 to 499999.99 in steps of 0.01, none of which
        // are exact in binary.
        values.push_back(static_cast<double>(static_cast<int64_t>(random() % 100000000) - 50000000) / 100);
        // A 53-bit integer scaled by 2^-100 to 2^59 covers both fixed and exponent notation.
        values.push_back(std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 160) - 100));
        const int exponent = static_cast<int>(random() % 44) - 22;
        // Values just above 10^exponent, for exponents from -22 to 21, exercise the point where
        // the digit count changes.
        values.push_back(std::pow(10.0, exponent) * (1 + static_cast<double>(random() % 1000) / 1e3));
        // The largest double below a power of ten rounds up to that power at 15 digits. For
        // example, the double just under 1e5 prints as 100000, so the carry into a new digit is
        // checked.
        values.push_back(std::nextafter(std::pow(10.0, exponent), 0.0));
    }
    // These boundaries are added with both signs. They include the switch to exponent form at 1e15
    // and between 0.0001 and 0.00001, ties in the fifteenth digit, and the largest value.
    // Subnormals and -0.0 are included too.
    for (double value : {1e15, 1e16, 999999999999999.9, 0.0001, 0.00001, 0.000099999999999999, 1e-5, 1e-4,
                         123456789012345.6, 12345678901234.25, 12345678901234.75, 0.1 + 0.2, 1.0 / 3, 2.0 / 3,
                         std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                         std::numeric_limits<double>::denorm_min(), -0.0, 5e-324, 2.2250738585072014e-308}) {
        values.push_back(value);
        values.push_back(-value);
    }
    for (double value : values) {
        // ASSERT ends the test at the first mismatch instead of reporting up to a million
        // failures. std::hexfloat prints the exact bits of the failing value.
        ASSERT_EQ(JsonNumberText(value), FloatToStrGeneral(value, 15, '.')) << std::hexfloat << value;
    }
}

TEST(JsonWrite, NumbersSurviveTheirText) {
    std::mt19937_64 random(11);
    for (int i = 0; i < 20000; ++i) {
        // A 53-bit integer times 2^-80 to 2^39 gives magnitudes from far below 1 up to about 2^92.
        const double value = std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 120) - 80);
        const std::string text = JsonNumberText(value);
        double back = 0;
        // TryReadJsonNumber reports success through its result and stores the parsed number in
        // back.
        ASSERT_TRUE(TryReadJsonNumber(text, back)) << text;
        // The read-back number writes the same text again, so the 15-digit text is stable even
        // though back may differ from value in its last bits.
        EXPECT_EQ(JsonNumberText(back), text);
        // Rounding to 15 significant digits moves a value by at most 5e-15 of its size, so a
        // relative tolerance of 1e-14 holds. A zero value gets tolerance 0 and must come back
        // exactly.
        EXPECT_NEAR(back, value, std::fabs(value) * 1e-14) << text;
    }
}

TEST(JsonWrite, EveryWrittenNumberReadsBack) {
    // NaN and infinity have no JSON text; the largest doubles round past the double range at 15 digits.
    const double max = std::numeric_limits<double>::max();
    // Each case gives a value, its text in the member and the number the parser returns for that
    // text.
    const struct {
        double value;
        const char* text;
        double back;
    } cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), "null", 0},
        {std::numeric_limits<double>::infinity(), "null", 0},
        {-std::numeric_limits<double>::infinity(), "null", 0},
        {max, "1.79769313486232E308", max},
        {-max, "-1.79769313486232E308", -max},
    };
    // Each value goes through a whole document: written compactly as a member, then parsed again.
    for (const auto& c : cases) {
        TFastJSON document;
        document.RootObject().AddMember("n", c.value);
        const std::string text = document.ToText(false);
        EXPECT_EQ(text, std::string("{\"n\":") + c.text + "}");
        TFastJSON back;
        ASSERT_NO_THROW(back.Parse(text)) << text;
        // The non-finite values come back as 0 because they were written as null. The largest
        // doubles come back as themselves, as the cases require, even though their 15-digit text
        // lies above the largest double.
        EXPECT_EQ(back.RootObject().Values("n").AsNumber(), c.back) << text;
    }
    double value = 0;
    // Text out of range and the words for infinity and NaN are refused by TryReadJsonNumber rather
    // than read as a value.
    for (const char* beyondExtended : {"1E5000", "inf", "nan", "-INF"}) EXPECT_FALSE(TryReadJsonNumber(beyondExtended, value)) << beyondExtended;
}

// Members are written in insertion order. A member added without a value and one set null both
// appear as null. Empty containers become {} and [], and a key's bytes are escaped the same way as
// a string value.
TEST(JsonWrite, CompactFormHasNoWhitespace) {
    TFastJSON document;
    TJsonObject& root = document.RootObject();
    root.AddMember("s", "a \"q\" /");
    root.AddMember("n", 1.5);
    root.AddMember("i", int32_t{-3});
    root.AddMember("t", true);
    root.AddMember("f", false);
    root.AddMember("none");
    root.AddMember("nul").Value().SetIsNull(true);
    // AsArray turns the new member's value into an array and returns it for filling, so the three
    // AddValue calls fill that member's array.
    TJsonArray& array = root.AddMember("a").Value().AsArray();
    array.AddValue().SetAsNumber(1);
    array.AddValue().AsObject();
    array.AddValue().AsArray();
    // The key holds a byte above 0x7F and a slash, so key escaping is checked as well as value
    // escaping.
    root.AddMember("\x80/").Value().SetAsString("\xE9");
    EXPECT_EQ(document.ToText(false),
              "{\"s\":\"a \\\"q\\\" \\/\",\"n\":1.5,\"i\":-3,\"t\":true,\"f\":false,\"none\":null,\"nul\":null,"
              "\"a\":[1,{},[]],\"\\u20ac\\/\":\"\\u00e9\"}");
}

// The expected text shows the formatted layout. Lines end in CRLF, and the root object is indented
// by two blanks. An array opens on its member's line. An object inside an array starts on its own
// line, one blank deeper. "}," shares its line with the next element 3, and a closing "]" is
// followed by an empty line before the parent's "}".
TEST(JsonWrite, FormattedLayoutOfTheWorkedExample) {
    TFastJSON document;
    document.Parse("{\"a\":1,\"b\":[{\"c\":2},3]}");
    EXPECT_EQ(document.ToText(true),
              "  {\r\n"
              "  \"a\":1,\r\n"
              "  \"b\":[\r\n"
              "   {\r\n"
              "   \"c\":2\r\n"
              "   },3\r\n"
              "   ]\r\n"
              "\r\n"
              "  }");
}

// A compact input text and the exact formatted text it must produce after parsing.
struct LayoutCase {
    const char* text;
    const char* formatted;
};

// A root array starts unindented and ends with a CRLF, while a root object ends right after its
// "}". An empty object member gets its own lines for "{" and "}".
TEST(JsonWrite, FormattedLayouts) {
    const LayoutCase cases[] = {
        {"{}", "  {\r\n  }"},
        {"[]", "[\r\n   ]\r\n"},
        {"{\"e\":{},\"a\":[]}", "  {\r\n  \"e\":\r\n  {\r\n  },\r\n  \"a\":[\r\n   ]\r\n\r\n  }"},
        {"[1,{\"a\":[]}]", "[1,\r\n   {\r\n   \"a\":[\r\n    ]\r\n\r\n   }\r\n   ]\r\n"},
        // Levels 5 and 6 indent by six and seven blanks; deeper levels not at all.
        {"[[[{\"a\":[{\"b\":1}]}]]]",
         "[[[\r\n      {\r\n      \"a\":[\r\n       {\r\n       \"b\":1\r\n       }\r\n       ]\r\n\r\n      }\r\n"
         "      ]\r\n\r\n    ]\r\n\r\n   ]\r\n"},
        {"[[[[[{\"z\":1}]]]]]", "[[[[[\r\n{\r\n\"z\":1\r\n}\r\n]\r\n\r\n       ]\r\n\r\n      ]\r\n\r\n    ]\r\n\r\n   ]\r\n"},
    };
    for (const LayoutCase& c : cases) {
        TFastJSON document;
        document.Parse(c.text);
        // The input text is streamed so a failing case names itself.
        EXPECT_EQ(document.ToText(true), c.formatted) << c.text;
        // The parser ignores the layout.
        TFastJSON again;
        // The formatted text is parsed again and compared in compact form, so the blanks and line
        // breaks must not change the content.
        again.Parse(document.ToText(true));
        EXPECT_EQ(again.ToText(false), document.ToText(false)) << c.text;
    }
}

// IndentationFor returns as many blanks as the level for levels 0 to 4, six and seven blanks at
// levels 5 and 6, and an empty string at levels 7 and 8 and for negative levels.
TEST(JsonWrite, IndentationTable) {
    const char* expected[] = {"", " ", "  ", "   ", "    ", "      ", "       ", "", ""};
    for (int level = 0; level <= 8; ++level) EXPECT_EQ(TJSONFormatter::IndentationFor(level), expected[level]) << level;
    EXPECT_EQ(TJSONFormatter::IndentationFor(-1), "");
    TJSONFormatter formatter;
    EXPECT_EQ(formatter.LineBreak(), "\r\n");
    // A new formatter starts at level 2, which is where the two blanks before a root object come
    // from.
    EXPECT_EQ(formatter.Level(), 2);
    formatter.DecLevel();
    formatter.DecLevel();
    formatter.DecLevel();
    // Three decrements from level 2 end at 0, so DecLevel stops at zero rather than going
    // negative.
    EXPECT_EQ(formatter.Level(), 0);
}

// SaveToStream writes the formatted text. When the stream already holds bytes it writes a CRLF
// first, so the document starts on a new line after "X".
TEST(JsonWrite, StreamThatHoldsBytesGetsALineBreakFirst) {
    TFastJSON document;
    document.Parse("{\"a\":1}");
    TMemoryStream empty;
    document.SaveToStream(empty);
    EXPECT_EQ(empty.Bytes(), "  {\r\n  \"a\":1\r\n  }");
    TMemoryStream used;
    used.Write("X", 1);
    document.SaveToStream(used);
    EXPECT_EQ(used.Bytes(), "X\r\n  {\r\n  \"a\":1\r\n  }");
}

TEST(JsonWrite, WriterFlushesThroughItsBuffer) {
    TFastJSON document;
    // Values("Items").AsArray() creates the root member and makes it an array in one step.
    TJsonArray& items = document.Values("Items").AsArray();
    for (int i = 0; i < 5000; ++i) items.AddValue().SetAsString("item number " + std::to_string(i));
    std::string flushed;
    int flushes = 0;
    {
        // The lambda appends each chunk it receives and counts the calls. 5000 strings of at least
        // 13 characters make well over 65000 formatted bytes. More than 50 calls, checked below,
        // shows that the bytes arrive in many pieces, with 1024 passed as the last argument.
        TJsonWriter out([&](std::string_view bytes) { flushed += bytes; ++flushes; }, false, 1024);
        TJSONFormatter formatter;
        document.WriteTo(out, &formatter);
        // Flush is called while the writer is still in scope, so the last partly filled chunk is
        // already in flushed before the comparison.
        out.Flush();
    }
    // Text written through the formatter and the callback matches ToText(true) byte for byte, so
    // splitting into chunks changes no byte.
    EXPECT_EQ(flushed, document.ToText(true));
    EXPECT_GT(flushes, 50);
}

}  // namespace
}  // namespace zr
