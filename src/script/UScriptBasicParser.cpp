/*
 * Parses Basic source into the same syntax tree as the Pascal syntax, by recursive descent over
 * the token stream. TParserCore supplies token access, errors, literals, postfixes and the nesting
 * guard. Basic forms are rewritten on the way: Dim values become assignments, Return becomes
 * Result plus Exit, Exit/Continue of a loop become break/continue, Do loops become while or
 * repeat, and New T becomes T.Create. Three fields carry state between methods: where declarations
 * go, the routine being parsed, and the stack of open loop kinds.
 */
#include "UScriptBasicParser.h"

#include "text/UCodePage.h"
#include "UScriptBasicLexer.h"
#include "UScriptError.h"
#include "UScriptMessages.h"
#include "UScriptOperators.h"
#include "UScriptParserCore.h"

#include <algorithm>

namespace zr {

namespace {

// Words that cannot name anything (after a member dot every word is a member name: ds.Next).
constexpr const char* kReserved[] = {
    "as",     "byref", "byval",  "call",   "case",     "catch",  "const",   "continue", "dim",    "do",
    "else",   "elseif", "end",   "except", "exit",     "finally", "for",    "function", "if",     "imports",
    "is",     "isnot", "loop",   "new",    "next",     "optional", "return", "select",  "step",   "sub",
    "then",   "to",    "try",    "until",  "wend",     "while",
};

// Words that end a block of statements (the block's owner decides which one it expects).
constexpr const char* kBlockEnds[] = {"end", "else", "elseif", "next", "wend", "loop", "case", "catch", "except", "finally"};

// The loop kinds that Exit and Continue name; one is pushed on loops_ while each loop body is
// parsed.
enum class TLoop : uint8_t { For, Do, While };

class TBasicParser : public TParserCore {
public:
    TBasicParser(std::string_view text, const std::string& fileName)
        : TParserCore(std::make_unique<TBasicTokenStream>(text, fileName), fileName) {}

    // program -> ['Imports' String {',' String}] block
    TAstProgram Program(bool mainRequired) {
        // Top-level Dim, Const, Sub and Function go into the program's declarations. Routine
        // switches decls_ to its own while its body is parsed.
        TAstProgram prog;
        prog.fileName = file_;
        decls_ = &prog.decls;
        SkipSeparators();
        // Imports may only come first, after any blank lines. Each entry is a string literal, so
        // two comma-separated strings give two uses entries.
        if (AcceptWord("imports")) {
            for (;;) {
                if (!Is(TTok::String)) Fail(msg::Expected("string"));
                prog.uses.push_back({Cur().text, Pos()});
                Next();
                if (!Accept(TTok::Comma)) break;
            }
            // EndOfStatement only checks; the separator stays for Block to skip.
            EndOfStatement();
        }
        // The main block starts at 1:1 and takes the first statement's position if it has one.
        auto main = Make(TAstStmtKind::Compound, {1, 1});
        Block(main->list);
        // Block stops at any block-ending word. Here there is no owner to close, so a stray End,
        // Next or Loop is an error.
        if (!Is(TTok::Eof)) Fail(msg::kStatementExpected);
        if (!main->list.empty()) main->pos = main->list.front()->pos;
        // A text of declarations only leaves the list empty, and then it gets no main block unless
        // one is required.
        if (mainRequired || !main->list.empty()) prog.main = std::move(main);
        return prog;
    }

private:
    // Operator words such as And are not identifier tokens, so IsWord never matches them.
    bool IsWord(const char* word) const { return Is(TTok::Ident) && SameTextAscii(Cur().text, word); }
    bool AcceptWord(const char* word) {
        if (!IsWord(word)) return false;
        Next();
        return true;
    }
    // `display` names the word in the message ("'THEN' expected").
    void ExpectWord(const char* word, const char* display) {
        if (!AcceptWord(word)) Fail(msg::Expected(display));
    }
    // 'End' word: the end of a block.
    void ExpectEnd(const char* word, const char* display) {
        // 'End' and the following word must both be present. If either is missing, the error
        // reports `display`, e.g. END IF, as expected.
        if (!IsWord("end")) Fail(msg::Expected(display));
        Next();
        ExpectWord(word, display);
    }
    // Only identifier tokens can be reserved, and case is ignored: DIM and Dim are both reserved.
    static bool IsReserved(const TToken& t) {
        if (t.kind != TTok::Ident) return false;
        return std::any_of(std::begin(kReserved), std::end(kReserved), [&](const char* w) { return SameTextAscii(t.text, w); });
    }
    // Rejects reserved words wherever a name is declared or used; everything else gets the core's
    // check.
    TAstName ExpectIdent() override {
        if (IsReserved(Cur())) Fail(msg::kIdentifierExpected);
        return TParserCore::ExpectIdent();
    }
    // Every word names a member after the dot, reserved or not (ds.Next, ds.First).
    std::string MemberName() override { return TParserCore::ExpectIdent().name; }

