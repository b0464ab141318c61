/*
 * Tests the script host, which runs a script, formats its errors and brings the script's results
 * back to the caller. The error text helpers build a header with column and row, then quote the
 * rows around the error, then add the message. RunScript takes a run record (variables, objects,
 * classes and stop hooks) and an optional prepare hook for the engine, and fills an error list and
 * a position. Scripts can load and save files through a string list, within a memory budget.
 * RunTemplateText and RunTemplate run a template on the demo result and job, and always hand the
 * output, or the error shown as HTML, to the host's writer.
 */
#include "support/TestFiles.h"
#include "support/ReportFixtures.h"
#include "ReportTestSupport.h"

#include "report/UReportRun.h"
#include "report/UScriptHost.h"
#include "report/UTemplateFiles.h"
#include "report/render/UListingDocument.h"
#include "script/UScriptEngine.h"
#include "text/UFormatSettings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include <unistd.h>

namespace zr {
namespace {

using test::TRecordingWriter;

// A 20-line script whose line 12 holds a syntax error ("x :=" without a value).
std::string TwentyLineScript() {
    // Every line ends in CRLF, so the row numbers the error text counts match the loop variable
    // below.
    std::string script = "var\r\n  x: Integer;\r\nbegin\r\n";  // lines 1-3
    for (int line = 4; line <= 19; ++line) {
        // Row 12 reads "  x := ;". Counting from 1, the semicolon sits in column 8, which is where
        // the missing value is reported.
        script += line == 12 ? "  x := ;" : "  x := " + std::to_string(line) + ";";
        script += "\r\n";
    }
    return script + "end.\r\n";  // line 20
}

// With the error on row 12, rows 12-4=8 through 12+6=18 are quoted and joined by CRLF. The message
// follows the last quoted row after one space.
TEST(CompileErrorText, ListsFourLinesBeforeAndSixAfterTheErrorRow) {
    EXPECT_EQ(CompileErrorText(TwentyLineScript(), 8, 12, "Expression expected"),
              "Scriptfehler etwa hier: Col:8 Row:12\r\n"
              "x := 8;\r\n  x := 9;\r\n  x := 10;\r\n  x := 11;\r\n  x := ;\r\n  x := 13;\r\n  x := 14;\r\n"
              "  x := 15;\r\n  x := 16;\r\n  x := 17;\r\n  x := 18; Expression expected");
}

// The window is clipped at row 1 and at the last row, so row 2 of a 3-row script quotes all three
// rows. The empty piece after the final CRLF is not quoted as a row. An empty script leaves only
// the header, a CRLF and the message after a space.
TEST(CompileErrorText, KeepsToTheLinesThatExist) {
    const std::string script = "a\r\nb\r\nc\r\n";
    EXPECT_EQ(CompileErrorText(script, 1, 2, "m"), "Scriptfehler etwa hier: Col:1 Row:2\r\na\r\nb\r\nc m");
    EXPECT_EQ(CompileErrorText(script, 3, 1, "m"), "Scriptfehler etwa hier: Col:3 Row:1\r\na\r\nb\r\nc m");
    EXPECT_EQ(CompileErrorText("", 1, 1, "'BEGIN' expected"), "Scriptfehler etwa hier: Col:1 Row:1\r\n 'BEGIN' expected");
}

// A script of 50 characters is kept whole. At 51 it is cut to 48 characters plus "..", so the
// quoted part never exceeds 50. The run-time text puts "Code: " straight after the message, with
// no space between.
TEST(CompileErrorText, SecondEntryShortensTheScriptToFiftyCharacters) {
    EXPECT_EQ(CompileErrorCodeEntry("m", std::string(50, 'a')), "m Code: " + std::string(50, 'a'));
    EXPECT_EQ(CompileErrorCodeEntry("m", std::string(51, 'a')), "m Code: " + std::string(48, 'a') + "..");
    EXPECT_EQ(RuntimeErrorText("Division durch Null", "begin end."), "Division durch NullCode: begin end.");
}

// The hard link keeps the old file's contents reachable under a second name. The link still
// reading "alt" after the save shows the target was replaced by a new file rather than overwritten
// in place.
TEST(RunScript, AFileATemplateSavesIsReplacedWholeAndAMissingFolderStaysAnError) {
    test::ScratchFolder dir;
    const std::string target = dir / "notiz.txt";
    test::WriteTestFile(target, "alt\r\n");
    // A second name for the old file: a write in place would show through it.
    ASSERT_EQ(0, link(target.c_str(), (dir / "alt.txt").c_str()));
    // Each call uses a fresh record and no prepare hook, and answers only the error list.
    auto save = [](const std::string& path) {
        TScriptRunRecord record;
        std::vector<std::string> errors;
        TScriptErrorPos pos;
        RunScript("var s: TStringList;\r\nbegin\r\n  s := TStringList.Create;\r\n  s.Add('neu');\r\n  s.SaveToFile('" +
                      path + "');\r\nend.\r\n",
                  record, errors, pos, nullptr);
        return errors;
    };
    EXPECT_TRUE(save(target).empty());
    EXPECT_EQ("neu\r\n", test::ReadTestFile(target));
    EXPECT_EQ("alt\r\n", test::ReadTestFile(dir / "alt.txt"));
    // The parent folder does not exist, so the save must fail with an error instead of creating
    // the folder.
    const std::vector<std::string> errors = save(dir / "fehlt/notiz.txt");
    ASSERT_FALSE(errors.empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "fehlt"));
}

// Runs a script that loads `path` into a list and saves it to `copy`; answers the run's errors.
std::vector<std::string> LoadAndCopy(const std::string& path, const std::string& copy, const TScriptPrepare& prepare,
                                     TScriptRunRecord& record) {
    // The prepare hook, possibly null, is passed straight to RunScript so that a caller can adjust
    // the engine, for example its memory budget.
    std::vector<std::string> errors;
    TScriptErrorPos pos;
    RunScript("var s: TStringList;\r\nbegin\r\n  s := TStringList.Create;\r\n  s.LoadFromFile('" + path +
                  "');\r\n  s.SaveToFile('" + copy + "');\r\nend.\r\n",
              record, errors, pos, prepare);
    return errors;
}

// The FIFO, which has no writer, would block a read; /dev/zero never ends; the folder and the
// missing file are not regular files. Each path must give an error, and the missing copy shows
// that SaveToFile never ran after the failed load.
TEST(RunScript, ATemplateReadsOnlyRegularFilesAndNeverWaitsOnOne) {
    test::ScratchFolder dir;
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    for (const std::string& path : {fifo, std::string("/dev/zero"), dir.Path(), dir / "missing.txt"}) {
        TScriptRunRecord record;
        EXPECT_FALSE(LoadAndCopy(path, dir / "copy.txt", nullptr, record).empty()) << path;
        EXPECT_FALSE(std::filesystem::exists(dir / "copy.txt")) << path;
    }
    test::WriteTestFile(dir / "list.txt", "eins\r\nzwei\r\n");
    TScriptRunRecord record;
    EXPECT_TRUE(LoadAndCopy(dir / "list.txt", dir / "copy.txt", nullptr, record).empty());
    EXPECT_EQ("eins\r\nzwei\r\n", test::ReadTestFile(dir / "copy.txt"));
}

// The file holds 3u<<20 = 3,145,728 bytes against a budget of 1<<20 = 1,048,576. The load must
// fail with the out-of-memory message, and nothing may be written.
TEST(RunScript, AFileATemplateReadsCountsAgainstItsMemoryAndTheRunIsAskedWhileReading) {
    test::ScratchFolder dir;
    const std::string big = dir / "big.txt";
    test::WriteTestFile(big, std::string(3u << 20, 'x'));
    TScriptRunRecord record;
    const auto smallBudget = [](TScriptEngine& engine) { engine.SetMemoryBudget(1 << 20); };
    const std::vector<std::string> errors = LoadAndCopy(big, dir / "copy.txt", smallBudget, record);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("Zu wenig Arbeitsspeicher"), std::string::npos) << errors.front();
    EXPECT_FALSE(std::filesystem::exists(dir / "copy.txt"));

