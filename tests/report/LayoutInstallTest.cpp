/*
 * Tests the installation of a special layout. InstallSpecialLayout creates the pair
 * "<name>_automatisch_erstellt_superlayout.da1/.da2" from a customer pair in the database folder
 * (TNamedLayoutSource) or from setup rows 31 and 32 fetched by a query (TMainLayoutSource over the
 * SetupRunner stub). The sum band between the two markers is replaced by the shipped one. Scripts
 * named in the old band are dropped and the shipped scripts are appended, and per-script
 * diagnostics go to the report work folder. Any failure must leave neither target file behind. The
 * codec of the script-list line, CutSumBand and ReplaceSumBand, ScriptStoredForm and
 * ListConvertibleLayouts are tested on their own.
 */
#include "support/TestFiles.h"

#include "calc/UBlobContents.h"
#include "calc/UInvoiceQueries.h"
#include "data/files/UFileServices.h"
#include "data/files/UFolders.h"
#include "data/table/UVirtualDataset.h"
#include "platform/UClock.h"
#include "platform/UPlatformFiles.h"
#include "report/ULayoutInstall.h"
#include "report/UReportMessages.h"
#include "report/UScriptList.h"
#include "text/UTextUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace zr {
namespace {

using test::ReadTestFile;
using test::WriteTestFile;

// The 256 byte values in order, including NUL, CR and LF.
std::string AllBytes() {
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
}

TEST(ScriptListCodec, EscapeRoundTripsEveryByteAndLeavesNoLineBreakOrNul) {
    const std::string bytes = AllBytes() + "%%%0%c%n%";
    const std::string escaped = EscapePercentCodes(bytes);
    // The length 3 is needed so that the NUL is part of the set; the tail "%%%0%c%n%" checks that
    // literal percent sequences resembling the codes come back unchanged.
    EXPECT_EQ(escaped.find_first_of(std::string("\r\n\0", 3)), std::string::npos);
    EXPECT_EQ(UnescapePercentCodes(escaped), bytes);
}

TEST(ScriptListCodec, RecordsWithEveryByteInNameAndCodeSurviveARoundTrip) {
    std::vector<TLayoutScript> scripts;
    const std::string bytes = AllBytes();
    // The "x" in front keeps this name non-empty, since records without a name are dropped.
    scripts.push_back({"x" + bytes, bytes});
    scripts.push_back({"ppFooterOnPrint", "begin\r\n  Value := 'a \"b\" 50%';\r\nend;"});
    scripts.push_back({"\"", ""});
    for (int b = 1; b < 256; ++b) scripts.push_back({std::string(1, static_cast<char>(b)), std::string(3, static_cast<char>(b))});
    const std::string line = EncodeScriptList(scripts);
    // The encoded list must fit on one ".da2" line, which is why no CR or LF may remain.
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(DecodeScriptList(line), scripts);
}

TEST(ScriptListCodec, WritesQuotedFieldsEachFollowedByACommaAndDropsNamelessRecords) {
    const std::string line = EncodeScriptList({{"A\"b", "x\r\ny%"}, {"", "lost"}, {"C", ""}});
    // Quotes in a field are doubled. The expected line reads as the record text escaped as a
    // whole: x CR LF y % first becomes x%c%ny%%, whose percent signs double again, and each
    // record's closing CR LF becomes %c%n. The nameless record is dropped.
    EXPECT_EQ(line, "\"A\"\"b\",\"x%%c%%ny%%%%\",%c%n\"C\",\"\",%c%n");
    EXPECT_EQ(DecodeScriptList(line), (std::vector<TLayoutScript>{{"A\"b", "x\r\ny%"}, {"C", ""}}));
    EXPECT_TRUE(DecodeScriptList("").empty());
    // A record without a name in a file the designer wrote is left out as well.
    EXPECT_EQ(DecodeScriptList("\"\",\"code\",%c%n\"N\",\"c\",%c%n"), (std::vector<TLayoutScript>{{"N", "c"}}));
}

TEST(SumBand, CutAndReplaceFollowTheTwoMarkers) {
    const std::string text = std::string("head\r\n  ") + kSumBandStart + "\r\n    inner\r\n  " + kSumBandEnd +
                             "\r\n    tail\r\n";
    // The cut runs from the start marker to the end marker, with a CR LF added after the start and
    // before the end. ReplaceSumBand replaces the same span and keeps the text on both sides.
    EXPECT_EQ(CutSumBand(text), std::string(kSumBandStart) + "\r\n\r\n    inner\r\n  \r\n" + kSumBandEnd);
    EXPECT_EQ(ReplaceSumBand(text, "NEW"), "head\r\n  NEW\r\n    tail\r\n");
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"no start", std::string("a ") + kSumBandEnd},
        {"no end", std::string("a ") + kSumBandStart + " b"},
        {"end before start", std::string(kSumBandEnd) + " " + kSumBandStart},
        {"empty", ""},
    };
    // Without both markers in the right order the cut is empty and the text comes back unchanged.
    for (const Case& c : cases) {
        EXPECT_EQ(CutSumBand(c.text), "") << c.name;
        EXPECT_EQ(ReplaceSumBand(c.text, "NEW"), c.text) << c.name;
    }
}

