/*
 * Runs template scripts that use the in-memory dataset classes and compares their AddResult output
 * with expected text. SetUp loads the demo result and job, replaces the positions of the result's
 * three elements with fixed net and tax values and points the script data at them. Run executes a
 * script through RunTemplateScript and turns the first error into 'ERROR ' plus its message. Most
 * tests pass short statement bodies through RunWithDataSet, which first builds a three-record
 * dataset, so each case starts from the same records in the same order.
 */
#include "support/ReportFixtures.h"

#include "data/json/UFastJSON.h"
#include "data/table/UDatasetErrors.h"
#include "report/UReportRun.h"
#include "report/UTemplateFunctions.h"
#include "text/UFormatSettings.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

// Template runs with the database classes over a result document of three elements with 2, 0 and 3
// positions (net and tax rate each).
class ScriptDBClassesTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::LoadDemoResult(result);
        test::LoadDemoJob(job);
        // Each element's positions as net and tax pairs, unused slots left zero; counts says how
        // many of each row are written, so element 1 ends with an empty Items array.
        const double positions[3][3][2] = {{{100, 19}, {50, 7}}, {}, {{200, 19}, {30.5, 7}, {10, 0}}};
        const int counts[3] = {2, 0, 3};
        // The demo result must already hold at least three elements, each with an Items array,
        // which is emptied before the new positions go in.
        TJsonArray& elements = result.Values("Items").AsArray();
        for (int e = 0; e < 3; ++e) {
            TJsonArray& items = elements.Elements(e).AsObject().Values("Items").AsArray();
            items.Clear();
            for (int p = 0; p < counts[e]; ++p) {
                TJsonObject& position = items.AddValue().AsObject();
                position.AddMember("Netto", positions[e][p][0]);
                position.AddMember("Tax", positions[e][p][1]);
            }
        }
        // data keeps a pointer to the fixture's result, which lives as long as the test.
        data.result = &result;
        data.jobOrder = job.Order();
        data.jobAddress = job.Address();
    }
    // Runs a whole template; gives its output, or the first error's text up to "Code: ".
    std::string Run(const std::string& script) {
        data.output.clear();
        outcome = RunTemplateScript(script, "", data, nullptr);
        // The output is returned only when the script ran without errors; otherwise any partial
        // output is dropped.
        if (outcome.errors.empty()) return data.output;
        const std::string& error = outcome.errors.front();
        // If the message holds no 'Code: ', find gives npos and substr keeps the whole text.
        return "ERROR " + error.substr(0, error.find("Code: "));
    }
    // A main block whose dataset `ds` has the fields Name (text), Tax (number) and Day (date) and holds
    // three records: b/19, a/7, c/0.
    std::string RunWithDataSet(const std::string& body) {
        // The body lands on script row 16, after the fifteen fixed lines, which the failure test
        // relies on. Records are added as b, a, c, so without an index RecNo 1 is b and 3 is c.
        return Run("var ds: TMemDataSet;\r\n"
                   "procedure Add(const Name: string; Tax: Double);\r\n"
                   "begin\r\n"
                   "  ds.Append;\r\n"
                   "  ds.FieldByName('Name').AsString := Name;\r\n"
                   "  ds.FieldByName('Tax').AsFloat := Tax;\r\n"
                   "  ds.Post;\r\n"
                   "end;\r\n"
                   "begin\r\n"
                   "  ds := TMemDataSet.Create(nil);\r\n"
                   "  ds.FieldDefs.Add('Name', ftString, 20);\r\n"
                   "  ds.FieldDefs.Add('Tax', ftFloat);\r\n"
                   "  ds.FieldDefs.Add('Day', ftDate);\r\n"
                   "  ds.CreateDataSet;\r\n"
                   "  Add('b', 19); Add('a', 7); Add('c', 0);\r\n" +
                   body + "\r\nend.\r\n");
    }

    // German settings apply to every run, giving the decimal comma in results such as 80,50.
    ScopedFormatSettings german{GermanFormatSettings()};
    TFastJSON result;
    TBLJSONObject job;
    TScriptData data;
    TTemplateScriptOutcome outcome;
};

