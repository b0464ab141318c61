// One instance per job, and the message with which a second start wakes the running one. On Windows these
// are a named mutex and WM_COPYDATA to the windows of a class (the program's own hidden window of that
// class receives it, TWindowChannel); elsewhere an exclusive flock on
// <temporary root>mutex/<identity> and one socket per window at <temporary root>windows/<class>.<pid>,
// reached through the pipe stand-in (UPipeTransport.h), so both ends accept only the same user's peers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zr {

class TPipeListener;

// dwData of the message with which a second start asks the running windows to reload their job.
constexpr uint64_t kReactivateCopyData = 34654;
// The window class that the broadcast addresses.
constexpr const char* kFinalInvoiceWindowClass = "TPartPayMentsFrm";

enum class TMutexClaim {
    Owned,          // this process created the mutex and holds it
    AlreadyExists,  // another holder has it
    Failed,         // no handle: the lock file could not be opened
};

// The single-instance mutex of a job. Held from a successful Claim until the object is destroyed (the
// process ends with it); the descriptor is not inherited by child processes.
class TJobMutex {
public:
    // `folder` is where the POSIX stand-in keeps its lock files (<temporary root>mutex/, created when
    // missing); the Windows side ignores it and uses the identity as the mutex name.
    TJobMutex(std::string folder, std::string identity);
    ~TJobMutex();
    TJobMutex(const TJobMutex&) = delete;
    TJobMutex& operator=(const TJobMutex&) = delete;

    TMutexClaim Claim();
    bool Owned() const { return owned_; }
    // Why the last Claim answered Failed, as the system says it.
    const std::string& FailureText() const { return failure_; }
    // The lock file standing in for the mutex name (POSIX); any "/" and "%" of the identity are escaped,
    // "." and ".." too, so no identity leads out of the folder.
    std::string LockFile() const;

private:
    std::string folder_;
    std::string identity_;
    std::string failure_;
    bool owned_ = false;
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

// Sends the copy-data message (dwData, cbData bytes of `data`) to every window of `windowClass` and waits for
// each answer, as SendMessage does. Answers how many windows answered. POSIX: `folder` is the windows'
// socket folder; sockets that no longer answer and whose process is gone are removed, peers of other users
// are skipped.
int BroadcastCopyData(const std::string& folder, const std::string& windowClass, uint64_t dwData,
                      const std::string& data = {});

#ifdef _WIN32
// The receiving end on Windows: a hidden top-level Win32 window of `windowClass`, beside the program's
// visible windows (whose classes the GUI toolkit names). It belongs to the thread that creates it; the
// message reaches its window procedure whenever that thread dispatches messages (the GUI's event loop does
// so on its own), and the handler's result is the message's result. Without a handler the answer is 1.
class TWindowChannel {
public:
    using THandler = std::function<uint32_t(uint64_t dwData, const std::string& data)>;

    // `folder` is ignored (the POSIX side keeps its sockets there). Throws EOSError when the window class
    // cannot be registered or the window cannot be made.
    TWindowChannel(const std::string& folder, const std::string& windowClass);
    ~TWindowChannel();
    TWindowChannel(const TWindowChannel&) = delete;
    TWindowChannel& operator=(const TWindowChannel&) = delete;

    // The handler for the messages the event loop dispatches.
    void SetHandler(THandler handler);
    // For callers without an event loop: dispatches what has arrived for this thread, without waiting, with
    // `handler` answering copy-data messages. Answers how many of those were handled.
    int ServePending(const THandler& handler);
    // Waits up to `timeoutMs` (-1: no bound) until a message for this thread arrives; true when one did.
    bool WaitForActivity(int timeoutMs) const;
    // The window (an HWND).
    void* Window() const { return window_; }

    struct TState;  // defined in the source file

private:
    std::unique_ptr<TState> state_;
    void* window_ = nullptr;
};
#else
// How many senders a window reads at once; later ones wait in the socket's backlog for their turn.
constexpr size_t kMaxWindowChannelSenders = 4;
// The time a sender has for its whole message, from its connection on.
constexpr int kWindowChannelMessageMs = 5000;

// The receiving end of one window: listens on <folder><windowClass>.<pid> (the folder is created when
// missing; a stale socket of a dead process with this pid is replaced, and the sockets that windows of
// ended processes left behind are removed). The socket goes when the object does. Nothing here ever waits
// for a sender: its bytes are collected as they come, so a silent or slow peer cannot hold the window.
class TWindowChannel {
public:
    using THandler = std::function<uint32_t(uint64_t dwData, const std::string& data)>;
    // Milliseconds of a steady clock; the deadlines of the senders are measured on it.
    using TClock = std::function<int64_t()>;

    // Throws EOSError when the folder cannot be made or the socket cannot be bound. `clock` defaults to the
    // steady clock.
    TWindowChannel(const std::string& folder, const std::string& windowClass, TClock clock = {});
    ~TWindowChannel();
    TWindowChannel(const TWindowChannel&) = delete;
    TWindowChannel& operator=(const TWindowChannel&) = delete;

    // The listening descriptor, for poll() or a socket notifier of the event loop; worth watching only while
    // Accepting().
    int Handle() const;
    const std::string& SocketPath() const;
    // False while kMaxWindowChannelSenders senders are being read.
    bool Accepting() const;
    // The descriptors of the senders whose message is still arriving, to be watched for reading.
    std::vector<int> SenderHandles() const;
    // Milliseconds until the earliest sender's deadline (0 when passed), -1 when no sender is being read.
    int64_t MsUntilNextDeadline() const;
    // Without waiting: drops senders whose deadline has passed, accepts new ones while there is room, takes
    // the bytes that have arrived, and for every complete message runs `handler` and writes back its result.
    // Answers how many messages were handled; peers of other users and malformed messages are dropped.
    int ServePending(const THandler& handler);
    // Waits up to `timeoutMs` (-1: no bound) until the socket or a sender has something, for callers
    // without an event loop; true when there is.
    bool WaitForActivity(int timeoutMs) const;

private:
    struct TSender;
    std::unique_ptr<TPipeListener> listener_;
    TClock clock_;
    std::vector<std::unique_ptr<TSender>> senders_;
};

// The socket name of a window of `windowClass` in process `pid`.
std::string WindowChannelName(const std::string& windowClass, uint32_t pid);
#endif

}  // namespace zr
