// The lexer of the Basic syntax: Windows-1252 text to the same tokens as the Pascal lexer, with 1-based
// row and column. Words are identifiers (the parser knows which are reserved) except the operators And, Or,
// Not, Xor, Mod and Nothing, which are the Pascal tokens of the same meaning. The end of a line is a token
// (the statement separator); "'" and Rem start comments; " _" at the end of a line continues it.
#pragma once

#include "UScriptLexer.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zr {

class TBasicLexer;

// The tokens one at a time; a lexical error throws EScriptError (Compile) at its position.
class TBasicTokenStream : public TTokenSource {
public:
    TBasicTokenStream(std::string_view text, const std::string& fileName);
    ~TBasicTokenStream() override;
    TBasicTokenStream(const TBasicTokenStream&) = delete;
    TBasicTokenStream& operator=(const TBasicTokenStream&) = delete;
    TToken Next() override;

private:
    std::unique_ptr<TBasicLexer> lexer_;
};

// The reserved words of the Basic syntax, lower case, for the editor's highlighting.
const std::vector<std::string>& BasicKeywords();

}  // namespace zr