// What a template does with the database classes: gather the listing's positions, order them by tax rate
// and print one sum per rate.
constexpr const char* kGroupByTaxRate =
    "var ds: TMemDataSet;\r\n"
    "    i: Integer;\r\n"
    "    tax, sum: Double;\r\n"
    "begin\r\n"
    "  ds := TMemDataSet.Create(nil);\r\n"
    "  ds.FieldDefs.Add('Tax', ftFloat);\r\n"
    "  ds.FieldDefs.Add('Netto', ftCurrency);\r\n"
    "  ds.CreateDataSet;\r\n"
    "  ds.IndexFieldNames := 'Tax';\r\n"
    "  for i := 0 to JSONCountOrderItems - 1 do\r\n"
    "  begin\r\n"
    "    ds.Append;\r\n"
    "    ds.FieldByName('Tax').AsFloat := JSONDataAsDouble('Tax', 2, i);\r\n"
    "    ds.FieldByName('Netto').AsFloat := JSONDataAsDouble('Netto', 2, i);\r\n"
    "    ds.Post;\r\n"
    "  end;\r\n"
    "  AddResult(IntToStr(ds.RecordCount) + ' Positionen<br>');\r\n"
    "  ds.First;\r\n"
    "  while not ds.Eof do\r\n"
    "  begin\r\n"
    "    tax := ds.FieldByName('Tax').AsFloat;\r\n"
    "    sum := 0;\r\n"
    "    while (not ds.Eof) and (ds.FieldByName('Tax').AsFloat = tax) do\r\n"
    "    begin\r\n"
    "      sum := sum + ds.FieldByName('Netto').AsFloat;\r\n"
    "      ds.Next;\r\n"
    "    end;\r\n"
    "    AddResult(FloatToStr(tax) + ' %: ' + FormatFloat('#,##0.00', sum) + '<br>');\r\n"
    "  end;\r\n"
    "  ds.Free;\r\n"
    "end.\r\n";

// Element 0 gives 100 at 19 and 50 at 7, element 2 gives 200 at 19, 30.5 at 7 and 10 at 0; ordered
// by Tax the groups are 0: 10, 7: 50 + 30.5 = 80.5 and 19: 100 + 200 = 300, five positions in all.
TEST_F(ScriptDBClassesTest, ATemplateGroupsThePositionsByTaxRateThroughAMemoryDataset) {
    EXPECT_EQ(Run(kGroupByTaxRate), "5 Positionen<br>0 %: 10,00<br>7 %: 80,50<br>19 %: 300,00<br>");
}

TEST_F(ScriptDBClassesTest, NavigationAndReading) {
    struct Case {
        const char* body;
        const char* expected;
    };
    // Reading 'name' in lower case shows field lookup ignores case; 'Name199' is Fields[0]'s name,
    // the Tax value 19 as text and the Day field's type code; with the index on Tax;Name, First is
    // c (tax 0) and Last is b (tax 19).
    const Case cases[] = {
        {"AddResult(IntToStr(ds.RecordCount) + IntToStr(ds.FieldCount) + IntToStr(ds.Fields.Count));", "333"},
        {"ds.First; while not ds.Eof do begin AddResult(ds.FieldByName('Name').AsString); ds.Next; end;", "bac"},
        {"ds.Last; while not ds.Bof do begin AddResult(ds.FieldByName('name').AsString); ds.Prior; end;", "cab"},
        {"ds.First; AddResult(IntToStr(ds.RecNo)); ds.RecNo := 3; AddResult(ds['Name']);", "1c"},
        {"ds.First; AddResult(IntToStr(ds.FieldByName('Tax').AsInteger) + ds.FieldByName('Tax').AsString);", "1919"},
        {"ds.First; AddResult(ds.Fields[0].FieldName + ds.Fields[1].AsString + IntToStr(ds.Fields[2].DataType));", "Name199"},
        {"ds.First; if ds.FieldByName('Day').IsNull and VarIsNull(ds.FieldByName('Day').Value) then AddResult('null');",
         "null"},
        {"if ds.FindField('Nope') = nil then AddResult('none');", "none"},
        {"ds.IndexFieldNames := 'Name'; ds.First; while not ds.Eof do begin AddResult(ds['Name']); ds.Next; end;", "abc"},
        {"ds.IndexFieldNames := 'Tax;Name'; ds.First; AddResult(ds['Name']); ds.Last; AddResult(ds['Name']);", "cb"},
        {"AddResult(ds.IndexFieldNames); ds.IndexFieldNames := 'Tax'; AddResult(ds.IndexFieldNames);", "Tax"},
        // A posted record takes its place in the index order and stays current.
        {"ds.IndexFieldNames := 'Name'; ds.Append; ds['Name'] := 'aa'; ds.Post; AddResult(IntToStr(ds.RecNo)); "
         "ds.Next; AddResult(ds['Name']);",
         "2b"},
        {"ds.IndexFieldNames := 'Name'; ds.First; ds.Edit; ds['Name'] := 'z'; ds.Post; AddResult(IntToStr(ds.RecNo)); "
         "ds.First; AddResult(ds['Name']);",
         "3b"},
        {"if ds.IsEmpty then AddResult('leer') else AddResult('voll'); ds.EmptyDataSet; "
         "if ds.IsEmpty then AddResult('leer');",
         "vollleer"},
    };
    for (const Case& c : cases) EXPECT_EQ(RunWithDataSet(c.body), c.expected) << c.body;
}

