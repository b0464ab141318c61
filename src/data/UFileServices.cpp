/*
 * File and folder helpers over POSIX calls: existence tests, recursive folder creation and
 * deletion, whole-file reads and writes, copying, and line-based load and save. Saves, loads and
 * copies wrap one attempt in RetryTries, which repeats a throwing attempt with pauses and passes
 * on the last failure. Every write goes through WriteWholeFile, which first makes the parent
 * folder and then opens a TBetterFileStream that empties the file and may clear its read-only bit.
 * Attribute reads, folder creation, deletion and reads ask InjectedFileFault first and treat a
 * nonzero answer as a failure.
 */
#include "UFileServices.h"

#include "UBetterFileStream.h"
#include "UFolders.h"
#include "platform/UClock.h"
#include "platform/UPlatformFiles.h"
#include "text/UCodePage.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace zr {
namespace {

// Saves, loads and resource writes make up to 100 tries with a fixed 100 ms pause, so a file held
// by another process gets 99 pauses (9.9 s) before the last error is passed on.
constexpr int kSaveTries = 100;
constexpr int kSavePauseMs = 100;
// Copies make up to 10 tries, pausing n * 100 ms after try n: 100 + 200 + ... + 900 = 4500 ms in
// all.
constexpr int kCopyTries = 10;
constexpr int kCopyPauseStepMs = 100;
constexpr size_t kCopyBlockSize = 61440;

// lstat through the fault seam; returns 0 or the errno value.
int ReadAttributes(const std::string& path, struct stat& info) {
    // The injected fault comes first, so a simulated error is reported exactly like a real errno
    // value.
    if (int fault = InjectedFileFault(FileOp::Attributes, path); fault != 0) return fault;
    // lstat does not follow links, so callers see a symbolic link itself and test its target
    // separately.
    if (lstat(ToNativePath(path).c_str(), &info) == 0) return 0;
    return errno;
}

// Errors that mean "there is nothing by that name" rather than "something is in the way".
bool IsMissingError(int error) {
    return error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG || error == EINVAL ||
           error == EILSEQ;
}

// The attributes could not be read: look the name up in its folder, as a directory search would.
bool DirectorySearchFindsFile(const std::string& path) {
    std::string folder = ExtractFilePath(path);
    std::string name = ExtractFileName(path);
    if (name.empty()) return false;
    // A bare name has no folder part and is looked up in the current directory.
    DIR* dir = opendir(ToNativePath(folder.empty() ? std::string(".") : folder).c_str());
    if (dir == nullptr) return false;
    std::string nativeName = ToNativePath(name);
    bool found = false;
    while (const dirent* entry = readdir(dir)) {
        if (nativeName == entry->d_name) {
            // A matching directory entry is not a file; any other d_type, DT_UNKNOWN included,
            // counts as found.
            found = entry->d_type != DT_DIR;
            break;
        }
    }
    closedir(dir);
    return found;
}

// Runs `attempt(n)` for n = 1 .. tries until it returns without throwing; pauses `pauseMs(n)` after a
// failed try n when another follows; the last try's failure is passed on.
template <typename Attempt>
auto RetryTries(int tries, const std::function<int(int)>& pauseMs, Attempt attempt) {
    // The loop has no exit test: it ends only by returning a result or by rethrowing on the last
    // try.
    for (int n = 1;; ++n) {
        try {
            return attempt(n);
        } catch (...) {
            if (n >= tries) throw;
        }
        // Reached only after a caught failure with n < tries, so no pause follows the last try.
        SleepMs(pauseMs(n));
    }
}

// Matches the std::function<int(int)> pause signature and ignores the try number.
int FixedSavePause(int) { return kSavePauseMs; }

void EnsureFolderOf(const std::string& file) {
    std::string folder = ExtractFilePath(file);
    // The result of ForceFolders is not checked; a folder that could not be made shows up when the
    // stream fails to open.
    if (!folder.empty() && !FolderExistsEx(folder)) ForceFolders(folder);
}

void WriteWholeFile(std::string_view bytes, const std::string& file) {
    EnsureFolderOf(file);
    // CreateNew empties any existing content, and clearReadOnly lets a read-only file be
    // overwritten, with its permissions restored when the stream closes at the end of this scope.
    TBetterFileStream stream(file, TFileOpenMode::CreateNew, true);
    stream.WriteBuffer(bytes);
}

bool CreateOneFolder(const std::string& path) {
    if (InjectedFileFault(FileOp::MakeDir, path) != 0) return false;
    // EEXIST counts as success, so a folder made meanwhile by another process is no failure; the
    // mode 0777 is narrowed by the umask.
    return mkdir(ToNativePath(path).c_str(), 0777) == 0 || errno == EEXIST;
}

bool DeleteOneFile(const std::string& path) {
    if (InjectedFileFault(FileOp::Delete, path) != 0) return false;
    // ENOENT counts as success: a file that is already gone is deleted.
    return unlink(ToNativePath(path).c_str()) == 0 || errno == ENOENT;
}

// Whether the open source and the existing target are one file, which a copy would truncate.
bool SameFile(int sourceFd, const std::string& target) {
    struct stat sourceInfo {};
    struct stat targetInfo {};
    // When either stat fails the files count as different, so a target that does not exist yet
    // takes the normal copy path.
    if (fstat(sourceFd, &sourceInfo) != 0 || stat(ToNativePath(target).c_str(), &targetInfo) != 0) return false;
    return sourceInfo.st_dev == targetInfo.st_dev && sourceInfo.st_ino == targetInfo.st_ino;
}

void CopyOnce(int sourceFd, const std::string& target) {
    // Each try reopens the target with CreateNew, so bytes left by a failed try are emptied before
    // the next one.
    TBetterFileStream out(target, TFileOpenMode::CreateNew);
    std::string block(kCopyBlockSize, '\0');
    // pread reads at an explicit offset without moving the descriptor, so every try starts again
    // at byte 0 of the same open source.
    for (off_t offset = 0;;) {
        ssize_t got = pread(sourceFd, block.data(), block.size(), offset);
        // An interrupted read is repeated at the same offset.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw EStreamError(kMsgStreamReadError);
        if (got == 0) break;
        out.WriteBuffer(std::string_view(block.data(), static_cast<size_t>(got)));
        offset += got;
    }
}

}  // namespace

