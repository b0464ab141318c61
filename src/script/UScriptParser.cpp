/*
 * Turns script source into AST nodes by recursive descent over a token stream. TParser adds the
 * grammar rules on top of TParserCore, whose token helpers (Cur, Next, Is, Accept, Expect, Fail)
 * and expression helpers it uses throughout. Each of the three public functions builds a fresh
 * TParser and runs one entry rule: a whole program, a lone routine heading, or a lone type.
 * Declarations, statements and expressions call one another recursively, with TDepth guards held
 * on the rules that recurse. Syntax errors leave through Fail or Expect.
 */
#include "UScriptParser.h"

#include "UScriptError.h"
#include "UScriptMessages.h"
#include "UScriptOperators.h"
#include "UScriptParserCore.h"
#include "text/UCodePage.h"

#include <algorithm>

namespace zr {

namespace {

// Holds no fields of its own beyond TParserCore; the public members are the three entry rules, and
// the private ones are the productions named in their comments.
class TParser : public TParserCore {
public:
    TParser(std::string_view text, const std::string& fileName)
        : TParserCore(std::make_unique<TTokenStream>(text, fileName), fileName) {}

    // program -> ['program' Ident ';'] ['uses' String {',' String} ';'] decls 'begin' stmtlist 'end' '.'
    TAstProgram Program(bool mainRequired) {
        TAstProgram prog;
        prog.fileName = file_;
        if (Is(TTok::KwProgram)) {
            Next();
            // The program name is read only to check the syntax; it is not stored.
            ExpectIdent();
            Expect(TTok::Semicolon);
        }
        if (Is(TTok::KwUses)) {
            Next();
            for (;;) {
                if (!Is(TTok::String)) Fail(msg::Expected("string"));
                // Each uses entry keeps the string token's text and its position; at least one
                // string is required after uses.
                prog.uses.push_back({Cur().text, PosOf(Cur())});
                Next();
                if (!Accept(TTok::Comma)) break;
            }
            Expect(TTok::Semicolon);
        }
        Decls(prog.decls);
        // Without mainRequired, a file may end after its declarations and prog.main stays empty;
        // with it, BEGIN is demanded even at end of file.
        if (!mainRequired && Is(TTok::Eof)) return prog;
        if (!Is(TTok::KwBegin)) Fail(msg::Expected("BEGIN"));
        prog.main = Compound();
        Expect(TTok::Dot);
        return prog;
    }

    // A routine heading alone, as the host writes it.
    TAstRoutine Declaration() {
        auto r = Heading();
        // A trailing semicolon is optional; any other token left after the heading fails as ';'
        // expected.
        Accept(TTok::Semicolon);
        if (!Is(TTok::Eof)) Fail(msg::Expected(";"));
        return std::move(*r);
    }

    std::unique_ptr<TAstType> TypeText() {
        auto t = Type();
        // The text must be exactly one type; anything left over is reported as ';' expected.
        if (!Is(TTok::Eof)) Fail(msg::Expected(";"));
        return t;
    }

private:
    // decls -> { 'const' {Ident '=' expr ';'} | 'var' {vardef} | routine }
    void Decls(TAstDecls& d) {
        for (;;) {
            if (Accept(TTok::KwConst)) {
                // const and var each need at least one identifier; definitions are then taken
                // until the next token is not an identifier.
                if (!Is(TTok::Ident)) Fail(msg::kIdentifierExpected);
                while (Is(TTok::Ident)) {
                    TAstConst c;
                    c.name = ExpectIdent();
                    Expect(TTok::Eq);
                    c.value = Expr();
                    Expect(TTok::Semicolon);
                    // order keeps the source sequence across the three separate vectors, using the
                    // vector size taken before push_back as the index. For example, const A = 1;
                    // var B: T; const C = 2; gives (Const,0), (Var,0), (Const,1).
                    d.order.push_back({TAstDecls::Kind::Const, d.consts.size()});
                    d.consts.push_back(std::move(c));
                }
            } else if (Accept(TTok::KwVar)) {
                if (!Is(TTok::Ident)) Fail(msg::kIdentifierExpected);
                while (Is(TTok::Ident)) {
                    d.order.push_back({TAstDecls::Kind::Var, d.vars.size()});
                    d.vars.push_back(VarDef());
                }
            } else if (Is(TTok::KwProcedure) || Is(TTok::KwFunction)) {
                d.order.push_back({TAstDecls::Kind::Routine, d.routines.size()});
                d.routines.push_back(Routine());
            } else {
                // Any other token ends the declarations and is left for the caller.
                return;
            }
        }
    }

