/*
 * Checks a parsed program and its imported files and turns them into one compiled program of typed
 * nodes. Names are looked up through nested scopes and then through the environment's globals,
 * constants, functions and classes; operand types are checked, and constant subexpressions are
 * folded at check time. Run handles the units first and the program last. Declarations declares a
 * block's names before it checks initialisers and bodies. Body opens a routine scope and reserves
 * the routine's slot vector up front, because nodes keep raw pointers into it. The fields with_
 * and loops_ carry statement context into expressions and are saved and reset for each routine
 * body.
 */
#include "UScriptChecker.h"

#include "UScriptDialect.h"
#include "UScriptError.h"
#include "UScriptMessages.h"
#include "UScriptOperators.h"
#include "text/UCodePage.h"

#include <limits>

namespace zr {

// Case-insensitive lookup key: each character goes through AsciiUpperChar, so "myVar" and "MYVAR"
// both give "MYVAR". Every scope, the environment maps and globalIndex are keyed this way.
std::string NameKey(std::string_view name) {
    std::string key(name);
    for (char& c : key) c = AsciiUpperChar(c);
    return key;
}

namespace {

// One resolved name. The kind says which fields hold meaning: Const uses value, Var uses slot,
// Routine uses routine, Function uses function and Class uses cls. Lookup hands symbols out by
// copy, so changing a copy never changes a scope.
struct TSymbol {
    enum class Kind : uint8_t { Const, Var, Routine, Function, Class } kind = Kind::Const;
    const TScriptType* type = nullptr;
    TScriptValue value;                  // Const
    // Points into a routine's slots or into the program's globals. It must stay valid for as long
    // as nodes built from it live.
    TScriptValue* slot = nullptr;        // Var
    // True for a by-reference parameter. MakeVar receives this flag, and IsPlainVar rejects such
    // variables, so the append and Inc/Dec shortcuts never apply to them.
    bool isVarParam = false;
    TRoutine* routine = nullptr;         // Routine
    const TScriptFunction* function = nullptr;
    TScriptClass* cls = nullptr;
    // Kept in its declared spelling. An @Name expression returns this spelling as a string
    // constant.
    std::string name;                    // as declared
};

// A link in the scope chain. The global scope lives on Run's stack and each routine scope on
// Body's stack, and scope_ always points at the innermost one.
struct TScope {
    TScope* parent = nullptr;
    TRoutine* routine = nullptr;         // null: the global scope
    // Keyed by NameKey, so one scope can never hold two names that differ only in letter case.
    std::unordered_map<std::string, TSymbol> names;
};

// A `with` object: the members of its class are names inside the body.
struct TWithScope {
    // The hidden variable that holds the object, evaluated once when the with statement starts.
    TScriptValue* slot;
    // The class whose properties and methods become bare names inside the body.
    TScriptClass* cls;
};

// Where an expression starts (a binary expression's own position is its operator).
TAstPos StartPos(const TAstExpr& e) {
    // Follows the left operand down. For `x[1] + y` this gives the position of x rather than that
    // of '+', so a type error points at the start of the expression.
    switch (e.kind) {
        case TAstExprKind::Binary:
        case TAstExprKind::Index:
        case TAstExprKind::Member:
        case TAstExprKind::Call:
        case TAstExprKind::Range: return e.a ? StartPos(*e.a) : e.pos;
        default: return e.pos;
    }
}

bool IsInt(const TScriptType* t) { return t->kind == TTypeKind::Integer; }
bool IsNum(const TScriptType* t) { return t->IsNumeric(); }
bool IsStr(const TScriptType* t) { return t->IsStringLike(); }
bool IsBool(const TScriptType* t) { return t->kind == TTypeKind::Boolean; }
bool IsVar(const TScriptType* t) { return t->kind == TTypeKind::Variant; }
bool IsObj(const TScriptType* t) { return t->kind == TTypeKind::Class || t->kind == TTypeKind::Nil; }
// The types a condition, a case selector or a loosely checked library argument may have. Class and
// nil types are not scalar.
bool IsScalar(const TScriptType* t) { return IsNum(t) || IsStr(t) || IsBool(t) || IsVar(t); }

// Only called after both sides have passed IsInt. Int64 wins if either side has that width, so
// Integer * Int64 gives Int64 and Integer + Integer gives Integer.
const TScriptType* IntResult(const TScriptType* a, const TScriptType* b) {
    return (a->width == TIntWidth::Int64 || b->width == TIntWidth::Int64) ? Int64Type() : IntegerType();
}

// Each instance is used once: Run moves prog_ out to the caller, so the instance has no program
// left afterwards.
class TChecker {
public:
    // Holds env by reference, so the environment must outlive the checker.
    TChecker(const TScriptEnvironment& env) : env_(env), prog_(std::make_unique<TCompiledProgram>()) {}

    // files[0] is the program and files[i + 1] is units[i]. The index file_ selects from this
    // vector for error messages and node positions. All files share one global scope, so a name
    // declared in two of them fails as redeclared.
    std::unique_ptr<TCompiledProgram> Run(const TAstProgram& program, const std::vector<const TAstProgram*>& units) {
        prog_->files.push_back(program.fileName);
        for (const auto* u : units) prog_->files.push_back(u->fileName);
        TScope global;
        scope_ = &global;
        // Files named in `uses` come first, each with its own file index for positions.
        for (size_t i = 0; i < units.size(); ++i) {
            // This index matches the push order above. A unit's main statements go into init in
            // unit order, after its own variable initialisers.
            file_ = static_cast<uint16_t>(i + 1);
            Declarations(units[i]->decls, prog_->init);
            if (units[i]->main) prog_->init.push_back(Statement(*units[i]->main));
        }
        file_ = 0;
        // The program's declarations come after all units, so it can use every unit name.
        Declarations(program.decls, prog_->init);
        // With no main block, file 0 gets an empty block, so main is never null.
        prog_->main = program.main ? Statement(*program.main) : MakeBlock({}, {}, 0);
        // Only routines of the global scope are indexed. Nested routines live in their routine's
        // scope, and host functions are never in global.names.
        for (auto& [key, sym] : global.names) {
            if (sym.kind == TSymbol::Kind::Routine) prog_->routineIndex[key] = sym.routine;
        }
        return std::move(prog_);
    }

private:
    // Reports the current file by name; position and message come from the failing node.
    [[noreturn]] void Fail(const std::string& message, TAstPos pos) {
        throw EScriptError(TScriptErrorKind::Compile, message, pos.row, pos.col, prog_->files[file_]);
    }

    // ---- names ----

    void Declare(const std::string& name, TAstPos pos, TSymbol sym) {
        // Only the current scope is checked for duplicates. An inner declaration may shadow an
        // outer name or a host name, because Lookup searches the scopes first; a second `x` in the
        // same routine fails here.
        std::string key = NameKey(name);
        if (scope_->names.count(key)) Fail(msg::Redeclared(name), pos);
        sym.name = name;
        scope_->names.emplace(std::move(key), std::move(sym));
    }

    const TSymbol* LookupScopes(const std::string& key) const {
        // Searches from the innermost scope outward, and the first match wins.
        for (const TScope* s = scope_; s; s = s->parent) {
            auto it = s->names.find(key);
            if (it != s->names.end()) return &it->second;
        }
        return nullptr;
    }

