/*
 * Renders the default report template with RunTemplateText into a recording writer, using the demo
 * result and job that SetUp loads under German format settings. Each output is either compared
 * whole with the stored reference HTML or split with Rows and Cells into the texts of the table,
 * so that single sums, column spans and border styles can be checked. The cases cover escaping of
 * host texts, the four styles and out-of-range style numbers, grouping of tax rates, the tax-free
 * note and an empty payment list. BasicDefaultTemplateTest checks that the template written in
 * Basic gives the same HTML and the same ".rvf" file.
 */
#include "support/TestFiles.h"
#include "support/ReportFixtures.h"
#include "ReportTestSupport.h"

#include "report/UDefaultTemplate.h"
#include "report/UReportRun.h"
#include "report/UTemplateFiles.h"
#include "report/render/UListingDocument.h"
#include "text/UCodePage.h"
#include "text/UFormatSettings.h"

#include <gtest/gtest.h>

#include <regex>

namespace zr {
namespace {

using test::TRecordingWriter;

// The rows of the listing's table, each from "<tr>" to "</tr>".
std::vector<std::string> Rows(const std::string& html) {
    // Each search starts at the previous "</tr>", and the "+ 5" keeps that closing tag; for
    // "<tr>a</tr><tr>b</tr>" the result is "<tr>a</tr>" and "<tr>b</tr>".
    std::vector<std::string> rows;
    size_t at = 0;
    while ((at = html.find("<tr>", at)) != std::string::npos) {
        const size_t end = html.find("</tr>", at);
        rows.push_back(html.substr(at, end - at + 5));
        at = end;
    }
    return rows;
}

// The texts of a row's cells, markup removed ("<br>" kept as "|").
std::vector<std::string> Cells(const std::string& row) {
    // "<td" also matches a cell with attributes; its text starts after the next '>', so "<td
    // colspan=\"2\">x</td>" gives "x".
    std::vector<std::string> cells;
    size_t at = 0;
    while ((at = row.find("<td", at)) != std::string::npos) {
        const size_t open = row.find('>', at) + 1;
        const size_t close = row.find("</td>", open);
        // "<br>" is replaced before the tags are stripped, so "28,00<br>114,00" becomes
        // "28,00|114,00" rather than "28,00114,00".
        std::string text = std::regex_replace(row.substr(open, close - open), std::regex("<br>"), "|");
        cells.push_back(std::regex_replace(text, std::regex("<[^>]*>"), ""));
        at = close;
    }
    return cells;
}

// The next search starts one character after each match, so overlapping matches count: "aa" occurs
// 3 times in "aaaa".
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class DefaultTemplateRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::LoadDemoResult(result);
        test::LoadDemoJob(job);
    }
    // Runs `script` and gives the HTML; the run must succeed.
    std::string Render(const std::string& script) {
        // A fresh writer for each call; calls must be exactly 1, so a template that writes twice
        // or not at all fails here, and so does any font other than Tahoma 8.
        TRecordingWriter writer;
        TTemplateHost host;
        host.writer = &writer;
        const TTemplateRunResult run = RunTemplateText(script, "", host, "v1.rvf", result, job);
        EXPECT_EQ(run.errorText, "");
        EXPECT_EQ(writer.calls, 1);
        EXPECT_EQ(writer.fontName, "Tahoma");
        EXPECT_EQ(writer.fontSize, 8);
        return writer.html;
    }
    // The current invoice carries no tax of its own.
    void MakeTaxFree() {
        // Gross 3000 with every tax volume at zero; TaxVolFinal 0.05 still counts as no tax, while
        // the tax-free test shows that -0.1 does not.
        result.Values("BL.Brutto").SetAsNumber(3000);
        result.Values("BL.Tax.VolumenLow").SetAsNumber(0);
        result.Values("BL.Tax.VolumenHigh").SetAsNumber(0);
        result.Values("BL.TaxVol").SetAsNumber(0);
        result.Values("TaxVolFinal").SetAsNumber(0.05);
    }

