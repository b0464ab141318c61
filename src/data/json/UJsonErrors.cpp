/*
 * Builds an error text: the class name in angle brackets, then `pattern` with each "%s" replaced
 * by the next argument in order.
 */
#include "data/json/UJsonErrors.h"

namespace zr {

std::string JsonMessage(std::string_view className, std::string_view pattern,
                        std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(pattern.size() + className.size() + 64);
    out += '<';
    out += className;
    out += '>';
    auto next = args.begin();
    for (size_t i = 0; i < pattern.size(); ++i) {
        // A "%s" left over after the arguments run out is copied as written, and extra arguments
        // are dropped; for example, "a %s %s" with the single argument "x" gives "<C>a x %s".
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's' && next != args.end()) {
            out += *next++;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

}  // namespace zr
