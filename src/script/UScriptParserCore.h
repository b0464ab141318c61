// What the parsers of both syntaxes share: the token at hand and one ahead, failing at a position, the
// guard against deep nesting, and the expression pieces that read alike (literals, a negated operand,
// binary nodes, and the chain of members, indices and calls after a name).
#pragma once

#include "UScriptAst.h"
#include "UScriptLexer.h"

#include <memory>
#include <string>

namespace zr {

class TParserCore {
public:
    virtual ~TParserCore() = default;
    TParserCore(const TParserCore&) = delete;
    TParserCore& operator=(const TParserCore&) = delete;

protected:
    // Deeper nesting than this is refused so that no later stage can run out of stack on a hostile text.
    static constexpr int kMaxDepth = 200;

    TParserCore(std::unique_ptr<TTokenSource> tokens, const std::string& fileName);

    // The parser looks one token ahead at most: the token at hand and the next are all it holds.
    const TToken& Cur() const { return cur_; }
    const TToken& Peek() const { return next_; }
    bool Is(TTok k) const { return cur_.kind == k; }
    void Next();
    static TAstPos PosOf(const TToken& t) { return {t.row, t.col}; }
    TAstPos Pos() const { return PosOf(cur_); }

    [[noreturn]] void Fail(const std::string& message) const { FailAt(message, Pos()); }
    [[noreturn]] void FailAt(const std::string& message, TAstPos pos) const;
    bool Accept(TTok k);
    // Fails with "'X' expected".
    void Expect(TTok k);
    // An identifier that may name something; fails with "Identifier expected".
    virtual TAstName ExpectIdent();
    // The name after a member dot.
    virtual std::string MemberName() { return ExpectIdent().name; }
    virtual TAstExprPtr Expr() = 0;

    // Counts one level of nesting while it lives; too many fail with "Expression too complex".
    class TDepth {
    public:
        explicit TDepth(TParserCore& p);
        ~TDepth() { --p_.depth_; }
        TDepth(const TDepth&) = delete;
        TDepth& operator=(const TDepth&) = delete;

    private:
        TParserCore& p_;
    };

    static TAstExprPtr MakeExpr(TAstExprKind kind, TAstPos pos);
    // a op b, its height checked.
    TAstExprPtr Binary(TTok op, TAstPos pos, TAstExprPtr a, TAstExprPtr b) const;
    // '-' operand at `pos`: a number literal becomes negative itself, anything else a Unary node.
    static TAstExprPtr Negated(TAstPos pos, TAstExprPtr operand);
    // The literal at hand (integer, real, string, nil) taken, or null when the token is none.
    TAstExprPtr Literal();
    // postfix -> {'.' member | '[' expr {',' expr} ']' | '(' [expr {',' expr}] ')'}
    TAstExprPtr Postfix(TAstExprPtr e);

    const std::string& file_;

private:
    std::unique_ptr<TTokenSource> tokens_;
    TToken cur_;
    TToken next_;
    int depth_ = 0;
};

}  // namespace zr
