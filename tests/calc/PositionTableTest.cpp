/*
 * Tests the position table text format. A block between "@@DATADEF START@@" and "@@DATADEF END@@"
 * names the stored columns, one caption line follows, and each further line is one position of
 * comma-separated quoted fields. LoadPositionTable maps the stored names to pc* columns ignoring
 * case and numbers positions from 1. Under the current format settings it rewrites decimal commas
 * in number columns only. A text lacking the block, its end marker or any position line gives an
 * empty table.
 */
#include "calc/UPositionTable.h"

#include "text/UFormatSettings.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

// Column names in the order WritePositionTable stores them; the values under "TColumn-1" are read
// back as the row type.
const std::vector<std::string> kStoredNames = {"TColumn-1", "Pos.", "Bezeichnung1", "Steuer", "SummeBetrag", "Fremd"};

TEST(PositionTable, WriterAndReaderAgree) {
    ScopedFormatSettings german(GermanFormatSettings());
    std::string text = WritePositionTable(
        kStoredNames, {"Typ", "Pos.", "Text", "MwSt", "Summe", "?", ""},
        {{"", "1", "Fenster \"Typ A\" 100%", "19", "1.234,56", "x", "zweite\r\nZeile"},
         {"t", "", "Zwischentitel", "", "", "", ""},
         {"", "2", "T\xFCr", "7", "10,5", "", ""}});
    // Quotes and a percent sign inside a field come back unchanged, and under German settings the
    // amount keeps its German form.
    TPositionTable t = LoadPositionTable(text);
    ASSERT_EQ(t.PositionCount(), 3);
    EXPECT_EQ(t.Cell(pcRowType, 2), "t");
    EXPECT_EQ(t.Cell(pcBezeichnung1, 1), "Fenster \"Typ A\" 100%");
    EXPECT_EQ(t.Cell(pcSummeBetrag, 1), "1.234,56");
    EXPECT_EQ(t.Cell(pcSteuer, 3), "7");
    EXPECT_EQ(t.Cell(pcBezeichnung1, 3), "T\xFCr");
    EXPECT_EQ(t.Cell(pcEinheit, 1), "");       // a reading column the stream does not hold
    EXPECT_EQ(t.Cell(pcSummeBetrag, 0), "");   // the caption row is not kept
    EXPECT_EQ(t.Cell(pcSummeBetrag, 4), "");
}

TEST(PositionTable, LineBreaksAreRunsOfCrLfAndNul) {
    // Header lines here are split by a lone CR, two CRs, NULs and CRLF; the empty lines after the
    // end marker are skipped before the caption line.
    std::string text = std::string("@@DATADEF START@@\n\"TColumn-1\"\r\r\"SummeBetrag\"\0\0SecondField\r\n", 64) +
                       "@@DATADEF END@@\n\n\n\"c1\",\"c2\",\"c3\"\r\"a\",\"5\",\"\"\n\"\",\"6\",\"s\"";
    TPositionTable t = LoadPositionTable(text);
    ASSERT_EQ(t.PositionCount(), 2);
    EXPECT_EQ(t.Cell(pcRowType, 1), "a");
    EXPECT_EQ(t.Cell(pcSummeBetrag, 2), "6");
}

TEST(PositionTable, FieldEscapesAndCharactersOutsideQuotes) {
    const std::string header = "@@DATADEF START@@\r\n\"Bezeichnung1\"\r\n\"Bezeichnung2\"\r\n\"Einheit\"\r\n"
                               "SecondField\r\n@@DATADEF END@@\r\ncaptions\r\n";
    struct Case {
        std::string line;
        std::string b1, b2, unit;
    } cases[] = {
        {"\"a%%b\",\"%0%c%n\",\"x\"", "a%b", std::string("\0\r\n", 3), "x"},
        {"  \"a\"  , junk\"b\"junk ,\"c\"", "a", "b", "c"},
        {"\"a\",,\"c\"", "a", "", "c"},
        {"\"say \"\"hi\"\"\",\"\",\"%x\"", "say \"hi\"", "", "%x"},
        {"\"a,b\",\"c\"", "a,b", "c", ""},
        {"\"unterminated", "unterminated", "", ""},
        {"\"a\"\"b\"\"c", "a\"b\"c", "", ""},
        {"\"two\"\"parts\" \"more\"", "two\"partsmore", "", ""},
    };
    for (const auto& c : cases) {
        TPositionTable t = LoadPositionTable(header + c.line);
        ASSERT_EQ(t.PositionCount(), 1) << c.line;
        EXPECT_EQ(t.Cell(pcBezeichnung1, 1), c.b1) << c.line;
        EXPECT_EQ(t.Cell(pcBezeichnung2, 1), c.b2) << c.line;
        EXPECT_EQ(t.Cell(pcEinheit, 1), c.unit) << c.line;
    }
}

