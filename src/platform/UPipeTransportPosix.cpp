// POSIX side of the pipe: a Unix domain stream socket per server name stands in for the named pipe. The
// sockets are non-blocking; every wait for the peer goes through poll() so that the I/O bound holds.
#ifndef _WIN32

#include "UPipeTransport.h"

#include "UClock.h"
#include "UOSError.h"
#include "UPlatformFiles.h"
#include "UPlatformFolders.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace zr {
namespace {

// The wait a server asks for when the client passes 0 (NMPWAIT_USE_DEFAULT_WAIT); servers made with the
// usual library defaults wait 50 ms.
constexpr int kDefaultServerWaitMs = 50;
// Pause between two attempts while every instance is busy.
constexpr int kBusyPollMs = 2;
// Pipes of this computer; the stand-in has no remote pipes.
const std::string kLocalPipePrefix = "\\\\.\\pipe\\";

uint32_t PipeErrorFromErrno(int errorNumber) {
    switch (errorNumber) {
        case ENOENT:
        case ECONNREFUSED:
        case ENOTDIR:
            return kPipeErrFileNotFound;
        case EACCES:
        case EPERM:
            return kPipeErrAccessDenied;
        case EAGAIN:
            return kPipeErrBusy;
        case EPIPE:
        case ECONNRESET:
        case ENOTCONN:
            return kPipeErrBrokenPipe;
        case ENAMETOOLONG:
            return kPipeErrFilenameTooLong;
        case EBADF:
            return kPipeErrInvalidHandle;
        default:
            return kPipeErrPosixBase | static_cast<uint32_t>(errorNumber);
    }
}

// The server part of "\\.\pipe\NAME"; empty with the error code when there is none or it is unusable.
std::string ServerPartOf(const std::string& pipeName, uint32_t& error) {
    if (pipeName.rfind(kLocalPipePrefix, 0) != 0) {
        error = pipeName.rfind("\\\\", 0) == 0 ? kPipeErrBadNetPath : kPipeErrInvalidName;
        return {};
    }
    std::string server = pipeName.substr(kLocalPipePrefix.size());
    // The name becomes a file name in the socket folder: nothing may lead out of it.
    if (server.empty() || server == "." || server == ".." || server.find('/') != std::string::npos ||
        server.find('\0') != std::string::npos) {
        error = kPipeErrInvalidName;
        return {};
    }
    return server;
}

// A socket's address. sun_path holds 107 bytes, less than a deep temporary folder needs: a longer path is
// reached through a descriptor of its folder ("/proc/self/fd/N/name"), held while the address is in use.
class TSocketAddress {
public:
    TSocketAddress() = default;
    ~TSocketAddress() {
        if (folderFd_ >= 0) close(folderFd_);
    }
    TSocketAddress(const TSocketAddress&) = delete;
    TSocketAddress& operator=(const TSocketAddress&) = delete;

    bool Fill(const std::string& path, uint32_t& error) {
        std::string native = ToNativePath(path);
        std::memset(&address_, 0, sizeof address_);
        address_.sun_family = AF_UNIX;
        if (native.size() >= sizeof address_.sun_path) {
            const size_t slash = native.rfind('/');
            if (slash == std::string::npos || slash + 1 == native.size()) {
                error = kPipeErrFilenameTooLong;
                return false;
            }
            if (folderFd_ >= 0) close(folderFd_);
            folderFd_ = open(slash == 0 ? "/" : native.substr(0, slash).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (folderFd_ < 0) {
                error = PipeErrorFromErrno(errno);
                return false;
            }
            native = "/proc/self/fd/" + std::to_string(folderFd_) + native.substr(slash);
            if (native.size() >= sizeof address_.sun_path) {
                error = kPipeErrFilenameTooLong;
                return false;
            }
        }
        std::memcpy(address_.sun_path, native.data(), native.size());
        return true;
    }
    const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&address_); }
    socklen_t Size() const { return sizeof address_; }

private:
    sockaddr_un address_{};
    int folderFd_ = -1;
};

// Waits until `fd` is ready for `events`; false with kPipeErrTimeout when the bound passes first. A stop
// descriptor (-1: none) that becomes readable cuts the wait as if the peer had gone.
bool WaitReady(int fd, short events, int timeoutMs, int stopFd, uint32_t& error) {
    pollfd entries[2] = {{fd, events, 0}, {stopFd, POLLIN, 0}};
    for (;;) {
        const int wait = timeoutMs > 0 ? timeoutMs : (timeoutMs == kPipeNoWait ? 0 : -1);
        int ready = poll(entries, stopFd >= 0 ? 2 : 1, wait);
        if (ready > 0 && stopFd >= 0 && entries[1].revents != 0) {
            error = kPipeErrBrokenPipe;
            return false;
        }
        if (ready > 0) return true;
        if (ready == 0) {
            error = kPipeErrTimeout;
            return false;
        }
        if (errno != EINTR) {
            error = PipeErrorFromErrno(errno);
            return false;
        }
    }
}

