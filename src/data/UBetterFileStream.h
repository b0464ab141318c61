// A file opened for reading and writing that other processes may read and write at the same time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace zr {

enum class TFileOpenMode {
    OpenOrCreate,  // opens the file when present, creates it otherwise; the content stays
    CreateNew,     // always starts with an empty file
};

class TBetterFileStream {
public:
    // Opens `fileName`; throws EFCreateError "Datei <name> kann nicht erstellt werden" when that fails.
    // With `clearReadOnly`, a present file without write permission for its owner gets that permission
    // while the stream is open; the old permissions come back when it is closed.
    TBetterFileStream(const std::string& fileName, TFileOpenMode mode, bool clearReadOnly = false);
    ~TBetterFileStream();
    TBetterFileStream(const TBetterFileStream&) = delete;
    TBetterFileStream& operator=(const TBetterFileStream&) = delete;

    // Writes all bytes at the current position; throws EStreamError "Stream-Schreibfehler".
    void Write(std::string_view bytes);
    // Reads up to `count` bytes from the current position; fewer only at the end.
    std::string Read(size_t count);
    // Moves to `position` from the start; returns it.
    int64_t Seek(int64_t position);
    int64_t Size() const;
    // Cuts or extends the file to `size` bytes.
    void SetSize(int64_t size);
    const std::string& FileName() const { return fileName_; }

private:
    std::string fileName_;
    int fd_ = -1;
    bool restoreMode_ = false;
    mode_t oldMode_ = 0;
};

}  // namespace zr
