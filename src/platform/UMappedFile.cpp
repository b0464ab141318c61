#include "UMappedFile.h"

#include "UClock.h"
#include "UPlatformFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zr {
namespace {

// One try to open the file for reading; -1 on failure.
int OpenForReading(const std::string& fileName) {
    if (InjectedFileFault(FileOp::Read, fileName) != 0) return -1;
    int fd;
    do {
        // Non-blocking, so that a pipe put where a result file belongs cannot stall the open.
        fd = open(ToNativePath(fileName).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

TMappedFileStream::TMappedFileStream(const std::string& fileName) {
    // The host may still be closing the file it has just written: a few short pauses usually suffice.
    int fd = -1;
    for (int attempt = 1; attempt <= kMappedFileOpenTries; ++attempt) {
        fd = OpenForReading(fileName);
        if (fd >= 0) break;
        if (attempt < kMappedFileOpenTries) SleepMs(kMappedFileRetryPauseMs);
    }
    if (fd < 0) return;
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        const auto length = static_cast<size_t>(info.st_size);
        int flags = MAP_PRIVATE;
#ifdef MAP_POPULATE
        // Every byte is read right after opening: faulting the pages in at once is cheaper than one by one.
        flags |= MAP_POPULATE;
#endif
        void* mapped = mmap(nullptr, length, PROT_READ, flags, fd, 0);
        if (mapped != MAP_FAILED) {
            data_ = static_cast<const char*>(mapped);
            size_ = length;
        }
    }
    close(fd);
}

TMappedFileStream::~TMappedFileStream() {
    if (data_ != nullptr) munmap(const_cast<char*>(data_), size_);
}

size_t TMappedFileStream::Read(void* buffer, size_t count) {
    const auto size = static_cast<int64_t>(size_);
    if (position_ >= size || count == 0) return 0;
    const size_t n = std::min(count, static_cast<size_t>(size - position_));
    std::memcpy(buffer, data_ + position_, n);
    position_ += static_cast<int64_t>(n);
    return n;
}

size_t TMappedFileStream::Write(const void*, size_t) { throw EStreamAccessError(kMsgMappedStreamReadOnly); }

void TMappedFileStream::SetSize(int64_t) { throw EStreamAccessError(kMsgMappedStreamReadOnly); }

int64_t TMappedFileStream::Seek(int64_t offset, TSeekOrigin origin) {
    int64_t base = 0;
    if (origin == TSeekOrigin::Current) base = position_;
    if (origin == TSeekOrigin::End) base = Size();
    position_ = std::max<int64_t>(0, base + offset);
    return position_;
}

}  // namespace zr