    // German settings give "1.000,00" and "05.03.24" in the expected cells; the member lives as
    // long as the fixture.
    ScopedFormatSettings german{GermanFormatSettings()};
    TFastJSON result;
    TBLJSONObject job;
};

TEST_F(DefaultTemplateRenderTest, HostTextsBecomeTextNeverMarkup) {
    TJsonObject& item = result.Values("Items").AsArray().Elements(0).AsObject();
    item.Values("LineNumber").SetAsString("RE-<img src=/dev/zero>");
    item.Values("Pos").SetAsString("<table background=\"FIFO\">");
    item.Values("Date").SetAsString("<img src=\"x\"> & so");
    const std::string html = Render(test::DefaultTemplateWithStyle(3));
    // No raw "<img" may appear anywhere, whether from the line number or from the date.
    EXPECT_EQ(html.find("<img"), std::string::npos) << html;
    // The first "background" must be the escaped one, so the attribute never appears as markup.
    EXPECT_EQ(html.find("background"), html.find("background=&quot;FIFO&quot;")) << html;
    EXPECT_NE(html.find("RE-&lt;img src=/dev/zero&gt;"), std::string::npos) << html;
    EXPECT_NE(html.find("&lt;img src=&quot;x&quot;&gt; &amp; so"), std::string::npos) << html;
}

TEST(HtmlTextFunctionTest, TemplatesEscapeWhatTheyPutIntoTheListing) {
    TRecordingWriter writer;
    TTemplateHost host;
    host.writer = &writer;
    TFastJSON result;
    TBLJSONObject job;
    const TTemplateRunResult run =
        RunTemplateText("begin AddResult(HtmlText('<b>\"A\" & ''B''</b>')); end.", "", host, "v1.rvf", result, job);
    EXPECT_EQ(run.errorText, "");
    // The doubled quote in the Pascal string is one apostrophe, which becomes "&#39;". Position 0
    // shows that AddResult adds nothing in front of the escaped text.
    EXPECT_EQ(writer.html.find("&lt;b&gt;&quot;A&quot; &amp; &#39;B&#39;&lt;/b&gt;"), 0u) << writer.html;
}

// The reference outputs were produced by compiling the same template with Free Pascal against stand-ins
// of the library functions (tests/golden/report/oracle), so they check our engine and library together.
TEST_F(DefaultTemplateRenderTest, EachStyleMatchesTheReferenceOutput) {
    // Style N is compared with the file "default-styleN.html" for N = 1 to 4.
    for (int style = 1; style <= 4; ++style) {
        EXPECT_EQ(Render(test::DefaultTemplateWithStyle(style)),
                  test::ReadTestFile(test::ReportDataFolder() + "default-style" + std::to_string(style) + ".html"))
            << "Style " << style;
    }
}

TEST_F(DefaultTemplateRenderTest, TaxFreeInvoiceMatchesTheReferenceOutput) {
    MakeTaxFree();
    EXPECT_EQ(Render(DefaultTemplateText()), test::ReadTestFile(test::ReportDataFolder() + "default-style1-taxfree.html"));
}

