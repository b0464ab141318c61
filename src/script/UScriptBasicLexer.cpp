/*
 * Turns Basic source into tokens on demand. TBasicLexer keeps a byte cursor over the text, the
 * current row, and the offset where that row began. Each Next first skips blanks, comments and
 * line continuations, then stamps the token's row, column and offset, and picks a scanner by the
 * first byte. Numbers and operators longer than one byte are read by the common lexing helpers.
 * TBasicTokenStream owns the lexer behind a pointer, so its header needs only a forward
 * declaration.
 */
#include "UScriptBasicLexer.h"

#include "text/UCharClass.h"
#include "text/UCodePage.h"
#include "UScriptError.h"
#include "UScriptLexCommon.h"
#include "UScriptMessages.h"


namespace zr {

namespace {

struct TOperatorWord {
    const char* name;
    TTok tok;
};

// Words that are operators: they become the Pascal tokens the tree uses.
constexpr TOperatorWord kOperatorWords[] = {
    {"and", TTok::KwAnd}, {"or", TTok::KwOr},   {"not", TTok::KwNot},
    {"xor", TTok::KwXor}, {"mod", TTok::KwMod}, {"nothing", TTok::KwNil},
};

bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || IsDigit(c); }
// Every byte up to the space counts as blank, including '\r' and tabs, except '\n', which is the
// Newline token. The unsigned cast keeps bytes of 128 and up from counting as blank.
bool IsBlank(char c) { return c != '\n' && static_cast<unsigned char>(c) <= ' '; }

}  // namespace

class TBasicLexer {
public:
    // The directive line is skipped only up to its '\n'. So the first token is a Newline, and the
    // program's rows stay counted from 1.
    TBasicLexer(std::string_view text, const std::string& fileName) : t_(text), file_(fileName) {
        // "#language BasicScript" on the first line names the syntax; it is not part of the program.
        if (t_.size() >= 9 && SameTextAscii(t_.substr(0, 9), "#language"))
            while (p_ < t_.size() && t_[p_] != '\n') ++p_;
    }

    TToken Next() {
        // Skipping comes before the stamp, so the position is that of the token's first byte. At
        // the end of the text, the token comes back with only its position set.
        SkipBlanksAndComments();
        TToken tok;
        tok.row = row_;
        tok.col = Col();
        tok.offset = p_;
        if (p_ >= t_.size()) return tok;
        const char c = t_[p_];
        if (c == '\n') {
            tok.kind = TTok::Newline;
            ++p_;
            NewLine();
        } else if (IsIdentStart(c)) {
            const size_t start = p_;
            while (p_ < t_.size() && IsIdentChar(t_[p_])) ++p_;
            tok.text = std::string(t_.substr(start, p_ - start));
            tok.kind = TTok::Ident;
            // A word equal in any case to an operator word, e.g. MOD or Nothing, becomes that
            // operator's token. All other words stay identifiers, reserved ones included.
            for (const auto& w : kOperatorWords)
                if (SameTextAscii(tok.text, w.name)) tok.kind = w.tok;
        } else if (IsDigit(c) || (c == '&' && p_ + 1 < t_.size() && (t_[p_ + 1] == 'H' || t_[p_ + 1] == 'h'))) {
            // '&' starts a hexadecimal number only when H or h follows it directly. Otherwise it
            // is the concatenation operator, read in Punct.
            Number(tok);
        } else if (c == '"') {
            String(tok);
        } else {
            Punct(tok);
        }
        tok.length = p_ - tok.offset;
        return tok;
    }

private:
    int Col() const { return static_cast<int>(p_ - lineStart_) + 1; }

    [[noreturn]] void Fail(const char* message, int row, int col) {
        throw EScriptError(TScriptErrorKind::Compile, message, row, col, file_);
    }

    void NewLine() {
        ++row_;
        lineStart_ = p_;
    }

    // Whole words only, in any case: at 'Remark' the comment word does not match.
    bool AtWord(std::string_view word) const {
        if (p_ + word.size() > t_.size() || !SameTextAscii(t_.substr(p_, word.size()), word)) return false;
        if (p_ > 0 && IsIdentChar(t_[p_ - 1])) return false;
        return p_ + word.size() == t_.size() || !IsIdentChar(t_[p_ + word.size()]);
    }

    void SkipToLineEnd() {
        while (p_ < t_.size() && t_[p_] != '\n') ++p_;
    }

