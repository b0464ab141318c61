// TStream: a byte stream with a position, the common shape of memory buffers and files that are read
// and written value by value (the content stream reader and writer work on it). TMemoryStream keeps its
// bytes in a std::string, so they can go straight to the file services.
#pragma once

#include "UOSError.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zr {

enum class TSeekOrigin { Beginning, Current, End };

// The position a seek of `offset` from `origin` reaches in a stream of `size` bytes at `position`: clamped
// to 0 and up, past the end allowed.
int64_t SeekTarget(int64_t position, int64_t size, int64_t offset, TSeekOrigin origin);

// Misuse of a stream, such as writing to a read-only one; the message is technical.
class EStreamAccessError : public EOSError {
public:
    using EOSError::EOSError;
};

class TStream {
public:
    virtual ~TStream() = default;
    // Copies up to `count` bytes from the position on and advances; fewer only at the end.
    virtual size_t Read(void* buffer, size_t count) = 0;
    // Writes `count` bytes at the position and advances; returns how many were written.
    virtual size_t Write(const void* buffer, size_t count) = 0;
    // Moves the position (clamped to 0 and up); returns the new position. Seeking past the end is allowed.
    virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
    virtual int64_t Size() const = 0;
    // Cuts or extends the stream; throws EStreamAccessError where that is impossible.
    virtual void SetSize(int64_t size) = 0;
    // The whole content when it lies in memory (memory and mapped streams), else an empty view with a
    // null data pointer. Valid until the stream is changed or destroyed.
    virtual std::string_view MemoryView() const { return {}; }

    int64_t Position() const { return position_; }
    void SetPosition(int64_t position) { Seek(position, TSeekOrigin::Beginning); }

protected:
    int64_t position_ = 0;
};

class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::string bytes) : bytes_(std::move(bytes)) {}

    size_t Read(void* buffer, size_t count) override;
    size_t Write(const void* buffer, size_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() const override { return static_cast<int64_t>(bytes_.size()); }
    void SetSize(int64_t size) override;  // position moves back when it lay behind the new end
    std::string_view MemoryView() const override { return {bytes_.data(), bytes_.size()}; }

    // Empties the stream; the position goes to 0 (the allocated room is kept for the next writes).
    void Clear();
    // Makes room for `bytes` bytes in all, so that writing up to there allocates nothing.
    void Reserve(size_t bytes) { bytes_.reserve(bytes); }
    const std::string& Bytes() const { return bytes_; }
    // Hands the bytes over and leaves the stream empty.
    std::string TakeBytes();

private:
    std::string bytes_;
};

}  // namespace zr
