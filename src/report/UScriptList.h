// The event scripts of a print layout, as the host's designer keeps them in line 41 of a ".da2" file:
// one %-escaped line which, unescaped, holds one record per line, the script's name and its (again
// %-escaped) code, each double-quoted with inner quotes doubled and followed by a comma.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zr {

struct TLayoutScript {
    std::string name;
    std::string code;
    bool operator==(const TLayoutScript&) const = default;
};

// The records of a script-list line, at most `maxScripts` of them (a caller that bounds the list asks for
// one more than its bound). A line break inside quotes belongs to the field; a record without a name is
// left out.
std::vector<TLayoutScript> DecodeScriptList(std::string_view line, size_t maxScripts = SIZE_MAX);
// The line for the records: each record quoted, records joined by CR LF with a final CR LF, escaped as a
// whole. Records without a name are dropped.
std::string EncodeScriptList(const std::vector<TLayoutScript>& scripts);

}  // namespace zr
