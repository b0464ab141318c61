/*
 * Encodes and decodes the pipe's frames: an 8-byte little-endian length, the message ID, an 8-byte
 * length and the body, with the body written in pieces of at most kPipeChunkSize. A lone length
 * equal to kEndOfConnectionMark closes a connection. Reads loop until the requested byte count is
 * there. Each failure fills TPipeFailure with the step's text and the transport's error code.
 */
#include "UIPCFrame.h"

#include "UHostLinkErrors.h"

#include <algorithm>
#include <vector>

namespace zr {
namespace {

// Little-endian whatever the host's byte order: 300 gives bytes 2C 01 00 00 00 00 00 00, and a
// negative value travels as its two's-complement bits.
std::string LengthBytes(int64_t value) {
    std::string bytes(8, '\0');
    auto bits = static_cast<uint64_t>(value);
    for (size_t i = 0; i < 8; ++i) bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    return bytes;
}

// Inverse of LengthBytes: the bytes 2C 01 followed by six zeros read back as 300.
int64_t LengthFromBytes(const unsigned char* bytes) {
    uint64_t bits = 0;
    for (size_t i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    return static_cast<int64_t>(bits);
}

// Returns false so that callers can record the failure and return in one expression.
bool Fail(TPipeFailure& failure, const char* text, uint32_t code) {
    failure.text = text;
    failure.code = code;
    return false;
}

bool WriteAll(IPipeConnection* connection, const char* data, size_t size, uint32_t& error) {
    if (connection == nullptr) {
        error = kPipeErrInvalidHandle;
        return false;
    }
    return connection->Write(data, size, error);
}

// One read; a message-mode read that reports more data waiting has still delivered its bytes.
bool ReadSome(IPipeConnection* connection, char* data, size_t size, size_t& got, uint32_t& error) {
    got = 0;
    if (connection == nullptr) {
        error = kPipeErrInvalidHandle;
        return false;
    }
    if (connection->Read(data, size, got, error)) return true;
    // A read that reports more data after delivering bytes counts as success; a more-data report
    // with nothing delivered fails.
    return error == kPipeErrMoreData && got > 0;
}

// Reads exactly `size` bytes; the pipe may hand them over in several reads.
bool ReadExactly(IPipeConnection* connection, char* data, size_t size, uint32_t& error) {
    while (size > 0) {
        size_t got = 0;
        if (!ReadSome(connection, data, size, got, error)) return false;
        // A successful read of zero bytes would loop forever, and more bytes than asked for would
        // overrun the target, so both count as a broken pipe.
        if (got == 0 || got > size) {
            error = kPipeErrBrokenPipe;
            return false;
        }
        data += got;
        size -= got;
    }
    return true;
}

bool ReadLength(IPipeConnection* connection, int64_t& length, uint32_t& error) {
    unsigned char bytes[8];
    if (!ReadExactly(connection, reinterpret_cast<char*>(bytes), sizeof bytes, error)) return false;
    length = LengthFromBytes(bytes);
    return true;
}

// Reads `length` bytes into `target` in pieces of at most kPipeChunkSize, asking only for what is missing.
bool ReadPieces(IPipeConnection* connection, int64_t length, std::string& target, uint32_t& error) {
    // The buffer holds at most one chunk: for length 10 it holds 10 bytes, for a huge length only
    // kPipeChunkSize, so memory grows only with what actually arrives in target.
    std::vector<char> buffer(static_cast<size_t>(std::min<int64_t>(length, kPipeChunkSize)));
    int64_t total = 0;
    while (total < length) {
        size_t want = static_cast<size_t>(std::min<int64_t>(length - total, kPipeChunkSize));
        size_t got = 0;
        if (!ReadSome(connection, buffer.data(), want, got, error)) return false;
        if (got == 0 || got > want) {
            error = kPipeErrBrokenPipe;
            return false;
        }
        target.append(buffer.data(), got);
        total += static_cast<int64_t>(got);
    }
    return true;
}

}  // namespace

bool WriteFrame(IPipeConnection* connection, const TMessageData& message, TPipeFailure& failure) {
    uint32_t error = 0;
    std::string head = LengthBytes(static_cast<int64_t>(message.ID.size())) + message.ID;
    if (!WriteAll(connection, head.data(), head.size(), error)) return Fail(failure, kMsgWriteId, error);
    const std::string& body = message.Data.Bytes();
    std::string size = LengthBytes(static_cast<int64_t>(body.size()));
    if (!WriteAll(connection, size.data(), size.size(), error)) return Fail(failure, kMsgWriteDataSize, error);
    for (size_t sent = 0; sent < body.size();) {
        size_t piece = std::min(kPipeChunkSize, body.size() - sent);
        if (!WriteAll(connection, body.data() + sent, piece, error)) return Fail(failure, kMsgWriteChunk, error);
        sent += piece;
    }
    return true;
}

TFrameRead ReadFrame(IPipeConnection* connection, TMessageData& message, TPipeFailure& failure,
                     bool endMarkEnds) {
    uint32_t error = 0;
    message.ID.clear();
    message.Data.Clear();
    int64_t idLength = 0;
    if (!ReadLength(connection, idLength, error)) {
        Fail(failure, kMsgReadIdLength, error);
        return TFrameRead::Failed;
    }
    // The end mark is recognised only when the caller allows it; otherwise the same value goes
    // through the ID-length checks like any other length.
    if (endMarkEnds && idLength == kEndOfConnectionMark) return TFrameRead::EndOfConnection;
    // Rejected before anything is read, so a corrupt length cannot make ReadPieces wait for or
    // collect an enormous amount.
    if (idLength > kMaxFrameLength) {
        Fail(failure, kMsgReadIdLength, kPipeErrInvalidData);
        return TFrameRead::Failed;
    }
    if (idLength > 0 && !ReadPieces(connection, idLength, message.ID, error)) {
        Fail(failure, kMsgReadId, error);
        return TFrameRead::Failed;
    }
    int64_t bodyLength = 0;
    if (!ReadLength(connection, bodyLength, error)) {
        Fail(failure, kMsgReadDataSize, error);
        return TFrameRead::Failed;
    }
    if (bodyLength < 0 || bodyLength > kMaxFrameLength) {
        Fail(failure, kMsgReadDataSize, kPipeErrInvalidData);
        return TFrameRead::Failed;
    }
    // An empty body leaves Data as cleared at the start of the read.
    if (bodyLength > 0) {
        std::string body;
        if (!ReadPieces(connection, bodyLength, body, error)) {
            Fail(failure, kMsgReadData, error);
            return TFrameRead::Failed;
        }
        message.Data.Assign(std::move(body));
    }
    return TFrameRead::Complete;
}

// The write's error is ignored, since the caller drops the connection either way.
void WriteEndOfConnection(IPipeConnection* connection) {
    std::string mark = LengthBytes(kEndOfConnectionMark);
    uint32_t ignored = 0;
    WriteAll(connection, mark.data(), mark.size(), ignored);
}

}  // namespace zr
