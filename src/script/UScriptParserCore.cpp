/*
 * Implements the base shared by both parsers: a two-token window over a token source, compile
 * errors thrown at a source position, nesting limits, and the expression builders both syntaxes
 * reuse. The constructor fills the window, and Next slides it until Eof is at hand, after which it
 * stops reading from the source. Accept and Expect advance only on a match; Expect and ExpectIdent
 * turn a mismatch into an error at the current token. Binary and Postfix work out each node's
 * height from its children and fail once it passes kMaxDepth, while TDepth limits how deeply the
 * parse itself recurses.
 */
#include "UScriptParserCore.h"

#include "UScriptError.h"
#include "UScriptMessages.h"

#include <algorithm>

namespace zr {

TParserCore::TParserCore(std::unique_ptr<TTokenSource> tokens, const std::string& fileName)
    : file_(fileName), tokens_(std::move(tokens)) {
    cur_ = tokens_->Next();
    // When the first token is already Eof, it is copied into the lookahead instead of asking the
    // source again, so Peek on an empty text also answers Eof.
    next_ = cur_.kind == TTok::Eof ? cur_ : tokens_->Next();
}

void TParserCore::Next() {
    // At Eof the window stays where it is, so callers may call Next at the end without reading
    // past the source.
    if (cur_.kind == TTok::Eof) return;
    cur_ = std::move(next_);
    next_ = cur_.kind == TTok::Eof ? cur_ : tokens_->Next();
}

void TParserCore::FailAt(const std::string& message, TAstPos pos) const {
    throw EScriptError(TScriptErrorKind::Compile, message, pos.row, pos.col, file_);
}

bool TParserCore::Accept(TTok k) {
    if (!Is(k)) return false;
    Next();
    return true;
}

void TParserCore::Expect(TTok k) {
    // On success Accept has already consumed the token, so only the failure branch is needed here.
    if (!Accept(k)) Fail(msg::Expected(TokenDisplay(k)));
}

TAstName TParserCore::ExpectIdent() {
    // The check comes before the text is read, so the error points at the token that is not a
    // name.
    if (!Is(TTok::Ident)) Fail(msg::kIdentifierExpected);
    TAstName n{cur_.text, Pos()};
    Next();
    return n;
}

TParserCore::TDepth::TDepth(TParserCore& p) : p_(p) {
    // The counter is raised before the test, so with kMaxDepth 200 the 201st nested level fails.
    if (++p_.depth_ > kMaxDepth) p_.Fail(msg::kTooComplex);
}

TAstExprPtr TParserCore::MakeExpr(TAstExprKind kind, TAstPos pos) {
    auto e = std::make_unique<TAstExpr>();
    e->kind = kind;
    e->pos = pos;
    return e;
}

TAstExprPtr TParserCore::Binary(TTok op, TAstPos pos, TAstExprPtr a, TAstExprPtr b) const {
    auto e = MakeExpr(TAstExprKind::Binary, pos);
    e->op = op;
    // The height is one more than the taller operand: operands of heights 3 and 5 give 6. The
    // error uses the operator's position, because no single token stands for the whole tree.
    e->depth = std::max(a->depth, b->depth) + 1;
    if (e->depth > kMaxDepth) FailAt(msg::kTooComplex, pos);
    e->a = std::move(a);
    e->b = std::move(b);
    return e;
}

TAstExprPtr TParserCore::Negated(TAstPos pos, TAstExprPtr operand) {
    // A number literal takes the sign into its own value and moves to the minus sign's position:
    // "-5" becomes the Int -5. Only a non-negative integer is folded this way.
    if (operand->kind == TAstExprKind::Int && operand->intValue >= 0) {
        operand->intValue = -operand->intValue;
        operand->pos = pos;
        return operand;
    }
    if (operand->kind == TAstExprKind::Real) {
        operand->realValue = -operand->realValue;
        operand->pos = pos;
        return operand;
    }
    // Every other operand is wrapped in a Unary node one level taller than the operand.
    auto e = MakeExpr(TAstExprKind::Unary, pos);
    e->op = TTok::Minus;
    e->depth = operand->depth + 1;
    e->a = std::move(operand);
    return e;
}

// Consumes a token only when it is a literal. Otherwise it returns null and leaves the token in
// place, so the caller can try other forms.
TAstExprPtr TParserCore::Literal() {
    TAstExprPtr e;
    switch (cur_.kind) {
        case TTok::Int:
            e = MakeExpr(TAstExprKind::Int, Pos());
            e->intValue = cur_.intValue;
            break;
        case TTok::Real:
            e = MakeExpr(TAstExprKind::Real, Pos());
            e->realValue = cur_.realValue;
            break;
        case TTok::String:
            e = MakeExpr(TAstExprKind::Str, Pos());
            e->text = cur_.text;
            break;
        case TTok::KwNil: e = MakeExpr(TAstExprKind::Nil, Pos()); break;
        default: return nullptr;
    }
    Next();
    return e;
}

TAstExprPtr TParserCore::Postfix(TAstExprPtr e) {
    for (;;) {
        // The position of the operator token is taken before Accept moves past it; Index and Call
        // nodes are placed there.
        const TAstPos pos = Pos();
        TAstExprPtr next;
        if (Accept(TTok::Dot)) {
            // A member node is placed at the name after the dot, not at the dot itself.
            next = MakeExpr(TAstExprKind::Member, Pos());
            next->text = MemberName();
        } else if (Accept(TTok::LBracket)) {
            next = MakeExpr(TAstExprKind::Index, pos);
            // At least one index is required, and a[i, j] gives an Index node with two items.
            do next->items.push_back(Expr());
            while (Accept(TTok::Comma));
            Expect(TTok::RBracket);
        } else if (Accept(TTok::LParen)) {
            next = MakeExpr(TAstExprKind::Call, pos);
            next->parens = true;
            // An empty argument list is allowed. `parens` records that the call was written with
            // brackets.
            if (!Is(TTok::RParen)) {
                do next->items.push_back(Expr());
                while (Accept(TTok::Comma));
            }
            Expect(TTok::RParen);
        } else {
            return e;
        }
        // The height is one over the taller of the base and any argument: a base of height 1 with
        // an argument of height 4 gives 5.
        next->depth = e->depth + 1;
        for (const auto& item : next->items) next->depth = std::max(next->depth, item->depth + 1);
        if (next->depth > kMaxDepth) FailAt(msg::kTooComplex, pos);
        // The chain grows leftward, each step holding the previous one in `a`: a.b[c] becomes
        // Index(Member(a)).
        next->a = std::move(e);
        e = std::move(next);
    }
}

}  // namespace zr
