// Failures of operating-system services: the base of the platform layer's exceptions.
#pragma once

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

}  // namespace zr
