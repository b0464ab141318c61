/*
 * Tests the template function library by running scripts through RunTemplateScript on a
 * TScriptData bound to the demo result and job. Its JSON readers select a key at the root (Range
 * -1 or 0), in an element (Range 1) or across every element's positions (Range 2), and an index
 * beyond the list ends the script with an EListError. Dates, text and number helpers and
 * comparisons are checked under German format settings. The dispatcher CallTemplateFunction is
 * also called directly: it works only inside a TScriptDataScope, fills in missing arguments with
 * defaults and answers 0 for an unknown name. The function table's declarations and hints must
 * match what the engine registers.
 */
#include "support/ReportFixtures.h"
#include "ReportTestSupport.h"

#include "report/UReportRun.h"
#include "report/UTemplateFunctions.h"
#include "script/UScriptEngine.h"
#include "script/UScriptError.h"
#include "text/UFormatSettings.h"
#include "text/UTextMessages.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

class TemplateFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::LoadDemoResult(result);
        test::LoadDemoJob(job);
        // The script data points at the fixture's result; the job's order and address are placed
        // in the data.
        data.result = &result;
        data.jobOrder = job.Order();
        data.jobAddress = job.Address();
    }
    // Runs a main block and gives what it added; `error` receives the first error entry.
    std::string Run(const std::string& body, std::string* error = nullptr) {
        return RunProgram("begin\r\n" + body + "\r\nend.\r\n", error);
    }
    std::string RunProgram(const std::string& script, std::string* error = nullptr) {
        // Output is cleared so that each run returns only what that run added.
        data.output.clear();
        const TTemplateScriptOutcome outcome = RunTemplateScript(script, "", data, nullptr);
        // When a caller asks for the error, it is handed back instead of failing the test.
        if (error) {
            *error = outcome.errors.empty() ? std::string() : outcome.errors.front();
        } else {
            EXPECT_TRUE(outcome.errors.empty()) << outcome.errors.front();
        }
        return data.output;
    }
    // The text of the run-time error a main block ends with (without the script that follows "Code: ").
    std::string RunError(const std::string& body) {
        std::string error;
        Run(body, &error);
        // A run-time error places "Code: " right after its message, and every body here is wrapped
        // in "begin", so cutting at this marker leaves just the message.
        const size_t code = error.find("Code: begin");
        EXPECT_NE(code, std::string::npos) << error;
        return error.substr(0, code);
    }

    ScopedFormatSettings german{GermanFormatSettings()};
    TFastJSON result;
    TBLJSONObject job;
    TScriptData data;
};

// The key is found regardless of case. At the root both Range 0 and -1 work and the index is
// ignored. A missing key gives "" or 0. Integer reads cut 1234.5 down to 1234, and text that is
// not a number reads as 0.
TEST_F(TemplateFunctionsTest, ValuesAreSelectedByKeyRangeAndIndex) {
    result.Values("Netto").SetAsNumber(1234.5);
    result.Values("Stamp").SetAsString("2024-03-05T07:08:09.010Z");
    struct Case {
        const char* expression;
        const char* expected;
    };
    const Case cases[] = {
        {"JSONDataAsString('Netto')", "1234.5"},  // the document's own number text, with a point
        {"JSONDataAsString('netto', 0)", "1234.5"},
        {"JSONDataAsString('Netto', -1, 7)", "1234.5"},
        {"JSONDataAsString('Netto', 5)", "1234.5"},
        {"FloatToStr(JSONDataAsDouble('Brutto'))", "2891"},
        {"FloatToStr(JSONDataAsDouble('SummeBrutto', 1, 2))", "833"},
        {"FloatToStr(JSONDataAsDouble('Nope'))", "0"},
        {"JSONDataAsString('Nope')", ""},
        {"JSONDataAsString('LineNumber', 1, 0)", "RE-2024-101"},
        {"IntToStr(JSONDataAsInteger('Brutto'))", "2891"},
        {"IntToStr(JSONDataAsInteger('Netto'))", "1234"},
        {"IntToStr(JSONDataAsInteger('Pos', 1, 1))", "2"},
        {"IntToStr(JSONDataAsInteger('Date', 1, 1))", "0"},
        {"IntToStr(JSONDataAsInteger('StorageRootFolder'))", "0"},
        {"IntToStr(JSONCountOrders)", "3"},
        {"IntToStr(RowCount)", "0"},
        {"FormatDateTime('dd.mm.yyyy hh:nn:ss.zzz', JSONDataAsDateTime('Stamp'))", "05.03.2024 07:08:09.010"},
        {"FormatDateTime('dd.mm.yyyy hh:nn', JSONDataAsDateTime('Date', 1, 1))", "12.04.2024 00:00"},
        {"FloatToStr(JSONDataAsDateTime('LineNumber', 1, 1))", "0"},
        {"FloatToStr(JSONDataAsDateTime('Nope'))", "0"},
        {"JSONAdressDataAsString('adresssmart')", "Bauherrengemeinschaft M\xFCller, Lindenstra\xDF" "e 12, 10115 Berlin"},
        {"JSONAdressDataAsString('ID')", "17"},
        {"JSONInvoiceDataAsString('PrintUID')", "RE-2024-104"},
        {"JSONInvoiceDataAsString('Nope')", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(std::string("AddResult(") + c.expression + ");"), c.expected) << c.expression;
    }
}