    // Looks a name up in the scopes, then among the host's and the library's names.
    bool Lookup(const std::string& name, TSymbol& out) {
        // Search order: script scopes, then host globals, constants, functions and classes. A
        // script declaration therefore hides a host name with the same key.
        std::string key = NameKey(name);
        if (const TSymbol* s = LookupScopes(key)) {
            out = *s;
            return true;
        }
        if (auto it = env_.globals.find(key); it != env_.globals.end()) {
            out = {};
            out.kind = TSymbol::Kind::Var;
            out.slot = it->second.slot;
            out.type = it->second.type;
            return true;
        }
        if (auto it = env_.constants.find(key); it != env_.constants.end()) {
            out = {};
            out.kind = TSymbol::Kind::Const;
            out.value = it->second.value;
            out.type = it->second.type;
            return true;
        }
        if (auto it = env_.functions.find(key); it != env_.functions.end()) {
            out = {};
            out.kind = TSymbol::Kind::Function;
            out.function = it->second;
            out.type = it->second->signature.result;
            return true;
        }
        if (auto it = env_.classes.find(key); it != env_.classes.end()) {
            out = {};
            out.kind = TSymbol::Kind::Class;
            out.cls = it->second;
            out.type = it->second->Type();
            return true;
        }
        return false;
    }

    TScriptValue* NewSlot(const TScriptType* type) {
        // Inside a routine the slot belongs to that routine; at top level it becomes a program
        // global.
        if (TRoutine* r = scope_->routine) {
            // Nodes point at slots: the vector must never grow past what Body reserved.
            if (r->slots.size() >= r->slots.capacity()) throw std::logic_error("script routine slots exhausted");
            r->slots.push_back(DefaultValue(type));
            r->slotTypes.push_back(type);
            return &r->slots.back();
        }
        prog_->globals.push_back(DefaultValue(type));
        prog_->globalTypes.push_back(type);
        return &prog_->globals.back();
    }

    // ---- types ----

    int64_t ConstInt(const TAstExpr& e) {
        // The expression is checked as usual and must then be a folded integer constant. With
        // `const N = 5`, `N * 2` gives 10, while `N / 2` fails because it is Real.
        TExprPtr node = Expr(e);
        if (!node->IsConstant() || !IsInt(node->type)) Fail(msg::kConstantExpected, e.pos);
        return node->Eval(foldRuntime_).AsIntRaw();
    }

    const TScriptType* Type(const TAstType& t) {
        // A plain type name resolves to a built-in type first and then to a host class. Anything
        // else fails as an unknown type.
        if (!t.isArray) {
            if (const TScriptType* b = BuiltinType(t.name)) return b;
            if (auto it = env_.classes.find(NameKey(t.name)); it != env_.classes.end()) return it->second->Type();
            Fail(msg::UnknownType(t.name), t.pos);
        }
        // `array of const` is its own type. An array without dimensions is dynamic, built with
        // bounds 0, 0.
        if (t.ofConst) return OpenArrayType();
        const TScriptType* element = Type(*t.element);
        if (t.dims.empty()) return prog_->types.Array(element, true, 0, 0);
        std::vector<std::pair<int64_t, int64_t>> bounds;
        for (const auto& d : t.dims) {
            // A dimension written as one number n means 0..n-1. So [5] gives 0..4, while [1..10]
            // keeps 1..10.
            int64_t low = d.high ? ConstInt(*d.low) : 0;
            int64_t high = d.high ? ConstInt(*d.high) : ConstInt(*d.low) - 1;
            bounds.emplace_back(low, high);
        }
        // The product is computed in double so that huge bounds cannot overflow int64, and a
        // negative span counts as 0. Two dimensions of 1000 give 1e6 elements, and 1e6 times 2
        // dimensions stays under 1e8.
        double total = 1;
        for (auto [low, high] : bounds) total *= static_cast<double>(std::max<int64_t>(high - low + 1, 0));
        if (total > static_cast<double>(kScriptMaxArray) || total * static_cast<double>(bounds.size()) > 1e8)
            Fail(msg::kArrayTooLarge, t.pos);
        // Built from the last dimension inward, so [2, 3] becomes an array 0..1 of arrays 0..2 of
        // the element type.
        const TScriptType* result = element;
        for (auto it = bounds.rbegin(); it != bounds.rend(); ++it)
            result = prog_->types.Array(result, false, it->first, it->second);
        return result;
    }

    // ---- declarations ----

    // Declares consts, vars and routine headings first (a routine may be called before it is written),
    // then checks initialisers and bodies in the order written.
    void Declarations(const TAstDecls& decls, std::vector<TStmtPtr>& init) {
        // Indexed like decls.routines. The first pass fills it, and the second pass reads it to
        // check each body against its heading.
        std::vector<TRoutine*> routines(decls.routines.size(), nullptr);
        // The slots of each var declaration, in name order. The second pass assigns initial values
        // into exactly these slots.
        std::vector<std::vector<TScriptValue*>> varSlots(decls.vars.size());
        for (const auto& item : decls.order) {
            switch (item.kind) {
                case TAstDecls::Kind::Const: {
                    const TAstConst& c = decls.consts[item.index];
                    // Constants are folded in the first pass, in written order, so a later
                    // constant, array bound or default value can already use them.
                    TExprPtr value = Expr(*c.value);
                    if (!value->IsConstant()) Fail(msg::kConstantExpected, c.value->pos);
                    TSymbol sym;
                    sym.kind = TSymbol::Kind::Const;
                    sym.value = value->Eval(foldRuntime_);
                    // A one-character constant gets the String type, so `const C = 'x'` is a
                    // String even though the literal 'x' alone is a Char.
                    sym.type = value->type->kind == TTypeKind::Char ? StringType() : value->type;
                    Declare(c.name.name, c.name.pos, std::move(sym));
                    break;
                }
                case TAstDecls::Kind::Var: {
                    const TAstVar& v = decls.vars[item.index];
                    const TScriptType* type = Type(*v.type);
                    for (const auto& n : v.names) {
                        TSymbol sym;
                        sym.kind = TSymbol::Kind::Var;
                        sym.type = type;
                        sym.slot = NewSlot(type);
                        varSlots[item.index].push_back(sym.slot);
                        // NewSlot has just pushed the new global, so its index is size - 1.
                        if (!scope_->routine) prog_->globalIndex[NameKey(n.name)] = prog_->globals.size() - 1;
                        Declare(n.name, n.pos, std::move(sym));
                    }
                    break;
                }
                case TAstDecls::Kind::Routine: {
                    routines[item.index] = Heading(*decls.routines[item.index]);
                    break;
                }
            }
        }
        for (const auto& item : decls.order) {
            if (item.kind == TAstDecls::Kind::Var) {
                const TAstVar& v = decls.vars[item.index];
                // A variable without an initialiser keeps the DefaultValue its slot was created
                // with.
                if (!v.init) continue;
                // The initialiser is checked again for each name, so every assignment has its own
                // node. With `a, b: T = f()`, f runs once for each name.
                for (size_t i = 0; i < v.names.size(); ++i) {
                    TSymbol sym;
                    Lookup(v.names[i].name, sym);
                    TExprPtr target = MakeVar(varSlots[item.index][i], sym.type, v.names[i].pos, false);
                    TExprPtr value = Expr(*v.init);
                    CheckAssignable(target->type, value->type, StartPos(*v.init));
                    init.push_back(MakeAssign(std::move(target), std::move(value), v.names[i].pos, file_));
                }
            } else if (item.kind == TAstDecls::Kind::Routine) {
                // Bodies are checked only after every heading and variable of the block exists, so
                // routines may call each other in any order.
                Body(*decls.routines[item.index], *routines[item.index]);
            }
        }
    }

