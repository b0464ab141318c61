/*
 * Starts a second process for Windows tests and holds its handle until the test is done with it.
 * The constructor builds one quoted command line and can give the child a file as its standard
 * output. Wait and Kill act on the stored process handle, and the destructor kills a process that
 * is still running. RunProgram wraps these steps around a scratch file, and WaitForFileText polls
 * a file that another process fills.
 */
#include "support/PeerProcess.h"

#ifdef _WIN32

#include "platform/UPlatformFiles.h"
#include "platform/UProcessInfo.h"
#include "support/TestFiles.h"

#include <windows.h>

namespace zr::test {

std::string PeerProgram() { return ToolProgram("zrwinpeer"); }

std::string ToolProgram(const std::string& name) { return std::string(ZR_BINARY_DIR) + "\\bin\\" + name + ".exe"; }

TPeerProcess::TPeerProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::string& outputFile) {
    std::string commandLine = QuotedCommandArgument(program);
    for (const std::string& arg : args) commandLine += " " + QuotedCommandArgument(arg);
    // CreateProcessW may write into its command-line buffer, so it gets the mutable data() of a
    // wide string.
    std::wstring wideLine = Cp1252ToWide(commandLine);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    HANDLE output = INVALID_HANDLE_VALUE;
    if (!outputFile.empty()) {
        // The third field (TRUE) makes the file handle inheritable, which is what lets the child
        // write to it.
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        output = CreateFileW(Cp1252ToWide(outputFile).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        // With STARTF_USESTDHANDLES all three handles come from startup, so input and error are
        // passed through from this process.
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = output;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    }
    PROCESS_INFORMATION info{};
    // Handles are inherited only when an output file was opened, so a child started without one
    // gets none of this process's handles.
    if (CreateProcessW(nullptr, wideLine.data(), nullptr, nullptr, output != INVALID_HANDLE_VALUE, 0, nullptr,
                       nullptr, &startup, &info)) {
        // Only the process handle is kept; the thread handle is closed at once.
        CloseHandle(info.hThread);
        process_ = info.hProcess;
    }
    // The child holds its own inherited copy, so closing this one leaves the file open until the
    // child ends; it is closed whether or not the start succeeded.
    if (output != INVALID_HANDLE_VALUE) CloseHandle(output);
}

TPeerProcess::~TPeerProcess() {
    if (process_ == nullptr) return;
    if (Wait(0) == -1) Kill();
    CloseHandle(process_);
}

int TPeerProcess::Wait(int ms) {
    if (process_ == nullptr) return -1;
    // A timeout and a failed wait both give -1, and so does a process whose exit code is
    // 0xFFFFFFFF.
    if (WaitForSingleObject(process_, static_cast<DWORD>(ms)) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    return static_cast<int>(code);
}

void TPeerProcess::Kill() {
    if (process_ == nullptr) return;
    TerminateProcess(process_, 9);
    // Waiting up to 10 s lets the termination finish before the handle is closed.
    WaitForSingleObject(process_, 10000);
}

int RunProgram(const std::string& program, const std::vector<std::string>& args, std::string& output) {
    ScratchFolder scratch;
    const std::string file = scratch / "output.txt";
    int code = -1;
    {
        TPeerProcess process(program, args, file);
        code = process.Wait(60000);
    }
    output = ReadTestFile(file);
    return code;
}

std::string WaitForFileText(const std::string& path, int ms) {
    // The elapsed time is measured with GetTickCount64 and checked every 10 ms, so the default of
    // 20000 ms allows about 2000 reads; an empty file counts as not yet there.
    for (ULONGLONG start = GetTickCount64(); GetTickCount64() - start < static_cast<ULONGLONG>(ms); Sleep(10)) {
        std::string text = ReadTestFile(path);
        if (!text.empty()) return text;
    }
    return {};
}

}  // namespace zr::test

#endif
