#include "gui/shell/UTerminationSignals.h"

#include "platform/UPipeTransport.h"

#include <QSocketNotifier>

#include <csignal>
#ifndef _WIN32
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace zr {

namespace {

#ifndef _WIN32
int gSignalPipe[2] = {-1, -1};

void OnTerminate(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(gSignalPipe[0], &byte, 1);
}
#endif

}  // namespace

TTerminationSignals::TTerminationSignals(QObject* parent) : QObject(parent) {
#ifndef _WIN32
    if (gSignalPipe[0] < 0 && socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalPipe) != 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(gSignalPipe[1], QSocketNotifier::Read);
    // The byte stays: the pair stays readable, so a request waiting for a slow host ends too, and every
    // later one at once, while the loop winds down.
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { Q_EMIT Terminated(); });
    SetPipeStopHandle(gSignalPipe[1]);
    std::signal(SIGTERM, OnTerminate);
    std::signal(SIGINT, OnTerminate);
#endif
}

TTerminationSignals::~TTerminationSignals() {
#ifndef _WIN32
    if (notifier_) {
        SetPipeStopHandle(-1);
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
    }
#endif
}

}  // namespace zr