    TScriptSignature Signature(const TAstRoutine& r) {
        // The signature is built from the heading alone; the body is checked later.
        TScriptSignature sig;
        sig.name = r.name.name;
        // A procedure's result is VoidType.
        sig.result = r.isFunction ? Type(*r.resultType) : VoidType();
        for (const auto& p : r.params) {
            TScriptParam param;
            param.name = p.name.name;
            param.mode = p.mode;
            param.type = Type(*p.type);
            // A default value must fold to a constant assignable to the parameter. It is stored
            // after Converted to the parameter's type, so Args can insert it unchanged.
            if (p.defaultValue) {
                TExprPtr d = Expr(*p.defaultValue);
                if (!d->IsConstant()) Fail(msg::kConstantExpected, p.defaultValue->pos);
                CheckAssignable(param.type, d->type, p.defaultValue->pos);
                param.hasDefault = true;
                param.defaultValue = Converted(d->Eval(foldRuntime_), param.type);
            }
            sig.params.push_back(std::move(param));
        }
        return sig;
    }

    TRoutine* Heading(const TAstRoutine& r) {
        // prog_->routines owns the routine. The symbol and every call node keep only the raw
        // pointer.
        auto routine = std::make_unique<TRoutine>();
        routine->signature = Signature(r);
        TRoutine* raw = routine.get();
        prog_->routines.push_back(std::move(routine));
        TSymbol sym;
        sym.kind = TSymbol::Kind::Routine;
        sym.routine = raw;
        sym.type = raw->signature.result;
        Declare(r.name.name, r.name.pos, std::move(sym));
        return raw;
    }

    // The hidden variables that `with` statements of a body need.
    static size_t WithSlots(const TAstStmt* s) {
        // Counts the objects of every with statement anywhere in the tree, because each object
        // takes one NewSlot in the routine. Both `with a, b do with c do S` and three single with
        // statements give 3.
        if (!s) return 0;
        size_t n = s->kind == TAstStmtKind::With ? s->exprs.size() : 0;
        n += WithSlots(s->s0.get()) + WithSlots(s->s1.get());
        for (const auto& c : s->list) n += WithSlots(c.get());
        for (const auto& c : s->list2) n += WithSlots(c.get());
        for (const auto& b : s->branches) n += WithSlots(b.body.get());
        return n;
    }

    void Body(const TAstRoutine& ast, TRoutine& r) {
        // The reservation covers exactly the slots this routine will get, in this order:
        // parameters, the function result, locals and with objects. Nested routines reserve their
        // own slots.
        size_t locals = 0;
        for (const auto& v : ast.decls.vars) locals += v.names.size();
        r.slots.reserve(ast.params.size() + (ast.isFunction ? 1 : 0) + locals + WithSlots(ast.body.get()));
        TScope scope;
        scope.parent = scope_;
        scope.routine = &r;
        scope_ = &scope;
        // A nested routine must not see the outer loops or with objects. Otherwise a Break inside
        // it would pass, and outer with members would resolve to the outer routine's slots.
        int savedLoops = loops_;
        auto savedWith = std::move(with_);
        with_.clear();
        loops_ = 0;
        for (size_t i = 0; i < ast.params.size(); ++i) {
            const auto& p = r.signature.params[i];
            // A var parameter's slot starts as an empty value instead of the type's default.
            r.slots.push_back(p.mode == TParamMode::Var ? TScriptValue() : DefaultValue(p.type));
            r.slotTypes.push_back(p.type);
            TSymbol sym;
            sym.kind = TSymbol::Kind::Var;
            sym.type = p.type;
            sym.slot = &r.slots.back();
            sym.isVarParam = p.mode == TParamMode::Var;
            if (sym.isVarParam) r.hasVarParams = true;
            // Tells each argument how it is stored: a reference for var parameters, Int32 only for
            // Integer-width integers, Converted for anything else, Int64 included.
            bool int32 = p.type->kind == TTypeKind::Integer && p.type->width == TIntWidth::Integer;
            r.paramEntries.push_back(sym.isVarParam ? TRoutine::TParamEntry::Reference
                                     : int32        ? TRoutine::TParamEntry::Int32
                                                    : TRoutine::TParamEntry::Converted);
            Declare(ast.params[i].name.name, ast.params[i].name.pos, std::move(sym));
        }
        // A function's Result slot follows the parameters. A parameter named Result therefore
        // fails as redeclared.
        if (ast.isFunction) {
            r.slots.push_back(DefaultValue(r.signature.result));
            r.slotTypes.push_back(r.signature.result);
            r.resultSlot = r.slots.size() - 1;
            r.resultInit = DefaultValue(r.signature.result);
            TSymbol sym;
            sym.kind = TSymbol::Kind::Var;
            sym.type = r.signature.result;
            sym.slot = &r.slots.back();
            Declare("Result", ast.name.pos, std::move(sym));
        }
        std::vector<TStmtPtr> list;
        // Local declarations go into the same list ahead of the statements, so local initialisers
        // run before the body.
        Declarations(ast.decls, list);
        for (const auto& c : ast.body->list) list.push_back(Statement(*c));
        r.body = MakeBlock(std::move(list), ast.body->pos, file_);
        loops_ = savedLoops;
        with_ = std::move(savedWith);
        scope_ = scope.parent;
    }

    // ---- statements ----

    TStmtPtr Statement(const TAstStmt& s) {
        // Turns one statement node into its compiled form; an unknown kind fails as "Statement
        // expected".
        switch (s.kind) {
            case TAstStmtKind::Empty: return MakeBlock({}, s.pos, file_);
            case TAstStmtKind::Compound: {
                std::vector<TStmtPtr> list;
                for (const auto& c : s.list) list.push_back(Statement(*c));
                return MakeBlock(std::move(list), s.pos, file_);
            }
            case TAstStmtKind::Assign: return Assign(s);
            case TAstStmtKind::Call: return CallStatement(s);
            case TAstStmtKind::If: {
                TExprPtr cond = Condition(*s.e0);
                // A missing branch stays null instead of becoming an empty block.
                TStmtPtr then = s.s0 ? Statement(*s.s0) : nullptr;
                TStmtPtr otherwise = s.s1 ? Statement(*s.s1) : nullptr;
                return MakeIf(std::move(cond), std::move(then), std::move(otherwise), s.pos, file_);
            }
            case TAstStmtKind::While: {
                TExprPtr cond = Condition(*s.e0);
                // loops_ counts enclosing loops. It is raised only around loop bodies, so Break
                // and Continue pass only inside one.
                ++loops_;
                TStmtPtr body = s.s0 ? Statement(*s.s0) : nullptr;
                --loops_;
                return MakeWhile(std::move(cond), std::move(body), s.pos, file_);
            }
            case TAstStmtKind::Repeat: {
                ++loops_;
                std::vector<TStmtPtr> body;
                for (const auto& c : s.list) body.push_back(Statement(*c));
                --loops_;
                // The until condition is checked after the body, when loops_ is back to its outer
                // value.
                return MakeRepeat(std::move(body), Condition(*s.e0), s.pos, file_);
            }
            case TAstStmtKind::For: return For(s);
            case TAstStmtKind::Case: return Case(s);
            case TAstStmtKind::TryExcept:
            case TAstStmtKind::TryFinally: {
                std::vector<TStmtPtr> body, handler;
                for (const auto& c : s.list) body.push_back(Statement(*c));
                for (const auto& c : s.list2) handler.push_back(Statement(*c));
                if (s.kind == TAstStmtKind::TryExcept) return MakeTryExcept(std::move(body), std::move(handler), s.pos, file_);
                return MakeTryFinally(std::move(body), std::move(handler), s.pos, file_);
            }
            case TAstStmtKind::With: return With(s, 0);
            // Exit needs no loop and passes anywhere.
            case TAstStmtKind::Break:
            case TAstStmtKind::Continue:
                if (loops_ == 0) Fail(msg::kBreakOutsideLoop, s.pos);
                return MakeFlow(s.kind == TAstStmtKind::Break ? TFlow::Break : TFlow::Continue, s.pos, file_);
            case TAstStmtKind::Exit: return MakeFlow(TFlow::Exit, s.pos, file_);
        }
        Fail(msg::kStatementExpected, s.pos);
    }

