// The failure of the partial-payment calculation layer: the message is the German text the window
// shows, or a technical text naming what could not be read.
#pragma once

#include <stdexcept>

namespace zr {

class ECalcError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace zr
