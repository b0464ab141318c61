// The program's end asked for from outside (SIGTERM, SIGINT) as a descriptor that becomes readable, for an
// event loop to watch: a signal handler may do next to nothing, so it writes one byte. The same descriptor
// is the pipe's stop handle (SetPipeStopHandle), so a request waiting for a slow host ends too, and every
// later one at once, while the loop winds down. Windows ends a GUI process through its windows' messages,
// which the event loop handles itself; there is no descriptor there.
#pragma once

namespace zr {

// Installs the handlers (once per process) and answers the descriptor to watch; -1 when there is none (on
// Windows, or when the socket pair cannot be made, which keeps the system's default handling).
int InstallTerminationRequest();
// Puts the default handling back and clears the pipe's stop handle; the descriptor stays readable once hit.
void RemoveTerminationRequest();

}  // namespace zr
