// The dump line: one record as text, the fields in field order separated by one TAB. Null is \N; integers
// in decimal; booleans true or false; floats, amounts, dates and times as the shortest text that reads back
// as the same double, with "."; texts and blobs as their bytes with \\ \t \n \r escaped and every other
// byte below 0x20 or from 0x7F up as \xHH (lower-case hex). "zrtool stream" and "zrtool query" print it.
#pragma once

#include <string>
#include <string_view>

namespace zr {

class TVirtualDataSet;

// The current record of the table as a dump line, without a line end.
std::string FormatDumpLine(const TVirtualDataSet& table);
// Sets the fields of the table's pending record (edit or insert state) from a dump line, as loading does:
// read-only fields are written and texts kept whole. Throws EDatabaseError naming the field for a value
// that does not fit its type or a wrong number of values.
void ParseDumpLine(std::string_view line, TVirtualDataSet& table);

std::string EscapeDumpText(std::string_view bytes);
// False for a backslash that starts no known escape.
bool UnescapeDumpText(std::string_view text, std::string& bytes);

}  // namespace zr
