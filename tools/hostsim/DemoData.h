// The demo database: customers, a cumulative series of partial invoices with Akonto entries, a standard
// series, mixed 7 % and 19 % positions, blobs in each of the host's stored forms, RTF headers with umlauts,
// and the final invoice being edited, linked to its series.
#pragma once

#include "HostDatabase.h"

namespace hostsim {

// The ID of the demo's final invoice; it is the highest ID, so the server edits it by default.
constexpr int64_t kDemoFinalInvoiceId = 210;

// Adds the demo documents to a seeded database (SeedHostDatabase), in one transaction of its own.
void AddDemoData(THostDatabase& db);

}  // namespace hostsim