// Only the first "%s" is replaced; for pattern "a %s b %s" and name "x" the result is "a x b %s",
// and a pattern without "%s" comes back unchanged.
std::string FileErrorMessage(const char* pattern, const std::string& fileName) {
    std::string message = pattern;
    size_t at = message.find("%s");
    if (at != std::string::npos) message.replace(at, 2, fileName);
    return message;
}

bool ForceFolders(const std::string& path) {
    // An empty path throws instead of returning false.
    if (path.empty()) throw EInOutError(kInOutPathNotFound, kMsgCannotCreateFolder);
    std::string folder = path;
    // All trailing separators go: the job folder of an empty key ends in two, and must still be made.
    while (!folder.empty() && folder.back() == kPathDelim) folder.pop_back();
    // On Windows paths shorter than three characters are drive roots ("C:"); here only "/" is a root.
    if (folder.empty() || FolderExistsEx(folder)) return true;
    // ExtractFilePath keeps the delimiter: "/a/b" gives parent "/a/", which the recursive call
    // strips again; "/a" gives "/", which strips to empty and counts as present.
    std::string parent = ExtractFilePath(folder);
    if (parent == folder) return true;
    // A relative single name has no parent to make first.
    if (parent.empty()) return CreateOneFolder(folder);
    // Parents are made from the outside in, and the first failure stops the chain.
    return ForceFolders(parent) && CreateOneFolder(folder);
}

