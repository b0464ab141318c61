// zrtool einvoice end to end on the demo: hostsim writes the final invoice's e-invoices (XRechnung and
// ZUGFeRD EXTENDED) beside its database, zrtool computes the transfer's result document against it and
// writes the e-invoices with the deductions, which the official rules (the offline validator beside the
// project) must pass without an error.
#include "support/TestFiles.h"
#include "ToolProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace zr {
namespace {

using test::kHostsim;
using test::kZrtool;
using test::TToolRun;

// The validator's path is fixed at build time; when no file is there, ExpectValid skips the check
// instead of failing it.
const std::string kValidator = ZR_EINVOICE_VALIDATOR;

class ZrtoolEInvoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs in dir_, the folder ubl_ and cii_ are later read from, so every test here depends
        // on this init succeeding.
        ASSERT_EQ(test::RunTool({kHostsim, "init", "--db", db_, "--demo"}, dir_).exitCode, 0);
        // The first line of the output is taken as a path, and that file is copied so each test
        // works on its own job_.
        TToolRun job = test::RunServedZrtool(db_, {"ipc", "GETJSON"}, dir_);
        ASSERT_EQ(job.exitCode, 0) << job.err;
        std::filesystem::copy_file(job.out.substr(0, job.out.find('\n')), job_);
        // The temporary stream is flushed and closed at the end of this statement, before compute
        // reads the grid; binary mode keeps the bare newlines.
        std::ofstream(dir_ + "grid.txt", std::ios::binary) << "Pos\tNumber\tDate\tBrutto\tID\n"
                                                              "1\tRE-2024-0101\t04.03.2024\t1142,00\t201\n"
                                                              "2\tRE-2024-0102\t02.04.2024\t916,00\t202\n"
                                                              "3\tRE-2024-0103\t06.05.2024\t797,00\t203\n";
        // compute prints the result document on standard output; it is saved as result_, the
        // --result input of every einvoice run.
        TToolRun compute = test::RunServedZrtool(db_, {"compute", "--job", job_, "--grid", dir_ + "grid.txt"}, dir_);
        ASSERT_EQ(compute.exitCode, 0) << compute.err;
        test::WriteTestFile(result_, compute.out);
        test::WriteTestFile(listing_, "%PDF-1.4\n1 0 obj<<>>endobj\n%%EOF\n");
    }

    TToolRun EInvoice(std::vector<std::string> args) {
        args.insert(args.begin(), "einvoice");
        return test::RunZrtool(args, dir_);
    }
    // The output of one kind, enriched from `input` with the listing attached.
    std::string Enriched(const std::string& input, const std::string& mode, const std::string& name) {
        const std::string out = dir_ + name;
        TToolRun run = EInvoice({"--job", job_, "--result", result_, "--in", input, "--out", out, "--listing", listing_,
                                 "--mode", mode});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 3) << run.out;
        return out;
    }
    void ExpectValid(const std::string& file) {
        // GTEST_SKIP only returns from this helper; every caller makes ExpectValid its last step,
        // so the test ends as skipped rather than running on.
        if (!std::filesystem::exists(kValidator)) GTEST_SKIP() << "no e-invoice validator at " << kValidator;
        if (std::system("command -v java >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "Java missing: the validator needs default-jre-headless (scripts/setup-deps.sh installs it)";
        TToolRun run = test::RunTool({kValidator, file}, dir_);
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        // The exit code alone is not trusted: the report must also hold a line beginning with 0
        // errors.
        EXPECT_NE(run.out.find("\n0 errors"), std::string::npos) << run.out;
    }

    test::ScratchFolder scratch_{"/tmp/"};
    const std::string dir_ = scratch_.Path();
    // Members initialise in declaration order, so scratch_ exists before dir_ reads its path, and
    // TMPDIR points there for every tool the fixture starts.
    test::ScopedEnv tmp_{"TMPDIR", dir_};
    const std::string db_ = dir_ + "host.db";
    const std::string job_ = dir_ + "job.json", result_ = dir_ + "j1.json", listing_ = dir_ + "Auflistung.pdf";
    const std::string ubl_ = dir_ + "RE-2024-0110-xrechnung.xml", cii_ = dir_ + "RE-2024-0110-extended.xml";
};

TEST_F(ZrtoolEInvoiceTest, ExitCodesAndMessages) {
    const std::string out = dir_ + "out.xml";
    const std::vector<std::string> base = {"--job", job_, "--result", result_, "--in", ubl_, "--out", out};
    // The cases run in order and share out: the empty case writes it and the last two read it as
    // input, so reordering them breaks the test.
    struct {
        std::vector<std::string> extra;
        int exitCode;
        std::string err;
    } cases[] = {
        {{"--mode", "middle"}, 2, "usage: zrtool einvoice"},
        {{"--listing"}, 2, "usage: zrtool einvoice"},
        {{"--colour", "red"}, 2, "usage: zrtool einvoice"},
        {{"--out", ubl_}, 1, "Die Ausgabe darf nicht die Eingabedatei sein"},
        {{"--result", dir_ + "missing.json"}, 1, "missing.json"},
        {{"--in", job_}, 1, "kein lesbares XML"},
        {{"--listing", job_}, 1, "Die Auflistung ist keine PDF-Datei"},
        {{}, 0, ""},
        {{"--in", out, "--out", dir_ + "second.xml"}, 1, "schon Abschl"},
        {{"--in", out, "--out", dir_ + "again.xml", "--replace"}, 0, ""},
    };
    // Kept to prove afterwards that no case, not even the one naming ubl_ as output, changed the
    // input file.
    const std::string input = test::ReadTestFile(ubl_);
    for (const auto& c : cases) {
        // Extra options follow the base ones; the --out ubl_ case gets the input-file message
        // rather than a usage error, so the later --out is the one used.
        std::vector<std::string> args = base;
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        TToolRun run = EInvoice(args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.extra.size() << run.err;
        // For the successful cases c.err is empty, and find of an empty string returns 0, so only
        // the exit code is checked for them.
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
    EXPECT_EQ(test::ReadTestFile(ubl_), input);
    // Enriching the already enriched out again with --replace gives the same bytes as the first
    // enrichment.
    EXPECT_EQ(test::ReadTestFile(dir_ + "again.xml"), test::ReadTestFile(out));
    EXPECT_NE(test::ReadTestFile(out).find("<cbc:PayableAmount currencyID=\"EUR\">809.00</cbc:PayableAmount>"), std::string::npos);
}

TEST_F(ZrtoolEInvoiceTest, UblEndIsValid) { ExpectValid(Enriched(ubl_, "end", "ubl-end.xml")); }

TEST_F(ZrtoolEInvoiceTest, UblRestIsValid) { ExpectValid(Enriched(ubl_, "rest", "ubl-rest.xml")); }

TEST_F(ZrtoolEInvoiceTest, CiiExtendedEndIsValid) { ExpectValid(Enriched(cii_, "end", "cii-extended-end.xml")); }

TEST_F(ZrtoolEInvoiceTest, CiiEn16931EndIsValid) {
    // The demo's CII uses only what EN16931 allows: with that profile's guideline it is an EN16931 invoice.
    std::string text = test::ReadTestFile(cii_);
    // Asserted first, because replace at npos would throw std::out_of_range.
    const std::string extended = "urn:cen.eu:en16931:2017#conformant#urn:factur-x.eu:1p0:extended";
    ASSERT_NE(text.find(extended), std::string::npos);
    text.replace(text.find(extended), extended.size(), "urn:cen.eu:en16931:2017");
    const std::string input = dir_ + "en16931.xml";
    test::WriteTestFile(input, text);
    ExpectValid(Enriched(input, "end", "cii-en16931-end.xml"));
}

}  // namespace
}  // namespace zr