    // A comment stops before its '\n'. So the line end still comes out as a Newline token and ends
    // the statement.
    void SkipBlanksAndComments() {
        while (p_ < t_.size()) {
            const char c = t_[p_];
            if (IsBlank(c)) {
                ++p_;
            } else if (c == '\'' || AtWord("rem")) {
                SkipToLineEnd();
            } else if (c == '_' && p_ > 0 && IsBlank(t_[p_ - 1]) && ContinuesLine()) {
                // " _" at the end of a line: the statement goes on in the next line.
                ++p_;
                while (p_ < t_.size() && t_[p_] != '\n') ++p_;
                if (p_ < t_.size()) {
                    ++p_;
                    NewLine();
                }
            } else {
                return;
            }
        }
    }

    // Whether only blanks follow the '_' at p_ up to the end of the line.
    bool ContinuesLine() const {
        // '\r' counts as blank, so a continuation before a Windows line end works. 'a _ b' does
        // not continue, and its '_' is then read as an identifier.
        size_t q = p_ + 1;
        while (q < t_.size() && IsBlank(t_[q])) ++q;
        return q >= t_.size() || t_[q] == '\n';
    }

    void Number(TToken& tok) {
        // For '&H1F' the cursor moves past '&H', so the helper sees only the digits. A failed read
        // is reported at the token's start.
        const bool hex = t_[p_] == '&';
        if (hex) p_ += 2;
        if (!(hex ? ReadHexNumber(t_, p_, tok) : ReadDecimalNumber(t_, p_, tok))) Fail(msg::kInvalidNumber, tok.row, tok.col);
    }

    // "text" with "" for a quote; a text may not run past the end of its line.
    void String(TToken& tok) {
        // Doubled quotes give one quote: the source "a""b" yields a"b. Meeting '\r', '\n' or the
        // end before the closing quote fails at the opening quote's position.
        tok.kind = TTok::String;
        ++p_;
        for (;;) {
            if (p_ >= t_.size() || t_[p_] == '\n' || t_[p_] == '\r') Fail(msg::kStringNotClosed, tok.row, tok.col);
            if (t_[p_] == '"') {
                if (p_ + 1 < t_.size() && t_[p_ + 1] == '"') {
                    tok.text += '"';
                    p_ += 2;
                    continue;
                }
                ++p_;
                return;
            }
            tok.text += t_[p_++];
        }
    }

    void Punct(TToken& tok) {
        // ':', '.', '\' and '&' are single bytes here. Any other byte goes to the common operator
        // reader, which sets both the kind and the length.
        size_t len = 1;
        switch (t_[p_]) {
            case ':': tok.kind = TTok::Colon; break;
            case '.': tok.kind = TTok::Dot; break;
            case '\\': tok.kind = TTok::Backslash; break;
            case '&': tok.kind = TTok::Amp; break;
            default:
                if (!ReadOperator(t_, p_, tok.kind, len)) Fail(msg::kUnknownCharacter, tok.row, tok.col);
        }
        p_ += len;
    }

    // The text is held as a view and the file name as a reference, so both must outlive the lexer
    // and its stream.
    std::string_view t_;
    const std::string& file_;
    size_t p_ = 0;
    size_t lineStart_ = 0;
    int row_ = 1;
};

TBasicTokenStream::TBasicTokenStream(std::string_view text, const std::string& fileName)
    : lexer_(std::make_unique<TBasicLexer>(text, fileName)) {}

TBasicTokenStream::~TBasicTokenStream() = default;

TToken TBasicTokenStream::Next() { return lexer_->Next(); }

const std::vector<std::string>& BasicKeywords() {
    // Built once, on the first call. Beside the parser's reserved words, it lists the operator
    // words, literals such as true and null, and type names, which the parser still accepts as
    // names.
    static const std::vector<std::string> words = {
        "and", "as", "byref", "byval", "call", "case", "catch", "const", "continue", "dim", "do", "else",
        "elseif", "end", "except", "exit", "finally", "for", "function", "if", "imports", "is", "isnot", "loop",
        "mod", "new", "next", "not", "nothing", "optional", "or", "rem", "return", "select", "step", "sub", "then",
        "to", "try", "until", "wend", "while", "xor", "true", "false", "null", "result", "string", "integer",
        "boolean", "double", "variant", "char", "real", "extended", "int64", "byte", "word", "longint", "cardinal",
        "single", "currency", "tdatetime", "tdate", "ttime"};
    return words;
}

}  // namespace zr
