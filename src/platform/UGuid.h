// GUIDs: a random version-4 UUID stands in for CoCreateGuid.
#pragma once

#include <string>

namespace zr {

// A new GUID in its usual 38-character text form, upper-case hexadecimal in braces:
// "{XXXXXXXX-XXXX-4XXX-YXXX-XXXXXXXXXXXX}".
std::string NewGuidText();

}  // namespace zr
