/*
 * Answers the ids of the running process and of its parent, and quotes single arguments for a
 * Windows command line. The quoting is shared by both platforms. Windows takes the process ids
 * from GetCurrentProcessId and a Toolhelp process snapshot. POSIX takes them from getpid and
 * /proc/self/stat, with getppid as the fallback. None of the functions keeps state between calls.
 */
#include "UProcessInfo.h"

#ifdef _WIN32
#include <windows.h>
#include <tlhelp32.h>
#else
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#endif

namespace zr {

// A non-empty argument without blank, tab or quote passes unchanged. An empty one is always
// quoted, because it would otherwise vanish from the command line.
std::string QuotedCommandArgument(const std::string& arg) {
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
    std::string quoted = "\"";
    size_t backslashes = 0;
    // Backslashes are only counted here and written once the next character shows how many are
    // needed. Example: two backslashes followed by a quote become five backslashes and the escaped
    // quote, while two backslashes followed by a letter stay two.
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count only before a quote: doubled there, and the quote escaped.
        quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    // Trailing backslashes are doubled because the closing quote follows them, and single ones
    // would escape it. Example: a folder path with a blank that ends in one backslash ends in two
    // backslashes before the closing quote.
    quoted.append(2 * backslashes, '\\');
    return quoted + "\"";
}

#ifdef _WIN32

uint32_t CurrentProcessId() { return GetCurrentProcessId(); }

uint32_t ParentProcessId() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    PROCESSENTRY32W entry{};
    // Process32FirstW needs dwSize set to the entry's size before the first call, or it fails.
    entry.dwSize = sizeof entry;
    uint32_t parent = 0;
    DWORD self = GetCurrentProcessId();
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        // Only the entry with our own id matters; when it is not in the snapshot, the parent stays
        // 0.
        if (entry.th32ProcessID == self) {
            parent = entry.th32ParentProcessID;
            break;
        }
    }
    // Reached on both the found and the not-found path, so the snapshot handle is closed either
    // way.
    CloseHandle(snapshot);
    return parent;
}

#else

uint32_t CurrentProcessId() { return static_cast<uint32_t>(getpid()); }

uint32_t ParentProcessId() {
    // /proc/self/stat: "pid (comm) state ppid ..."; comm may hold blanks and parentheses, so the fields
    // are read after the last ')'.
    std::ifstream stat("/proc/self/stat");
    std::string line;
    if (stat && std::getline(stat, line)) {
        size_t close = line.rfind(')');
        if (close != std::string::npos) {
            std::istringstream rest(line.substr(close + 1));
            std::string state;
            long parent = 0;
            // After the last ')' come the state letter, then the parent id. Example: "42 (my
            // (app)) S 17 ..." yields state S and parent 17. A line that gives no positive parent
            // answers 0 here, without trying getppid.
            if (rest >> state >> parent && parent > 0) return static_cast<uint32_t>(parent);
            return 0;
        }
    }
    // Reached only when /proc/self/stat cannot be opened, is empty or holds no ')'.
    pid_t parent = getppid();
    return parent > 0 ? static_cast<uint32_t>(parent) : 0;
}

#endif

}  // namespace zr
