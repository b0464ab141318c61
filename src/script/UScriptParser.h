// The parser of the script dialect: tokens to the syntax tree. Syntax errors throw EScriptError (Compile)
// at the start of the token where parsing failed.
#pragma once

#include "UScriptAst.h"

#include <string>
#include <string_view>

namespace zr {

// A whole program; `mainRequired` false accepts a file without main block (a file named in `uses`).
TAstProgram ParseProgram(std::string_view text, const std::string& fileName, bool mainRequired = true);

// One routine heading as the host registers it: "function F(const A: string; B: Integer = 0): Boolean;".
TAstRoutine ParseDeclaration(std::string_view text);

// One type name or array type as the host names it ("Integer", "array of Variant").
std::unique_ptr<TAstType> ParseTypeText(std::string_view text);

}  // namespace zr
