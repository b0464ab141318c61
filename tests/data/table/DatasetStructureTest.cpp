// Structure texts: reading with the comma rules and the "ID" rule, writing, and the field types a table
// accepts or refuses when it opens.
#include "data/table/UVirtualDataset.h"
#include "DatasetTestHelpers.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

using test::Line;

// what labels a failing case, text is parsed and defs is the expected list of definitions.
struct StructureCase {
    const char* what;
    std::string text;
    std::vector<TFieldDef> defs;
};

// Each line holds a name, a type code and a size. A lone CR or LF also ends a line, and empty
// lines are skipped. Sizes outside 0 to 65535 count as 0, so 70000 and -1 both give 0. A field
// named exactly "ID" with size 0 becomes ftInteger whatever its code. Size 10 keeps ftFloat, and
// "Id", "id" and "ID " are not affected. Unsupported codes are kept as they are.
TEST(DatasetStructure, ReadsDefinitionsByTheCommaRules) {
    const StructureCase cases[] = {
        {"one integer field", "\"ID\",\"3\",\"0\"\r\n", {{"ID", ftInteger, 0}}},
        {"several fields in order", Line("ID_ORDER", 1, 20) + Line("WW_BRUTTO", 7, 0) + Line("DATE", 9, 0),
         {{"ID_ORDER", ftString, 20}, {"WW_BRUTTO", ftCurrency, 0}, {"DATE", ftDate, 0}}},
        {"last line without CR LF", "\"A\",\"1\",\"5\"", {{"A", ftString, 5}}},
        {"LF and CR alone end lines too", "\"A\",\"1\",\"5\"\n\"B\",\"2\",\"0\"\r\"C\",\"5\",\"0\"",
         {{"A", ftString, 5}, {"B", ftSmallint, 0}, {"C", ftBoolean, 0}}},
        {"empty lines are skipped", "\r\n" + Line("A", 3, 0) + "\r\n", {{"A", ftInteger, 0}}},
        {"unquoted values", "NAME,1,30\r\n", {{"NAME", ftString, 30}}},
        {"a doubled quote stands for one", "\"say \"\"hi\"\"\",\"1\",\"10\"\r\n", {{"say \"hi\"", ftString, 10}}},
        {"a comma inside quotes belongs to the name", "\"a,b\",\"1\",\"10\"\r\n", {{"a,b", ftString, 10}}},
        {"text after a closing quote is dropped", "\"A\"x,\"3\"y,\"0\"\r\n", {{"A", ftInteger, 0}}},
        {"an unclosed quote runs to the line end", "\"A,3\r\n", {{"A,3", ftUnknown, 0}}},
        {"type and size that are no numbers count as 0", "\"A\",\"x\",\"big\"\r\n", {{"A", ftUnknown, 0}}},
        {"a missing size is 0", "\"A\",\"1\"\r\n", {{"A", ftString, 0}}},
        {"a size beyond 16 bits counts as 0", "\"A\",\"1\",\"70000\"\r\n", {{"A", ftString, 0}}},
        {"a negative size counts as 0", "\"A\",\"1\",\"-1\"\r\n", {{"A", ftString, 0}}},
        {"the largest size", "\"A\",\"1\",\"65535\"\r\n", {{"A", ftString, 65535}}},
        {"unsupported codes are kept for the open to refuse", Line("A", 22, 0) + Line("B", 27, 0),
         {{"A", ftCursor, 0}, {"B", static_cast<TFieldType>(27), 0}}},
        {"ID of type 6 and size 0 is an integer", Line("ID", 6, 0), {{"ID", ftInteger, 0}}},
        {"ID of a text type and size 0 is an integer", Line("ID", 1, 0), {{"ID", ftInteger, 0}}},
        {"ID of an unsupported type and size 0 is an integer", Line("ID", 0, 0), {{"ID", ftInteger, 0}}},
        {"ID with size 10 keeps its type", Line("ID", 6, 10), {{"ID", ftFloat, 10}}},
        {"the ID rule needs the exact letter case", Line("Id", 6, 0) + Line("id", 1, 0),
         {{"Id", ftFloat, 0}, {"id", ftString, 0}}},
        {"the ID rule needs exactly that name", Line("ID ", 6, 0), {{"ID ", ftFloat, 0}}},
        {"an empty text has no fields", "", {}},
    };
    for (const StructureCase& c : cases) {
        // Checks the whole list, in order, against the expected definitions.
        EXPECT_EQ(ParseStructureText(c.text), c.defs) << c.what;
    }
}

