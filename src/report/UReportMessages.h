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
// Range 2 numbers the positions of all orders on from one order to the next, as JSONCountOrderItems counts them.
inline constexpr const char* kJsonRangeHint =
    "(0 main 1 Auftr\xE4" "ge 2 Positionen aller Auftr\xE4" "ge, Index ab 0 in Auftragsfolge)";
inline constexpr const char* kCountOrderItemsHint = "Anzahl Positionen aller Auftr\xE4" "ge";

// Field definitions of a template's dataset that the table cannot take (the field's name fills "%s").
inline constexpr const char* kFieldNameMissing = "Feldname fehlt";
inline constexpr const char* kFieldNameDuplicate = "Doppelter Feldname '%s'";
inline constexpr const char* kFieldSizeInvalid = "Ung\xFCltige Feldgr\xF6\xDF" "e f\xFCr Feld '%s'";

// Layout installation: a target that could not be written after its retries, and a shipped layout
// without the sum section it exists to provide (either file name follows).
inline constexpr const char* kLayoutCopyFailed = "Das Layout konnte nicht gespeichert werden: ";
inline constexpr const char* kShippedLayoutBroken = "Das mitgelieferte Layout enth\xE4lt keinen Summenabschnitt: ";
// Layouts that cannot become a special layout; where the layout comes from follows.
inline constexpr const char* kLayoutWithoutSumBand = "Das Layout enth\xE4lt keinen Summenabschnitt: ";
inline constexpr const char* kLayoutNotFound = "Layout nicht gefunden: ";
// The bounds named here are those of ULayoutInstall.h and UBlobContents.h (checked where they are used).
inline constexpr const char* kLayoutTooLarge = "Das Layout ist gr\xF6\xDF" "er als 64 MB: ";
inline constexpr const char* kTooManyLayoutScripts = "Das Layout hat mehr als 1000 Scripte: ";
inline constexpr const char* kScriptListTooLarge = "Die Scripte des Layouts sind gr\xF6\xDF" "er als 4 MB: ";
// The main layout's rows in the host's Setup table: where it comes from, and the message when one is missing.
inline constexpr const char* kMainLayoutOrigin = "Hauptlayout (Setup, Ident 31 und 32)";
inline constexpr const char* kMainLayoutMissing = "Das Hauptlayout fehlt in der Datenbank: Setup, Ident ";

}  // namespace zr::reportmsg