bool FolderExistsEx(const std::string& path) {
    struct stat info {};
    int error = ReadAttributes(path, info);
    // A missing name or an unreachable host or network counts as absent; any other error, such as
    // EACCES, counts as a folder that exists.
    if (error != 0) return !(IsMissingError(error) || error == EHOSTUNREACH || error == ENETUNREACH);
    // A link counts as a folder only when it can be opened as a directory, i.e. it leads to a
    // reachable directory.
    if (S_ISLNK(info.st_mode)) {
        DIR* dir = opendir(ToNativePath(path).c_str());
        if (dir == nullptr) return false;
        closedir(dir);
        return true;
    }
    return S_ISDIR(info.st_mode);
}

void DeleteFolderTree(const std::string& path, bool removeFolder) {
    // With the delimiter in place, entry names can be appended directly.
    std::string folder = EnsureTrailingBackslash(path);
    std::vector<std::string> subFolders;
    std::vector<std::string> files;
    // A folder that cannot be listed yields no entries, but the final rmdir is still tried.
    if (DIR* dir = opendir(ToNativePath(folder).c_str())) {
        while (const dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            std::string full = folder + FromNativePath(name);
            struct stat info {};
            // ReadAttributes uses lstat, so a link to a directory is removed as a file and its
            // target is not descended into.
            if (ReadAttributes(full, info) == 0 && S_ISDIR(info.st_mode))
                subFolders.push_back(full);
            else
                files.push_back(full);
        }
        closedir(dir);
    }
    // Subfolders and files are removed first, so the closing rmdir finds an empty folder; every
    // error along the way is ignored.
    for (const std::string& sub : subFolders) DeleteFolderTree(sub, true);
    for (const std::string& file : files) DeleteOneFile(file);
    if (removeFolder) rmdir(ToNativePath(folder).c_str());
}

bool FileExistsEx(const std::string& path) {
    if (path.empty()) return false;
    struct stat info {};
    int error = ReadAttributes(path, info);
    // A missing-name error means absent; any other error falls back to looking the name up in its
    // folder.
    if (error != 0) return IsMissingError(error) ? false : DirectorySearchFindsFile(path);
    // Anything that is not a directory counts as a file, including devices and pipes.
    if (!S_ISLNK(info.st_mode)) return !S_ISDIR(info.st_mode);
    std::string native = ToNativePath(path);
    struct stat target {};
    // A link that leads nowhere or to a directory is not a file.
    if (stat(native.c_str(), &target) != 0 || S_ISDIR(target.st_mode)) return false;
    // O_NONBLOCK keeps the open from waiting on a FIFO; an EBUSY failure still means the file is
    // there, any other failure means absent.
    int fd = open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == EBUSY;
    close(fd);
    return true;
}

std::string ReadFileBytes(const std::string& file) {
    // An injected fault raises the same EFOpenError as a failed open.
    if (InjectedFileFault(FileOp::Read, file) != 0) throw EFOpenError(FileErrorMessage(kMsgCannotOpenFile, file));
    int fd = open(ToNativePath(file).c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    // On POSIX a directory can be opened read-only, so it is turned away here and reported as
    // unopenable.
    if (fd >= 0 && (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode))) {
        close(fd);
        fd = -1;
    }
    if (fd < 0) throw EFOpenError(FileErrorMessage(kMsgCannotOpenFile, file));
    std::string bytes;
    // Only a regular file reports a usable size; other kinds start with no reservation.
    bytes.reserve(S_ISREG(info.st_mode) ? static_cast<size_t>(info.st_size) : 0);
    char block[65536];
    for (;;) {
        // Reading continues until read returns 0, so a file that grew past its reported size is
        // still read whole.
        ssize_t got = read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            close(fd);
            throw EStreamError(kMsgStreamReadError);
        }
        if (got == 0) break;
        bytes.append(block, static_cast<size_t>(got));
    }
    close(fd);
    return bytes;
}

