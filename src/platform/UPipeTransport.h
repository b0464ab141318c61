// The named pipe of the host's exchange service behind one interface: real named pipes on Windows, Unix
// domain stream sockets at <temporary root>pipe/NAME elsewhere. Both sides report Windows system error
// codes, so the host link shows the same numbers on every platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace zr {

// System error codes of the pipe (Windows numbering).
constexpr uint32_t kPipeErrFileNotFound = 2;      // no instance of the pipe exists
constexpr uint32_t kPipeErrAccessDenied = 5;      // the peer runs as another user
constexpr uint32_t kPipeErrInvalidHandle = 6;     // I/O on a connection that was never opened
constexpr uint32_t kPipeErrInvalidData = 13;      // the peer announced a length we refuse
constexpr uint32_t kPipeErrBadNetPath = 53;       // a computer other than "." (remote pipes)
constexpr uint32_t kPipeErrBrokenPipe = 109;      // the peer closed the connection
constexpr uint32_t kPipeErrSemTimeout = 121;      // waiting for a free instance ran out of time
constexpr uint32_t kPipeErrInvalidName = 123;     // a pipe name that cannot be mapped to a socket
constexpr uint32_t kPipeErrFilenameTooLong = 206;
constexpr uint32_t kPipeErrBusy = 231;            // every instance of the pipe is busy
constexpr uint32_t kPipeErrMoreData = 234;        // message-mode read: more of the message is waiting
constexpr uint32_t kPipeErrWaitTimeout = 258;
constexpr uint32_t kPipeErrTimeout = 1460;        // the peer stayed silent longer than the I/O bound
// A POSIX errno without a Windows counterpart is reported with the customer bit set: 0x20000000 | errno.
constexpr uint32_t kPipeErrPosixBase = 0x20000000;

// The I/O bound of a connection that never waits: a read or write that the peer is not ready for fails at
// once with kPipeErrTimeout, nothing lost.
constexpr int kPipeNoWait = -1;

// One open connection. Owned by one thread at a time; closing happens in the destructor.
class IPipeConnection {
public:
    virtual ~IPipeConnection() = default;
    // The descriptor to watch for readiness (POSIX); -1 where there is none.
    virtual int Handle() const { return -1; }
    // Writes all `size` bytes; false and the error code when the peer is gone or stayed silent too long.
    virtual bool Write(const void* data, size_t size, uint32_t& error) = 0;
    // One read of at most `size` bytes; `got` is how many arrived. False and the error code on failure
    // (kPipeErrBrokenPipe when the peer closed); kPipeErrMoreData comes with `got` > 0 and is no loss.
    virtual bool Read(void* data, size_t size, size_t& got, uint32_t& error) = 0;
};

// Opens connections to pipes by name ("\\.\pipe\NAME").
class IPipeTransport {
public:
    virtual ~IPipeTransport() = default;
    // Opens the pipe for reading and writing; all later reads and writes together end `ioTimeoutMs` after
    // the open (0: no bound; kPipeNoWait: they never wait), so a peer that trickles its bytes cannot hold
    // the caller longer than a silent one. Null and the error code on failure: kPipeErrFileNotFound when no instance
    // exists, kPipeErrBusy when all are busy, kPipeErrAccessDenied for a peer of another user.
    virtual std::unique_ptr<IPipeConnection> Open(const std::string& pipeName, int ioTimeoutMs,
                                                  uint32_t& error) = 0;
    // Waits up to `timeoutMs` (0: the server's default wait) for a free instance; fails at once with
    // kPipeErrFileNotFound when no instance exists, with kPipeErrSemTimeout when the time runs out.
    virtual bool Wait(const std::string& pipeName, int timeoutMs, uint32_t& error) = 0;
};

// The transport of this platform. `socketFolder` is where the POSIX stand-in finds the servers' sockets
// (<temporary root>pipe/); the Windows side ignores it.
std::unique_ptr<IPipeTransport> CreatePipeTransport(const std::string& socketFolder);

#ifdef _WIN32
// The serving end of a named pipe, for the Windows test peer that stands in for the host: instances of
// \\.\pipe\NAME, one per client. While `maxInstances` clients are connected, further clients find the
// pipe busy (kPipeErrBusy) until one of them is let go.
class TPipeListener {
public:
    // Creates the first instance; throws EOSError when another process already serves the name.
    TPipeListener(const std::string& serverName, int maxInstances);
    ~TPipeListener();
    TPipeListener(const TPipeListener&) = delete;
    TPipeListener& operator=(const TPipeListener&) = delete;
    // Waits up to `waitMs` (-1: no bound) for a client; null when none came, on Stop, or when no instance
    // could be created (all are in use). Reads and writes of the connection end `ioTimeoutMs` after it.
    std::unique_ptr<IPipeConnection> Accept(int ioTimeoutMs, int waitMs);
    // Ends a waiting Accept and every later one; for another thread.
    void Stop();

private:
    bool CreateInstance(bool first);
    std::wstring name_;
    int maxInstances_;
    void* instance_ = nullptr;  // the instance waiting for the next client
    void* connected_ = nullptr;  // signalled when a client connects to it
    void* stop_ = nullptr;
};
#else
// A descriptor (-1: none) that, once readable, ends every wait of the connections opened from then on as if
// the peer had gone: the program's end was asked for (SIGTERM) and must not wait for a slow host.
void SetPipeStopHandle(int fd);

// The socket path standing in for `pipeName` in `socketFolder`; empty with the error code when the name
// has no stand-in (another computer, an empty name, "." or "..", a "/", or a path too long for a socket).
std::string PipeSocketPath(const std::string& socketFolder, const std::string& pipeName, uint32_t& error);

// The serving end of the POSIX stand-in, for the host stand-in. Removes its socket file when destroyed.
enum class TAcceptResult { Accepted, NothingPending, OutOfHandles };

class TPipeListener {
public:
    // Listens on <socketFolder>serverName (the folder must exist). Throws EOSError when the name has no
    // stand-in or a live server already listens there; a stale socket file is replaced.
    TPipeListener(const std::string& socketFolder, const std::string& serverName);
    ~TPipeListener();
    TPipeListener(const TPipeListener&) = delete;
    TPipeListener& operator=(const TPipeListener&) = delete;
    // The listening descriptor, for poll().
    int Handle() const { return fd_; }
    const std::string& SocketPath() const { return path_; }
    // Accepts one pending connection; null when none is pending or the peer runs as another user.
    std::unique_ptr<IPipeConnection> Accept(int ioTimeoutMs);
    // The same for a server that must know why nothing was accepted (OutOfHandles: no file handle left, the
    // connection waits in the backlog) and that stops: once `stopFd` (-1: none) becomes readable, the
    // connection's waits for the peer end as if the peer had gone.
    TAcceptResult Accept(int ioTimeoutMs, int stopFd, std::unique_ptr<IPipeConnection>& connection);

private:
    int fd_ = -1;
    std::string path_;
};
#endif

}  // namespace zr
