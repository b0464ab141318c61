/*
 * Keeps a copy of one field's bytes in a memory stream; every read, write, seek and resize goes to
 * that copy, and position_ is set to the copy's position after each call. The field is only
 * updated once, from the destructor, which hands the final bytes and pendingRecord_ to the data
 * set's BlobStreamClosed.
 */
#include "data/table/UDatasetBlob.h"

#include "data/table/UVirtualDataset.h"

namespace zr {

TBlobStream::TBlobStream(TVirtualDataSet& dataSet, int field, std::string bytes, bool writable,
                         uint64_t pendingRecord)
    : dataSet_(dataSet), field_(field), bytes_(std::move(bytes)), writable_(writable), pendingRecord_(pendingRecord) {}

TBlobStream::~TBlobStream() {
    // A stream that was never written stays unchanged, so it never calls back into the data set;
    // read-mode streams always stay unchanged because Write and SetSize throw first.
    if (!changed_) return;
    try {
        dataSet_.BlobStreamClosed(field_, bytes_.Bytes(), pendingRecord_);
    } catch (...) {
        // A destructor cannot report; the views are the only ones that could fail here.
    }
}

size_t TBlobStream::Read(void* buffer, size_t count) {
    const size_t n = bytes_.Read(buffer, count);
    position_ = bytes_.Position();
    return n;
}

size_t TBlobStream::Write(const void* buffer, size_t count) {
    if (!writable_) throw EDatabaseError(kMsgBlobStreamReadOnly);
    const size_t n = bytes_.Write(buffer, count);
    position_ = bytes_.Position();
    // A write that stores zero bytes does not count as a change.
    changed_ = changed_ || n > 0;
    return n;
}

int64_t TBlobStream::Seek(int64_t offset, TSeekOrigin origin) {
    position_ = bytes_.Seek(offset, origin);
    return position_;
}

void TBlobStream::SetSize(int64_t size) {
    if (!writable_) throw EDatabaseError(kMsgBlobStreamReadOnly);
    bytes_.SetSize(size);
    position_ = bytes_.Position();
    // Any resize counts as a change, even to the current size.
    changed_ = true;
}

}  // namespace zr
