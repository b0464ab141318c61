// The texts the host link reports and its exceptions. The transport texts are the pipe library's own and
// are part of the program's behaviour; tests refer to these constants.
#pragma once

#include <stdexcept>
#include <string>

namespace zr {

// --- Transport (one connection, one request) ---
constexpr const char* kMsgCreateFileFailed = "CreateFile failed while creating new pipe handle";
constexpr const char* kMsgWaitNamedPipeFailed = "WaitNamedPipe failed while wating for the pipe";
constexpr const char* kMsgWaitTimeout = "IPC client failed with WAIT timeout";
constexpr const char* kMsgWriteId = "WriteFile failed while writing message ID";
constexpr const char* kMsgWriteDataSize = "WriteFile failed while writing message data size";
constexpr const char* kMsgWriteChunk = "WriteFile failed while writing message chunk";
constexpr const char* kMsgReadIdLength = "ReadFile failed while reading message ID length";
constexpr const char* kMsgReadId = "ReadFile failed while reading message ID";
constexpr const char* kMsgReadDataSize = "ReadFile failed while reading message data size";
constexpr const char* kMsgReadData = "ReadFile failed while reading message data";
// %s: the value's name.
constexpr const char* kMsgDuplicateValue = "Value with name \"%s\" already exists";

// --- Exchange requests (only when the caller asks for raising) ---
constexpr const char* kMsgReadSyncError = "Named Pipe Error [ReadIPCValueSync]";
constexpr const char* kMsgWriteSyncNoAnswer = "WriteIPCValueSync: Der Server %s antwortet nicht";
constexpr const char* kMsgWriteASyncNoAnswer = "WriteIPCValueASync: Der Server %s antwortet nicht";

// --- Queries ---
constexpr const char* kMsgQueryErrorPrefix = "Error: ";
constexpr const char* kMsgServerNoAnswer = "Der IPC Server antwortet nicht";
// A connected request that the host never answered within the I/O bound.
constexpr const char* kMsgHostNoAnswer = "Der Host hat nicht geantwortet.";

// Base of every failure of the host link.
class EHostLinkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A request failed and its caller asked for an exception.
class TIPCClientException : public EHostLinkError {
public:
    using EHostLinkError::EHostLinkError;
};

// `pattern` with its one "%s" replaced by `value`.
std::string FormatHostLinkMessage(const char* pattern, const std::string& value);

}  // namespace zr
