// The request layer against fake servers listed in a private exchange-service file.
#include "HostLinkTestSupport.h"

#include "hostlink/UExchangeClient.h"
#include "hostlink/UHostLinkErrors.h"
#include "hostlink/UHostPath.h"
#include "hostlink/UIPCFrame.h"
#include "platform/UClock.h"
#include "platform/UProcessInfo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#ifndef _WIN32
#include <unistd.h>
#endif

namespace zr {
namespace {

using test::Answering;
using test::TFakePeer;
using test::WriteExchangeServiceFile;

class ExchangeClientTest : public ::testing::Test {
protected:
    // Clearing the current server on both ends keeps a server chosen in one test from steering the
    // next.
    void SetUp() override { SetCurrentServer(""); }
    void TearDown() override { SetCurrentServer(""); }

    // A server that records the requests it gets and answers `answer`.
    std::unique_ptr<TFakePeer> Server(const std::string& name, std::string answer) {
        return std::make_unique<TFakePeer>(name, Answering([this, name, answer](TMessageData& request) {
                                               // The fake server's handler and the test both touch
                                               // requests_, so every access takes lock_.
                                               std::lock_guard<std::mutex> guard(lock_);
                                               requests_.push_back({name, request});
                                               return answer;
                                           }));
    }
    std::vector<std::pair<std::string, TMessageData>> Requests() {
        std::lock_guard<std::mutex> guard(lock_);
        // Returns a copy, so checks run on a snapshot taken under the lock.
        return requests_;
    }

