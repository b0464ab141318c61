// POSIX side of the folder stand-ins: $TMPDIR, $XDG_DATA_HOME, /proc/self/exe, and owner and mode checks.
#ifndef _WIN32

#include "UPlatformFolders.h"

#include "UOSError.h"
#include "UPlatformFiles.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zr {
namespace {

// Reasons for refusing the temporary root, in Windows-1252.
constexpr const char* kForeignOwner = "Das tempor\xE4re Verzeichnis %s geh\xF6rt einem anderen Benutzer.";
// Each pattern takes the folder through %s. This one adds the permission bits in octal through
// %04o, and kCannotCreate adds the system error text.
constexpr const char* kOpenToOthers =
    "Das tempor\xE4re Verzeichnis %s ist f\xFCr andere Benutzer zug\xE4nglich (Zugriffsrechte %04o).";
constexpr const char* kNotAFolder = "Das tempor\xE4re Verzeichnis %s ist kein Verzeichnis.";
constexpr const char* kCannotCreate = "Das tempor\xE4re Verzeichnis %s kann nicht erstellt werden: %s";

// The id is stored before the flag is set with release, and the flag is read with acquire before
// the id. A reader that sees true therefore also sees that id.
std::atomic<bool> gUserIdReplaced{false};
std::atomic<uint32_t> gUserId{0};

std::string EnvironmentValue(const char* name) {
    // An unset variable and an empty one both come out as an empty text.
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

template <typename... Args>
std::string Format(const char* pattern, Args... args) {
    // The first snprintf, given a null buffer, only measures. The second writes into a buffer with
    // one extra byte for the terminator. A negative measure (an encoding error) leaves an empty
    // text.
    int size = std::snprintf(nullptr, 0, pattern, args...);
    std::vector<char> buffer(static_cast<size_t>(size > 0 ? size : 0) + 1);
    std::snprintf(buffer.data(), buffer.size(), pattern, args...);
    return std::string(buffer.data());
}

}  // namespace

std::string UserTempFolder() {
    std::string folder = EnvironmentValue("TMPDIR");
    if (folder.empty()) folder = "/tmp";
    return FromNativePath(folder);
}

std::string CommonDocumentsFolder() {
    std::string folder = EnvironmentValue("XDG_DATA_HOME");
    if (!folder.empty()) return FromNativePath(folder);
    std::string home = EnvironmentValue("HOME");
    if (home.empty()) {
        if (const passwd* entry = getpwuid(geteuid()); entry != nullptr && entry->pw_dir != nullptr)
            home = entry->pw_dir;
    }
    if (home.empty()) return {};
    // With HOME=/home/u the result is "/home/u/.local/share", without a trailing separator.
    if (home.back() != '/') home += '/';
    return FromNativePath(home + ".local/share");
}

std::string ExecutableFolder() {
    std::vector<char> buffer(4096);
    ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink does not add a terminator, and a length that fills the whole buffer may be cut
    // short, so that case is refused too.
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size()) return {};
    std::string path(buffer.data(), static_cast<size_t>(length));
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return FromNativePath(path.substr(0, slash + 1));
}

std::string ShippedFolder() {
    std::string bin = ExecutableFolder();
    if (bin.empty()) return bin;
    // Drops the trailing '/' and cuts after the '/' before it, so "/opt/zr/bin/" becomes
    // "/opt/zr/share/zr/". Whether that last folder is really named "bin" is not checked.
    bin.pop_back();
    const size_t slash = bin.rfind('/');
    return bin.substr(0, slash + 1) + "share/zr/";
}

uint32_t CurrentUserId() {
    if (gUserIdReplaced.load(std::memory_order_acquire)) return gUserId.load(std::memory_order_relaxed);
    return static_cast<uint32_t>(geteuid());
}

ScopedCurrentUserId::ScopedCurrentUserId(uint32_t userId) {
    gUserId.store(userId, std::memory_order_relaxed);
    gUserIdReplaced.store(true, std::memory_order_release);
}

// Only the flag is reset. The stored id stays but is ignored from then on.
ScopedCurrentUserId::~ScopedCurrentUserId() { gUserIdReplaced.store(false, std::memory_order_release); }

std::string EnsurePrivateFolder(const std::string& folder) {
    std::string native = ToNativePath(folder);
    while (native.size() > 1 && native.back() == '/') native.pop_back();
    // mkdir never follows a symbolic link at the last component, and lstat below refuses one, so a link
    // planted by another user cannot redirect our files.
    if (mkdir(native.c_str(), 0700) != 0 && errno != EEXIST)
        return Format(kCannotCreate, folder.c_str(), SystemErrorText(errno).c_str());
    struct stat info {};
    if (lstat(native.c_str(), &info) != 0)
        return Format(kCannotCreate, folder.c_str(), SystemErrorText(errno).c_str());
    if (!S_ISDIR(info.st_mode)) return Format(kNotAFolder, folder.c_str());
    if (static_cast<uint32_t>(info.st_uid) != CurrentUserId()) return Format(kForeignOwner, folder.c_str());
    // Any group or other bit refuses the folder. For example, mode 0750 leaves 050 and is refused,
    // and the message shows 0750.
    if ((info.st_mode & 077) != 0)
        return Format(kOpenToOthers, folder.c_str(), static_cast<unsigned>(info.st_mode & 07777));
    return {};
}

}  // namespace zr

#endif  // !_WIN32
