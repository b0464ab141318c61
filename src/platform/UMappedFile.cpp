// The stream side of TMappedFileStream, the same on every platform. Opening and mapping live in
// UMappedFilePosix.cpp and UMappedFileWin.cpp.
#include "UMappedFile.h"

#include <algorithm>
#include <cstring>

namespace zr {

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
    position_ = SeekTarget(position_, Size(), offset, origin);
    return position_;
}

}  // namespace zr