std::atomic<int> gStopFd{-1};

class TSocketConnection final : public IPipeConnection {
public:
    // `deadline` (MonotonicMs, 0: none) ends all waits together; `ioTimeoutMs` bounds each one.
    TSocketConnection(int fd, int ioTimeoutMs, int stopFd = -1, int64_t deadline = 0)
        : fd_(fd), ioTimeoutMs_(ioTimeoutMs), stopFd_(stopFd), deadline_(deadline) {}
    ~TSocketConnection() override { close(fd_); }
    TSocketConnection(const TSocketConnection&) = delete;
    TSocketConnection& operator=(const TSocketConnection&) = delete;

    int Handle() const override { return fd_; }

    bool Write(const void* data, size_t size, uint32_t& error) override {
        const char* bytes = static_cast<const char*>(data);
        while (size > 0) {
            ssize_t sent = send(fd_, bytes, size, MSG_NOSIGNAL);
            if (sent > 0) {
                bytes += sent;
                size -= static_cast<size_t>(sent);
                continue;
            }
            if (sent < 0 && errno == EINTR) continue;
            if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                if (!WaitReady(fd_, POLLOUT, WaitMs(), stopFd_, error)) return false;
                continue;
            }
            error = PipeErrorFromErrno(sent < 0 ? errno : EPIPE);
            return false;
        }
        return true;
    }

    bool Read(void* data, size_t size, size_t& got, uint32_t& error) override {
        got = 0;
        for (;;) {
            ssize_t received = recv(fd_, data, size, 0);
            if (received > 0) {
                got = static_cast<size_t>(received);
                return true;
            }
            if (received == 0) {
                error = kPipeErrBrokenPipe;
                return false;
            }
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                if (!WaitReady(fd_, POLLIN, WaitMs(), stopFd_, error)) return false;
                continue;
            }
            error = PipeErrorFromErrno(errno);
            return false;
        }
    }

private:
    // The bound of the next wait: the I/O bound, cut to what is left before the deadline.
    int WaitMs() const {
        if (deadline_ == 0 || ioTimeoutMs_ == kPipeNoWait) return ioTimeoutMs_;
        const int64_t left = deadline_ - MonotonicMs();
        if (left <= 0) return kPipeNoWait;
        return ioTimeoutMs_ > 0 ? static_cast<int>(std::min<int64_t>(ioTimeoutMs_, left)) : static_cast<int>(left);
    }

    int fd_;
    int ioTimeoutMs_;
    int stopFd_;
    int64_t deadline_;
};

// The peer must run as the user this process runs as; any other peer counts as a failed open.
bool PeerIsSameUser(int fd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
    return static_cast<uint32_t>(credentials.uid) == CurrentUserId();
}

// One non-blocking connect attempt; the descriptor, or -1 and the error code.
int ConnectOnce(const std::string& path, uint32_t& error) {
    TSocketAddress address;
    if (!address.Fill(path, error)) return -1;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        error = PipeErrorFromErrno(errno);
        return -1;
    }
    int result;
    do {
        result = connect(fd, address.Get(), address.Size());
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        error = PipeErrorFromErrno(errno);
        close(fd);
        return -1;
    }
    return fd;
}

class TSocketTransport final : public IPipeTransport {
public:
    explicit TSocketTransport(std::string socketFolder) : socketFolder_(std::move(socketFolder)) {}
    ~TSocketTransport() override {
        if (pendingFd_ >= 0) close(pendingFd_);
    }
    TSocketTransport(const TSocketTransport&) = delete;
    TSocketTransport& operator=(const TSocketTransport&) = delete;

    std::unique_ptr<IPipeConnection> Open(const std::string& pipeName, int ioTimeoutMs,
                                          uint32_t& error) override {
        std::string path = PipeSocketPath(socketFolder_, pipeName, error);
        if (path.empty()) return nullptr;
        int fd = -1;
        // A successful Wait already holds a connection to this pipe: that instance is ours.
        if (pendingFd_ >= 0 && pendingPath_ == path) {
            fd = pendingFd_;
            pendingFd_ = -1;
        } else {
            fd = ConnectOnce(path, error);
            if (fd < 0) return nullptr;
        }
        if (!PeerIsSameUser(fd)) {
            close(fd);
            error = kPipeErrAccessDenied;
            return nullptr;
        }
        const int64_t deadline = ioTimeoutMs > 0 ? MonotonicMs() + ioTimeoutMs : 0;
        return std::make_unique<TSocketConnection>(fd, ioTimeoutMs, gStopFd.load(), deadline);
    }

