/*
 * Wraps a TNativeFile in the TStream interface, with its own position_ that every Read and Write
 * passes to the positional ReadAt/WriteAt and then moves forward by the bytes moved. The
 * constructor may first clear the read-only attribute. restoreReadOnly_ then records that
 * savedAttributes_ must go back, which happens after a failed open and in the destructor, once the
 * file is closed.
 */
#include "data/files/UBetterFileStream.h"

#include "data/files/UFileErrors.h"

namespace zr {

TBetterFileStream::TBetterFileStream(const std::string& fileName, TFileOpenMode mode, bool clearReadOnly)
    : fileName_(fileName) {
    if (clearReadOnly) restoreReadOnly_ = ClearReadOnly(fileName, savedAttributes_);
    TFileFailure failure = TFileFailure::None;
    file_ = TNativeFile::OpenForWriting(fileName, mode == TFileOpenMode::CreateNew, &failure);
    if (!file_.IsOpen()) {
        if (restoreReadOnly_) RestoreReadOnly(fileName, savedAttributes_);
        throw EFCreateError(FileErrorMessage(kMsgCannotCreateFile, fileName), failure == TFileFailure::Busy);
    }
}

TBetterFileStream::~TBetterFileStream() {
    file_ = TNativeFile();
    if (restoreReadOnly_) RestoreReadOnly(fileName_, savedAttributes_);
}

size_t TBetterFileStream::Read(void* buffer, size_t count) {
    int64_t got = file_.ReadAt(buffer, count, position_);
    // A negative result (failure) and zero (end of file) both report 0 and leave the position
    // unchanged.
    if (got <= 0) return 0;
    position_ += got;
    return static_cast<size_t>(got);
}

size_t TBetterFileStream::Write(const void* buffer, size_t count) {
    int64_t written = file_.WriteAt(buffer, count, position_);
    if (written <= 0) return 0;
    position_ += written;
    return static_cast<size_t>(written);
}

void TBetterFileStream::WriteBuffer(std::string_view bytes) {
    if (Write(bytes.data(), bytes.size()) != bytes.size()) throw EStreamError(kMsgStreamWriteError);
}

int64_t TBetterFileStream::Seek(int64_t offset, TSeekOrigin origin) {
    position_ = SeekTarget(position_, Size(), offset, origin);
    return position_;
}

int64_t TBetterFileStream::Size() const { return file_.Size(); }

void TBetterFileStream::FlushToDisk() {
    if (!file_.FlushToDisk()) throw EStreamError(kMsgStreamWriteError);
}

void TBetterFileStream::SetSize(int64_t size) {
    if (size < 0) size = 0;
    if (!file_.SetSize(size)) throw EStreamError(kMsgStreamWriteError);
    // A position past the new end is pulled back to it: position 500 after SetSize(100) becomes
    // 100.
    if (position_ > size) position_ = size;
}

}  // namespace zr