// Only a true boolean, the text "TRUE" and a non-zero number read as true; "yes" reads as false.
TEST_F(TemplateFunctionsTest, BooleansReadTrueTextNonZeroNumbersAndBooleans) {
    TJsonObject& first = result.Values("Items").AsArray().Elements(0).AsObject();
    first.Values("FreeInput").SetAsBoolean(true);
    first.Values("Flag").SetAsString("TRUE");
    first.Values("Word").SetAsString("yes");
    const char* cases[][2] = {
        {"JSONDataAsBoolean('FreeInput', 1, 0)", "J"}, {"JSONDataAsBoolean('FreeInput', 1, 1)", "N"},
        {"JSONDataAsBoolean('Flag', 1, 0)", "J"},      {"JSONDataAsBoolean('Word', 1, 0)", "N"},
        {"JSONDataAsBoolean('Netto')", "J"},           {"JSONDataAsBoolean('SummeTaxVolumen.L', 1, 2)", "N"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(std::string("if ") + c[0] + " then AddResult('J') else AddResult('N');"), c[1]) << c[0];
    }
}

// The message quotes the index that was asked for, even when it is the default -1.
TEST_F(TemplateFunctionsTest, AnIndexOutsideTheElementsEndsTheScript) {
    EXPECT_EQ(RunError("AddResult(JSONDataAsString('SummeNetto', 1, 99));"),
              "Listenindex \xFC" "berschreitet das Maximum (99)");
    // The declaration's default Index is -1: a Range without an Index fails too.
    EXPECT_EQ(RunError("AddResult(JSONDataAsString('SummeNetto', 1));"),
              "Listenindex \xFC" "berschreitet das Maximum (-1)");
}

// Three elements with 2, 0 and 3 positions; each position's "Row" names it: element * 10 + position.
void SetPositions(TFastJSON& result, const std::vector<int>& counts) {
    TJsonArray& elements = result.Values("Items").AsArray();
    ASSERT_EQ(elements.Count(), static_cast<int>(counts.size()));
    for (int e = 0; e < elements.Count(); ++e) {
        TJsonArray& positions = elements.Elements(e).AsObject().Values("Items").AsArray();
        // The demo's own positions are removed first, so that the counts alone decide the layout.
        positions.Clear();
        for (int p = 0; p < counts[static_cast<size_t>(e)]; ++p) {
            TJsonObject& position = positions.AddValue().AsObject();
            position.AddMember("Netto", 100.5 * (e + 1) + p);
            position.AddMember("Row", static_cast<int32_t>(e * 10 + p));
        }
    }
}

