// The two syntaxes of the script language. A text whose first line is "#language BasicScript" is Basic;
// every other text is Pascal (its first line may say "#language PascalScript"). Both parse into the same
// syntax tree, so everything after the parser serves both.
#pragma once

#include "UScriptAst.h"

#include <string>
#include <string_view>

namespace zr {

enum class TScriptSyntax { Pascal, Basic };

// The syntax the first line names (letter case ignored).
TScriptSyntax SyntaxOf(std::string_view text);

// A whole program in the syntax its first line names; see ParseProgram and ParseBasicProgram.
TAstProgram ParseScript(std::string_view text, const std::string& fileName, bool mainRequired = true);

}  // namespace zr
