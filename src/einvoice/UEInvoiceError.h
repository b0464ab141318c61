// The failure of the e-invoice layer: a German message (Windows-1252) that says why zr refuses to write the
// enriched e-invoice; the window and the command line show it as it is.
#pragma once

#include <stdexcept>

namespace zr {

class EEInvoiceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace zr
