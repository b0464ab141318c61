// Windows side of the folder stand-ins: the shell's folders and the module's own path.
#ifdef _WIN32

#include "UPlatformFolders.h"

#include "UPlatformFiles.h"
#include "UWidePath.h"

#include <windows.h>
#include <shlobj.h>

#include <atomic>

namespace zr {
namespace {

std::atomic<bool> gUserIdReplaced{false};
std::atomic<uint32_t> gUserId{0};

}  // namespace

std::string UserTempFolder() {
    wchar_t buffer[MAX_PATH + 2] = {};
    DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
    if (length == 0 || length > MAX_PATH + 1) return {};
    return WideToCp1252(buffer);
}

std::string CommonDocumentsFolder() {
    wchar_t buffer[MAX_PATH] = {};
    // The folder location first, then the folder path, as the shell offers both.
    PIDLIST_ABSOLUTE list = nullptr;
    if (SHGetFolderLocation(nullptr, CSIDL_COMMON_DOCUMENTS, nullptr, 0, &list) == S_OK && list != nullptr) {
        bool found = SHGetPathFromIDListW(list, buffer) != FALSE;
        CoTaskMemFree(list);
        if (found && buffer[0] != L'\0') return WideToCp1252(buffer);
    }
    if (SHGetFolderPathW(nullptr, CSIDL_COMMON_DOCUMENTS, nullptr, SHGFP_TYPE_CURRENT, buffer) == S_OK)
        return WideToCp1252(buffer);
    return {};
}

std::string ExecutableFolder() {
    wchar_t buffer[32768] = {};
    DWORD length = GetModuleFileNameW(nullptr, buffer, 32767);
    if (length == 0) return {};
    std::string path = WideToCp1252(buffer);
    size_t slash = path.rfind('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ShippedFolder() {
    std::string folder = ExecutableFolder();
    return folder.empty() ? folder : folder + "zr\\";
}

// The user's temp folder is already private to the user by its access rights; only creation remains.
std::string EnsurePrivateFolder(const std::string& folder) {
    std::wstring wide = WidePath(folder);
    if (CreateDirectoryW(wide.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) return {};
    return "Das tempor\xE4re Verzeichnis " + folder + " kann nicht erstellt werden.";
}

uint32_t CurrentUserId() { return gUserIdReplaced.load() ? gUserId.load() : 0; }

ScopedCurrentUserId::ScopedCurrentUserId(uint32_t userId) {
    gUserId.store(userId);
    gUserIdReplaced.store(true);
}

ScopedCurrentUserId::~ScopedCurrentUserId() { gUserIdReplaced.store(false); }

}  // namespace zr

#endif  // _WIN32