// Range 2 counts 2+0+3 = 5 positions. Flat indexes 0 and 1 are element 0; indexes 2 to 4 are
// element 2, with Rows 20, 21 and 22. Flat index 1 holds Netto 101.5, which FloatToStr prints with
// the German comma.
TEST_F(TemplateFunctionsTest, Range2ReadsThePositionsOfAllElementsInElementOrder) {
    SetPositions(result, {2, 0, 3});
    EXPECT_EQ(Run("AddResult(IntToStr(JSONCountOrderItems));"), "5");
    struct Case {
        const char* expression;
        const char* expected;
    };
    const Case cases[] = {
        {"IntToStr(JSONDataAsInteger('Row', 2, 0))", "0"},
        {"IntToStr(JSONDataAsInteger('Row', 2, 1))", "1"},
        {"IntToStr(JSONDataAsInteger('Row', 2, 2))", "20"},  // the empty second element is passed over
        {"IntToStr(JSONDataAsInteger('Row', 2, 4))", "22"},
        {"JSONDataAsString('Netto', 2, 3)", "302.5"},
        {"FloatToStr(JSONDataAsDouble('Netto', 2, 1))", "101,5"},
        {"JSONDataAsString('Nope', 2, 0)", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(std::string("AddResult(") + c.expression + ");"), c.expected) << c.expression;
    }
    // A template can print each position by counting up to JSONCountOrderItems.
    EXPECT_EQ(RunProgram("var i: Integer;\r\nbegin\r\n  for i := 0 to JSONCountOrderItems - 1 do\r\n"
                         "    AddResult(JSONDataAsString('Row', 2, i) + ';');\r\nend.\r\n"),
              "0;1;20;21;22;");
}

// Flat index 5 equals the count of 5, so it is already outside, and it fails with the same message
// as in Range 1.
TEST_F(TemplateFunctionsTest, Range2OutsideThePositionsGivesTheListIndexErrorOfRange1) {
    SetPositions(result, {2, 0, 3});
    const char* cases[][2] = {
        {"AddResult(JSONDataAsString('Row', 2, 5));", "5"},
        {"AddResult(JSONDataAsString('Row', 2, -1));", "-1"},
        {"AddResult(JSONDataAsString('Row', 2));", "-1"},  // the declaration's default Index
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RunError(c[0]), "Listenindex \xFC" "berschreitet das Maximum (" + std::string(c[1]) + ")") << c[0];
    }
    // A script can catch it like any other error.
    EXPECT_EQ(Run("try JSONDataAsString('Row', 2, 5); except AddResult(ExceptionClassName); end;"), "EListError");
}

// With no positions, even index 0 is outside, and the message quotes the maximum as 0.
TEST_F(TemplateFunctionsTest, JSONCountOrderItemsCountsNothingWithoutElementsOrPositions) {
    SetPositions(result, {0, 0, 0});
    EXPECT_EQ(Run("AddResult(IntToStr(JSONCountOrderItems));"), "0");
    EXPECT_EQ(RunError("AddResult(JSONDataAsString('Row', 2, 0));"), "Listenindex \xFC" "berschreitet das Maximum (0)");
    result.Values("Items").AsArray().Clear();
    EXPECT_EQ(Run("AddResult(IntToStr(JSONCountOrderItems));"), "0");
}

// The parts are read from fixed places, so separators such as "/", " " and "," do not matter. An
// empty format gives the raw date number, where noon adds ,5. "05.03.2024" fails because its first
// four characters, "05.0", are read as the year.
TEST_F(TemplateFunctionsTest, IsoDatesAreReadByPosition) {
    EXPECT_EQ(Run("AddResult(ISOToDateTime('2024-03-05T10:20:30.000', 'dd.mm.yyyy'));"), "05.03.2024");
    EXPECT_EQ(Run("AddResult(ISOToDateTime('2024/03/05 10:20:30,000', 'hh:nn:ss'));"), "10:20:30");
    EXPECT_EQ(Run("AddResult(FloatToStr(ISOToDateTime('2024-03-05T12:00:00.000', '')));"), "45356,5");
    EXPECT_EQ(RunError("AddResult(ISOToDateTime('05.03.2024', 'dd.mm.yyyy'));"), InvalidIntegerMessage("05.0"));
    EXPECT_EQ(RunError("AddResult(ISOToDateTime('2024-13-05T10:20:30.000', 'dd.mm.yyyy'));"), "InvalidDateTime");
}

