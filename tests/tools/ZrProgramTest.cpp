// The program as the host starts it: hostsim serves its demo database and runs zr as its child, offscreen.
#include "ToolProcess.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace zr {
namespace {

const std::string kZr = std::string(ZR_BINARY_DIR) + "/bin/zr";

int CountOf(const std::string& text, const std::string& what) {
    int count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

class ZrProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = "/tmp/zr-program-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern + "/";
        if (const char* previous = std::getenv("TMPDIR")) previousTmp_ = previous;
        if (const char* previous = std::getenv("QT_QPA_PLATFORM")) previousPlatform_ = previous;
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // The program's settings and history go to the test's folder, never into the user's own.
        data_.emplace("XDG_DATA_HOME", dir_ + "data");
        db_ = dir_ + "demo.db";
        ASSERT_EQ(test::WaitForTool(test::StartTool({test::kHostsim, "init", "--db", db_, "--demo"})), 0);
    }
    void TearDown() override {
        if (first_ > 0) {
            kill(first_, SIGKILL);
            test::WaitForTool(first_);
        }
        if (previousPlatform_.empty()) unsetenv("QT_QPA_PLATFORM"); else setenv("QT_QPA_PLATFORM", previousPlatform_.c_str(), 1);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    // hostsim run with zr as its child; the host's requests go to `log` in the test's folder.
    pid_t StartZr(const std::string& log, const std::string& order = "") {
        std::vector<std::string> command = {test::kHostsim, "run", "--db", db_, "--log", dir_ + log};
        if (!order.empty()) command.insert(command.end(), {"--order", order});
        command.insert(command.end(), {"--", kZr});
        return test::StartTool(command, dir_ + log + ".out", dir_ + log + ".err", dir_);
    }
    std::string Log(const std::string& log) const {
        std::ifstream in(dir_ + log);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool WaitForLog(const std::string& log, const std::string& what, int count = 1) {
        return test::WaitForCondition(dir_, [&] { return CountOf(Log(log), what) >= count; }, 60000);
    }

    std::string dir_, db_, previousTmp_, previousPlatform_;
    std::optional<test::ScopedEnv> data_;
    pid_t first_ = -1;
};

TEST_F(ZrProgramTest, LoadsTheHostsJobAndASecondStartOnlyWakesTheFirst) {
    first_ = StartZr("first.log");
    ASSERT_GT(first_, 0);
    // Job loading asks for the job, the database folder and whether it may write back, in that order.
    ASSERT_TRUE(WaitForLog("first.log", "\"CANPOSTJSON\"")) << Log("first.log") << Log("first.log.err");
    const std::string log = Log("first.log");
    const size_t job = log.find("\"GETJSON\"");
    const size_t db = log.find("\"DBPATH\"");
    ASSERT_NE(std::string::npos, job);
    ASSERT_NE(std::string::npos, db);
    EXPECT_LT(job, db);
    EXPECT_LT(db, log.find("\"CANPOSTJSON\""));

    // The same job again: the second zr wakes the first one and ends by itself, without a window.
    const pid_t second = StartZr("second.log");
    ASSERT_GT(second, 0);
    EXPECT_EQ(0, test::WaitForTool(second)) << Log("second.log.err");
    EXPECT_EQ(1, CountOf(Log("second.log"), "\"GETJSON\""));
    EXPECT_EQ(0, CountOf(Log("second.log"), "\"DBPATH\""));
    // The first one reloads its job from its own host.
    EXPECT_TRUE(WaitForLog("first.log", "\"GETJSON\"", 2)) << Log("first.log");

    // Ended from outside, the window closes without a transfer and the host's run ends cleanly.
    kill(first_, SIGTERM);
    EXPECT_EQ(0, test::WaitForTool(first_)) << Log("first.log.err");
    first_ = -1;
    EXPECT_EQ(0, CountOf(Log("first.log"), "\"PARTPAYMENTS\""));
}

TEST_F(ZrProgramTest, AStartForAnotherJobOpensItsOwnWindow) {
    first_ = StartZr("first.log");
    ASSERT_GT(first_, 0);
    ASSERT_TRUE(WaitForLog("first.log", "\"CANPOSTJSON\"")) << Log("first.log.err");

    // A partial invoice of the demo's other series: a job of its own, loaded by a window of its own.
    const pid_t other = StartZr("other.log", "204");
    ASSERT_GT(other, 0);
    EXPECT_TRUE(WaitForLog("other.log", "\"CANPOSTJSON\"")) << Log("other.log") << Log("other.log.err");
    EXPECT_EQ(1, CountOf(Log("other.log"), "\"DBPATH\""));
    EXPECT_EQ(1, CountOf(Log("first.log"), "\"GETJSON\""));
    int status = 0;
    EXPECT_EQ(0, waitpid(other, &status, WNOHANG)) << "the second window ended by itself";

    kill(other, SIGTERM);
    EXPECT_EQ(0, test::WaitForTool(other)) << Log("other.log.err");
    kill(first_, SIGTERM);
    EXPECT_EQ(0, test::WaitForTool(first_)) << Log("first.log.err");
    first_ = -1;
}

TEST_F(ZrProgramTest, HostsimDemoRunsZrOnTheDemoJobInAFolderOfItsOwn) {
    first_ = test::StartTool({test::kHostsim, "demo"}, dir_ + "demo.out", dir_ + "demo.err", dir_);
    ASSERT_GT(first_, 0);
    const std::string said = "hostsim: demo in ";
    ASSERT_TRUE(test::WaitForCondition(dir_, [&] { return Log("demo.out").find('\n') != std::string::npos; }, 60000))
        << Log("demo.err");
    const std::string out = Log("demo.out");
    ASSERT_EQ(0u, out.find(said)) << out;
    const std::string folder = out.substr(said.size(), out.find('\n') - said.size());
    const std::string log = folder + "demo.db.requests.jsonl";
    auto logText = [&] {
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    EXPECT_TRUE(test::WaitForCondition(folder, [&] { return logText().find("\"CANPOSTJSON\"") != std::string::npos; },
                                       60000))
        << logText() << Log("demo.err");
    kill(first_, SIGTERM);
    EXPECT_EQ(0, test::WaitForTool(first_)) << Log("demo.err");
    first_ = -1;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace
}  // namespace zr