// Each value is written quoted, and a quote inside a name is doubled. Parsing the written text
// gives back the same definitions, and an empty list gives an empty text.
TEST(DatasetStructure, WritesOneQuotedLinePerFieldEndedByCrLf) {
    const std::vector<TFieldDef> defs = {{"ID", ftInteger, 0}, {"NAME", ftString, 40}, {"a\"b", ftMemo, 0}};
    EXPECT_EQ(FormatStructureText(defs),
              "\"ID\",\"3\",\"0\"\r\n\"NAME\",\"1\",\"40\"\r\n\"a\"\"b\",\"16\",\"0\"\r\n");
    EXPECT_EQ(ParseStructureText(FormatStructureText(defs)), defs);
    EXPECT_EQ(FormatStructureText({}), "");
}

// Without the ID rule, the table writes back exactly the text it was given. After the rule
// applies, ID is written with code 3.
TEST(DatasetStructure, TableWritesTheTextItWasGiven) {
    const std::string text = Line("ID", 3, 0) + Line("ID_ORDER", 1, 20) + Line("WW_NETTO", 6, 0);
    auto table = test::MakeTable(text);
    EXPECT_EQ(table->StructureText(), text);
    // The "ID" rule shows in what the table writes back.
    table->SetStructureText(Line("ID", 6, 0));
    EXPECT_EQ(table->StructureText(), Line("ID", 3, 0));
}

// Codes 1 to 26 except 22 open. Each field's DataType equals its code cast to TFieldType. The
// second argument, true, asks for the table to open.
TEST(DatasetStructure, EverySupportedTypeOpens) {
    for (int code : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 23, 24, 25, 26}) {
        TVirtualDataSet table;
        table.SetStructureText(Line("F", code, 10), true);
        EXPECT_TRUE(table.Active()) << code;
        EXPECT_EQ(table.Fields(0).DataType(), static_cast<TFieldType>(code));
    }
}

// The first field is valid, so the error names "Bad". After the refusal the table is inactive, yet
// both definitions remain.
TEST(DatasetStructure, UnsupportedTypesRefuseToOpen) {
    for (int code : {0, 22, 27, 38, 255, -1}) {
        TVirtualDataSet table;
        EXPECT_THROW_MSG(table.SetStructureText(Line("A", 3, 0) + Line("Bad", code, 0), true), EDatabaseError,
                         "Feld 'Bad' ist von einem unbekannten Typ");
        EXPECT_FALSE(table.Active()) << code;
        EXPECT_EQ(table.FieldDefs().size(), 2u) << "the definitions stay";
    }
}

// Passing false leaves the table closed and drops the old records. Open then starts empty, and the
// field lookup knows only the new field, found ignoring case.
TEST(DatasetStructure, SetStructureTextEmptiesAndOpensOnlyWhenAsked) {
    auto table = test::MakeTable(Line("A", 3, 0));
    table->Append();
    table->Fields(0).SetAsInteger(1);
    table->Post();
    table->SetStructureText(Line("B", 1, 10), false);
    EXPECT_FALSE(table->Active());
    EXPECT_EQ(table->RecordCount(), 0);
    table->Open();
    EXPECT_EQ(table->RecordCount(), 0);
    EXPECT_EQ(table->FieldByName("b").FieldName(), "B");
    EXPECT_EQ(table->FindField("A"), nullptr) << "the lookup follows the new structure";
}

}  // namespace
}  // namespace zr
