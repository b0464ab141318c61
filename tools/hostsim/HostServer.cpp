#include "HostServer.h"

#include "ServiceRegistry.h"
#include "hostlink/UExchangeClient.h"
#include "hostlink/UIPCClient.h"
#include "hostlink/UIPCFrame.h"
#include "platform/UOSError.h"
#include "platform/UPlatformFolders.h"

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <thread>

namespace hostsim {

THostServer::THostServer(const std::string& serverName, THostCommands& commands)
    : serverName_(serverName), commands_(commands) {
    std::string socketFolder = zr::PipeSocketFolder();
    std::string refused = zr::EnsurePrivateFolder(socketFolder);
    if (!refused.empty()) throw zr::EOSError(refused);
    listener_ = std::make_unique<zr::TPipeListener>(socketFolder, serverName_);
    RegisterServer(serverName_);
}

THostServer::~THostServer() {
    try {
        UnregisterServer(serverName_);
    } catch (const std::exception&) {
        // Stopping goes on: a stale line only costs clients one failed attempt.
    }
    listener_.reset();
    std::unique_lock<std::mutex> guard(lock_);
    idle_.wait_for(guard, std::chrono::seconds(5), [this] { return active_ == 0; });
}

void THostServer::Serve(int wakeFd, const std::function<bool()>& onWake) {
    for (;;) {
        pollfd entries[2] = {{listener_->Handle(), POLLIN, 0}, {wakeFd, POLLIN, 0}};
        if (poll(entries, 2, -1) < 0) {
            if (errno == EINTR) continue;
            throw zr::EOSError("poll: " + zr::SystemErrorText(errno));
        }
        if (entries[1].revents != 0 && !onWake()) return;
        if ((entries[0].revents & POLLIN) == 0) continue;
        std::unique_ptr<zr::IPipeConnection> connection = listener_->Accept(kServerIoTimeoutMs);
        if (!connection) continue;
        {
            std::lock_guard<std::mutex> guard(lock_);
            ++active_;
        }
        std::thread([this, c = std::move(connection)]() mutable { HandleConnection(std::move(c)); }).detach();
    }
}

void THostServer::HandleConnection(std::unique_ptr<zr::IPipeConnection> connection) {
    for (;;) {
        zr::TMessageData request;
        zr::TPipeFailure failure;
        if (zr::ReadFrame(connection.get(), request, failure, true) != zr::TFrameRead::Complete) break;
        zr::TMessageData answer;
        std::string text = commands_.Answer(request.Data.ReadText(zr::kValueCommand),
                                            request.Data.ReadInteger(zr::kValueIndex),
                                            request.Data.ReadBoolean(zr::kValueSync),
                                            request.Data.ReadText(zr::kValueData));
        answer.Data.WriteText(zr::kValueData, text);
        if (!zr::WriteFrame(connection.get(), answer, failure)) break;
    }
    connection.reset();
    std::lock_guard<std::mutex> guard(lock_);
    if (--active_ == 0) idle_.notify_all();
}

}  // namespace hostsim
