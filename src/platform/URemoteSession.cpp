#include "platform/URemoteSession.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdlib>
#include <string_view>
#endif

namespace zr {

#ifdef _WIN32

bool IsRemoteSession() {
#ifndef SM_REMOTECONTROL
    constexpr int SM_REMOTECONTROL = 0x2001;  // missing from older SDK headers
#endif
    return GetSystemMetrics(SM_REMOTESESSION) != 0 || GetSystemMetrics(SM_REMOTECONTROL) != 0;
}

#else

namespace {

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// An X display names its host before the last colon: nothing or "unix" is this computer's socket, and so is
// a socket path (XQuartz: "/private/tmp/.../org.xquartz:0"). Any host name counts as remote, "localhost"
// too: a TCP display on this computer is what SSH's X forwarding sets up ("localhost:10.0"), while local
// X servers listen on their socket.
bool IsRemoteDisplay(std::string_view display) {
    const size_t colon = display.rfind(':');
    if (colon == std::string_view::npos) return false;
    const std::string_view host = display.substr(0, colon);
    return !host.empty() && host != "unix" && host.front() != '/';
}

}  // namespace

bool IsRemoteSession() {
    // sshd sets both for every session it opens; xrdp's session manager sets its two in the sessions it
    // starts, and the vncserver start scripts set VNCDESKTOP for the desktop they start.
    for (const char* marker : {"SSH_CONNECTION", "SSH_CLIENT", "XRDP_SESSION", "XRDP_SOCKET_PATH", "VNCDESKTOP"})
        if (IsSet(marker)) return true;
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && IsRemoteDisplay(display);
}

#endif

}  // namespace zr