// The main layout as the query service would answer it: rows 31 and 32 as given (nullopt: missing).
class SetupRunner : public TQueryRunner {
public:
    // Records every statement. A non-empty failWith is returned as the error, without any rows.
    // Otherwise it builds the Ident/logo table, appends rows 31 and 32 only where they are set,
    // and moves to the first row; the empty return means success.
    std::string Run(const std::string& sql, TVirtualDataSet& table) override {
        statements.push_back(sql);
        if (!failWith.empty()) return failWith;
        table.SetStructureText("\"Ident\",\"3\",\"0\"\r\n\"logo\",\"16\",\"0\"\r\n", true);
        for (auto [ident, logo] : {std::pair{31, row31}, std::pair{32, row32}}) {
            if (!logo) continue;
            table.Append();
            table.FieldByName("Ident").SetAsInteger(ident);
            table.FieldByName("logo").SetAsString(*logo);
            table.Post();
        }
        table.First();
        return {};
    }
    // nullopt leaves the row out, as if the host had lost it.
    std::optional<std::string> row31, row32;
    std::string failWith;
    std::vector<std::string> statements;
};

class LayoutInstallTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(dbPath); }
    std::string Db(const std::string& name) const { return dbPath + name; }
    std::vector<std::string> Lines(const std::string& file) const { return SplitLines(ReadTestFile(file)); }
    // Neither file of the target pair may exist.
    void ExpectNoTarget(const std::string& name) const {
        EXPECT_FALSE(FileExistsEx(Db(name + "_automatisch_erstellt_superlayout.da1")));
        EXPECT_FALSE(FileExistsEx(Db(name + "_automatisch_erstellt_superlayout.da2")));
    }
    static std::string ShippedBand() {
        return CutSumBand(ReadTestFile(ShippedFilesFolder() + LayoutFileName(".da1")));
    }
    static std::vector<TLayoutScript> ShippedScripts() {
        // .at throws if the shipped ".da2" has fewer lines than kScriptListLine + 1.
        return DecodeScriptList(SplitLines(ReadTestFile(ShippedFilesFolder() + LayoutFileName(".da2"))).at(kScriptListLine));
    }
    // A customer layout whose own sum section uses ppOldSumOnCalc; ppHeaderOnPrint belongs elsewhere.
    void WriteCustomerLayout(const std::string& name) {
        WriteTestFile(Db(name + "_superlayout.da1"),
                      std::string("object ppReport1: TppReport\r\n  object ppHeaderBand1: TppHeaderBand\r\n"
                                  "    OnPrint = ppHeaderOnPrint\r\n  end\r\n  ") +
                          kSumBandStart + "\r\n    OnCalc = PPOLDSUMONCALC\r\n  end\r\n  " + kSumBandEnd +
                          "\r\n  end\r\nend\r\n");
        // Twelve filler lines, then resized so that the script list sits on line kScriptListLine,
        // the last one. The band calls ppOldSumOnCalc in upper case, and the header band calls
        // ppHeaderOnPrint.
        std::vector<std::string> da2(12, "; customer");
        da2.resize(kScriptListLine + 1);
        da2[kScriptListLine] = EncodeScriptList({{"ppOldSumOnCalc", "begin Value := 1; end;"},
                                                 {"ppHeaderOnPrint", "begin end;"}});
        SaveLinesRetry(da2, Db(name + "_superlayout.da2"));
    }

    test::ScratchFolder scratch;
    // TMPDIR points into the scratch folder for the fixture's lifetime; scratch is declared first,
    // because the members after it use its path.
    test::ScopedEnv tmp{"TMPDIR", scratch.Path() + "tmp"};
    std::string dbPath = scratch.Path() + "db/";
};

