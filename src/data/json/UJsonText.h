// The text rules of JSON documents shared by the parser and the writer: string escaping and
// unescaping byte for byte, the number format, and the kinds of scalar value texts.
#pragma once

#include <string>
#include <string_view>

namespace zr {

// Appends `text` as the writer escapes it (without quotes): \b \t \n \f \r \" \/ \\, \u20ac for the
// euro byte 0x80, \u00xx (lower-case hex) for every other byte below 0x20 or from 0x80 up.
void AppendJsonEscaped(std::string& out, std::string_view text);
std::string JsonEscape(std::string_view text);
// The same into a buffer with room for 6 bytes per byte of `text`; returns the end of what was written.
char* WriteJsonEscaped(char* out, std::string_view text);

// Appends the unescaped `text`; returns false (out then holds a part) when a character among the four
// after "\u" is no hexadecimal digit. "\u20AC" gives 0x80, other codes their low byte; fewer than four
// characters after "\u" drop the "\u"; an unknown escape drops the backslash; a final backslash is dropped.
bool TryAppendJsonUnescaped(std::string& out, std::string_view text);
// As above; throws EJsonError "InvalidHexNumber".
std::string JsonUnescape(std::string_view text);

// The number as JSON holds it: general format, at most 15 significant digits, "." as decimal separator,
// "E" exponents where the general format chooses them ("1E20", "1E-7").
std::string JsonNumberText(double value);
void AppendJsonNumber(std::string& out, double value);
// The same into a buffer with room for kMaxJsonNumberText bytes; returns the end of what was written.
constexpr size_t kMaxJsonNumberText = 32;
char* WriteJsonNumber(char* out, double value);

// Reads a number text of a document: every "." becomes the start-up decimal separator and the locale's
// number reader decides, so documents read the same under every locale.
bool TryReadJsonNumber(std::string_view text, double& out);

// What a trimmed value text that is no container and no string stands for.
enum class TJsonScalar { Null, True, False, Number, Invalid };
// null/true/false in any letter case (texts of two or more characters), else a number, else Invalid.
TJsonScalar DetectJsonScalar(std::string_view text, double& number);

// Characters up to and including the blank count as white space around the pieces of a document.
inline bool IsJsonBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

}  // namespace zr
