/*
 * Turns a script text into tokens on demand: TTokenStream hides a TLexer that holds a byte view
 * and a cursor, and each Next call skips blanks and comments, stamps the token's row, column and
 * offset, then picks the identifier, number, string or punctuation reader by the first character.
 * Rows advance only on '\n', and the column is the byte distance from the last line start plus
 * one. Malformed input throws a Compile EScriptError at the token's start, or at the opening of an
 * unclosed comment or #code. The keyword table also feeds the editor's word list and the names
 * used in expected-token messages.
 */
#include "UScriptLexer.h"

#include "text/UCharClass.h"
#include "text/UCodePage.h"
#include "UScriptError.h"
#include "UScriptLexCommon.h"
#include "UScriptMessages.h"

#include <algorithm>

namespace zr {

namespace {

// One table row: a keyword's lower-case spelling and its token kind.
struct TKeyword {
    const char* name;
    TTok tok;
};

constexpr TKeyword kKeywords[] = {
    {"and", TTok::KwAnd}, {"array", TTok::KwArray}, {"begin", TTok::KwBegin}, {"case", TTok::KwCase},
    {"class", TTok::KwClass}, {"const", TTok::KwConst}, {"constructor", TTok::KwConstructor},
    {"div", TTok::KwDiv}, {"do", TTok::KwDo}, {"downto", TTok::KwDownto}, {"else", TTok::KwElse},
    {"end", TTok::KwEnd}, {"except", TTok::KwExcept}, {"finally", TTok::KwFinally}, {"for", TTok::KwFor},
    {"function", TTok::KwFunction}, {"goto", TTok::KwGoto}, {"if", TTok::KwIf}, {"in", TTok::KwIn},
    {"is", TTok::KwIs}, {"label", TTok::KwLabel}, {"mod", TTok::KwMod}, {"nil", TTok::KwNil},
    {"not", TTok::KwNot}, {"of", TTok::KwOf}, {"or", TTok::KwOr}, {"procedure", TTok::KwProcedure},
    {"program", TTok::KwProgram}, {"repeat", TTok::KwRepeat}, {"shl", TTok::KwShl}, {"shr", TTok::KwShr},
    {"then", TTok::KwThen}, {"to", TTok::KwTo}, {"try", TTok::KwTry}, {"type", TTok::KwType},
    {"until", TTok::KwUntil}, {"uses", TTok::KwUses}, {"var", TTok::KwVar}, {"while", TTok::KwWhile},
    {"with", TTok::KwWith}, {"xor", TTok::KwXor},
};

// Digits are excluded, so an identifier cannot begin with one; Next accepts digits only after the
// first character. Bytes above 127 are never identifier letters.
bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

}  // namespace

class TLexer {
public:
    // The text and the file name are held by reference, so both must outlive the lexer; a leading
    // language line is skipped before the first token.
    TLexer(std::string_view text, const std::string& fileName) : t_(text), file_(fileName) { SkipLanguageLine(); }

    TToken Next() {
        SkipBlanksAndComments();
        TToken tok;
        tok.row = row_;
        tok.col = Col();
        tok.offset = p_;
        // At the end the default kind Eof is returned with the end position, and since p_ no
        // longer moves, every later call gives Eof again.
        if (p_ >= t_.size()) return tok;
        char c = t_[p_];
        if (IsIdentStart(c)) {
            size_t start = p_;
            while (p_ < t_.size() && (IsIdentStart(t_[p_]) || IsDigit(t_[p_]))) ++p_;
            tok.text = std::string(t_.substr(start, p_ - start));
            tok.kind = KeywordOf(tok.text);
        } else if (IsDigit(c) || c == '$') {
            Number(tok);
        } else if (c == '\'' || c == '#') {
            String(tok);
        } else {
            Punct(tok);
        }
        // Length in bytes, covering quotes, doubled quotes and #codes, not the decoded text.
        tok.length = p_ - tok.offset;
        return tok;
    }

private:
    int Col() const { return static_cast<int>(p_ - lineStart_) + 1; }

    [[noreturn]] void Fail(const char* message, int row, int col) {
        throw EScriptError(TScriptErrorKind::Compile, message, row, col, file_);
    }

