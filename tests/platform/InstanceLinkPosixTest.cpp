/*
 * Tests two POSIX pieces. TJobMutex claims a per-identity lock file in a folder, and the claim is
 * released when its holder or the holder's process ends. TWindowChannel gives each window a Unix
 * socket named class.pid; BroadcastCopyData connects to each such socket of a class, sends an
 * 8-byte dwData, a 4-byte cbData and the data, then reads a 4-byte result back. Sockets of ended
 * processes are removed, while live ones are kept. The later tests drive a window by hand through
 * raw sockets and a test clock, covering partial frames, per-message deadlines, a cap on open
 * senders and oversized frames.
 */
#include "platform/UInstanceLink.h"
#include "platform/UOSError.h"
#include "platform/UPlatformFiles.h"
#include "platform/UPlatformFolders.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <future>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace zr {
namespace {

using test::ScratchFolder;

// Runs `body` in a child process and answers its exit code (-1 when it did not exit normally).
template <typename Body>
int InChild(Body body) {
    // The child leaves with _exit, so it skips the parent's atexit handlers and stdio flushing
    // that it inherited through fork.
    pid_t child = fork();
    if (child == 0) _exit(body());
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A pid that belonged to a process that has ended.
pid_t DeadPid() {
    // The child is reaped before returning, so the pid no longer names a running process.
    pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

// Leaves a socket file behind that nobody listens on, as a killed window does.
void LeaveStaleSocket(const std::string& path) {
    // bind creates the socket file, and closing without listen or unlink leaves a file that
    // refuses connections. The address is zeroed first, and copying at most size - 1 bytes keeps
    // the terminator.
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(0, bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address));
    close(fd);
}

TEST(JobMutexTest, SecondClaimOfTheSameIdentityFindsItTakenUntilTheHolderGoes) {
    ScratchFolder scratch;
    std::string folder = scratch / "mutex/";
    auto first = std::make_unique<TJobMutex>(folder, "{JOB-1}");
    // Within one process, a second object with the same identity sees it taken, while another
    // identity is free. Once the first object is destroyed, the same second object can claim it.
    ASSERT_EQ(TMutexClaim::Owned, first->Claim());
    TJobMutex second(folder, "{JOB-1}");
    EXPECT_EQ(TMutexClaim::AlreadyExists, second.Claim());
    TJobMutex other(folder, "{JOB-2}");
    EXPECT_EQ(TMutexClaim::Owned, other.Claim());
    first.reset();
    EXPECT_EQ(TMutexClaim::Owned, second.Claim());
}

TEST(JobMutexTest, AnotherProcessSeesItTakenAndItEndsWithItsHolder) {
    ScratchFolder scratch;
    std::string folder = scratch / "mutex/";
    TJobMutex mine(folder, "{JOB}");
    ASSERT_EQ(TMutexClaim::Owned, mine.Claim());
    // The child exits with 1 only if it sees the identity taken.
    EXPECT_EQ(1, InChild([&] { return TJobMutex(folder, "{JOB}").Claim() == TMutexClaim::AlreadyExists ? 1 : 0; }));

    // A holder that ends without letting go (a crash) releases the mutex with its process.
    std::string other = "{CRASHED}";
    EXPECT_EQ(1, InChild([&] {
        // The object is never deleted, so only the child's exit can release the claim the parent
        // makes next.
        auto* leaked = new TJobMutex(folder, other);
        return leaked->Claim() == TMutexClaim::Owned ? 1 : 0;
    }));
    EXPECT_EQ(TMutexClaim::Owned, TJobMutex(folder, other).Claim());
}

// '/' becomes %2F and '%' becomes %25. %2E is put in front only of the empty, "." and ".."
// identities, so no file name is empty or refers to a folder.
TEST(JobMutexTest, NoIdentityLeadsOutOfItsFolder) {
    struct Case {
        std::string identity;
        std::string file;
    } cases[] = {
        {"{4FDE91A9-FBF0-45B5-8BE1-849EA19A3A87}", "{4FDE91A9-FBF0-45B5-8BE1-849EA19A3A87}"},
        {"../../etc/x", "..%2F..%2Fetc%2Fx"},
        {"..", "%2E.."},
        {".", "%2E."},
        {"", "%2E"},
        {"a%2Fb", "a%252Fb"},
    };
    ScratchFolder scratch;
    for (const Case& c : cases) {
        TJobMutex mutex(scratch / "mutex", c.identity);
        // The folder is given here without its trailing slash, yet the lock file still lands
        // inside it.
        EXPECT_EQ(scratch / ("mutex/" + c.file), mutex.LockFile()) << c.identity;
        EXPECT_EQ(TMutexClaim::Owned, mutex.Claim()) << c.identity;
    }
    // Two identities that differ only in what is escaped stay two mutexes.
    TJobMutex slash(scratch / "m2", "a/b");
    TJobMutex escaped(scratch / "m2", "a%2Fb");
    EXPECT_EQ(TMutexClaim::Owned, slash.Claim());
    EXPECT_EQ(TMutexClaim::Owned, escaped.Claim());
}

TEST(JobMutexTest, AFolderThatCannotBeMadeGivesNoHandle) {
    ScratchFolder scratch;
    test::WriteTestFile(scratch / "file", "x");
    // A file stands where the mutex folder must be created, so the claim fails.
    EXPECT_EQ(TMutexClaim::Failed, TJobMutex(scratch / "file/mutex/", "{JOB}").Claim());
}

// Serves the window's socket until one message was handled.
void ServeOne(TWindowChannel& channel, const TWindowChannel::THandler& handler) {
    for (;;) {
        channel.WaitForActivity(-1);
        if (channel.ServePending(handler) > 0) return;
    }
}

TEST(WindowChannelTest, BroadcastReachesTheWindowWithDwDataAndWaitsForItsResult) {
    ScratchFolder scratch;
    std::string folder = scratch / "windows/";
    // The expected path shows that this class gives the name TPartPayMentsFrm, followed by a dot
    // and the pid.
    TWindowChannel channel(folder, kFinalInvoiceWindowClass);
    EXPECT_EQ(folder + "TPartPayMentsFrm." + std::to_string(getpid()), channel.SocketPath());

    // The broadcast runs on its own thread, because it waits for the window's result while this
    // thread serves the window.
    auto sent = std::async(std::launch::async, [&] {
        return BroadcastCopyData(folder, kFinalInvoiceWindowClass, kReactivateCopyData);
    });
    std::vector<std::pair<uint64_t, std::string>> received;
    ServeOne(channel, [&](uint64_t dwData, const std::string& data) {
        received.emplace_back(dwData, data);
        return 1u;
    });
    EXPECT_EQ(1, sent.get());
    ASSERT_EQ(1u, received.size());
    // kReactivateCopyData arrives as 34654 with no data.
    EXPECT_EQ(34654u, received[0].first);
    EXPECT_EQ("", received[0].second);
}

TEST(WindowChannelTest, TheBytesOnTheSocketAreDwDataAndCbDataLittleEndian) {
    ScratchFolder scratch;
    std::string folder = scratch / "windows/";
    TWindowChannel channel(folder, kFinalInvoiceWindowClass);
    auto sent = std::async(std::launch::async, [&] {
        return BroadcastCopyData(folder, kFinalInvoiceWindowClass, 0x0102030405060708ull, "abc");
    });
    ServeOne(channel, [&](uint64_t dwData, const std::string& data) {
        EXPECT_EQ(0x0102030405060708ull, dwData);
        EXPECT_EQ("abc", data);
        return 7u;
    });
    // The handler returned 7, yet the broadcast gives 1, so it counts the windows reached and not
    // their results.
    EXPECT_EQ(1, sent.get());

    // A hand-made sender sees the raw frame: 8 bytes dwData, 4 bytes cbData, and 4 bytes of result back.
    auto raw = std::async(std::launch::async, [&] {
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, channel.SocketPath().c_str(), sizeof address.sun_path - 1);
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return std::string();
        // dwData 5E 87 with the low byte first is 0x875E = 135 × 256 + 94 = 34654, and cbData is
        // 0, so no data follows.
        const char frame[12] = {0x5E, char(0x87), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        if (write(fd, frame, sizeof frame) != 12) return std::string();
        char result[4];
        ssize_t got = read(fd, result, sizeof result);
        close(fd);
        return std::string(result, got > 0 ? static_cast<size_t>(got) : 0);
    });
    ServeOne(channel, [&](uint64_t dwData, const std::string&) { return dwData == 34654 ? 1u : 0u; });
    EXPECT_EQ(std::string("\x01\x00\x00\x00", 4), raw.get());
}

// Only names made of the class, a dot and a numeric pid are asked. A longer class name, another
// class and a non-numeric pid are all left untouched.
TEST(WindowChannelTest, EveryWindowOfTheClassIsAskedAndOtherNamesAreLeftAlone) {
    ScratchFolder scratch;
    std::string folder = scratch / "windows/";
    ASSERT_TRUE(std::filesystem::create_directories(folder));
    test::WriteTestFile(folder + "TPartPayMentsFrmX.1", "");
    test::WriteTestFile(folder + "Other.1", "");
    test::WriteTestFile(folder + "TPartPayMentsFrm.abc", "");

    // A second window in a child process answers as well.
    int ready[2];
    ASSERT_EQ(0, pipe(ready));
    // The child writes on the pipe once its socket exists, so the broadcast cannot run too early.
    // It exits with 0 only after answering exactly one message.
    pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        int answered = 0;
        {
            TWindowChannel window(folder, kFinalInvoiceWindowClass);
            char one = 1;
            if (write(ready[1], &one, 1) != 1) _exit(2);
            for (;;) {
                window.WaitForActivity(-1);
                answered += window.ServePending([](uint64_t, const std::string&) { return 1u; });
                if (answered > 0) break;
            }
        }
        _exit(answered == 1 ? 0 : 1);
    }
    close(ready[1]);
    char one = 0;
    ASSERT_EQ(1, read(ready[0], &one, 1));
    close(ready[0]);

    TWindowChannel mine(folder, kFinalInvoiceWindowClass);
    auto sent = std::async(std::launch::async,
                           [&] { return BroadcastCopyData(folder, kFinalInvoiceWindowClass, kReactivateCopyData); });
    ServeOne(mine, [](uint64_t, const std::string&) { return 1u; });
    // Both the child's window and this one answered, so the count is 2.
    EXPECT_EQ(2, sent.get());
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(std::filesystem::exists(folder + "TPartPayMentsFrmX.1"));
    EXPECT_TRUE(std::filesystem::exists(folder + "Other.1"));
    EXPECT_TRUE(std::filesystem::exists(folder + "TPartPayMentsFrm.abc"));
}

TEST(WindowChannelTest, SocketsOfEndedProcessesAreRemovedThoseOfLiveOnesKept) {
    ScratchFolder scratch;
    std::string folder = scratch / "windows/";
    ASSERT_TRUE(std::filesystem::create_directories(folder));
    std::string dead = folder + WindowChannelName(kFinalInvoiceWindowClass, static_cast<uint32_t>(DeadPid()));
    // A live process whose window is not listening yet.
    std::string starting = folder + WindowChannelName(kFinalInvoiceWindowClass, static_cast<uint32_t>(getppid()));
    LeaveStaleSocket(dead);
    LeaveStaleSocket(starting);

    // Neither socket answers, so nothing is reached. Only the socket of the ended pid is removed.
    EXPECT_EQ(0, BroadcastCopyData(folder, kFinalInvoiceWindowClass, kReactivateCopyData));
    EXPECT_FALSE(std::filesystem::exists(dead));
    EXPECT_TRUE(std::filesystem::exists(starting));
}

TEST(WindowChannelTest, AStartingWindowRemovesTheSocketsOfKilledWindowsOnly) {
    ScratchFolder scratch;
    std::string folder = scratch / "windows/";
    ASSERT_TRUE(std::filesystem::create_directories(folder));
    std::vector<std::string> killed;
    for (int i = 0; i < 3; ++i) {
        killed.push_back(folder + WindowChannelName(kFinalInvoiceWindowClass, static_cast<uint32_t>(DeadPid())));
        LeaveStaleSocket(killed.back());
    }
    // A live process whose window is not listening yet, and a dead one of another window class.
    std::string starting = folder + WindowChannelName(kFinalInvoiceWindowClass, static_cast<uint32_t>(getppid()));
    std::string otherClass = folder + WindowChannelName("TOtherFrm", static_cast<uint32_t>(DeadPid()));
    LeaveStaleSocket(starting);
    LeaveStaleSocket(otherClass);

    // Only the constructor runs here, and it removes only sockets of its own class whose pid has
    // ended.
    TWindowChannel channel(folder, kFinalInvoiceWindowClass);
    for (const std::string& socket : killed) EXPECT_FALSE(std::filesystem::exists(socket)) << socket;
    EXPECT_TRUE(std::filesystem::exists(starting));
    EXPECT_TRUE(std::filesystem::exists(otherClass));
    EXPECT_TRUE(std::filesystem::exists(channel.SocketPath()));
}

TEST(WindowChannelTest, AWindowOfAKilledProcessWithOurPidIsReplaced) {
    ScratchFolder scratch;
    std::string folder = scratch / "windows/";
    ASSERT_TRUE(std::filesystem::create_directories(folder));
    // A socket left under this very pid is replaced by the new channel, and the broadcast reaches
    // it.
    LeaveStaleSocket(folder + WindowChannelName(kFinalInvoiceWindowClass, static_cast<uint32_t>(getpid())));
    TWindowChannel channel(folder, kFinalInvoiceWindowClass);
    auto sent = std::async(std::launch::async,
                           [&] { return BroadcastCopyData(folder, kFinalInvoiceWindowClass, kReactivateCopyData); });
    ServeOne(channel, [](uint64_t, const std::string&) { return 1u; });
    EXPECT_EQ(1, sent.get());
}

TEST(WindowChannelTest, PeersOfAnotherUserAreNotAsked) {
    ScratchFolder scratch;
    std::string folder = scratch / "windows/";
    TWindowChannel channel(folder, kFinalInvoiceWindowClass);
    int calls = 0;
    {
        // Both ends now see the other as a process of another user.
        ScopedCurrentUserId otherUser(CurrentUserId() + 1);
        EXPECT_EQ(0, BroadcastCopyData(folder, kFinalInvoiceWindowClass, kReactivateCopyData));
        channel.ServePending([&](uint64_t, const std::string&) { return ++calls, 1u; });
    }
    EXPECT_EQ(0, calls);
    // The refused window keeps its socket: it belongs to a live process.
    EXPECT_TRUE(std::filesystem::exists(channel.SocketPath()));
}

// A peer on the window's socket, connected by hand so the test decides when each byte goes.
class TRawPeer {
public:
    // Connects without sending anything, so each test decides when each byte goes. SOCK_CLOEXEC
    // keeps the descriptor out of any forked program.
    explicit TRawPeer(const std::string& socketPath) {
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
        connected_ = connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~TRawPeer() { close(fd_); }
    bool Connected() const { return connected_; }
    void Send(const std::string& bytes) { ASSERT_EQ(static_cast<ssize_t>(bytes.size()), write(fd_, bytes.data(), bytes.size())); }
    // What the window answered, after it closed the connection ("" when it closed without an answer); gives
    // up after a few seconds so a broken window cannot hold the test.
    std::string AnswerWhenClosed() {
        std::string answer;
        for (;;) {
            pollfd entry{fd_, POLLIN, 0};
            if (poll(&entry, 1, 5000) <= 0) return "(still open)";
            char buffer[16];
            ssize_t got = read(fd_, buffer, sizeof buffer);
            if (got <= 0) return answer;
            answer.append(buffer, static_cast<size_t>(got));
        }
    }
    // Whether the window has closed the connection by now, without waiting.
    bool ClosedByWindow() {
        pollfd entry{fd_, POLLIN, 0};
        if (poll(&entry, 1, 0) <= 0) return false;
        char byte;
        return recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

// 12 bytes: dwData 34654 with the low byte first, then cbData 0.
const std::string kReactivateFrame("\x5E\x87\0\0\0\0\0\0\0\0\0\0", 12);

// The window's clock, moved by the test.
struct TTestClock {
    int64_t now = 1000;
    TWindowChannel::TClock Clock() {
        return [this] { return now; };
    }
};

TEST(WindowChannelTest, ASilentSenderNeverHoldsTheWindowAndItsMessageCountsOnceComplete) {
    ScratchFolder scratch;
    TTestClock clock;
    TWindowChannel channel(scratch / "windows", kFinalInvoiceWindowClass, clock.Clock());
    TRawPeer slow(channel.SocketPath());
    ASSERT_TRUE(slow.Connected());
    int calls = 0;
    auto handler = [&](uint64_t dwData, const std::string&) { return ++calls, dwData == kReactivateCopyData ? 1u : 0u; };
    // Nothing has arrived: the window goes on at once and keeps the sender.
    EXPECT_EQ(0, channel.ServePending(handler));
    EXPECT_EQ(1u, channel.SenderHandles().size());
    // Five bytes are only part of the frame: no message yet.
    slow.Send(kReactivateFrame.substr(0, 5));
    EXPECT_EQ(0, channel.ServePending(handler));
    slow.Send(kReactivateFrame.substr(5));
    EXPECT_EQ(1, channel.ServePending(handler));
    EXPECT_EQ(1, calls);
    // After a full frame, the window answers with 4 bytes holding 1 and closes the connection.
    EXPECT_EQ(std::string("\x01\0\0\0", 4), slow.AnswerWhenClosed());
    EXPECT_TRUE(channel.SenderHandles().empty());
}

TEST(WindowChannelTest, OneDeadlineHoldsForTheWholeMessage) {
    ScratchFolder scratch;
    TTestClock clock;
    TWindowChannel channel(scratch / "windows", kFinalInvoiceWindowClass, clock.Clock());
    TRawPeer trickle(channel.SocketPath());
    int calls = 0;
    auto handler = [&](uint64_t, const std::string&) { return ++calls, 1u; };
    EXPECT_EQ(0, channel.ServePending(handler));
    // A sender gets 5000 ms from its first serve, and that one deadline is not moved.
    EXPECT_EQ(5000, channel.MsUntilNextDeadline());
    // A byte now and then does not buy the sender more time.
    for (int i = 0; i < 4; ++i) {
        trickle.Send(kReactivateFrame.substr(static_cast<size_t>(i), 1));
        clock.now += 1200;
        EXPECT_EQ(0, channel.ServePending(handler));
    }
    // Four bytes at 1200 ms each use 4800 ms, leaving 200 ms.
    EXPECT_EQ(200, channel.MsUntilNextDeadline());
    clock.now += 200;
    EXPECT_EQ(0, channel.ServePending(handler));
    // At the deadline, the sender is closed without an answer; -1 means no deadline is pending.
    EXPECT_EQ("", trickle.AnswerWhenClosed());
    EXPECT_EQ(0, calls);
    EXPECT_EQ(-1, channel.MsUntilNextDeadline());
}

TEST(WindowChannelTest, OnlyAFewSendersAreReadAtOnceTheOthersWaitTheirTurn) {
    ScratchFolder scratch;
    TTestClock clock;
    TWindowChannel channel(scratch / "windows", kFinalInvoiceWindowClass, clock.Clock());
    std::vector<std::unique_ptr<TRawPeer>> silent;
    for (int i = 0; i < 8; ++i) silent.push_back(std::make_unique<TRawPeer>(channel.SocketPath()));
    int calls = 0;
    auto handler = [&](uint64_t, const std::string&) { return ++calls, 1u; };
    EXPECT_EQ(0, channel.ServePending(handler));
    // The channel opens only kMaxWindowChannelSenders connections and then stops accepting. The
    // remaining peers wait unread.
    EXPECT_EQ(kMaxWindowChannelSenders, channel.SenderHandles().size());
    EXPECT_FALSE(channel.Accepting());
    // The later ones are not turned away: their turn comes when the silent ones have had their time.
    silent.back()->Send(kReactivateFrame);
    clock.now += 5000;
    while (channel.ServePending(handler) == 0 && !channel.SenderHandles().empty()) clock.now += 5000;
    EXPECT_EQ(1, calls);
    EXPECT_EQ(std::string("\x01\0\0\0", 4), silent.back()->AnswerWhenClosed());
    EXPECT_TRUE(channel.Accepting());
}

TEST(WindowChannelTest, AnAnnouncedSizeBeyondTheLimitIsDroppedAtOnce) {
    ScratchFolder scratch;
    TTestClock clock;
    TWindowChannel channel(scratch / "windows", kFinalInvoiceWindowClass, clock.Clock());
    TRawPeer peer(channel.SocketPath());
    std::string frame = kReactivateFrame;
    // Byte 11 is the high byte of cbData, so the frame announces 0x7F000000, or 2130706432 bytes.
    frame[11] = 0x7F;  // cbData near 2 GB
    peer.Send(frame);
    int calls = 0;
    EXPECT_EQ(0, channel.ServePending([&](uint64_t, const std::string&) { return ++calls, 1u; }));
    EXPECT_EQ("", peer.AnswerWhenClosed());
    EXPECT_EQ(0, calls);
}

TEST(WindowChannelTest, AFolderTooDeepForASocketAddressStillWorks) {
    ScratchFolder scratch;
    // sun_path holds 107 bytes; this folder alone is longer.
    std::string folder = scratch / (std::string(60, 'a') + "/" + std::string(60, 'b') + "/windows/");
    TWindowChannel channel(folder, kFinalInvoiceWindowClass);
    EXPECT_EQ(folder + WindowChannelName(kFinalInvoiceWindowClass, static_cast<uint32_t>(getpid())), channel.SocketPath());
    EXPECT_TRUE(std::filesystem::exists(channel.SocketPath()));
    auto sent = std::async(std::launch::async,
                           [&] { return BroadcastCopyData(folder, kFinalInvoiceWindowClass, kReactivateCopyData); });
    ServeOne(channel, [](uint64_t, const std::string&) { return 1u; });
    EXPECT_EQ(1, sent.get());
}

TEST(WindowChannelTest, AFileInPlaceOfTheFolderIsAnOSErrorNotACrash) {
    ScratchFolder scratch;
    test::WriteTestFile(scratch / "windows", "x");
    // Creating the socket folder fails because a file is in its place, and the error surfaces as
    // EOSError.
    EXPECT_THROW(TWindowChannel(scratch / "windows", kFinalInvoiceWindowClass), EOSError);
}

TEST(WindowChannelTest, TheSocketGoesWithTheWindow) {
    ScratchFolder scratch;
    std::string path;
    {
        TWindowChannel channel(scratch / "windows", kFinalInvoiceWindowClass);
        path = channel.SocketPath();
        EXPECT_TRUE(std::filesystem::exists(path));
    }
    // Destroying the channel removes its socket file.
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace zr
