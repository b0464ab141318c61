// Paths for the wide-character file API of Windows. A full path of MAX_PATH characters or more only opens
// with the "\\?\" prefix (which also turns off the system's own path parsing), so such paths get it.
#pragma once

#ifdef _WIN32

#include <string>
#include <string_view>

namespace zr {

// `path` (Windows-1252) as UTF-16 for CreateFileW and its kin: "\\?\C:\..." or "\\?\UNC\server\..." when it
// is a full path (drive or UNC) that is too long for the plain form and holds no "." or ".." steps, which
// the prefix would take literally; otherwise converted as it is.
std::wstring WidePath(std::string_view path);

}  // namespace zr

#endif