    // The length filter spans the shortest keywords (two letters, as do) to the longest
    // (constructor, eleven), sparing the table scan for every other word.
    static TTok KeywordOf(const std::string& word) {
        if (word.size() < 2 || word.size() > 11) return TTok::Ident;
        for (const auto& k : kKeywords)
            if (SameTextAscii(word, k.name)) return k.tok;
        return TTok::Ident;
    }

    // Called with p_ still on the '\n', so the next line starts one byte later.
    void NewLine() {
        ++row_;
        lineStart_ = p_ + 1;
    }

    // "#language PascalScript" on the first line names the syntax; it carries nothing for us.
    void SkipLanguageLine() {
        // Only text at offset 0 counts; the scan stops on the '\n', which SkipBlanksAndComments
        // then counts as a new row.
        if (t_.size() >= 9 && SameTextAscii(t_.substr(0, 9), "#language")) {
            while (p_ < t_.size() && t_[p_] != '\n') ++p_;
        }
    }

    void SkipBlanksAndComments() {
        while (p_ < t_.size()) {
            char c = t_[p_];
            if (c == '\n') {
                NewLine();
                ++p_;
            } else if (static_cast<unsigned char>(c) <= ' ') {
                ++p_;
            } else if (c == '/' && p_ + 1 < t_.size() && t_[p_ + 1] == '/') {
                while (p_ < t_.size() && t_[p_] != '\n') ++p_;
            } else if (c == '{') {
                // Line comments stop before their '\n' so the next turn counts the row; block
                // comments go to SkipUntil, which counts rows inside them.
                SkipUntil("}", 1);
            } else if (c == '(' && p_ + 1 < t_.size() && t_[p_ + 1] == '*') {
                SkipUntil("*)", 2);
            } else {
                return;
            }
        }
    }

    // Comments do not nest: the first closing mark ends them.
    void SkipUntil(std::string_view close, size_t openLength) {
        // The opening's position is kept for the error, as the cursor may be many lines further on
        // when the text runs out.
        int row = row_, col = Col();
        p_ += openLength;
        while (p_ < t_.size()) {
            // substr clips at the end, so a lone '*' in the last byte does not match "*)".
            if (t_.substr(p_, close.size()) == close) {
                p_ += close.size();
                return;
            }
            if (t_[p_] == '\n') NewLine();
            ++p_;
        }
        Fail(msg::kCommentNotClosed, row, col);
    }

    void Number(TToken& tok) {
        const bool hex = t_[p_] == '$';
        if (hex) ++p_;
        // '$' is consumed before ReadHexNumber, so a bare "$" has no digits and fails; the error
        // points at the token's start.
        if (!(hex ? ReadHexNumber(t_, p_, tok) : ReadDecimalNumber(t_, p_, tok))) Fail(msg::kInvalidNumber, tok.row, tok.col);
    }

    // 'quoted' parts and #code parts glued together form one literal.
    void String(TToken& tok) {
        // Parts join while the next byte is a quote or '#': 'ab'#13#10'c' gives ab, CR, LF, c, and
        // a doubled quote inside a part yields one quote, so 'it''s' gives it's.
        tok.kind = TTok::String;
        for (;;) {
            if (p_ < t_.size() && t_[p_] == '\'') {
                ++p_;
                for (;;) {
                    // A quoted part may not run past its line or the end of the text.
                    if (p_ >= t_.size() || t_[p_] == '\n' || t_[p_] == '\r') Fail(msg::kStringNotClosed, tok.row, tok.col);
                    if (t_[p_] == '\'') {
                        if (p_ + 1 < t_.size() && t_[p_ + 1] == '\'') {
                            tok.text += '\'';
                            p_ += 2;
                            continue;
                        }
                        ++p_;
                        break;
                    }
                    tok.text += t_[p_++];
                }
            } else if (p_ < t_.size() && t_[p_] == '#') {
                int row = row_, col = Col();
                ++p_;
                uint32_t code = 0;
                size_t digits = 0;
                if (p_ < t_.size() && t_[p_] == '$') {
                    ++p_;
                    // The digit caps, 8 hex and 9 decimal, keep code within uint32_t before the
                    // range check below.
                    while (p_ < t_.size() && IsHexDigit(t_[p_]) && digits < 8) {
                        char c = t_[p_++];
                        // OR-ing 0x20 lower-cases A-F, so 'B' and 'b' both give 11.
                        code = code * 16 + static_cast<uint32_t>(IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10);
                        ++digits;
                    }
                } else {
                    while (p_ < t_.size() && IsDigit(t_[p_]) && digits < 9) {
                        code = code * 10 + static_cast<uint32_t>(t_[p_++] - '0');
                        ++digits;
                    }
                }
                // A '#' without digits, or a code above 255 such as #256, fails at the '#'.
                if (digits == 0 || code > 255) Fail(msg::kInvalidNumber, row, col);
                tok.text += static_cast<char>(code);
            } else {
                return;
            }
        }
    }