TEST_F(LayoutInstallTest, NamedLayoutGetsTheShippedSumSectionAndKeepsOnlyScriptsOutsideItsOwn) {
    ASSERT_FALSE(ShippedBand().empty()) << "shipped layout pair missing from " << ShippedFilesFolder();
    WriteCustomerLayout("kunde");
    TNamedLayoutSource source;
    const TLayoutInstallResult result = InstallSpecialLayout(source, dbPath, "kunde");
    ASSERT_EQ(result.errorText, "");
    EXPECT_EQ(result.createdName, "kunde_automatisch_erstellt");

    const std::string da1 = ReadTestFile(Db("kunde_automatisch_erstellt_superlayout.da1"));
    EXPECT_NE(da1.find(ShippedBand()), std::string::npos);
    // The customer's old band is gone; the replacement is the shipped band.
    EXPECT_EQ(da1.find("PPOLDSUMONCALC"), std::string::npos);
    EXPECT_EQ(da1.rfind("object ppReport1: TppReport\r\n", 0), 0u);

    const auto da2 = Lines(Db("kunde_automatisch_erstellt_superlayout.da2"));
    ASSERT_GE(da2.size(), kLayoutMinLines);
    // Scripts of the customer that are used outside the band come first, then all shipped scripts
    // in their order. ppOldSumOnCalc is dropped although the band names it only in upper case.
    std::vector<TLayoutScript> expected = {{"ppHeaderOnPrint", "begin end;"}};
    for (const TLayoutScript& s : ShippedScripts()) expected.push_back(s);
    EXPECT_EQ(DecodeScriptList(da2[kScriptListLine]), expected);

    // Diagnostics: every merged script as ".pas"; the ".xml" only for those the layout text names.
    const std::string diag = ReportWorkFolder() + "DetailedScripts/";
    const std::string header = ReadTestFile(diag + "ppHeaderOnPrint.pas");
    // The ".pas" begins with the name, then quotes the layout lines that name the script.
    EXPECT_EQ(header.rfind("// ppHeaderOnPrint\r\n(**\r\nppHeaderOnPrint\r\n  end", 0), 0u) << header;
    EXPECT_TRUE(FileExistsEx(diag + "ppHeaderOnPrint.xml"));
    const std::string firstShipped = expected.at(1).name;
    const std::string xml = ReadTestFile(diag + firstShipped + ".xml");
    EXPECT_NE(xml.find("<routine name=\"" + firstShipped + "\" kind=\"procedure\""), std::string::npos) << xml;
    EXPECT_TRUE(FileExistsEx(ReportWorkFolder() + "band.txt"));
}

