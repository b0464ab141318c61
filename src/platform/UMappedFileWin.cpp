// Windows side of the mapped file: a file mapping object viewed read-only.
#ifdef _WIN32

#include "UMappedFile.h"

#include "UClock.h"
#include "UPlatformFiles.h"
#include "UWidePath.h"

#include <windows.h>

#include <cstdint>

namespace zr {
namespace {

// One try to open the file for reading; INVALID_HANDLE_VALUE on failure.
HANDLE OpenForReading(const std::string& fileName) {
    if (InjectedFileFault(FileOp::Read, fileName) != 0) return INVALID_HANDLE_VALUE;
    // Shared for writing and deleting too: the host may still hold the file it has just written, and
    // refusing to share would fail our open rather than wait for it.
    return CreateFileW(WidePath(fileName).c_str(), GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

}  // namespace

TMappedFileStream::TMappedFileStream(const std::string& fileName) {
    // The host may still be closing the file it has just written: a few short pauses usually suffice.
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 1; attempt <= kMappedFileOpenTries; ++attempt) {
        file = OpenForReading(fileName);
        if (file != INVALID_HANDLE_VALUE) break;
        if (attempt < kMappedFileOpenTries) SleepMs(kMappedFileRetryPauseMs);
    }
    if (file == INVALID_HANDLE_VALUE) return;
    LARGE_INTEGER size{};
    // Only a disk file maps; a pipe or device put where a result file belongs leaves the stream empty.
    if (GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size) && size.QuadPart > 0 &&
        static_cast<uint64_t>(size.QuadPart) <= SIZE_MAX) {
        const auto length = static_cast<size_t>(size.QuadPart);
        // The view keeps the mapping and the file open by itself, so both handles go right away.
        if (HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr)) {
            if (void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, length)) {
                data_ = static_cast<const char*>(view);
                size_ = length;
            }
            CloseHandle(mapping);
        }
    }
    CloseHandle(file);
}

TMappedFileStream::~TMappedFileStream() {
    if (data_ != nullptr) UnmapViewOfFile(data_);
}

}  // namespace zr

#endif  // _WIN32
