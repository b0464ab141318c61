// The serving loop of the host stand-in: listens on the pipe stand-in under its server name, is listed
// in the exchange-service file while it serves, and answers each connection on a thread of its own
// (request frames until the end-of-connection mark).
#pragma once

#include "HostCommands.h"
#include "platform/UPipeTransport.h"

#include <atomic>
#include <list>
#include <memory>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace hostsim {

// How long a connected client may stay silent before the server drops the connection.
constexpr int kServerIoTimeoutMs = 30000;
// At most this many connections are served at once; further clients wait in the listen backlog.
constexpr int kMaxConnections = 64;
// How long accepting pauses when the process has no file handle left for a new connection.
constexpr int kAcceptBackoffMs = 100;

class THostServer {
public:
    // Starts listening and registers the server name; throws on failure (name in use, no temp root).
    THostServer(const std::string& serverName, THostCommands& commands);
    // Unregisters, stops listening, cuts the connections waiting for their clients, lets the requests
    // being answered finish, and returns only when every connection thread has ended: the commands,
    // the database and the request log outlive every use of them.
    ~THostServer();
    THostServer(const THostServer&) = delete;
    THostServer& operator=(const THostServer&) = delete;

    // Serves until `wakeFd` becomes readable and `onWake` answers false.
    void Serve(int wakeFd, const std::function<bool()>& onWake);

private:
    struct TWorker {
        std::thread thread;
        bool done = false;
    };
    void HandleConnection(std::unique_ptr<zr::IPipeConnection> connection, TWorker* worker);
    // Joins the threads whose connection has ended.
    void ReapFinished();

    std::string serverName_;
    THostCommands& commands_;
    std::unique_ptr<zr::TPipeListener> listener_;
    // Readable once stopping begins (never drained): every waiting connection watches it.
    int stopFd_ = -1;
    // Signalled by a connection thread that has ended, so that the serving loop reaps it and accepts again.
    int finishedFd_ = -1;
    std::atomic<bool> stopping_{false};
    std::mutex lock_;
    std::list<TWorker> workers_;
    int active_ = 0;
};

}  // namespace hostsim