    // Any scalar is accepted, not only Boolean, so `if n then` passes for a number, a string or a
    // variant.
    TExprPtr Condition(const TAstExpr& e) {
        TExprPtr c = Expr(e);
        if (!IsScalar(c->type)) Fail(msg::kIncompatibleTypes, e.pos);
        return c;
    }

    void CheckAssignable(const TScriptType* target, const TScriptType* source, TAstPos pos) {
        if (!Assignable(target, source)) Fail(msg::kIncompatibleTypes, pos);
    }

    // The left side of an assignment: a variable, element, character or writable property.
    TExprPtr Target(const TAstExpr& e) {
        // A plain name is resolved first, so a const, routine or class name fails as "cannot be
        // assigned". Without this, Expr would turn `f := 1` for a function f into a call of f.
        if (e.kind == TAstExprKind::Name && !WithMember(e.text)) {
            TSymbol sym;
            if (!Lookup(e.text, sym)) Fail(msg::Undeclared(e.text), e.pos);
            if (sym.kind != TSymbol::Kind::Var) Fail(msg::kLeftSideCannotBeAssigned, e.pos);
        }
        TExprPtr t = Expr(e);
        // The node must be assignable and must not be a property without a setter. The error
        // points at the start of the whole target.
        if (!t->IsAssignable() || ReadOnlyProperty(e)) Fail(msg::kLeftSideCannotBeAssigned, StartPos(e));
        return t;
    }

    // obj.Prop or obj.Prop[i] where the class knows the property and it has no setter.
    bool ReadOnlyProperty(const TAstExpr& e) {
        // A constructor access such as `TClass.Create` is not a property and returns false. An
        // unknown property also returns false here, leaving MemberOn to report it.
        const TAstExpr* m = e.kind == TAstExprKind::Index ? e.a.get() : &e;
        if (m->kind != TAstExprKind::Member || ClassName(*m->a)) return false;
        TExprPtr object = Expr(*m->a);
        const TScriptType* t = object->type;
        if (t->kind != TTypeKind::Class || !t->cls) return false;
        const auto* prop = t->cls->FindProperty(m->text);
        if (!prop) return false;
        // For a property without indices, `obj.Prop[i]` indexes the property's value, so it does
        // not count as a write to the property and is not read-only.
        if (prop->indexTypes.empty()) return !prop->setter && (e.kind != TAstExprKind::Index);
        return !prop->indexedSetter;
    }

    // Collects the operands of a left-leaning chain of '+'.
    static void PlusChain(const TAstExpr& e, std::vector<const TAstExpr*>& out) {
        // `s + x + y` parses as `(s + x) + y`, so out becomes [s, x, y]. Parenthesised groups stay
        // whole: `s + (a + b)` gives [s, (a + b)].
        if (e.kind == TAstExprKind::Binary && e.op == TTok::Plus) {
            PlusChain(*e.a, out);
            out.push_back(e.b.get());
        } else {
            out.push_back(&e);
        }
    }

    TStmtPtr Assign(const TAstStmt& s) {
        TExprPtr target = Target(*s.e0);
        // s := s + x + y on a string variable becomes an in-place append.
        if (IsPlainVar(*s.e0) && target->type->kind == TTypeKind::String) {
            std::vector<const TAstExpr*> chain;
            PlusChain(*s.e1, chain);
            if (chain.size() >= 2 && chain[0]->kind == TAstExprKind::Name &&
                NameKey(chain[0]->text) == NameKey(s.e0->text)) {
                std::vector<TExprPtr> parts;
                bool strings = true;
                // Every part must be string-like. If any is not, the parts built here are dropped
                // and the right side is checked again as a normal expression.
                for (size_t i = 1; i < chain.size(); ++i) {
                    parts.push_back(Expr(*chain[i]));
                    if (!IsStr(parts.back()->type)) strings = false;
                }
                // `s := s + 'a' + t` becomes one append of ['a', t] to the slot of s.
                if (strings) return MakeAppend(target->Address(foldRuntime_), std::move(parts), s.pos, file_);
            }
        }
        TExprPtr value = Expr(*s.e1);
        CheckAssignable(target->type, value->type, StartPos(*s.e1));
        return MakeAssign(std::move(target), std::move(value), s.pos, file_);
    }

    TStmtPtr CallStatement(const TAstStmt& s) {
        const TAstExpr& e = *s.e0;
        // Inc(i) / Dec(i, n) on an integer variable: a dedicated statement.
        if (e.kind == TAstExprKind::Call && e.a->kind == TAstExprKind::Name && !e.items.empty() && e.items.size() <= 2 &&
            (SameTextAscii(e.a->text, "Inc") || SameTextAscii(e.a->text, "Dec")) && !LookupScopes(NameKey(e.a->text)) &&
            !WithMember(e.a->text)) {
            TExprPtr target = Expr(*e.items[0]);
            TScriptValue* slot = target->Address(foldRuntime_);
            // The target must be a plain integer variable with an address. A property, an array
            // element or a var parameter falls through to the ordinary call.
            if (slot && IsInt(target->type) && target->IsAssignable() && IsPlainVar(*e.items[0])) {
                // With no step given, the step is the constant 1 of type Integer.
                TExprPtr step = e.items.size() == 2 ? Expr(*e.items[1]) : MakeConst(TScriptValue::Int(1), IntegerType(), e.pos);
                if (!IsInt(step->type) && !IsVar(step->type)) Fail(msg::kIncompatibleTypes, e.items[1]->pos);
                return MakeIncrement(slot, target->type, std::move(step), SameTextAscii(e.a->text, "Dec"), s.pos, file_);
            }
        }
        // Call and member forms count as statements without further checks. A bare name must be a
        // script routine, a host function or a with method; a variable or with property fails as
        // "Statement expected".
        bool isCall = e.kind == TAstExprKind::Call || e.kind == TAstExprKind::Member;
        if (e.kind == TAstExprKind::Name) {
            TSymbol sym;
            const TScriptClass::Method* m = nullptr;
            if (WithMember(e.text, nullptr, &m)) isCall = m != nullptr;
            else if (Lookup(e.text, sym)) isCall = sym.kind == TSymbol::Kind::Routine || sym.kind == TSymbol::Kind::Function;
            else Fail(msg::Undeclared(e.text), e.pos);
        }
        if (!isCall) Fail(msg::kStatementExpected, e.pos);
        // statement=true travels through Expr and NameExpr to Call.
        return MakeExprStmt(Expr(e, true), s.pos, file_);
    }

    bool IsPlainVar(const TAstExpr& e) {
        // True for a script variable or host global that is neither a var parameter nor a with
        // member.
        if (e.kind != TAstExprKind::Name || WithMember(e.text)) return false;
        TSymbol sym;
        return Lookup(e.text, sym) && sym.kind == TSymbol::Kind::Var && !sym.isVarParam;
    }