    static TAstStmtPtr Make(TAstStmtKind kind, TAstPos pos) {
        auto s = std::make_unique<TAstStmt>();
        s->kind = kind;
        s->pos = pos;
        return s;
    }
    // A plain name node, used by the rewrites for loop variables, Dim targets and Result.
    static TAstExprPtr NameExpr(const std::string& name, TAstPos pos) {
        auto e = MakeExpr(TAstExprKind::Name, pos);
        e->text = name;
        return e;
    }

    // ---- statements ----

    void SkipSeparators() {
        while (Is(TTok::Newline) || Is(TTok::Colon)) Next();
    }
    // Every block ends at any of these words. A block that meets the wrong one still returns, and
    // its owner then reports what it expected.
    bool AtBlockEnd() const {
        if (Is(TTok::Eof)) return true;
        return Is(TTok::Ident) &&
               std::any_of(std::begin(kBlockEnds), std::end(kBlockEnds), [&](const char* w) { return SameTextAscii(Cur().text, w); });
    }
    // Where a statement may end: the end of the line, ':', or 'Else' of a one-line If.
    bool AtStatementEnd() const { return Is(TTok::Newline) || Is(TTok::Colon) || Is(TTok::Eof) || IsWord("else"); }
    // Leaves the separator in place; a caller that goes on relies on Block to skip it.
    void EndOfStatement() {
        if (!AtStatementEnd()) Fail(msg::kEndOfLineExpected);
    }

    // block -> {stmt (EOL | ':')} up to a word that ends blocks
    void Block(std::vector<TAstStmtPtr>& list) {
        // After each statement only a line end, ':' or the end of the text may follow, so two
        // statements on one line need ':' between them.
        for (;;) {
            SkipSeparators();
            if (AtBlockEnd()) return;
            Statement(list);
            if (!Is(TTok::Newline) && !Is(TTok::Colon) && !Is(TTok::Eof)) Fail(msg::kEndOfLineExpected);
        }
    }

    TAstStmtPtr BlockStmt(TAstPos pos) {
        auto s = Make(TAstStmtKind::Compound, pos);
        Block(s->list);
        return s;
    }

    // The statements of a one-line If: stmt {':' stmt}, up to the end of the line or 'Else'.
    TAstStmtPtr InlineStatements(TAstPos pos) {
        // A ':' right after Then counts as a missing statement. Example: 'If a Then x = 1: y = 2
        // Else z = 3' puts both assignments here and z = 3 in the Else part.
        auto s = Make(TAstStmtKind::Compound, pos);
        for (;;) {
            if (AtStatementEnd() && !Is(TTok::Colon)) Fail(msg::kStatementExpected);
            Statement(s->list);
            if (!Accept(TTok::Colon)) return s;
        }
    }

    // Appends the statement at hand (a Dim may add none or several) to `list`.
    void Statement(std::vector<TAstStmtPtr>& list) {
        // The guard counts this level against the core's nesting limit, as expressions do.
        TDepth guard(*this);
        const TAstPos pos = Pos();
        if (!Is(TTok::Ident)) Fail(msg::kStatementExpected);
        if (IsWord("dim")) return Dim(list);
        if (IsWord("const")) return Const();
        if (IsWord("sub") || IsWord("function")) {
            // Routines cannot nest. A Sub or Function inside a routine body fails, but one inside
            // a top-level If or loop block is accepted.
            if (routine_) Fail(msg::kStatementExpected);
            return Routine();
        }
        if (IsWord("if")) return list.push_back(If());
        if (IsWord("for")) return list.push_back(For());
        if (IsWord("while")) return list.push_back(While());
        if (IsWord("do")) return list.push_back(Do());
        if (IsWord("select")) return list.push_back(Select());
        if (IsWord("try")) return list.push_back(Try());
        if (IsWord("exit") || IsWord("continue")) return list.push_back(ExitOrContinue());
        if (IsWord("return")) return list.push_back(Return());
        // Call takes only a designator, so its arguments need parentheses: Call P(1, 2).
        if (AcceptWord("call")) {
            auto s = Make(TAstStmtKind::Call, pos);
            s->e0 = Designator();
            return list.push_back(std::move(s));
        }
        // A reserved word that starts no statement, such as a stray Then, ends up here.
        if (IsReserved(Cur())) Fail(msg::kStatementExpected);
        list.push_back(AssignOrCall());
    }

