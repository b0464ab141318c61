// The client against a fake peer on a real socket: well-behaved, broken and hostile servers.
#include "HostLinkTestSupport.h"

#include "hostlink/UExchangeClient.h"
#include "hostlink/UHostLinkErrors.h"
#include "hostlink/UIPCClient.h"
#include "hostlink/UIPCFrame.h"
#include "platform/UPlatformFolders.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <cstring>
#include <mutex>

namespace zr {
namespace {

using test::Int64Bytes;
using test::TFakePeer;

// Counts what the client asks of the real transport.
class TCountingTransport : public IPipeTransport {
public:
    // The real transport works on the current pipe socket folder. The counters are held by
    // reference so the test can read them after the client has taken ownership of this transport.
    explicit TCountingTransport(int& opens, int& waits, std::vector<uint32_t>& openErrors)
        : inner_(CreatePipeTransport(PipeSocketFolder())), opens_(opens), waits_(waits), openErrors_(openErrors) {}
    std::unique_ptr<IPipeConnection> Open(const std::string& pipeName, int ioTimeoutMs, uint32_t& error) override {
        ++opens_;
        auto connection = inner_->Open(pipeName, ioTimeoutMs, error);
        // Only failed opens leave an error code, so openErrors lists the failures in order.
        if (!connection) openErrors_.push_back(error);
        return connection;
    }
    bool Wait(const std::string& pipeName, int timeoutMs, uint32_t& error) override {
        ++waits_;
        return inner_->Wait(pipeName, timeoutMs, error);
    }

private:
    std::unique_ptr<IPipeTransport> inner_;
    int& opens_;
    int& waits_;
    std::vector<uint32_t>& openErrors_;
};

class IPCClientTest : public ::testing::Test {
protected:
    // A 200 ms I/O time-out lets the silent-peer cases fail quickly. TearDown puts back the
    // default so later tests are not affected.
    void SetUp() override { SetPipeIoTimeoutMs(200); }
    void TearDown() override { SetPipeIoTimeoutMs(kPipeIoTimeoutMs); }

    // One request with COMMAND = VERSION to `server`.
    IMessageData Request(TIPCClient& client, const std::string& server) {
        client.SetServerName(server);
        TMessageData request;
        BuildRequest(request, kCmdVersion, -1, "", true);
        return client.ExecuteRequest(request, kPipeConnectTimeoutMs);
    }