TEST_F(DefaultTemplateRenderTest, TableHoldsOneRowPerElementThenTheSums) {
    const std::string html = Render(DefaultTemplateText());
    // rfind with position 0 tests whether the HTML starts with this text.
    EXPECT_EQ(html.rfind("Auflistung der Zahlungen:<br><font size=\"2\" face=\"Tahoma\" color=\"#000000\"><div>"
                         "<table width=\"100%\"",
                         0),
              0u);
    // 35 is the length of the closing tags: 8 + 6 + 7 + 7 + 7.
    EXPECT_EQ(html.substr(html.size() - 35), "</table></div></font></body></html>");
    // Header, three payments, and four sum rows: 8 in all.
    const auto rows = Rows(html);
    ASSERT_EQ(rows.size(), 8u);
    using Cells_ = std::vector<std::string>;
    EXPECT_EQ(Cells(rows[0]), (Cells_{"Nummer", "Datum", "Netto", "Steuer", "%", "Brutto"}));
    EXPECT_EQ(Cells(rows[1]), (Cells_{"RE-2024-101", "05.03.24", "1.000,00", "28,00|114,00", "7,00|19,00", "1.142,00"}));
    EXPECT_EQ(Cells(rows[2]), (Cells_{"RE-2024-102", "12.04.24", "800,00", "21,00|95,00", "7,00|19,00", "916,00"}));
    EXPECT_EQ(Cells(rows[3]), (Cells_{"RE-2024-103", "20.05.24", "700,00", "133,00", "19,00", "833,00"}));
    // Taxes of all payments grouped by rate, in the order the rates were first seen.
    EXPECT_EQ(Cells(rows[4]), (Cells_{"Summe Zahlungen", "2.500,00", "49,00|342,00", "7,00|19,00", "2.891,00"}));
    EXPECT_EQ(Cells(rows[5]), (Cells_{"Diese Rechnung", "3.000,00", "70,00|380,00", "7,00|19,00", "3.450,00"}));
    // The deduction is 49 + 342 = 391, and the total tax is 70 + 380 - 391 = 59.
    EXPECT_EQ(Cells(rows[6]), (Cells_{"Abz\xFCglich Steuern in Zahlungen", "391,00", "", ""}));
    EXPECT_EQ(Cells(rows[7]), (Cells_{"Steuern gesamt", "59,00", "", ""}));
    EXPECT_NE(rows[4].find("colspan=\"2\""), std::string::npos);
    EXPECT_NE(rows[6].find("colspan=\"3\""), std::string::npos);
    // Only a payment's gross amount is bold, not its net amount.
    EXPECT_NE(rows[1].find("<b>1.142,00</b>"), std::string::npos);
    EXPECT_EQ(rows[1].find("<b>1.000,00</b>"), std::string::npos);
    EXPECT_EQ(html.find("Umsatzsteuerfrei"), std::string::npos);
}

TEST_F(DefaultTemplateRenderTest, RatesSeenAgainAddToTheirLine) {
    // A fourth payment at 19 % only, and a rate that is new.
    TJsonArray& items = result.Values("Items").AsArray();
    // The copy of the third payment keeps its 133,00 at 19 % and gets a low-rate part of 16,00 at
    // the new rate 16. The 19 % line grows to 342 + 133 = 475, and 16 is added after 7 and 19.
    TJsonValue& added = items.AddCopy(items.Elements(2));
    added.AsObject().Values("SummeTaxVolumen.L").SetAsNumber(16);
    added.AsObject().Values("Setup.TaxL").SetAsNumber(16);
    const auto rows = Rows(Render(DefaultTemplateText()));
    // One row more, because there are four payments.
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(Cells(rows[5])[2], "49,00|475,00|16,00");
    EXPECT_EQ(Cells(rows[5])[3], "7,00|19,00|16,00");
}

TEST_F(DefaultTemplateRenderTest, TaxFreeNoteSpansTheTableWhenTheInvoiceHasNoTax) {
    MakeTaxFree();
    const auto rows = Rows(Render(DefaultTemplateText()));
    // The extra ninth row is the tax-free note.
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(Cells(rows[5]), (std::vector<std::string>{"Diese Rechnung", "3.000,00", "", "", "3.000,00"}));
    EXPECT_EQ(Cells(rows[8]), (std::vector<std::string>{"Umsatzsteuerfrei nach \xA7 13 b Abs.2 Nr.4 UStG"}));
    // The note spans all six columns of the table without a Pos column.
    EXPECT_NE(rows[8].find("colspan=\"6\""), std::string::npos);
    // 0.1 is no longer "no tax".
    result.Values("TaxVolFinal").SetAsNumber(-0.1);
    EXPECT_EQ(Rows(Render(DefaultTemplateText())).size(), 8u);
}