    TStmtPtr For(const TAstStmt& s) {
        const TAstExpr& v = *s.e0;
        TSymbol sym;
        // The loop variable must be a bare name that is not a with member. Var parameters are
        // allowed, unlike in the append and Inc/Dec shortcuts.
        if (v.kind != TAstExprKind::Name || WithMember(v.text)) Fail(msg::kForVariableNotNumeric, v.pos);
        if (!Lookup(v.text, sym)) Fail(msg::Undeclared(v.text), v.pos);
        if (sym.kind != TSymbol::Kind::Var || !(IsNum(sym.type) || IsVar(sym.type))) Fail(msg::kForVariableNotNumeric, v.pos);
        TExprPtr variable = Expr(v);
        TExprPtr from = Expr(*s.e1);
        TExprPtr to = Expr(*s.e2);
        // Bounds and step may be any numeric type or a variant; the loop variable's own type is
        // not matched against them.
        if (!IsNum(from->type) && !IsVar(from->type)) Fail(msg::kIncompatibleTypes, s.e1->pos);
        if (!IsNum(to->type) && !IsVar(to->type)) Fail(msg::kIncompatibleTypes, s.e2->pos);
        TExprPtr step;
        if (s.e3) {
            step = Expr(*s.e3);
            if (!IsNum(step->type) && !IsVar(step->type)) Fail(msg::kIncompatibleTypes, s.e3->pos);
        }
        ++loops_;
        TStmtPtr body = s.s0 ? Statement(*s.s0) : nullptr;
        --loops_;
        // s.downto is passed only to MakeFor; MakeForStep takes the step expression instead.
        if (step)
            return MakeForStep(std::move(variable), std::move(from), std::move(to), std::move(step), std::move(body), s.pos,
                               file_);
        return MakeFor(std::move(variable), std::move(from), std::move(to), s.downto, std::move(body), s.pos, file_);
    }

    TStmtPtr Case(const TAstStmt& s) {
        // The selector may be a scalar or an object. Each label must be comparable with it; labels
        // are not required to be constant here.
        TExprPtr selector = Expr(*s.e0);
        if (!IsScalar(selector->type) && !IsObj(selector->type)) Fail(msg::kIncompatibleTypes, s.e0->pos);
        std::vector<TCaseBranchNode> branches;
        for (const auto& b : s.branches) {
            TCaseBranchNode node;
            for (const auto& label : b.labels) {
                if (label->kind == TAstExprKind::Range) {
                    // Both ends of a range label are checked against the selector on their own,
                    // with errors at each end's position.
                    TExprPtr low = Expr(*label->a), high = Expr(*label->b);
                    CheckComparable(selector->type, low->type, label->a->pos);
                    CheckComparable(selector->type, high->type, label->b->pos);
                    node.labels.emplace_back(std::move(low), std::move(high));
                } else {
                    TExprPtr value = Expr(*label);
                    CheckComparable(selector->type, value->type, label->pos);
                    node.labels.emplace_back(std::move(value), nullptr);
                }
            }
            node.body = b.body ? Statement(*b.body) : nullptr;
            branches.push_back(std::move(node));
        }
        TStmtPtr otherwise = s.s0 ? Statement(*s.s0) : nullptr;
        return MakeCase(std::move(selector), std::move(branches), std::move(otherwise), s.pos, file_);
    }

    // with a, b do S: each object is evaluated once into a hidden variable; its members become names.
    TStmtPtr With(const TAstStmt& s, size_t index) {
        // After the last object, the body is checked with every object pushed onto with_. A
        // missing body becomes an empty block.
        if (index == s.exprs.size()) return s.s0 ? Statement(*s.s0) : MakeBlock({}, s.pos, file_);
        const TAstExpr& e = *s.exprs[index];
        TExprPtr object = Expr(e);
        // Each object must have a class type with a class attached; nil or a variant fails as
        // "Class expected".
        if (object->type->kind != TTypeKind::Class || !object->type->cls) Fail(msg::kClassExpected, e.pos);
        TScriptClass* cls = object->type->cls;
        const TScriptType* type = object->type;
        TScriptValue* slot = NewSlot(type);
        std::vector<TStmtPtr> list;
        // `with a, b do S` becomes Block[slotA := a, Block[slotB := b, S]]. The expression b is
        // checked while a's members are already names.
        list.push_back(MakeAssign(MakeVar(slot, type, e.pos, false), std::move(object), s.pos, file_));
        with_.push_back({slot, cls});
        list.push_back(With(s, index + 1));
        // The object leaves with_ once its nested part is built, so later statements do not see
        // its members.
        with_.pop_back();
        return MakeBlock(std::move(list), s.pos, file_);
    }

    // Whether `name` is a member of an active with-object; gives the object and the member.
    bool WithMember(const std::string& name, TExprPtr* object = nullptr, const TScriptClass::Method** method = nullptr,
                    TAstPos pos = {}) {
        // The innermost with object wins. When a class has a property and a method of the same
        // name, the property is taken and the method is reported as null.
        for (auto it = with_.rbegin(); it != with_.rend(); ++it) {
            const auto* prop = it->cls->FindProperty(name);
            const auto* m = it->cls->FindMethod(name);
            if (!prop && !m) continue;
            // The object is a read of the hidden slot, so the with expression is never evaluated
            // again.
            if (object) *object = MakeVar(it->slot, it->cls->Type(), pos, false);
            if (method) *method = prop ? nullptr : m;
            return true;
        }
        return false;
    }

    // ---- expressions ----

    TExprPtr Fold(TExprPtr node) {
        // The folded constant keeps the node's type and position.
        try {
            TScriptValue v = node->Eval(foldRuntime_);
            return MakeConst(std::move(v), node->type, node->pos);
        } catch (const std::exception&) {
            return node;  // an operation that fails (1 div 0) fails when it runs
        }
    }

    void CheckComparable(const TScriptType* a, const TScriptType* b, TAstPos pos) {
        // Used for case labels. A variant on either side passes; objects compare with objects or
        // nil.
        bool ok = IsVar(a) || IsVar(b) || (IsNum(a) && IsNum(b)) || (IsStr(a) && IsStr(b)) || (IsBool(a) && IsBool(b)) ||
                  (IsObj(a) && IsObj(b));
        if (!ok) Fail(msg::kIncompatibleTypes, pos);
    }

    const TScriptType* BinaryType(TTok op, const TScriptType* a, const TScriptType* b, bool& shortCircuit) {
        shortCircuit = false;
        // var is true when one side is a variant and the other a scalar or an object. It lets most
        // operators take a variant operand.
        bool var = (IsVar(a) && (IsScalar(b) || IsObj(b))) || (IsVar(b) && (IsScalar(a) || IsObj(a)));
        if (IsComparison(op)) {
            // Comparisons always yield Boolean. Objects may only be tested with = and <>.
            bool ok = var || (IsNum(a) && IsNum(b)) || (IsStr(a) && IsStr(b)) || (IsBool(a) && IsBool(b)) ||
                      (IsObj(a) && IsObj(b) && (op == TTok::Eq || op == TTok::Ne));
            return ok ? BooleanType() : nullptr;
        }
        switch (op) {
            case TTok::Plus:
                // Two string-like operands concatenate. Any other pair falls through to
                // arithmetic.
                if (IsStr(a) && IsStr(b)) return StringType();
                [[fallthrough]];
            case TTok::Minus:
            case TTok::Star:
                // Integer * Int64 gives Int64, Integer + Double gives Real, Variant + Integer
                // gives Variant, and Variant + an object fails.
                if (IsInt(a) && IsInt(b)) return IntResult(a, b);
                if (IsNum(a) && IsNum(b)) return RealType();
                if (var && !IsObj(a) && !IsObj(b)) return VariantType();
                return nullptr;
            case TTok::Slash:
                // Division always gives Real, so 7 / 2 has type Real even for two integers.
                if ((IsNum(a) || IsVar(a)) && (IsNum(b) || IsVar(b))) return RealType();
                return nullptr;
            case TTok::KwDiv:
            case TTok::KwMod:
            case TTok::KwShl:
            case TTok::KwShr:
                if (IsInt(a) && IsInt(b)) return IntResult(a, b);
                // div, mod, shl and shr with a variant side give Int64.
                if ((IsInt(a) || IsVar(a)) && (IsInt(b) || IsVar(b))) return Int64Type();
                return nullptr;
            case TTok::KwAnd:
            case TTok::KwOr:
            case TTok::KwXor:
                if (IsBool(a) && IsBool(b)) {
                    // Only two Booleans can short-circuit, and only as far as the dialect flag
                    // allows. Two integers give a bitwise result, and mixes of variants, Booleans
                    // and integers give Variant.
                    shortCircuit = dialect::kShortCircuitOnlyKnownBooleans;
                    return BooleanType();
                }
                if (IsInt(a) && IsInt(b)) return IntResult(a, b);
                if ((IsVar(a) || IsBool(a) || IsInt(a)) && (IsVar(b) || IsBool(b) || IsInt(b))) return VariantType();
                return nullptr;
            default: return nullptr;
        }
    }