TEST_F(LayoutInstallTest, ScriptNamedNowhereGetsTheNotFoundNoteAndNoStoredForm) {
    WriteCustomerLayout("k");
    std::vector<std::string> da2 = Lines(Db("k_superlayout.da2"));
    da2[kScriptListLine] = EncodeScriptList({{"ppUnused", "begin end;"}});
    SaveLinesRetry(da2, Db("k_superlayout.da2"));
    TNamedLayoutSource source;
    ASSERT_EQ(InstallSpecialLayout(source, dbPath, "k").errorText, "");
    const std::string diag = ReportWorkFolder() + "DetailedScripts/";
    // A script named nowhere gets the not-found note in its ".pas" and no ".xml".
    EXPECT_EQ(ReadTestFile(diag + "ppUnused.pas"), "// ppUnused\r\n(** not found in report **)\r\nbegin end;");
    EXPECT_FALSE(FileExistsEx(diag + "ppUnused.xml"));
}

TEST_F(LayoutInstallTest, SecondInstallationFindsBothTargetsAndDoesNothing) {
    WriteCustomerLayout("kunde");
    TNamedLayoutSource source;
    ASSERT_EQ(InstallSpecialLayout(source, dbPath, "kunde").createdName, "kunde_automatisch_erstellt");
    WriteTestFile(Db("kunde_automatisch_erstellt_superlayout.da1"), "edited by the user");
    // Both targets exist, so the second run neither reports an error nor overwrites the user's
    // edit.
    const TLayoutInstallResult again = InstallSpecialLayout(source, dbPath, "kunde");
    EXPECT_EQ(again.createdName, "");
    EXPECT_EQ(again.errorText, "");
    EXPECT_EQ(ReadTestFile(Db("kunde_automatisch_erstellt_superlayout.da1")), "edited by the user");
}

TEST_F(LayoutInstallTest, OneTargetLeftBehindIsInstalledAgain) {
    WriteCustomerLayout("kunde");
    // Only the ".da1" target exists, so the pair counts as missing and is installed again over it.
    WriteTestFile(Db("kunde_automatisch_erstellt_superlayout.da1"), "half");
    TNamedLayoutSource source;
    EXPECT_EQ(InstallSpecialLayout(source, dbPath, "kunde").errorText, "");
    EXPECT_NE(ReadTestFile(Db("kunde_automatisch_erstellt_superlayout.da1")), "half");
}

TEST_F(LayoutInstallTest, MissingNamedLayoutFailsNamingTheMissingFileAndWritesNothing) {
    WriteTestFile(Db("only_superlayout.da1"), "x");
    TNamedLayoutSource source;
    const TLayoutInstallResult result = InstallSpecialLayout(source, dbPath, "only");
    EXPECT_EQ(result.createdName, "");
    // The error names the first missing file of the source pair, here the ".da2".
    EXPECT_EQ(result.errorText, reportmsg::kLayoutNotFound + Db("only_superlayout.da2"));
    EXPECT_FALSE(FileExistsEx(Db("only_automatisch_erstellt_superlayout.da1")));
}

// Rows the host lost would make a layout of nothing; the user would be told a special layout was made, and
// job loading would never try again, because the pair exists.
TEST_F(LayoutInstallTest, MainLayoutWithMissingSetupRowsFailsWithTheRowsAndInstallsNothing) {
    const std::string da1 = std::string(kSumBandStart) + "\r\n" + kSumBandEnd + "\r\n";
    struct Case {
        std::optional<std::string> row31, row32;
        const char* missing;
    } cases[] = {{std::nullopt, std::nullopt, "31 und 32"}, {std::nullopt, "x", "31"}, {da1, std::nullopt, "32"}};
    for (const Case& c : cases) {
        SetupRunner runner;
        runner.row31 = c.row31;
        runner.row32 = c.row32;
        TMainLayoutSource source(runner);
        const TLayoutInstallResult result = InstallSpecialLayout(source, dbPath, "endrechnung");
        EXPECT_EQ(result.createdName, "") << c.missing;
        EXPECT_EQ(result.errorText, reportmsg::kMainLayoutMissing + std::string(c.missing));
        // Exactly one query runs, even when it fails.
        EXPECT_EQ(runner.statements, std::vector<std::string>{kMainLayoutQuery});
        ExpectNoTarget("endrechnung");
    }
}

