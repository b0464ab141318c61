// The file system as the file services see it: the few calls they build on, path encoding at the system
// boundary, and a fault seam for tests. Paths inside zr are Windows-1252 texts like every other text; the
// system calls take native paths. POSIX side in UPlatformFilesPosix.cpp, Windows side in UPlatformFilesWin.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zr {

// The platform's path separator; folder paths end with it (the "trailing backslash" of the host's world).
#ifdef _WIN32
constexpr char kPathDelim = '\\';
#else
constexpr char kPathDelim = '/';
#endif

// Windows-1252 path -> native path bytes for the system calls (UTF-8 on POSIX).
std::string ToNativePath(std::string_view path);
// Native path bytes -> Windows-1252 path; characters without a Windows-1252 byte become '?'.
std::string FromNativePath(std::string_view nativePath);

#ifdef _WIN32
// Windows-1252 text -> UTF-16 for the wide-character API (paths, pipe names, locale queries).
std::wstring Cp1252ToWide(std::string_view text);
// UTF-16 from the wide-character API -> Windows-1252; characters without a Windows-1252 byte become '?'.
std::string WideToCp1252(std::wstring_view text);
#endif

// Operations that the fault seam can make fail.
enum class FileOp {
    Attributes,  // reading a path's attributes (lstat)
    Read,        // opening a file for reading
    Create,      // opening or creating a file for writing
    Delete,      // deleting a file
    MakeDir,     // creating a folder
    Replace,     // renaming a file over another
    Flush,       // flushing a file's content to the disk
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

// --- Attributes and folders ---

enum class TAttrStatus {
    Read,            // the attributes were read
    Missing,         // no such file or path, or an invalid name
    NetworkMissing,  // the network path is not reachable
    Unreadable,      // something is there but its attributes cannot be read (e.g. a sharing violation)
};

// A path's attributes, read without following a symbolic link (reparse point).
struct TPathAttributes {
    TAttrStatus status = TAttrStatus::Missing;
    bool folder = false;  // the folder attribute; for a link on POSIX: whether it points at a folder
    bool link = false;    // a symbolic link or other reparse point
};
TPathAttributes ReadPathAttributes(const std::string& path);
// Whole seconds since the file was last written (0 for a time in the future); -1 when it cannot be read.
int64_t SecondsSinceWrite(const std::string& path);
// Whether a directory search for `path` finds an entry that is not a folder.
bool SearchFindsFile(const std::string& path);
// Whether `path` (a link) leads to something that opens for reading as a file; a sharing violation counts.
bool OpensAsFile(const std::string& path);
// Whether `path` (a link) opens as a folder.
bool OpensAsFolder(const std::string& path);

// Creates one folder (its parent must exist); true when it exists afterwards.
bool MakeFolder(const std::string& path);
// Removes an empty folder; true on success.
bool RemoveFolder(const std::string& path);
// Deletes a file (a link itself, never its target); true when it is gone afterwards.
bool RemoveFile(const std::string& path);

struct TFolderEntry {
    std::string name;
    bool folder = false;  // a real folder; links to folders are not
};
// The entries of a folder without "." and ".."; empty when it cannot be read.
std::vector<TFolderEntry> ListFolder(const std::string& folder);

// --- Open files ---

// Why opening or replacing a file failed, as far as trying again is concerned.
enum class TFileFailure {
    None,
    Busy,      // held by another process or briefly unavailable (a sharing violation, EBUSY): worth retrying
    NotAFile,  // a folder, pipe, device or other non-regular file where a file is expected
    Lasting,   // anything else (no such folder, no permission, a read-only file system): retrying cannot help
};
// The failure an injected fault's error number (an errno value, on both systems) stands for.
TFileFailure FailureOfErrno(int error);

// A file opened with read and write sharing; closed when destroyed.
class TNativeFile {
public:
    TNativeFile() = default;
    ~TNativeFile();
    TNativeFile(TNativeFile&& other) noexcept;
    TNativeFile& operator=(TNativeFile&& other) noexcept;
    TNativeFile(const TNativeFile&) = delete;
    TNativeFile& operator=(const TNativeFile&) = delete;

    // Opens an existing regular file for reading; a folder, pipe or device is refused without waiting on it.
    // On failure the closed file is returned and `failure`, when given, says why.
    static TNativeFile OpenForReading(const std::string& path, TFileFailure* failure = nullptr);
    // Opens for reading and writing, creating the file when missing; `truncate` empties it.
    static TNativeFile OpenForWriting(const std::string& path, bool truncate, TFileFailure* failure = nullptr);

    bool IsOpen() const { return handle_ != kClosed; }
    // Bytes read at `offset` into `buffer`; fewer than `count` only at the end; -1 on failure.
    int64_t ReadAt(void* buffer, size_t count, int64_t offset) const;
    // Bytes written at `offset`; fewer than `count` (or -1) on failure.
    int64_t WriteAt(const void* buffer, size_t count, int64_t offset) const;
    int64_t Size() const;
    bool SetSize(int64_t size) const;
    // Hands what was written to the disk itself (fsync, FlushFileBuffers); false when that failed.
    bool FlushToDisk() const;
    // Whether `path` names this very file (so that writing it would overwrite what is being read).
    bool IsSameFileAs(const std::string& path) const;

private:
    static constexpr intptr_t kClosed = -1;
    explicit TNativeFile(intptr_t handle) : handle_(handle) {}
    // A closed file, with the reason told through `failure` when given.
    static TNativeFile Failed(TFileFailure* failure, TFileFailure reason);
    intptr_t handle_ = kClosed;
};

// Renames `source` over `target` in one step (rename; on Windows MoveFileEx with replace and write-through):
// `target` then is the old or the new file, never a mixture. A present target's permissions, read-only
// included, carry over to the replacement. Both must lie on one volume. Returns false on failure, with
// `source` left as it was and `failure`, when given, saying why.
bool ReplaceFileAtomically(const std::string& source, const std::string& target, TFileFailure* failure = nullptr);

// Makes a present read-only file writable; returns whether it did, with what to restore in `saved`.
bool ClearReadOnly(const std::string& path, uint32_t& saved);
// Puts back what ClearReadOnly saved.
void RestoreReadOnly(const std::string& path, uint32_t saved);

}  // namespace zr
