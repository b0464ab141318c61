// The serving loop of the host stand-in: listens on the pipe stand-in under its server name, is listed
// in the exchange-service file while it serves, and answers each connection on a thread of its own
// (request frames until the end-of-connection mark).
#pragma once

#include "HostCommands.h"
#include "platform/UPipeTransport.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace hostsim {

// How long a connected client may stay silent before the server drops the connection.
constexpr int kServerIoTimeoutMs = 30000;

class THostServer {
public:
    // Starts listening and registers the server name; throws on failure (name in use, no temp root).
    THostServer(const std::string& serverName, THostCommands& commands);
    // Unregisters, stops listening and waits (bounded) for the connections still being served.
    ~THostServer();
    THostServer(const THostServer&) = delete;
    THostServer& operator=(const THostServer&) = delete;

    // Serves until `wakeFd` becomes readable and `onWake` answers false.
    void Serve(int wakeFd, const std::function<bool()>& onWake);

private:
    void HandleConnection(std::unique_ptr<zr::IPipeConnection> connection);

    std::string serverName_;
    THostCommands& commands_;
    std::unique_ptr<zr::TPipeListener> listener_;
    std::mutex lock_;
    std::condition_variable idle_;
    int active_ = 0;
};

}  // namespace hostsim
