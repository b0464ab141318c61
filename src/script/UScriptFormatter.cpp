#include "script/UScriptFormatter.h"

#include "script/UScriptError.h"
#include "script/UScriptLexer.h"
#include "script/UScriptSyntax.h"
#include "text/UCodePage.h"

#include <algorithm>
#include <vector>

namespace zr {
namespace {

constexpr int kIndentWidth = 2;

// A token or a comment, in the order of the text.
struct TItem {
    bool comment = false;
    bool lineComment = false;  // "//": the line must end after it
    TTok kind = TTok::Eof;
    std::string_view text;
    int newlinesBefore = 0;   // line breaks between the previous item and this one (at most 2)
};

// Splits the gap between two tokens, which holds only blanks and comments, into its comments; `newlines`
// counts the breaks before the next item.
void ScanGap(std::string_view gap, std::vector<TItem>& items, int& newlines) {
    size_t p = 0;
    while (p < gap.size()) {
        const char c = gap[p];
        size_t end = p;
        bool line = false;
        if (c == '/' && p + 1 < gap.size() && gap[p + 1] == '/') {
            end = gap.find('\n', p);
            if (end == std::string_view::npos) end = gap.size();
            // A CR before the break belongs to the line end, not to the comment.
            while (end > p + 2 && gap[end - 1] == '\r') --end;
            line = true;
        } else if (c == '{') {
            end = gap.find('}', p);
            end = end == std::string_view::npos ? gap.size() : end + 1;
        } else if (c == '(' && p + 1 < gap.size() && gap[p + 1] == '*') {
            end = gap.find("*)", p + 2);
            end = end == std::string_view::npos ? gap.size() : end + 2;
        } else {
            if (c == '\n') ++newlines;
            ++p;
            continue;
        }
        TItem item;
        item.comment = true;
        item.lineComment = line;
        item.text = gap.substr(p, end - p);
        item.newlinesBefore = std::min(newlines, 2);
        items.push_back(item);
        newlines = 0;
        p = end;
    }
}

bool IsOperatorLike(TTok k) {
    switch (k) {
        case TTok::Assign: case TTok::Colon: case TTok::Semicolon: case TTok::Comma: case TTok::LParen:
        case TTok::LBracket: case TTok::Eq: case TTok::Ne: case TTok::Lt: case TTok::Le: case TTok::Gt:
        case TTok::Ge: case TTok::Plus: case TTok::Minus: case TTok::Star: case TTok::Slash: case TTok::DotDot:
        case TTok::KwAnd: case TTok::KwOr: case TTok::KwNot: case TTok::KwXor: case TTok::KwDiv: case TTok::KwMod:
        case TTok::KwShl: case TTok::KwShr: case TTok::KwThen: case TTok::KwElse: case TTok::KwDo: case TTok::KwOf:
        case TTok::KwTo: case TTok::KwDownto: case TTok::KwUntil: case TTok::KwBegin: case TTok::KwIf:
        case TTok::KwWhile: case TTok::KwCase: case TTok::KwRepeat: case TTok::KwIn: case TTok::KwIs:
        case TTok::Eof:
            return true;
        default:
            return false;
    }
}

bool EndsOperand(TTok k) { return k == TTok::Ident || k == TTok::RParen || k == TTok::RBracket; }

// Whether the blank between two tokens on one line may go. Every pair allowed here reads back as the same
// two tokens: none of them could join into a longer token or open a comment.
bool Tight(TTok before, TTok a, TTok b) {
    if (b == TTok::Semicolon || b == TTok::Comma || b == TTok::RParen || b == TTok::RBracket || b == TTok::Colon)
        return true;
    if ((a == TTok::LParen || a == TTok::LBracket) && b != TTok::Star) return true;
    if (b == TTok::LParen && (EndsOperand(a))) return true;
    if (b == TTok::LBracket && EndsOperand(a)) return true;
    if (b == TTok::Dot && (EndsOperand(a) || a == TTok::KwEnd)) return true;
    if (a == TTok::Dot && b == TTok::Ident) return true;
    if (a == TTok::At) return true;
    // A sign is unary where no operand stands before it.
    if ((a == TTok::Minus || a == TTok::Plus) && IsOperatorLike(before)) return true;
    return false;
}

// Tokens after which a new line does not continue the statement.
bool EndsStatementLine(TTok k) {
    switch (k) {
        case TTok::Semicolon: case TTok::KwBegin: case TTok::KwOf: case TTok::KwTry: case TTok::KwRepeat:
        case TTok::KwExcept: case TTok::KwFinally: case TTok::KwEnd: case TTok::KwVar: case TTok::KwConst:
        case TTok::KwType: case TTok::KwLabel: case TTok::Eof:
            return true;
        default:
            return false;
    }
}

// Begin: a block up to its "end"; Section: the lines of a var, const or type section; Single: the one
// statement after then, do or else written on a line of its own, up to its ";".
enum class TBlock { Begin, Section, Single };

class TFormatter {
public:
    explicit TFormatter(std::string_view newline) : newline_(newline) {}

