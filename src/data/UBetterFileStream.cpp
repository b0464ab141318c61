/*
 * A read-write file stream over a POSIX descriptor that tracks its own position and transfers data
 * with pread and pwrite at that offset, never moving the descriptor's own file offset. The
 * constructor can temporarily give the owner write permission on a read-only regular file, and the
 * destructor restores the old mode after closing. Read and Write loop over short transfers, retry
 * on EINTR and return the number of bytes moved. WriteBuffer turns a short write into
 * EStreamError.
 */
#include "UBetterFileStream.h"

#include "UFileErrors.h"
#include "platform/UPlatformFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zr {

TBetterFileStream::TBetterFileStream(const std::string& fileName, TFileOpenMode mode, bool clearReadOnly)
    : fileName_(fileName) {
    // An injected fault for this file makes construction fail the same way as a failed open.
    if (InjectedFileFault(FileOp::Create, fileName) != 0)
        throw EFCreateError(FileErrorMessage(kMsgCannotCreateFile, fileName));
    std::string native = ToNativePath(fileName);
    struct stat info {};
    if (clearReadOnly && stat(native.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        (info.st_mode & S_IWUSR) == 0) {
        // Only the permission bits (07777) are kept, plus owner-write. The old mode is remembered
        // only when chmod succeeds, so the destructor restores only what was changed.
        if (chmod(native.c_str(), (info.st_mode & 07777) | S_IWUSR) == 0) {
            restoreMode_ = true;
            oldMode_ = info.st_mode & 07777;
        }
    }
    int flags = O_RDWR | O_CREAT | O_CLOEXEC;
    // In the other mode an existing file keeps its contents; O_CREAT creates a missing file in
    // both modes.
    if (mode == TFileOpenMode::CreateNew) flags |= O_TRUNC;
    do {
        fd_ = open(native.c_str(), flags, 0666);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) {
        // The permission change is undone before throwing, because the destructor does not run
        // when a constructor throws.
        if (restoreMode_) chmod(native.c_str(), oldMode_);
        throw EFCreateError(FileErrorMessage(kMsgCannotCreateFile, fileName));
    }
}

TBetterFileStream::~TBetterFileStream() {
    if (fd_ >= 0) close(fd_);
    if (restoreMode_) chmod(ToNativePath(fileName_).c_str(), oldMode_);
}

size_t TBetterFileStream::Read(void* buffer, size_t count) {
    size_t done = 0;
    while (done < count) {
        ssize_t got = pread(fd_, static_cast<char*>(buffer) + done, count - done, static_cast<off_t>(position_));
        if (got < 0 && errno == EINTR) continue;
        // A return of 0 means end of file; any other error also stops the loop and leaves a short
        // count.
        if (got <= 0) break;
        done += static_cast<size_t>(got);
        position_ += got;
    }
    return done;
}

size_t TBetterFileStream::Write(const void* buffer, size_t count) {
    size_t done = 0;
    while (done < count) {
        ssize_t written =
            pwrite(fd_, static_cast<const char*>(buffer) + done, count - done, static_cast<off_t>(position_));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) break;
        done += static_cast<size_t>(written);
        position_ += written;
    }
    return done;
}

void TBetterFileStream::WriteBuffer(std::string_view bytes) {
    if (Write(bytes.data(), bytes.size()) != bytes.size()) throw EStreamError(kMsgStreamWriteError);
}

int64_t TBetterFileStream::Seek(int64_t offset, TSeekOrigin origin) {
    int64_t base = 0;
    if (origin == TSeekOrigin::Current) base = position_;
    if (origin == TSeekOrigin::End) base = Size();
    // A target before the start is clamped to 0. A position past the end is allowed, and a later
    // Write there extends the file.
    position_ = base + offset < 0 ? 0 : base + offset;
    return position_;
}

int64_t TBetterFileStream::Size() const {
    struct stat info {};
    // If fstat fails, the size is reported as 0.
    if (fstat(fd_, &info) != 0) return 0;
    return static_cast<int64_t>(info.st_size);
}

void TBetterFileStream::SetSize(int64_t size) {
    if (ftruncate(fd_, static_cast<off_t>(size < 0 ? 0 : size)) != 0) throw EStreamError(kMsgStreamWriteError);
    // Truncating below the position pulls the position back to the new end; a negative size
    // truncates to 0.
    if (position_ > size) position_ = size < 0 ? 0 : size;
}

}  // namespace zr