TEST(PositionTable, StoredNamesMatchIgnoringCaseAndUnknownOnesAreDropped) {
    // "Unbekannt" maps to no column, so "zzz" is dropped, but it still takes its place in the row;
    // that keeps "19" under STEUER.
    std::string text =
        "@@DATADEF START@@\r\n\"summebetrag\"\r\n\"Unbekannt\"\r\n\"STEUER\"\r\n\"SummeBetrag\"\r\nSecondField\r\n"
        "@@DATADEF END@@\r\n\"\"\r\n\"12\",\"zzz\",\"19\",\"99\",\"second\"\r\n";
    TPositionTable t = LoadPositionTable(text);
    ASSERT_EQ(t.PositionCount(), 1);
    EXPECT_EQ(t.Cell(pcSummeBetrag, 1), "12");  // the first column of a name wins
    EXPECT_EQ(t.Cell(pcSteuer, 1), "19");
}

TEST(PositionTable, DecimalRuleAppliesToNumberColumnsOnly) {
    std::string text = WritePositionTable({"Bezeichnung1", "Einzelbetrag", "Steuer", "SummeBetrag", "Rabatt"}, {},
                                          {{"1,5", "1.234,56", "7,0", "12.50", "2,5"}});
    {
        ScopedFormatSettings german(GermanFormatSettings());
        TPositionTable t = LoadPositionTable(text);
        EXPECT_EQ(t.Cell(pcBezeichnung1, 1), "1,5");
        EXPECT_EQ(t.Cell(pcEinzelbetrag, 1), "1.234,56");  // nothing changed by the comma, so the point stays
        EXPECT_EQ(t.Cell(pcSummeBetrag, 1), "12.50");
    }
    {
        ScopedFormatSettings english(EnglishFormatSettings());
        TPositionTable t = LoadPositionTable(text);
        EXPECT_EQ(t.Cell(pcBezeichnung1, 1), "1,5");       // text column: untouched
        EXPECT_EQ(t.Cell(pcEinzelbetrag, 1), "1.234.56");  // comma changed it, so the point too
        EXPECT_EQ(t.Cell(pcSteuer, 1), "7.0");
        EXPECT_EQ(t.Cell(pcSummeBetrag, 1), "12.50");  // no comma: the point stays
        EXPECT_EQ(t.Cell(pcRabatt, 1), "2.5");
    }
}

TEST(PositionTable, TextsWithoutTheFormatGiveAnEmptyTable) {
    // Empty text, RTF, rows without the block, a block without its end marker, and a block
    // followed only by a caption line all give an empty table.
    for (const std::string& text : {std::string(), std::string("{\\rtf1 x}"), std::string("\"a\",\"b\"\r\n"),
                                    std::string("@@DATADEF START@@\r\n\"SummeBetrag\"\r\n"),
                                    std::string("@@DATADEF START@@\r\n\"SummeBetrag\"\r\n@@DATADEF END@@\r\n"),
                                    std::string("@@DATADEF START@@\r\n\"SummeBetrag\"\r\n@@DATADEF END@@\r\n\"c\"")})
        EXPECT_TRUE(LoadPositionTable(text).Empty()) << text;
}

TEST(PositionTable, ExtraValuesBeyondTheStoredColumnsAreIgnored) {
    // The block names one column, so "6" and "7" have no column to go to.
    std::string text = "@@DATADEF START@@\r\n\"SummeBetrag\"\r\n@@DATADEF END@@\r\n\"c\"\r\n\"5\",\"6\",\"7\"\r\n";
    TPositionTable t = LoadPositionTable(text);
    ASSERT_EQ(t.PositionCount(), 1);
    EXPECT_EQ(t.Cell(pcSummeBetrag, 1), "5");
}

}  // namespace
}  // namespace zr
