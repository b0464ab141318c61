// The texts of the script engine's errors, in one place. Compile errors read as the dialect's own
// Texts are Windows-1252 bytes, as every text inside zr.
// (English); run-time errors of the library read as the German run-time library does.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace zr::msg {

// Joins the parts by appending (GCC 12 at -O3 warns falsely about "literal" + std::string).
inline std::string Join(std::initializer_list<std::string_view> parts) {
    // Each part is appended in order, so Join({"'", "x", "' expected"}) gives 'x' expected.
    std::string out;
    for (auto p : parts) out.append(p);
    return out;
}

// Syntax
inline constexpr const char* kIdentifierExpected = "Identifier expected";
// Syntax messages are plain constants passed straight to the error; the lexer raises the
// unterminated-string, unknown-character, unterminated-comment and invalid-number texts.
inline constexpr const char* kExpressionExpected = "Expression expected";
inline constexpr const char* kStatementExpected = "Statement expected";
inline constexpr const char* kStringNotClosed = "Unterminated string";
inline constexpr const char* kUnknownCharacter = "Unknown character";
inline constexpr const char* kCommentNotClosed = "Unterminated comment";
// Used both for malformed numeric literals and for a #code in a string that has no digits or
// exceeds 255.
inline constexpr const char* kInvalidNumber = "Invalid number";
inline constexpr const char* kTooComplex = "Expression too complex";
// The Basic syntax ends a statement with its line (where Pascal says "';' expected").
inline constexpr const char* kEndOfLineExpected = "End of line expected";
// Wraps a token's display text in quotes, so Expected(";") reads ';' expected; TokenDisplay
// supplies names such as BEGIN.
inline std::string Expected(std::string_view what) { return Join({"'", what, "' expected"}); }

// Semantic
inline std::string Undeclared(std::string_view name) { return Join({"Undeclared identifier: '", name, "'"}); }
// The semantic messages quote the offending name after a colon, as Undeclared does.
inline std::string Redeclared(std::string_view name) { return Join({"Identifier redeclared: '", name, "'"}); }
inline std::string UnknownType(std::string_view name) { return Join({"Unknown type: '", name, "'"}); }
inline std::string FileNotFound(std::string_view name) { return Join({"File not found: '", name, "'"}); }
inline constexpr const char* kIncompatibleTypes = "Incompatible types";
inline constexpr const char* kNotEnoughParameters = "Not enough actual parameters";
inline constexpr const char* kTooManyParameters = "Too many actual parameters";
inline constexpr const char* kLeftSideCannotBeAssigned = "Left side cannot be assigned to";
inline constexpr const char* kForVariableNotNumeric = "For loop variable must be numeric variable";
inline constexpr const char* kVariableRequired = "Variable required";
inline constexpr const char* kConstantExpected = "Constant expression expected";
inline constexpr const char* kBreakOutsideLoop = "BREAK or CONTINUE outside of loop";
inline constexpr const char* kClassExpected = "Class type expected";
inline constexpr const char* kArrayTooLarge = "Array too large";

// Run time
inline constexpr const char* kStackOverflow = "Stack overflow";
// Texts with non-ASCII letters write them as hex escapes in separate adjacent literals: literals
// join only after escapes are read, so the split stops an escape from swallowing a following
// hex-digit letter, as the b after \xFC would.
inline constexpr const char* kDivByZero = "Division durch Null";
inline constexpr const char* kFloatDivByZero = "Gleitkommadivision durch Null";
inline constexpr const char* kInvalidFloatOp = "Ung\xFC" "ltige Gleitkommaoperation";
inline constexpr const char* kRangeError = "Bereichs\xFC" "berpr\xFC" "fungsfehler";
inline constexpr const char* kOutOfMemory = "Zu wenig Arbeitsspeicher";
inline constexpr const char* kNilObject = "Zugriffsverletzung: das Objekt ist nil";
inline constexpr const char* kFreedObject = "Zugriffsverletzung: das Objekt wurde bereits freigegeben";
inline constexpr const char* kNoConstructor = "Die Klasse hat keinen Konstruktor";
inline constexpr const char* kInvalidVariantOp = "Ung\xFC" "ltige Variant-Operation";
inline constexpr const char* kInvalidTypeCast = "Ung\xFC" "ltige Typumwandlung";
inline constexpr const char* kReadOnlyProperty = "Die Eigenschaft ist schreibgesch\xFC" "tzt";
inline constexpr const char* kDuplicateString = "Stringliste erlaubt keine Duplikate";
inline constexpr const char* kSortedListError = "Operation bei sortierten Listen nicht zul\xE4" "ssig";
inline constexpr const char* kStepBudget = "Step budget exhausted";
inline constexpr const char* kCancelled = "Script abgebrochen";
inline constexpr const char* kTimeLimit = "Script abgebrochen: Zeitlimit \xFC" "berschritten";
// The two type names are spliced into the parentheses unchanged.
inline std::string CannotConvert(std::string_view from, std::string_view to) {
    return Join({"Variante des Typs (", from, ") konnte nicht in Typ (", to, ") konvertiert werden"});
}
// The index is printed in decimal by std::to_string, so -1 appears as (-1).
inline std::string ListIndex(long long index) {
    return Join({"Listenindex \xFC" "berschreitet das Maximum (", std::to_string(index), ")"});
}
// Member lookups at run time quote the name in single quotes, like the compile messages.
inline std::string UnknownMember(std::string_view name) { return Join({"Unbekannter Bezeichner: '", name, "'"}); }
// The file name is enclosed in double quotes, unlike the single quotes of the other messages.
inline std::string CannotOpenFile(std::string_view name) {
    return Join({"Datei \"", name, "\" kann nicht ge\xF6" "ffnet werden"});
}

}  // namespace zr::msg
