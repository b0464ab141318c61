// The stream TVirtualDataSet::CreateBlobStream hands out over the bytes of a blob or memo field.
#pragma once

#include "platform/UStream.h"

#include <cstdint>
#include <string>

namespace zr {

class TVirtualDataSet;

class TBlobStream : public TStream {
public:
    // Takes the field's bytes (none in write mode). `writable` decides whether writing is allowed.
    TBlobStream(TVirtualDataSet& dataSet, int field, std::string bytes, bool writable, uint64_t pendingRecord);
    // Puts the bytes back into the field when they were changed and the same record is still pending.
    ~TBlobStream() override;

    size_t Read(void* buffer, size_t count) override;
    // Throws EDatabaseError "Blob-Stream ist nur zum Lesen geöffnet" in read mode.
    size_t Write(const void* buffer, size_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() const override { return bytes_.Size(); }
    void SetSize(int64_t size) override;
    std::string_view MemoryView() const override { return bytes_.MemoryView(); }

private:
    TVirtualDataSet& dataSet_;
    int field_;
    TMemoryStream bytes_;
    bool writable_;
    bool changed_ = false;
    uint64_t pendingRecord_;
};

}  // namespace zr