    // vardef -> Ident {',' Ident} ':' type ['=' expr] ';'
    TAstVar VarDef() {
        TAstVar v;
        // All names of one definition share the single type node and the one initial expression,
        // as in a, b: Integer = 0.
        v.names.push_back(ExpectIdent());
        while (Accept(TTok::Comma)) v.names.push_back(ExpectIdent());
        Expect(TTok::Colon);
        v.type = Type();
        if (Accept(TTok::Eq)) v.init = Expr();
        Expect(TTok::Semicolon);
        return v;
    }

    // type -> Ident | 'array' ['[' dim {',' dim} ']'] 'of' (type | 'const');  dim -> expr ['..' expr]
    std::unique_ptr<TAstType> Type() {
        TDepth guard(*this);
        auto t = std::make_unique<TAstType>();
        t->pos = Pos();
        // A dimension is either one expression or a low..high pair; without brackets the array
        // gets no dims at all.
        if (Accept(TTok::KwArray)) {
            t->isArray = true;
            if (Accept(TTok::LBracket)) {
                do {
                    TAstType::Dim dim;
                    dim.low = Expr();
                    if (Accept(TTok::DotDot)) dim.high = Expr();
                    t->dims.push_back(std::move(dim));
                } while (Accept(TTok::Comma));
                Expect(TTok::RBracket);
            }
            Expect(TTok::KwOf);
            // array of const sets ofConst and leaves element null; otherwise the element type is
            // parsed recursively, so arrays of arrays nest.
            if (Accept(TTok::KwConst)) {
                t->ofConst = true;
            } else {
                t->element = Type();
            }
            return t;
        }
        if (!Is(TTok::Ident)) Fail(msg::kIdentifierExpected);
        // A plain type is kept only as its identifier text.
        t->name = Cur().text;
        Next();
        return t;
    }

    // heading -> ('procedure'|'function'|'constructor') Ident ['(' [group {';' group}] ')'] [':' type]
    // group   -> ['var'|'const'] Ident {',' Ident} ':' type ['=' expr]
    std::unique_ptr<TAstRoutine> Heading() {
        auto r = std::make_unique<TAstRoutine>();
        // One of procedure, function or constructor must open the heading; for a procedure,
        // isFunction and isConstructor both stay false.
        if (Accept(TTok::KwFunction)) {
            r->isFunction = true;
        } else if (Accept(TTok::KwConstructor)) {
            r->isConstructor = true;
        } else if (!Accept(TTok::KwProcedure)) {
            Fail(msg::Expected("PROCEDURE"));
        }
        r->name = ExpectIdent();
        if (Accept(TTok::LParen)) {
            // Empty parentheses are allowed and give no parameters.
            if (!Is(TTok::RParen)) {
                do {
                    TParamMode mode = TParamMode::Value;
                    if (Accept(TTok::KwVar)) mode = TParamMode::Var;
                    else if (Accept(TTok::KwConst)) mode = TParamMode::Const;
                    std::vector<TAstName> names{ExpectIdent()};
                    while (Accept(TTok::Comma)) names.push_back(ExpectIdent());
                    Expect(TTok::Colon);
                    std::shared_ptr<TAstType> type = Type();
                    std::shared_ptr<TAstExpr> def;
                    if (Accept(TTok::Eq)) def = Expr();
                    // A group yields one parameter per name, all sharing one type node and one
                    // default through shared_ptr: (a, b: Integer = 0) gives two params pointing at
                    // the same Integer and 0 nodes.
                    for (auto& n : names) r->params.push_back({n, mode, type, def});
                } while (Accept(TTok::Semicolon));
            }
            Expect(TTok::RParen);
        }
        // Only a function takes a result type, and for a function the ': type' is required.
        if (r->isFunction) {
            Expect(TTok::Colon);
            r->resultType = Type();
        }
        return r;
    }

