// The running process and its parent, as the host link needs them to find the host that started it.
#pragma once

#include <cstdint>

namespace zr {

// The id of the running process.
uint32_t CurrentProcessId();
// The id of the process that started this one, from the system's process table; 0 when it cannot be
// found. POSIX reads /proc/self/stat (getppid() when /proc is missing); Windows walks a process snapshot.
uint32_t ParentProcessId();

}  // namespace zr
