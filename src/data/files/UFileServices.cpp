#include "data/files/UFileServices.h"

#include "data/files/UBetterFileStream.h"
#include "data/files/UFileNames.h"
#include "platform/UClock.h"
#include "platform/UPlatformFiles.h"
#include "text/UCodePage.h"
#include "text/UTextUtils.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace zr {
namespace {

constexpr int kSaveTries = 100;
constexpr int kSavePauseMs = 100;
constexpr int kCopyTries = 10;
constexpr int kCopyPauseStepMs = 100;
constexpr size_t kCopyBlockSize = 61440;
constexpr int kFolderRemakes = 10;

// What a failed try may be followed by another for.
enum class TRetryOn {
    Busy,         // only a file held by another process: a folder in the way, a missing folder or a read-only
                  // file system stay as they are however long the user waits, and fail at once
    AnyFailure,   // every failure, for attempts that change what they try (another name each time)
};

// Runs `attempt(n)` for n = 1 .. tries until it returns without throwing; pauses `pauseMs(n)` after a
// failed try n when another follows; the last try's failure, or one not worth another try, is passed on.
template <typename Attempt>
auto RetryTries(int tries, const std::function<int(int)>& pauseMs, Attempt attempt, TRetryOn on = TRetryOn::Busy) {
    for (int n = 1;; ++n) {
        try {
            return attempt(n);
        } catch (const EFileError& e) {
            if (n >= tries || (on == TRetryOn::Busy && !e.Busy())) throw;
        } catch (...) {
            if (n >= tries || on == TRetryOn::Busy) throw;
        }
        SleepMs(pauseMs(n));
    }
}

int FixedSavePause(int) { return kSavePauseMs; }

void EnsureFolderOf(const std::string& file) {
    std::string folder = ExtractFilePath(file);
    if (!folder.empty() && !FolderExistsEx(folder)) ForceFolders(folder);
}

// A writer killed between making its work file and renaming it leaves the work file behind. The next
// replacement of the same file removes such leftovers once they are old enough that no writer can still be
// at work on them (another instance may be writing the same settings file right now).
constexpr int64_t kStaleWorkFileSeconds = 3600;

// A work file's name: the target's name, ".~" and the number (a document's ".~json" twin is none).
bool IsWorkFileName(std::string_view name) {
    const size_t mark = name.rfind(".~");
    if (mark == std::string_view::npos || mark == 0 || mark + 2 == name.size()) return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(mark + 2), name.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// Removes the work files in `folder` that `belongs` accepts and that no writer has touched for long.
template <typename Belongs>
void RemoveStaleWorkFilesOf(const std::string& folder, Belongs belongs) {
    for (const TFolderEntry& entry : ListFolder(folder)) {
        if (entry.folder || !IsWorkFileName(entry.name) || !belongs(entry.name)) continue;
        if (SecondsSinceWrite(folder + entry.name) >= kStaleWorkFileSeconds) RemoveFile(folder + entry.name);
    }
}

void RemoveStaleWorkFiles(const std::string& file) {
    const std::string folder = ExtractFilePath(file);
    if (folder.empty()) return;
    const std::string prefix = ExtractFileName(file) + ".~";
    RemoveStaleWorkFilesOf(folder, [&](const std::string& name) {
        return name.compare(0, prefix.size(), prefix) == 0 && name.find(".~", prefix.size()) == std::string::npos;
    });
}

// Every file is written beside its target, handed to the disk and renamed over the target in one step, so
// that a crash at any moment leaves the old or the new file, never a torn or empty one.
void ReplaceFileWith(const std::string& file, const std::function<void(TBetterFileStream& target)>& write) {
    const std::string temp = file + ".~" + NewTempNumber();
    try {
        {
            std::optional<TBetterFileStream> stream;
            // The data-folder clean-up removes empty job folders in the background, so a folder may vanish
            // between making it and creating the work file in it; it is then made again. Once the work file
            // is in it, the folder is no longer empty and stays.
            for (int made = 1;; ++made) {
                EnsureFolderOf(file);
                try {
                    stream.emplace(temp, TFileOpenMode::CreateNew);
                    break;
                } catch (const EFCreateError& e) {
                    std::string folder = ExtractFilePath(file);
                    if (made < kFolderRemakes && !folder.empty() && !FolderExistsEx(folder)) continue;
                    // The user knows the file by its own name, not by the work file's.
                    throw EFCreateError(FileErrorMessage(kMsgCannotCreateFile, file), e.Busy());
                }
            }
            write(*stream);
            stream->FlushToDisk();
        }
        TFileFailure failure = TFileFailure::None;
        if (!ReplaceFileAtomically(temp, file, &failure))
            throw EFCreateError(FileErrorMessage(kMsgCannotCreateFile, file), failure == TFileFailure::Busy);
    } catch (...) {
        RemoveFile(temp);
        throw;
    }
    RemoveStaleWorkFiles(file);
}

void WriteWholeFile(std::string_view bytes, const std::string& file) {
    ReplaceFileWith(file, [&](TBetterFileStream& target) { target.WriteBuffer(bytes); });
}

void CopyOnce(const TNativeFile& source, const std::string& target) {
    ReplaceFileWith(target, [&](TBetterFileStream& out) {
        std::string block(kCopyBlockSize, '\0');
        for (int64_t offset = 0;;) {
            int64_t got = source.ReadAt(block.data(), block.size(), offset);
            if (got < 0) throw EStreamError(kMsgStreamReadError);
            if (got == 0) break;
            out.WriteBuffer(std::string_view(block.data(), static_cast<size_t>(got)));
            offset += got;
        }
    });
}

}  // namespace

bool MayReplaceUserFile(const std::string& file) {
    if (!FileExistsEx(file)) return true;
    return TNativeFile::OpenForWriting(file, false).IsOpen();
}

void RemoveStaleWorkFilesIn(const std::string& folder) {
    try {
        RemoveStaleWorkFilesOf(EnsureTrailingBackslash(folder), [](const std::string&) { return true; });
    } catch (...) {
        // What cannot be removed now is tried again at the next clean-up.
    }
}

std::string FileErrorMessage(const char* pattern, const std::string& fileName) {
    std::string message = pattern;
    size_t at = message.find("%s");
    if (at != std::string::npos) message.replace(at, 2, fileName);
    return message;
}

bool ForceFolders(const std::string& path) {
    if (path.empty()) throw EInOutError(kInOutPathNotFound, kMsgCannotCreateFolder);
    std::string folder = path;
    // All trailing separators go: the job folder of an empty key ends in two, and must still be made.
    while (!folder.empty() && folder.back() == kPathDelim) folder.pop_back();
    // Windows roots ("C:", "\\") are shorter than three characters; the POSIX root "/" is now empty.
    bool root = kPathDelim == '\\' ? folder.size() < 3 : folder.empty();
    if (root || FolderExistsEx(folder)) return true;
    std::string parent = ExtractFilePath(folder);
    if (parent == folder) return true;
    // A relative single name has no parent to make first.
    if (parent.empty()) return MakeFolder(folder);
    return ForceFolders(parent) && MakeFolder(folder);
}

bool FolderExistsEx(const std::string& path) {
    TPathAttributes attributes = ReadPathAttributes(path);
    switch (attributes.status) {
        case TAttrStatus::Missing:
        case TAttrStatus::NetworkMissing:
            return false;
        case TAttrStatus::Unreadable:
            return true;
        case TAttrStatus::Read:
            break;
    }
    if (attributes.link) return OpensAsFolder(path);
    return attributes.folder;
}

void DeleteFolderTree(const std::string& path, bool removeFolder) {
    // A link in place of the folder is taken away, not followed: emptying a work folder that someone
    // turned into a link must never empty the folder it points at. Where the folder is to stay, a real one
    // takes the link's place.
    std::string linkPath = path;
    while (linkPath.size() > 1 && linkPath.back() == kPathDelim) linkPath.pop_back();
    if (ReadPathAttributes(linkPath).link) {
        RemoveFile(linkPath);
        if (!removeFolder) MakeFolder(linkPath);
        return;
    }
    std::string folder = EnsureTrailingBackslash(path);
    std::vector<TFolderEntry> entries = ListFolder(folder);
    // Links count as files here: removing one must never reach into the folder it points at.
    for (const TFolderEntry& entry : entries) {
        if (entry.folder) DeleteFolderTree(folder + entry.name, true);
    }
    for (const TFolderEntry& entry : entries) {
        if (!entry.folder) RemoveFile(folder + entry.name);
    }
    if (removeFolder) RemoveFolder(folder);
}

bool FileExistsEx(const std::string& path) {
    if (path.empty()) return false;
    TPathAttributes attributes = ReadPathAttributes(path);
    switch (attributes.status) {
        case TAttrStatus::Missing:
        case TAttrStatus::NetworkMissing:
            return false;
        case TAttrStatus::Unreadable:
            return SearchFindsFile(path);
        case TAttrStatus::Read:
            break;
    }
    if (!attributes.link) return !attributes.folder;
    return !attributes.folder && OpensAsFile(path);
}

namespace {

TNativeFile OpenForReadingOrThrow(const std::string& file) {
    TFileFailure failure = TFileFailure::None;
    TNativeFile in = TNativeFile::OpenForReading(file, &failure);
    if (failure == TFileFailure::NotAFile) throw EFOpenError(FileErrorMessage(kMsgNotAFile, file));
    if (!in.IsOpen()) throw EFOpenError(FileErrorMessage(kMsgCannotOpenFile, file), failure == TFileFailure::Busy);
    return in;
}

}  // namespace

void CheckReadableFile(const std::string& file) { OpenForReadingOrThrow(file); }

std::string ReadFileBytes(const std::string& file) {
    TNativeFile in = OpenForReadingOrThrow(file);
    std::string bytes;
    bytes.reserve(static_cast<size_t>(in.Size()));
    char block[65536];
    for (int64_t offset = 0;;) {
        int64_t got = in.ReadAt(block, sizeof block, offset);
        if (got < 0) throw EStreamError(kMsgStreamReadError);
        if (got == 0) break;
        bytes.append(block, static_cast<size_t>(got));
        offset += got;
    }
    return bytes;
}

bool CopyFileRetry(const std::string& source, const std::string& target) {
    try {
        EnsureFolderOf(target);
        TNativeFile in = TNativeFile::OpenForReading(source);
        if (!in.IsOpen()) return false;
        // Copying a file onto itself would first empty it: the bytes are already where they should be.
        if (in.IsSameFileAs(target)) return true;
        RetryTries(kCopyTries, [](int n) { return n * kCopyPauseStepMs; }, [&](int) { CopyOnce(in, target); });
        return true;
    } catch (...) {
        return false;
    }
}

void SaveLinesRetry(const std::vector<std::string>& lines, const std::string& file) {
    std::string text = JoinLines(lines);
    RetryTries(kSaveTries, FixedSavePause, [&](int) { WriteWholeFile(text, file); });
}

namespace {

std::vector<std::string> LinesOfFileBytes(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return SplitLines(Utf8ToCp1252(bytes.substr(3)));
    if (bytes.substr(0, 2) == "\xFF\xFE") return SplitLines(Utf16LeBytesToCp1252(bytes.substr(2)));
    return SplitLines(bytes);
}

}  // namespace

void LoadLinesRetry(std::vector<std::string>& lines, const std::string& file) {
    if (!FileExistsEx(file)) return;
    std::string bytes = RetryTries(kSaveTries, FixedSavePause, [&](int) { return ReadFileBytes(file); });
    lines = LinesOfFileBytes(bytes);
}

void SaveLinesOnce(const std::vector<std::string>& lines, const std::string& file) {
    WriteWholeFile(JoinLines(lines), file);
}

void LoadLinesOnce(std::vector<std::string>& lines, const std::string& file) {
    if (!FileExistsEx(file)) return;
    lines = LinesOfFileBytes(ReadFileBytes(file));
}

void SaveStreamRetry(std::string_view bytes, const std::string& file) {
    RetryTries(kSaveTries, FixedSavePause, [&](int) { WriteWholeFile(bytes, file); });
}

// Written in place: in a folder emptied before every use there is no old content that a crash could cost,
// and the waits for the disk (the file's and its folder's, at every rename) would be most of the work for
// thousands of files.
void SaveWorkFileRetry(std::string_view bytes, const std::string& file) {
    RetryTries(kSaveTries, FixedSavePause, [&](int) {
        EnsureFolderOf(file);
        TBetterFileStream target(file, TFileOpenMode::CreateNew);
        target.WriteBuffer(bytes);
    });
}

void SaveWriterRetry(const std::function<void(TStream& target)>& write, const std::string& file) {
    RetryTries(kSaveTries, FixedSavePause, [&](int) { ReplaceFileWith(file, [&](TBetterFileStream& target) { write(target); }); });
}

std::string SaveResourceToFile(std::string_view bytes, const std::string& file) {
    std::string folder = ExtractFilePath(file);
    std::string name = ExtractFileName(file);
    return RetryTries(
        kSaveTries, FixedSavePause,
        [&](int n) {
            std::string target = n == 1 ? file : folder + "[" + std::to_string(n - 1) + "]" + name;
            WriteWholeFile(bytes, target);
            return target;
        },
        TRetryOn::AnyFailure);
}

bool DeleteFileRetry(const std::string& file) {
    if (!FileExistsEx(file)) return true;
    for (int n = 1; n <= kSaveTries; ++n) {
        if (RemoveFile(file)) break;
        if (n < kSaveTries) SleepMs(kSavePauseMs);
    }
    return !FileExistsEx(file);
}

bool DeleteFileIfExists(const std::string& file) { return FileExistsEx(file) && RemoveFile(file); }

}  // namespace zr