    // routine -> heading ';' decls compound ';'
    std::unique_ptr<TAstRoutine> Routine() {
        TDepth guard(*this);
        auto r = Heading();
        Expect(TTok::Semicolon);
        // Local declarations go through Decls again, so routines nest inside routines while this
        // TDepth guard is held.
        Decls(r->decls);
        if (!Is(TTok::KwBegin)) Fail(msg::Expected("BEGIN"));
        r->body = Compound();
        // A routine body ends with ';' rather than the program's final '.'.
        Expect(TTok::Semicolon);
        return r;
    }

    // compound -> 'begin' stmtlist 'end'
    TAstStmtPtr Compound() {
        auto s = std::make_unique<TAstStmt>();
        s->kind = TAstStmtKind::Compound;
        s->pos = Pos();
        Expect(TTok::KwBegin);
        StmtList(s->list);
        Expect(TTok::KwEnd);
        return s;
    }

    // These tokens close a statement list; the empty statement also stops on them without
    // consuming them.
    static bool EndsList(TTok k) {
        return k == TTok::KwEnd || k == TTok::KwUntil || k == TTok::KwExcept || k == TTok::KwFinally ||
               k == TTok::Eof;
    }

    // stmtlist -> stmt {';' stmt}
    void StmtList(std::vector<TAstStmtPtr>& list) {
        for (;;) {
            auto s = Statement();
            // Empty statements are dropped, so begin ; ; end yields an empty list.
            if (s->kind != TAstStmtKind::Empty) list.push_back(std::move(s));
            if (Accept(TTok::Semicolon)) continue;
            if (EndsList(Cur().kind)) return;
            // Two statements with no ';' between them fail here.
            Fail(msg::Expected(";"));
        }
    }

    // break, continue and exit are ordinary identifiers compared with SameTextAscii, not keywords.
    static bool SameWord(const TToken& t, const char* word) { return t.kind == TTok::Ident && SameTextAscii(t.text, word); }

    TAstStmtPtr Statement() {
        TDepth guard(*this);
        auto s = std::make_unique<TAstStmt>();
        s->pos = Pos();
        switch (Cur().kind) {
            case TTok::KwBegin: return Compound();
            case TTok::KwIf: {
                // if -> 'if' expr 'then' stmt ['else' stmt]
                Next();
                s->kind = TAstStmtKind::If;
                s->e0 = Expr();
                Expect(TTok::KwThen);
                s->s0 = Statement();
                if (Accept(TTok::KwElse)) s->s1 = Statement();
                return s;
            }
            case TTok::KwCase: return Case(std::move(s));
            case TTok::KwFor: {
                // for -> 'for' designator ':=' expr ('to'|'downto') expr 'do' stmt
                Next();
                s->kind = TAstStmtKind::For;
                s->e0 = Designator();
                Expect(TTok::Assign);
                s->e1 = Expr();
                // downto is kept as a flag; e1 holds the start expression and e2 the end
                // expression.
                if (Accept(TTok::KwDownto)) s->downto = true;
                else if (!Accept(TTok::KwTo)) Fail("'TO' or 'DOWNTO' expected");
                s->e2 = Expr();
                Expect(TTok::KwDo);
                s->s0 = Statement();
                return s;
            }
            case TTok::KwWhile: {
                // while -> 'while' expr 'do' stmt
                Next();
                s->kind = TAstStmtKind::While;
                s->e0 = Expr();
                Expect(TTok::KwDo);
                s->s0 = Statement();
                return s;
            }
            case TTok::KwRepeat: {
                // repeat -> 'repeat' stmtlist 'until' expr
                Next();
                s->kind = TAstStmtKind::Repeat;
                StmtList(s->list);
                Expect(TTok::KwUntil);
                s->e0 = Expr();
                return s;
            }
            case TTok::KwTry: {
                // try -> 'try' stmtlist ('except' | 'finally') stmtlist 'end'
                Next();
                StmtList(s->list);
                // Both forms keep the protected statements in list and the except or finally
                // statements in list2.
                if (Accept(TTok::KwExcept)) s->kind = TAstStmtKind::TryExcept;
                else if (Accept(TTok::KwFinally)) s->kind = TAstStmtKind::TryFinally;
                else Fail("'FINALLY' or 'EXCEPT' expected");
                StmtList(s->list2);
                Expect(TTok::KwEnd);
                return s;
            }
            case TTok::KwWith: {
                // with -> 'with' expr {',' expr} 'do' stmt
                Next();
                s->kind = TAstStmtKind::With;
                // Several with expressions are kept in source order.
                do s->exprs.push_back(Expr());
                while (Accept(TTok::Comma));
                Expect(TTok::KwDo);
                s->s0 = Statement();
                return s;
            }
            case TTok::Ident: {
                TTok after = Peek().kind;
                // break, continue and exit count as statements only when followed by none of := .
                // [ (. So break := 1 still assigns to a variable named break, and exit(0) parses
                // as a call.
                bool alone = after != TTok::Assign && after != TTok::Dot && after != TTok::LBracket &&
                             after != TTok::LParen;
                if (alone && SameWord(Cur(), "break")) s->kind = TAstStmtKind::Break;
                else if (alone && SameWord(Cur(), "continue")) s->kind = TAstStmtKind::Continue;
                else if (alone && SameWord(Cur(), "exit")) s->kind = TAstStmtKind::Exit;
                if (s->kind != TAstStmtKind::Empty) {
                    Next();
                    return s;
                }
                // assignment -> designator ':=' expr;  call -> designator
                auto target = Designator();
                if (Accept(TTok::Assign)) {
                    s->kind = TAstStmtKind::Assign;
                    s->e0 = std::move(target);
                    s->e1 = Expr();
                } else {
                    s->kind = TAstStmtKind::Call;
                    s->e0 = std::move(target);
                }
                return s;
            }
            case TTok::Semicolon:
            case TTok::Eof:
            case TTok::KwEnd:
            case TTok::KwUntil:
            case TTok::KwExcept:
            case TTok::KwFinally:
                // The empty statement consumes nothing, so the caller sees the terminator itself.
                return s;  // the empty statement
            default:
                Fail(msg::kStatementExpected);
        }
    }

