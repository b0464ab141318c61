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
    if (InjectedFileFault(FileOp::Create, fileName) != 0)
        throw EFCreateError(FileErrorMessage(kMsgCannotCreateFile, fileName));
    std::string native = ToNativePath(fileName);
    struct stat info {};
    if (clearReadOnly && stat(native.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        (info.st_mode & S_IWUSR) == 0) {
        if (chmod(native.c_str(), (info.st_mode & 07777) | S_IWUSR) == 0) {
            restoreMode_ = true;
            oldMode_ = info.st_mode & 07777;
        }
    }
    int flags = O_RDWR | O_CREAT | O_CLOEXEC;
    if (mode == TFileOpenMode::CreateNew) flags |= O_TRUNC;
    do {
        fd_ = open(native.c_str(), flags, 0666);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) {
        if (restoreMode_) chmod(native.c_str(), oldMode_);
        throw EFCreateError(FileErrorMessage(kMsgCannotCreateFile, fileName));
    }
}

TBetterFileStream::~TBetterFileStream() {
    if (fd_ >= 0) close(fd_);
    if (restoreMode_) chmod(ToNativePath(fileName_).c_str(), oldMode_);
}

void TBetterFileStream::Write(std::string_view bytes) {
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t written = write(fd_, data, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) throw EStreamError(kMsgStreamWriteError);
        data += written;
        left -= static_cast<size_t>(written);
    }
}

std::string TBetterFileStream::Read(size_t count) {
    std::string bytes(count, '\0');
    size_t done = 0;
    while (done < count) {
        ssize_t got = read(fd_, bytes.data() + done, count - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw EStreamError(kMsgStreamReadError);
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    bytes.resize(done);
    return bytes;
}

int64_t TBetterFileStream::Seek(int64_t position) {
    off_t result = lseek(fd_, static_cast<off_t>(position), SEEK_SET);
    if (result < 0) throw EStreamError(kMsgStreamReadError);
    return static_cast<int64_t>(result);
}

int64_t TBetterFileStream::Size() const {
    struct stat info {};
    if (fstat(fd_, &info) != 0) return 0;
    return static_cast<int64_t>(info.st_size);
}

void TBetterFileStream::SetSize(int64_t size) {
    if (ftruncate(fd_, static_cast<off_t>(size)) != 0) throw EStreamError(kMsgStreamWriteError);
}

}  // namespace zr