    // Each test gets a fresh temporary root, so sockets and service files from one test never meet
    // another test.
    test::TScopedTempDir temp_;
};

// Reads everything the client sends until it closes.
std::string ReadUntilClosed(IPipeConnection& connection) {
    std::string bytes;
    char buffer[4096];
    size_t got = 0;
    uint32_t error = 0;
    while (connection.Read(buffer, sizeof buffer, got, error)) bytes.append(buffer, got);
    return bytes;
}

TEST_F(IPCClientTest, OneConnectionCarriesOneRequestOneAnswerAndTheEndMark) {
    std::mutex lock;
    std::string request, afterAnswer;
    // The handler runs on the peer's thread, so what it records is written under the lock and read
    // under it.
    TFakePeer peer("BL1", [&](IPipeConnection& connection) {
        TMessageData message;
        TPipeFailure failure;
        // A failed ASSERT inside the lambda only returns from the handler; the client side then
        // fails on its own checks.
        ASSERT_EQ(ReadFrame(&connection, message, failure, true), TFrameRead::Complete);
        TMessageData answer;
        answer.Data.WriteText(kValueData, "V.12545");
        ASSERT_TRUE(WriteFrame(&connection, answer, failure));
        std::lock_guard<std::mutex> guard(lock);
        request = message.Data.Bytes();
        afterAnswer = ReadUntilClosed(connection);
    });
    TIPCClient client;
    IMessageData answer = Request(client, "BL1");
    ASSERT_TRUE(answer);
    EXPECT_TRUE(client.AnswerValid());
    EXPECT_EQ(client.ErrorText(), "");
    EXPECT_EQ(client.LastError(), 0u);
    // The client is no longer connected after the exchange: each request uses its own connection.
    EXPECT_FALSE(client.Connected());
    EXPECT_EQ(answer->Data.ReadText(kValueData), "V.12545");
    EXPECT_EQ(client.PipeName(), "\\\\.\\pipe\\BL1");
    // The loop waits until the peer has accepted and has read something after its answer. That
    // something can only arrive once the client sent its end mark and closed.
    while (peer.Connections() == 0 || [&] { std::lock_guard<std::mutex> g(lock); return afterAnswer.empty(); }()) {
        std::this_thread::yield();
    }
    std::lock_guard<std::mutex> guard(lock);
    TMessageData expected;
    BuildRequest(expected, kCmdVersion, -1, "", true);
    EXPECT_EQ(request, expected.Data.Bytes());
    // The end mark equals Int64Bytes(-1): eight 0xFF bytes and nothing after them.
    EXPECT_EQ(afterAnswer, std::string(8, '\xFF'));
}

// The bad-peer table: what each broken server does right after reading the request.
TEST_F(IPCClientTest, BadPeersEndTheRequestWithTheTransportsTexts) {
    struct Case {
        const char* what;
        std::function<void(IPipeConnection&)> behave;
        const char* text;
        uint32_t code;
    };
    // Each behaviour writes raw bytes once and ignores the result. The client then meets exactly
    // those bytes where it expects the answer.
    auto send = [](std::string bytes) {
        return [bytes](IPipeConnection& connection) {
            uint32_t error = 0;
            connection.Write(bytes.data(), bytes.size(), error);
        };
    };
    // Short frame: 5 bytes cannot fill the 8-byte ID length. Mid-body: 1000 bytes announced, 10
    // sent. Huge: 1<<40 is over the frame limit. Negative: -7. After the ID length: ID "ab"
    // arrives, then nothing, so the body size read times out after 200 ms.
    const Case cases[] = {
        {"short frame", send(std::string(5, '\0')), kMsgReadIdLength, kPipeErrBrokenPipe},
        {"closed mid-body", send(Int64Bytes(0) + Int64Bytes(1000) + std::string(10, 'x')), kMsgReadData,
         kPipeErrBrokenPipe},
        {"huge announced length", send(Int64Bytes(0) + Int64Bytes(int64_t{1} << 40)), kMsgReadDataSize,
         kPipeErrInvalidData},
        {"negative announced length", send(Int64Bytes(0) + Int64Bytes(-7)), kMsgReadDataSize, kPipeErrInvalidData},
        {"silent peer",
         [](IPipeConnection& connection) {
             // Holds the connection open until the client gives up and closes it.
             ReadUntilClosed(connection);
         },
         kMsgReadIdLength, kPipeErrTimeout},
        {"silent after the ID length", send(Int64Bytes(2) + "ab"), kMsgReadDataSize, kPipeErrTimeout},
    };
    for (const Case& c : cases) {
        // A new peer with the same name is made for each case and destroyed at the end of the
        // iteration, so each case gets its own listener.
        TFakePeer peer("BAD", [&](IPipeConnection& connection) {
            TMessageData request;
            TPipeFailure failure;
            if (ReadFrame(&connection, request, failure, true) != TFrameRead::Complete) return;
            c.behave(connection);
            // The prefix test (rfind at 0) keeps the "silent" cases reading until the client
            // closes. The client then sees its own time-out instead of a closed pipe; the other
            // cases return and close.
            if (std::string(c.what).rfind("silent", 0) == 0) ReadUntilClosed(connection);
        });
        TIPCClient client;
        IMessageData answer = Request(client, "BAD");
        EXPECT_FALSE(answer) << c.what;
        EXPECT_FALSE(client.AnswerValid()) << c.what;
        EXPECT_EQ(client.ErrorText(), c.text) << c.what;
        EXPECT_EQ(client.LastError(), c.code) << c.what;
    }
}

TEST_F(IPCClientTest, AnAnswerWithAnIdIsValidAndItsDataReads) {
    TFakePeer peer("BL1", [](IPipeConnection& connection) {
        TMessageData request, answer;
        TPipeFailure failure;
        if (ReadFrame(&connection, request, failure, true) != TFrameRead::Complete) return;
        // A non-empty answer ID does not make the answer invalid; only the body is read for the
        // value.
        answer.ID = "{0F1E2D3C}";
        answer.Data.WriteText(kValueData, "1");
        WriteFrame(&connection, answer, failure);
        ReadUntilClosed(connection);
    });
    TIPCClient client;
    IMessageData answer = Request(client, "BL1");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->Data.ReadText(kValueData), "1");
}

TEST_F(IPCClientTest, ANameNobodyServesFailsAtOnceWithTheWriteText) {
    int opens = 0, waits = 0;
    std::vector<uint32_t> openErrors;
    // The client owns the counting transport, while the counters stay in the test's locals.
    TIPCClient client(std::make_unique<TCountingTransport>(opens, waits, openErrors));
    IMessageData answer = Request(client, "NOBODY");
    EXPECT_FALSE(answer);
    // The exchange runs even though connecting failed, so its first write reports the failure.
    EXPECT_EQ(client.ErrorText(), "WriteFile failed while writing message ID");
    // With no connection the first write finds an invalid handle, which becomes the reported code.
    EXPECT_EQ(client.LastError(), kPipeErrInvalidHandle);
    // One open and one wait that failed at once: no waiting out the time-out.
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(openErrors, std::vector<uint32_t>{kPipeErrFileNotFound});
}

#ifndef _WIN32
// The socket stand-in's own cases: files left by dead servers, peers told apart by their user id, names
// that are paths. Windows pipes have none of these (the pipe goes with its server, and its server's user
// is read from its process token, which no test can fake).
TEST_F(IPCClientTest, AStaleSocketCountsAsNoInstance) {
    std::string folder = PipeSocketFolder();
    // The socket folder must exist before bind can create a file in it.
    mkdir(folder.c_str(), 0700);
    // A socket file whose server is gone: bound once, never listening.
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string path = folder + "STALE";
    // sun_path's last byte stays zero from the value-initialised address, so the copy is always
    // terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Closing without unlinking leaves the socket file behind with no one listening on it.
    close(fd);
    int opens = 0, waits = 0;
    std::vector<uint32_t> openErrors;
    TIPCClient client(std::make_unique<TCountingTransport>(opens, waits, openErrors));
    EXPECT_FALSE(Request(client, "STALE"));
    // The stale file fails the open just as an absent name does, and is then given one wait.
    EXPECT_EQ(openErrors, std::vector<uint32_t>{kPipeErrFileNotFound});
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(client.ErrorText(), kMsgWriteId);
}

TEST_F(IPCClientTest, APeerOfAnotherUserIsRefusedAsAFailedOpen) {
    TFakePeer peer("BL1", test::Answering([](TMessageData&) { return std::string("secret"); }));
    int opens = 0, waits = 0;
    std::vector<uint32_t> openErrors;
    TIPCClient client(std::make_unique<TCountingTransport>(opens, waits, openErrors));
    {
        // Inside this block the process seems to run as another user id. The peer's credentials
        // then no longer match, and the open is refused.
        ScopedCurrentUserId otherUser(CurrentUserId() + 1);
        EXPECT_FALSE(Request(client, "BL1"));
    }
    EXPECT_EQ(openErrors, std::vector<uint32_t>{kPipeErrAccessDenied});
    // Unlike a missing pipe, a refused open is not followed by a wait.
    EXPECT_EQ(waits, 0);
    EXPECT_EQ(client.ErrorText(), kMsgWriteId);
    // The same peer, seen as our own user, answers.
    TIPCClient again;
    IMessageData answer = Request(again, "BL1");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->Data.ReadText(kValueData), "secret");
}
#endif