TEST_F(ScriptDBClassesTest, EditingAppendingAndDeleting) {
    struct Case {
        const char* body;
        const char* expected;
    };
    // An appended record left unchanged is dropped when the cursor moves, so the count stays 3,
    // while one given a value is posted and makes 4. Setting a field outside Edit or Append fails.
    // Name was defined with size 20, so the 24-character text keeps its first 20.
    const Case cases[] = {
        {"ds.First; ds.Edit; ds.FieldByName('Name').AsString := 'x'; ds.Post; AddResult(ds['Name']);", "x"},
        {"ds.First; ds.Edit; ds['Name'] := 'y'; ds.Cancel; AddResult(ds['Name']);", "b"},
        {"ds.First; ds.Delete; AddResult(IntToStr(ds.RecordCount) + ds['Name']);", "2a"},
        // Moving on posts a changed record, as a dataset does.
        {"ds.Append; ds['Name'] := 'd'; ds.First; AddResult(IntToStr(ds.RecordCount));", "4"},
        {"ds.Append; ds.First; AddResult(IntToStr(ds.RecordCount));", "3"},
        {"ds.First; ds.FieldByName('Day').AsDateTime := EncodeDate(2024, 3, 5);", "ERROR "},
        {"ds.First; ds.Edit; ds.FieldByName('Day').AsDateTime := EncodeDate(2024, 3, 5); ds.Post; "
         "AddResult(FormatDateTime('dd.mm.yyyy', ds.FieldByName('Day').AsDateTime));",
         "05.03.2024"},
        {"ds.First; ds.Edit; ds.FieldByName('Tax').Value := 16; ds.FieldByName('Name').Clear; ds.Post; "
         "AddResult(FloatToStr(ds.FieldByName('Tax').Value) + '/' + ds.FieldByName('Name').AsString + '/');",
         "16//"},
        // A text longer than the field is cut to its size.
        {"ds.First; ds.Edit; ds['Name'] := '123456789012345678901234'; ds.Post; AddResult(ds['Name']);",
         "12345678901234567890"},
    };
    for (const Case& c : cases) {
        const std::string got = RunWithDataSet(c.body);
        // For the 'ERROR ' case only the prefix is compared, not the message.
        if (std::string(c.expected) == "ERROR ") EXPECT_EQ(got.rfind("ERROR ", 0), 0u) << c.body;
        else EXPECT_EQ(got, c.expected) << c.body;
    }
}

