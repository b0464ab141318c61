// The file system as the file services see it: path encoding at the system boundary and a fault seam.
// Paths inside zr are Windows-1252 texts like every other text; the system calls take native paths.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace zr {

// The platform's path separator; folder paths end with it (the "trailing backslash" of the host's world).
constexpr char kPathDelim = '/';

// Windows-1252 path -> native path bytes for the system calls (UTF-8 on POSIX).
std::string ToNativePath(std::string_view path);
// Native path bytes -> Windows-1252 path; characters without a Windows-1252 byte become '?'.
std::string FromNativePath(std::string_view nativePath);

// Operations that the fault seam can make fail.
enum class FileOp {
    Attributes,  // reading a path's attributes (lstat)
    Read,        // opening a file for reading
    Create,      // opening or creating a file for writing
    Delete,      // deleting a file
    MakeDir,     // creating a folder
};

// Returns the errno value to fail `op` on `path` with, or 0 to let it run. Tests install one through
// ScopedFileFaults; the real program has none, and then this costs one atomic load.
int InjectedFileFault(FileOp op, const std::string& path);

// While in scope, the next `count` operations `op` on paths containing `pathPart` (every path when empty)
// fail with `errorNumber` (default EBUSY, the nearest POSIX error to a sharing violation). Not nestable.
class ScopedFileFaults {
public:
    ScopedFileFaults(FileOp op, int count, std::string pathPart = {}, int errorNumber = 0);
    ~ScopedFileFaults();
    ScopedFileFaults(const ScopedFileFaults&) = delete;
    ScopedFileFaults& operator=(const ScopedFileFaults&) = delete;
    // How many operations were made to fail so far.
    int Injected() const;

    struct State;  // defined in the source file

private:
    std::unique_ptr<State> state_;
};

}  // namespace zr
