// Whether the user sits at another computer than the one the program runs on. Fading layers over windows
// are left out then: every step would travel over the wire and make the desktop stutter.
#pragma once

namespace zr {

// Windows: a remote-desktop session or a remote-controlled console (GetSystemMetrics). POSIX: a login over
// SSH (SSH_CONNECTION, SSH_CLIENT), an X display on another host, including one forwarded over SSH
// ("localhost:10.0"), or a session of a remote-desktop server (XRDP_SESSION, XRDP_SOCKET_PATH, VNCDESKTOP).
// A variable counts when it is set and not empty. Read anew on every call.
bool IsRemoteSession();

}  // namespace zr