    test::TScopedTempDir temp_;
    // Records the pauses between attempts (count and total time) in place of real sleeping.
    ScopedFakeSleeper sleeper_;
    std::mutex lock_;
    std::vector<std::pair<std::string, TMessageData>> requests_;
};

std::string ProcessAnswer(const std::string& server, uint32_t pid) {
    // Builds a discovery answer: server name, separator, process id.
    return server + kServerProcessSeparator + std::to_string(pid);
}

TEST_F(ExchangeClientTest, TheExchangeServiceFileListsServersAndItsFirstLineIsTheDefault) {
    std::vector<std::string> lines{"stale"};
    // The default comes from the file's first line; with no file it is empty and stale lines are
    // cleared.
    EXPECT_EQ(ReadExchangeServiceFile(&lines), "");
    EXPECT_TRUE(lines.empty()) << "a missing file gives no lines";
    WriteExchangeServiceFile({"BL1", "BL2"});
    EXPECT_EQ(ReadExchangeServiceFile(&lines), "BL1");
    EXPECT_EQ(lines, (std::vector<std::string>{"BL1", "BL2"}));
    // A null list is allowed when only the default is wanted.
    EXPECT_EQ(ReadExchangeServiceFile(nullptr), "BL1");
}

TEST_F(ExchangeClientTest, ReadSyncGoesToTheFirstListedServerWithoutData) {
    auto bl1 = Server("BL1", "V.12545");
    auto bl2 = Server("BL2", "wrong");
    WriteExchangeServiceFile({"BL1", "BL2"});
    EXPECT_EQ(ReadIPCValueSync(kCmdVersion), "V.12545");
    auto requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    // Only BL1 is asked; BL2 is never asked.
    EXPECT_EQ(requests[0].first, "BL1");
    EXPECT_EQ(requests[0].second.Data.ReadText(kValueCommand), "VERSION");
    // A plain read sends index -1, no data key and Sync set.
    EXPECT_EQ(requests[0].second.Data.ReadInteger(kValueIndex), -1);
    EXPECT_FALSE(requests[0].second.Data.Exists(kValueData));
    EXPECT_TRUE(requests[0].second.Data.ReadBoolean(kValueSync));
    // Success on the first attempt costs no pause.
    EXPECT_EQ(sleeper_.Calls(), 0);
}

TEST_F(ExchangeClientTest, TheCurrentServerWinsOverTheFile) {
    auto bl2 = Server("BL2", "from BL2");
    WriteExchangeServiceFile({"BL1", "BL2"});
    SetCurrentServer("BL2");
    // BL1 is not even running; the current server takes precedence over the file.
    EXPECT_EQ(ReadIPCValueSync(kCmdDBPath), "from BL2");
}

TEST_F(ExchangeClientTest, ASilentHostCostsThreeAttemptsEachFollowedByAPause) {
    WriteExchangeServiceFile({"NOBODY"});
    EXPECT_EQ(ReadIPCValueSync(kCmdVersion), "");
    EXPECT_EQ(sleeper_.Calls(), 3);
    // Three attempts, each followed by a pause, the pauses adding up to 150 ms.
    EXPECT_EQ(sleeper_.TotalMs(), 150);
    EXPECT_EQ(WriteIPCValueSync("x", -1, false, kCmdPrintName), "");
    EXPECT_FALSE(WriteIPCValueASync("OrderID=1", -1, false, kCmdGotoOrder));
    // Both writes cost three pauses each as well: 3 + 3 + 3 = 9.
    EXPECT_EQ(sleeper_.Calls(), 9);
}

TEST_F(ExchangeClientTest, AHostThatTakesTheRequestAndNeverAnswersIsAskedOnce) {
    // The retries are for reaching the host; one that has the request and stays silent is not asked again.
    constexpr int kIoTimeoutMs = 300;
    // A short timeout keeps this test quick; it is restored to kPipeIoTimeoutMs at the end.
    SetPipeIoTimeoutMs(kIoTimeoutMs);
    WriteExchangeServiceFile({"HANGS"});
    const struct {
        const char* what;
        std::function<bool(TIPCResult& result)> request;  // true when it answered anything
    } cases[] = {
        {"ReadIPCValueSync", [](TIPCResult& r) { return !ReadIPCValueSync(kCmdVersion, false, {}, &r).empty(); }},
        {"ReadIPCValueFrom", [](TIPCResult& r) { return !ReadIPCValueFrom(kCmdVersion, "HANGS", {}, &r).empty(); }},
        {"WriteIPCValueSync", [](TIPCResult&) { return !WriteIPCValueSync("x", -1, false, kCmdPrintName).empty(); }},
        {"WriteIPCValueASync", [](TIPCResult&) { return WriteIPCValueASync("OrderID=1", -1, false, kCmdGotoOrder); }},
    };
    for (const auto& c : cases) {
        std::atomic<int> requests{0};
        const int pausesBefore = sleeper_.Calls();
        int connections = 0;
        TIPCResult result;
        const int64_t start = MonotonicMs();
        {
            // The peer lives only in this block, so its connection count is read before it goes
            // away.
            TFakePeer peer("HANGS", test::Silent(&requests));
            EXPECT_FALSE(c.request(result)) << c.what;
            connections = peer.Connections();
        }
        // The single attempt lasts at least the full I/O timeout.
        EXPECT_GE(MonotonicMs() - start, kIoTimeoutMs) << c.what << ": the one attempt waited for its answer";
        EXPECT_EQ(connections, 1) << c.what;
        EXPECT_EQ(requests.load(), 1) << c.what;
        // No pause is taken, since no retry follows a request that reached the host.
        EXPECT_EQ(sleeper_.Calls(), pausesBefore) << c.what << ": no pause before a repeat, since none follows";
        // Only the read calls fill in a TIPCResult; this checks whether the name starts with
        // "Read".
        if (std::string(c.what).rfind("Read", 0) == 0) {
            EXPECT_FALSE(result.Succeeded) << c.what;
            EXPECT_TRUE(result.NoAnswer) << c.what;
            EXPECT_EQ(result.ErrorText, kMsgServerNoAnswer) << c.what;
        }
    }
    SetPipeIoTimeoutMs(kPipeIoTimeoutMs);
}

// The bytes of the answer frame carrying `text` as "DATA".
std::string AnswerFrameBytes(const std::string& text) {
    // Collects whatever WriteFrame writes; its Read always fails, so only writing can take place.
    class TCapture final : public IPipeConnection {
    public:
        bool Write(const void* data, size_t size, uint32_t&) override {
            bytes.append(static_cast<const char*>(data), size);
            return true;
        }
        bool Read(void*, size_t, size_t& got, uint32_t& error) override {
            got = 0;
            error = kPipeErrBrokenPipe;
            return false;
        }
        std::string bytes;
    } capture;
    TMessageData answer;
    answer.Data.WriteText(kValueData, text);
    TPipeFailure failure;
    // Yields the exact bytes a server would send for this answer.
    EXPECT_TRUE(WriteFrame(&capture, answer, failure));
    return capture.bytes;
}

// A host that reads the request and then sends the first `upTo` bytes of its answer, one every `pauseMs`,
// and holds the connection until the client lets go. `sent` counts the bytes it got out.
TFakePeer::Handler Trickling(std::string frame, size_t upTo, int pauseMs, std::atomic<size_t>* sent) {
    return [frame = std::move(frame), upTo, pauseMs, sent](IPipeConnection& connection) {
        TMessageData request;
        TPipeFailure failure;
        // Sends nothing unless the whole request was read first.
        if (ReadFrame(&connection, request, failure, true) != TFrameRead::Complete) return;
        for (size_t i = 0; i < upTo; ++i) {
            uint32_t error = 0;
            if (!connection.Write(&frame[i], 1, error)) return;
            ++*sent;
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        }
        char byte;
        size_t got = 0;
        uint32_t error = 0;
        // Keeps reading, also across timeouts, until another error or end of data, which holds the
        // connection open until the client closes it.
        while (connection.Read(&byte, 1, got, error) || error == kPipeErrTimeout) {
        }
    };
}

TEST_F(ExchangeClientTest, OneDeadlineHoldsForTheWholeAnswerAndItsEndIsTheNoAnswerText) {
    constexpr int kIoTimeoutMs = 400;
    SetPipeIoTimeoutMs(kIoTimeoutMs);
    // Data of 200 characters makes the frame long enough for the trickle to outlast the deadline.
    const std::string frame = AnswerFrameBytes(std::string(200, 'x'));
    const struct {
        const char* what;
        size_t upTo;
        int pauseMs;
    } cases[] = {
        // Half a frame, then silence.
        {"half a frame", frame.size() / 2, 0},
        // The whole frame, but a byte now and then: each byte comes well within the bound, the whole never.
        {"trickle", frame.size(), 40},
    };
    for (const auto& c : cases) {
        std::atomic<size_t> sent{0};
        TIPCResult result;
        {
            TFakePeer peer("SLOW", Trickling(frame, c.upTo, c.pauseMs, &sent));
            EXPECT_EQ(ReadIPCValueFrom(kCmdVersion, "SLOW", {}, &result), "") << c.what;
        }
        EXPECT_FALSE(result.Succeeded) << c.what;
        EXPECT_TRUE(result.NoAnswer) << c.what;
        EXPECT_EQ(result.ErrorText, kMsgServerNoAnswer) << c.what;
        // Fewer bytes sent than the frame holds shows that the client stopped reading before the
        // answer was complete.
        EXPECT_LT(sent.load(), frame.size()) << c.what << ": the client let go before the answer was complete";
    }
    SetPipeIoTimeoutMs(kPipeIoTimeoutMs);
}

#ifndef _WIN32
// The program's end asked for by SIGTERM (POSIX only; Windows ends a process without asking it).
TEST_F(ExchangeClientTest, AnEndAskedForCutsTheWaitForTheHost) {
    // No bound of its own would end this wait.
    SetPipeIoTimeoutMs(0);
    int stop[2];
    // Writing a byte to the pipe's write end is what ends the client's wait.
    ASSERT_EQ(0, pipe(stop));
    SetPipeStopHandle(stop[0]);
    std::atomic<int> requests{0};
    TIPCResult result;
    {
        TFakePeer peer("HANGS", test::Silent(&requests));
        std::thread signal([&] {
            while (requests.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ASSERT_EQ(1, write(stop[1], "x", 1));
        });
        EXPECT_EQ(ReadIPCValueFrom(kCmdVersion, "HANGS", {}, &result), "");
        signal.join();
    }
    EXPECT_FALSE(result.Succeeded);
    // The stop handle is reset before the pipe's ends are closed, so no later wait uses a closed
    // descriptor.
    SetPipeStopHandle(-1);
    close(stop[0]);
    close(stop[1]);
    SetPipeIoTimeoutMs(kPipeIoTimeoutMs);
}
#endif

TEST_F(ExchangeClientTest, AHostThatIsNotThereIsNoSilentHost) {
    WriteExchangeServiceFile({"NOBODY"});
    TIPCResult result;
    EXPECT_EQ(ReadIPCValueSync(kCmdVersion, false, {}, &result), "");
    // Failing to connect is not counted as "no answer"; that flag is for a host that took the
    // request and stayed silent.
    EXPECT_FALSE(result.NoAnswer);
    EXPECT_EQ(sleeper_.Calls(), 3) << "connecting is what the retries are for";
}

TEST_F(ExchangeClientTest, NoExchangeServiceFileMeansEmptyAnswers) {
    EXPECT_EQ(ReadIPCValueSync(kCmdGetJson), "");
    TIPCResult result;
    // An empty server name gives no answer.
    EXPECT_EQ(ReadIPCValueFrom(kCmdVersion, "", "", &result), "");
    EXPECT_FALSE(result.Succeeded);
    EXPECT_EQ(result.ErrorText, kMsgWriteId);
    // "." names the local computer.
    EXPECT_EQ(result.ComputerName, ".");
}

TEST_F(ExchangeClientTest, RaisingRequestsThrowTheirTextsAtTheFirstFailure) {
    WriteExchangeServiceFile({"NOBODY"});
    try {
        // Raising requests throw at the first failure, with no retries.
        ReadIPCValueSync(kCmdVersion, true);
        FAIL() << "no exception";
    } catch (const TIPCClientException& e) {
        EXPECT_STREQ(e.what(),
                     "Named Pipe Error [ReadIPCValueSync]\r\nErrorDesc: WriteFile failed while writing message ID\r\n"
                     "ComputerName: .\r\nServerName: NOBODY");
    }
    // The inner catch checks the text, then rethrows so EXPECT_THROW still sees the type.
    EXPECT_THROW(
        try { WriteIPCValueSync("x", -1, true, kCmdPrintName); } catch (const TIPCClientException& e) {
            EXPECT_STREQ(e.what(), "WriteIPCValueSync: Der Server NOBODY antwortet nicht");
            throw;
        },
        TIPCClientException);
    EXPECT_THROW(
        try { WriteIPCValueASync("x", -1, true, kCmdGotoOrder); } catch (const TIPCClientException& e) {
            EXPECT_STREQ(e.what(), "WriteIPCValueASync: Der Server NOBODY antwortet nicht");
            throw;
        },
        TIPCClientException);
    // No pauses at all, since each raising call stopped after its first attempt.
    EXPECT_EQ(sleeper_.Calls(), 0);
}

TEST_F(ExchangeClientTest, AFailedAttemptIsRetriedAfterAPause) {
    int connections = 0;
    TFakePeer flaky("BL1", [&connections, inner = Answering([](TMessageData&) { return std::string("ok"); })](
                               IPipeConnection& connection) {
        // The first connection is dropped before any answer.
        if (++connections > 1) inner(connection);
    });
    WriteExchangeServiceFile({"BL1"});
    EXPECT_EQ(ReadIPCValueSync(kCmdVersion), "ok");
    // One failure, one pause, then the second connection gets the answer.
    EXPECT_EQ(sleeper_.Calls(), 1);
}

TEST_F(ExchangeClientTest, WritesWithEmptyDataSendNothing) {
    auto bl1 = Server("BL1", "answer");
    WriteExchangeServiceFile({"BL1"});
    EXPECT_EQ(WriteIPCValueSync("", -1, true, kCmdPartPayments), "");
    EXPECT_FALSE(WriteIPCValueASync("", -1, true, kCmdGotoOrder));
    // Empty data never opens a connection, so no pause is needed either.
    EXPECT_EQ(bl1->Connections(), 0);
    EXPECT_EQ(sleeper_.Calls(), 0);
}

TEST_F(ExchangeClientTest, WriteSyncSendsIndexDataAndSyncAndReturnsTheAnswer) {
    auto bl1 = Server("BL1", "{\"Succeded\":true,\"Error\":\"\"}");
    WriteExchangeServiceFile({"BL1"});
    EXPECT_EQ(WriteIPCValueSync("Neuer Name", 5, false, kCmdPrintName), "{\"Succeded\":true,\"Error\":\"\"}");
    auto requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    TStreamStorage& body = requests[0].second.Data;
    EXPECT_EQ(body.ReadText(kValueCommand), "PrintName");
    // A write sends the index it is given, here 5, along with the data and Sync.
    EXPECT_EQ(body.ReadInteger(kValueIndex), 5);
    EXPECT_EQ(body.ReadText(kValueData), "Neuer Name");
    EXPECT_TRUE(body.ReadBoolean(kValueSync));
}

TEST_F(ExchangeClientTest, WriteASyncSendsNoSyncAndCountsACompleteAnswerAsDelivered) {
    auto bl1 = Server("BL1", "");
    WriteExchangeServiceFile({"BL1"});
    EXPECT_TRUE(WriteIPCValueASync("OrderID=12\r\n", -1, false, kCmdGotoOrder));
    auto requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].second.Data.ReadText(kValueData), "OrderID=12\r\n");
    // An async write leaves out the Sync key; an empty but complete answer still counts as
    // delivered.
    EXPECT_FALSE(requests[0].second.Data.Exists(kValueSync));
}

TEST_F(ExchangeClientTest, DiscoveryTakesTheServerThatNamesOurParentProcess) {
    uint32_t parent = GetParentProcessID();
    ASSERT_NE(parent, 0u);
    // BL1 names another process (parent + 1); BL2 names our parent.
    auto bl1 = Server("BL1", ProcessAnswer("BL1", parent + 1));
    auto bl2 = Server("BL2", ProcessAnswer("BL2", parent));
    WriteExchangeServiceFile({"BL1", "BL2"});
    EXPECT_EQ(FindServerByParentProcess(), "BL2");
    // The server found becomes the current one.
    EXPECT_EQ(GetCurrentServer(), "BL2");
    requests_.clear();
    ReadIPCValueSync(kCmdVersion);
    auto requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].first, "BL2") << "later requests go to the server found";
}

