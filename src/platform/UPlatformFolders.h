// Where the operating system keeps the folders zr builds on: temp, shared documents, the program itself.
// All paths are Windows-1252 texts (see UPlatformFiles.h).
#pragma once

#include <cstdint>
#include <string>

namespace zr {

// The user's temporary folder: $TMPDIR when set and not empty, else "/tmp"; as given, no separator added.
std::string UserTempFolder();
// The documents folder shared by the machine's users: $XDG_DATA_HOME when set and not empty, else
// $HOME/.local/share (the home folder from the password database when $HOME is unset); empty when
// neither can be determined.
std::string CommonDocumentsFolder();
// The folder of the running executable (from /proc/self/exe) with a trailing separator; empty when unknown.
std::string ExecutableFolder();
// The folder of the files shipped with the program, with a trailing separator: on Windows "zr\" in the
// executable's folder; on POSIX "share/zr/" beside the executable's "bin/" folder, as installed (an
// executable "zr" and a folder "zr/" cannot share one folder). Empty when the executable's folder is unknown.
std::string ShippedFolder();

// Makes sure `folder` is a folder only its owner can use: creates it with mode 0700 when missing. Returns
// an empty text when it is fit for use, else the German reason why it is refused (another owner, open to
// group or others, not a folder, cannot be created).
std::string EnsurePrivateFolder(const std::string& folder);

// The user id that EnsurePrivateFolder expects as owner (geteuid unless a test replaced it).
uint32_t CurrentUserId();

// Pretends, while in scope, that the process runs as `userId`; tests run as root, where a real foreign
// owner cannot be arranged. Not nestable.
class ScopedCurrentUserId {
public:
    explicit ScopedCurrentUserId(uint32_t userId);
    ~ScopedCurrentUserId();
    ScopedCurrentUserId(const ScopedCurrentUserId&) = delete;
    ScopedCurrentUserId& operator=(const ScopedCurrentUserId&) = delete;
};

}  // namespace zr