bool CopyFileRetry(const std::string& source, const std::string& target) {
    try {
        // The target folder is made before the source is checked, so it can exist even when the
        // copy fails.
        EnsureFolderOf(target);
        if (InjectedFileFault(FileOp::Read, source) != 0) return false;
        int sourceFd = open(ToNativePath(source).c_str(), O_RDONLY | O_CLOEXEC);
        if (sourceFd < 0) return false;
        struct stat info {};
        if (fstat(sourceFd, &info) != 0 || S_ISDIR(info.st_mode)) {
            close(sourceFd);
            return false;
        }
        // Copying a file onto itself would first empty it: the bytes are already where they should be.
        if (SameFile(sourceFd, target)) {
            close(sourceFd);
            return true;
        }
        bool copied = false;
        try {
            // Only the copy itself is retried; the source descriptor is opened once and shared by
            // every try.
            RetryTries(kCopyTries, [](int n) { return n * kCopyPauseStepMs; },
                       [&](int) { CopyOnce(sourceFd, target); });
            copied = true;
        } catch (...) {
        }
        close(sourceFd);
        return copied;
    } catch (...) {
        return false;
    }
}

// Every line, the last included, ends in CR LF: {"a","b"} gives "a\r\nb\r\n" with 6 bytes
// reserved, and an empty list gives "".
std::string JoinLines(const std::vector<std::string>& lines) {
    size_t size = 0;
    for (const std::string& line : lines) size += line.size() + 2;
    std::string text;
    text.reserve(size);
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

// CR LF, a lone CR and a lone LF each end a line, and a final terminator adds no empty line:
// "a\r\nb\n\rc" gives "a", "b", "", "c".
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.emplace_back(text.substr(start, i - start));
            ++i;
            if (c == '\r' && i < text.size() && text[i] == '\n') ++i;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

void SaveLinesRetry(const std::vector<std::string>& lines, const std::string& file) {
    // The text is joined once, outside the retried write.
    std::string text = JoinLines(lines);
    RetryTries(kSaveTries, FixedSavePause, [&](int) { WriteWholeFile(text, file); });
}

void LoadLinesRetry(std::vector<std::string>& lines, const std::string& file) {
    // A missing file leaves `lines` unchanged and is not retried.
    if (!FileExistsEx(file)) return;
    std::string bytes = RetryTries(kSaveTries, FixedSavePause, [&](int) { return ReadFileBytes(file); });
    std::string_view view(bytes);
    // A UTF-8 or UTF-16LE byte-order mark is dropped before the rest is converted; without one the
    // bytes are split as they stand.
    if (view.substr(0, 3) == "\xEF\xBB\xBF") {
        lines = SplitLines(Utf8ToCp1252(view.substr(3)));
    } else if (view.substr(0, 2) == "\xFF\xFE") {
        lines = SplitLines(Utf16LeBytesToCp1252(view.substr(2)));
    } else {
        lines = SplitLines(view);
    }
}

void SaveStreamRetry(std::string_view bytes, const std::string& file) {
    RetryTries(kSaveTries, FixedSavePause, [&](int) { WriteWholeFile(bytes, file); });
}

std::string SaveResourceToFile(std::string_view bytes, const std::string& file) {
    std::string folder = ExtractFilePath(file);
    std::string name = ExtractFileName(file);
    return RetryTries(kSaveTries, FixedSavePause, [&](int n) {
        // Try 1 writes the name itself and try n writes "[n-1]" before the name in the same
        // folder, e.g. "/d/x.pdf" on try 3 gives "/d/[2]x.pdf"; the name actually written is
        // returned.
        std::string target = n == 1 ? file : folder + "[" + std::to_string(n - 1) + "]" + name;
        WriteWholeFile(bytes, target);
        return target;
    });
}

bool DeleteFileRetry(const std::string& file) {
    // A file that is not there counts as deleted.
    if (!FileExistsEx(file)) return true;
    for (int n = 1; n <= kSaveTries; ++n) {
        if (DeleteOneFile(file)) break;
        if (n < kSaveTries) SleepMs(kSavePauseMs);
    }
    // The result comes from a fresh existence check, not from the last delete call.
    return !FileExistsEx(file);
}

bool DeleteFileIfExists(const std::string& file) {
    // Returns false both when the file is absent and when the delete fails.
    return FileExistsEx(file) && DeleteOneFile(file);
}

}  // namespace zr
