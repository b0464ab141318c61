/*
 * Turns a path into the absolute form the host can resolve. On Windows it takes GetFullPathNameW's
 * full path and replaces a mapped drive letter with its UNC name; elsewhere it makes the path
 * absolute against the working folder and normalises it lexically.
 */
#include "UHostPath.h"

#include "platform/UPlatformFiles.h"

#ifdef _WIN32
#include <windows.h>
#include <winnetwk.h>
#include <vector>
#else
#include <filesystem>
#include <system_error>
#endif

namespace zr {

#ifdef _WIN32

std::string ExpandUNCFileName(const std::string& path) {
    if (path.empty()) return {};
    std::wstring wide = Cp1252ToWide(path);
    // The first call has no buffer and returns the size needed including the terminator; the
    // second returns the length written without it, hence the resize.
    DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0) return path;
    std::wstring full(size, L'\0');
    size = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
    full.resize(size);
    // Only a drive-letter path can sit on a mapped network drive; a local drive or a failed lookup
    // keeps the full local path.
    if (full.size() >= 2 && full[1] == L':') {
        std::vector<BYTE> buffer(4096);
        DWORD length = static_cast<DWORD>(buffer.size());
        if (WNetGetUniversalNameW(full.c_str(), UNIVERSAL_NAME_INFO_LEVEL, buffer.data(), &length) == NO_ERROR) {
            auto* info = reinterpret_cast<UNIVERSAL_NAME_INFOW*>(buffer.data());
            if (info->lpUniversalName != nullptr) full = info->lpUniversalName;
        }
    }
    return WideToCp1252(full);
}

#else

std::string ExpandUNCFileName(const std::string& path) {
    if (path.empty()) return {};
    // POSIX has no drive letters: the full path is already the form every process sees.
    std::filesystem::path native(ToNativePath(path));
    if (native.is_relative()) {
        std::error_code error;
        std::filesystem::path current = std::filesystem::current_path(error);
        // When the working folder cannot be read, the path stays relative.
        if (!error) native = current / native;
    }
    return FromNativePath(native.lexically_normal().string());
}

#endif

}  // namespace zr