    // With room enough it loads, and "Abbrechen" and the time limit are asked between the pieces.
    int polls = 0;
    TScriptRunRecord counted;
    // Without a budget hook the same 3 MiB file loads. The test demands at least three calls of
    // the poll hook during the run, so the stop hooks are consulted while the file is still being
    // read.
    counted.stop.poll = [&polls] { ++polls; };
    EXPECT_TRUE(LoadAndCopy(big, dir / "copy.txt", nullptr, counted).empty());
    EXPECT_GE(polls, 3);
}

// A compile error gives two entries. The first is the full quoted text, which is also kept in the
// record. The second is the short code entry, and since this script is longer than 50 characters
// it ends in its first 48 characters plus "..". Both the position and the record carry row 12,
// column 8.
TEST(RunScript, ASyntaxErrorGivesTwoEntriesAndItsPosition) {
    const std::string script = TwentyLineScript();
    TScriptRunRecord record;
    std::vector<std::string> errors;
    TScriptErrorPos pos;
    RunScript(script, record, errors, pos, nullptr);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(pos.row, 12);
    EXPECT_EQ(pos.col, 8);
    EXPECT_EQ(record.errorRow, 12);
    EXPECT_EQ(record.errorCol, 8);
    EXPECT_EQ(errors[0], CompileErrorText(script, 8, 12, "Expression expected"));
    EXPECT_EQ(errors[0], record.errorText);
    EXPECT_EQ(errors[1], "Expression expected Code: " + script.substr(0, 48) + "..");
}

