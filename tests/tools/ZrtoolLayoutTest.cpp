// "zrtool layout" against hostsim's demo database: the main layout comes from the host's Setup rows over the
// real socket, the named layouts from the demo's database folder.
#include "support/TestFiles.h"
#include "calc/UBlobContents.h"
#include "data/files/UFolders.h"
#include "hostlink/UExchangeClient.h"
#include "report/ULayoutInstall.h"
#include "report/UScriptList.h"
#include "text/UTextUtils.h"
#include "ToolProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace zr {
namespace {

using test::kHostsim;
using test::kZrtool;

// Each test gets a demo database in a scratch folder; server_ stays 0 unless StartServer starts a
// host.
class ZrtoolLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Init is started and awaited in dir_; the 0 is its exit code.
        ASSERT_EQ(test::WaitForTool(test::StartTool({kHostsim, "init", "--db", db_, "--demo"}, {}, {}, dir_)), 0);
    }
    void TearDown() override {
        // Only a started host is stopped: SIGTERM, then a wait, so it has ended before the scratch
        // folder goes.
        if (server_ > 0) {
            kill(server_, SIGTERM);
            test::WaitForTool(server_);
        }
    }
    void StartServer() {
        // TMPDIR points at dir_ only while the host starts; Run later hands dir_ as the temporary
        // folder too, so zrtool finds this host.
        test::ScopedEnv tmp("TMPDIR", dir_);
        server_ = test::StartTool({kHostsim, "serve", "--db", db_, "--server", "BL-L"}, {}, dir_ + "serve.err", dir_);
        ASSERT_GT(server_, 0);
        // The host counts as ready once the exchange service file read by ReadExchangeServiceFile
        // has a line; on timeout the host's standard error is shown.
        ASSERT_TRUE(test::WaitForCondition(TempRootFolder(), [] {
            std::vector<std::string> lines;
            ReadExchangeServiceFile(&lines);
            return !lines.empty();
        }, 10000)) << test::ReadTestFile(dir_ + "serve.err");
    }
    test::TToolRun Run(const std::vector<std::string>& argv) { return test::RunTool(argv, dir_, dir_); }
    static std::vector<TLayoutScript> ScriptsOf(const std::string& da2File) {
        // at throws when the da2 file has no line at index kScriptListLine.
        return DecodeScriptList(SplitLines(test::ReadTestFile(da2File)).at(kScriptListLine));
    }

    // Below /tmp/: the folder holds the host's socket.
    test::ScratchFolder scratch_{"/tmp/"};
    const std::string dir_ = scratch_.Path();
    const std::string db_ = dir_ + "host.db";
    pid_t server_ = 0;
};

