// The running process and its parent, as the host link needs them to find the host that started it.
#pragma once

#include <cstdint>
#include <string>

namespace zr {

// The id of the running process.
uint32_t CurrentProcessId();
// The id of the process that started this one, from the system's process table; 0 when it cannot be
// found. POSIX reads /proc/self/stat (getppid() when /proc is missing); Windows walks a process snapshot.
uint32_t ParentProcessId();

// One argument of a Windows command line, quoted so that the C runtime of the started program splits it
// back into exactly `arg` (blanks, tabs, quotes and the backslashes before them).
std::string QuotedCommandArgument(const std::string& arg);

}  // namespace zr