    bool Wait(const std::string& pipeName, int timeoutMs, uint32_t& error) override {
        std::string path = PipeSocketPath(socketFolder_, pipeName, error);
        if (path.empty()) return false;
        if (timeoutMs <= 0) timeoutMs = kDefaultServerWaitMs;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            int fd = ConnectOnce(path, error);
            if (fd >= 0) {
                if (pendingFd_ >= 0) close(pendingFd_);
                pendingFd_ = fd;
                pendingPath_ = path;
                return true;
            }
            // Like WaitNamedPipe, a pipe without any instance fails at once.
            if (error != kPipeErrBusy) return false;
            if (std::chrono::steady_clock::now() >= deadline) {
                error = kPipeErrSemTimeout;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(kBusyPollMs));
        }
    }

private:
    std::string socketFolder_;
    int pendingFd_ = -1;
    std::string pendingPath_;
};

}  // namespace

void SetPipeStopHandle(int fd) { gStopFd.store(fd); }

std::string PipeSocketPath(const std::string& socketFolder, const std::string& pipeName, uint32_t& error) {
    std::string server = ServerPartOf(pipeName, error);
    if (server.empty()) return {};
    std::string path = socketFolder;
    if (!path.empty() && path.back() != kPathDelim) path += kPathDelim;
    path += server;
    TSocketAddress address;
    if (!address.Fill(path, error)) return {};
    return path;
}

std::unique_ptr<IPipeTransport> CreatePipeTransport(const std::string& socketFolder) {
    return std::make_unique<TSocketTransport>(socketFolder);
}

TPipeListener::TPipeListener(const std::string& socketFolder, const std::string& serverName) {
    uint32_t error = 0;
    path_ = PipeSocketPath(socketFolder, kLocalPipePrefix + serverName, error);
    if (path_.empty()) throw EOSError("Kein g\xFCltiger Servername: " + serverName);
    TSocketAddress address;
    address.Fill(path_, error);
    // A socket file may be left over from a server that was killed; one that still answers is in use.
    int probe = ConnectOnce(path_, error);
    if (probe >= 0) {
        close(probe);
        path_.clear();
        throw EOSError("Der Servername " + serverName + " wird bereits bedient.");
    }
    if (error == kPipeErrBusy) {
        path_.clear();
        throw EOSError("Der Servername " + serverName + " wird bereits bedient.");
    }
    unlink(ToNativePath(path_).c_str());
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd_ < 0) throw EOSError("socket: " + SystemErrorText(errno));
    // Only the owner may connect; the peer check on both ends stays the real guard.
    mode_t previous = umask(0077);
    int bound = bind(fd_, address.Get(), address.Size());
    int bindError = errno;
    umask(previous);
    if (bound != 0 || listen(fd_, SOMAXCONN) != 0) {
        int listenError = bound != 0 ? bindError : errno;
        close(fd_);
        fd_ = -1;
        std::string path = path_;
        if (bound == 0) unlink(ToNativePath(path_).c_str());
        path_.clear();
        throw EOSError(path + ": " + SystemErrorText(listenError));
    }
}

TPipeListener::~TPipeListener() {
    if (fd_ >= 0) close(fd_);
    if (!path_.empty()) unlink(ToNativePath(path_).c_str());
}

std::unique_ptr<IPipeConnection> TPipeListener::Accept(int ioTimeoutMs) {
    std::unique_ptr<IPipeConnection> connection;
    Accept(ioTimeoutMs, -1, connection);
    return connection;
}

TAcceptResult TPipeListener::Accept(int ioTimeoutMs, int stopFd, std::unique_ptr<IPipeConnection>& connection) {
    int fd;
    do {
        fd = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // The pending connection stays in the backlog: the listening socket stays readable until a handle
        // is free again, so a server has to pause instead of polling straight back here.
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
            return TAcceptResult::OutOfHandles;
        return TAcceptResult::NothingPending;
    }
    if (!PeerIsSameUser(fd)) {
        close(fd);
        return TAcceptResult::NothingPending;
    }
    connection = std::make_unique<TSocketConnection>(fd, ioTimeoutMs, stopFd);
    return TAcceptResult::Accepted;
}

}  // namespace zr

#endif  // !_WIN32
