// The program's own version record.
#pragma once

#include <string>

namespace zr {

// The "FileVersion" text of the running program. POSIX: the project version compiled in. Windows: the
// version resource's string table of the first listed translation (or "040904B0" when none is listed);
// empty when that table has no such text; "Unkwon" when there is no readable version resource.
std::string ExecutableFileVersion();

}  // namespace zr
