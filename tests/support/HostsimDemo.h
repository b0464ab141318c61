// A hostsim serving its demo database, for tests that run the program's steps against a real host: a
// private folder for everything (the temporary root, the client root, the settings, the database), the
// server started and stopped, and its request log read back. The demo's final invoice is the job.
// Tests that use it compile tests/tools/ToolProcess.cpp and depend on the hostsim target.
#pragma once

#include "data/files/UFolders.h"
#include "data/json/UFastJSON.h"
#include "hostlink/UExchangeClient.h"
#include "shell/USettingsStore.h"
#include "support/TestFiles.h"
#include "ToolProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace zr::test {

// The LUID of the demo's final invoice, the job hostsim hands out unless told another order.
inline const std::string kDemoLuid = "{7A2B3C40-0201-4000-8000-000000000210}";

class THostsimDemo {
public:
    // Call from the fixture's SetUp: the private folder and the demo database (a failure is fatal there).
    void SetUp(const std::string& serverName = "BL-SESSION") {
        server_name_ = serverName;
        std::string pattern = (std::filesystem::temp_directory_path() / "zr-session-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern + "/";
        tmp_ = std::make_unique<ScopedEnv>("TMPDIR", dir_ + "tmp");
        xdg_ = std::make_unique<ScopedEnv>("XDG_DATA_HOME", dir_ + "xdg");
        std::filesystem::create_directories(dir_ + "tmp");
        std::filesystem::create_directories(dir_ + "settings");
        SetSettingsFolder(dir_ + "settings/");
        SetCurrentServer("");
        std::filesystem::create_directories(dir_ + "db");
        ASSERT_EQ(WaitForTool(StartTool({kHostsim, "init", "--db", DbFile(), "--demo"})), 0);
    }
    // Call from the fixture's TearDown: the server stopped, the folder removed, the environment as it was.
    void TearDown() {
        Stop();
        SetCurrentServer("");
        SetSettingsFolder("");
        xdg_.reset();
        tmp_.reset();
        std::error_code ignored;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
    }

    // Serves the demo database with the given hostsim options (--order, --version, --canpostjson ...) and
    // makes it the exchange client's server once it has registered.
    void Start(const std::vector<std::string>& extra = {}) {
        std::vector<std::string> argv{kHostsim, "serve", "--db", DbFile(), "--server", server_name_, "--log", LogFile()};
        argv.insert(argv.end(), extra.begin(), extra.end());
        server_ = StartTool(argv, {}, dir_ + "host.err");
        ASSERT_GT(server_, 0);
        ASSERT_TRUE(WaitForCondition(TempRootFolder(), [] {
            std::vector<std::string> lines;
            ReadExchangeServiceFile(&lines);
            return !lines.empty();
        }, 10000)) << ReadTestFile(dir_ + "host.err");
        SetCurrentServer(server_name_);
    }
    void Stop() {
        if (server_ <= 0) return;
        kill(server_, SIGTERM);
        WaitForTool(server_);
        server_ = 0;
    }

    const std::string& Dir() const { return dir_; }
    std::string DbFile() const { return dir_ + "db/host.db"; }
    // The database folder as DBPATH answers it, with its trailing separator.
    std::string DbFolder() const { return dir_ + "db/"; }
    std::string LogFile() const { return dir_ + "requests.jsonl"; }

    // The data of every logged request of `command`, in the order the host received them.
    std::vector<std::string> Logged(const std::string& command) const {
        std::stringstream log(ReadTestFile(LogFile()));
        std::vector<std::string> data;
        for (std::string line; std::getline(log, line);) {
            TJsonObject entry;
            entry.Parse(line);
            if (entry.Values("command").AsString() == command) data.push_back(entry.Values("data").AsString());
        }
        return data;
    }
    // Waits until the log holds `count` requests of `command` (requests sent without waiting for the
    // answer reach it a little later); true when it does.
    bool WaitForLogged(const std::string& command, size_t count, int timeoutMs = 10000) const {
        return WaitForCondition(dir_, [&] { return Logged(command).size() >= count; }, timeoutMs);
    }

    // A file of the demo job's folder.
    std::string JobFile(const std::string& name) const { return JobFolder(DbFolder(), kDemoLuid, false) + name; }

private:
    std::string server_name_;
    std::string dir_;
    pid_t server_ = 0;
    std::unique_ptr<ScopedEnv> tmp_, xdg_;
};

}  // namespace zr::test
