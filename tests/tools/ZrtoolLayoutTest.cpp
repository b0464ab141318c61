// "zrtool layout" against hostsim's demo database: the main layout comes from the host's Setup rows over the
// real socket, the named layouts from the demo's database folder.
#include "support/TestFiles.h"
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

class ZrtoolLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = "/tmp/zr-layout-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern + "/";
        db_ = dir_ + "host.db";
        ASSERT_EQ(test::WaitForTool(test::StartTool({kHostsim, "init", "--db", db_, "--demo"}, {}, {}, dir_)), 0);
    }
    void TearDown() override {
        if (server_ > 0) {
            kill(server_, SIGTERM);
            test::WaitForTool(server_);
        }
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    void StartServer() {
        test::ScopedEnv tmp("TMPDIR", dir_);
        server_ = test::StartTool({kHostsim, "serve", "--db", db_, "--server", "BL-L"}, {}, dir_ + "serve.err", dir_);
        ASSERT_GT(server_, 0);
        ASSERT_TRUE(test::WaitForCondition(TempRootFolder(), [] {
            std::vector<std::string> lines;
            ReadExchangeServiceFile(&lines);
            return !lines.empty();
        }, 10000)) << test::ReadTestFile(dir_ + "serve.err");
    }
    test::TToolRun Run(const std::vector<std::string>& argv) { return test::RunTool(argv, dir_, dir_); }
    static std::vector<TLayoutScript> ScriptsOf(const std::string& da2File) {
        return DecodeScriptList(SplitLines(test::ReadTestFile(da2File)).at(kScriptListLine));
    }

    std::string dir_, db_;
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
    ASSERT_FALSE(shippedBand.empty());
    EXPECT_NE(da1.find("DocumentName = 'Rechnung'"), std::string::npos) << da1;
    EXPECT_NE(da1.find(shippedBand), std::string::npos);
    // Row 32 arrives compressed; its script for the replaced sum section goes, the title's stays.
    const auto scripts = ScriptsOf(dir_ + "endrechnung_automatisch_erstellt_superlayout.da2");
    ASSERT_FALSE(scripts.empty());
    EXPECT_EQ(scripts[0].name, "ppLabelTitelOnPrint");
    for (const TLayoutScript& s : scripts) EXPECT_NE(s.name, "ppVariableSummeOnCalc");

    test::TToolRun second = Run({kZrtool, "layout", "install", "--db", dir_, "--main"});
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.out, "installed before\n");
}

TEST_F(ZrtoolLayoutTest, NamedLayoutsAreListedInstalledAndThenNoLongerOfferedTwice) {
    test::TToolRun list = Run({kZrtool, "layout", "list", "--db", dir_});
    EXPECT_EQ(list.exitCode, 0);
    EXPECT_EQ(list.out, "abschlag\nLieferschein\nRechnung_mit_Logo\n");

    test::TToolRun install = Run({kZrtool, "layout", "install", "--db", dir_, "--name", "Lieferschein"});
    ASSERT_EQ(install.exitCode, 0) << install.err;
    EXPECT_EQ(install.out, "Lieferschein_automatisch_erstellt\n");
    // No sum section to replace: the text stays the customer's.
    EXPECT_EQ(test::ReadTestFile(dir_ + "Lieferschein_automatisch_erstellt_superlayout.da1"),
              test::ReadTestFile(dir_ + "Lieferschein_superlayout.da1"));
    EXPECT_EQ(Run({kZrtool, "layout", "list", "--db", dir_}).out, list.out);

    test::TToolRun missing = Run({kZrtool, "layout", "install", "--db", dir_, "--name", "Gibtsnicht"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("Gibtsnicht_superlayout.da1"), std::string::npos) << missing.err;
    EXPECT_EQ(Run({kZrtool, "layout", "install", "--db", dir_}).exitCode, 2);
}

TEST_F(ZrtoolLayoutTest, MainLayoutWithoutAHostFailsWithTheHostsText) {
    test::TToolRun run = Run({kZrtool, "layout", "install", "--db", dir_, "--main"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("Der IPC Server antwortet nicht"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir_ + "endrechnung_automatisch_erstellt_superlayout.da1"));
}

TEST_F(ZrtoolLayoutTest, ANameThatIsNoPlainFileNameIsRefused) {
    // A pair in the folder above, which "../x" would reach.
    const std::string parent = std::filesystem::path(dir_).parent_path().parent_path().string() + "/";
    for (const char* name : {"../x", "..", "a/b", "x."}) {
        test::TToolRun run = Run({kZrtool, "layout", "install", "--db", dir_, "--name", name});
        EXPECT_EQ(run.exitCode, 1) << name;
        EXPECT_NE(run.err.find("Kein g\xC3\xBCltiger Layoutname"), std::string::npos) << name << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(parent + "x_automatisch_erstellt_superlayout.da1"));
}

}  // namespace
}  // namespace zr
