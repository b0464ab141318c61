// The time limit of the commands that run scripts (script run, render): a template that never ends must
// not hold a terminal or a build job forever.
#pragma once

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>

namespace zrtool {

constexpr const char* kTimeLimitOption = "--time-limit";
constexpr std::chrono::milliseconds kDefaultTimeLimit{60000};

// Reads SECONDS (decimals allowed, 0 for no limit) into `limit`; false for anything else.
inline bool ParseTimeLimit(const std::string& text, std::chrono::milliseconds& limit) {
    if (text.empty()) return false;
    char* end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    if (*end != '\0' || !std::isfinite(seconds) || seconds < 0 || seconds > 1e9) return false;
    limit = std::chrono::milliseconds(static_cast<long long>(std::llround(seconds * 1000)));
    return true;
}

}  // namespace zrtool