TEST_F(ZrtoolLayoutTest, MainLayoutFromTheHostIsInstalledOnceWithTheShippedSumSection) {
    StartServer();
    test::TToolRun first = Run({kZrtool, "layout", "install", "--db", dir_, "--main"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.out, "endrechnung_automatisch_erstellt\n");
    const std::string da1 = test::ReadTestFile(dir_ + "endrechnung_automatisch_erstellt_superlayout.da1");
    const std::string shippedBand =
        CutSumBand(test::ReadTestFile(std::string(ZR_BINARY_DIR) + "/share/zr/" + LayoutFileName(".da1")));
    // An empty band would be found in any text, so the check below needs it non-empty.
    ASSERT_FALSE(shippedBand.empty());
    // The host's own layout text stays, with only the sum section taken from the shipped layout.
    EXPECT_NE(da1.find("DocumentName = 'Rechnung'"), std::string::npos) << da1;
    EXPECT_NE(da1.find(shippedBand), std::string::npos);
    // Row 32 arrives compressed; its script for the replaced sum section goes, the title's stays.
    const auto scripts = ScriptsOf(dir_ + "endrechnung_automatisch_erstellt_superlayout.da2");
    ASSERT_FALSE(scripts.empty());
    EXPECT_EQ(scripts[0].name, "ppLabelTitelOnPrint");
    for (const TLayoutScript& s : scripts) EXPECT_NE(s.name, "ppVariableSummeOnCalc");

    test::TToolRun second = Run({kZrtool, "layout", "install", "--db", dir_, "--main"});
    EXPECT_EQ(second.exitCode, 0);
    // A second install is no error: it exits 0 and reports the pair as already there.
    EXPECT_EQ(second.out, "installed before\n");
}

TEST_F(ZrtoolLayoutTest, NamedLayoutsAreListedInstalledAndThenNoLongerOfferedTwice) {
    test::TToolRun list = Run({kZrtool, "layout", "list", "--db", dir_});
    EXPECT_EQ(list.exitCode, 0);
    EXPECT_EQ(list.out, "abschlag\nLieferschein\nRechnung_mit_Logo\n");

    test::TToolRun install = Run({kZrtool, "layout", "install", "--db", dir_, "--name", "Rechnung_mit_Logo"});
    ASSERT_EQ(install.exitCode, 0) << install.err;
    EXPECT_EQ(install.out, "Rechnung_mit_Logo_automatisch_erstellt\n");
    // The installed pair is not offered as a named layout, so the list stays the same.
    EXPECT_EQ(Run({kZrtool, "layout", "list", "--db", dir_}).out, list.out);

    // A delivery note has no sum section to replace: refused with the reason, nothing installed.
    test::TToolRun refused = Run({kZrtool, "layout", "install", "--db", dir_, "--name", "Lieferschein"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.out, "");
    // The reason names the source file the sum section was looked for in.
    EXPECT_NE(refused.err.find("Summenabschnitt: " + dir_ + "Lieferschein_superlayout.da1"), std::string::npos)
        << refused.err;
    EXPECT_FALSE(std::filesystem::exists(dir_ + "Lieferschein_automatisch_erstellt_superlayout.da1"));
    EXPECT_FALSE(std::filesystem::exists(dir_ + "Lieferschein_automatisch_erstellt_superlayout.da2"));

    test::TToolRun missing = Run({kZrtool, "layout", "install", "--db", dir_, "--name", "Gibtsnicht"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("Gibtsnicht_superlayout.da1"), std::string::npos) << missing.err;
    // Neither --main nor --name is a usage error.
    EXPECT_EQ(Run({kZrtool, "layout", "install", "--db", dir_}).exitCode, 2);
}

TEST_F(ZrtoolLayoutTest, MainLayoutWithoutAHostFailsWithTheHostsText) {
    // No StartServer here, so no host answers.
    test::TToolRun run = Run({kZrtool, "layout", "install", "--db", dir_, "--main"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("Der IPC Server antwortet nicht"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir_ + "endrechnung_automatisch_erstellt_superlayout.da1"));
}

// A main layout that cannot become a special layout fails with its reason and leaves no pair, so that the
// next job load tries again once the host's layout is mended.
TEST_F(ZrtoolLayoutTest, MainLayoutThatCannotBeInstalledExitsOneWithTheReason) {
    // A row 31 with only the band's start and end marks passes the sum-section check, so the third
    // case fails on row 32 alone.
    const std::string withBand = std::string(kSumBandStart) + "\r\n" + kSumBandEnd + "\r\n";
    std::string hex;
    // Deflates one byte more than kMaxInflatedBlobSize at level 9 and hex-encodes it for an SQL
    // X'' literal, so row 32 inflates past the cap.
    for (unsigned char c : DeflateZlib(std::string(kMaxInflatedBlobSize + 1, 'a'), 9)) {
        static const char* const kDigits = "0123456789ABCDEF";
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    // Every case deletes rows 31 and 32 first, so each starts from the same state although all
    // share one database.
    const std::string removeRows = "DELETE FROM Setup WHERE Ident IN (31, 32);";
    const std::string insertRows = "INSERT INTO Setup (Ident, StringItem, logo) VALUES ";
    struct Case {
        const char* name;
        std::string sql;
        std::string reason;
    } cases[] = {
        {"rows deleted", removeRows, "Das Hauptlayout fehlt in der Datenbank: Setup, Ident 31 und 32"},
        {"no sum section", removeRows + insertRows + "(31, NULL, 'object ppReport1: TppReport'), (32, NULL, '')",
         "Summenabschnitt: Hauptlayout (Setup, Ident 31 und 32)"},
        {"inflates past the cap", removeRows + insertRows + "(31, NULL, '" + withBand + "'), (32, NULL, X'" + hex + "')",
         "64 MB: Hauptlayout (Setup, Ident 32)"},
    };
    // One host serves all three cases; the SQL goes straight into its database between runs.
    StartServer();
    for (const Case& c : cases) {
        ASSERT_EQ(test::ExecuteSql(db_, c.sql), "") << c.name;
        test::TToolRun run = Run({kZrtool, "layout", "install", "--db", dir_, "--main"});
        EXPECT_EQ(run.exitCode, 1) << c.name;
        EXPECT_EQ(run.out, "") << c.name;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.name << ": " << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir_ + "endrechnung_automatisch_erstellt_superlayout.da1")) << c.name;
        EXPECT_FALSE(std::filesystem::exists(dir_ + "endrechnung_automatisch_erstellt_superlayout.da2")) << c.name;
    }
}

TEST_F(ZrtoolLayoutTest, ANameThatIsNoPlainFileNameIsRefused) {
    // A pair in the folder above, which "../x" would reach.
    const std::string parent = std::filesystem::path(dir_).parent_path().parent_path().string() + "/";
    // Each name holds a path separator, is a dot-dot or ends in a dot.
    for (const char* name : {"../x", "..", "a/b", "x."}) {
        test::TToolRun run = Run({kZrtool, "layout", "install", "--db", dir_, "--name", name});
        EXPECT_EQ(run.exitCode, 1) << name;
        EXPECT_NE(run.err.find("Kein g\xC3\xBCltiger Layoutname"), std::string::npos) << name << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(parent + "x_automatisch_erstellt_superlayout.da1"));
}

}  // namespace
}  // namespace zr
