// Test helpers of the host link: a private temporary folder and a fake peer that serves the pipe
// stand-in from a thread, so the client is tested against real sockets without a host.
#pragma once

#include "hostlink/UMessageData.h"
#include "platform/UPipeTransport.h"
#include "support/TestFiles.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace zr::test {

// Points the temporary folder at a fresh folder for the lifetime of the object and removes it afterwards;
// on POSIX below /tmp/, so that the sockets' paths stay short whatever TMPDIR says.
class TScopedTempDir : public ScopedTempRoot {
public:
#ifdef _WIN32
    TScopedTempDir() = default;
#else
    TScopedTempDir() : ScopedTempRoot("/tmp/") {}
#endif
};

// Serves `serverName` in the current temporary root's pipe folder (on Windows the named pipe); every
// connection is handed to the handler on the peer's thread, one at a time.
class TFakePeer {
public:
    using Handler = std::function<void(IPipeConnection& connection)>;
    TFakePeer(const std::string& serverName, Handler handler);
    ~TFakePeer();
    TFakePeer(const TFakePeer&) = delete;
    TFakePeer& operator=(const TFakePeer&) = delete;
    int Connections() const { return connections_.load(); }

private:
    std::unique_ptr<TPipeListener> listener_;
    Handler handler_;
    std::atomic<int> connections_{0};
    std::atomic<bool> stopping_{false};
    int stopPipe_[2] = {-1, -1};
    std::thread thread_;
};

// A handler that answers every request with `answerFor(request)` as "DATA" (nothing when empty) and
// then waits for the end-of-connection mark; `seen` (when given) receives each request body.
TFakePeer::Handler Answering(std::function<std::string(TMessageData& request)> answerFor);

// A handler that reads every request and never answers, holding the connection until the client closes
// it: a host that accepted the request and hangs. `requests` (when given) counts the requests read.
TFakePeer::Handler Silent(std::atomic<int>* requests = nullptr);

// Raw little-endian 64-bit length bytes, for hand-made frames.
std::string Int64Bytes(int64_t value);

// Writes the server names, one a line, to the exchange-service file of the current temporary root.
void WriteExchangeServiceFile(const std::vector<std::string>& servers);

}  // namespace zr::test
