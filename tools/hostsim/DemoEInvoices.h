// The e-invoices the host writes for the demo's final invoice, as a host without zr would: XRechnung (UBL)
// and ZUGFeRD EXTENDED (CII), the whole work without any deduction, valid as they are.
#pragma once

#include "HostDatabase.h"

#include <string>
#include <vector>

namespace hostsim {

// Writes "<number>-xrechnung.xml" and "<number>-extended.xml" of the order into `folder` (Windows-1252,
// with its trailing separator) and returns their paths.
std::vector<std::string> WriteDemoEInvoices(THostDatabase& db, int64_t orderId, const std::string& folder);

}  // namespace hostsim