TEST_F(LayoutInstallTest, MainLayoutRowThatInflatesPastTheCapFailsAndInstallsNothing) {
    SetupRunner runner;
    runner.row31 = std::string(kSumBandStart) + "\r\n" + kSumBandEnd + "\r\n";
    // One byte more than the cap once inflated; the error names the origin, setup row 32.
    runner.row32 = DeflateZlib(std::string(kMaxInflatedBlobSize + 1, 'a'), 1);
    TMainLayoutSource source(runner);
    const TLayoutInstallResult result = InstallSpecialLayout(source, dbPath, "endrechnung");
    EXPECT_EQ(result.errorText, std::string(reportmsg::kLayoutTooLarge) + "Hauptlayout (Setup, Ident 32)");
    ExpectNoTarget("endrechnung");
}

TEST_F(LayoutInstallTest, NamedLayoutFileLargerThanTheCapFailsAndInstallsNothing) {
    WriteCustomerLayout("kunde");
    // resize_file pads the customer ".da2" with zero bytes to one byte past the cap.
    std::filesystem::resize_file(Db("kunde_superlayout.da2"), kMaxInflatedBlobSize + 1);
    TNamedLayoutSource source;
    EXPECT_EQ(InstallSpecialLayout(source, dbPath, "kunde").errorText,
              reportmsg::kLayoutTooLarge + Db("kunde_superlayout.da2"));
    ExpectNoTarget("kunde");
}

TEST_F(LayoutInstallTest, MainLayoutRowsAreReadPlainOrCompressed) {
    SetupRunner runner;
    // Row 31 is plain layout text; row 32 is zlib-compressed, and both forms must be read.
    runner.row31 = std::string("object ppReport1: TppReport\r\n  ") + kSumBandStart + "\r\n  old\r\n  " + kSumBandEnd +
                   "\r\nend\r\n";
    std::vector<std::string> da2(60, "line");
    da2[kScriptListLine] = EncodeScriptList({{"ppKeep", "k"}});
    runner.row32 = DeflateZlib(JoinLines(da2));
    TMainLayoutSource source(runner);
    const TLayoutInstallResult result = InstallSpecialLayout(source, dbPath, "endrechnung");
    ASSERT_EQ(result.errorText, "");
    EXPECT_EQ(result.createdName, "endrechnung_automatisch_erstellt");
    EXPECT_EQ(runner.statements, std::vector<std::string>{kMainLayoutQuery});
    const std::string da1 = ReadTestFile(Db("endrechnung_automatisch_erstellt_superlayout.da1"));
    // Only the band changes; "old" is replaced by the shipped band, and the text around it stays
    // as it was.
    EXPECT_EQ(da1, "object ppReport1: TppReport\r\n  " + ShippedBand() + "\r\nend\r\n");
    const auto installed = Lines(Db("endrechnung_automatisch_erstellt_superlayout.da2"));
    // The ".da2" keeps all 60 of its lines, and its own script comes first in the merged list.
    ASSERT_EQ(installed.size(), 60u);
    EXPECT_EQ(installed[59], "line");
    EXPECT_EQ(DecodeScriptList(installed[kScriptListLine]).at(0), (TLayoutScript{"ppKeep", "k"}));
}

// A copy whose sum section could not be replaced prints no payments: no layout rather than a wrong one.
TEST_F(LayoutInstallTest, LayoutWithoutTheSumSectionMarkersFailsWithTheReasonAndInstallsNothing) {
    // No markers, a start marker without an end, an end before the start, and empty text.
    const std::string texts[] = {"object ppReport1: TppReport\r\nend\r\n",
                                 std::string("a ") + kSumBandStart + "\r\nend\r\n",
                                 std::string(kSumBandEnd) + "\r\n" + kSumBandStart + "\r\n", ""};
    for (const std::string& text : texts) {
        SetupRunner runner;
        runner.row31 = text;
        runner.row32 = "";
        TMainLayoutSource source(runner);
        const TLayoutInstallResult result = InstallSpecialLayout(source, dbPath, "endrechnung");
        EXPECT_EQ(result.createdName, "") << text;
        EXPECT_EQ(result.errorText, std::string(reportmsg::kLayoutWithoutSumBand) + reportmsg::kMainLayoutOrigin) << text;
        ExpectNoTarget("endrechnung");
    }
}