    // assign -> designator '=' expr;  call -> designator [expr {',' expr}]
    TAstStmtPtr AssignOrCall() {
        // At statement level '=' always assigns: x = y = 1 assigns to x the comparison y = 1.
        auto s = Make(TAstStmtKind::Call, Pos());
        auto target = Designator();
        if (Accept(TTok::Eq)) {
            s->kind = TAstStmtKind::Assign;
            s->e0 = std::move(target);
            s->e1 = Expr();
            return s;
        }
        // A bare designator is a call: either DoIt, or P(1), whose parentheses the designator has
        // already read.
        if (AtStatementEnd()) {
            s->e0 = std::move(target);
            return s;
        }
        // Anything that can start an expression starts unparenthesized arguments. So 'Print -1'
        // passes -1, and the statement 'x - 1' is a call of x with the argument -1.
        if (!StartsExpression()) Fail(msg::kEndOfLineExpected);
        // Arguments without parentheses: List.Add "x", 2
        auto call = MakeExpr(TAstExprKind::Call, Pos());
        call->parens = true;
        do call->items.push_back(Expr());
        while (Accept(TTok::Comma));
        // The call is one level above its deepest part: a target of depth 2 with arguments of
        // depth 1 and 3 gives depth 4.
        call->depth = target->depth + 1;
        for (const auto& item : call->items) call->depth = std::max(call->depth, item->depth + 1);
        call->a = std::move(target);
        s->e0 = std::move(call);
        return s;
    }

    // New counts here even though it is reserved, so 'P New T' passes a new object.
    bool StartsExpression() const {
        switch (Cur().kind) {
            case TTok::Int: case TTok::Real: case TTok::String: case TTok::LParen: case TTok::LBracket:
            case TTok::Minus: case TTok::KwNot: case TTok::KwNil: return true;
            case TTok::Ident: return !IsReserved(Cur()) || IsWord("new");
            default: return false;
        }
    }

    // type -> Ident
    std::unique_ptr<TAstType> Type() {
        // A type is a single name; array types come only from Dim's brackets or empty parentheses.
        auto t = std::make_unique<TAstType>();
        t->pos = Pos();
        t->name = ExpectIdent().name;
        return t;
    }
    // Without 'As' the type is Variant, placed at the named item's position.
    static std::unique_ptr<TAstType> VariantTypeAt(TAstPos pos) {
        auto t = std::make_unique<TAstType>();
        t->pos = pos;
        t->name = "Variant";
        return t;
    }

    // dim -> 'Dim' var {',' var};  var -> Ident ['[' expr ']' | '(' ')'] ['As' ['New'] type] ['=' expr]
    void Dim(std::vector<TAstStmtPtr>& list) {
        // Each name becomes its own declaration in decls_, wherever the Dim stands. So a Dim
        // inside an If or a loop is declared once for the whole routine or program.
        Next();
        do {
            TAstVar v;
            const TAstName name = ExpectIdent();
            v.names.push_back(name);
            TAstExprPtr size;
            bool dynamic = false;
            // '[n]' gives a fixed size and '()' an open array. Dim a(5) is not a size here and
            // fails at the expected ')'.
            if (Accept(TTok::LBracket)) {
                size = Expr();
                Expect(TTok::RBracket);
            } else if (Accept(TTok::LParen)) {
                Expect(TTok::RParen);
                dynamic = true;
            }
            bool construct = false;
            std::unique_ptr<TAstType> type;
            if (AcceptWord("as")) {
                // With 'As New' the object is made here and no '= value' is read. A following '='
                // then fails as a missing line end.
                construct = AcceptWord("new");
                type = Type();
            } else {
                type = VariantTypeAt(name.pos);
            }
            TAstExprPtr init;
            // Example: 'Dim L As New T' declares L of type T and adds the statement L = T.Create.
            if (construct) init = Construct(type->name, type->pos);
            else if (Accept(TTok::Eq)) init = Expr();
            // The element type is wrapped only after the New value was built from it. For example,
            // Dim a[3] gives array [3] of Variant.
            if (size || dynamic) {
                // Dim a[n] As T: n elements, 0 to n - 1 (Pascal's array [n] of T); Dim a() As T: array of T
                auto array = std::make_unique<TAstType>();
                array->pos = type->pos;
                array->isArray = true;
                if (size) array->dims.push_back({std::move(size), nullptr});
                array->element = std::move(type);
                type = std::move(array);
            }
            v.type = std::move(type);
            // The order entry takes the vars size before the push, so it indexes this var.
            decls_->order.push_back({TAstDecls::Kind::Var, decls_->vars.size()});
            decls_->vars.push_back(std::move(v));
            // An initial value is assigned where the Dim stands, each time it runs.
            if (init) {
                auto s = Make(TAstStmtKind::Assign, name.pos);
                s->e0 = NameExpr(name.name, name.pos);
                s->e1 = std::move(init);
                list.push_back(std::move(s));
            }
        } while (Accept(TTok::Comma));
    }

