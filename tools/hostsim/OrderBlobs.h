// The host's own forms of an order's positions and Akonto entry: "Datas" (the position table in the grid
// text format, zlib-compressed) and "ColumnsFormat" (the grid's column collection whose "SummeBetrag"
// pick list carries the Akonto entry). The stand-in keeps positions and Akonto values in plain tables
// and columns and rebuilds both blobs from them whenever they change.
#pragma once

#include "HostDatabase.h"

#include <cstdint>

namespace hostsim {

// Rebuilds Datas, ColumnsFormat, WW_NETTO, WW_BRUTTO and open_ of the order from its rows in
// Positionen and its Akonto columns. Call inside the caller's transaction or write lock.
void RefreshOrderBlobs(THostDatabase& db, int64_t orderId);

}  // namespace hostsim