    // case -> 'case' expr 'of' {label {',' label} ':' stmt [';']} ['else' stmt [';']] 'end'
    TAstStmtPtr Case(TAstStmtPtr s) {
        Next();
        s->kind = TAstStmtKind::Case;
        s->e0 = Expr();
        Expect(TTok::KwOf);
        while (!Is(TTok::KwElse) && !Is(TTok::KwEnd)) {
            TAstCaseBranch branch;
            // Labels go through SetElement, so a branch can list ranges such as 1..3, 5.
            do branch.labels.push_back(SetElement());
            while (Accept(TTok::Comma));
            Expect(TTok::Colon);
            branch.body = Statement();
            s->branches.push_back(std::move(branch));
            // The ';' after a branch may be left out only before else or end.
            if (!Accept(TTok::Semicolon) && !Is(TTok::KwElse) && !Is(TTok::KwEnd)) Fail(msg::Expected(";"));
        }
        if (Accept(TTok::KwElse)) {
            s->s0 = Statement();
            // The single else statement may be followed by one optional ';' before end.
            Accept(TTok::Semicolon);
        }
        Expect(TTok::KwEnd);
        return s;
    }

    // expr -> simple [('=' | '<>' | '<' | '>' | '<=' | '>=' | 'in' | 'is') simple]
    TAstExprPtr Expr() override {
        TDepth guard(*this);
        auto left = Simple();
        TTok k = Cur().kind;
        // At most one relational, in or is operator is taken, and this level binds loosest. After
        // a < b the rule returns, leaving any second < to the caller.
        if (IsComparison(k) || k == TTok::KwIn || k == TTok::KwIs) {
            TAstPos pos = Pos();
            Next();
            auto right = Simple();
            return Binary(k, pos, std::move(left), std::move(right));
        }
        return left;
    }

    // simple -> ['-'] term {('+' | '-' | 'or' | 'xor') term}
    TAstExprPtr Simple() {
        TAstExprPtr left;
        if (Is(TTok::Minus)) {
            TAstPos pos = Pos();
            Next();
            // A leading minus covers the whole first term, so -a * b is built as the negation of a
            // * b; later terms are not affected.
            left = Negated(pos, Term());
        } else {
            left = Term();
        }
        for (;;) {
            TTok k = Cur().kind;
            if (k != TTok::Plus && k != TTok::Minus && k != TTok::KwOr && k != TTok::KwXor) return left;
            TAstPos pos = Pos();
            Next();
            auto right = Term();
            // The loop folds to the left, so a - b - c becomes (a - b) - c.
            left = Binary(k, pos, std::move(left), std::move(right));
        }
    }

