// Base64 (RFC 4648, with padding, no line breaks): how the e-invoices embed an attachment.
#pragma once

#include <string>
#include <string_view>

namespace zr {

std::string Base64Encode(std::string_view bytes);

}  // namespace zr
