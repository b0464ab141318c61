// The application's title: the caption of the taskbar entry and of every message window.
#pragma once

#include <string>

namespace zr {

// Windows-1252, as every text of the program.
const std::string& ApplicationTitle();

}  // namespace zr
