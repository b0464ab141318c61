// The source formatter of the script dialect ("Format" in the script editor): re-indents and re-spaces a
// whole script without changing what it means.
//
// Style: two blanks per block level (begin/try/repeat/case/class ... end, the lines of a var, const or type
// section); one more for a line that continues a statement and for the single statement after then, do or
// else; one blank around binary operators, := and after commas and colons; none inside parentheses and
// brackets, before ; , ) ], around the member dot, before the parentheses of a call, after a unary sign.
// The user's line breaks stay where they are (at most one empty line in a row); comments and string
// literals are copied byte for byte. A text the lexer cannot read (an open string or comment) is given
// back unchanged; a text that only fails to parse is formatted all the same. A text in the Basic syntax
// ("#language BasicScript") is given back unchanged.
#pragma once

#include <string>
#include <string_view>

namespace zr {

std::string FormatScript(std::string_view text);

}  // namespace zr
