// TMappedFileStream: an existing file mapped read-only into memory, for loading query result files that
// the host has just written and may still hold open.
// Opening and mapping: UMappedFilePosix.cpp (mmap) and UMappedFileWin.cpp (file mapping object).
#pragma once

#include "UStream.h"

#include <string>

namespace zr {

constexpr const char* kMsgMappedStreamReadOnly = "TMappedFileStream is read only";
// Opening is tried this often, with this pause in between, before the stream stays empty.
constexpr int kMappedFileOpenTries = 5;
constexpr int kMappedFileRetryPauseMs = 50;

class TMappedFileStream : public TStream {
public:
    // Opens and maps `fileName` (a Windows-1252 path). When every try fails, when the file cannot be
    // mapped or when it is empty, the stream is empty; it never throws for that.
    explicit TMappedFileStream(const std::string& fileName);
    ~TMappedFileStream() override;
    TMappedFileStream(const TMappedFileStream&) = delete;
    TMappedFileStream& operator=(const TMappedFileStream&) = delete;

    size_t Read(void* buffer, size_t count) override;
    // Writing and resizing throw EStreamAccessError "TMappedFileStream is read only".
    size_t Write(const void* buffer, size_t count) override;
    void SetSize(int64_t size) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() const override { return static_cast<int64_t>(size_); }
    std::string_view MemoryView() const override { return {data_, size_}; }

    // Whether the file was opened and mapped (false for an empty file as well).
    bool IsMapped() const { return data_ != nullptr; }

private:
    const char* data_ = nullptr;
    size_t size_ = 0;
};

}  // namespace zr
