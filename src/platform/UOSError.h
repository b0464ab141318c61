// Failures of operating-system services: the base of the platform layer's exceptions.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace zr {

// How a failure of the system starts its message to the user; the reason follows.
constexpr const char* kSystemErrorPrefix = "Systemfehler:\r\n";

// The message is shown to the user as it is ("Systemfehler:" + line break + reason).
class EOSError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The system's text for an errno value (strerror), as the message of the last error.
std::string SystemErrorText(int errorNumber);

#ifdef _WIN32
// The system's text for a Windows error code (FormatMessage, in the user's language), as Windows-1252;
// "Fehler N" when the system has none.
std::string WindowsErrorText(uint32_t errorCode);
#endif

}  // namespace zr