    // const -> 'Const' Ident '=' expr {',' Ident '=' expr}
    void Const() {
        // Constants go straight into decls_ and produce no statement; 'Const A = 1, B = 2'
        // declares two.
        Next();
        do {
            TAstConst c;
            c.name = ExpectIdent();
            Expect(TTok::Eq);
            c.value = Expr();
            decls_->order.push_back({TAstDecls::Kind::Const, decls_->consts.size()});
            decls_->consts.push_back(std::move(c));
        } while (Accept(TTok::Comma));
    }

    // routine -> ('Sub' | 'Function') Ident ['(' [param {',' param}] ')'] ['As' type] EOL block 'End' ('Sub' | 'Function')
    // param   -> ['Optional'] ['ByVal' | 'ByRef'] Ident ['As' type] ['=' expr]
    void Routine() {
        TDepth guard(*this);
        const TAstPos pos = Pos();
        auto r = std::make_unique<TAstRoutine>();
        r->isFunction = IsWord("function");
        Next();
        r->name = ExpectIdent();
        if (Accept(TTok::LParen)) {
            if (!Is(TTok::RParen)) {
                do {
                    // Optional changes nothing in the tree; only '= value' records a default.
                    AcceptWord("optional");
                    TParamMode mode = TParamMode::Value;
                    // ByRef gives a var parameter; ByVal, or neither, gives a value parameter.
                    if (AcceptWord("byref")) mode = TParamMode::Var;
                    else AcceptWord("byval");
                    const TAstName name = ExpectIdent();
                    // Each parameter gets its own type object, Variant when 'As' is missing.
                    std::shared_ptr<TAstType> type = AcceptWord("as") ? Type() : VariantTypeAt(name.pos);
                    std::shared_ptr<TAstExpr> def;
                    if (Accept(TTok::Eq)) def = Expr();
                    r->params.push_back({name, mode, type, def});
                } while (Accept(TTok::Comma));
            }
            Expect(TTok::RParen);
        }
        // A Function without 'As' returns Variant. A Sub takes no result type: 'Sub P() As
        // Integer' fails here as a missing line end.
        if (r->isFunction) r->resultType = AcceptWord("as") ? Type() : VariantTypeAt(r->name.pos);
        if (!Is(TTok::Newline) && !Is(TTok::Colon)) Fail(msg::kEndOfLineExpected);
        // State for the body: declarations go to the routine, and routine_ turns on Return values
        // and the function-name-as-Result rule. loops_ starts empty, so Exit and Continue see only
        // the routine's own loops, not a top-level loop around the Sub.
        TAstDecls* outer = decls_;
        routine_ = r.get();
        decls_ = &r->decls;
        auto savedLoops = std::move(loops_);
        loops_.clear();
        r->body = BlockStmt(pos);
        ExpectEnd(r->isFunction ? "function" : "sub", r->isFunction ? "END FUNCTION" : "END SUB");
        // The outer state comes back; routine_ returns to null because routines never nest.
        loops_ = std::move(savedLoops);
        decls_ = outer;
        routine_ = nullptr;
        decls_->order.push_back({TAstDecls::Kind::Routine, decls_->routines.size()});
        decls_->routines.push_back(std::move(r));
    }