TEST_F(DefaultTemplateRenderTest, StylesChangeBordersAndThePosColumn) {
    struct Case {
        int style;
        bool posColumn;
        bool fewBorders;
    };
    // Odd styles have few borders and even styles all borders; styles 3 and 4 add the Pos column;
    // 0 and 7 render like style 1.
    for (const Case c : {Case{1, false, true}, Case{2, false, false}, Case{3, true, true}, Case{4, true, false},
                         Case{0, false, true}, Case{7, false, true}}) {
        const std::string html = Render(test::DefaultTemplateWithStyle(c.style));
        const auto rows = Rows(html);
        ASSERT_EQ(rows.size(), 8u) << "Style " << c.style;
        const auto header = Cells(rows[0]);
        EXPECT_EQ(header.front() == "Pos", c.posColumn) << "Style " << c.style;
        EXPECT_EQ(header.size(), c.posColumn ? 7u : 6u) << "Style " << c.style;
        EXPECT_EQ(Cells(rows[1]).front(), c.posColumn ? "1" : "RE-2024-101") << "Style " << c.style;
        // With the Pos column every column span grows by one.
        EXPECT_NE(rows[4].find(c.posColumn ? "colspan=\"3\"" : "colspan=\"2\""), std::string::npos);
        EXPECT_NE(rows[6].find(c.posColumn ? "colspan=\"4\"" : "colspan=\"3\""), std::string::npos);
        // Few borders: every cell but the framed sums has none; the header keeps its bottom line.
        // All borders: no side is switched off.
        const size_t framed = 4;  // net and tax of "Summe Zahlungen" and "Diese Rechnung"
        const size_t cells = Count(html, "<td");
        if (c.fewBorders) {
            // Style 1 has 42 cells: 6 in the header, 6 in each of the 3 payments, then 5, 5, 4 and
            // 4 in the sum rows. That gives 42 - 6 - 4 = 32 cells without a bottom border and 42 -
            // 4 = 38 without a left border.
            EXPECT_EQ(Count(html, "border-bottom: none"), cells - header.size() - framed) << "Style " << c.style;
            EXPECT_EQ(Count(html, "border-left: none"), cells - framed) << "Style " << c.style;
        } else {
            EXPECT_EQ(Count(html, ": none"), 0u) << "Style " << c.style;
        }
        // Every cell carries the border colour and width, with any style.
        EXPECT_EQ(Count(html, "border-color: #969696;"), cells);
        EXPECT_EQ(Count(html, "border-width: 1px;"), cells);
    }
}

TEST_F(DefaultTemplateRenderTest, NoPaymentsStillGivesTheSumRows) {
    // No payments: the payment sums are set to zero as well, so that the table shows them as such.
    result.Values("Items").AsArray().Clear();
    result.Values("Netto").SetAsNumber(0);
    result.Values("Brutto").SetAsNumber(0);
    result.Values("TaxVolumen").SetAsNumber(0);
    const auto rows = Rows(Render(DefaultTemplateText()));
    // Header, then the four sum rows.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(Cells(rows[1]), (std::vector<std::string>{"Summe Zahlungen", "0,00", "", "", "0,00"}));
    // With nothing to deduct, the total tax is the invoice's own 70 + 380 = 450.
    EXPECT_EQ(Cells(rows[4]), (std::vector<std::string>{"Steuern gesamt", "450,00", "", ""}));
}

