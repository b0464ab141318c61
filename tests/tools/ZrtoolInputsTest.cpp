// Inputs that fail loudly and quickly: what is not a readable regular file is refused with its own message
// before anything waits on it, and German messages reach the terminal in its character set.
#include "ToolProcess.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace zr {
namespace {

using test::TToolRun;
using test::WriteTestFile;

const std::string kDemoJob = std::string(ZR_TEST_DATA_DIR) + "/../../demo/job.json";
const std::string kReportData = std::string(ZR_TEST_DATA_DIR) + "/report/";

class ZrtoolInputs : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(mkdir((dir_ / "folder").c_str(), 0700), 0);
        ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);
        WriteTestFile(dir_ / "struct", "\"ID\",\"3\",\"0\"\r\n");
    }
    TToolRun Zrtool(const std::vector<std::string>& words) { return test::RunZrtool(words, dir_.Path()); }
    test::ScratchFolder dir_;
};

// Every command, given a folder or a named pipe where it reads a file, says so and ends at once (a pipe
// without a writer would keep it waiting forever).
TEST_F(ZrtoolInputs, AFolderOrPipeIsNoFile) {
    for (const char* name : {"folder", "fifo"}) {
        const std::string path = dir_ / name;
        const std::vector<std::vector<std::string>> commands = {
            {"json", "fmt", path},
            {"script", "run", path},
            {"stream", "dump", dir_ / "struct", path},
            {"stream", "encode", path, dir_ / "struct", dir_ / "out"},
            {"compute", "--job", kDemoJob, "--grid", path, "--db", dir_.Path()},
            {"render", "--job", kDemoJob, "--result", path, "--out", dir_ / "out.rvf"},
        };
        for (const auto& command : commands) {
            const TToolRun run = Zrtool(command);
            EXPECT_EQ(run.exitCode, 1) << command[0] << " " << name;
            EXPECT_NE(run.err.find(path + " ist keine Datei"), std::string::npos) << command[0] << ": " << run.err;
        }
    }
}

TEST_F(ZrtoolInputs, AResultDocumentThatDoesNotParseFailsTheRendering) {
    WriteTestFile(dir_ / "broken.json", "{\"Items\": [");
    const TToolRun run = Zrtool({"render", "--job", kReportData + "demo-job.json", "--result", dir_ / "broken.json",
                                 "--out", dir_ / "out.rvf"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("Ergebnisdokument " + (dir_ / "broken.json") + " nicht lesbar"), std::string::npos) << run.err;
}

// The same German message, in UTF-8 under a UTF-8 locale and as the program's own bytes without one.
TEST_F(ZrtoolInputs, MessagesFollowTheTerminalsCharacterSet) {
    const std::string missing = dir_ / "missing.json";
    {
        test::ScopedEnv utf8("LC_ALL", std::string("C.UTF-8"));
        EXPECT_EQ(Zrtool({"json", "fmt", missing}).err, "Datei " + missing + " kann nicht ge\xC3\xB6" "ffnet werden\n");
    }
    test::ScopedEnv plain("LC_ALL", std::string("C"));
    EXPECT_EQ(Zrtool({"json", "fmt", missing}).err, "Datei " + missing + " kann nicht ge\xF6" "ffnet werden\n");
}

}  // namespace
}  // namespace zr
