// POSIX side of the file system calls: lstat for attributes (symbolic links stand in for reparse points),
// open/pread/pwrite for files, owner write permission for the read-only attribute.
#ifndef _WIN32

#include "UPlatformFiles.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <ctime>
#include <unistd.h>

namespace zr {
namespace {

// Maps an errno value to an attribute status. Codes meaning the name cannot exist or a path step
// is not a folder count as Missing, unreachable hosts or networks as NetworkMissing, and anything
// else, such as EACCES or EIO, as Unreadable. Both real lstat errors and injected fault codes go
// through it.
TAttrStatus StatusOfError(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
        case ENAMETOOLONG:
        case EINVAL:
        case EILSEQ:
            return TAttrStatus::Missing;
        case EHOSTUNREACH:
        case ENETUNREACH:
        case EHOSTDOWN:
            return TAttrStatus::NetworkMissing;
        default:
            return TAttrStatus::Unreadable;
    }
}

// Repeats open only while a signal interrupts it (EINTR). Any other failure returns -1 with errno
// as open left it, so callers read errno right after. mode matters only together with O_CREAT.
int OpenRetryingInterrupts(const std::string& native, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = open(native.c_str(), flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Splits a native path at its last '/'. It returns the folder and stores the last component in
// name. For example, "a/b" gives "a" and "b", "/b" gives "/" and "b", "b" gives "." and "b", and
// "a/" gives "a" and an empty name.
std::string ParentOf(const std::string& path, std::string& name) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        name = path;
        return ".";
    }
    name = path.substr(slash + 1);
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

TPathAttributes ReadPathAttributes(const std::string& path) {
    TPathAttributes attributes;
    // A nonzero injected fault replaces the lstat call, and its code is mapped as if lstat had
    // failed with it.
    if (int fault = InjectedFileFault(FileOp::Attributes, path); fault != 0) {
        attributes.status = StatusOfError(fault);
        return attributes;
    }
    std::string native = ToNativePath(path);
    struct stat info {};
    // lstat rather than stat, so a symbolic link is reported as itself: a dangling link still
    // reads as Read with link set, not as Missing.
    if (lstat(native.c_str(), &info) != 0) {
        attributes.status = StatusOfError(errno);
        return attributes;
    }
    attributes.status = TAttrStatus::Read;
    attributes.link = S_ISLNK(info.st_mode);
    // For a link, folder describes the target, because stat follows it. A dangling link or an
    // unreadable target leaves folder false.
    if (attributes.link) {
        struct stat target {};
        attributes.folder = stat(native.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
    } else {
        attributes.folder = S_ISDIR(info.st_mode);
    }
    return attributes;
}

// Looks for the exact name in the parent's listing without opening the entry itself. A path ending
// in '/' has an empty last component and returns false.
bool SearchFindsFile(const std::string& path) {
    std::string name;
    std::string parent = ParentOf(ToNativePath(path), name);
    if (name.empty()) return false;
    DIR* dir = opendir(parent.c_str());
    if (dir == nullptr) return false;
    bool found = false;
    while (const dirent* entry = readdir(dir)) {
        if (name == entry->d_name) {
            // Only an entry reported as a folder is refused. DT_LNK and DT_UNKNOWN, which some
            // file systems always report, both count as found.
            found = entry->d_type != DT_DIR;
            break;
        }
    }
    closedir(dir);
    return found;
}

bool OpensAsFile(const std::string& path) {
    std::string native = ToNativePath(path);
    struct stat target {};
    // stat follows links, so a link to a regular file passes. A folder, a missing target or a
    // dangling link returns false before any open.
    if (stat(native.c_str(), &target) != 0 || S_ISDIR(target.st_mode)) return false;
    // Non-blocking, so that a link to a FIFO cannot hang the test.
    int fd = OpenRetryingInterrupts(native, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // EBUSY still shows that an openable object is there, so it counts as success. Every other
    // error means no.
    if (fd < 0) return errno == EBUSY;
    close(fd);
    return true;
}

bool OpensAsFolder(const std::string& path) {
    DIR* dir = opendir(ToNativePath(path).c_str());
    if (dir == nullptr) return false;
    closedir(dir);
    return true;
}

bool MakeFolder(const std::string& path) {
    if (InjectedFileFault(FileOp::MakeDir, path) != 0) return false;
    std::string native = ToNativePath(path);
    // The 0777 mode is narrowed by the process umask.
    if (mkdir(native.c_str(), 0777) == 0) return true;
    struct stat info {};
    // If the name already exists, the call still succeeds when that name is a folder or a link to
    // one. A file in the way gives false.
    return errno == EEXIST && stat(native.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// rmdir removes only an empty folder and does not follow a final link. Any failure, a missing
// folder included, gives false.
bool RemoveFolder(const std::string& path) { return rmdir(ToNativePath(path).c_str()) == 0; }

int64_t SecondsSinceWrite(const std::string& path) {
    struct stat info {};
    // lstat, so for a link this is the age of the link itself. The result is -1 when the path
    // cannot be read.
    if (lstat(ToNativePath(path).c_str(), &info) != 0) return -1;
    const time_t now = time(nullptr);
    // A modification time in the future gives 0, not a negative age. For example, an mtime 100
    // seconds ahead of now returns 0.
    return now > info.st_mtime ? static_cast<int64_t>(now - info.st_mtime) : 0;
}

bool RemoveFile(const std::string& path) {
    if (InjectedFileFault(FileOp::Delete, path) != 0) return false;
    // A file that is already gone (ENOENT) counts as removed, so repeated removals succeed. unlink
    // on a link removes the link, not its target.
    return unlink(ToNativePath(path).c_str()) == 0 || errno == ENOENT;
}

std::vector<TFolderEntry> ListFolder(const std::string& folder) {
    std::vector<TFolderEntry> entries;
    std::string native = ToNativePath(folder);
    DIR* dir = opendir(native.c_str());
    if (dir == nullptr) return entries;
    // dirfd lets fstatat resolve entry names relative to the open folder, so no full paths need to
    // be built.
    int dirFd = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        // An entry reported as DT_LNK is a non-folder even when it points at a folder. This
        // matches the AT_SYMLINK_NOFOLLOW fallback below.
        bool isFolder = entry->d_type == DT_DIR;
        // Some file systems leave d_type unknown. Then fstatat, without following links, decides,
        // and a failed fstatat yields a non-folder.
        if (entry->d_type == DT_UNKNOWN) {
            struct stat info {};
            isFolder = fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
        }
        // Names are turned back into the program's own path text with FromNativePath.
        entries.push_back({FromNativePath(name), isFolder});
    }
    closedir(dir);
    return entries;
}

TNativeFile::~TNativeFile() {
    // kClosed marks an object that owns no descriptor, either never opened or moved from. Only a
    // real descriptor is closed.
    if (handle_ != kClosed) close(static_cast<int>(handle_));
}

// The source gives up its descriptor, so exactly one destructor closes it.
TNativeFile::TNativeFile(TNativeFile&& other) noexcept : handle_(other.handle_) { other.handle_ = kClosed; }

// Self-assignment is skipped. Otherwise the descriptor held so far is closed before taking over
// the other one.
TNativeFile& TNativeFile::operator=(TNativeFile&& other) noexcept {
    if (this != &other) {
        if (handle_ != kClosed) close(static_cast<int>(handle_));
        handle_ = other.handle_;
        other.handle_ = kClosed;
    }
    return *this;
}

TNativeFile TNativeFile::OpenForReading(const std::string& path, TFileFailure* failure) {
    // An injected fault stands in for the open, and its code is turned into a failure reason just
    // like a real errno.
    if (int fault = InjectedFileFault(FileOp::Read, path); fault != 0) return Failed(failure, FailureOfErrno(fault));
    // Without O_NONBLOCK, opening a named pipe would wait for a writer that may never come.
    int fd = OpenRetryingInterrupts(ToNativePath(path), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Failed(failure, FailureOfErrno(errno));
    struct stat info {};
    // fstat on the open descriptor checks the very object that was opened. Only a regular file
    // passes: a folder, FIFO, device or socket is closed again and reported as NotAFile.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return Failed(failure, TFileFailure::NotAFile);
    }
    // Blocking mode is restored once the target is known to be a regular file, so later reads
    // behave as ordinary reads. The result of fcntl is not checked.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return TNativeFile(fd);
}

TNativeFile TNativeFile::OpenForWriting(const std::string& path, bool truncate, TFileFailure* failure) {
    if (int fault = InjectedFileFault(FileOp::Create, path); fault != 0) return Failed(failure, FailureOfErrno(fault));
    // O_RDWR lets the same handle read back what it wrote. Without truncate an existing file keeps
    // its content. The 0666 mode is narrowed by the umask.
    int flags = O_RDWR | O_CREAT | O_CLOEXEC | (truncate ? O_TRUNC : 0);
    int fd = OpenRetryingInterrupts(ToNativePath(path), flags, 0666);
    return fd < 0 ? Failed(failure, FailureOfErrno(errno)) : TNativeFile(fd);
}

// Loops because pread may return fewer bytes than asked. The result is short only at end of file
// or after an error that follows some progress, and -1 only when the first call fails. For
// example, 100 bytes asked at offset 950 of a 1000-byte file returns 50. The descriptor's own file
// offset never moves.
int64_t TNativeFile::ReadAt(void* buffer, size_t count, int64_t offset) const {
    size_t done = 0;
    while (done < count) {
        ssize_t got = pread(static_cast<int>(handle_), static_cast<char*>(buffer) + done, count - done,
                            static_cast<off_t>(offset) + static_cast<off_t>(done));
        // A read interrupted by a signal is retried at the same position.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return done > 0 ? static_cast<int64_t>(done) : -1;
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    return static_cast<int64_t>(done);
}

int64_t TNativeFile::WriteAt(const void* buffer, size_t count, int64_t offset) const {
    size_t done = 0;
    while (done < count) {
        ssize_t written = pwrite(static_cast<int>(handle_), static_cast<const char*>(buffer) + done, count - done,
                                 static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (written < 0 && errno == EINTR) continue;
        // A write of zero bytes is handled like an error, so the loop cannot spin. A short result
        // means the remaining bytes were not written.
        if (written <= 0) return done > 0 ? static_cast<int64_t>(done) : -1;
        done += static_cast<size_t>(written);
    }
    return static_cast<int64_t>(done);
}

int64_t TNativeFile::Size() const {
    struct stat info {};
    // A failing fstat yields 0, the same value as an empty file.
    if (fstat(static_cast<int>(handle_), &info) != 0) return 0;
    return static_cast<int64_t>(info.st_size);
}

bool TNativeFile::SetSize(int64_t size) const {
    // ftruncate either cuts the file or extends it, and the added part reads as zero bytes.
    return ftruncate(static_cast<int>(handle_), static_cast<off_t>(size)) == 0;
}

bool TNativeFile::FlushToDisk() const {
    // The injected-fault check gets an empty path, because the handle has no name here.
    if (InjectedFileFault(FileOp::Flush, {}) != 0) return false;
    while (fsync(static_cast<int>(handle_)) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

// Compares device and inode numbers, so different names for one file (hard links, a link, "./"
// forms) compare equal. stat follows a link in path. If either stat fails, the result is false.
bool TNativeFile::IsSameFileAs(const std::string& path) const {
    struct stat mine {};
    struct stat other {};
    if (fstat(static_cast<int>(handle_), &mine) != 0 || stat(ToNativePath(path).c_str(), &other) != 0) return false;
    return mine.st_dev == other.st_dev && mine.st_ino == other.st_ino;
}

// rename swaps the target in one step, so readers see either the old file or the new one. Both
// names must be on one file system: otherwise rename fails (EXDEV) and the reason goes to failure.
bool ReplaceFileAtomically(const std::string& source, const std::string& target, TFileFailure* failure) {
    if (int fault = InjectedFileFault(FileOp::Replace, target); fault != 0) {
        if (failure != nullptr) *failure = FailureOfErrno(fault);
        return false;
    }
    const std::string nativeSource = ToNativePath(source);
    const std::string nativeTarget = ToNativePath(target);
    struct stat old {};
    // When the target is a regular file, its permission bits (07777) are copied to the source
    // before the rename, so the file under the target name keeps its mode. A failing chmod is
    // ignored.
    if (stat(nativeTarget.c_str(), &old) == 0 && S_ISREG(old.st_mode)) chmod(nativeSource.c_str(), old.st_mode & 07777);
    if (rename(nativeSource.c_str(), nativeTarget.c_str()) != 0) {
        if (failure != nullptr) *failure = FailureOfErrno(errno);
        return false;
    }
    // The new name must reach the disk too, or a crash could bring back the old directory entry.
    const size_t slash = nativeTarget.rfind('/');
    // The folder name keeps its trailing '/', which names the same folder. A target without '/'
    // uses the current folder.
    const std::string folder = slash == std::string::npos ? "." : nativeTarget.substr(0, slash + 1);
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Errors while opening or syncing the folder are ignored. The rename has already happened, so
    // the call still returns true.
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

// Returns true only when it changed something. A regular file without owner write permission gets
// S_IWUSR, and saved receives its previous bits. For example, mode 0444 becomes 0644 and saved
// holds 0444. A missing path, a non-regular file or an already writable file returns false and
// leaves saved untouched.
bool ClearReadOnly(const std::string& path, uint32_t& saved) {
    std::string native = ToNativePath(path);
    struct stat info {};
    if (stat(native.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || (info.st_mode & S_IWUSR) != 0) return false;
    if (chmod(native.c_str(), (info.st_mode & 07777) | S_IWUSR) != 0) return false;
    saved = static_cast<uint32_t>(info.st_mode & 07777);
    return true;
}

void RestoreReadOnly(const std::string& path, uint32_t saved) {
    // chmod follows links, and its errors are ignored. saved is expected to be a value filled in
    // by ClearReadOnly.
    chmod(ToNativePath(path).c_str(), static_cast<mode_t>(saved));
}

}  // namespace zr

#endif  // !_WIN32
