// Windows tests' second process: zrwinpeer (tests/winpeer) or a tool of the build, started with
// CreateProcessW and ended with the test at the latest. Paths and arguments are Windows-1252 texts.
#pragma once

#ifdef _WIN32

#include <string>
#include <vector>

namespace zr::test {

// The build's executables: bin\zrwinpeer.exe, bin\zrtool.exe.
std::string PeerProgram();
std::string ToolProgram(const std::string& name);

class TPeerProcess {
public:
    // Starts `program` with `args`; its output goes to `outputFile` when given (else it is dropped).
    TPeerProcess(const std::string& program, const std::vector<std::string>& args, const std::string& outputFile = {});
    // Ends the process when it still runs.
    ~TPeerProcess();
    TPeerProcess(const TPeerProcess&) = delete;
    TPeerProcess& operator=(const TPeerProcess&) = delete;

    bool Started() const { return process_ != nullptr; }
    // Waits up to `ms` for the end; its exit code, or -1 while it still runs.
    int Wait(int ms);
    // Ends it at once, as a crash would.
    void Kill();

private:
    void* process_ = nullptr;
};

// Runs `program` to its end (at most 60 s) and answers its exit code (-1 when it did not end), with what it
// wrote to its standard output in `output`.
int RunProgram(const std::string& program, const std::vector<std::string>& args, std::string& output);

// Waits up to `ms` until `path` exists and is not empty; its content, or "" when it never came.
std::string WaitForFileText(const std::string& path, int ms = 20000);

}  // namespace zr::test

#endif
