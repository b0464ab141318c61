/*
 * Puts the argument in place of the pattern's first "%s", else its first "%d"; integers go in as
 * decimal text, and other patterns come back unchanged.
 */
#include "data/table/UDatasetErrors.h"


namespace zr {

std::string FormatDatasetMessage(const char* pattern, std::string_view argument) {
    std::string out(pattern);
    size_t at = out.find("%s");
    if (at == std::string::npos) at = out.find("%d");
    if (at != std::string::npos) out.replace(at, 2, argument);
    return out;
}

std::string FormatDatasetMessage(const char* pattern, long long argument) {
    return FormatDatasetMessage(pattern, std::to_string(argument));
}

}  // namespace zr