    // if -> 'If' expr 'Then' (EOL block {'ElseIf' expr 'Then' EOL block} ['Else' block] 'End' 'If'
    //                         | stmts ['Else' stmts])
    TAstStmtPtr If() {
        auto s = Make(TAstStmtKind::If, Pos());
        Next();
        s->e0 = Expr();
        ExpectWord("then", "THEN");
        // Anything after Then on the same line makes a one-line If. It needs no End If and ends
        // with its line.
        if (!Is(TTok::Newline)) {
            s->s0 = InlineStatements(Pos());
            if (AcceptWord("else")) s->s1 = InlineStatements(Pos());
            return s;
        }
        // Block form: the then-part stops at ElseIf, Else or End.
        s->s0 = BlockStmt(Pos());
        // tail is the innermost If so far, and each ElseIf becomes a new If in its else part. 'If
        // a ... ElseIf b ... Else ... End If' gives If a then ... else (If b then ... else ...).
        TAstStmt* tail = s.get();
        while (IsWord("elseif")) {
            auto branch = Make(TAstStmtKind::If, Pos());
            Next();
            branch->e0 = Expr();
            ExpectWord("then", "THEN");
            branch->s0 = BlockStmt(Pos());
            TAstStmt* next = branch.get();
            tail->s1 = std::move(branch);
            tail = next;
        }
        if (AcceptWord("else")) tail->s1 = BlockStmt(Pos());
        // A block stopped by another word, such as Next, fails here with END IF expected.
        ExpectEnd("if", "END IF");
        return s;
    }

    // The body of a loop, with the loop's kind known to Exit and Continue inside it.
    TAstStmtPtr LoopBody(TLoop kind, TAstPos pos) {
        // Pushed for the body only; the closing Next, Wend or Loop is read after the pop.
        loops_.push_back(kind);
        auto body = BlockStmt(pos);
        loops_.pop_back();
        return body;
    }

    // for -> 'For' Ident '=' expr 'To' expr ['Step' expr] EOL block 'Next' [Ident]
    TAstStmtPtr For() {
        auto s = Make(TAstStmtKind::For, Pos());
        Next();
        const TAstName variable = ExpectIdent();
        // The loop variable is a single name; no member or index is accepted.
        s->e0 = NameExpr(variable.name, variable.pos);
        Expect(TTok::Eq);
        s->e1 = Expr();
        ExpectWord("to", "TO");
        s->e2 = Expr();
        // Only an integer literal of 1 or -1 sets the direction. Step 2, Step n or Step 1.0 stay
        // in e3, with downto false.
        if (AcceptWord("step")) {
            auto step = Expr();
            // The steps 1 and -1 are Pascal's to and downto.
            if (step->kind == TAstExprKind::Int && (step->intValue == 1 || step->intValue == -1)) s->downto = step->intValue < 0;
            else s->e3 = std::move(step);
        }
        s->s0 = LoopBody(TLoop::For, Pos());
        ExpectWord("next", "NEXT");
        // The name after Next is optional, but a different one fails, e.g. For i ... Next j.
        if (Is(TTok::Ident) && !IsReserved(Cur())) {
            if (!SameTextAscii(Cur().text, variable.name)) Fail(msg::Expected(variable.name));
            Next();
        }
        return s;
    }

    // while -> 'While' expr EOL block ('Wend' | 'End' 'While')
    TAstStmtPtr While() {
        auto s = Make(TAstStmtKind::While, Pos());
        Next();
        s->e0 = Expr();
        s->s0 = LoopBody(TLoop::While, Pos());
        // Either Wend or End While closes the loop; when neither does, WEND is reported as
        // expected.
        if (!AcceptWord("wend")) ExpectEnd("while", "WEND");
        return s;
    }

    // Wraps a condition in Not, one level deeper; this is how Until conditions and Loop While are
    // expressed.
    TAstExprPtr LogicalNot(TAstExprPtr e) {
        auto n = MakeExpr(TAstExprKind::Unary, e->pos);
        n->op = TTok::KwNot;
        n->depth = e->depth + 1;
        n->a = std::move(e);
        return n;
    }

