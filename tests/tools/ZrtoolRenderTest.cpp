// zrtool render: the listing document, the template's HTML and the PDF from a job and a result document,
// the error text of a failing template on standard error with the error document still written, and the
// ways the database folder is found.
#include "report/UDefaultTemplate.h"
#include "support/TestFiles.h"
#include "ToolProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace zr {
namespace {

using test::kZrtool;

// Holds the demo job and result documents and the reference HTML the tests compare with.
const std::string kData = std::string(ZR_TEST_DATA_DIR) + "/report/";

using test::ReadTestFile;
using test::TToolRun;
using test::WriteTestFile;

class ZrtoolRender : public ::testing::Test {
protected:
    // The tmp subfolder must exist before the first run, as Zrtool passes it as the temporary
    // folder.
    void SetUp() override { std::filesystem::create_directories(folder_ + "tmp"); }

    // Runs zrtool with a private temporary folder, so that no host of another test answers it.
    TToolRun Zrtool(const std::vector<std::string>& words) { return test::RunZrtool(words, folder_, folder_ + "tmp"); }

    test::ScratchFolder scratch_;
    const std::string folder_ = scratch_.Path();
};

TEST_F(ZrtoolRender, WritesTheListingTheTemplatesHtmlAndAPdf) {
    WriteTestFile(folder_ + "template.pas", DefaultTemplateText());
    const TToolRun run = Zrtool({"render", "--job", kData + "demo-job.json", "--result", kData + "demo-result.json",
                            "--template", folder_ + "template.pas", "--out", folder_ + "v1.rvf", "--html",
                            folder_ + "v1.html", "--pdf", folder_ + "v1.pdf"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Standard error must stay empty, not just the exit code be zero.
    EXPECT_EQ(run.err, "");
    // The HTML is the template's own output, byte for byte (Windows-1252).
    EXPECT_EQ(ReadTestFile(folder_ + "v1.html"), ReadTestFile(kData + "default-style1.html"));
    const std::string rvf = ReadTestFile(folder_ + "v1.rvf");
    // rfind at position 0 only matches at the start: the listing document begins as HTML.
    EXPECT_EQ(rvf.rfind("<!DOCTYPE HTML", 0), 0u);
    EXPECT_NE(rvf.find("Abz\xC3\xBCglich Steuern in Zahlungen"), std::string::npos);
    // The sum appears in German number format, with dot thousands and comma decimals.
    EXPECT_NE(rvf.find("2.891,00"), std::string::npos);
    // Of the PDF only the header is checked.
    EXPECT_EQ(ReadTestFile(folder_ + "v1.pdf").rfind("%PDF-", 0), 0u);
}

// The default template in the Basic syntax gives the same HTML and the same listing as the Pascal one.
TEST_F(ZrtoolRender, ABasicTemplateRendersTheSameListingAsItsPascalTwin) {
    WriteTestFile(folder_ + "template.pas", DefaultTemplateText());
    const std::vector<std::string> common = {"render", "--job", kData + "demo-job.json", "--result",
                                             kData + "demo-result.json"};
    auto words = common;
    words.insert(words.end(), {"--template", folder_ + "template.pas", "--out", folder_ + "pascal.rvf"});
    // The Basic run is compared with pascal.rvf, so this run must succeed first.
    ASSERT_EQ(Zrtool(words).exitCode, 0);
    words = common;
    words.insert(words.end(), {"--template", kData + "default-template.bas", "--out", folder_ + "basic.rvf", "--html",
                               folder_ + "basic.html"});
    const TToolRun run = Zrtool(words);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadTestFile(folder_ + "basic.html"), ReadTestFile(kData + "default-style1.html"));
    // Both templates must give byte-identical listings, not just the same HTML.
    EXPECT_EQ(ReadTestFile(folder_ + "basic.rvf"), ReadTestFile(folder_ + "pascal.rvf"));
}

// A template gathers the positions of all payments in a memory dataset and prints one sum per tax rate.
TEST_F(ZrtoolRender, ATemplateWithAMemoryDatasetRenders) {
    // IndexFieldNames := 'Tax' keeps rows of one rate together, which the inner while loop needs:
    // it sums only consecutive rows with the same rate, so without the index a rate could print
    // twice.
    WriteTestFile(folder_ + "template.pas",
                  "var ds: TMemDataSet; i: Integer; tax, sum: Double;\r\n"
                  "begin\r\n"
                  "  ds := TMemDataSet.Create(nil);\r\n"
                  "  ds.FieldDefs.Add('Tax', ftFloat);\r\n"
                  "  ds.FieldDefs.Add('Netto', ftFloat);\r\n"
                  "  ds.CreateDataSet;\r\n"
                  "  ds.IndexFieldNames := 'Tax';\r\n"
                  "  for i := 0 to JSONCountOrderItems - 1 do begin\r\n"
                  "    ds.Append;\r\n"
                  "    ds['Tax'] := JSONDataAsDouble('Tax', 2, i);\r\n"
                  "    ds['Netto'] := JSONDataAsDouble('Netto', 2, i);\r\n"
                  "    ds.Post;\r\n"
                  "  end;\r\n"
                  "  ds.First;\r\n"
                  "  while not ds.Eof do begin\r\n"
                  "    tax := ds['Tax']; sum := 0;\r\n"
                  "    while (not ds.Eof) and (ds['Tax'] = tax) do begin sum := sum + ds['Netto']; ds.Next; end;\r\n"
                  "    AddResult(FloatToStr(tax) + ': ' + FormatFloat('#,##0.00', sum) + '<br>');\r\n"
                  "  end;\r\n"
                  "end.\r\n");
    const TToolRun run = Zrtool({"render", "--job", kData + "demo-job.json", "--result", kData + "demo-result.json",
                                 "--template", folder_ + "template.pas", "--out", folder_ + "v1.rvf", "--html",
                                 folder_ + "v1.html"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The groups print in ascending rate order from the index, 0, 7, 19, with FloatToStr giving
    // the rates without decimals and FormatFloat the sums with dot thousands and comma decimals.
    EXPECT_EQ(ReadTestFile(folder_ + "v1.html"), "0: -2.800,00<br>7: 1.800,00<br>19: 3.500,00<br>");
    EXPECT_NE(ReadTestFile(folder_ + "v1.rvf").find("19: 3.500,00"), std::string::npos);
}

TEST_F(ZrtoolRender, AScriptErrorGoesToStandardErrorAndIntoTheDocument) {
    // The semicolon after AddResult('a') is missing; the parser notices at the start of the next
    // statement, row 3, column 3.
    WriteTestFile(folder_ + "template.pas", "begin\r\n  AddResult('a')\r\n  AddResult('b');\r\nend.\r\n");
    const TToolRun run = Zrtool({"render", "--job", kData + "demo-job.json", "--result", kData + "demo-result.json",
                            "--template", folder_ + "template.pas", "--out", folder_ + "v1.rvf"});
    EXPECT_EQ(run.exitCode, 1);
    // Standard error starts with the position and then the script's first lines.
    EXPECT_EQ(run.err.rfind("Scriptfehler etwa hier: Col:3 Row:3\r\nbegin\r\n  AddResult('a')\r\n", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("';' expected Code: begin"), std::string::npos) << run.err;
    const std::string rvf = ReadTestFile(folder_ + "v1.rvf");
    EXPECT_NE(rvf.find("Scriptfehler etwa hier: Col:3 Row:3"), std::string::npos);
    // The error document is written with a Tahoma 12pt style.
    EXPECT_NE(rvf.find("font-family:'Tahoma'; font-size:12pt"), std::string::npos);
}

// A template that never ends is stopped after the time limit; the rendering fails with the error (and
// its position) on standard error and in the document.
TEST_F(ZrtoolRender, TimeLimitEndsATemplateThatNeverEnds) {
    // Messages follow the locale's character set, so a UTF-8 locale is fixed for the byte
    // comparisons below.
    test::ScopedEnv utf8("LC_ALL", std::string("C.UTF-8"));
    WriteTestFile(folder_ + "template.pas", "begin\r\n  AddResult('<p>a</p>');\r\n  while True do ;\r\nend.\r\n");
    const TToolRun run = Zrtool({"render", "--job", kData + "demo-job.json", "--result", kData + "demo-result.json",
                                 "--template", folder_ + "template.pas", "--out", folder_ + "v1.rvf", "--time-limit", "1"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.rfind("Script abgebrochen: Zeitlimit \xC3\xBC" "berschrittenCode: begin", 0), 0u) << run.err;
    const std::string position = "\n3:3: Script abgebrochen: Zeitlimit \xC3\xBC" "berschritten\n";
    // The min keeps the subtraction from wrapping around when err is shorter than position;
    // substr(0) then yields all of err and the comparison fails with a message instead of
    // throwing.
    EXPECT_EQ(run.err.substr(run.err.size() - std::min(run.err.size(), position.size())), position) << run.err;
    EXPECT_NE(ReadTestFile(folder_ + "v1.rvf").find("Script abgebrochen: Zeitlimit \xC3\xBC" "berschritten"), std::string::npos);
}

TEST_F(ZrtoolRender, TheUserTemplateOfTheJobsDatabaseFolderIsUsed) {
    const std::string db = folder_ + "db/";
    // DBPath names a folder that does not exist yet; the first render creates the template under
    // it.
    WriteTestFile(folder_ + "job.json", "{\"DBPath\": \"" + db + "\", \"Order\": [{\"PrintUID\": \"RE-7\", "
                                   "\"Adress\": [{\"ID\": 1}], \"Parts\": []}]}");
    const TToolRun first = Zrtool({"render", "--job", folder_ + "job.json", "--result", kData + "demo-result.json",
                              "--out", folder_ + "v1.rvf"});
    EXPECT_EQ(first.exitCode, 0) << first.err;
    // Without --template the default template text is written into the database folder and used.
    EXPECT_EQ(ReadTestFile(db + "PartPayMents/Templates/defaulttemplate.pas"), DefaultTemplateText());
    EXPECT_NE(ReadTestFile(folder_ + "v1.rvf").find("Summe Zahlungen"), std::string::npos);

    // The user's edit must be what the second render runs, so the default is not written over when
    // the file exists.
    WriteTestFile(db + "PartPayMents/Templates/defaulttemplate.pas",
             "begin\r\n  AddResult(JSONInvoiceDataAsString('PrintUID'));\r\nend.\r\n");
    const TToolRun second = Zrtool({"render", "--job", folder_ + "job.json", "--result", kData + "demo-result.json",
                               "--out", folder_ + "v1.rvf", "--html", folder_ + "v1.html"});
    EXPECT_EQ(second.exitCode, 0) << second.err;
    // JSONInvoiceDataAsString reads PrintUID from the job's order, here RE-7.
    EXPECT_EQ(ReadTestFile(folder_ + "v1.html"), "RE-7");
}

TEST_F(ZrtoolRender, WithoutADatabaseFolderTheTemplateOptionIsRequired) {
    // The job names no database folder and the private temporary folder means no host answers, so
    // there is no template to use.
    const TToolRun run = Zrtool({"render", "--job", kData + "demo-job.json", "--result", kData + "demo-result.json",
                            "--out", folder_ + "v1.rvf"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err,
              "zrtool render: the job names no database folder and no host answers DBPATH; give --template FILE\n");
    // The usage failure comes before any output is written.
    EXPECT_FALSE(std::filesystem::exists(folder_ + "v1.rvf"));
}

TEST_F(ZrtoolRender, UsageAndMissingFiles) {
    const std::string usage =
        "usage: zrtool render --job JOBFILE --result RESULTFILE [--template FILE] --out OUTFILE [--html HTMLFILE] "
        "[--pdf PDFFILE] [--time-limit SECONDS]\n";
    // Without --out the full usage line is printed.
    EXPECT_EQ(Zrtool({"render", "--job", "j", "--result", "r"}).err, usage);
    EXPECT_EQ(Zrtool({"render", "--job", "j", "--result", "r", "--out", "o", "--color", "x"}).exitCode, 2);
    // A repeated option is a usage error, not a later value winning.
    EXPECT_EQ(Zrtool({"render", "--job", "j", "--job", "j", "--result", "r", "--out", "o"}).exitCode, 2);
    // A negative time limit is refused with the usage line.
    EXPECT_EQ(Zrtool({"render", "--job", "j", "--result", "r", "--out", "o", "--time-limit", "-5"}).err, usage);
    const TToolRun noJob = Zrtool({"render", "--job", folder_ + "nope.json", "--result", kData + "demo-result.json",
                              "--out", folder_ + "v1.rvf"});
    EXPECT_EQ(noJob.exitCode, 1);
    // A job that cannot be found exits 1 with its own message, not the usage text.
    EXPECT_EQ(noJob.err, "zrtool render: no job document " + folder_ + "nope.json\n");
}

}  // namespace
}  // namespace zr
