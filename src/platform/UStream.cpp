/*
 * Implements the memory stream over a std::string and the seek arithmetic that streams share.
 * Reads and writes work at the inherited position and advance it. Seek goes through SeekTarget, so
 * the position stays at 0 or above but may pass the end. A later Write there fills the gap with
 * zero bytes.
 */
#include "UStream.h"

#include <algorithm>
#include <cstring>

namespace zr {

size_t TMemoryStream::Read(void* buffer, size_t count) {
    const auto size = static_cast<int64_t>(bytes_.size());
    // A position at or past the end reads nothing and leaves the position where it is.
    if (position_ >= size || count == 0) return 0;
    const size_t n = std::min(count, static_cast<size_t>(size - position_));
    std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += static_cast<int64_t>(n);
    return n;
}

size_t TMemoryStream::Write(const void* buffer, size_t count) {
    if (count == 0) return 0;
    const auto pos = static_cast<size_t>(position_);
    if (pos == bytes_.size()) {
        bytes_.append(static_cast<const char*>(buffer), count);
    } else {
        // A position past the end grows the string first, and resize fills the gap with zero
        // bytes. Example: 4 bytes, position 6, writing 2 bytes gives 8 bytes, with bytes 4 and 5
        // zero.
        if (pos + count > bytes_.size()) bytes_.resize(pos + count);
        std::memcpy(bytes_.data() + pos, buffer, count);
    }
    position_ += static_cast<int64_t>(count);
    return count;
}

int64_t SeekTarget(int64_t position, int64_t size, int64_t offset, TSeekOrigin origin) {
    int64_t base = 0;
    if (origin == TSeekOrigin::Current) base = position;
    if (origin == TSeekOrigin::End) base = size;
    // Example: position 10 with offset -15 from Current gives 0, not -5. An unknown origin counts
    // from the beginning.
    return std::max<int64_t>(0, base + offset);
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
    position_ = SeekTarget(position_, Size(), offset, origin);
    return position_;
}

void TMemoryStream::SetSize(int64_t size) {
    bytes_.resize(static_cast<size_t>(std::max<int64_t>(0, size)));
    position_ = std::min(position_, Size());
}

void TMemoryStream::Clear() {
    bytes_.clear();
    position_ = 0;
}

std::string TMemoryStream::TakeBytes() {
    // A moved-from string is valid but unspecified, so the clear that follows makes it certainly
    // empty.
    std::string out = std::move(bytes_);
    bytes_.clear();
    position_ = 0;
    return out;
}

}  // namespace zr