    TExprPtr Expr(const TAstExpr& e, bool statement = false) {
        switch (e.kind) {
            case TAstExprKind::Int: {
                // A literal inside the int32 range is Integer, otherwise Int64: 2147483647 is
                // Integer and 2147483648 is Int64.
                bool small = e.intValue >= std::numeric_limits<int32_t>::min() && e.intValue <= std::numeric_limits<int32_t>::max();
                return MakeConst(TScriptValue::Int(e.intValue), small ? IntegerType() : Int64Type(), e.pos);
            }
            case TAstExprKind::Real: return MakeConst(TScriptValue::Real(e.realValue), RealType(), e.pos);
            case TAstExprKind::Str:
                // A one-character literal is a Char: 'a' is Char, 'ab' and '' are String.
                return MakeConst(TScriptValue::Str(e.text), e.text.size() == 1 ? CharType() : StringType(), e.pos);
            case TAstExprKind::Nil: return MakeConst(TScriptValue::Object(nullptr), NilType(), e.pos);
            case TAstExprKind::Name: return NameExpr(e, statement);
            case TAstExprKind::Unary: {
                TExprPtr operand = Expr(*e.a);
                const TScriptType* t = operand->type;
                const TScriptType* result = nullptr;
                // Unary minus takes numbers and variants; not takes Booleans, integers and
                // variants. The result keeps the operand's type, so -5 folds to an Integer
                // constant.
                if (e.op == TTok::Minus && (IsNum(t) || IsVar(t))) result = t;
                if (e.op == TTok::KwNot && (IsBool(t) || IsInt(t) || IsVar(t))) result = t;
                if (!result) Fail(msg::kIncompatibleTypes, e.pos);
                bool constant = operand->IsConstant();
                TExprPtr node = MakeUnary(e.op, std::move(operand), result, e.pos);
                return constant ? Fold(std::move(node)) : std::move(node);
            }
            case TAstExprKind::Binary: return BinaryExpr(e);
            case TAstExprKind::Call: return CallExpr(e);
            case TAstExprKind::Index: return IndexExpr(e);
            case TAstExprKind::Member: return MemberExpr(e, nullptr, false);
            case TAstExprKind::Set: return MakeSetLiteral(SetElements(e), e.pos);
            // A range is valid only inside a set or as a case label, where the callers handle it
            // themselves.
            case TAstExprKind::Range: Fail(msg::kExpressionExpected, e.pos);
            case TAstExprKind::AddrOf: {
                // @Name accepts only a script routine and gives its declared name as a String
                // constant. A host function fails as incompatible.
                TSymbol sym;
                if (!Lookup(e.text, sym)) Fail(msg::Undeclared(e.text), e.pos);
                if (sym.kind != TSymbol::Kind::Routine) Fail(msg::kIncompatibleTypes, e.pos);
                return MakeConst(TScriptValue::Str(sym.name), StringType(), e.pos);
            }
        }
        Fail(msg::kExpressionExpected, e.pos);
    }

    std::vector<std::pair<TExprPtr, TExprPtr>> SetElements(const TAstExpr& e) {
        // A single element is paired with a null high end. The elements are not type-checked here.
        std::vector<std::pair<TExprPtr, TExprPtr>> out;
        for (const auto& item : e.items) {
            if (item->kind == TAstExprKind::Range) out.emplace_back(Expr(*item->a), Expr(*item->b));
            else out.emplace_back(Expr(*item), nullptr);
        }
        return out;
    }

    TExprPtr BinaryExpr(const TAstExpr& e) {
        // `is` needs an object or variant on the left and a class name on the right, and produces
        // a checked type test.
        if (e.op == TTok::KwIs) {
            TExprPtr value = Expr(*e.a);
            if (!IsObj(value->type) && !IsVar(value->type)) Fail(msg::kIncompatibleTypes, e.a->pos);
            TScriptClass* cls = ClassName(*e.b);
            if (!cls) Fail(msg::kClassExpected, e.b->pos);
            return MakeIs(std::move(value), cls, e.pos);
        }
        if (e.op == TTok::KwIn) {
            TExprPtr value = Expr(*e.a);
            // A literal set on the right becomes a set test. Otherwise the right side must be an
            // array or a variant, tested for membership.
            if (e.b->kind == TAstExprKind::Set) return MakeInSet(std::move(value), SetElements(*e.b), e.pos);
            TExprPtr set = Expr(*e.b);
            if (set->type->kind != TTypeKind::Array && !IsVar(set->type)) Fail(msg::kIncompatibleTypes, e.b->pos);
            return MakeInArray(std::move(value), std::move(set), e.pos);
        }
        if (e.op == TTok::Amp) return Concatenation(e);
        TExprPtr left = Expr(*e.a);
        TExprPtr right = Expr(*e.b);
        bool shortCircuit = false;
        const TScriptType* type = BinaryType(e.op, left->type, right->type, shortCircuit);
        if (!type) Fail(msg::kIncompatibleTypes, e.pos);
        // Only two constant operands fold: 2 * 3 becomes the constant 6, while 1 div 0 stays a
        // runtime operation.
        bool constant = left->IsConstant() && right->IsConstant();
        TExprPtr node = MakeBinary(e.op, std::move(left), std::move(right), type, e.pos, shortCircuit);
        return constant ? Fold(std::move(node)) : std::move(node);
    }

    // a & b (the Basic syntax): both sides as texts, joined.
    TExprPtr Concatenation(const TAstExpr& e) {
        // Strings pass as they are; other scalars are cast to String, and objects fail. In 'n=' &
        // 5 the 5 is cast, and both sides then fold into one constant.
        auto text = [this](const TAstExpr& operand) {
            TExprPtr node = Expr(operand);
            if (IsStr(node->type)) return node;
            if (!IsScalar(node->type)) Fail(msg::kIncompatibleTypes, StartPos(operand));
            const bool constant = node->IsConstant();
            TExprPtr cast = MakeValueCast(std::move(node), StringType(), operand.pos);
            return constant ? Fold(std::move(cast)) : std::move(cast);
        };
        TExprPtr left = text(*e.a);
        TExprPtr right = text(*e.b);
        const bool constant = left->IsConstant() && right->IsConstant();
        // The join is built as a string '+', so it runs the same way as Pascal string addition.
        TExprPtr node = MakeBinary(TTok::Plus, std::move(left), std::move(right), StringType(), e.pos, false);
        return constant ? Fold(std::move(node)) : std::move(node);
    }

    TScriptClass* ClassName(const TAstExpr& e) {
        // A script variable with the same name hides the class, because Lookup searches the scopes
        // first.
        if (e.kind != TAstExprKind::Name) return nullptr;
        TSymbol sym;
        if (!Lookup(e.text, sym) || sym.kind != TSymbol::Kind::Class) return nullptr;
        return sym.cls;
    }

