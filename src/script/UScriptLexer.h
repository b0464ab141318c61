// The lexer of the script dialect: Windows-1252 text to tokens with 1-based row and column.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zr {

enum class TTok : uint8_t {
    Eof, Ident, Int, Real, String,
    // punctuation
    Assign, Colon, Semicolon, Comma, Dot, DotDot, LParen, RParen, LBracket, RBracket,
    Eq, Ne, Lt, Le, Gt, Ge, Plus, Minus, Star, Slash, At,
    // keywords
    KwAnd, KwArray, KwBegin, KwCase, KwClass, KwConst, KwConstructor, KwDiv, KwDo, KwDownto, KwElse, KwEnd,
    KwExcept, KwFinally, KwFor, KwFunction, KwGoto, KwIf, KwIn, KwIs, KwLabel, KwMod, KwNil, KwNot, KwOf,
    KwOr, KwProcedure, KwProgram, KwRepeat, KwShl, KwShr, KwThen, KwTo, KwTry, KwType, KwUntil, KwUses,
    KwVar, KwWhile, KwWith, KwXor,
    // the Basic syntax's own: end of line (its statement separator), '&' (joins texts), '\' (div)
    Newline, Amp, Backslash,
};

struct TToken {
    TTok kind = TTok::Eof;
    int row = 1;
    int col = 1;
    std::string text;  // identifier as written, string literal's value
    int64_t intValue = 0;
    double realValue = 0;
    // Where the token stands in the text (bytes), for tools that rewrite the text around it.
    size_t offset = 0;
    size_t length = 0;
};

class TLexer;

// Where a parser's tokens come from: the lexer of its syntax.
class TTokenSource {
public:
    virtual ~TTokenSource() = default;
    virtual TToken Next() = 0;
};

// The tokens of a text one at a time, as the parser asks for them: a text costs no more than the token at
// hand, and the first error ends the work however long the rest is. A lexical error throws EScriptError
// (Compile) at its position; after the last token, Next gives Eof again and again.
class TTokenStream : public TTokenSource {
public:
    TTokenStream(std::string_view text, const std::string& fileName);
    ~TTokenStream() override;
    TTokenStream(const TTokenStream&) = delete;
    TTokenStream& operator=(const TTokenStream&) = delete;
    TToken Next() override;

private:
    std::unique_ptr<TLexer> lexer_;
};

// Splits the whole text (for tests and tools); a lexical error throws EScriptError (Compile) at its position.
std::vector<TToken> Tokenize(std::string_view text, const std::string& fileName);

// The reserved words of the dialect, lower case, for the editor's keyword list.
const std::vector<std::string>& ScriptKeywords();

// How a token is named in "'X' expected" messages ("BEGIN", ";", ...).
std::string TokenDisplay(TTok kind);

}  // namespace zr