    // do -> 'Do' [('While' | 'Until') expr] EOL block 'Loop' [('While' | 'Until') expr]
    TAstStmtPtr Do() {
        const TAstPos pos = Pos();
        Next();
        TAstExprPtr before;
        // Until is noted before the word is consumed; the same happens after Loop.
        bool beforeUntil = IsWord("until");
        if (AcceptWord("while") || AcceptWord("until")) before = Expr();
        auto body = LoopBody(TLoop::Do, Pos());
        ExpectWord("loop", "LOOP");
        TAstExprPtr after;
        bool afterUntil = IsWord("until");
        if (IsWord("while") || IsWord("until")) {
            // A condition at both ends of the loop is rejected.
            if (before) Fail(msg::kEndOfLineExpected);
            Next();
            after = Expr();
        }
        if (after) {
            // Do ... Loop Until c is Pascal's repeat ... until c.
            auto s = Make(TAstStmtKind::Repeat, pos);
            // The repeat takes the body's statements directly, not the compound around them.
            s->list = std::move(body->list);
            // Loop While c becomes repeat ... until Not c.
            s->e0 = afterUntil ? std::move(after) : LogicalNot(std::move(after));
            return s;
        }
        auto s = Make(TAstStmtKind::While, pos);
        if (!before) {
            // Do ... Loop runs until Exit Do.
            before = MakeExpr(TAstExprKind::Binary, pos);
            before->op = TTok::Eq;
            before->a = MakeExpr(TAstExprKind::Int, pos);
            before->b = MakeExpr(TAstExprKind::Int, pos);
            before->depth = 2;
        } else if (beforeUntil) {
            // Do Until c becomes while Not c.
            before = LogicalNot(std::move(before));
        }
        s->e0 = std::move(before);
        s->s0 = std::move(body);
        return s;
    }

    // select -> 'Select' 'Case' expr EOL {'Case' label {',' label} block} ['Case' 'Else' block] 'End' 'Select'
    // label  -> expr ['To' expr]
    TAstStmtPtr Select() {
        auto s = Make(TAstStmtKind::Case, Pos());
        Next();
        ExpectWord("case", "CASE");
        s->e0 = Expr();
        // Only blank lines and ':' may stand between the selector and the first Case. A Select
        // with no Case at all goes straight to End Select.
        SkipSeparators();
        // The loop stops after Case Else. A later Case ends the Case Else block and then fails at
        // END SELECT.
        while (IsWord("case") && !s->s0) {
            Next();
            if (AcceptWord("else")) {
                s->s0 = BlockStmt(Pos());
                break;
            }
            TAstCaseBranch branch;
            do {
                auto low = Expr();
                // 'Case 1 To 5, 9' gives a Range 1..5 and the label 9. The range is one level
                // above its deeper end.
                if (AcceptWord("to")) {
                    auto range = MakeExpr(TAstExprKind::Range, low->pos);
                    range->b = Expr();
                    range->depth = std::max(low->depth, range->b->depth) + 1;
                    range->a = std::move(low);
                    low = std::move(range);
                }
                branch.labels.push_back(std::move(low));
            } while (Accept(TTok::Comma));
            branch.body = BlockStmt(Pos());
            s->branches.push_back(std::move(branch));
        }
        ExpectEnd("select", "END SELECT");
        return s;
    }

    // try -> 'Try' block ('Catch' | 'Except' | 'Finally') block 'End' 'Try'
    TAstStmtPtr Try() {
        auto s = Make(TAstStmtKind::TryExcept, Pos());
        Next();
        // The body stops at Catch, Except or Finally, and only one of them may follow: 'Try ...
        // Catch ... Finally' fails at END TRY.
        Block(s->list);
        if (AcceptWord("catch") || AcceptWord("except")) s->kind = TAstStmtKind::TryExcept;
        else if (AcceptWord("finally")) s->kind = TAstStmtKind::TryFinally;
        else Fail("'FINALLY' or 'EXCEPT' expected");
        Block(s->list2);
        ExpectEnd("try", "END TRY");
        return s;
    }

    // exit -> 'Exit' ('Sub' | 'Function' | 'For' | 'Do' | 'While');  continue -> 'Continue' ('For' | 'Do' | 'While')
    TAstStmtPtr ExitOrContinue() {
        const bool isExit = IsWord("exit");
        auto s = Make(TAstStmtKind::Exit, Pos());
        Next();
        // Exit Sub and Exit Function both become a plain Exit, whichever kind of routine holds
        // them. Continue Sub is not accepted.
        if (isExit && (AcceptWord("sub") || AcceptWord("function"))) return s;
        TLoop kind = TLoop::For;
        if (IsWord("for")) kind = TLoop::For;
        else if (IsWord("do")) kind = TLoop::Do;
        else if (IsWord("while")) kind = TLoop::While;
        else Fail(msg::Expected(isExit ? "SUB" : "FOR"));
        // Pascal's break and continue leave the innermost loop only.
        if (!loops_.empty() && loops_.back() != kind) Fail(msg::kBreakOutsideLoop);
        // The kind check above runs only while a loop is open. Exit For inside a Do inside a For
        // fails, and outside every loop nothing is rejected here.
        Next();
        s->kind = isExit ? TAstStmtKind::Break : TAstStmtKind::Continue;
        return s;
    }

