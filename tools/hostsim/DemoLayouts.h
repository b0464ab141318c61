// The demo's print layouts: the customer's main layout in Setup rows 31 and 32 (row 32 compressed, as the
// host stores long texts) and a few named layout pairs ("<name>_superlayout.da1/.da2") in the database
// folder, so that the add-on has something to install and the conversion window something to offer.
#pragma once

#include "HostDatabase.h"

#include <string>

namespace hostsim {

// Replaces the rows 31 and 32 and writes the named layouts into `dbFolder` (Windows-1252 path, ending with
// the separator).
void AddDemoLayouts(THostDatabase& db, const std::string& dbFolder);

}  // namespace hostsim
