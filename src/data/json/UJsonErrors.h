// Failures of the JSON document model and their message texts. Every message except the hexadecimal
// one starts with the failing node's class name in angle brackets, e.g.
// <TJsonValue>"Order" value type error: jvNull to jvArray
#pragma once

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zr {

class EJsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text that does not parse: member name, then the first 100 characters of the text and " ..".
constexpr const char* kMsgJsonParseError = "\"%s\" parse error: %s";
// A typed read or access of the wrong kind: member name, current kind, requested kind.
constexpr const char* kMsgJsonTypeError = "\"%s\" value type error: %s to %s";
// Assign from an unsuitable source: source class ("nil" for none), target class.
constexpr const char* kMsgJsonAssignError = "assign error: %s to %s";
// The root of a document is an array where an object is needed.
constexpr const char* kMsgJsonNotObject = "json struct type is not jsObject";
// A non-hexadecimal character among the four after "\u" (no class-name prefix).
constexpr const char* kMsgJsonInvalidHex = "InvalidHexNumber";
// A text that is not a date and time of the JSON form.
constexpr const char* kMsgJsonInvalidDateTime = "InvalidDateTime";

// "<" + className + ">" + the pattern with its "%s" replaced by the arguments in order.
std::string JsonMessage(std::string_view className, std::string_view pattern,
                        std::initializer_list<std::string_view> args);

}  // namespace zr
