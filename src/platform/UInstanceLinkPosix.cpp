// POSIX side of the single-instance link: the job mutex is an exclusive flock on a file named after the
// identity, and every final-invoice window listens on a socket of the pipe stand-in, so the peer check of
// the pipe (same user only) guards the broadcast too.
#ifndef _WIN32

#include "UInstanceLink.h"

#include "UOSError.h"
#include "UPipeTransport.h"
#include "UPlatformFiles.h"
#include "UProcessInfo.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

namespace zr {
namespace {

const std::string kPipePrefix = "\\\\.\\pipe\\";
// A window's handler asks the host for the job (three attempts of 5 s each at worst); SendMessage would wait
// for ever, a hung window must not hold the second start for good.
constexpr int kAnswerTimeoutMs = 60000;
// Copy data beyond this is refused; the program itself sends none.
constexpr uint32_t kMaxCopyData = 1 << 20;

std::string WithDelim(std::string folder) {
    if (!folder.empty() && folder.back() != kPathDelim) folder += kPathDelim;
    return folder;
}

// Creates `folder` and any missing parents.
bool EnsureFolder(const std::string& folder) {
    std::string path = WithDelim(folder);
    for (size_t at = 1; at < path.size(); ++at) {
        if (path[at] != kPathDelim) continue;
        if (!MakeFolder(path.substr(0, at))) return false;
    }
    return true;
}

void PutLE(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

uint64_t GetLE(const std::string& in, size_t at, int bytes) {
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= static_cast<uint64_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return value;
}

bool ReadExactly(IPipeConnection& connection, std::string& out, size_t size) {
    out.clear();
    char buffer[4096];
    while (out.size() < size) {
        size_t got = 0;
        uint32_t error = 0;
        size_t want = std::min(sizeof buffer, size - out.size());
        if (!connection.Read(buffer, want, got, error) && got == 0) return false;
        out.append(buffer, got);
    }
    return true;
}

// The pid in a socket name "<class>.<pid>"; 0 when the rest is not a plain number.
uint32_t PidOfChannel(const std::string& name, const std::string& windowClass) {
    std::string prefix = windowClass + ".";
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return 0;
    uint64_t pid = 0;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return 0;
        pid = pid * 10 + static_cast<uint64_t>(name[i] - '0');
        if (pid > 0xFFFFFFFFu) return 0;
    }
    return static_cast<uint32_t>(pid);
}

bool ProcessGone(uint32_t pid) {
    return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// A killed window leaves its socket behind, and only a second start would find and remove it: without this
// every crash would leave one more in the folder. A socket whose process is gone has no listener; one of a
// live process (perhaps a window still starting) is never touched, nor connected to, which would hold that
// window up.
void RemoveSocketsOfEndedWindows(const std::string& socketFolder, const std::string& windowClass) {
    for (const TFolderEntry& entry : ListFolder(socketFolder)) {
        const uint32_t pid = PidOfChannel(entry.name, windowClass);
        if (pid != 0 && pid != CurrentProcessId() && ProcessGone(pid)) RemoveFile(socketFolder + entry.name);
    }
}

}  // namespace

TJobMutex::TJobMutex(std::string folder, std::string identity)
    : folder_(WithDelim(std::move(folder))), identity_(std::move(identity)) {}

TJobMutex::~TJobMutex() {
    // Closing the descriptor ends the lock; the file stays, as the next holder opens the same one.
    if (fd_ >= 0) close(fd_);
}

std::string TJobMutex::LockFile() const {
    std::string name;
    for (char c : identity_) {
        if (c == '/') name += "%2F";
        else if (c == '%') name += "%25";
        else if (c == '\0') name += "%00";
        else name += c;
    }
    if (name.empty() || name == "." || name == "..") name = "%2E" + name;
    return folder_ + name;
}

TMutexClaim TJobMutex::Claim() {
    if (owned_) return TMutexClaim::Owned;
    if (!EnsureFolder(folder_)) {
        failure_ = "Der Ordner " + folder_ + " kann nicht angelegt werden.";
        return TMutexClaim::Failed;
    }
    int fd = open(ToNativePath(LockFile()).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        failure_ = SystemErrorText(errno);
        return TMutexClaim::Failed;
    }
    int locked;
    do {
        locked = flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        int error = errno;
        close(fd);
        if (error == EWOULDBLOCK) return TMutexClaim::AlreadyExists;
        failure_ = SystemErrorText(error);
        return TMutexClaim::Failed;
    }
    fd_ = fd;
    owned_ = true;
    return TMutexClaim::Owned;
}

std::string WindowChannelName(const std::string& windowClass, uint32_t pid) {
    return windowClass + "." + std::to_string(pid);
}

// One sender whose message is arriving: 8 bytes dwData, 4 bytes cbData, then cbData bytes.
struct TWindowChannel::TSender {
    std::unique_ptr<IPipeConnection> connection;
    int64_t deadline = 0;
    std::string bytes;
};

namespace {

constexpr size_t kHeaderSize = 12;

int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

enum class TSenderState { Incomplete, Complete, Dropped };

// Takes what has arrived from the sender without waiting for more.
TSenderState Collect(IPipeConnection& connection, std::string& bytes) {
    char buffer[4096];
    for (;;) {
        size_t wanted = kHeaderSize;
        if (bytes.size() >= kHeaderSize) {
            const uint64_t cbData = GetLE(bytes, 8, 4);
            if (cbData > kMaxCopyData) return TSenderState::Dropped;
            wanted += static_cast<size_t>(cbData);
            if (bytes.size() >= wanted) return TSenderState::Complete;
        }
        size_t got = 0;
        uint32_t error = 0;
        if (!connection.Read(buffer, std::min(sizeof buffer, wanted - bytes.size()), got, error) && got == 0)
            return error == kPipeErrTimeout ? TSenderState::Incomplete : TSenderState::Dropped;
        bytes.append(buffer, got);
    }
}

}  // namespace

TWindowChannel::TWindowChannel(const std::string& folder, const std::string& windowClass, TClock clock)
    : clock_(clock ? std::move(clock) : TClock(SteadyMs)) {
    if (!EnsureFolder(folder)) throw EOSError("Der Ordner " + folder + " kann nicht angelegt werden.");
    RemoveSocketsOfEndedWindows(WithDelim(folder), windowClass);
    listener_ = std::make_unique<TPipeListener>(WithDelim(folder), WindowChannelName(windowClass, CurrentProcessId()));
}

TWindowChannel::~TWindowChannel() = default;

int TWindowChannel::Handle() const { return listener_->Handle(); }

const std::string& TWindowChannel::SocketPath() const { return listener_->SocketPath(); }

bool TWindowChannel::Accepting() const { return senders_.size() < kMaxWindowChannelSenders; }

std::vector<int> TWindowChannel::SenderHandles() const {
    std::vector<int> handles;
    for (const auto& sender : senders_) handles.push_back(sender->connection->Handle());
    return handles;
}

int64_t TWindowChannel::MsUntilNextDeadline() const {
    if (senders_.empty()) return -1;
    int64_t earliest = senders_.front()->deadline;
    for (const auto& sender : senders_) earliest = std::min(earliest, sender->deadline);
    return std::max<int64_t>(0, earliest - clock_());
}

int TWindowChannel::ServePending(const THandler& handler) {
    const int64_t now = clock_();
    // One deadline for the whole message: a byte now and then does not keep a sender's place.
    std::erase_if(senders_, [now](const auto& sender) { return now >= sender->deadline; });
    while (Accepting()) {
        auto connection = listener_->Accept(kPipeNoWait);
        if (!connection) break;
        auto sender = std::make_unique<TSender>();
        sender->connection = std::move(connection);
        sender->deadline = now + kWindowChannelMessageMs;
        senders_.push_back(std::move(sender));
    }
    int served = 0;
    std::erase_if(senders_, [&](const auto& sender) {
        const TSenderState state = Collect(*sender->connection, sender->bytes);
        if (state == TSenderState::Incomplete) return false;
        if (state == TSenderState::Dropped) return true;
        const uint64_t dwData = GetLE(sender->bytes, 0, 8);
        const std::string data = sender->bytes.substr(kHeaderSize);
        std::string answer;
        PutLE(answer, handler(dwData, data), 4);
        uint32_t error = 0;
        sender->connection->Write(answer.data(), answer.size(), error);
        ++served;
        return true;
    });
    return served;
}

bool TWindowChannel::WaitForActivity(int timeoutMs) const {
    std::vector<pollfd> entries;
    if (Accepting()) entries.push_back({Handle(), POLLIN, 0});
    for (int handle : SenderHandles()) entries.push_back({handle, POLLIN, 0});
    int64_t wait = timeoutMs;
    const int64_t deadline = MsUntilNextDeadline();
    if (deadline >= 0 && (wait < 0 || deadline < wait)) wait = deadline;
    int ready;
    do {
        ready = poll(entries.data(), entries.size(), static_cast<int>(wait));
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

int BroadcastCopyData(const std::string& folder, const std::string& windowClass, uint64_t dwData,
                      const std::string& data) {
    std::string socketFolder = WithDelim(folder);
    std::string message;
    PutLE(message, dwData, 8);
    PutLE(message, data.size(), 4);
    message += data;
    auto transport = CreatePipeTransport(socketFolder);
    int answered = 0;
    for (const TFolderEntry& entry : ListFolder(socketFolder)) {
        uint32_t pid = PidOfChannel(entry.name, windowClass);
        if (pid == 0) continue;
        uint32_t error = 0;
        auto connection = transport->Open(kPipePrefix + entry.name, kAnswerTimeoutMs, error);
        if (!connection) {
            // A window that was killed leaves its socket behind; one of a live process may just be starting.
            if (error == kPipeErrFileNotFound && ProcessGone(pid)) RemoveFile(socketFolder + entry.name);
            continue;
        }
        if (!connection->Write(message.data(), message.size(), error)) continue;
        std::string result;
        if (ReadExactly(*connection, result, 4)) ++answered;
    }
    return answered;
}

}  // namespace zr

#endif  // !_WIN32