// FormatDateEx uses 'dd.mm.yy' when no format is given and returns text it cannot read unchanged.
// FloatThis takes a point as the thousands separator and gives 0 for text it cannot read.
// AnsiPosText counts from 1, gives 0 when nothing is found and -1 when either text is empty.
TEST_F(TemplateFunctionsTest, TextAndNumberHelpers) {
    struct Case {
        const char* expression;
        const char* expected;
    };
    const Case cases[] = {
        {"FormatDateEx('05.03.2024')", "05.03.24"},
        {"FormatDateEx('5.3.2024', 'yyyy-mm-dd')", "2024-03-05"},
        {"FormatDateEx('abc')", "abc"},
        {"FormatDateEx('')", ""},
        {"FloatToStr(FloatThis('1.234,56'))", "1234,56"},
        {"FloatToStr(FloatThis('-12,5'))", "-12,5"},
        {"FloatToStr(FloatThis('abc'))", "0"},
        {"StrReplaceCI('Summe summe SUMME', 'sUmMe', 'X')", "X X X"},
        {"StrReplaceCI('\xC4rger \xE4rger', '\xE4rger', '-')", "- -"},
        {"IntToStr(AnsiPosText('Hallo Welt', 'WELT'))", "7"},
        {"IntToStr(AnsiPosText('Stra\xDF" "e \xC4RGER', '\xE4rger'))", "8"},
        {"IntToStr(AnsiPosText('Hallo', 'x'))", "0"},
        {"IntToStr(AnsiPosText('', 'x'))", "-1"},
        {"IntToStr(AnsiPosText('Hallo', ''))", "-1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(std::string("AddResult(") + c.expression + ");"), c.expected) << c.expression;
    }
}

// With the default tolerance, differences of 0.05 and 0.09999 count as equal but 0.1 does not; a
// third argument widens the tolerance. Empty texts never match, not even two empty texts.
TEST_F(TemplateFunctionsTest, Comparisons) {
    const char* cases[][2] = {
        {"SameFloat(1, 1.05)", "J"},
        {"SameFloat(1, 1.1)", "N"},
        {"SameFloat(1, 1.5, 1)", "J"},
        {"SameFloat(-1, -1.09999)", "J"},
        {"AnsiContainsText('Hallo Welt', 'WELT')", "J"},
        {"AnsiContainsText('Hallo Welt', 'Mond')", "N"},
        {"AnsiContainsText('', 'a')", "N"},
        {"AnsiContainsText('a', '')", "N"},
        {"AnsiFastSameText('\xC4rger', '\xE4RGER')", "J"},
        {"AnsiFastSameText('abc', 'abcd')", "N"},
        {"AnsiFastSameText('', '')", "N"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(std::string("if ") + c[0] + " then AddResult('J') else AddResult('N');"), c[1]) << c[0];
    }
}

TEST_F(TemplateFunctionsTest, FontAndOutputGoToTheScriptData) {
    Run("DefaultFontName('Segoe UI'); DefaultFontSize(8); AddResult('a'); AddResult('b');");
    EXPECT_EQ(data.defaultFontName, "Segoe UI");
    EXPECT_EQ(data.defaultFontSize, 8);
    EXPECT_EQ(data.output, "ab");
}

// Function names and JSON keys are matched regardless of case, so 'LINENUMBER' finds element 2's
// LineNumber.
TEST_F(TemplateFunctionsTest, FunctionNamesIgnoreCase) {
    EXPECT_EQ(Run("addresult(jsondataasstring('LINENUMBER', 1, 2));"), "RE-2024-103");
}

// The dispatcher itself, as the engine or a host calls it with a possibly short argument list.
TEST_F(TemplateFunctionsTest, DispatcherFillsMissingArgumentsWithItsOwnDefaults) {
    // The scope binds the data for these direct calls; without it the dispatcher throws.
    TScriptDataScope scope(data);
    using V = TScriptValue;
    // Range -1 (the root) and Index 0.
    EXPECT_EQ(CallTemplateFunction("JSONDataAsString", {V::Str("Brutto")}).ToStr(), "2891");
    EXPECT_EQ(CallTemplateFunction("JSONDataAsDouble", {V::Str("SummeNetto"), V::Int(1)}).ToReal(), 1000.0);
    // With no arguments the key is empty, and the read adds an empty key to the result.
    EXPECT_EQ(CallTemplateFunction("JSONDataAsString", {}).ToStr(), "");
    EXPECT_TRUE(result.HasKey(""));  // reading a missing key adds it, as every reader of the model does
    EXPECT_TRUE(CallTemplateFunction("SameFloat", {V::Real(1), V::Real(1.05)}).ToBool());
    EXPECT_FALSE(CallTemplateFunction("SameFloat", {V::Real(1), V::Real(1.1)}).ToBool());
    EXPECT_EQ(CallTemplateFunction("FormatDateEx", {V::Str("05.03.2024")}).ToStr(), "05.03.24");
    // With no format given, the date is printed in the 'dd.mm.yy' form.
    EXPECT_EQ(CallTemplateFunction("ISOToDateTime", {V::Str("2024-03-05T00:00:00.000")}).ToStr(), "05.03.24");
    EXPECT_EQ(CallTemplateFunction("jsoncountorders", {}).ToInt(), 3);
}

TEST_F(TemplateFunctionsTest, DispatcherAnswersZeroForAnUnknownName) {
    TScriptDataScope scope(data);
    const TScriptValue value = CallTemplateFunction("NoSuchFunction", {TScriptValue::Str("x")});
    EXPECT_TRUE(value.IsInt());
    EXPECT_EQ(value.ToInt(), 0);
    // An index one past the end of the table is treated like an unknown name.
    const TScriptValue beyond = CallTemplateFunction(TemplateFunctions().size(), {TScriptValue::Str("x")});
    EXPECT_TRUE(beyond.IsInt());
    EXPECT_EQ(beyond.ToInt(), 0);
}

TEST_F(TemplateFunctionsTest, DispatcherFailuresAreScriptRunTimeErrors) {
    TScriptDataScope scope(data);
    try {
        CallTemplateFunction("JSONDataAsString", {TScriptValue::Str("x"), TScriptValue::Int(1), TScriptValue::Int(3)});
        FAIL() << "no error";
    } catch (const EScriptError& e) {
        // The dispatcher reports failure as an EScriptError whose class name, EListError, is the
        // one a script's except block sees.
        EXPECT_EQ(e.ExceptionClass(), "EListError");
        EXPECT_EQ(std::string(e.what()), "Listenindex \xFC" "berschreitet das Maximum (3)");
    }
}

// The data is bound only during a run, and unbound again after a normal end and after a run-time
// error alike.
TEST_F(TemplateFunctionsTest, ScriptDataIsReachableOnlyDuringARun) {
    EXPECT_EQ(CurrentScriptData(), nullptr);
    Run("AddResult('x');");
    EXPECT_EQ(CurrentScriptData(), nullptr);
    std::string error;
    Run("AddResult(JSONDataAsString('x', 1, 9));", &error);
    EXPECT_EQ(CurrentScriptData(), nullptr);
    EXPECT_ANY_THROW(CallTemplateFunction("AddResult", {TScriptValue::Str("x")}));
}

TEST(TemplateFunctionTable, DeclarationsAndHintsAreTheOnesTemplatesKnow) {
    const auto& functions = TemplateFunctions();
    // The table holds 22 entries in a fixed order, which the indexes below depend on.
    ASSERT_EQ(functions.size(), 22u);
    EXPECT_STREQ(functions[0].declaration, "procedure AddResult(const Value:string)");
    EXPECT_STREQ(functions[6].declaration,
                 "function FormatDateEx(const Value: string; const Format: string = 'dd.mm.yy'): string;");
    EXPECT_STREQ(functions[7].hint, "Anzahl Auftr\xE4" "ge");
    EXPECT_STREQ(functions[8].hint, "Anzahl Positionen aller Auftr\xE4" "ge");
    EXPECT_STREQ(functions[9].hint, "(const Key: string; const Range: Integer = 0 ; const Index: Integer = -1)");
    EXPECT_STREQ(functions[16].declaration, "procedure DefaultFontSize (Value:Integer)");
    EXPECT_STREQ(functions[20].declaration, "function AnsiFastSameText(const AText, ASubText: string): Integer;");
    EXPECT_STREQ(functions[21].declaration, "function HtmlText(const Value: string): string;");
    for (const auto& f : functions) EXPECT_NE(f.handler, nullptr) << f.name;
    // Every declaration is accepted by the engine (RegisterTemplateFunctions throws otherwise) and the
    // editor's list shows them with their hints.
    TScriptEngine engine;
    RegisterTemplateFunctions(engine);
    int found = 0;
    // Each table entry must appear among the engine's functions with the same declaration and
    // hint, which gives 22 matches in all.
    for (const auto& info : engine.Functions()) {
        for (const auto& f : functions) {
            if (info.name == f.name) {
                ++found;
                EXPECT_EQ(info.declaration, f.declaration);
                EXPECT_EQ(info.hint, f.hint);
            }
        }
    }
    EXPECT_EQ(found, 22);
}

}  // namespace
}  // namespace zr
