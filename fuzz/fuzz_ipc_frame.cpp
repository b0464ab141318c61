// Fuzzes the reader of answer frames and the named-value body behind it: whatever a peer sends, the
// client must end with a complete answer or a failure text, never read out of bounds or allocate what a
// length field claims. The first input byte chooses how the pipe cuts the rest into reads.
#include "hostlink/UIPCFrame.h"
#include "hostlink/UMessageData.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

class TFuzzConnection : public zr::IPipeConnection {
public:
    TFuzzConnection(const uint8_t* data, size_t size, size_t piece) : data_(data), size_(size), piece_(piece) {}
    bool Write(const void*, size_t, uint32_t&) override { return true; }
    bool Read(void* buffer, size_t size, size_t& got, uint32_t& error) override {
        got = std::min({size, piece_, size_ - position_});
        if (got == 0) {
            error = zr::kPipeErrBrokenPipe;
            return false;
        }
        std::memcpy(buffer, data_ + position_, got);
        position_ += got;
        return true;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t piece_;
    size_t position_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    size_t piece = data[0] == 0 ? SIZE_MAX : data[0];
    for (bool serverSide : {false, true}) {
        TFuzzConnection connection(data + 1, size - 1, piece);
        zr::TMessageData message;
        zr::TPipeFailure failure;
        if (zr::ReadFrame(&connection, message, failure, serverSide) != zr::TFrameRead::Complete) continue;
        // Read the values an answer or a request is asked for, then some that are absent.
        message.Data.ReadText("DATA");
        message.Data.ReadText("COMMAND");
        message.Data.ReadInteger("INDEX");
        message.Data.ReadBoolean("SYNC");
        message.Data.ReadStream("X");
        message.Data.Exists("DATA");
        try {
            message.Data.WriteText("DATA", "x");
        } catch (const std::exception&) {
            // A name that is already there: the duplicate message, as intended.
        }
    }
    return 0;
}