TEST_F(ExchangeClientTest, AnswersWithoutExactlyOneBackspaceNeverMatch) {
    uint32_t parent = GetParentProcessID();
    std::string pid = std::to_string(parent);
    auto bl1 = Server("BL1", "BL1" + pid);
    // BL1's answer has no separator and BL2's has two; neither is taken.
    auto bl2 = Server("BL2", "BL2\b" + pid + "\b");
    WriteExchangeServiceFile({"BL1", "BL2"});
    EXPECT_EQ(FindServerByParentProcess(), "");
    EXPECT_EQ(GetCurrentServer(), "");
}

TEST_F(ExchangeClientTest, OneAnswerForAnotherProcessIsTakenWhenTheDefaultServerIsSilent) {
    uint32_t parent = GetParentProcessID();
    auto bl2 = Server("BL2", ProcessAnswer("BLX-REAL", parent + 1));
    WriteExchangeServiceFile({"DEAD", "BL2"});
    EXPECT_EQ(FindServerByParentProcess(), "BLX-REAL");
    // The current server is the name inside the answer, "BLX-REAL", even though it is not listed
    // in the file.
    EXPECT_EQ(GetCurrentServer(), "BLX-REAL") << "the name inside the answer, not the file's line";
}

TEST_F(ExchangeClientTest, OneAnswerForAnotherProcessIsIgnoredWhenTheDefaultServerAnswers) {
    uint32_t parent = GetParentProcessID();
    auto bl1 = Server("BL1", ProcessAnswer("BL1", parent + 1));
    WriteExchangeServiceFile({"BL1"});
    SetCurrentServer("");
    // A default that answers for another process is not taken.
    EXPECT_EQ(FindServerByParentProcess(), "");
    EXPECT_EQ(GetCurrentServer(), "");
}

