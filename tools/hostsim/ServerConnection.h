// The serving end of one client connection, with a stop signal: a read or write that has to wait for the
// peer also watches the server's stop descriptor, so that stopping never waits for a silent client.
// Accepting lives here too, because the server must see why an accept failed (out of file handles).
#pragma once

#include "platform/UPipeTransport.h"

#include <cstdint>
#include <memory>

namespace hostsim {

class TServerConnection final : public zr::IPipeConnection {
public:
    // Takes ownership of `fd` (non-blocking); `stopFd` becomes readable when the server stops.
    TServerConnection(int fd, int stopFd, int ioTimeoutMs);
    ~TServerConnection() override;
    TServerConnection(const TServerConnection&) = delete;
    TServerConnection& operator=(const TServerConnection&) = delete;

    bool Write(const void* data, size_t size, uint32_t& error) override;
    bool Read(void* data, size_t size, size_t& got, uint32_t& error) override;

private:
    // Waits until `events` are ready on the socket; false with the error code on timeout or stop.
    bool WaitReady(short events, uint32_t& error);

    int fd_;
    int stopFd_;
    int ioTimeoutMs_;
};

enum class TAcceptResult { Accepted, NothingPending, OutOfHandles };

// Accepts one pending connection on `listenFd`; a peer of another user is refused (closed) and counts as
// nothing pending. OutOfHandles: the process or the system has no file handle left for it.
TAcceptResult AcceptConnection(int listenFd, int stopFd, int ioTimeoutMs,
                               std::unique_ptr<zr::IPipeConnection>& connection);

}  // namespace hostsim