    TExprPtr NameExpr(const TAstExpr& e, bool statement) {
        TExprPtr object;
        const TScriptClass::Method* method = nullptr;
        // With members come before every other name, so a with property hides a local variable of
        // the same name. A with method is called with no arguments, and its defaults fill the
        // parameters.
        if (WithMember(e.text, &object, &method, e.pos)) {
            if (method) return MakeMethodCall(std::move(object), e.text, Args(method->signature, {}, e.pos, false),
                                              method->signature.result, e.pos);
            return MemberOn(std::move(object), e.text, e.pos, nullptr, false);
        }
        TSymbol sym;
        if (!Lookup(e.text, sym)) Fail(msg::Undeclared(e.text), e.pos);
        switch (sym.kind) {
            case TSymbol::Kind::Const: return MakeConst(sym.value, sym.type, e.pos);
            case TSymbol::Kind::Var: return MakeVar(sym.slot, sym.type, e.pos, sym.isVarParam);
            case TSymbol::Kind::Routine:
            // A bare routine name is a call with no arguments, so `x := Now` calls Now.
            case TSymbol::Kind::Function: return Call(sym, {}, e.pos, statement);
            case TSymbol::Kind::Class: Fail(msg::kExpressionExpected, e.pos);
        }
        Fail(msg::Undeclared(e.text), e.pos);
    }

    TExprPtr Call(const TSymbol& sym, const std::vector<TAstExprPtr>& args, TAstPos pos, bool) {
        // Script routines get strict argument checks, and host or library functions get loose
        // ones.
        const TScriptSignature& sig = sym.kind == TSymbol::Kind::Routine ? sym.routine->signature : sym.function->signature;
        if (sym.kind == TSymbol::Kind::Routine) return MakeCallRoutine(sym.routine, Args(sig, args, pos, true), pos);
        std::vector<TArgNode> list = Args(sig, args, pos, false);
        // SetLength on a typed array fills new elements with the element type's initial value.
        if (sym.function->builtin && NameKey(sig.name) == "SETLENGTH" && !list.empty() &&
            list[0].expr->type->kind == TTypeKind::Array && list[0].expr->type->element)
            list.push_back({MakeConst(DefaultValue(list[0].expr->type->element), VariantType(), pos), false, VariantType()});
        return MakeCallFunction(sym.function, std::move(list), pos);
    }

    // Arguments against a signature: counts, var parameters, compatibility; missing ones take the default.
    std::vector<TArgNode> Args(const TScriptSignature& sig, const std::vector<TAstExprPtr>& args, TAstPos pos, bool strict) {
        // Too many arguments fail at the first extra one, and too few fail at the call.
        if (args.size() > sig.params.size()) Fail(msg::kTooManyParameters, StartPos(*args[sig.params.size()]));
        if (args.size() < sig.MinArgs()) Fail(msg::kNotEnoughParameters, pos);
        std::vector<TArgNode> out;
        for (size_t i = 0; i < sig.params.size(); ++i) {
            const TScriptParam& p = sig.params[i];
            TArgNode arg;
            arg.type = p.type;
            // Missing trailing arguments become constants of their defaults: for f(a, b = 2), the
            // call f(1) passes [1, 2].
            if (i >= args.size()) {
                arg.expr = MakeConst(p.defaultValue, p.type, pos);
                out.push_back(std::move(arg));
                continue;
            }
            const TAstExpr& a = *args[i];
            arg.expr = Expr(a);
            // A var argument must be assignable. For a script routine its type must be
            // VarCompatible, and a Variant parameter takes only a Variant variable. For a host
            // function a variant on either side passes.
            if (p.mode == TParamMode::Var) {
                arg.byRef = true;
                if (!arg.expr->IsAssignable()) Fail(msg::kVariableRequired, StartPos(a));
                // A script routine's var parameter refers to the variable itself, so the types must match.
                bool ok = strict ? (VarCompatible(p.type, arg.expr->type) &&
                                    (!IsVar(p.type) || IsVar(arg.expr->type)))
                                 : (IsVar(p.type) || VarCompatible(p.type, arg.expr->type) || IsVar(arg.expr->type));
                if (!ok) Fail(msg::kIncompatibleTypes, StartPos(a));
            } else {
                bool ok = Assignable(p.type, arg.expr->type);
                // A host function's value parameter may also take any scalar for any scalar, when
                // the dialect flag allows it, such as an Integer passed to a String parameter.
                if (!ok && !strict && !dialect::kStrictLibraryArguments) ok = IsScalar(p.type) && IsScalar(arg.expr->type);
                if (!ok) Fail(msg::kIncompatibleTypes, StartPos(a));
            }
            out.push_back(std::move(arg));
        }
        return out;
    }

    TExprPtr CallExpr(const TAstExpr& e) {
        const TAstExpr& callee = *e.a;
        // obj.M(args) goes to MemberExpr as a call. Any other callee that is not a name, such as
        // f(x)(y), fails.
        if (callee.kind == TAstExprKind::Member) return MemberExpr(callee, &e.items, true);
        if (callee.kind != TAstExprKind::Name) Fail(msg::kExpressionExpected, e.pos);
        TExprPtr object;
        const TScriptClass::Method* method = nullptr;
        if (WithMember(callee.text, &object, &method, callee.pos)) {
            // A with property cannot be called with arguments.
            if (!method) Fail(msg::kExpressionExpected, e.pos);
            return MakeMethodCall(std::move(object), callee.text, Args(method->signature, e.items, callee.pos, false),
                                  method->signature.result, callee.pos);
        }
        TSymbol sym;
        if (!Lookup(callee.text, sym)) {
            // A type name is tried only when no script or host name matches, so Integer(x) is a
            // cast only while nothing named Integer is declared.
            if (const TScriptType* target = BuiltinType(callee.text)) return ValueCast(target, e);
            Fail(msg::Undeclared(callee.text), callee.pos);
        }
        switch (sym.kind) {
            case TSymbol::Kind::Routine:
            case TSymbol::Kind::Function: return Call(sym, e.items, callee.pos, true);
            case TSymbol::Kind::Class: {
                // TStringList(x): a checked cast
                if (e.items.size() != 1) Fail(e.items.empty() ? msg::kNotEnoughParameters : msg::kTooManyParameters, e.pos);
                TExprPtr value = Expr(*e.items[0]);
                if (!IsObj(value->type) && !IsVar(value->type)) Fail(msg::kIncompatibleTypes, e.items[0]->pos);
                return MakeCast(std::move(value), sym.cls, callee.pos);
            }
            default: Fail(msg::kExpressionExpected, e.pos);
        }
    }

    // Integer(x), Char(n), String(v), ...: a cast between types of the same family, ordinals among
    // themselves (booleans and characters included); a variant casts to anything and anything to a variant.
    // Double(i) of an integer is no cast in Pascal ("Illegal type conversion"), so it stays an error.
    TExprPtr ValueCast(const TScriptType* target, const TAstExpr& e) {
        // Integer('a') passes as ordinal to ordinal, and String(c) of a Char passes; String(5)
        // fails. Void on either side always fails, for example a procedure's result.
        if (e.items.size() != 1) Fail(e.items.empty() ? msg::kNotEnoughParameters : msg::kTooManyParameters, e.pos);
        TExprPtr value = Expr(*e.items[0]);
        TTypeKind from = value->type->kind, to = target->kind;
        auto ordinal = [](TTypeKind k) { return k == TTypeKind::Integer || k == TTypeKind::Char || k == TTypeKind::Boolean; };
        bool ok = from == TTypeKind::Variant || to == TTypeKind::Variant || from == to ||
                  (ordinal(to) && ordinal(from)) ||
                  (to == TTypeKind::String && from == TTypeKind::Char);
        if (!ok || from == TTypeKind::Void || to == TTypeKind::Void) Fail(msg::kIncompatibleTypes, e.items[0]->pos);
        return MakeValueCast(std::move(value), target, e.a->pos);
    }

