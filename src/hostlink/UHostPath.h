// Paths as the host sees them: the host may run under another working folder and sees network drives by
// their network names, so folders handed to it are absolute and in network form.
#pragma once

#include <string>

namespace zr {

// The full path of `path` (relative paths taken from the working folder, "." and ".." resolved, a
// trailing separator kept); on Windows a path on a mapped network drive becomes its UNC form. Empty
// stays empty.
std::string ExpandUNCFileName(const std::string& path);

}  // namespace zr
