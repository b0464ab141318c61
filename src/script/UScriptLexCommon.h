// What the lexers of both syntaxes read alike: numbers and the common operators.
#pragma once

#include "UScriptLexer.h"

#include <string_view>

namespace zr {

// Reads the hexadecimal digits at `p` (after the syntax's own prefix, "$" or "&H") into an Int token;
// false when there are none or the value passes 64 bits. `p` ends after the digits.
bool ReadHexNumber(std::string_view text, size_t& p, TToken& tok);

// Reads a decimal number at `p`: digits, then a fraction only when a digit follows the point ("1." and
// "1..5" are no reals), then an exponent; an Int token when it has neither and fits 64 bits, else a Real.
// False for a real that is not finite. `p` ends after the number.
bool ReadDecimalNumber(std::string_view text, size_t& p, TToken& tok);

// The operator or bracket at `p` that both syntaxes write alike (, ( ) [ ] = + - * / < <= <> > >=): its
// kind and length, or false.
bool ReadOperator(std::string_view text, size_t p, TTok& kind, size_t& length);

}  // namespace zr
