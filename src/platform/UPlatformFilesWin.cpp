// Windows side of the file system calls: file attributes and searches, files shared for reading and
// writing, the read-only attribute. Paths go to the wide-character API.
#ifdef _WIN32

#include "UPlatformFiles.h"
#include "UWidePath.h"

#include "text/UCodePage.h"

#include <windows.h>

namespace zr {

// wchar_t is UTF-16 on Windows: the code units are copied one by one.
std::wstring Cp1252ToWide(std::string_view text) {
    std::u16string utf16 = Cp1252ToUtf16(text);
    return std::wstring(utf16.begin(), utf16.end());
}

// The reverse of Cp1252ToWide: each wchar_t becomes one char16_t before the conversion to
// Windows-1252.
std::string WideToCp1252(std::wstring_view text) {
    return Utf16ToCp1252(std::u16string(text.begin(), text.end()));
}

std::wstring WidePath(std::string_view path) {
    std::wstring wide = Cp1252ToWide(path);
    // CreateDirectoryW stops at 248 characters (room for an 8.3 name), the other calls at MAX_PATH.
    if (wide.size() < 248) return wide;
    for (wchar_t& c : wide)
        if (c == L'/') c = L'\\';
    // Paths that already carry the "\\?\" prefix, including "\\?\UNC\" forms, are returned as they
    // are.
    if (wide.rfind(L"\\\\?\\", 0) == 0) return wide;
    // Paths with "." or ".." components stay unprefixed, because the prefix turns off the
    // normalisation that would resolve them.
    if (wide.find(L"\\.\\") != std::wstring::npos || wide.find(L"\\..\\") != std::wstring::npos) return wide;
    // A drive path gets the prefix: "C:\data\…" becomes "\\?\C:\data\…". A share path drops one
    // leading backslash pair: "\\server\share\x" becomes "\\?\UNC\server\share\x". A relative path
    // is returned without a prefix.
    const bool drive = wide.size() >= 3 && wide[1] == L':' && wide[2] == L'\\';
    if (drive) return L"\\\\?\\" + wide;
    if (wide.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + wide.substr(2);
    return wide;
}

namespace {

// Sharing and lock violations pass when the other process lets go of the file; so, on Windows, does the
// access denial of a file that is being deleted or scanned.
TFileFailure FailureOfLastError() {
    // Must run right after the failing API call, before anything else resets the last error.
    // Running out of handles is also treated as Busy, since handles can be freed later. Every
    // other code is Lasting.
    switch (GetLastError()) {
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_ACCESS_DENIED:
        case ERROR_TOO_MANY_OPEN_FILES:
            return TFileFailure::Busy;
        default:
            return TFileFailure::Lasting;
    }
}

// Maps GetLastError codes from the attribute calls. ERROR_BAD_NETPATH, a share or server that
// cannot be reached, is the only code that gives NetworkMissing.
TAttrStatus StatusOfError(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
            return TAttrStatus::Missing;
        case ERROR_BAD_NETPATH:
            return TAttrStatus::NetworkMissing;
        default:
            return TAttrStatus::Unreadable;
    }
}

// Injected faults are errno values, so they get their own mapping. ENOENT, ENOTDIR and EINVAL are
// Missing and all others Unreadable. No injected value yields NetworkMissing here.
TAttrStatus StatusOfInjected(int error) {
    return error == ENOENT || error == ENOTDIR || error == EINVAL ? TAttrStatus::Missing : TAttrStatus::Unreadable;
}

HANDLE AsHandle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

TPathAttributes ReadPathAttributes(const std::string& path) {
    TPathAttributes attributes;
    if (int fault = InjectedFileFault(FileOp::Attributes, path); fault != 0) {
        attributes.status = StatusOfInjected(fault);
        return attributes;
    }
    // GetFileAttributesW reports a reparse point's own attributes. folder and link come from the
    // same flags, so both can be set for one path.
    DWORD flags = GetFileAttributesW(WidePath(path).c_str());
    if (flags == INVALID_FILE_ATTRIBUTES) {
        attributes.status = StatusOfError(GetLastError());
        return attributes;
    }
    attributes.status = TAttrStatus::Read;
    attributes.folder = (flags & FILE_ATTRIBUTE_DIRECTORY) != 0;
    attributes.link = (flags & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    return attributes;
}

int64_t SecondsSinceWrite(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    // A path whose attributes cannot be read yields -1.
    if (!GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard, &data)) return -1;
    FILETIME nowTime{};
    GetSystemTimeAsFileTime(&nowTime);
    ULARGE_INTEGER now{}, written{};
    now.LowPart = nowTime.dwLowDateTime;
    now.HighPart = nowTime.dwHighDateTime;
    written.LowPart = data.ftLastWriteTime.dwLowDateTime;
    written.HighPart = data.ftLastWriteTime.dwHighDateTime;
    // FILETIME counts 100-nanosecond steps.
    return now.QuadPart > written.QuadPart ? static_cast<int64_t>((now.QuadPart - written.QuadPart) / 10000000) : 0;
}

bool SearchFindsFile(const std::string& path) {
    WIN32_FIND_DATAW data{};
    // FindFirstFileW treats '*' and '?' in the last component as wildcards, so a pattern is judged
    // by its first match only. The answer comes from the folder listing, without opening the
    // entry.
    HANDLE search = FindFirstFileW(WidePath(path).c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool OpensAsFile(const std::string& path) {
    // Without FILE_FLAG_BACKUP_SEMANTICS, CreateFileW cannot open a folder, so a folder gives
    // false.
    HANDLE file = CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A sharing violation shows the file exists and is only held by another process, so it counts
    // as true.
    if (file == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION;
    CloseHandle(file);
    return true;
}

bool OpensAsFolder(const std::string& path) {
    // FILE_FLAG_BACKUP_SEMANTICS is needed to get a folder handle. It opens plain files as well,
    // so true alone does not tell a folder from a file.
    HANDLE folder = CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE) return false;
    CloseHandle(folder);
    return true;
}

bool MakeFolder(const std::string& path) {
    if (InjectedFileFault(FileOp::MakeDir, path) != 0) return false;
    // When CreateDirectoryW fails, the attributes are read again instead of checking the error
    // code. Any failure therefore counts as success when a folder is present under that name, and
    // a file in the way gives false.
    if (CreateDirectoryW(WidePath(path).c_str(), nullptr)) return true;
    DWORD flags = GetFileAttributesW(WidePath(path).c_str());
    return flags != INVALID_FILE_ATTRIBUTES && (flags & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool RemoveFolder(const std::string& path) { return RemoveDirectoryW(WidePath(path).c_str()) != FALSE; }

bool RemoveFile(const std::string& path) {
    if (InjectedFileFault(FileOp::Delete, path) != 0) return false;
    std::wstring wide = WidePath(path);
    DWORD flags = GetFileAttributesW(wide.c_str());
    // A read-only or hidden file refuses deletion: clear its attributes, and put them back on failure.
    if (flags != INVALID_FILE_ATTRIBUTES && (flags & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN)) != 0)
        SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
    // After a successful delete nothing is left to restore.
    if (DeleteFileW(wide.c_str())) return true;
    DWORD error = GetLastError();
    // On failure the original attributes go back.
    if (flags != INVALID_FILE_ATTRIBUTES) SetFileAttributesW(wide.c_str(), flags);
    // A missing file or folder still counts as removed.
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

std::vector<TFolderEntry> ListFolder(const std::string& folder) {
    std::vector<TFolderEntry> entries;
    std::string pattern = folder;
    // A folder string that ends in '\' gets no second separator. An empty folder string gives the
    // pattern "*", which lists the current folder.
    if (!pattern.empty() && pattern.back() != '\\') pattern += '\\';
    pattern += '*';
    WIN32_FIND_DATAW data{};
    HANDLE search = FindFirstFileW(WidePath(pattern).c_str(), &data);
    // A folder that cannot be searched gives an empty list, the same result as a folder with no
    // entries.
    if (search == INVALID_HANDLE_VALUE) return entries;
    do {
        std::string name = WideToCp1252(data.cFileName);
        // In a do-while, continue jumps to the loop condition, so FindNextFileW still moves on
        // past "." and "..".
        if (name == "." || name == "..") continue;
        // A folder that is also a reparse point (a junction or folder link) is listed as a
        // non-folder, so a caller walking the tree does not step through it.
        bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                        (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
        entries.push_back({name, isFolder});
    } while (FindNextFileW(search, &data));
    FindClose(search);
    return entries;
}

TNativeFile::~TNativeFile() {
    // kClosed marks an object without a handle, either never opened or moved from. Only a real
    // handle is closed.
    if (handle_ != kClosed) CloseHandle(AsHandle(handle_));
}

// The source gives up its handle, so exactly one destructor closes it.
TNativeFile::TNativeFile(TNativeFile&& other) noexcept : handle_(other.handle_) { other.handle_ = kClosed; }

// Self-assignment is skipped. Otherwise the handle held so far is closed before taking over the
// other one.
TNativeFile& TNativeFile::operator=(TNativeFile&& other) noexcept {
    if (this != &other) {
        if (handle_ != kClosed) CloseHandle(AsHandle(handle_));
        handle_ = other.handle_;
        other.handle_ = kClosed;
    }
    return *this;
}

TNativeFile TNativeFile::OpenForReading(const std::string& path, TFileFailure* failure) {
    if (int fault = InjectedFileFault(FileOp::Read, path); fault != 0) return Failed(failure, FailureOfErrno(fault));
    // Read and write sharing let other processes keep the file open for writing. FILE_SHARE_DELETE
    // is not given, so others cannot delete or rename the file while this handle is open.
    HANDLE file = CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Failed(failure, FailureOfLastError());
    // GetFileType rejects pipes, consoles and character devices with NotAFile. Only disk files
    // pass.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return Failed(failure, TFileFailure::NotAFile);
    }
    return TNativeFile(reinterpret_cast<intptr_t>(file));
}

TNativeFile TNativeFile::OpenForWriting(const std::string& path, bool truncate, TFileFailure* failure) {
    if (int fault = InjectedFileFault(FileOp::Create, path); fault != 0) return Failed(failure, FailureOfErrno(fault));
    // CREATE_ALWAYS empties an existing file or creates a new one. OPEN_ALWAYS keeps the existing
    // content. Both share reading and writing with other processes.
    HANDLE file = CreateFileW(WidePath(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, truncate ? CREATE_ALWAYS : OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Failed(failure, FailureOfLastError());
    return TNativeFile(reinterpret_cast<intptr_t>(file));
}

// Each pass fills an OVERLAPPED with the absolute position split into 32-bit halves. For example,
// position 0x100000010 gives Offset 0x10 and OffsetHigh 1. Each chunk is capped at 0x40000000
// bytes, so the length always fits a DWORD on 64-bit builds. The result is short only at end of
// file or after a failure that follows some progress, and -1 only when the first read fails.
int64_t TNativeFile::ReadAt(void* buffer, size_t count, int64_t offset) const {
    size_t done = 0;
    while (done < count) {
        OVERLAPPED at{};
        uint64_t position = static_cast<uint64_t>(offset) + done;
        at.Offset = static_cast<DWORD>(position);
        at.OffsetHigh = static_cast<DWORD>(position >> 32);
        DWORD chunk = static_cast<DWORD>(count - done > 0x40000000 ? 0x40000000 : count - done);
        DWORD got = 0;
        if (!ReadFile(AsHandle(handle_), static_cast<char*>(buffer) + done, chunk, &got, &at)) {
            // Reading at or beyond the end of the file ends the loop as end of file, not as an
            // error.
            if (GetLastError() == ERROR_HANDLE_EOF) break;
            return done > 0 ? static_cast<int64_t>(done) : -1;
        }
        if (got == 0) break;
        done += got;
    }
    return static_cast<int64_t>(done);
}

int64_t TNativeFile::WriteAt(const void* buffer, size_t count, int64_t offset) const {
    size_t done = 0;
    while (done < count) {
        OVERLAPPED at{};
        uint64_t position = static_cast<uint64_t>(offset) + done;
        at.Offset = static_cast<DWORD>(position);
        at.OffsetHigh = static_cast<DWORD>(position >> 32);
        DWORD chunk = static_cast<DWORD>(count - done > 0x40000000 ? 0x40000000 : count - done);
        DWORD written = 0;
        // A write that reports zero bytes is handled like a failure, so the loop cannot spin. A
        // partial count means the rest was not written.
        if (!WriteFile(AsHandle(handle_), static_cast<const char*>(buffer) + done, chunk, &written, &at) ||
            written == 0)
            return done > 0 ? static_cast<int64_t>(done) : -1;
        done += written;
    }
    return static_cast<int64_t>(done);
}

int64_t TNativeFile::Size() const {
    LARGE_INTEGER size{};
    // A failing GetFileSizeEx yields 0, the same value as an empty file.
    return GetFileSizeEx(AsHandle(handle_), &size) ? static_cast<int64_t>(size.QuadPart) : 0;
}

bool TNativeFile::SetSize(int64_t size) const {
    FILE_END_OF_FILE_INFO info{};
    info.EndOfFile.QuadPart = size;
    // Setting the end-of-file position either cuts the file or extends it. The handle needs write
    // access, which only OpenForWriting grants.
    return SetFileInformationByHandle(AsHandle(handle_), FileEndOfFileInfo, &info, sizeof info) != FALSE;
}

bool TNativeFile::FlushToDisk() const {
    // The injected-fault check gets an empty path, because the handle has no name here.
    if (InjectedFileFault(FileOp::Flush, {}) != 0) return false;
    // FlushFileBuffers needs a handle with write access, so it fails on a handle from
    // OpenForReading.
    return FlushFileBuffers(AsHandle(handle_)) != FALSE;
}

bool TNativeFile::IsSameFileAs(const std::string& path) const {
    // Zero access rights and full sharing let the path be opened no matter who holds it, without
    // blocking anyone. Backup semantics let a folder path be opened too.
    HANDLE other = CreateFileW(WidePath(path).c_str(), 0,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (other == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION mine{};
    BY_HANDLE_FILE_INFORMATION theirs{};
    // Two handles name one file when the volume serial number and the 64-bit file index both
    // match. If either query fails, the result is false.
    bool same = GetFileInformationByHandle(AsHandle(handle_), &mine) && GetFileInformationByHandle(other, &theirs) &&
                mine.dwVolumeSerialNumber == theirs.dwVolumeSerialNumber &&
                mine.nFileIndexHigh == theirs.nFileIndexHigh && mine.nFileIndexLow == theirs.nFileIndexLow;
    CloseHandle(other);
    return same;
}

bool ReplaceFileAtomically(const std::string& source, const std::string& target, TFileFailure* failure) {
    if (int fault = InjectedFileFault(FileOp::Replace, target); fault != 0) {
        if (failure != nullptr) *failure = FailureOfErrno(fault);
        return false;
    }
    const std::wstring wideSource = WidePath(source);
    const std::wstring wideTarget = WidePath(target);
    // A read-only target refuses to be replaced: its attributes go on the replacement instead.
    const DWORD old = GetFileAttributesW(wideTarget.c_str());
    const bool readOnly = old != INVALID_FILE_ATTRIBUTES && (old & FILE_ATTRIBUTE_READONLY) != 0;
    if (readOnly) SetFileAttributesW(wideTarget.c_str(), old & ~FILE_ATTRIBUTE_READONLY);
    // MOVEFILE_WRITE_THROUGH returns only once the move is on disk. MOVEFILE_COPY_ALLOWED is not
    // given, so a source on another volume fails instead of being copied.
    if (!MoveFileExW(wideSource.c_str(), wideTarget.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        // A target held open by another process and a folder in the way both fail with an access denial;
        // only the first passes with time.
        const TFileFailure reason = FailureOfLastError();
        // A folder standing at the target turns the reason into NotAFile, which is not retried.
        const DWORD now = GetFileAttributesW(wideTarget.c_str());
        const bool folder = now != INVALID_FILE_ATTRIBUTES && (now & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (failure != nullptr) *failure = folder ? TFileFailure::NotAFile : reason;
        // On failure the target is still the old file, so its original attributes, read-only
        // included, go back on it.
        if (readOnly) SetFileAttributesW(wideTarget.c_str(), old);
        return false;
    }
    // On success, the saved attributes, read-only included, now land on the file that took the
    // target's name.
    if (readOnly) SetFileAttributesW(wideTarget.c_str(), old);
    return true;
}

// Clears both read-only and hidden, because either can block later changes. Returns true only when
// one of them was set and clearing succeeded. saved then holds the full original attribute set for
// RestoreReadOnly. Folders and unreadable paths return false and leave saved untouched.
bool ClearReadOnly(const std::string& path, uint32_t& saved) {
    std::wstring wide = WidePath(path);
    DWORD flags = GetFileAttributesW(wide.c_str());
    if (flags == INVALID_FILE_ATTRIBUTES || (flags & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;
    if ((flags & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN)) == 0) return false;
    if (!SetFileAttributesW(wide.c_str(), flags & ~(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN))) return false;
    saved = flags;
    return true;
}

void RestoreReadOnly(const std::string& path, uint32_t saved) {
    // SetFileAttributesW is given the whole saved set, and its failure is ignored.
    SetFileAttributesW(WidePath(path).c_str(), saved);
}

}  // namespace zr

#endif  // _WIN32