// A run-time error gives a single entry with the whole script, never shortened. The position stays
// at 0/0.
TEST(RunScript, ARunTimeErrorGivesOneEntryWithTheWholeScriptAndNoPosition) {
    const std::string script = "var a, b: Integer;\r\nbegin\r\n  b := 0;\r\n  a := 1 div b;\r\nend.\r\n";
    TScriptRunRecord record;
    std::vector<std::string> errors;
    TScriptErrorPos pos;
    RunScript(script, record, errors, pos, nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Division durch NullCode: " + script);
    EXPECT_EQ(pos.row, 0);
    EXPECT_EQ(pos.col, 0);
}

// The variables start at 5 and "a", and the registered class's Step property always answers 10.
// After the run the record holds the script's values: 5+10=15 and "a"+"b"="ab".
TEST(RunScript, RegisteredVariablesObjectsAndClassesAreSeenAndVariablesReadBack) {
    TScriptRunRecord record;
    record.variables.push_back({"Total", "Integer", TScriptValue::Int(5)});
    record.variables.push_back({"Caption", "string", TScriptValue::Str("a")});
    record.classes.push_back({"TCounter", "TObject", [](TScriptClass& cls) {
                                  cls.AddProperty("Step", "Integer",
                                                  [](TScriptObject&) { return TScriptValue::Int(10); });
                              }});
    TScriptObjectPtr counter(new TScriptObject());
    record.objects.push_back({"Counter", counter, "TCounter"});
    std::vector<std::string> errors;
    TScriptErrorPos pos;
    RunScript("begin Total := Total + Counter.Step; Caption := Caption + 'b'; end.", record, errors, pos, nullptr);
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(record.variables[0].value.ToInt(), 15);
    EXPECT_EQ(record.variables[1].value.ToStr(), "ab");
}

// Because the script never runs, its assignment of 7 is not read back and the registered value 5
// stays.
TEST(RunScript, VariablesAreNotReadBackAfterACompileError) {
    TScriptRunRecord record;
    record.variables.push_back({"Total", "Integer", TScriptValue::Int(5)});
    std::vector<std::string> errors;
    TScriptErrorPos pos;
    RunScript("begin Total := 7; Nope; end.", record, errors, pos, nullptr);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1], "Undeclared identifier: 'Nope' Code: begin Total := 7; Nope; end.");
    EXPECT_EQ(record.variables[0].value.ToInt(), 5);
}

// German settings are in force before the run. The host function switches to English halfway
// through, so FloatToStr(1.5) gives "1.5" inside the script, yet afterwards the German comma and
// date format are in force again.
TEST(RunScript, NumberFormatSettingsInForceAtTheStartComeBack) {
    SetFormatSettings(GermanFormatSettings());
    TScriptRunRecord record;
    std::vector<std::string> errors;
    TScriptErrorPos pos;
    // A host function that switches the process to the English conventions half-way through.
    RunScript("begin UseEnglish; AddResult(FloatToStr(1.5)); end.", record, errors, pos, [](TScriptEngine& engine) {
        engine.RegisterFunction("procedure UseEnglish", [](const std::string&, TScriptArgs&) {
            SetFormatSettings(EnglishFormatSettings());
            return TScriptValue();
        });
        engine.RegisterFunction("procedure AddResult(const Value:string)", [](const std::string&, TScriptArgs& args) {
            EXPECT_EQ(args[0].ToStr(), "1.5");
            return TScriptValue();
        });
    });
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(FormatSettings().DecimalSeparator, ',');
    EXPECT_EQ(FormatSettings().ShortDateFormat, "dd.mm.yyyy");
}

