// A file opened for reading and writing that other processes may read and write at the same time.
#pragma once

#include "platform/UPlatformFiles.h"
#include "platform/UStream.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zr {

enum class TFileOpenMode {
    OpenOrCreate,  // opens the file when present, creates it otherwise; the content stays
    CreateNew,     // always starts with an empty file
};

class TBetterFileStream : public TStream {
public:
    // Opens `fileName`; throws EFCreateError "Datei <name> kann nicht erstellt werden" when that fails.
    // With `clearReadOnly`, a present file without write permission for its owner gets that permission
    // while the stream is open; the old permissions come back when it is closed.
    TBetterFileStream(const std::string& fileName, TFileOpenMode mode, bool clearReadOnly = false);
    ~TBetterFileStream() override;
    TBetterFileStream(const TBetterFileStream&) = delete;
    TBetterFileStream& operator=(const TBetterFileStream&) = delete;

    size_t Read(void* buffer, size_t count) override;
    size_t Write(const void* buffer, size_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() const override;
    // Cuts or extends the file; throws EStreamError "Stream-Schreibfehler" when that fails.
    void SetSize(int64_t size) override;

    // Writes all bytes at the position; throws EStreamError "Stream-Schreibfehler" when not all were written.
    void WriteBuffer(std::string_view bytes);
    // Hands what was written to the disk itself; throws EStreamError "Stream-Schreibfehler" when that fails.
    void FlushToDisk();
    const std::string& FileName() const { return fileName_; }

private:
    std::string fileName_;
    TNativeFile file_;
    bool restoreReadOnly_ = false;
    uint32_t savedAttributes_ = 0;
};

}  // namespace zr
