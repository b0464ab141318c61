/*
 * Runs a fake pipe server for the host-link tests on a background thread. The constructor creates
 * the listener and starts a loop that accepts connections and passes each one to the handler in
 * turn, counting them as it goes. The destructor stops that loop and joins the thread. On Windows
 * it stops through the stopping_ flag and the listener's Stop. On POSIX a poll on the listener and
 * a self-pipe is woken by one written byte. Answering and Silent build handlers that read request
 * frames in server mode, and Int64Bytes builds raw length fields for hand-made frames.
 */
#include "HostLinkTestSupport.h"

#include "data/files/UFileServices.h"
#include "data/files/UFolders.h"
#include "hostlink/UExchangeClient.h"
#include "hostlink/UIPCClient.h"
#include "hostlink/UIPCFrame.h"

#include "support/TestFiles.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#ifdef _WIN32
#include <windows.h>
#else
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zr::test {

#ifdef _WIN32
TFakePeer::TFakePeer(const std::string& serverName, Handler handler) : handler_(std::move(handler)) {
    listener_ = std::make_unique<TPipeListener>(serverName, PIPE_UNLIMITED_INSTANCES);
    thread_ = std::thread([this] {
        for (;;) {
            // The peer's own reads are bounded so that a test that goes wrong fails instead of hanging.
            std::unique_ptr<IPipeConnection> connection = listener_->Accept(10000, -1);
            // The loop can only end here. So the destructor's join waits until Accept returns, and
            // only then is the flag set before Stop seen.
            if (stopping_) return;
            // A null connection, from a time-out or a failed accept, is not an error for the peer:
            // it just listens again.
            if (!connection) continue;
            ++connections_;
            handler_(*connection);
        }
    });
}

TFakePeer::~TFakePeer() {
    // The flag must be set before Stop, so the thread finds it set as soon as Accept returns.
    stopping_ = true;
    listener_->Stop();
    thread_.join();
}
#else
TFakePeer::TFakePeer(const std::string& serverName, Handler handler) : handler_(std::move(handler)) {
    std::string folder = PipeSocketFolder();
    // The result is ignored because the folder may already exist; mode 0700 keeps it to the owner.
    mkdir(folder.c_str(), 0700);
    listener_ = std::make_unique<TPipeListener>(folder, serverName);
    // The self-pipe is created before the thread starts, because the thread polls its read end
    // from the first pass.
    if (pipe(stopPipe_) != 0) throw std::runtime_error("pipe failed");
    thread_ = std::thread([this] {
        for (;;) {
            pollfd entries[2] = {{listener_->Handle(), POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
            // A failed poll, such as one interrupted by a signal, just polls again; -1 waits
            // without limit.
            if (poll(entries, 2, -1) < 0) continue;
            // The stop pipe is checked before accepting, so a connection that is already pending
            // is not served after stop.
            if (entries[1].revents != 0) return;
            // The peer's own reads are bounded so that a test that goes wrong fails instead of hanging.
            std::unique_ptr<IPipeConnection> connection = listener_->Accept(10000);
            if (!connection) continue;
            ++connections_;
            handler_(*connection);
        }
    });
}

TFakePeer::~TFakePeer() {
    (void)!write(stopPipe_[1], "x", 1);
    thread_.join();
    close(stopPipe_[0]);
    close(stopPipe_[1]);
}
#endif

TFakePeer::Handler Answering(std::function<std::string(TMessageData& request)> answerFor) {
    return [answerFor](IPipeConnection& connection) {
        for (;;) {
            TMessageData request;
            TPipeFailure failure;
            // Reading in server mode (true) turns the end-of-connection mark into EndOfConnection.
            // Any result other than Complete ends this connection's handler.
            if (ReadFrame(&connection, request, failure, true) != TFrameRead::Complete) return;
            TMessageData answer;
            answer.Data.WriteText(kValueData, answerFor(request));
            if (!WriteFrame(&connection, answer, failure)) return;
        }
    };
}

TFakePeer::Handler Silent(std::atomic<int>* requests) {
    return [requests](IPipeConnection& connection) {
        for (;;) {
            TMessageData request;
            TPipeFailure failure;
            if (ReadFrame(&connection, request, failure, true) != TFrameRead::Complete) return;
            // A null counter is allowed and only skips the counting.
            if (requests != nullptr) ++*requests;
        }
    };
}

std::string Int64Bytes(int64_t value) {
    std::string bytes(8, '\0');
    // Byte i holds bits 8i to 8i+7, so the bytes are little-endian. For example, 1 gives 01
    // followed by seven 00, and -1 gives eight FF. The cast to uint64_t makes the shifts of
    // negative values well defined.
    for (size_t i = 0; i < 8; ++i) bytes[i] = static_cast<char>((static_cast<uint64_t>(value) >> (8 * i)) & 0xFF);
    return bytes;
}

void WriteExchangeServiceFile(const std::vector<std::string>& servers) {
    SaveLinesRetry(servers, ExchangeServiceFile());
}

}  // namespace zr::test