TEST_F(LayoutInstallTest, FailedQueryReportsTheHostsTextAndInstallsNothing) {
    SetupRunner runner;
    runner.failWith = "Error: Der IPC Server antwortet nicht";
    TMainLayoutSource source(runner);
    const TLayoutInstallResult result = InstallSpecialLayout(source, dbPath, "endrechnung");
    EXPECT_EQ(result.createdName, "");
    // The host's error text is passed on unchanged as the result.
    EXPECT_EQ(result.errorText, runner.failWith);
    ExpectNoTarget("endrechnung");
}

// A hostile host layout: thousands of scripts, or a huge one in a small blob, must neither keep the
// installation busy for minutes nor fill the disk; it is refused with the reason before anything is merged.
TEST_F(LayoutInstallTest, ScriptListsBeyondTheirBoundsAreRefusedBeforeAnyDiagnosticIsWritten) {
    std::vector<TLayoutScript> many;
    for (size_t i = 0; i <= kMaxLayoutScripts; ++i) many.push_back({"ppScript" + std::to_string(i), "begin end;"});
    struct Case {
        const char* name;
        std::vector<TLayoutScript> scripts;
        std::string message;
    } cases[] = {
        {"one too many", many, reportmsg::kTooManyLayoutScripts},
        {"5,000", std::vector<TLayoutScript>(5000, TLayoutScript{"ppX", "begin end;"}), reportmsg::kTooManyLayoutScripts},
        {"one 10 MB script", {{"ppHuge", std::string(10u * 1024u * 1024u, 'a')}}, reportmsg::kScriptListTooLarge},
    };
    for (const Case& c : cases) {
        SetupRunner runner;
        runner.row31 = std::string(kSumBandStart) + "\r\n" + kSumBandEnd + "\r\n";
        std::vector<std::string> da2(kLayoutMinLines);
        da2[kScriptListLine] = EncodeScriptList(c.scripts);
        runner.row32 = DeflateZlib(JoinLines(da2));
        TMainLayoutSource source(runner);
        const TLayoutInstallResult result = InstallSpecialLayout(source, dbPath, "endrechnung");
        EXPECT_EQ(result.errorText, c.message + std::string(reportmsg::kMainLayoutOrigin)) << c.name;
        // The missing DetailedScripts folder shows that the refusal happens before any diagnostic
        // is written.
        EXPECT_FALSE(std::filesystem::exists(ReportWorkFolder() + "DetailedScripts")) << c.name;
        ExpectNoTarget("endrechnung");
    }
}

TEST_F(LayoutInstallTest, AListAtItsBoundsIsInstalledWithItsDiagnostics) {
    std::vector<TLayoutScript> scripts;
    // Exactly kMaxLayoutScripts scripts, so the list is at its bound but not over it.
    for (size_t i = 0; i < kMaxLayoutScripts; ++i) scripts.push_back({"ppScript" + std::to_string(i), "begin end;"});
    SetupRunner runner;
    // ppScript7 appears in the layout text after the band, so it alone of these scripts gets an
    // ".xml".
    runner.row31 = std::string(kSumBandStart) + "\r\n" + kSumBandEnd + "\r\nppScript7\r\n";
    std::vector<std::string> da2(kLayoutMinLines);
    da2[kScriptListLine] = EncodeScriptList(scripts);
    runner.row32 = JoinLines(da2);
    TMainLayoutSource source(runner);
    const TLayoutInstallResult result = InstallSpecialLayout(source, dbPath, "endrechnung");
    ASSERT_EQ(result.errorText, "");
    const auto installed = DecodeScriptList(Lines(Db("endrechnung_automatisch_erstellt_superlayout.da2"))[kScriptListLine]);
    // The band names none of these scripts, so every one of them is kept, followed by the shipped
    // scripts.
    EXPECT_EQ(installed.size(), kMaxLayoutScripts + ShippedScripts().size());
    const std::string diag = ReportWorkFolder() + "DetailedScripts/";
    EXPECT_TRUE(FileExistsEx(diag + "ppScript999.pas"));
    EXPECT_TRUE(FileExistsEx(diag + "ppScript7.xml"));
    EXPECT_FALSE(FileExistsEx(diag + "ppScript8.xml"));
}

