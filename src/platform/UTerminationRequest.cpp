/*
 * Turns SIGTERM and SIGINT into a byte on a socket pair. The handler writes into one end. The
 * other end is handed out for the event loop to watch and also set as the pipe's stop handle. On
 * Windows both calls do nothing, and the install answers -1.
 */
#include "UTerminationRequest.h"

#ifndef _WIN32

#include "UPipeTransport.h"

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace zr {
namespace {

int gSignalPipe[2] = {-1, -1};

void OnTerminate(int) {
    const char byte = 1;
    // write may be called from a signal handler; its result is dropped on purpose.
    [[maybe_unused]] const ssize_t written = write(gSignalPipe[0], &byte, 1);
}

}  // namespace

int InstallTerminationRequest() {
    // The pair is made on the first call only, and later calls reuse it. When socketpair fails, -1
    // comes back before any handler is set.
    if (gSignalPipe[0] < 0 && socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalPipe) != 0) return -1;
    // The byte stays: the pair stays readable.
    SetPipeStopHandle(gSignalPipe[1]);
    std::signal(SIGTERM, OnTerminate);
    std::signal(SIGINT, OnTerminate);
    return gSignalPipe[1];
}

// The socket pair stays open, so a later install reuses it.
void RemoveTerminationRequest() {
    SetPipeStopHandle(-1);
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
}

}  // namespace zr

#else

namespace zr {

int InstallTerminationRequest() { return -1; }

void RemoveTerminationRequest() {}

}  // namespace zr

#endif
