/*
 * Carries one request per connection over a pipe transport. Connect opens the server's pipe within
 * the connect time-out, waiting while the pipe is missing or busy. Exchange writes the request
 * frame and reads one answer frame, and Disconnect sends the end mark and drops the connection.
 * The outcome stays in the client's fields until the next request.
 */
#include "UIPCClient.h"

#include "data/files/UFolders.h"
#include "platform/UClock.h"
#include "platform/UOSError.h"
#include "platform/UPlatformFiles.h"
#include "UHostLinkErrors.h"
#include "UIPCFrame.h"

#include <algorithm>
#include <atomic>

namespace zr {
namespace {

// Each client copies this value once when constructed, so a change reaches only clients created
// later.
std::atomic<int> gPipeIoTimeoutMs{kPipeIoTimeoutMs};

}  // namespace

int PipeIoTimeoutMs() { return gPipeIoTimeoutMs.load(std::memory_order_relaxed); }

void SetPipeIoTimeoutMs(int ms) { gPipeIoTimeoutMs.store(ms, std::memory_order_relaxed); }

std::string PipeSocketFolder() { return TempRootFolder() + "pipe" + kPathDelim; }

// The empty server name still gives a pipe name, \\.\pipe\, before any server is set.
TIPCClient::TIPCClient() : ioTimeoutMs_(PipeIoTimeoutMs()) { SetServerName({}); }

TIPCClient::TIPCClient(std::unique_ptr<IPipeTransport> transport)
    : transport_(std::move(transport)), ioTimeoutMs_(PipeIoTimeoutMs()) {
    SetServerName({});
}

TIPCClient::~TIPCClient() { Disconnect(); }

void TIPCClient::SetServerName(const std::string& serverName) {
    serverName_ = serverName;
    pipeName_ = "\\\\" + computerName_ + "\\pipe\\" + serverName_;
}

IMessageData TIPCClient::ExecuteRequest(const TMessageData& request, int timeoutMs) {
    IMessageData answer;
    Connect(timeoutMs);
    try {
        Exchange(request, answer);
    } catch (const std::exception& e) {
        // Running out of memory for an answer is the only way here; it ends the request like a failed read.
        answerValid_ = false;
        errorText_ = e.what();
    }
    Disconnect();
    return answerValid_ ? answer : nullptr;
}

void TIPCClient::Connect(int timeoutMs) {
    connection_.reset();
    errorText_.clear();
    lastError_ = 0;
    // The transport is created on the first connect and kept for the client's later requests.
    if (!transport_) {
        std::string socketFolder;
        try {
            socketFolder = PipeSocketFolder();
        } catch (const EOSError&) {
            // No usable temporary root, so no pipe can be found: the open fails as refused.
            errorText_ = kMsgCreateFileFailed;
            lastError_ = kPipeErrAccessDenied;
            return;
        }
        transport_ = CreatePipeTransport(socketFolder);
    }
    int64_t start = MonotonicMs();
    for (;;) {
        int64_t elapsed = MonotonicMs() - start;
        // With timeoutMs 0 or less no open is tried and the wait time-out is reported.
        if (elapsed >= timeoutMs) break;
        uint32_t error = 0;
        connection_ = transport_->Open(pipeName_, ioTimeoutMs_, error);
        if (connection_) return;
        // Only a missing or busy pipe is worth waiting for; any other open error ends the connect
        // at once.
        if (error != kPipeErrFileNotFound && error != kPipeErrBusy) {
            errorText_ = kMsgCreateFileFailed;
            lastError_ = error;
            return;
        }
        elapsed = MonotonicMs() - start;
        // Clamped at 0: with a time-out of 5000 and 5200 ms gone, the wait gets 0, and the check
        // at the loop's top then ends the loop.
        int remaining = static_cast<int>(std::max<int64_t>(0, timeoutMs - elapsed));
        if (!transport_->Wait(pipeName_, remaining, error)) {
            errorText_ = kMsgWaitNamedPipeFailed;
            lastError_ = error;
            return;
        }
    }
    errorText_ = kMsgWaitTimeout;
    lastError_ = kPipeErrWaitTimeout;
}

void TIPCClient::Exchange(const TMessageData& request, IMessageData& answer) {
    answerValid_ = false;
    noAnswer_ = false;
    lastError_ = 0;
    answer.reset();
    TPipeFailure failure;
    bool done = WriteFrame(connection_.get(), request, failure);
    if (done) {
        answer = NewMessageData();
        done = ReadFrame(connection_.get(), *answer, failure) == TFrameRead::Complete;
    }
    if (done) {
        answerValid_ = true;
        return;
    }
    errorText_ = failure.text;
    lastError_ = failure.code;
    // Set only when connected and the failure was a time-out, so an undelivered request is never
    // marked as one the host received.
    noAnswer_ = connection_ && failure.code == kPipeErrTimeout;
}

void TIPCClient::Disconnect() {
    if (!connection_) return;
    WriteEndOfConnection(connection_.get());
    connection_.reset();
}

}  // namespace zr