// Each test gets the demo result and job, and a host whose writer records the one call it
// receives.
class RunTemplateTest : public test::TempFolderTest {
protected:
    void SetUp() override {
        test::TempFolderTest::SetUp();
        test::LoadDemoResult(result);
        test::LoadDemoJob(job);
        host.writer = &writer;
    }
    TTemplateRunResult RunText(const std::string& script) {
        // The second argument is left empty, and the output path lies in the test's temporary
        // folder.
        return RunTemplateText(script, "", host, Folder() + "v1.rvf", result, job);
    }

    // Declared before the data members, so the German settings are already in force while those
    // members are built and loaded.
    ScopedFormatSettings german{GermanFormatSettings()};
    TFastJSON result;
    TBLJSONObject job;
    TRecordingWriter writer;
    TTemplateHost host;
};

// The writer is called even when the template adds nothing. An empty font name and a size of 0
// mean the template chose no default font.
TEST_F(RunTemplateTest, ATemplateWithoutOutputGivesAnEmptyDocumentAndNoError) {
    const TTemplateRunResult run = RunText("begin end.");
    EXPECT_EQ(run.errorText, "");
    EXPECT_EQ(writer.calls, 1);
    EXPECT_EQ(writer.html, "");
    EXPECT_EQ(writer.fontName, "");
    EXPECT_EQ(writer.fontSize, 0);
    EXPECT_EQ(writer.outputPath, Folder() + "v1.rvf");
}

TEST_F(RunTemplateTest, TheTemplatesDefaultFontGoesToTheDocument) {
    RunText("begin DefaultFontName('Segoe UI'); DefaultFontSize(8); AddResult('<b>x</b>'); end.");
    EXPECT_EQ(writer.html, "<b>x</b>");
    EXPECT_EQ(writer.fontName, "Segoe UI");
    EXPECT_EQ(writer.fontSize, 8);
}

// The undeclared x sits at row 4, column 3. errorText is the quoted text, then CRLF, then the code
// entry, with the script cut to 48 characters plus "..". The document falls back to the error font
// at size 12, whatever font the template chose earlier.
TEST_F(RunTemplateTest, AFailedTemplateShowsItsErrorInTahoma12) {
    const std::string script = "begin\r\n  DefaultFontName('Arial');\r\n  AddResult('<table>');\r\n  x\r\nend.\r\n";
    const TTemplateRunResult run = RunText(script);
    const std::string first = CompileErrorText(script, 3, 4, "Undeclared identifier: 'x'");
    EXPECT_EQ(run.errorText, first + "\r\nUndeclared identifier: 'x' Code: " + script.substr(0, 48) + "..");
    EXPECT_EQ(run.errorRow, 4);
    EXPECT_EQ(run.errorCol, 3);
    EXPECT_EQ(writer.fontName, "Tahoma");
    EXPECT_EQ(writer.fontSize, 12);
    // The quoted script's markup is shown, not interpreted.
    EXPECT_EQ(writer.html, ErrorTextAsHtml(run.errorText));
    // The markup quoted from the script arrives escaped, and its CRLFs become <br>.
    EXPECT_NE(writer.html.find("AddResult('&lt;table&gt;');<br>  x<br>end."), std::string::npos) << writer.html;
    EXPECT_EQ(writer.html.find("<table>"), std::string::npos);
}

// Index 5 is beyond the elements, so this is a run-time error: the position stays 0, but the
// document still uses the error font at size 12.
TEST_F(RunTemplateTest, ARunTimeErrorKeepsPositionZero) {
    const TTemplateRunResult run = RunText("begin AddResult(JSONDataAsString('x', 1, 5)); end.");
    EXPECT_EQ(run.errorText, "Listenindex \xFC" "berschreitet das Maximum (5)Code: begin AddResult(JSONDataAsString('x', 1, 5)); end.");
    EXPECT_EQ(run.errorRow, 0);
    EXPECT_EQ(run.errorCol, 0);
    EXPECT_EQ(writer.fontSize, 12);
}