    // return -> 'Return' [expr]  (an expression in a Function, none elsewhere)
    TAstStmtPtr Return() {
        const TAstPos pos = Pos();
        Next();
        auto exit = Make(TAstStmtKind::Exit, pos);
        // Outside a Function, Return only leaves and must end the statement, so 'Return x' in a
        // Sub fails as a missing line end.
        if (!routine_ || !routine_->isFunction) {
            EndOfStatement();
            return exit;
        }
        // In a Function, Return x becomes Result = x followed by Exit. One compound holds both, so
        // it fits where a single statement goes, such as a one-line If. A Function's Return
        // without a value fails at the expression.
        auto block = Make(TAstStmtKind::Compound, pos);
        auto assign = Make(TAstStmtKind::Assign, pos);
        assign->e0 = NameExpr("Result", pos);
        assign->e1 = Expr();
        block->list.push_back(std::move(assign));
        block->list.push_back(std::move(exit));
        return block;
    }

    // ---- expressions, lowest precedence first ----

    // expr -> and {('Or' | 'Xor') and}
    TAstExprPtr Expr() override {
        // Or and Xor share the lowest level and group to the left: a Or b Xor c is (a Or b) Xor c.
        TDepth guard(*this);
        auto left = AndExpr();
        while (Is(TTok::KwOr) || Is(TTok::KwXor)) {
            const TTok op = Cur().kind;
            const TAstPos pos = Pos();
            Next();
            left = Binary(op, pos, std::move(left), AndExpr());
        }
        return left;
    }

    // and -> not {'And' not}
    TAstExprPtr AndExpr() {
        auto left = NotExpr();
        while (Is(TTok::KwAnd)) {
            const TAstPos pos = Pos();
            Next();
            left = Binary(TTok::KwAnd, pos, std::move(left), NotExpr());
        }
        return left;
    }

    // not -> 'Not' not | comparison
    TAstExprPtr NotExpr() {
        // Not sits below comparison, so Not a = b is Not (a = b); Not Not x nests.
        if (!Is(TTok::KwNot)) return Comparison();
        TDepth guard(*this);
        auto e = MakeExpr(TAstExprKind::Unary, Pos());
        Next();
        e->op = TTok::KwNot;
        e->a = NotExpr();
        e->depth = e->a->depth + 1;
        return e;
    }

    // comparison -> concat [('=' | '<>' | '<' | '>' | '<=' | '>=' | 'Is' | 'IsNot') concat]
    TAstExprPtr Comparison() {
        // At most one comparison is read: in a < b < c the second '<' is left unread, and what
        // follows fails. Is and IsNot become the '=' and '<>' tokens, e.g. x Is Nothing.
        auto left = Concat();
        TTok op = Cur().kind;
        if (IsWord("is")) op = TTok::Eq;
        else if (IsWord("isnot")) op = TTok::Ne;
        else if (!IsComparison(op)) return left;
        const TAstPos pos = Pos();
        Next();
        return Binary(op, pos, std::move(left), Concat());
    }

    // concat -> additive {'&' additive}
    TAstExprPtr Concat() {
        // '&' binds looser than arithmetic: "n=" & 1 + 2 is "n=" & (1 + 2).
        auto left = Additive();
        while (Is(TTok::Amp)) {
            const TAstPos pos = Pos();
            Next();
            left = Binary(TTok::Amp, pos, std::move(left), Additive());
        }
        return left;
    }

    // additive -> modulo {('+' | '-') modulo}
    TAstExprPtr Additive() {
        auto left = Modulo();
        while (Is(TTok::Plus) || Is(TTok::Minus)) {
            const TTok op = Cur().kind;
            const TAstPos pos = Pos();
            Next();
            left = Binary(op, pos, std::move(left), Modulo());
        }
        return left;
    }

    // modulo -> intdiv {'Mod' intdiv}
    TAstExprPtr Modulo() {
        auto left = IntDiv();
        while (Is(TTok::KwMod)) {
            const TAstPos pos = Pos();
            Next();
            left = Binary(TTok::KwMod, pos, std::move(left), IntDiv());
        }
        return left;
    }

