// The texts of the report host, in one place (Windows-1252), so that tests refer to what the program shows.
#pragma once

namespace zr::reportmsg {

// Compile errors: "Scriptfehler etwa hier: Col:" column " Row:" row, CR LF, the lines around, a blank, message.
inline constexpr const char* kCompileErrorStart = "Scriptfehler etwa hier: Col:";
inline constexpr const char* kCompileErrorRow = " Row:";
// Run-time errors: the exception's message, "Code: ", the whole script.
inline constexpr const char* kRuntimeErrorCode = "Code: ";
// The second entry of a compile error: the engine's message, " Code: ", the script shortened to 50.
inline constexpr const char* kCompileErrorCode = " Code: ";
inline constexpr int kCompileErrorCodeLength = 50;
// Lines listed around a compile error: from four before the error row to six after it.
inline constexpr int kLinesBeforeError = 4;
inline constexpr int kLinesAfterError = 6;

// The font of the output document when it shows an error instead of the listing.
inline constexpr const char* kErrorFontName = "Tahoma";
inline constexpr int kErrorFontSize = 12;

// Completion hint of "JSONRange", which names the Range values (it is not a function).
inline constexpr const char* kJsonRangeName = "JSONRange";
inline constexpr const char* kJsonRangeHint = "(0 main 1 Auftr\xE4" "ge 2 Positionen)";

// Layout installation: a target that could not be written after its retries, and a shipped layout
// without the sum section it exists to provide (either file name follows).
inline constexpr const char* kLayoutCopyFailed = "Das Layout konnte nicht gespeichert werden: ";
inline constexpr const char* kShippedLayoutBroken = "Das mitgelieferte Layout enth\xE4lt keinen Summenabschnitt: ";

}  // namespace zr::reportmsg
