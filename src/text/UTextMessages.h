// The German texts of conversion failures, worded as the RTL words them (Windows-1252).
#pragma once

#include <string>
#include <string_view>

namespace zr {

std::string InvalidIntegerMessage(std::string_view text);   // 'x' ist kein gültiger Integerwert
std::string InvalidFloatMessage(std::string_view text);     // 'x' ist kein gültiger Gleitkommawert
std::string InvalidDateMessage(std::string_view text);      // 'x' ist kein gültiges Datum
std::string InvalidTimeMessage(std::string_view text);      // 'x' ist keine gültige Zeit
std::string InvalidDateTimeMessage(std::string_view text);  // 'x' ist kein gültiges Datum und Zeit

extern const char* const kDateEncodeErrorMessage;  // Ungültiges Argument zum Codieren des Datums
extern const char* const kTimeEncodeErrorMessage;  // Ungültiges Argument zum Codieren der Uhrzeit

}  // namespace zr
