/*
 * Tests for the INI helpers and for TIniDocument, which keeps a file's lines as written. Value
 * returns the raw text after '=' in the first section with a matching name. SetValue rewrites that
 * key's line in place, or adds a line after the section's last key, or adds a new section at the
 * end. Bytes writes the lines back with CRLF endings. The expectations also fix how damaged files,
 * a UTF-8 mark and UTF-16 files are read and written back.
 */
#include "shell/UIniDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace zr {
namespace {

using namespace std::string_literals;

// One row of the decode table: the raw text after '=' and the value DecodeIniValue must make of
// it.
struct TDecodeCase {
    std::string raw;
    std::string expected;
};

// Outside quotes, blanks are trimmed and a semicolon starts a comment. A value that opens with a
// quote ends at its closing quote, and a doubled quote inside stands for one quote. A quote that
// is not first, as in a"b;c"d, is ordinary text, so that value stays whole.
TEST(IniValueTest, DecodesCommentsBlanksAndQuotes) {
    const TDecodeCase cases[] = {
        {"1", "1"},
        {"  42  ; the width", "42"},
        {";only a comment", ""},
        {"", ""},
        {"abc;def", "abc"},
        {"\"a;b\" ; but this goes", "a;b"},
        {"\"say \"\"hi\"\"\"", "say \"hi\""},
        {"\"  blanks kept  \"", "  blanks kept  "},
        {"\"\"", ""},
        {"\"a\"rest", "a"},
        // A quote that is never closed: the semicolon stands inside it, and the value stays as written.
        {"\"open;text", "\"open;text"},
        {"  \"x\"  ", "x"},
        {"a\"b;c\"d", "a\"b;c\"d"},
    };
    // Streaming c.raw names the failing row, since the cases run in one loop.
    for (const TDecodeCase& c : cases) EXPECT_EQ(c.expected, DecodeIniValue(c.raw)) << c.raw;
}

// The s suffix keeps the embedded NUL in the last value, so quoting must carry it and not cut the
// text there.
TEST(IniValueTest, QuotedTextReadsBackAsWritten) {
    const std::string values[] = {
        "", " ", "  leading", "trailing  ", "a;b", ";", "\"", "\"\"", "\"quoted\"", "x=y", "a\"b;c\"d",
        "Gr\xFC\xDF" "e \x80", "tab\there", "nul\0inside"s,
    };
    // Each value must survive QuoteIniText followed by DecodeIniValue byte for byte, including
    // blanks at the ends, quotes, semicolons and high bytes.
    for (const std::string& value : values) EXPECT_EQ(value, DecodeIniValue(QuoteIniText(value))) << value;
}

TEST(IniValueTest, LineBreaksInTextBecomeBlanks) {
    // Each CR and each LF becomes one blank, so CRLF gives two blanks and quoted text can never
    // start a new line in the file.
    EXPECT_EQ("\"a  b c\"", QuoteIniText("a\r\nb\rc"));
}

// A key is refused if it is empty or only blanks, holds '=' or a line break, or would read back as
// a section header or a comment.
TEST(IniKeyTest, RefusesKeysThatWouldBreakTheFile) {
    EXPECT_TRUE(IsUsableIniKey("Metrixs.Width"));
    EXPECT_TRUE(IsUsableIniKey(" blanks around "));
    for (std::string_view key : {"", "   ", "a=b", "a\r\nb", "a\nb", "[MODE]", ";comment"})
        EXPECT_FALSE(IsUsableIniKey(key)) << key;
}

TEST(IniDocumentTest, KeysAndSectionsCompareIgnoringCaseAndBlanks) {
    // Section and key names are compared trimmed and ignoring case. Value hands back everything
    // after '=', leading blank and comment included, and leaves decoding to DecodeIniValue.
    TIniDocument document("  [ mode ]  ; the only section\r\n  showanimation  = 0 ; off\r\n");
    EXPECT_EQ(" 0 ; off", document.Value("MODE", "ShowAnimation"));
    EXPECT_EQ(" 0 ; off", document.Value("Mode", " SHOWANIMATION "));
    // Only the whole key "ShowAnimation" matches, so its prefix "Show" finds nothing.
    EXPECT_EQ(std::nullopt, document.Value("MODE", "Show"));
}

TEST(IniDocumentTest, OnlyTheFirstSectionOfTheNameCounts) {
    // A=3 sits in the second [MODE], so it is not found. SetValue adds a=5 after B=2, the end of
    // the first [MODE], and keeps the key spelled as passed.
    TIniDocument document("[OTHER]\r\nA=1\r\n[MODE]\r\nB=2\r\n[MODE]\r\nA=3\r\nB=4\r\n");
    EXPECT_EQ(std::nullopt, document.Value("MODE", "A"));
    EXPECT_EQ("2", document.Value("MODE", "B"));
    ASSERT_TRUE(document.SetValue("MODE", "a", "5"));
    EXPECT_EQ("[OTHER]\r\nA=1\r\n[MODE]\r\nB=2\r\na=5\r\n[MODE]\r\nA=3\r\nB=4\r\n", document.Bytes());
}

TEST(IniDocumentTest, ChangingOneKeyKeepsEveryOtherLine) {
    const std::string file =
        "; written by hand\r\n"
        "[Other]\r\n"
        "Kept=\"x\" ; comment\r\n"
        "\r\n"
        "[MODE]\r\n"
        "ShowAnimation = 0\r\n"
        "no equals sign here\r\n"
        "; about the next key\r\n"
        "TypNameChange=1\r\n"
        "; trailing comment\r\n"
        "\r\n"
        "[Last]\r\n"
        "Z=9";
    TIniDocument document(file);
    // The matched line is rewritten as key=value. It takes the key's spelling from the call and
    // drops the blanks around '='.
    ASSERT_TRUE(document.SetValue("MODE", "SHOWANIMATION", "1"));
    ASSERT_TRUE(document.SetValue("MODE", "New", "\"n\""));
    // New goes after the last key line, TypNameChange, ahead of the trailing comment and blank
    // line. The last line without a break gains CRLF.
    EXPECT_EQ(
        "; written by hand\r\n"
        "[Other]\r\n"
        "Kept=\"x\" ; comment\r\n"
        "\r\n"
        "[MODE]\r\n"
        "SHOWANIMATION=1\r\n"
        "no equals sign here\r\n"
        "; about the next key\r\n"
        "TypNameChange=1\r\n"
        "New=\"n\"\r\n"
        "; trailing comment\r\n"
        "\r\n"
        "[Last]\r\n"
        "Z=9\r\n",
        document.Bytes());
}

TEST(IniDocumentTest, MissingSectionGoesToTheEnd) {
    // A=7 comes before any header, so it belongs to no section. A missing section is appended as a
    // header plus the key.
    TIniDocument document("A=7\r\n[Other]\r\nB=1");
    EXPECT_EQ(std::nullopt, document.Value("MODE", "A"));
    ASSERT_TRUE(document.SetValue("MODE", "A", "8"));
    EXPECT_EQ("A=7\r\n[Other]\r\nB=1\r\n[MODE]\r\nA=8\r\n", document.Bytes());
}

// Files found damaged on users' machines: what can be understood is read, and a change keeps the rest.
struct TDamagedCase {
    const char* name;
    std::string bytes;
    // nullopt where the bytes hold no [MODE] key A.
    std::optional<std::string> valueOfA;
};

// Each file must give A as listed. After adding New=1, the lines must equal the old lines plus
// New=1, and also [MODE] where the section was missing. Reading the written bytes again must give
// back both values.
TEST(IniDocumentTest, DamagedFilesReadWhatTheyHoldAndKeepTheRest) {
    // 1 << 20 is 1,048,576 characters.
    const std::string longLine(1 << 20, 'x');
    // These cases show that a NUL inside a value is kept, that a lone CR or a lone LF each ends a
    // line, that the UTF-8 mark is skipped before the first header, and that "[MODE" without ']'
    // still opens MODE.
    const TDamagedCase cases[] = {
        {"NUL bytes", "\0\0\0\r\n[MODE]\r\nA=7\0\r\n"s, "7\0"s},
        {"binary junk", "\x89PNG\x1A\x01\x02\x7F\xFF\r\n[MODE]\r\nA=7\r\n\x80\x81=\x90\r\n", "7"},
        {"a line of 1 MB", "[MODE]\r\n" + longLine + "\r\nA=7\r\n", "7"},
        {"a value of 1 MB", "[MODE]\r\nA=" + longLine + "\r\n", longLine},
        {"no section", "A=7\r\nB=8\r\n", std::nullopt},
        {"CR only", "[MODE]\rA=7\rB=8\r", "7"},
        {"LF only", "[MODE]\nA=7\nB=8\n", "7"},
        {"mixed line ends", "[MODE]\n\r\rA=7\r\n", "7"},
        {"UTF-8 mark", "\xEF\xBB\xBF[MODE]\r\nA=7\r\n", "7"},
        {"no final line break", "[MODE]\r\nA=7", "7"},
        {"empty", "", std::nullopt},
        {"only line breaks", "\r\n\n\r", std::nullopt},
        {"unclosed header", "[MODE\r\nA=7\r\n", "7"},
    };
    for (const TDamagedCase& c : cases) {
        TIniDocument document(c.bytes);
        EXPECT_EQ(c.valueOfA, document.Value("MODE", "A")) << c.name;
        std::vector<std::string> before = document.Lines();
        ASSERT_TRUE(document.SetValue("MODE", "New", "1")) << c.name;
        std::vector<std::string> after = document.Lines();
        // The new line (after a new header where the section was missing) is all that was added.
        auto added = std::find(after.begin(), after.end(), "New=1");
        ASSERT_NE(after.end(), added) << c.name;
        after.erase(added);
        // Where the section was missing, its header is the one extra line. It is dropped only when
        // exactly one line is left over and that line is last.
        if (after.size() == before.size() + 1 && after.back() == "[MODE]") after.pop_back();
        EXPECT_EQ(before, after) << c.name;
        // Parsing the written bytes checks that the change reads back as a file and not only in
        // memory.
        TIniDocument reread(document.Bytes());
        EXPECT_EQ("1", reread.Value("MODE", "New")) << c.name;
        EXPECT_EQ(c.valueOfA, reread.Value("MODE", "A")) << c.name;
    }
}

TEST(IniDocumentTest, Utf8FileKeepsItsEncoding) {
    TIniDocument document("\xEF\xBB\xBF[MODE]\r\nT=\"Gr\xC3\xBC\xC3\x9F\"\r\nOther=\xE2\x82\xAC\xF0\x9F\x98\x80\r\n");
    // Values come back one byte per character, so each multi-byte UTF-8 sequence here reads as a
    // single byte.
    EXPECT_EQ("\"Gr\xFC\xDF\"", document.Value("MODE", "T"));
    ASSERT_TRUE(document.SetValue("MODE", "U", "\"\xE4\""));
    // The mark and the untouched lines keep their bytes, and the new value is written in UTF-8.
    EXPECT_EQ("\xEF\xBB\xBF[MODE]\r\nT=\"Gr\xC3\xBC\xC3\x9F\"\r\nOther=\xE2\x82\xAC\xF0\x9F\x98\x80\r\nU=\"\xC3\xA4\"\r\n",
              document.Bytes());
}

// Notepad saves "Unicode" as UTF-16 with its mark: such a file is read, and changed in its own encoding,
// its other lines (here an emoji outside Windows-1252) kept as they were.
TEST(IniDocumentTest, Utf16FileIsReadAndKeepsItsEncoding) {
    const struct {
        const char* name;
        std::string bytes;
        std::string changed;
    } cases[] = {
        {"little endian", "\xFF\xFE[\0M\0O\0D\0E\0]\0\r\0\n\0A\0=\0" "7\0\r\0\n\0X\0=\0\x3D\xD8\x00\xDE\r\0\n\0"s,
         "\xFF\xFE[\0M\0O\0D\0E\0]\0\r\0\n\0A\0=\0" "7\0\r\0\n\0X\0=\0\x3D\xD8\x00\xDE\r\0\n\0T\0=\0\xE4\0\r\0\n\0"s},
        {"big endian", "\xFE\xFF\0[\0M\0O\0D\0E\0]\0\r\0\n\0A\0=\0" "7\0\r\0\n\0X\0=\xD8\x3D\xDE\x00\0\r\0\n"s,
         "\xFE\xFF\0[\0M\0O\0D\0E\0]\0\r\0\n\0A\0=\0" "7\0\r\0\n\0X\0=\xD8\x3D\xDE\x00\0\r\0\n\0T\0=\0\xE4\0\r\0\n"s},
    };
    for (const auto& c : cases) {
        TIniDocument document(c.bytes);
        EXPECT_EQ("7", document.Value("MODE", "A")) << c.name;
        // A character that the single-byte text cannot hold reads as "?".
        EXPECT_EQ("?", document.Value("MODE", "X")) << c.name;
        // Reading alone changes nothing, and the untouched line keeps its UTF-16 bytes in Bytes.
        EXPECT_EQ(c.bytes, document.Bytes()) << c.name;
        ASSERT_TRUE(document.SetValue("MODE", "T", "\xE4")) << c.name;
        // The added line uses the file's own byte order.
        EXPECT_EQ(c.changed, document.Bytes()) << c.name;
    }
}

// A refused key makes SetValue return false and leaves every byte as it was.
TEST(IniDocumentTest, UnusableKeysChangeNothing) {
    TIniDocument document("[MODE]\r\nA=1\r\n");
    EXPECT_FALSE(document.SetValue("MODE", "", "1"));
    EXPECT_FALSE(document.SetValue("MODE", "B=C", "1"));
    EXPECT_EQ("[MODE]\r\nA=1\r\n", document.Bytes());
}

TEST(IniDocumentTest, LineBreaksInARawValueCannotAddKeys) {
    // A default document has no lines, so SetValue here also creates the [MODE] header.
    TIniDocument document;
    ASSERT_TRUE(document.SetValue("MODE", "A", "x\r\nShowAnimation=0"));
    // Rereading the bytes shows the text after the line break did not become a key of its own.
    EXPECT_EQ(std::nullopt, TIniDocument(document.Bytes()).Value("MODE", "ShowAnimation"));
}

}  // namespace
}  // namespace zr
