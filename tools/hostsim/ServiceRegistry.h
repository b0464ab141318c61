// The host's entry in the exchange-service file (temporary root + "BLX-EXCHANGELOCALSERVICE.TXT"): one
// server name a line, added at start and removed at stop. Several hosts may change the file at once, so
// every change happens under an exclusive lock and replaces the file in one rename: readers see the old
// or the new list, never half of it.
#pragma once

#include <string>

namespace hostsim {

// Appends `serverName` (removing an older line of the same name first).
void RegisterServer(const std::string& serverName);
// Removes every line that is `serverName`; the file is removed when no line is left.
void UnregisterServer(const std::string& serverName);

}  // namespace hostsim