    std::string Run(const std::vector<TItem>& items, bool finalNewline) {
        for (size_t i = 0; i < items.size(); ++i) {
            const TItem& item = items[i];
            const bool lineStart = i == 0 || item.newlinesBefore > 0;
            if (i > 0 && lineStart) {
                for (int n = 0; n < item.newlinesBefore; ++n) out_ += newline_;
            }
            if (item.comment) {
                if (lineStart) {
                    // A comment above a routine belongs to it, not to the section the routine ends.
                    size_t next = i + 1;
                    while (next < items.size() && items[next].comment) ++next;
                    int level = Level(TTok::Eof, true);
                    if (next < items.size() && EndsSection(items[next].kind) && parens_ == 0 && !blocks_.empty() &&
                        blocks_.back() == TBlock::Section)
                        --level;
                    out_.append(static_cast<size_t>(level * kIndentWidth), ' ');
                } else {
                    out_ += ' ';
                }
                out_ += item.text;
                continue;
            }
            if (lineStart) {
                BeforeLine(item.kind);
                out_.append(static_cast<size_t>(Level(item.kind, false) * kIndentWidth), ' ');
            } else if (!(i > 0 && !items[i - 1].comment && Tight(beforePrev_, prev_, item.kind))) {
                out_ += ' ';
            }
            out_ += item.text;
            After(item.kind, lineStart);
            beforePrev_ = prev_;
            prev_ = item.kind;
        }
        if (finalNewline && !items.empty()) out_ += newline_;
        return std::move(out_);
    }

private:
    void PopSection() {
        if (!blocks_.empty() && blocks_.back() == TBlock::Section) blocks_.pop_back();
    }

    // A line starting with one of these ends a declaration section.
    static bool EndsSection(TTok k) {
        switch (k) {
            case TTok::KwBegin: case TTok::KwProcedure: case TTok::KwFunction: case TTok::KwConstructor:
            case TTok::KwVar: case TTok::KwConst: case TTok::KwType: case TTok::KwLabel: case TTok::KwProgram:
            case TTok::KwUses:
                return true;
            default:
                return false;
        }
    }
    void PopSingles() {
        while (!blocks_.empty() && blocks_.back() == TBlock::Single) blocks_.pop_back();
    }

    void BeforeLine(TTok k) {
        if (EndsSection(k) && parens_ == 0) PopSection();
        if (k == TTok::KwEnd || k == TTok::KwUntil || k == TTok::KwExcept || k == TTok::KwFinally) PopSingles();
        if (k == TTok::KwElse && !blocks_.empty() && blocks_.back() == TBlock::Single) blocks_.pop_back();
        const bool single = prev_ == TTok::KwThen || prev_ == TTok::KwDo || prev_ == TTok::KwElse;
        if (single && k != TTok::KwBegin) blocks_.push_back(TBlock::Single);
    }