    // intdiv -> term {'\' term}
    TAstExprPtr IntDiv() {
        auto left = Term();
        while (Is(TTok::Backslash)) {
            const TAstPos pos = Pos();
            Next();
            left = Binary(TTok::KwDiv, pos, std::move(left), Term());
        }
        return left;
    }

    // term -> unary {('*' | '/') unary}
    TAstExprPtr Term() {
        auto left = Unary();
        while (Is(TTok::Star) || Is(TTok::Slash)) {
            const TTok op = Cur().kind;
            const TAstPos pos = Pos();
            Next();
            left = Binary(op, pos, std::move(left), Unary());
        }
        return left;
    }

    // unary -> '-' unary | factor
    TAstExprPtr Unary() {
        // Minus binds tighter than every binary operator: -2 * 3 is (-2) * 3. A repeated minus
        // nests through the recursion.
        if (!Is(TTok::Minus)) return Factor();
        TDepth guard(*this);
        const TAstPos pos = Pos();
        Next();
        return Negated(pos, Unary());
    }

    // factor -> Int | Real | String | 'Nothing' | '(' expr ')' | 'Not' not | '[' [element {',' element}] ']'
    //         | 'New' Ident postfix | designator
    TAstExprPtr Factor() {
        TDepth guard(*this);
        const TAstPos pos = Pos();
        // Numbers, strings and Nothing go through the core's Literal, which returns null for
        // anything else.
        if (TAstExprPtr literal = Literal()) return literal;
        switch (Cur().kind) {
            // Not is accepted here too, so a minus may precede it: -Not x.
            case TTok::KwNot: return NotExpr();
            case TTok::LParen: {
                Next();
                auto inner = Expr();
                Expect(TTok::RParen);
                // A parenthesized expression may take members, indexes and calls after it: (a).b.
                return Postfix(std::move(inner));
            }
            case TTok::LBracket: {
                Next();
                // Square brackets build a set, one level above its deepest element.
                auto e = MakeExpr(TAstExprKind::Set, pos);
                if (!Is(TTok::RBracket)) {
                    do {
                        e->items.push_back(Expr());
                        e->depth = std::max(e->depth, e->items.back()->depth + 1);
                    } while (Accept(TTok::Comma));
                }
                Expect(TTok::RBracket);
                return e;
            }
            case TTok::Ident:
                if (AcceptWord("new")) {
                    // New T(args).Member: the arguments and what follows read as after any name.
                    const TAstName cls = ExpectIdent();
                    return Postfix(Construct(cls.name, cls.pos));
                }
                // Reserved words other than New cannot start an expression, e.g. a Then where a
                // value belongs.
                if (IsReserved(Cur())) Fail(msg::kExpressionExpected);
                return Designator();
            default: Fail(msg::kExpressionExpected);
        }
    }

    // New T is the constructor call T.Create.
    static TAstExprPtr Construct(const std::string& cls, TAstPos pos) {
        // The node is Create as a member of the class name, so New T(1) reads as T.Create(1) once
        // Postfix adds the arguments. Depth 2 is the member over its one-level name.
        auto member = MakeExpr(TAstExprKind::Member, pos);
        member->text = "Create";
        member->a = NameExpr(cls, pos);
        member->depth = 2;
        return member;
    }

    // designator -> Ident {'.' Ident | '[' expr {',' expr} ']' | '(' [expr {',' expr}] ')'}
    TAstExprPtr Designator() {
        auto e = MakeExpr(TAstExprKind::Name, Pos());
        // The first name must not be reserved. Names after a dot go through MemberName and may be
        // any word.
        e->text = ExpectIdent().name;
        // Inside a Function its own name without parentheses is its result (F = F & "x"); F() calls it.
        if (routine_ && routine_->isFunction && !Is(TTok::LParen) && SameTextAscii(e->text, routine_->name.name))
            e->text = "Result";
        // Postfix reads the dots, brackets and parentheses that follow.
        return Postfix(std::move(e));
    }

    // Where Dim, Const and routines go: the program's declarations, or the routine's while its
    // body is parsed.
    TAstDecls* decls_ = nullptr;
    // The Sub or Function whose body is being parsed; null at top level.
    TAstRoutine* routine_ = nullptr;
    // The kinds of the open loops, innermost last; saved and cleared for each routine.
    std::vector<TLoop> loops_;
};

}  // namespace

// A new parser for each call, which reads the whole text once.
TAstProgram ParseBasicProgram(std::string_view text, const std::string& fileName, bool mainRequired) {
    return TBasicParser(text, fileName).Program(mainRequired);
}

}  // namespace zr