TEST_F(ScriptDBClassesTest, LocateFindsByFieldValuesAndLeavesTheCursorWhenNothingMatches) {
    struct Case {
        const char* body;
        const char* expected;
    };
    // Unindexed, the records sit as b, a, c, so 'a' is at RecNo 2. The last case edits the current
    // record, c after the final Add, into 'abc' and finds it by a prefix that ignores case.
    const Case cases[] = {
        {"if ds.Locate('Name', 'a', []) then AddResult(ds['Name'] + IntToStr(ds.RecNo));", "a2"},
        {"if ds.Locate('Tax', 0) then AddResult(ds['Name']);", "c"},
        {"if ds.Locate('Tax;Name', [19, 'b'], []) then AddResult(ds['Name']);", "b"},
        {"if not ds.Locate('Tax;Name', [19, 'a'], []) then AddResult('nein');", "nein"},
        {"if not ds.Locate('Name', 'A', []) then AddResult('nein');", "nein"},
        {"if ds.Locate('Name', 'A', [loCaseInsensitive]) then AddResult(ds['Name']);", "a"},
        {"ds.Last; if not ds.Locate('Name', 'z', []) then AddResult(ds['Name']);", "c"},
        {"ds.Edit; ds['Name'] := 'abc'; ds.Post; if ds.Locate('Name', 'AB', [loCaseInsensitive, loPartialKey]) then "
         "AddResult(ds['Name']);",
         "abc"},
    };
    for (const Case& c : cases) EXPECT_EQ(RunWithDataSet(c.body), c.expected) << c.body;
}

TEST_F(ScriptDBClassesTest, ADataSourceHoldsItsDataSet) {
    // A new data source reports Enabled without it being set.
    EXPECT_EQ(RunWithDataSet("with TDataSource.Create(nil) do begin DataSet := ds; "
                             "AddResult(IntToStr(DataSet.RecordCount)); if Enabled then AddResult('an'); Free; end;"),
              "3an");
}

// The dataset's own message, at the statement that failed.
TEST_F(ScriptDBClassesTest, FailuresGiveTheDatasetsMessageAtTheScriptPosition) {
    struct Case {
        const char* body;
        const char* message;
        int col;
    };
    // Each body starts with two spaces, so a leading statement sits at column 3; in '  ds.First;
    // ds.Post;' the failing Post starts after twelve characters, at column 13.
    const Case cases[] = {
        {"  AddResult(ds.FieldByName('Nope').AsString);", "Das Feld 'Nope' wurde nicht gefunden", 3},
        {"  ds.First; ds.Post;", "Datenmenge weder im Editier- noch im Einf\xFCgemodus", 13},
        {"  ds.First; ds.FieldByName('Name').AsString := 'x';", "Datenmenge weder im Editier- noch im Einf\xFCgemodus", 13},
        {"  ds.Close; ds.First;", "Operation bei geschlossener Datenmenge nicht m\xF6glich", 13},
        {"  ds.IndexFieldNames := 'Nope';", "Das Feld 'Nope' wurde nicht gefunden", 3},
        {"  ds.Edit; ds.FieldByName('Tax').AsString := 'abc';", "'abc' ist kein g\xFCltiger Gleitkommawert", 12},
        {"  ds.Close; ds.FieldDefs.Add('Name', ftString);", "Doppelter Feldname 'Name'", 13},
        {"  ds.Close; ds.FieldDefs.Add('X', 99);", "Feld 'X' ist von einem unbekannten Typ", 13},
        {"  ds.Close; ds.FieldDefs.Add('X', ftString, 70000);", "Ung\xFCltige Feldgr\xF6\xDF" "e f\xFCr Feld 'X'", 13},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunWithDataSet(c.body), std::string("ERROR ") + c.message) << c.body;
        // Only the conversion failure, whose message begins with 'abc', expects EConvertError;
        // every other case expects EDatabaseError.
        EXPECT_EQ(outcome.runError.exceptionClass, std::string(c.message).rfind("'abc'", 0) == 0 ? "EConvertError" : "EDatabaseError")
            << c.body;
        EXPECT_EQ(outcome.runError.row, 16) << c.body;
        EXPECT_EQ(outcome.runError.col, c.col) << c.body;
    }
    // A template can catch them like any other error.
    EXPECT_EQ(RunWithDataSet("try ds.Post; except AddResult(ExceptionClassName); end;"), "EDatabaseError");
}

TEST_F(ScriptDBClassesTest, FieldTypesAndLocateOptionsAreConstants) {
    // Field type and Locate option names read as fixed numbers in scripts.
    EXPECT_EQ(Run("begin if (ftString = 1) and (ftFloat = 6) and (ftDateTime = 11) and (loPartialKey = 2) then "
                  "AddResult('ok'); end."),
              "ok");
    // A template's own names of the same spelling keep working.
    EXPECT_EQ(Run("var ftDate: string; begin ftDate := 'x'; AddResult(ftDate); end."), "x");
}

}  // namespace
}  // namespace zr