    int Level(TTok k, bool comment) const {
        int level = static_cast<int>(blocks_.size());
        if (comment) return level;
        if (k == TTok::KwEnd || k == TTok::KwUntil || k == TTok::KwExcept || k == TTok::KwFinally) --level;
        const bool single = prev_ == TTok::KwThen || prev_ == TTok::KwDo || prev_ == TTok::KwElse;
        if (parens_ > 0 || (!single && !EndsStatementLine(prev_) && k != TTok::KwElse && k != TTok::KwBegin &&
                            k != TTok::KwEnd))
            ++level;
        return std::max(level, 0);
    }

    void After(TTok k, bool lineStart) {
        switch (k) {
            case TTok::KwBegin: case TTok::KwTry: case TTok::KwRepeat: case TTok::KwCase: case TTok::KwClass:
                blocks_.push_back(TBlock::Begin);
                break;
            case TTok::KwEnd:
            case TTok::KwUntil:
                while (!blocks_.empty() && blocks_.back() != TBlock::Begin) blocks_.pop_back();
                if (!blocks_.empty()) blocks_.pop_back();
                break;
            case TTok::Semicolon:
                if (parens_ == 0) PopSingles();
                break;
            case TTok::KwVar: case TTok::KwConst: case TTok::KwType: case TTok::KwLabel:
                if (lineStart && parens_ == 0) blocks_.push_back(TBlock::Section);
                break;
            case TTok::LParen: case TTok::LBracket:
                ++parens_;
                break;
            case TTok::RParen: case TTok::RBracket:
                if (parens_ > 0) --parens_;
                break;
            default:
                break;
        }
    }

    std::string_view newline_;
    std::string out_;
    std::vector<TBlock> blocks_;
    int parens_ = 0;
    TTok prev_ = TTok::Eof;
    TTok beforePrev_ = TTok::Eof;
};

}  // namespace

std::string FormatScript(std::string_view text) {
    // The rules are Pascal's; a Basic text keeps its own layout.
    if (SyntaxOf(text) == TScriptSyntax::Basic) return std::string(text);
    std::vector<TToken> tokens;
    try {
        const std::string noFile;  // the stream keeps a reference to the name
        TTokenStream stream(text, noFile);
        for (TToken token = stream.Next(); token.kind != TTok::Eof; token = stream.Next()) tokens.push_back(token);
        tokens.push_back(stream.Next());  // Eof, for its offset
    } catch (const EScriptError&) {
        return std::string(text);  // an open string or comment: any change could move where it ends
    }
    // "#language ..." on the first line is no token; it stays as it is.
    size_t start = 0;
    std::string head;
    if (text.size() >= 9 && SameTextAscii(text.substr(0, 9), "#language")) {
        start = std::min(text.find('\n'), text.size());
        head = std::string(text.substr(0, start));
        while (!head.empty() && head.back() == '\r') head.pop_back();
    }
    const std::string_view newline = text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";

    std::vector<TItem> items;
    int newlines = 0;
    size_t pos = start;
    for (const TToken& token : tokens) {
        ScanGap(text.substr(pos, token.offset - pos), items, newlines);
        if (token.kind == TTok::Eof) break;
        TItem item;
        item.kind = token.kind;
        item.text = text.substr(token.offset, token.length);
        item.newlinesBefore = std::min(newlines, 2);
        items.push_back(item);
        newlines = 0;
        pos = token.offset + token.length;
    }
    const bool finalNewline = newlines > 0;
    std::string body = TFormatter(newline).Run(items, finalNewline);
    if (head.empty()) return body;
    if (items.empty()) return head + (finalNewline || text.size() > head.size() ? std::string(newline) : "");
    // Run writes the line breaks before the first item only for later items; the head's comes here.
    std::string breaks;
    for (int n = 0; n < items.front().newlinesBefore; ++n) breaks += newline;
    return head + breaks + body;
}

}  // namespace zr
