/*
 * Starts command-line tools as child processes with posix_spawn, sends their standard output and
 * error to files, can replace TMPDIR, and turns the wait status into one exit code. RunTool chains
 * StartTool, WaitForTool and reading the two output files. RunZrtool and RunServedZrtool only
 * build its argument list. Other helpers let a test find a host's live children through /proc,
 * wait for a folder to change through inotify, and run SQL through a SQLite library loaded at run
 * time.
 */
#include "ToolProcess.h"

#include "support/TestFiles.h"

#include <chrono>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zr::test {

bool WaitForCondition(const std::string& folder, const std::function<bool()>& condition, int timeoutMs) {
    const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    // Without inotify the condition is checked once and its answer returned at once, with no
    // waiting.
    if (watch < 0) return condition();
    inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Checked after the watch is in place, so that a change between the check and the wait is not missed.
    bool holds = condition();
    while (!holds) {
        // The time left is worked out again on each pass, so wakeups for unrelated changes never
        // stretch the whole wait past timeoutMs.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd ready{watch, POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(left.count())) > 0) {
            char events[4096];
            // The events are drained and thrown away, because only the condition counts; the
            // descriptor is nonblocking, so read fails instead of hanging once the queue is empty.
            while (read(watch, events, sizeof(events)) > 0) {
            }
        }
        holds = condition();
    }
    close(watch);
    return holds;
}


pid_t StartTool(const std::vector<std::string>& argv, const std::string& outFile, const std::string& errFile,
                const std::string& tmpDir) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        // With a tmpDir, every inherited entry starting with "TMPDIR=" is dropped (rfind at 0 is a
        // prefix test), so the child sees exactly one.
        if (tmpDir.empty() || std::string(*e).rfind("TMPDIR=", 0) != 0) env.emplace_back(*e);
    }
    if (!tmpDir.empty()) env.push_back("TMPDIR=" + tmpDir);
    std::vector<char*> args, envp;
    // These pointers point into argv and env, which must outlive posix_spawn; the const_cast only
    // satisfies its char* signature.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Opening onto descriptors 1 and 2 replaces the child's stdout and stderr; O_TRUNC makes each
    // run start with an empty file.
    if (!outFile.empty()) posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!errFile.empty()) posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    // args[0] is used as a path; posix_spawn does not search PATH.
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

int WaitForTool(pid_t pid) {
    int status = 0;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
    // A tool killed by SIGKILL (signal 9) gives 128 + 9 = 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::vector<pid_t> ChildProcesses(pid_t parent) {
    std::vector<pid_t> children;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        // Only directories with all-digit names under /proc are processes.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        // "pid (comm) state ppid ...": the name in parentheses may hold blanks and parentheses itself.
        const std::string stat = ReadTestFile(entry.path().string() + "/stat");
        const size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        // After the closing parenthesis come the state letter and then the parent's id; zombies
        // (state Z) are skipped.
        std::istringstream fields(stat.substr(close + 1));
        std::string state;
        long ppid = 0;
        if (fields >> state >> ppid && ppid == parent && state != "Z")
            children.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return children;
}

TToolRun RunTool(const std::vector<std::string>& argv, const std::string& scratchFolder, const std::string& tmpDir) {
    const std::string outFile = (std::filesystem::path(scratchFolder) / "tool-stdout").string();
    const std::string errFile = (std::filesystem::path(scratchFolder) / "tool-stderr").string();
    TToolRun run;
    // A failed start gives pid -1, which WaitForTool answers with -1 without waiting.
    run.exitCode = WaitForTool(StartTool(argv, outFile, errFile, tmpDir));
    run.out = ReadTestFile(outFile);
    run.err = ReadTestFile(errFile);
    return run;
}

TToolRun RunZrtool(std::vector<std::string> words, const std::string& scratchFolder, const std::string& tmpDir) {
    words.insert(words.begin(), kZrtool);
    return RunTool(words, scratchFolder, tmpDir);
}

TToolRun RunServedZrtool(const std::string& dbFile, std::vector<std::string> words, const std::string& scratchFolder,
                         const std::string& tmpDir) {
    // "--" ends hostsim's own options; everything after it is the command it runs.
    std::vector<std::string> argv = {kHostsim, "run", "--db", dbFile, "--", kZrtool};
    argv.insert(argv.end(), words.begin(), words.end());
    return RunTool(argv, scratchFolder, tmpDir);
}

std::string ExecuteSql(const std::string& dbFile, const std::string& sql) {
    // Loaded at run time with RTLD_LOCAL, so the test binary links no SQLite and its symbols stay
    // out of the global namespace.
    void* library = dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return "libsqlite3 not found";
    using OpenFn = int (*)(const char*, void**);
    using ExecFn = int (*)(void*, const char*, void*, void*, char**);
    using CloseFn = int (*)(void*);
    using FreeFn = void (*)(void*);
    auto open = reinterpret_cast<OpenFn>(dlsym(library, "sqlite3_open"));
    auto exec = reinterpret_cast<ExecFn>(dlsym(library, "sqlite3_exec"));
    auto close = reinterpret_cast<CloseFn>(dlsym(library, "sqlite3_close"));
    auto release = reinterpret_cast<FreeFn>(dlsym(library, "sqlite3_free"));
    std::string error;
    void* db = nullptr;
    // sqlite3_open can hand back a handle even when it fails, so the close below depends on db,
    // not on the open's result.
    if (!open || !exec || !close || !release || open(dbFile.c_str(), &db) != 0) {
        error = "cannot open " + dbFile;
    } else {
        char* message = nullptr;
        if (exec(db, sql.c_str(), nullptr, nullptr, &message) != 0) error = message ? message : "failed";
        // The error text is allocated by sqlite3_exec and must go back through sqlite3_free;
        // freeing null does nothing.
        release(message);
    }
    if (db != nullptr) close(db);
    dlclose(library);
    return error;
}

}  // namespace zr::test
