// POSIX side of the mapped file: open, fstat and mmap.
#ifndef _WIN32

#include "UMappedFile.h"

#include "UClock.h"
#include "UPlatformFiles.h"

#include <cerrno>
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

}  // namespace zr

#endif  // !_WIN32