// A transport whose pipe is always busy; its wait succeeds at once or fails as told.
class TBusyTransport : public IPipeTransport {
public:
    // A waitError of 0 makes every wait succeed; any other value makes it fail with that code.
    explicit TBusyTransport(uint32_t waitError) : waitError_(waitError) {}
    std::unique_ptr<IPipeConnection> Open(const std::string&, int, uint32_t& error) override {
        ++opens;
        error = kPipeErrBusy;
        return nullptr;
    }
    bool Wait(const std::string&, int timeoutMs, uint32_t& error) override {
        ++waits;
        lastWaitMs = timeoutMs;
        // The 1 ms sleep makes time pass on each round, so the client's deadline is reached after
        // a bounded number of busy opens.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        error = waitError_;
        return waitError_ == 0;
    }
    int opens = 0, waits = 0, lastWaitMs = -1;

private:
    uint32_t waitError_;
};

TEST_F(IPCClientTest, ABusyPipeIsTriedAgainUntilTheTimeOutAndTheExchangeStillReports) {
    auto busy = std::make_unique<TBusyTransport>(0);
    TBusyTransport* transport = busy.get();
    TIPCClient client(std::move(busy));
    client.SetServerName("BUSY");
    TMessageData request;
    BuildRequest(request, kCmdVersion, -1, "", true);
    // The open is always busy and the wait always succeeds, so the client keeps trying to open
    // until its 30 ms are used up.
    EXPECT_FALSE(client.ExecuteRequest(request, 30));
    EXPECT_GE(transport->opens, 2);
    // Each busy open is followed by exactly one wait before the next try.
    EXPECT_EQ(transport->opens, transport->waits);
    EXPECT_LE(transport->lastWaitMs, 30) << "each wait gets the remaining time";
    EXPECT_EQ(client.ErrorText(), kMsgWriteId);
    EXPECT_EQ(client.LastError(), kPipeErrInvalidHandle);

    // This time the wait fails with kPipeErrSemTimeout. The long 5000 ms time-out shows that the
    // attempt ends at once and does not run out the clock.
    auto failing = std::make_unique<TBusyTransport>(kPipeErrSemTimeout);
    TBusyTransport* once = failing.get();
    TIPCClient second(std::move(failing));
    second.SetServerName("BUSY");
    EXPECT_FALSE(second.ExecuteRequest(request, 5000));
    EXPECT_EQ(once->opens, 1) << "a failed wait ends the connection attempt";
    EXPECT_EQ(once->waits, 1);
}

#ifndef _WIN32
TEST_F(IPCClientTest, NamesThatWouldLeaveTheSocketFolderHaveNoPipe) {
    // Empty, dot, dot-dot and names with a slash would not name a file in the socket folder. They
    // fail as invalid names without any wait.
    for (const char* name : {"", ".", "..", "../x", "a/b"}) {
        int opens = 0, waits = 0;
        std::vector<uint32_t> openErrors;
        TIPCClient client(std::make_unique<TCountingTransport>(opens, waits, openErrors));
        EXPECT_FALSE(Request(client, name)) << name;
        EXPECT_EQ(openErrors, std::vector<uint32_t>{kPipeErrInvalidName}) << name;
        EXPECT_EQ(waits, 0) << name;
    }
}
#endif

}  // namespace
}  // namespace zr
