#include "HostServer.h"

#include "ServiceRegistry.h"
#include "hostlink/UExchangeClient.h"
#include "hostlink/UIPCClient.h"
#include "hostlink/UIPCFrame.h"
#include "platform/UOSError.h"
#include "platform/UPlatformFolders.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <system_error>
#include <unistd.h>

namespace hostsim {

THostServer::THostServer(const std::string& serverName, THostCommands& commands)
    : serverName_(serverName), commands_(commands) {
    std::string socketFolder = zr::PipeSocketFolder();
    std::string refused = zr::EnsurePrivateFolder(socketFolder);
    if (!refused.empty()) throw zr::EOSError(refused);
    stopFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    finishedFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopFd_ < 0 || finishedFd_ < 0) {
        int error = errno;
        if (stopFd_ >= 0) close(stopFd_);
        if (finishedFd_ >= 0) close(finishedFd_);
        throw zr::EOSError("eventfd: " + zr::SystemErrorText(error));
    }
    try {
        listener_ = std::make_unique<zr::TPipeListener>(socketFolder, serverName_);
        RegisterServer(serverName_);
    } catch (...) {
        listener_.reset();
        close(stopFd_);
        close(finishedFd_);
        throw;
    }
}

THostServer::~THostServer() {
    try {
        UnregisterServer(serverName_);
    } catch (const std::exception&) {
        // Stopping goes on: a stale line only costs clients one failed attempt.
    }
    // No new clients from here on; those still in the backlog see the connection refused.
    listener_.reset();
    stopping_ = true;
    const uint64_t one = 1;
    (void)!write(stopFd_, &one, sizeof one);
    // Not bounded: a thread still running would use the commands and the log after they are gone.
    // Every wait of a connection watches the stop descriptor, so only a request being answered is left.
    std::list<TWorker> workers;
    {
        std::lock_guard<std::mutex> guard(lock_);
        workers.swap(workers_);
    }
    for (TWorker& worker : workers)
        if (worker.thread.joinable()) worker.thread.join();
    close(stopFd_);
    close(finishedFd_);
}

void THostServer::ReapFinished() {
    uint64_t count = 0;
    (void)!read(finishedFd_, &count, sizeof count);
    std::list<TWorker> finished;
    {
        std::lock_guard<std::mutex> guard(lock_);
        for (auto it = workers_.begin(); it != workers_.end();) {
            auto next = std::next(it);
            if (it->done) finished.splice(finished.end(), workers_, it);
            it = next;
        }
    }
    // Each has only its last steps left after saying it is done.
    for (TWorker& worker : finished)
        if (worker.thread.joinable()) worker.thread.join();
}

void THostServer::Serve(int wakeFd, const std::function<bool()>& onWake) {
    auto backoffUntil = std::chrono::steady_clock::time_point::min();
    for (;;) {
        int active;
        {
            std::lock_guard<std::mutex> guard(lock_);
            active = active_;
        }
        const auto now = std::chrono::steady_clock::now();
        const bool backingOff = now < backoffUntil;
        // At the cap, or out of handles, the listener is left alone: clients wait in its backlog.
        const bool listen = active < kMaxConnections && !backingOff;
        int timeoutMs = -1;
        if (backingOff)
            timeoutMs = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(backoffUntil - now).count()) + 1;
        pollfd entries[3] = {{wakeFd, POLLIN, 0}, {finishedFd_, POLLIN, 0}, {listen ? listener_->Handle() : -1, POLLIN, 0}};
        if (poll(entries, 3, timeoutMs) < 0) {
            if (errno == EINTR) continue;
            throw zr::EOSError("poll: " + zr::SystemErrorText(errno));
        }
        if (entries[0].revents != 0 && !onWake()) return;
        if (entries[1].revents != 0) {
            ReapFinished();
            // A connection that ended gave its handle back: worth trying again at once.
            backoffUntil = std::chrono::steady_clock::time_point::min();
        }
        if ((entries[2].revents & POLLIN) == 0) continue;
        std::unique_ptr<zr::IPipeConnection> connection;
        const zr::TAcceptResult accepted = listener_->Accept(kServerIoTimeoutMs, stopFd_, connection);
        if (accepted == zr::TAcceptResult::OutOfHandles) {
            backoffUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAcceptBackoffMs);
            continue;
        }
        if (accepted != zr::TAcceptResult::Accepted) continue;
        std::lock_guard<std::mutex> guard(lock_);
        workers_.emplace_back();
        TWorker* worker = &workers_.back();
        try {
            worker->thread = std::thread(
                [this, worker, c = std::move(connection)]() mutable { HandleConnection(std::move(c), worker); });
            ++active_;
        } catch (const std::system_error&) {
            // No thread to be had: this client is dropped (its connection closes), the next may be luckier.
            workers_.pop_back();
        }
    }
}

void THostServer::HandleConnection(std::unique_ptr<zr::IPipeConnection> connection, TWorker* worker) {
    // Once stopping has begun no new request is taken; the one being answered is finished.
    while (!stopping_) {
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
    --active_;
    worker->done = true;
    const uint64_t one = 1;
    (void)!write(finishedFd_, &one, sizeof one);
}

}  // namespace hostsim
