// Running the command-line tools from tests: start one, wait for it, and collect its exit code and what
// it wrote to standard output and error.
#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace zr::test {

// The tools as the build puts them, in its bin folder.
inline const std::string kZrtool = std::string(ZR_BINARY_DIR) + "/bin/zrtool";
inline const std::string kHostsim = std::string(ZR_BINARY_DIR) + "/bin/hostsim";

struct TToolRun {
    int exitCode = -1;
    std::string out, err;
};

// Starts argv[0] with `argv`. Standard output and error go to the given files (stay ours when empty);
// `tmpDir`, when given, replaces TMPDIR, so that the tool meets no host of another test. Returns the
// process id, or -1 when it could not start.
pid_t StartTool(const std::vector<std::string>& argv, const std::string& outFile = {},
                const std::string& errFile = {}, const std::string& tmpDir = {});

// The exit code of a started tool; 128 + the signal when one ended it; -1 when it cannot be waited for.
int WaitForTool(pid_t pid);

// Runs argv to its end; its output is collected through two files in `scratchFolder`.
TToolRun RunTool(const std::vector<std::string>& argv, const std::string& scratchFolder,
                 const std::string& tmpDir = {});

// zrtool with `words`, run to its end as RunTool runs it.
TToolRun RunZrtool(std::vector<std::string> words, const std::string& scratchFolder, const std::string& tmpDir = {});
// zrtool with `words` as the child of a hostsim serving the database file ("hostsim run --db DB -- zrtool ...").
TToolRun RunServedZrtool(const std::string& dbFile, std::vector<std::string> words, const std::string& scratchFolder,
                         const std::string& tmpDir = {});

// Runs an SQL script on a database file through the SQLite library that hostsim itself runs on (the tests
// link no database, and hostsim's query service only reads); "" when it ran, else the error.
std::string ExecuteSql(const std::string& dbFile, const std::string& sql);

// The running processes whose parent is `parent`, as /proc lists them now (ended ones that wait to be
// collected are left out): how a test reaches the program that a tool (hostsim run) started.
std::vector<pid_t> ChildProcesses(pid_t parent);

// Waits until `condition` holds, re-checking it whenever something in `folder` changes (inotify), for at
// most `timeoutMs`; returns whether it holds. No polling: a test waits exactly as long as the tool needs.
bool WaitForCondition(const std::string& folder, const std::function<bool()>& condition, int timeoutMs);

}  // namespace zr::test
