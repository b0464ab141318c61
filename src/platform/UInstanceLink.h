// One instance per job, and the message with which a second start wakes the running one. On Windows these
// are a named mutex and WM_COPYDATA to the windows of a class; elsewhere an exclusive flock on
// <temporary root>mutex/<identity> and one socket per window at <temporary root>windows/<class>.<pid>,
// reached through the pipe stand-in (UPipeTransport.h), so both ends accept only the same user's peers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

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

#ifndef _WIN32
// The receiving end of one window: listens on <folder><windowClass>.<pid> (the folder is created when
// missing; a stale socket of a dead process with this pid is replaced, and the sockets that windows of
// ended processes left behind are removed). The socket goes when the object does.
class TWindowChannel {
public:
    using THandler = std::function<uint32_t(uint64_t dwData, const std::string& data)>;

    TWindowChannel(const std::string& folder, const std::string& windowClass);
    ~TWindowChannel();
    TWindowChannel(const TWindowChannel&) = delete;
    TWindowChannel& operator=(const TWindowChannel&) = delete;

    // The listening descriptor, for poll() or a socket notifier of the event loop.
    int Handle() const;
    const std::string& SocketPath() const;
    // Serves every pending sender: reads its message, runs `handler` and writes back its result. Answers how
    // many messages were handled; peers of other users and malformed messages are dropped.
    int ServePending(const THandler& handler);

private:
    std::unique_ptr<TPipeListener> listener_;
};

// The socket name of a window of `windowClass` in process `pid`.
std::string WindowChannelName(const std::string& windowClass, uint32_t pid);
#endif

}  // namespace zr