TEST_F(ExchangeClientTest, DiscoveryByDatabaseFolderComparesNormalisedPathsExactly) {
    // The servers answer with their database folders.
    auto bl1 = Server("BL1", "/data/firma/");
    auto bl2 = Server("BL2", "/data/Firma2/");
    WriteExchangeServiceFile({"DEAD", "BL1", "BL2"});
    struct Case {
        const char* path;
        const char* server;
    } cases[] = {
        {"/DATA/FIRMA2/", "BL2"},
        {"/data/./x/../firma/", "BL1"},
        {"/data/firma", ""},  // a trailing separator on one side only makes them differ
        {"/data/other/", ""},
        {"", ""},  // the silent server has no folder, not an empty one
    };
    for (const Case& c : cases) {
        SetCurrentServer("before");
        EXPECT_EQ(FindServerByDBPath(c.path), c.server) << c.path;
        // The current server changes only on a match; otherwise "before" stays.
        EXPECT_EQ(GetCurrentServer(), *c.server ? c.server : "before") << c.path;
    }
}

TEST(HostPath, RelativeFoldersAreExpandedAgainstTheWorkingFolder) {
    std::string cwd = std::filesystem::current_path().string();
#ifdef _WIN32
    EXPECT_EQ(ExpandUNCFileName("a\\.\\b\\..\\c\\"), cwd + "\\a\\c\\");
    // A path from the root of the current drive gets its letter.
    EXPECT_EQ(ExpandUNCFileName("\\x\\y\\"), cwd.substr(0, 2) + "\\x\\y\\");
#else
    // A relative path is resolved against the working folder, and the trailing separator is kept.
    EXPECT_EQ(ExpandUNCFileName("a/./b/../c/"), cwd + "/a/c/");
    // Doubled separators collapse into one.
    EXPECT_EQ(ExpandUNCFileName("/x//y/"), "/x/y/");
#endif
    // An empty path stays empty.
    EXPECT_EQ(ExpandUNCFileName(""), "");
}

}  // namespace
}  // namespace zr
