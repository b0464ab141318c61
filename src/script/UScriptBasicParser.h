// The parser of the Basic syntax: tokens to the same syntax tree the Pascal parser builds, so that both
// syntaxes share the checker, the interpreter, the library and the host's classes and functions. Syntax
// errors throw EScriptError (Compile) at the start of the token where parsing failed, with the messages of
// the Pascal parser ("'THEN' expected", "Expression expected", ...).
#pragma once

#include "UScriptAst.h"

#include <string>
#include <string_view>

namespace zr {

// A whole program: its top-level statements are the main block, its Dim and Const lines at the top level
// the globals, its Sub and Function blocks the routines. `mainRequired` false gives no main block to a file
// without statements (a file named in Imports).
TAstProgram ParseBasicProgram(std::string_view text, const std::string& fileName, bool mainRequired = true);

}  // namespace zr
