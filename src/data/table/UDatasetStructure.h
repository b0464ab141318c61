// Structure texts: one line per field, "NAME","TYPE","SIZE" followed by CR LF, which say what the fields
// of an in-memory table are. The host sends one with every query result.
#pragma once

#include "data/table/UFieldTypes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zr {

struct TFieldDef {
    std::string name;
    TFieldType dataType = ftUnknown;
    uint16_t size = 0;  // characters for the text types, 0 for most others

    bool operator==(const TFieldDef&) const = default;
};

// Reads a structure text. Lines end with CR LF (a lone LF or CR is taken as well); empty lines are
// skipped. A type or size that is not a number from 0 to 65535 (types: any int) counts as 0. A line
// named exactly "ID" with size 0 defines an ftInteger field whatever its type says. Never throws.
std::vector<TFieldDef> ParseStructureText(std::string_view text);
// One line per definition, each ended by CR LF; double quotes in a name are doubled so that the text
// reads back to the same definitions.
std::string FormatStructureText(const std::vector<TFieldDef>& defs);

// Splits one line by the comma-separated rules: values are separated by commas; a value that starts with
// a double quote ends at the next single double quote (a doubled one stands for one; whatever follows up
// to the next comma is dropped; an unclosed quote runs to the end). An empty line gives no values.
std::vector<std::string> SplitCommaText(std::string_view line);

}  // namespace zr