// The program around a run (a window's Cancel, a tool's time limit) stops a template that never ends;
// the error names where it stopped.
TEST_F(RunTemplateTest, ACancelledOrTimedOutTemplateFailsWithItsPosition) {
    // The cancel flag is already set, so the loop on row 3 is stopped at column 3, where "while"
    // starts. runError carries that position while errorRow stays 0, as it does for any run-time
    // error.
    const std::string script = "begin\r\n  AddResult('a');\r\n  while True do ;\r\nend.\r\n";
    std::atomic<bool> cancel{true};
    host.stop.cancel = &cancel;
    TTemplateRunResult run = RunText(script);
    EXPECT_EQ(run.errorText, "Script abgebrochenCode: " + script);
    EXPECT_EQ(run.runError.message, "Script abgebrochen");
    EXPECT_EQ(run.runError.row, 3);
    EXPECT_EQ(run.runError.col, 3);
    EXPECT_EQ(run.errorRow, 0);
    EXPECT_EQ(writer.fontName, "Tahoma");

    // Clearing the stop settings removes the cancel flag, so only the 20 ms limit can end the
    // endless loop, at the same row.
    host.stop = {};
    host.stop.timeLimit = std::chrono::milliseconds(20);
    run = RunText(script);
    EXPECT_EQ(run.runError.message, "Script abgebrochen: Zeitlimit \xFC" "berschritten");
    EXPECT_EQ(run.runError.row, 3);
}

// In "var F: TForm;" the type name starts at column 8, which is where the unknown-type error is
// reported.
TEST_F(RunTemplateTest, DialogClassesAreUnknownWithoutAGui) {
    const TTemplateRunResult run = RunText("var F: TForm;\r\nbegin\r\nend.");
    EXPECT_EQ(run.errorText.rfind("Scriptfehler etwa hier: Col:8 Row:1\r\n", 0), 0u) << run.errorText;
    EXPECT_NE(run.errorText.find("Unknown type: 'TForm'"), std::string::npos);
}

// Both CRLF and a bare LF become one <br>, and quotes are escaped as well as the angle brackets
// and ampersand.
TEST_F(RunTemplateTest, ErrorTextAsHtmlEscapesMarkupAndKeepsLineBreaks) {
    EXPECT_EQ(ErrorTextAsHtml("a < b & \"c\" > d\r\ne\nf"), "a &lt; b &amp; &quot;c&quot; &gt; d<br>e<br>f");
}

// After the first run the user template file holds more than 5000 bytes, the default text.
// Overwriting it then shows that each run reads the file anew.
TEST_F(RunTemplateTest, RunsTheUserTemplateOfTheDatabaseFolder) {
    const TTemplateRunResult first = RunTemplate(Folder(), host, Folder() + "v1.rvf", result, job);
    EXPECT_EQ(first.errorText, "");
    EXPECT_NE(writer.html.find("Summe Zahlungen"), std::string::npos);
    EXPECT_TRUE(test::ReadTestFile(UserTemplateFile(Folder())).size() > 5000);

    test::WriteTestFile(UserTemplateFile(Folder()), "begin\r\n  AddResult(JSONInvoiceDataAsString('PrintUID'));\r\nend.\r\n");
    RunTemplate(Folder(), host, Folder() + "v1.rvf", result, job);
    EXPECT_EQ(writer.html, "RE-2024-104");
}

TEST_F(RunTemplateTest, UsesFilesAreFoundBesideTheUserTemplate) {
    // Creates the Templates folder, so that common.pas can be written beside the user template.
    ReadTemplate(Folder(), nullptr);
    test::WriteTestFile(Folder() + "PartPayMents/Templates/common.pas",
                   "procedure Hello;\r\nbegin\r\n  AddResult('aus common.pas');\r\nend;\r\n");
    test::WriteTestFile(UserTemplateFile(Folder()), "uses 'common.pas';\r\nbegin\r\n  Hello;\r\nend.\r\n");
    const TTemplateRunResult run = RunTemplate(Folder(), host, Folder() + "v1.rvf", result, job);
    EXPECT_EQ(run.errorText, "");
    EXPECT_EQ(writer.html, "aus common.pas");
}

// The Qt writer needs a GUI application. The output lies in subfolders below the temporary folder,
// and loading it back shows the German number format and the font size 8 that the default template
// sets.
TEST_F(RunTemplateTest, TheQtWriterSavesTheListingAsRvf) {
    test::EnsureGuiApplication();
    TQtListingWriter qtWriter;
    host.writer = &qtWriter;
    const std::string output = Folder() + "Data/job/v1.rvf";
    EXPECT_EQ(RunTemplate(Folder(), host, output, result, job).errorText, "");
    const auto loaded = LoadListingDocument(output);
    const QString text = loaded->toPlainText();
    EXPECT_TRUE(text.contains(QString::fromUtf8("Abz\xC3\xBCglich Steuern in Zahlungen"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("2.891,00")));
    EXPECT_EQ(qtWriter.LastDocument()->defaultFont().pointSize(), 8);
}

}  // namespace
}  // namespace zr