TEST(ScriptStoredForm, StopsListingTokensAtItsBoundAndSaysSo) {
    const std::string code = "begin\r\n  a := 1;\r\n  b := 2;\r\nend;";
    const std::string whole = ScriptStoredForm("ppX", code);
    EXPECT_EQ(whole.find("<cut/>"), std::string::npos);
    EXPECT_EQ(ScriptStoredForm("ppX", code, whole.size() + 100), whole);
    // One byte short of the full form, and 400 bytes: both must be cut to within the bound, end in
    // a closed "<cut/>", and start like the whole form.
    for (size_t bound : {whole.size() - 1, size_t{400}}) {
        const std::string cut = ScriptStoredForm("ppX", code, bound);
        EXPECT_LE(cut.size(), bound);
        EXPECT_NE(cut.find("    <cut/>\r\n  </tokens>\r\n</script>\r\n"), std::string::npos) << bound << cut;
        EXPECT_EQ(cut.rfind(whole.substr(0, 200), 0), 0u) << "the same form up to the cut";
    }
}

TEST_F(LayoutInstallTest, CopyThatKeepsFailingFailsTheInstallationAndLeavesNoHalfPair) {
    WriteCustomerLayout("kunde");
    // The fake sleeper keeps the copy's retries from waiting; creating the ".da2" target fails
    // 1000 times.
    ScopedFakeSleeper sleeper;
    ScopedFileFaults faults(FileOp::Create, 1000, dbPath + "kunde_automatisch_erstellt_superlayout.da2");
    TNamedLayoutSource source;
    const TLayoutInstallResult result = InstallSpecialLayout(source, dbPath, "kunde");
    EXPECT_EQ(result.errorText, reportmsg::kLayoutCopyFailed + dbPath + "kunde_automatisch_erstellt_superlayout.da2");
    EXPECT_EQ(result.createdName, "");
    // The ".da1" that may already have been written must not remain either.
    ExpectNoTarget("kunde");
}

TEST_F(LayoutInstallTest, ConversionListOffersCustomerLayoutsOnlySortedIgnoringCase) {
    for (const char* name : {"b_superlayout.da1", "A_SUPERLAYOUT.DA1", "endrechnung_automatisch_erstellt_superlayout.da1",
                             "Kunde_Automatisch_Erstellt_superlayout.da1", "c.da1", "_superlayout.da1x",
                             "b_superlayout.da2", "zz_superlayout.da1"})
        WriteTestFile(Db(name), "x");
    std::filesystem::create_directories(Db("folder_superlayout.da1"));
    // Only names ending in "_superlayout.da1", in any case, are listed, without the suffix.
    // Automatically created pairs in any case, ".da2" files, "_superlayout.da1x", "c.da1" and
    // folders are left out. Sorting ignores case: A, b, zz.
    EXPECT_EQ(ListConvertibleLayouts(dbPath), (std::vector<std::string>{"A", "b", "zz"}));
    // A database folder that does not exist gives an empty list.
    EXPECT_TRUE(ListConvertibleLayouts(dbPath + "missing/").empty());
}

}  // namespace
}  // namespace zr
