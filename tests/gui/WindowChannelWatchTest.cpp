// The window hears a second start from its event loop: a silent or slow peer on the socket never holds the
// window, and the real broadcast still gets its answer meanwhile.
#include "GuiTestSupport.h"

#include "gui/shell/UWindowChannelWatch.h"
#include "support/TestFiles.h"

#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace zr {
namespace {

int ConnectRaw(const std::string& socketPath) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(0, connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address));
    return fd;
}

TEST(WindowChannelWatchTest, SilentPeersDoNotKeepTheBroadcastFromItsAnswer) {
    test::EnsureWidgetsApplication();
    test::ScratchFolder scratch;
    const std::string folder = scratch / "windows/";
    TWindowChannel channel(folder, kFinalInvoiceWindowClass);
    int calls = 0;
    TWindowChannelWatch watch(channel, [&](uint64_t dwData, const std::string&) {
        ++calls;
        return dwData == kReactivateCopyData ? 1u : 0u;
    });

    // More silent peers than the window reads at once, and one that sends half a message.
    std::vector<int> silent;
    for (size_t i = 0; i < kMaxWindowChannelSenders + 4; ++i) silent.push_back(ConnectRaw(channel.SocketPath()));
    ASSERT_EQ(5, write(silent.front(), "\x5E\x87\0\0\0", 5));

    auto sent = std::async(std::launch::async,
                           [&] { return BroadcastCopyData(folder, kFinalInvoiceWindowClass, kReactivateCopyData); });
    // The event loop keeps running all the while: the silent ones lose their places when their time is up,
    // and the broadcast is answered.
    QTRY_VERIFY_WITH_TIMEOUT(sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready, 30000);
    EXPECT_EQ(1, sent.get());
    EXPECT_EQ(1, calls);
    for (int fd : silent) close(fd);
}

}  // namespace
}  // namespace zr
