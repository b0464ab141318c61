// Job and order documents as the host hands them out (GETJSON, GETJSON2): {"Order": [ {...} ]} with the
// order's identity, info fields, Akonto entry, tax rates, address and positions.
#pragma once

#include "HostDatabase.h"

#include <cstdint>
#include <string>

namespace hostsim {

// The formatted JSON document of the order; throws THostError when there is no such order.
std::string OrderDocumentText(THostDatabase& db, int64_t orderId);

// The ID of the order with the highest ID (the one being edited unless the server is told otherwise);
// 0 for an empty table.
int64_t LastOrderId(THostDatabase& db);

}  // namespace hostsim