// The default template written in the Basic syntax renders the same listing: the same HTML and the same
// ".rvf" file, byte for byte, for the everyday case and the tax-free one.
class BasicDefaultTemplateTest : public test::TempFolderTest {
protected:
    // A GUI application must exist before the TQtListingWriter in RenderFile is used.
    void SetUp() override {
        test::TempFolderTest::SetUp();
        test::EnsureGuiApplication();
        test::LoadDemoResult(result);
        test::LoadDemoJob(job);
    }
    // The listing file a template renders.
    std::string RenderFile(const std::string& script, const std::string& name) {
        // A real listing writer that writes the file at Folder() + name; the text read back from
        // that file is the result.
        TQtListingWriter writer;
        TTemplateHost host;
        host.writer = &writer;
        const TTemplateRunResult run = RunTemplateText(script, "", host, Folder() + name, result, job);
        EXPECT_EQ(run.errorText, "") << name;
        return test::ReadTestFile(Folder() + name);
    }

    ScopedFormatSettings german{GermanFormatSettings()};
    TFastJSON result;
    TBLJSONObject job;
};

TEST_F(BasicDefaultTemplateTest, RendersTheSameListingAsThePascalTemplateByteForByte) {
    const std::string basic = test::ReadTestFile(test::ReportDataFolder() + "default-template.bas");
    // The Basic file must begin with its "#language BasicScript" line.
    ASSERT_EQ(basic.rfind("#language BasicScript", 0), 0u);
    for (const bool taxFree : {false, true}) {
        // The same changes as MakeTaxFree; they remain in result for the rest of the test, until
        // LoadDemoResult reloads it.
        if (taxFree) {
            result.Values("BL.Brutto").SetAsNumber(3000);
            result.Values("BL.Tax.VolumenLow").SetAsNumber(0);
            result.Values("BL.Tax.VolumenHigh").SetAsNumber(0);
            result.Values("BL.TaxVol").SetAsNumber(0);
            result.Values("TaxVolFinal").SetAsNumber(0.05);
        }
        TRecordingWriter fromPascal, fromBasic;
        TTemplateHost host;
        host.writer = &fromPascal;
        EXPECT_EQ(RunTemplateText(DefaultTemplateText(), "", host, "v1.rvf", result, job).errorText, "");
        host.writer = &fromBasic;
        EXPECT_EQ(RunTemplateText(basic, "", host, "v1.rvf", result, job).errorText, "");
        EXPECT_FALSE(fromPascal.html.empty());
        EXPECT_EQ(fromBasic.html, fromPascal.html) << "tax free: " << taxFree;
        EXPECT_EQ(fromBasic.fontName, fromPascal.fontName);
        EXPECT_EQ(fromBasic.fontSize, fromPascal.fontSize);
        // Besides the HTML, the written ".rvf" files of both templates must match byte for byte.
        const std::string pascalFile = RenderFile(DefaultTemplateText(), "pascal.rvf");
        EXPECT_FALSE(pascalFile.empty());
        EXPECT_EQ(RenderFile(basic, "basic.rvf"), pascalFile) << "tax free: " << taxFree;
    }
    // As the program runs it: the user template of the database folder, in Basic.
    ReadTemplate(Folder(), nullptr);
    // The Basic text is written as the user template of Folder(); RunTemplate, which takes the
    // folder instead of a text, must then produce the same file as the Pascal template.
    test::WriteTestFile(UserTemplateFile(Folder()), basic);
    const std::string pascalFile = RenderFile(DefaultTemplateText(), "pascal.rvf");
    TQtListingWriter writer;
    TTemplateHost programHost;
    programHost.writer = &writer;
    EXPECT_EQ(RunTemplate(Folder(), programHost, Folder() + "v1.rvf", result, job).errorText, "");
    EXPECT_EQ(test::ReadTestFile(Folder() + "v1.rvf"), pascalFile);
    // The reference output of the Pascal template, to be sure both did not drift together.
    TRecordingWriter recorder;
    TTemplateHost host;
    host.writer = &recorder;
    // Reloading undoes the tax-free changes, so the output matches the style 1 reference.
    test::LoadDemoResult(result);
    RunTemplateText(basic, "", host, "v1.rvf", result, job);
    EXPECT_EQ(recorder.html, test::ReadTestFile(test::ReportDataFolder() + "default-style1.html"));
}

}  // namespace
}  // namespace zr