    // term -> factor {('*' | '/' | 'div' | 'mod' | 'and' | 'shl' | 'shr') factor}
    TAstExprPtr Term() {
        auto left = Factor();
        for (;;) {
            TTok k = Cur().kind;
            if (k != TTok::Star && k != TTok::Slash && k != TTok::KwDiv && k != TTok::KwMod && k != TTok::KwAnd &&
                k != TTok::KwShl && k != TTok::KwShr)
                return left;
            TAstPos pos = Pos();
            Next();
            auto right = Factor();
            left = Binary(k, pos, std::move(left), std::move(right));
        }
    }

    // factor -> Int | Real | String | 'nil' | '(' expr ')' | 'not' factor | '[' [element {',' element}] ']'
    //         | '@' Ident | designator
    TAstExprPtr Factor() {
        TDepth guard(*this);
        TAstPos pos = Pos();
        // Literal gives null when the current token does not start a literal, and the switch then
        // handles the other forms.
        if (TAstExprPtr literal = Literal()) return literal;
        switch (Cur().kind) {
            case TTok::LParen: {
                Next();
                auto inner = Expr();
                Expect(TTok::RParen);
                // A parenthesised expression accepts the same suffixes as a designator, through
                // Postfix.
                return Postfix(std::move(inner));
            }
            case TTok::KwNot: {
                Next();
                // not takes a single factor, so not a and b means (not a) and b.
                auto operand = Factor();
                auto e = MakeExpr(TAstExprKind::Unary, pos);
                e->op = TTok::KwNot;
                // depth is the height of the subtree: one more than the operand here, and one more
                // than the deepest item for a set.
                e->depth = operand->depth + 1;
                e->a = std::move(operand);
                return e;
            }
            case TTok::LBracket: {
                Next();
                auto e = MakeExpr(TAstExprKind::Set, pos);
                if (!Is(TTok::RBracket)) {
                    do {
                        e->items.push_back(SetElement());
                        e->depth = std::max(e->depth, e->items.back()->depth + 1);
                    } while (Accept(TTok::Comma));
                }
                Expect(TTok::RBracket);
                return e;
            }
            case TTok::At: {
                Next();
                auto e = MakeExpr(TAstExprKind::AddrOf, pos);
                // @ accepts only a bare identifier, stored by name in text.
                e->text = ExpectIdent().name;
                return e;
            }
            case TTok::Ident: return Designator();
            default: Fail(msg::kExpressionExpected);
        }
    }

    // element -> expr ['..' expr]
    TAstExprPtr SetElement() {
        auto low = Expr();
        if (!Is(TTok::DotDot)) return low;
        auto e = MakeExpr(TAstExprKind::Range, Pos());
        Next();
        // The range node carries the position of its low bound, not that of the '..' token it was
        // created at.
        e->pos = low->pos;
        e->b = Expr();
        // The range's depth is one more than that of its deeper bound.
        e->depth = std::max(low->depth, e->b->depth) + 1;
        e->a = std::move(low);
        return e;
    }

    // designator -> Ident {'.' Ident | '[' expr {',' expr} ']' | '(' [expr {',' expr}] ')'}
    TAstExprPtr Designator() {
        auto e = MakeExpr(TAstExprKind::Name, Pos());
        e->text = ExpectIdent().name;
        // Dots, indexes and call arguments after the name are all added by Postfix.
        return Postfix(std::move(e));
    }
};

}  // namespace

TAstProgram ParseProgram(std::string_view text, const std::string& fileName, bool mainRequired) {
    return TParser(text, fileName).Program(mainRequired);
}

TAstRoutine ParseDeclaration(std::string_view text) {
    // Host text has no file; the static keeps the referenced name valid for as long as the
    // parser's parts may hold it.
    static const std::string kNoFile;
    return TParser(text, kNoFile).Declaration();
}

std::unique_ptr<TAstType> ParseTypeText(std::string_view text) {
    static const std::string kNoFile;
    return TParser(text, kNoFile).TypeText();
}

}  // namespace zr
