// The host link over real Windows named pipes against another process: zrtool's ipc and query commands and
// the client itself against zrwinpeer serving the exchange pipe (the frames, the answer, the end of the
// connection, a busy pipe, a server that vanishes mid-answer, the exchange-service file).
#include "HostLinkTestSupport.h"

#include "hostlink/UExchangeClient.h"
#include "hostlink/UHostLinkErrors.h"
#include "hostlink/UIPCClient.h"
#include "platform/UPlatformFiles.h"
#include "support/PeerProcess.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <thread>

namespace zr {
namespace {

using test::PeerProgram;
using test::RunProgram;
using test::ToolProgram;
using test::TPeerProcess;

// A server name of this test run only.
std::string ServerName(const char* what) { return std::string("BLX-ZR-") + what + "-" + std::to_string(GetCurrentProcessId()); }

// Waits until the server's pipe has an instance.
bool PipeServed(const std::string& server) {
    const std::wstring name = Cp1252ToWide("\\\\.\\pipe\\" + server);
    for (ULONGLONG start = GetTickCount64(); GetTickCount64() - start < 20000; Sleep(20))
        if (WaitNamedPipeW(name.c_str(), 50)) return true;
    return false;
}

// A connection that takes one instance of the server's pipe; the server makes its next instance only after
// taking the last client, so a busy pipe is waited for a little.
std::unique_ptr<IPipeConnection> TakeInstance(const std::string& server) {
    auto transport = CreatePipeTransport({});
    const std::string pipe = "\\\\.\\pipe\\" + server;
    for (int attempt = 0; attempt < 100; ++attempt) {
        uint32_t error = 0;
        if (auto connection = transport->Open(pipe, 0, error)) return connection;
        if (error != kPipeErrBusy) break;
        transport->Wait(pipe, 100, error);
    }
    return nullptr;
}

class PipeWindowsTest : public ::testing::Test {
protected:
    test::TScopedTempDir temp_;
};

TEST_F(PipeWindowsTest, ZrtoolIpcAsksTheServerOfTheExchangeServiceFile) {
    const std::string server = ServerName("ipc");
    TPeerProcess peer(PeerProgram(), {"serve", server});
    ASSERT_TRUE(PipeServed(server));
    test::WriteExchangeServiceFile({server});
    std::string output;
    // The data travels as UTF-16 on the command line and on the pipe; zrtool prints UTF-8.
    EXPECT_EQ(0, RunProgram(ToolProgram("zrtool"), {"ipc", "VERSION", "Gr\xFC\xDF" "e"}, output));
    EXPECT_EQ("VERSION:Gr\xC3\xBC\xC3\x9F" "e\n", output);
    EXPECT_EQ(0, RunProgram(ToolProgram("zrtool"), {"ipc", "--server", server, "DBPATH"}, output));
    EXPECT_EQ("DBPATH:\n", output);
}

TEST_F(PipeWindowsTest, ZrtoolQueryReadsTheRowsTheServerWroteIntoTheTemporaryRoot) {
    const std::string server = ServerName("query");
    TPeerProcess peer(PeerProgram(), {"serve", server});
    ASSERT_TRUE(PipeServed(server));
    test::WriteExchangeServiceFile({server});
    std::string output;
    ASSERT_EQ(0, RunProgram(ToolProgram("zrtool"), {"query", "--db", "C:\\Daten\\", "SELECT * FROM Auftraege"}, output))
        << output;
    EXPECT_EQ(0u, output.find("\"ID\",\"3\",\"0\"\r\n\"Name\",\"1\",\"20\"\r\n--\n")) << output;
    // The dump lines write bytes beyond ASCII as escapes.
    EXPECT_NE(std::string::npos, output.find("1\tGr\\xfc\\xdfe\n")) << output;
    EXPECT_NE(std::string::npos, output.find("2\tAbschlag\n")) << output;
    // The result file was deleted after loading: only the exchange-service file is left.
    const std::vector<TFolderEntry> left = ListFolder(temp_.Path() + "\\BLTempDir\\");
    ASSERT_EQ(1u, left.size());
    EXPECT_EQ("BLX-EXCHANGELOCALSERVICE.TXT", left[0].name);
}

TEST_F(PipeWindowsTest, ABusyPipeIsWaitedForWithinTheAttemptAndThenAnswers) {
    const std::string server = ServerName("busy");
    // Two instances, both taken by connections that the server serves until they are closed. (With one
    // instance the pipe's name would vanish for a moment when its client goes, as on Windows, and a waiting
    // client would find no pipe at all.)
    TPeerProcess peer(PeerProgram(), {"serve", server, "--instances", "2"});
    ASSERT_TRUE(PipeServed(server));
    std::unique_ptr<IPipeConnection> first = TakeInstance(server);
    ASSERT_TRUE(first);
    std::unique_ptr<IPipeConnection> second = TakeInstance(server);
    ASSERT_TRUE(second);
    std::thread release([&] {
        Sleep(700);
        first.reset();
    });
    const ULONGLONG start = GetTickCount64();
    TIPCResult result;
    EXPECT_EQ("VERSION:", ReadIPCValueFrom(kCmdVersion, server, {}, &result));
    const ULONGLONG elapsed = GetTickCount64() - start;
    release.join();
    EXPECT_TRUE(result.Succeeded) << result.ErrorText;
    EXPECT_GE(elapsed, 500u) << "the pipe was busy until a client let go";
}

TEST_F(PipeWindowsTest, APipeBusyForTheWholeAttemptEndsItAfterItsTimeOut) {
    const std::string server = ServerName("full");
    TPeerProcess peer(PeerProgram(), {"serve", server, "--instances", "1"});
    ASSERT_TRUE(PipeServed(server));
    std::unique_ptr<IPipeConnection> holder = TakeInstance(server);
    ASSERT_TRUE(holder);
    TIPCClient client;
    client.SetServerName(server);
    TMessageData request;
    BuildRequest(request, kCmdVersion, -1, "", true);
    const ULONGLONG start = GetTickCount64();
    EXPECT_FALSE(client.ExecuteRequest(request, 400));
    const ULONGLONG elapsed = GetTickCount64() - start;
    EXPECT_GE(elapsed, 350u);
    EXPECT_LT(elapsed, 4000u);
    // The exchange runs on the handle that never came, so the first write reports the failure.
    EXPECT_EQ(kMsgWriteId, client.ErrorText());
    EXPECT_EQ(kPipeErrInvalidHandle, client.LastError());
}

TEST_F(PipeWindowsTest, AServerThatVanishesMidAnswerEndsTheRequestWithTheReadText) {
    const std::string server = ServerName("vanish");
    TPeerProcess peer(PeerProgram(), {"serve", server, "--vanish"});
    ASSERT_TRUE(PipeServed(server));
    TIPCClient client;
    client.SetServerName(server);
    TMessageData request;
    BuildRequest(request, kCmdVersion, -1, "", true);
    EXPECT_FALSE(client.ExecuteRequest(request, kPipeConnectTimeoutMs));
    EXPECT_FALSE(client.AnswerValid());
    EXPECT_EQ(kMsgReadData, client.ErrorText());
    EXPECT_EQ(kPipeErrBrokenPipe, client.LastError());
    EXPECT_EQ(3, peer.Wait(10000));
}

}  // namespace
}  // namespace zr
