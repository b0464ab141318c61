/*
 * Chooses the parser from a script's first line, then passes the whole text, file name and flag on
 * unchanged.
 */
#include "UScriptSyntax.h"

#include "text/UCodePage.h"
#include "text/UTextUtils.h"
#include "UScriptBasicParser.h"
#include "UScriptParser.h"

namespace zr {

TScriptSyntax SyntaxOf(std::string_view text) {
    constexpr std::string_view kLanguage = "#language";
    if (text.size() < kLanguage.size() || !SameTextAscii(text.substr(0, kLanguage.size()), kLanguage))
        return TScriptSyntax::Pascal;
    std::string_view line = text.substr(kLanguage.size());
    // Only the rest of the first line after the directive names the syntax; any other name, or
    // none, means Pascal.
    line = line.substr(0, line.find('\n'));
    return SameTextAscii(Trim(line), "BasicScript") ? TScriptSyntax::Basic : TScriptSyntax::Pascal;
}

TAstProgram ParseScript(std::string_view text, const std::string& fileName, bool mainRequired) {
    if (SyntaxOf(text) == TScriptSyntax::Basic) return ParseBasicProgram(text, fileName, mainRequired);
    return ParseProgram(text, fileName, mainRequired);
}

}  // namespace zr
