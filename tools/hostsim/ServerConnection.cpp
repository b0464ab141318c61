/*
 * Serves one non-blocking socket connection. When a read or write would block, it waits with poll
 * on the socket and on the stop descriptor together. AcceptConnection creates these connections
 * from a listening socket and keeps out peers of other users. Failures are reported as pipe error
 * codes: a POSIX errno is or-ed onto kPipeErrPosixBase, a lost peer or a stop becomes
 * kPipeErrBrokenPipe, and an expired wait becomes kPipeErrTimeout.
 */
#include "ServerConnection.h"

#include "platform/UPlatformFolders.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace hostsim {

TServerConnection::TServerConnection(int fd, int stopFd, int ioTimeoutMs)
    : fd_(fd), stopFd_(stopFd), ioTimeoutMs_(ioTimeoutMs) {}

// Only the socket is owned; stopFd_ belongs to the server and stays open.
TServerConnection::~TServerConnection() { close(fd_); }

bool TServerConnection::WaitReady(short events, uint32_t& error) {
    for (;;) {
        pollfd entries[2] = {{fd_, events, 0}, {stopFd_, POLLIN, 0}};
        // A timeout of zero or less waits without limit; the limit applies to each wait, not to a
        // whole Read or Write.
        int ready = poll(entries, 2, ioTimeoutMs_ > 0 ? ioTimeoutMs_ : -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) {
            error = zr::kPipeErrPosixBase | static_cast<uint32_t>(errno);
            return false;
        }
        if (ready == 0) {
            error = zr::kPipeErrTimeout;
            return false;
        }
        // Stopping cuts the connection as if the client had gone.
        if (entries[1].revents != 0) {
            error = zr::kPipeErrBrokenPipe;
            return false;
        }
        // An error or hang-up on the socket also counts as ready, and the send or recv that
        // follows reports it.
        return true;
    }
}

bool TServerConnection::Write(const void* data, size_t size, uint32_t& error) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // MSG_NOSIGNAL makes a closed peer show up as EPIPE instead of raising SIGPIPE.
        ssize_t sent = send(fd_, bytes, size, MSG_NOSIGNAL);
        if (sent > 0) {
            bytes += sent;
            size -= static_cast<size_t>(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!WaitReady(POLLOUT, error)) return false;
            continue;
        }
        // EPIPE, ECONNRESET and a send that returned 0 all count as a lost peer; any other errno
        // keeps its own code.
        error = sent < 0 && errno != EPIPE && errno != ECONNRESET
                    ? zr::kPipeErrPosixBase | static_cast<uint32_t>(errno)
                    : zr::kPipeErrBrokenPipe;
        return false;
    }
    return true;
}

bool TServerConnection::Read(void* data, size_t size, size_t& got, uint32_t& error) {
    got = 0;
    for (;;) {
        // Returns after the first chunk that arrives, so got may be smaller than size, and the
        // caller has to loop.
        ssize_t received = recv(fd_, data, size, 0);
        if (received > 0) {
            got = static_cast<size_t>(received);
            return true;
        }
        // A recv result of 0 means the peer closed the connection in order; it is reported the
        // same way as a reset.
        if (received == 0 || errno == ECONNRESET) {
            error = zr::kPipeErrBrokenPipe;
            return false;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!WaitReady(POLLIN, error)) return false;
            continue;
        }
        error = zr::kPipeErrPosixBase | static_cast<uint32_t>(errno);
        return false;
    }
}

TAcceptResult AcceptConnection(int listenFd, int stopFd, int ioTimeoutMs,
                               std::unique_ptr<zr::IPipeConnection>& connection) {
    int fd;
    do {
        // SOCK_NONBLOCK is required, because TServerConnection relies on EAGAIN to switch to poll.
        fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // The pending connection stays in the backlog: the listening socket stays readable until a
        // handle is free again, so the caller has to pause instead of polling straight back here.
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
            return TAcceptResult::OutOfHandles;
        return TAcceptResult::NothingPending;
    }
    ucred peer{};
    socklen_t length = sizeof peer;
    // A failed credential query is refused in the same way as a foreign uid; the socket is closed
    // and the caller simply carries on.
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || static_cast<uint32_t>(peer.uid) != zr::CurrentUserId()) {
        close(fd);
        return TAcceptResult::NothingPending;
    }
    connection = std::make_unique<TServerConnection>(fd, stopFd, ioTimeoutMs);
    return TAcceptResult::Accepted;
}

}  // namespace hostsim