    // Handles the punctuation only this syntax uses, then defers to ReadOperator for the operators
    // shared with the Basic syntax.
    void Punct(TToken& tok) {
        const char c = t_[p_];
        const char n = p_ + 1 < t_.size() ? t_[p_ + 1] : '\0';
        size_t len = 1;
        switch (c) {
            case ':': if (n == '=') { tok.kind = TTok::Assign; len = 2; } else tok.kind = TTok::Colon; break;
            case ';': tok.kind = TTok::Semicolon; break;
            // ".." wins over ".", and since the decimal reader takes no fraction without a digit
            // after the point, 1..5 lexes as Int, DotDot, Int.
            case '.': if (n == '.') { tok.kind = TTok::DotDot; len = 2; } else tok.kind = TTok::Dot; break;
            case '@': tok.kind = TTok::At; break;
            default:
                if (!ReadOperator(t_, p_, tok.kind, len)) Fail(msg::kUnknownCharacter, tok.row, tok.col);
        }
        p_ += len;
    }

    std::string_view t_;
    const std::string& file_;
    size_t p_ = 0;
    size_t lineStart_ = 0;
    int row_ = 1;
};

TTokenStream::TTokenStream(std::string_view text, const std::string& fileName)
    : lexer_(std::make_unique<TLexer>(text, fileName)) {}

TTokenStream::~TTokenStream() = default;

TToken TTokenStream::Next() { return lexer_->Next(); }

// The returned vector always ends with the Eof token; an error throws before anything is returned.
std::vector<TToken> Tokenize(std::string_view text, const std::string& fileName) {
    std::vector<TToken> out;
    TTokenStream tokens(text, fileName);
    do {
        out.push_back(tokens.Next());
    } while (out.back().kind != TTok::Eof);
    return out;
}

// Built once on first call; the extra words go after the keywords unless already present, so
// "program", itself a keyword, appears once.
const std::vector<std::string>& ScriptKeywords() {
    static const std::vector<std::string> words = [] {
        std::vector<std::string> w;
        for (const auto& k : kKeywords) w.emplace_back(k.name);
        for (const char* extra : {"break", "continue", "exit", "result", "true", "false", "null", "string",
                                  "integer", "boolean", "double", "variant", "char", "real", "extended",
                                  "int64", "byte", "word", "longint", "cardinal", "single", "currency",
                                  "tdatetime", "tdate", "ttime", "pointer", "program"})
            if (std::find(w.begin(), w.end(), extra) == w.end()) w.emplace_back(extra);
        return w;
    }();
    return words;
}

// Punctuation gets its own spelling and keywords their upper-cased table name; kinds with neither,
// such as Plus, Ne or Int, show as "?".
std::string TokenDisplay(TTok kind) {
    switch (kind) {
        case TTok::Eof: return "end of file";
        case TTok::Ident: return "Identifier";
        case TTok::Assign: return ":=";
        case TTok::Colon: return ":";
        case TTok::Semicolon: return ";";
        case TTok::Comma: return ",";
        case TTok::Dot: return ".";
        case TTok::DotDot: return "..";
        case TTok::LParen: return "(";
        case TTok::RParen: return ")";
        case TTok::LBracket: return "[";
        case TTok::RBracket: return "]";
        case TTok::Eq: return "=";
        case TTok::Newline: return "end of line";
        case TTok::Amp: return "&";
        case TTok::Backslash: return "\\";
        default: break;
    }
    for (const auto& k : kKeywords)
        if (k.tok == kind) return UpperCase(k.name);
    return "?";
}

}  // namespace zr