    TExprPtr IndexExpr(const TAstExpr& e) {
        // obj.Prop[i] hands its indices to the property lookup, and a with property does the same.
        if (e.a->kind == TAstExprKind::Member) return MemberExpr(*e.a, &e.items, false);
        TExprPtr base;
        if (e.a->kind == TAstExprKind::Name) {
            TExprPtr object;
            if (WithMember(e.a->text, &object, nullptr, e.a->pos)) return MemberOn(std::move(object), e.a->text, e.a->pos, &e.items, false);
        }
        base = Expr(*e.a);
        return IndexOn(std::move(base), e.items, 0, e.pos);
    }

    TExprPtr IndexOn(TExprPtr base, const std::vector<TAstExprPtr>& items, size_t from, TAstPos pos) {
        // Indices from position from onward are applied to base; with none left, base comes back
        // unchanged.
        if (from >= items.size()) return base;
        // An object base sends every remaining index to its default property, and the count must
        // match exactly; a class without one fails as "Class expected".
        if (base->type->kind == TTypeKind::Class && base->type->cls) {
            const auto* prop = base->type->cls->DefaultProperty();
            if (!prop) Fail(msg::kClassExpected, pos);
            std::vector<TExprPtr> indices;
            for (size_t i = from; i < items.size(); ++i) indices.push_back(Expr(*items[i]));
            if (indices.size() != prop->indexTypes.size()) Fail(indices.size() < prop->indexTypes.size() ? msg::kNotEnoughParameters : msg::kTooManyParameters, pos);
            return MakeDefaultProperty(std::move(base), std::move(indices), prop->type, pos);
        }
        // Each index steps one level: a string gives Char, an array its element type, a variant
        // Variant. a[1, 2] on an array of arrays gives two Index nodes.
        for (size_t i = from; i < items.size(); ++i) {
            TExprPtr index = Expr(*items[i]);
            const TScriptType* t = base->type;
            const TScriptType* element = nullptr;
            if (IsStr(t)) element = CharType();
            else if (t->kind == TTypeKind::Array) element = t->element;
            else if (IsVar(t)) element = VariantType();
            else Fail(msg::kIncompatibleTypes, pos);
            // Indices must be integers or variants. A variant base also takes any scalar index,
            // such as a string key.
            if (!IsInt(index->type) && !IsVar(index->type) && !(IsVar(t) && IsScalar(index->type)))
                Fail(msg::kIncompatibleTypes, items[i]->pos);
            base = MakeIndex(std::move(base), std::move(index), element, pos);
        }
        return base;
    }

    // obj.Name, obj.Name[indices], obj.Name(args), TClass.Create(args)
    TExprPtr MemberExpr(const TAstExpr& m, const std::vector<TAstExprPtr>* extra, bool isCall) {
        const TAstExpr& base = *m.a;
        // On a class name only the constructor is valid. Without parentheses or in an indexed
        // form, it gets no arguments.
        if (TScriptClass* cls = ClassName(base)) {
            const auto* ctor = cls->Constructor();
            if (!ctor || !SameTextAscii(ctor->signature.name, m.text)) Fail(msg::Undeclared(m.text), m.pos);
            static const std::vector<TAstExprPtr> none;
            return MakeConstruct(cls, Args(ctor->signature, isCall && extra ? *extra : none, m.pos, false), m.pos);
        }
        TExprPtr object = Expr(base);
        // Without parentheses, a method is still called by MemberOn with no arguments.
        if (isCall) return MethodOn(std::move(object), m.text, m.pos, extra);
        return MemberOn(std::move(object), m.text, m.pos, extra, false);
    }

    TExprPtr MethodOn(TExprPtr object, const std::string& name, TAstPos pos, const std::vector<TAstExprPtr>* args) {
        static const std::vector<TAstExprPtr> none;
        const auto& list = args ? *args : none;
        const TScriptType* t = object->type;
        // A property name followed by parentheses fails as "Expression expected"; an unknown name
        // fails as undeclared.
        if (t->kind == TTypeKind::Class && t->cls) {
            const auto* method = t->cls->FindMethod(name);
            if (!method) {
                if (t->cls->FindProperty(name)) Fail(msg::kExpressionExpected, pos);
                Fail(msg::Undeclared(name), pos);
            }
            return MakeMethodCall(std::move(object), name, Args(method->signature, list, pos, false), method->signature.result, pos);
        }
        // A variant or nil object gets a late-bound call: every argument by value with Variant
        // type, and a Variant result.
        if (IsVar(t) || t->kind == TTypeKind::Nil) {
            std::vector<TArgNode> out;
            for (const auto& a : list) out.push_back({Expr(*a), false, VariantType()});
            return MakeMethodCall(std::move(object), name, std::move(out), VariantType(), pos);
        }
        Fail(msg::kClassExpected, pos);
    }

    TExprPtr MemberOn(TExprPtr object, const std::string& name, TAstPos pos, const std::vector<TAstExprPtr>* indices, bool) {
        const TScriptType* t = object->type;
        if (t->kind == TTypeKind::Class && t->cls) {
            if (const auto* prop = t->cls->FindProperty(name)) {
                // An indexed property takes as many indices as it declares. Any extra ones index
                // its value, so Items[i, j] on a one-index Items reads Items[i] and then [j] of
                // the result.
                if (!prop->indexTypes.empty()) {
                    if (!indices) Fail(msg::kNotEnoughParameters, pos);
                    std::vector<TExprPtr> idx;
                    for (size_t i = 0; i < indices->size() && i < prop->indexTypes.size(); ++i) idx.push_back(Expr(*(*indices)[i]));
                    if (indices->size() < prop->indexTypes.size()) Fail(msg::kNotEnoughParameters, pos);
                    TExprPtr node = MakeProperty(std::move(object), name, std::move(idx), prop->type, pos);
                    return IndexOn(std::move(node), *indices, prop->indexTypes.size(), pos);
                }
                TExprPtr node = MakeProperty(std::move(object), name, {}, prop->type, pos);
                if (indices) return IndexOn(std::move(node), *indices, 0, pos);
                return node;
            }
            // A method named without parentheses is called with no arguments, and any indices
            // apply to its result.
            if (const auto* method = t->cls->FindMethod(name)) {
                TExprPtr node = MakeMethodCall(std::move(object), name, Args(method->signature, {}, pos, false), method->signature.result, pos);
                if (indices) return IndexOn(std::move(node), *indices, 0, pos);
                return node;
            }
            Fail(msg::Undeclared(name), pos);
        }
        // A variant or nil object gets a late-bound property read with all indices passed on.
        if (IsVar(t) || t->kind == TTypeKind::Nil) {
            std::vector<TExprPtr> idx;
            if (indices)
                for (const auto& i : *indices) idx.push_back(Expr(*i));
            return MakeProperty(std::move(object), name, std::move(idx), VariantType(), pos);
        }
        Fail(msg::kClassExpected, pos);
    }

    const TScriptEnvironment& env_;
    // Everything is built into prog_ until Run moves it out.
    std::unique_ptr<TCompiledProgram> prog_;
    TScope* scope_ = nullptr;
    // A stack of active with objects, with the innermost last.
    std::vector<TWithScope> with_;
    // Counts enclosing loop bodies. Body saves it, resets it to 0 and restores it.
    int loops_ = 0;
    // Index into prog_->files for errors and nodes: 0 is the program, i + 1 is unit i.
    uint16_t file_ = 0;
    // Used to fold constants and to take slot addresses at check time.
    TScriptRuntime foldRuntime_;
};

}  // namespace

std::unique_ptr<TCompiledProgram> CheckProgram(const TAstProgram& program, const std::vector<const TAstProgram*>& units,
                                               const TScriptEnvironment& env) {
    // A fresh checker for each call, so no state carries over from one check to the next.
    return TChecker(env).Run(program, units);
}

}  // namespace zr
