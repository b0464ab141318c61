// The frame of one message on the pipe, the same both ways: ID length (signed 64-bit LE), ID, body length
// (signed 64-bit LE), body. The client ends a connection with the end-of-connection mark, an ID length of -1.
#pragma once

#include "UMessageData.h"
#include "platform/UPipeTransport.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace zr {

// Bodies go over the pipe in pieces of at most this many bytes, one write or read per piece.
constexpr size_t kPipeChunkSize = 65536;
// The largest ID or body length a reader accepts. Messages carry commands and file paths (large data
// travels in files), so a longer announcement is a broken or hostile peer: it fails like a failed read,
// before anything is allocated for it.
constexpr int64_t kMaxFrameLength = int64_t{256} * 1024 * 1024;
// The ID length that marks the end of a connection.
constexpr int64_t kEndOfConnectionMark = -1;

// Why a frame could not be written or read: the transport's error text and the system error code.
struct TPipeFailure {
    std::string text;
    uint32_t code = 0;
};

// Writes `message` as one frame: ID length and ID in one write, the body length, then the body in pieces
// of at most kPipeChunkSize bytes. A null connection fails like an invalid handle. False with `failure`.
bool WriteFrame(IPipeConnection* connection, const TMessageData& message, TPipeFailure& failure);

enum class TFrameRead { Complete, EndOfConnection, Failed };

// Reads one frame into `message` (its ID and body are replaced). A negative ID length means no ID; with
// `endMarkEnds` (the serving side) the mark -1 ends the connection instead. Only the missing body bytes
// are asked for, so bytes beyond the announced length are never read. An ID or body length above
// kMaxFrameLength, or a negative body length, fails as a failed read with kPipeErrInvalidData.
TFrameRead ReadFrame(IPipeConnection* connection, TMessageData& message, TPipeFailure& failure,
                     bool endMarkEnds = false);

// Writes the end-of-connection mark; its result does not matter, the connection closes right after.
void WriteEndOfConnection(IPipeConnection* connection);

}  // namespace zr
