// A finder result made up for showing and measuring the finder window without a host: invoices of a
// construction company in the three groups, with info lines.
#pragma once

#include <memory>

namespace zr {

class TVirtualDataSet;

// `invoices` rows, shared out over groups 1, 2 and 3 as 1 : 2 : 1, dates one to a few days apart.
std::unique_ptr<TVirtualDataSet> FinderSampleResult(int invoices);

}  // namespace zr
