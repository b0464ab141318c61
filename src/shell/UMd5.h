// The MD5 digest (RFC 1321) with which the windows tell a changed list or script from an unchanged one.
#pragma once

#include <string>
#include <string_view>

namespace zr {

// The digest of `bytes` as 32 upper-case hexadecimal digits.
std::string Md5Hex(std::string_view bytes);

}  // namespace zr
