// The runtime library's list-index failure: raised by every indexed access to a list of items (JSON
// arrays, ...) whose index lies outside 0 to Count - 1.
#pragma once

#include <stdexcept>
#include <string>

namespace zr {

class EListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "Listenindex überschreitet das Maximum (<index>)" in Windows-1252, as the runtime library words it.
inline std::string ListIndexErrorMessage(long long index) {
    return "Listenindex \xFC" "berschreitet das Maximum (" + std::to_string(index) + ")";
}

}  // namespace zr
