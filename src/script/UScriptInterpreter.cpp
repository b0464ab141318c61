// The behaviour of the resolved tree: evaluation of expressions, execution of statements, calls.
#include "UScriptNodes.h"

#include "UScriptError.h"
#include "UScriptMessages.h"
#include "UScriptOperators.h"
#include "text/UCodePage.h"
#include "text/UTextConvert.h"

#include <algorithm>
#include <array>
#include <new>

namespace zr {

namespace {

// Every index and bounds check below goes through this, so all of them raise the same class and
// message.
[[noreturn]] void RangeError() { ThrowRuntime("ERangeError", msg::kRangeError); }

// Gives the error the position of the statement that ran last (rt.current), unless it already has
// one. The innermost stamp therefore wins as the exception unwinds through enclosing calls and try
// blocks. A fileIndex outside rt.files gives an empty file name.
void Stamp(TScriptRuntime& rt, EScriptError& e) {
    if (e.HasPosition() || !rt.current) return;
    const TStmtNode* s = rt.current;
    e.SetPosition(s->pos.row, s->pos.col, s->fileIndex < rt.files.size() ? rt.files[s->fileIndex] : std::string());
}

// A failure that is not a script error yet (conversion, memory, a host callback) as one, positioned.
EScriptError Translate(TScriptRuntime& rt, const std::exception& e) {
    // The default is class Exception with the original message. Only conversion errors and
    // allocation or length failures get a more specific class.
    std::string cls = "Exception";
    std::string text = e.what();
    if (dynamic_cast<const EConvertError*>(&e)) {
        cls = "EConvertError";
    } else if (dynamic_cast<const std::bad_alloc*>(&e) || dynamic_cast<const std::length_error*>(&e)) {
        cls = "EOutOfMemory";
        text = msg::kOutOfMemory;
    }
    EScriptError out(cls, text);
    Stamp(rt, out);
    return out;
}

// An object value is read directly, and any other value goes through ToObj. Nil raises
// EAccessViolation, and so does an object the script has already freed, so a stale reference fails
// at once.
TScriptObject* CheckedObject(const TScriptValue& v) {
    TScriptObject* o = v.IsObj() ? v.AsObjRaw() : v.ToObj();
    if (!o) ThrowRuntime("EAccessViolation", msg::kNilObject);
    if (o->IsFreed()) ThrowRuntime("EAccessViolation", msg::kFreedObject);
    return o;
}

// Arguments evaluated for a call: inline storage for the usual few.
class TArgValues {
public:
    // Up to kInline values live in the inline buffer, and more go to raw heap memory. Either way
    // each slot is constructed here as an empty value, because callers assign into them through
    // operator[] and need live objects.
    explicit TArgValues(size_t n) : n_(n) {
        data_ = n <= kInline ? reinterpret_cast<TScriptValue*>(inline_) : static_cast<TScriptValue*>(::operator new(n * sizeof(TScriptValue)));
        for (size_t i = 0; i < n; ++i) new (&data_[i]) TScriptValue();
    }
    // Destroys exactly the n_ values constructed above. The heap block is freed only when the
    // constructor took one.
    ~TArgValues() {
        for (size_t i = 0; i < n_; ++i) data_[i].~TScriptValue();
        if (n_ > kInline) ::operator delete(data_);
    }
    // A copy would duplicate data_, which may point into the source's own inline buffer, and would
    // destroy the values twice.
    TArgValues(const TArgValues&) = delete;
    TArgValues& operator=(const TArgValues&) = delete;
    TScriptValue* Data() { return data_; }
    TScriptValue& operator[](size_t i) { return data_[i]; }
    size_t Size() const { return n_; }

private:
    static constexpr size_t kInline = 6;
    size_t n_;
    TScriptValue* data_;
    alignas(TScriptValue) unsigned char inline_[kInline * sizeof(TScriptValue)];
};

// Evaluates the arguments of a library or host call: value parameters converted to their type, var
// parameters as the variable's current value (written back after the call).
void EvalArgsByValue(TScriptRuntime& rt, std::vector<TArgNode>& args, TArgValues& out) {
    // Arguments are evaluated left to right, each once. A value parameter with a declared type
    // other than Variant or Array is converted as storing into that type would. Var parameters,
    // untyped parameters and Variant or Array parameters pass the value as it is.
    for (size_t i = 0; i < args.size(); ++i) {
        TScriptValue v = args[i].expr->Eval(rt);
        if (!args[i].byRef && args[i].type && args[i].type->kind != TTypeKind::Variant &&
            args[i].type->kind != TTypeKind::Array)
            StoreConverted(out[i], std::move(v), args[i].type);
        else
            out[i] = std::move(v);
    }
}

// Runs after the call. Each var argument's possibly changed value goes back through its
// expression's Store, so the target's conversion or property setter applies. Value arguments are
// left alone.
void WriteBack(TScriptRuntime& rt, std::vector<TArgNode>& args, TScriptValue* values) {
    for (size_t i = 0; i < args.size(); ++i)
        if (args[i].byRef) args[i].expr->Store(rt, std::move(values[i]));
}

// ---- expressions ----

struct TConstNode final : TExprNode {
    TConstNode(TScriptValue v, const TScriptType* t, TAstPos p) : TExprNode(t, p), value(std::move(v)) {}
    // Returns the stored value by value, so no caller can change the constant held in the node.
    TScriptValue Eval(TScriptRuntime&) override { return value; }
    bool IsConstant() const override { return true; }
    TScriptValue value;
};

struct TVarNode final : TExprNode {
    TVarNode(TScriptValue* s, const TScriptType* t, TAstPos p) : TExprNode(t, p), slot(s) {}
    TScriptValue Eval(TScriptRuntime&) override { return *slot; }
    void Store(TScriptRuntime&, TScriptValue&& v) override {
        // Fast path for 32-bit Integer variables. An int value goes straight into the slot, cut to
        // int32, when the slot's current kind orders below Str. For example, 4294967297 stores as
        // 1. Everything else goes through StoreConverted with the variable's type.
        if (type->kind == TTypeKind::Integer && type->width == TIntWidth::Integer && v.IsInt() &&
            slot->Kind() < TScriptValueKind::Str) {
            slot->SetIntFast(static_cast<int32_t>(v.AsIntRaw()));
            return;
        }
        StoreConverted(*slot, std::move(v), type);
    }
    // Gives the slot itself, so index nodes and var arguments can read or change the variable
    // without copying it.
    TScriptValue* Address(TScriptRuntime&) override { return slot; }
    bool IsAssignable() const override { return true; }
    TScriptValue* slot;
};

// A var parameter: its slot holds a reference to the caller's variable.
struct TVarParamNode final : TExprNode {
    TVarParamNode(TScriptValue* s, const TScriptType* t, TAstPos p) : TExprNode(t, p), slot(s) {}
    // While a var parameter is bound, its slot holds a reference, and reads and writes follow it.
    // When the slot holds no reference, the slot itself is used.
    TScriptValue* Target() const { return slot->IsRef() ? slot->AsRefRaw() : slot; }
    TScriptValue Eval(TScriptRuntime&) override { return *Target(); }
    // A write reaches the caller's variable, converted to this parameter's declared type.
    void Store(TScriptRuntime&, TScriptValue&& v) override { StoreConverted(*Target(), std::move(v), type); }
    TScriptValue* Address(TScriptRuntime&) override { return Target(); }
    bool IsAssignable() const override { return true; }
    TScriptValue* slot;
};

struct TUnaryNode final : TExprNode {
    TUnaryNode(TTok o, TExprPtr a, const TScriptType* t, TAstPos p) : TExprNode(t, p), op(o), operand(std::move(a)) {}
    TScriptValue Eval(TScriptRuntime& rt) override {
        TScriptValue v = operand->Eval(rt);
        // Integer negation (through WrapSub from zero) and boolean not on a boolean are done
        // inline. Every other operator and operand pair, such as minus on a real or not on an
        // integer, goes to UnaryOp.
        if (op == TTok::Minus && v.IsInt()) return TScriptValue::Int(WrapSub(0, v.AsIntRaw()));
        if (op == TTok::KwNot && v.IsBool()) return TScriptValue::Bool(!v.AsBoolRaw());
        return UnaryOp(op, v);
    }
    TTok op;
    TExprPtr operand;
};

struct TBinaryNode final : TExprNode {
    TBinaryNode(TTok o, TExprPtr a, TExprPtr b, const TScriptType* t, TAstPos p)
        : TExprNode(t, p), op(o), left(std::move(a)), right(std::move(b)) {}
    // Both sides are evaluated, left first, before the operator is looked at. Two ints go to
    // IntBinaryOp, with the generic BinaryOrCompareOp passed as its fallback. Two reals get +, -
    // and * inline. Everything else, including real division and mixed int and real operands, goes
    // to BinaryOrCompareOp.
    TScriptValue Eval(TScriptRuntime& rt) override {
        TScriptValue a = left->Eval(rt);
        TScriptValue b = right->Eval(rt);
        if (a.IsInt() && b.IsInt())
            return IntBinaryOp(op, a.AsIntRaw(), b.AsIntRaw(), [&] { return BinaryOrCompareOp(op, a, b); });
        if (a.IsReal() && b.IsReal()) {
            double x = a.AsRealRaw(), y = b.AsRealRaw();
            switch (op) {
                case TTok::Plus: return TScriptValue::Real(x + y);
                case TTok::Minus: return TScriptValue::Real(x - y);
                case TTok::Star: return TScriptValue::Real(x * y);
                default: break;
            }
        }
        return BinaryOrCompareOp(op, a, b);
    }
    // Conditions need no Boolean value. Two ints in a comparison are answered by IntCompare and
    // other comparisons by CompareOp. A non-comparison operator is evaluated normally and its
    // value tested with Truth.
    bool EvalBool(TScriptRuntime& rt) override {
        if (!IsComparison(op)) return Truth(Eval(rt));
        TScriptValue a = left->Eval(rt);
        TScriptValue b = right->Eval(rt);
        if (a.IsInt() && b.IsInt()) return IntCompare(op, a.AsIntRaw(), b.AsIntRaw());
        return CompareOp(op, a, b);
    }
    TTok op;
    TExprPtr left, right;
};

// The commonest shapes, "n - 1", "i < 10", "x mod 7": a variable or any expression with an integer
// constant, without a virtual call or a value for the constant.
template <bool kVarLeft>
struct TBinaryIntConstNode final : TExprNode {
    TBinaryIntConstNode(TTok o, TExprPtr a, TScriptValue* s, int64_t k, TExprPtr original, const TScriptType* t, TAstPos p)
        : TExprNode(t, p), op(o), left(std::move(a)), slot(s), constant(k), fallback(std::move(original)) {}

    // Only one of slot and left is used. With kVarLeft the variable's slot is read directly and
    // left is null; otherwise left is evaluated on each call and slot is null.
    const TScriptValue* Left(TScriptRuntime& rt, TScriptValue& temp) {
        if constexpr (kVarLeft) {
            return slot;
        } else {
            temp = left->Eval(rt);
            return &temp;
        }
    }
    TScriptValue Eval(TScriptRuntime& rt) override {
        TScriptValue temp;
        const TScriptValue* a = Left(rt, temp);
        // The constant is wrapped in a value only when the fast path fails. For example, n - 1
        // with n holding a real goes to Slow, which builds Int(1) and runs the generic operator.
        if (a->IsInt()) return IntBinaryOp(op, a->AsIntRaw(), constant, [&] { return Slow(*a); });
        return Slow(*a);
    }
    bool EvalBool(TScriptRuntime& rt) override {
        TScriptValue temp;
        const TScriptValue* a = Left(rt, temp);
        // A non-int left value, or an operator that is not a comparison, is evaluated generically
        // and its result tested with Truth.
        if (a->IsInt() && IsComparison(op)) return IntCompare(op, a->AsIntRaw(), constant);
        return Truth(Slow(*a));
    }
    TScriptValue Slow(const TScriptValue& a) const { return BinaryOrCompareOp(op, a, TScriptValue::Int(constant)); }
    TTok op;  // one of HasIntFastPath: MakeBinary builds this node for those only
    TExprPtr left;
    TScriptValue* slot;
    int64_t constant;
    TExprPtr fallback;  // keeps the variable node alive (owner of nothing else)
};

// and / or on booleans: the right side runs only when it decides the result.
struct TShortCircuitNode final : TExprNode {
    TShortCircuitNode(bool isAnd, TExprPtr a, TExprPtr b, TAstPos p)
        : TExprNode(BooleanType(), p), isAnd(isAnd), left(std::move(a)), right(std::move(b)) {}
    TScriptValue Eval(TScriptRuntime& rt) override { return TScriptValue::Bool(EvalBool(rt)); }
    bool EvalBool(TScriptRuntime& rt) override {
        bool l = left->EvalBool(rt);
        // isAnd != l holds exactly when the left side already decides: false for and, true for or.
        // Then l is the result and the right side is never evaluated. For example, with and and l
        // false, true != false holds and false is returned at once.
        if (isAnd != l) return l;
        return right->EvalBool(rt);
    }
    bool isAnd;
    TExprPtr left, right;
};

struct TInSetNode final : TExprNode {
    TInSetNode(TExprPtr v, std::vector<std::pair<TExprPtr, TExprPtr>> e, TAstPos p)
        : TExprNode(BooleanType(), p), value(std::move(v)), elements(std::move(e)) {}
    // Elements are evaluated in order, only until the first hit, so later element expressions may
    // never run. A range tests v >= low and then v <= high with CompareOp; a single element uses
    // ValuesEqual.
    TScriptValue Eval(TScriptRuntime& rt) override {
        TScriptValue v = value->Eval(rt);
        for (auto& [low, high] : elements) {
            if (high) {
                if (CompareOp(TTok::Ge, v, low->Eval(rt)) && CompareOp(TTok::Le, v, high->Eval(rt)))
                    return TScriptValue::Bool(true);
            } else if (ValuesEqual(v, low->Eval(rt))) {
                return TScriptValue::Bool(true);
            }
        }
        return TScriptValue::Bool(false);
    }
    TExprPtr value;
    std::vector<std::pair<TExprPtr, TExprPtr>> elements;
};

struct TInArrayNode final : TExprNode {
    TInArrayNode(TExprPtr v, TExprPtr a, TAstPos p) : TExprNode(BooleanType(), p), value(std::move(v)), array(std::move(a)) {}
    // A Null right side gives false. A right side that is not an array is compared as one value,
    // so x in y then acts as x = y.
    TScriptValue Eval(TScriptRuntime& rt) override {
        TScriptValue v = value->Eval(rt);
        TScriptValue a = array->Eval(rt);
        if (a.IsNull()) return TScriptValue::Bool(false);
        if (!a.IsArr()) return TScriptValue::Bool(ValuesEqual(v, a));
        for (const auto& item : a.Items())
            if (ValuesEqual(v, item)) return TScriptValue::Bool(true);
        return TScriptValue::Bool(false);
    }
    TExprPtr value, array;
};

struct TIsNode final : TExprNode {
    TIsNode(TExprPtr v, TScriptClass* c, TAstPos p) : TExprNode(BooleanType(), p), value(std::move(v)), cls(c) {}
    // Only an object value can pass. Nil, non-object values and objects without a script class all
    // give false rather than an error.
    TScriptValue Eval(TScriptRuntime& rt) override {
        TScriptValue v = value->Eval(rt);
        TScriptObject* o = v.IsObj() ? v.AsObjRaw() : nullptr;
        return TScriptValue::Bool(o && o->ScriptClass() && o->ScriptClass()->InheritsFrom(cls));
    }
    TExprPtr value;
    TScriptClass* cls;
};

struct TCastNode final : TExprNode {
    TCastNode(TExprPtr v, TScriptClass* c, TAstPos p) : TExprNode(c->Type(), p), value(std::move(v)), cls(c) {}
    // Null and Empty cast to a nil object. A value that ToObj turns into no object passes
    // unchanged, as does an object whose class inherits from cls. An object of any other class
    // raises EInvalidCast. The original value is returned, not a rewrapped object.
    TScriptValue Eval(TScriptRuntime& rt) override {
        TScriptValue v = value->Eval(rt);
        if (v.IsNull() || v.IsEmpty()) return TScriptValue::Object(nullptr);
        TScriptObject* o = v.ToObj();
        if (o && (!o->ScriptClass() || !o->ScriptClass()->InheritsFrom(cls)))
            ThrowRuntime("EInvalidCast", msg::kInvalidTypeCast);
        return v;
    }
    TExprPtr value;
    TScriptClass* cls;
};

// Integer(c), Char(66), Boolean(i), String(v): cast to an ordinal type, a boolean or character operand is
// its ordinal (0 and 1, the character code); then the value takes the target type as storing into it would. An operand typed Variant
// converts by the variant rules instead (Integer(V) of a variant True is -1, as Delphi's variants do).
struct TValueCastNode final : TExprNode {
    TValueCastNode(TExprPtr v, const TScriptType* t, TAstPos p) : TExprNode(t, p), value(std::move(v)) {}
    // Only casts to Integer, Char or Boolean get ordinal treatment; other targets convert as a
    // store would. The checks use the operand's static type, so a Variant operand holding True
    // skips the ordinal step and goes straight to Converted.
    TScriptValue Eval(TScriptRuntime& rt) override {
        TScriptValue v = value->Eval(rt);
        const TTypeKind from = value->type->kind, to = type->kind;
        if (to != TTypeKind::Integer && to != TTypeKind::Char && to != TTypeKind::Boolean) return Converted(v, type);
        if (from == TTypeKind::Boolean && v.IsBool()) v = TScriptValue::Int(v.AsBoolRaw() ? 1 : 0);
        if (from == TTypeKind::Char && v.IsStr() && v.AsStrRaw().size() == 1)
            v = TScriptValue::Int(static_cast<unsigned char>(v.AsStrRaw()[0]));
        // An int becomes a character from its low byte. Char(66) gives 'B', and so does Char(322),
        // since 322 & 0xFF = 66. A Char operand such as 'A' cast to Integer has already become 65
        // above.
        if (v.IsInt() && to == TTypeKind::Char)
            return TScriptValue::Str(std::string(1, static_cast<char>(v.AsIntRaw() & 0xFF)));
        if (v.IsInt() && to == TTypeKind::Boolean) return TScriptValue::Bool(v.AsIntRaw() != 0);
        return Converted(v, type);
    }
    TExprPtr value;
};

// Reading obj[i] on a class without a default property, or one whose default property has no
// indexed getter, raises an invalid variant operation.
TScriptValue DefaultPropertyGet(TScriptObject* o, TScriptArgs indices) {
    const auto* prop = o->ScriptClass() ? o->ScriptClass()->DefaultProperty() : nullptr;
    if (!prop || !prop->indexedGetter) ThrowRuntime("EVariantInvalidOpError", msg::kInvalidVariantOp);
    return prop->indexedGetter(*o, indices);
}

// Writing needs an indexed setter, and the value is converted to the property's type before the
// setter sees it.
void DefaultPropertySet(TScriptObject* o, TScriptArgs indices, const TScriptValue& v) {
    const auto* prop = o->ScriptClass() ? o->ScriptClass()->DefaultProperty() : nullptr;
    if (!prop || !prop->indexedSetter) ThrowRuntime("Exception", msg::kReadOnlyProperty);
    prop->indexedSetter(*o, indices, Converted(v, prop->type));
}

// Turns a script index into a 0-based position using the array's low bound. With low 1 and length
// 3, index 1 gives 0 and index 3 gives 2, while 0 or 4 raise a range error. A negative offset is
// rejected before the unsigned comparison, so it cannot wrap into a large value.
size_t ElementIndex(const TScriptValue& arr, int64_t i) {
    int64_t k = i - arr.ArrayLow();
    if (k < 0 || static_cast<uint64_t>(k) >= arr.ArrayLength()) RangeError();
    return static_cast<size_t>(k);
}

// s[i] (1-based character) and a[i] (array element); an object's default property on a variant.
struct TIndexNode final : TExprNode {
    TIndexNode(TExprPtr b, TExprPtr i, const TScriptType* t, TAstPos p)
        : TExprNode(t, p), base(std::move(b)), index(std::move(i)) {}

    // Strings are indexed 1-based by byte, and a one-character string is returned. For 'abc', s[2]
    // is 'b', while s[0] and s[4] raise range errors. Arrays go through ElementIndex and objects
    // through their default property. References are followed, Empty is a range error, and any
    // other kind is an invalid variant operation.
    static TScriptValue Get(const TScriptValue& b, const TScriptValue& iv) {
        if (b.IsStr()) {
            int64_t i = iv.ToInt();
            const std::string& s = b.AsStrRaw();
            if (i < 1 || static_cast<uint64_t>(i) > s.size()) RangeError();
            return TScriptValue::Str(std::string_view(&s[static_cast<size_t>(i - 1)], 1));
        }
        if (b.IsArr()) return b.Items()[ElementIndex(b, iv.ToInt())];
        if (b.IsObj()) return DefaultPropertyGet(CheckedObject(b), {iv});
        if (b.IsRef()) return Get(*b.AsRefRaw(), iv);
        if (b.IsEmpty()) RangeError();
        ThrowRuntime("EVariantInvalidOpError", msg::kInvalidVariantOp);
    }

    TScriptValue Eval(TScriptRuntime& rt) override {
        // A base with an address, such as a variable, is read in place, so only the indexed
        // element is copied rather than the whole string or array.
        if (TScriptValue* p = base->Address(rt)) {
            TScriptValue iv = index->Eval(rt);
            return Get(*p, iv);
        }
        TScriptValue b = base->Eval(rt);
        return Get(b, index->Eval(rt));
    }

    // The index is evaluated before the base address is taken, so any side effect of the index
    // expression has happened before the pointer exists. A base without a mutable address must be
    // an object, whose default property receives the value.
    void Store(TScriptRuntime& rt, TScriptValue&& v) override {
        TScriptValue iv = index->Eval(rt);
        TScriptValue* p = base->MutableAddress(rt);
        if (!p) {
            TScriptValue b = base->Eval(rt);
            if (!b.IsObj()) ThrowRuntime("Exception", msg::kLeftSideCannotBeAssigned);
            DefaultPropertySet(CheckedObject(b), {iv}, v);
            return;
        }
        if (p->IsStr()) {
            int64_t i = iv.ToInt();
            if (i < 1 || static_cast<uint64_t>(i) > p->AsStrRaw().size()) RangeError();
            std::string c = v.ToStr();
            // A character store writes the first byte of the value's string form, and an empty
            // string stores a zero byte. The string's length never changes.
            p->MutableStr()[static_cast<size_t>(i - 1)] = c.empty() ? '\0' : c[0];
        } else if (p->IsArr()) {
            size_t k = ElementIndex(*p, iv.ToInt());
            // An array element is converted to this node's type as it is stored.
            StoreConverted(p->MutableItems()[k], std::move(v), type);
        } else if (p->IsObj()) {
            DefaultPropertySet(CheckedObject(*p), {iv}, v);
        } else {
            RangeError();
        }
    }

    // Gives a pointer to an array element, so nested stores such as a[i][j] := x can write into
    // it. Strings, objects and bases without an address give null, which leaves the caller to take
    // another path.
    TScriptValue* MutableAddress(TScriptRuntime& rt) override {
        TScriptValue iv = index->Eval(rt);
        TScriptValue* p = base->MutableAddress(rt);
        if (!p || !p->IsArr()) return nullptr;
        size_t k = ElementIndex(*p, iv.ToInt());
        return &p->MutableItems()[k];
    }

    bool IsAssignable() const override { return true; }
    TExprPtr base, index;
};

struct TSetLiteralNode final : TExprNode {
    TSetLiteralNode(std::vector<std::pair<TExprPtr, TExprPtr>> e, TAstPos p) : TExprNode(SetType(), p), elements(std::move(e)) {}
    // Builds the set as an array value with low bound 0, keeping duplicates. A range of two
    // one-character strings expands to every character between them, so 'a'..'c' gives 'a', 'b'
    // and 'c'. Any other range expands as integers.
    TScriptValue Eval(TScriptRuntime& rt) override {
        std::vector<TScriptValue> items;
        for (auto& [low, high] : elements) {
            TScriptValue a = low->Eval(rt);
            if (!high) {
                items.push_back(std::move(a));
                continue;
            }
            TScriptValue b = high->Eval(rt);
            if (a.IsStr() && b.IsStr() && a.AsStrRaw().size() == 1 && b.AsStrRaw().size() == 1) {
                for (int c = static_cast<unsigned char>(a.AsStrRaw()[0]); c <= static_cast<unsigned char>(b.AsStrRaw()[0]); ++c)
                    items.push_back(TScriptValue::Str(std::string(1, static_cast<char>(c))));
                continue;
            }
            int64_t x = a.ToInt(), y = b.ToInt();
            // The new elements plus those already collected are checked against kScriptMaxArray,
            // and reaching it raises EOutOfMemory. For example, 1..10 with nothing collected
            // checks 9 + 0. An empty range such as 5..3 adds nothing.
            if (y >= x && static_cast<uint64_t>(y) - static_cast<uint64_t>(x) + items.size() >= kScriptMaxArray)
                ThrowRuntime("EOutOfMemory", msg::kOutOfMemory);
            for (int64_t i = x; i <= y; ++i) items.push_back(TScriptValue::Int(i));
        }
        return TScriptValue::Array(0, std::move(items));
    }
    std::vector<std::pair<TExprPtr, TExprPtr>> elements;
};

// Runs a script routine with evaluated arguments (var parameters given as references).
TScriptValue Invoke(TScriptRuntime& rt, TRoutine& r, TScriptValue* args, size_t n) {
    // Each call passes rt.Step and rt.EnterCall before any slot of the routine changes.
    rt.Step();
    rt.EnterCall();
    // Undoes the call on every exit, whether normal or by exception. It clears reference
    // parameters so no slot keeps pointing at a caller's variable, lowers the activation count,
    // restores the outer activation's slots after a recursive entry, and leaves the call level.
    struct TGuard {
        TScriptRuntime& rt;
        TRoutine& r;
        bool saved = false;
        ~TGuard() {
            if (r.hasVarParams) {
                for (size_t i = 0; i < r.paramEntries.size(); ++i)
                    if (r.paramEntries[i] == TRoutine::TParamEntry::Reference) r.slots[i] = TScriptValue();
            }
            --r.active;
            if (saved) rt.savedSlots.Restore(r.slots.data(), r.slots.size());
            rt.LeaveCall();
        }
    } guard{rt, r};
    // A routine has one set of slots. If it is already running, the outer activation's slots are
    // saved and the guard puts them back. When f calls itself once, active goes 0, 1, 2, back to
    // 0, and one save is made.
    if (r.active++ > 0) {
        rt.savedSlots.Save(r.slots.data(), r.slots.size());
        guard.saved = true;
    }
    // Arguments beyond the parameter list are ignored, and slots of parameters without an argument
    // are not written here.
    const size_t count = std::min(n, r.paramEntries.size());
    for (size_t i = 0; i < count; ++i) {
        TScriptValue& slot = r.slots[i];
        switch (r.paramEntries[i]) {
            // A reference entry takes the argument as it is, normally a Ref to the caller's
            // variable, which TVarParamNode follows.
            case TRoutine::TParamEntry::Reference: slot = args[i]; break;
            case TRoutine::TParamEntry::Int32:
                // An int for a 32-bit parameter is written in place, cut to int32. Anything else
                // falls through to the converting store.
                if (args[i].IsInt() && slot.Kind() < TScriptValueKind::Str) {
                    slot.SetIntFast(static_cast<int32_t>(args[i].AsIntRaw()));
                    break;
                }
                [[fallthrough]];
            case TRoutine::TParamEntry::Converted: StoreConverted(slot, std::move(args[i]), r.slotTypes[i]); break;
        }
    }
    // The result variable is reset to its initial value on every call, so a function never starts
    // with a previous call's result.
    if (r.resultSlot != SIZE_MAX) r.slots[r.resultSlot] = r.resultInit;
    r.body->Exec(rt);
    if (r.resultSlot == SIZE_MAX) return {};
    TScriptValue result = std::move(r.slots[r.resultSlot]);
    // The result is moved out of its slot. If the slot held a reference, the referenced value is
    // copied, so the caller gets a plain value rather than a reference.
    if (result.IsRef()) result = TScriptValue(*result.AsRefRaw());
    return result;
}

struct TCallRoutineNode final : TExprNode {
    TCallRoutineNode(TRoutine* r, std::vector<TArgNode> a, TAstPos p)
        : TExprNode(r->signature.result, p), routine(r), args(std::move(a)) {
        // hasByRef is fixed when the node is built. It selects the cheaper path in Eval when no
        // argument is a var argument.
        for (const auto& arg : args) hasByRef = hasByRef || arg.byRef;
    }
    TScriptValue Eval(TScriptRuntime& rt) override {
        // rt.current is saved and put back after the call. An error later in the calling statement
        // is then stamped with the caller's position, not with that of the routine's last
        // statement.
        const TStmtNode* here = rt.current;
        size_t n = args.size();
        TArgValues values(n);
        if (!hasByRef) {
            for (size_t i = 0; i < n; ++i) values[i] = args[i].expr->Eval(rt);
            TScriptValue result = Invoke(rt, *routine, values.Data(), n);
            rt.current = here;
            return result;
        }
        // Elements passed to var parameters go through a temporary that is written back afterwards,
        // so that resizing the array inside the routine cannot leave a dangling reference. So does a
        // local of the called routine itself: while the call runs, that slot holds the new activation's
        // value, and the caller's own is restored over it when the call returns.
        std::vector<std::pair<size_t, TScriptValue>> temps;
        const TScriptValue* ownFirst = routine->slots.data();
        const TScriptValue* ownEnd = ownFirst + routine->slots.size();
        for (size_t i = 0; i < n; ++i) {
            if (!args[i].byRef) {
                values[i] = args[i].expr->Eval(rt);
            } else if (TScriptValue* p = args[i].expr->Address(rt); p && (std::less<>()(p, ownFirst) || !std::less<>()(p, ownEnd))) {
                values[i] = TScriptValue::Ref(p);
            } else {
                // Room for all n arguments is reserved before the first emplace, so later
                // temporaries never move earlier ones and the Ref pointers handed out stay valid.
                if (temps.empty()) temps.reserve(n);
                temps.emplace_back(i, args[i].expr->Eval(rt));
                values[i] = TScriptValue::Ref(&temps.back().second);
            }
        }
        TScriptValue result = Invoke(rt, *routine, values.Data(), n);
        // Temporaries are stored back through each argument's Store, in argument order. If Invoke
        // throws, nothing is written back.
        for (auto& [i, v] : temps) args[i].expr->Store(rt, std::move(v));
        rt.current = here;
        return result;
    }
    TRoutine* routine;
    std::vector<TArgNode> args;
    bool hasByRef = false;
};

struct TCallFunctionNode final : TExprNode {
    TCallFunctionNode(const TScriptFunction* f, std::vector<TArgNode> a, TAstPos p)
        : TExprNode(f->signature.result, p), function(f), args(std::move(a)) {}
    TScriptValue Eval(TScriptRuntime& rt) override {
        const TStmtNode* here = rt.current;
        TArgValues values(args.size());
        EvalArgsByValue(rt, args, values);
        TScriptValue result;
        // Builtins get the evaluated values in place and may change them directly. Host callbacks
        // get a list moved from the values, and whatever the callback leaves there is moved back
        // for the write-back. Only positions present in both are copied.
        if (function->builtin) {
            result = function->builtin(rt, values.Data(), args.size());
        } else {
            TScriptArgs list(std::make_move_iterator(values.Data()), std::make_move_iterator(values.Data() + args.size()));
            result = function->host(function->signature.name, list);
            for (size_t i = 0; i < args.size() && i < list.size(); ++i) values[i] = std::move(list[i]);
        }
        // rt.current is restored before WriteBack, so an error while writing back is positioned at
        // the calling statement.
        rt.current = here;
        WriteBack(rt, args, values.Data());
        return result;
    }
    const TScriptFunction* function;
    std::vector<TArgNode> args;
};

// Member look-ups are made on the object's own class and remembered per class.
struct TMemberCache {
    const TScriptClass* cls = nullptr;
    const TScriptClass::Property* property = nullptr;
    const TScriptClass::Method* method = nullptr;
    // Look-ups run again only when the object's class differs from the last one seen, so a node
    // used with one class resolves the name once. Both a property and a method are looked up,
    // since the name may be either.
    void Resolve(const TScriptClass* c, const std::string& name) {
        if (c == cls) return;
        cls = c;
        property = c ? c->FindProperty(name) : nullptr;
        method = c ? c->FindMethod(name) : nullptr;
    }
};

struct TPropertyNode final : TExprNode {
    TPropertyNode(TExprPtr o, std::string n, std::vector<TExprPtr> i, const TScriptType* t, TAstPos p)
        : TExprNode(t, p), object(std::move(o)), name(std::move(n)), indices(std::move(i)) {}

    TScriptArgs Indices(TScriptRuntime& rt) {
        TScriptArgs out;
        out.reserve(indices.size());
        for (auto& e : indices) out.push_back(e->Eval(rt));
        return out;
    }

    // The object and all indices are evaluated before the object is checked for nil. A property
    // with index types gets all indices through its indexed getter. A plain property given indices
    // is read first and then indexed with the first index only. A method named without arguments
    // is called with all of its parameter defaults.
    TScriptValue Eval(TScriptRuntime& rt) override {
        TScriptValue ov = object->Eval(rt);
        TScriptArgs idx = Indices(rt);
        TScriptObject* o = CheckedObject(ov);
        cache.Resolve(o->ScriptClass(), name);
        if (cache.property) {
            if (!cache.property->indexTypes.empty()) {
                if (!cache.property->indexedGetter) ThrowRuntime("Exception", msg::kInvalidVariantOp);
                return cache.property->indexedGetter(*o, idx);
            }
            if (!cache.property->getter) ThrowRuntime("Exception", msg::kInvalidVariantOp);
            TScriptValue v = cache.property->getter(*o);
            if (!idx.empty()) return TIndexNode::Get(v, idx[0]);
            return v;
        }
        if (cache.method && idx.empty()) {
            TScriptArgs noArgs;
            for (const auto& param : cache.method->signature.params) noArgs.push_back(param.defaultValue);
            return cache.method->call(*o, noArgs);
        }
        // A name that is neither a property nor a method of the object's class raises
        // EPropertyError.
        ThrowRuntime("EPropertyError", msg::UnknownMember(name));
    }

    void Store(TScriptRuntime& rt, TScriptValue&& v) override {
        TScriptValue ov = object->Eval(rt);
        TScriptArgs idx = Indices(rt);
        TScriptObject* o = CheckedObject(ov);
        cache.Resolve(o->ScriptClass(), name);
        if (!cache.property) ThrowRuntime("EPropertyError", msg::UnknownMember(name));
        // The value is converted to the property's type before either setter runs. A property
        // without the matching setter raises a read-only error.
        TScriptValue value = Converted(v, cache.property->type);
        if (!cache.property->indexTypes.empty()) {
            if (!cache.property->indexedSetter) ThrowRuntime("EPropertyError", msg::kReadOnlyProperty);
            cache.property->indexedSetter(*o, idx, value);
            return;
        }
        if (!cache.property->setter) ThrowRuntime("EPropertyError", msg::kReadOnlyProperty);
        cache.property->setter(*o, value);
    }

    bool IsAssignable() const override { return true; }
    TExprPtr object;
    std::string name;
    std::vector<TExprPtr> indices;
    TMemberCache cache;
};

struct TDefaultPropertyNode final : TExprNode {
    TDefaultPropertyNode(TExprPtr o, std::vector<TExprPtr> i, const TScriptType* t, TAstPos p)
        : TExprNode(t, p), object(std::move(o)), indices(std::move(i)) {}
    TScriptArgs Indices(TScriptRuntime& rt) {
        TScriptArgs out;
        for (auto& e : indices) out.push_back(e->Eval(rt));
        return out;
    }
    // The default property is looked up anew on every access, with no cache. Indices are evaluated
    // after the object.
    TScriptValue Eval(TScriptRuntime& rt) override {
        TScriptValue ov = object->Eval(rt);
        return DefaultPropertyGet(CheckedObject(ov), Indices(rt));
    }
    void Store(TScriptRuntime& rt, TScriptValue&& v) override {
        TScriptValue ov = object->Eval(rt);
        DefaultPropertySet(CheckedObject(ov), Indices(rt), v);
    }
    bool IsAssignable() const override { return true; }
    TExprPtr object;
    std::vector<TExprPtr> indices;
};

struct TMethodCallNode final : TExprNode {
    TMethodCallNode(TExprPtr o, std::string n, std::vector<TArgNode> a, const TScriptType* t, TAstPos p)
        : TExprNode(t, p), object(std::move(o)), name(std::move(n)), args(std::move(a)) {}
    TScriptValue Eval(TScriptRuntime& rt) override {
        const TStmtNode* here = rt.current;
        TScriptValue ov = object->Eval(rt);
        TArgValues values(args.size());
        EvalArgsByValue(rt, args, values);
        TScriptObject* o = ov.IsObj() ? ov.AsObjRaw() : ov.ToObj();
        // The object and arguments are evaluated before nil is checked. Free on nil returns Empty;
        // any other method on nil raises EAccessViolation through CheckedObject.
        if (!o && SameTextAscii(name, "Free")) return {};  // Free on nil does nothing, as in Delphi
        o = CheckedObject(ov);
        cache.Resolve(o->ScriptClass(), name);
        if (!cache.method) ThrowRuntime("EPropertyError", msg::UnknownMember(name));
        TScriptArgs list(std::make_move_iterator(values.Data()), std::make_move_iterator(values.Data() + args.size()));
        const auto& params = cache.method->signature.params;
        // Missing trailing arguments take the parameters' defaults. A method with three parameters
        // called with one gets the defaults of the second and third.
        for (size_t i = list.size(); i < params.size(); ++i) list.push_back(params[i].defaultValue);
        // keep holds a counted pointer for the whole call, so a method that drops the object's
        // other references does not destroy it while it is still running.
        TScriptObjectPtr keep(o);
        TScriptValue result = cache.method->call(*o, list);
        // Values the method left in the list move back for WriteBack to store into var arguments.
        for (size_t i = 0; i < args.size() && i < list.size(); ++i) values[i] = std::move(list[i]);
        rt.current = here;
        WriteBack(rt, args, values.Data());
        return result;
    }
    TExprPtr object;
    std::string name;
    std::vector<TArgNode> args;
    TMemberCache cache;
};

struct TConstructNode final : TExprNode {
    TConstructNode(TScriptClass* c, std::vector<TArgNode> a, TAstPos p) : TExprNode(c->Type(), p), cls(c), args(std::move(a)) {}
    TScriptValue Eval(TScriptRuntime& rt) override {
        const TStmtNode* here = rt.current;
        const TScriptConstructor* create = cls->ConstructorCallback();
        // A class without a constructor callback, or whose callback returns null, raises an error.
        if (!create || !*create) ThrowRuntime("Exception", msg::kNoConstructor);
        TArgValues values(args.size());
        EvalArgsByValue(rt, args, values);
        TScriptArgs list(std::make_move_iterator(values.Data()), std::make_move_iterator(values.Data() + args.size()));
        if (const auto* ctor = cls->Constructor())
            for (size_t i = list.size(); i < ctor->signature.params.size(); ++i)
                list.push_back(ctor->signature.params[i].defaultValue);
        TScriptObjectPtr obj = (*create)(list);
        if (!obj) ThrowRuntime("Exception", msg::kNoConstructor);
        // The object is given cls as its class when it has none, or when the constructor built an
        // object of an ancestor of cls, e.g. a class that reuses its parent's constructor. An
        // object of an unrelated or more derived class keeps its own class.
        if (!obj->ScriptClass() || (obj->ScriptClass() != cls && cls->InheritsFrom(obj->ScriptClass())))
            obj->SetScriptClass(cls);
        // Remember the object so that cycles die with the run; now and then forget the ones only we hold.
        rt.createdObjects.push_back(obj);
        // Sweeps are spaced out: the shared list is pruned only after it has grown to twice its
        // size at the last sweep plus 64. Entries held by nothing else (RefCount 1) are dropped.
        // After a sweep that leaves 10, the next comes at 84 entries; the first comes at 64.
        if (rt.createdObjects.size() >= 2 * trackedAfterSweep + 64) {
            std::erase_if(rt.createdObjects, [](const TScriptObjectPtr& p) { return p->RefCount() == 1; });
            trackedAfterSweep = rt.createdObjects.size();
        }
        rt.current = here;
        return TScriptValue::Object(obj.Get());
    }
    TScriptClass* cls;
    std::vector<TArgNode> args;
    // Kept per node, so each constructor expression paces its own sweeps of the shared list.
    size_t trackedAfterSweep = 0;
};

// ---- statements ----

TFlow ExecList(TScriptRuntime& rt, std::vector<TStmtPtr>& list) {
    // Runs the statements in order and stops at the first flow other than Normal, handing it to
    // the enclosing statement.
    for (auto& s : list) {
        TFlow f = s->Exec(rt);
        if (f != TFlow::Normal) return f;
    }
    return TFlow::Normal;
}

struct TAssignStmt final : TStmtNode {
    TAssignStmt(TExprPtr t, TExprPtr v, TAstPos p, uint16_t f) : TStmtNode(p, f), target(std::move(t)), value(std::move(v)) {}
    TFlow Exec(TScriptRuntime& rt) override {
        // rt.current is set first, so an error while evaluating or storing carries this
        // statement's position. The value is evaluated before Store runs, so in a[i] := f the call
        // f runs before the index i is evaluated.
        rt.current = this;
        target->Store(rt, value->Eval(rt));
        return TFlow::Normal;
    }
    TExprPtr target, value;
};

// v := expr for a plain variable: no virtual store, integers written in place.
struct TAssignVarStmt final : TStmtNode {
    TAssignVarStmt(TScriptValue* s, const TScriptType* t, TExprPtr v, TAstPos p, uint16_t f)
        : TStmtNode(p, f), slot(s), type(t), value(std::move(v)) {}
    TFlow Exec(TScriptRuntime& rt) override {
        rt.current = this;
        TScriptValue v = value->Eval(rt);
        // Integer and Int64 variables take an int in place when the slot's kind orders below Str.
        // An Integer is cut to 32 bits, so 2147483648 stores as -2147483648. Everything else
        // converts through StoreConverted.
        if (type->kind == TTypeKind::Integer && type->width == TIntWidth::Integer && v.IsInt() &&
            slot->Kind() < TScriptValueKind::Str)
            slot->SetIntFast(static_cast<int32_t>(v.AsIntRaw()));
        else if (type->kind == TTypeKind::Integer && type->width == TIntWidth::Int64 && v.IsInt() &&
                 slot->Kind() < TScriptValueKind::Str)
            slot->SetIntFast(v.AsIntRaw());
        else
            StoreConverted(*slot, std::move(v), type);
        return TFlow::Normal;
    }
    TScriptValue* slot;
    const TScriptType* type;
    TExprPtr value;
};

// s := s + a + b ... on a string variable appends in place when the buffer is not shared.
struct TAppendStmt final : TStmtNode {
    TAppendStmt(TScriptValue* s, std::vector<TExprPtr> p, TAstPos pos, uint16_t f) : TStmtNode(pos, f), slot(s), parts(std::move(p)) {}
    TFlow Exec(TScriptRuntime& rt) override {
        rt.current = this;
        // All parts are evaluated before anything is appended, so a part that reads the variable
        // itself, as in s := s + s, sees the old value.
        if (parts.size() == 1) {
            TScriptValue v = parts[0]->Eval(rt);
            Append(v);
            return TFlow::Normal;
        }
        std::vector<TScriptValue> values;
        values.reserve(parts.size());
        for (auto& p : parts) values.push_back(p->Eval(rt));
        for (auto& v : values) Append(v);
        return TFlow::Normal;
    }
    void Append(const TScriptValue& v) {
        if (v.IsNull()) StoreConverted(*slot, TScriptValue::Null(), StringType());  // refuses, as s + Null would
        std::string& s = slot->MutableStr();
        if (v.IsStr()) {
            // The combined length is checked before appending, so an oversized result fails before
            // the string has grown.
            CheckStringLength(s.size() + v.AsStrRaw().size());
            s += v.AsStrRaw();
        } else {
            std::string t = v.ToStr();
            CheckStringLength(s.size() + t.size());
            s += t;
        }
    }
    TScriptValue* slot;
    std::vector<TExprPtr> parts;
};

struct TIncrementStmt final : TStmtNode {
    TIncrementStmt(TScriptValue* s, const TScriptType* t, TExprPtr st, bool d, TAstPos p, uint16_t f)
        : TStmtNode(p, f), slot(s), type(t), step(std::move(st)), decrement(d) {}
    TFlow Exec(TScriptRuntime& rt) override {
        rt.current = this;
        TScriptValue by = step->Eval(rt);
        // With an int slot and an int step, the new value comes from WrapAdd or WrapSub. A 32-bit
        // Integer is then cut to 32 bits, so 2147483647 + 1 gives -2147483648. Other integer
        // widths take the converting store, and non-integer types keep the int written in place.
        if (slot->IsInt() && by.IsInt()) {
            int64_t v = decrement ? WrapSub(slot->AsIntRaw(), by.AsIntRaw()) : WrapAdd(slot->AsIntRaw(), by.AsIntRaw());
            if (type->kind == TTypeKind::Integer && type->width == TIntWidth::Integer) v = static_cast<int32_t>(v);
            else if (type->kind == TTypeKind::Integer) return Slow(TScriptValue::Int(v));
            slot->SetIntFast(v);
            return TFlow::Normal;
        }
        // Any other operand pair uses the generic + or -, and the result is stored with
        // conversion.
        return Slow(BinaryOp(decrement ? TTok::Minus : TTok::Plus, *slot, by));
    }
    TFlow Slow(TScriptValue v) {
        StoreConverted(*slot, std::move(v), type);
        return TFlow::Normal;
    }
    TScriptValue* slot;
    const TScriptType* type;
    TExprPtr step;
    bool decrement;
};

struct TExprStmt final : TStmtNode {
    TExprStmt(TExprPtr e, TAstPos p, uint16_t f) : TStmtNode(p, f), expr(std::move(e)) {}
    TFlow Exec(TScriptRuntime& rt) override {
        rt.current = this;
        expr->Eval(rt);
        return TFlow::Normal;
    }
    TExprPtr expr;
};

struct TBlockStmt final : TStmtNode {
    TBlockStmt(std::vector<TStmtPtr> l, TAstPos p, uint16_t f) : TStmtNode(p, f), list(std::move(l)) {}
    TFlow Exec(TScriptRuntime& rt) override { return ExecList(rt, list); }
    std::vector<TStmtPtr> list;
};

struct TIfStmt final : TStmtNode {
    TIfStmt(TExprPtr c, TStmtPtr t, TStmtPtr e, TAstPos p, uint16_t f)
        : TStmtNode(p, f), cond(std::move(c)), then(std::move(t)), otherwise(std::move(e)) {}
    TFlow Exec(TScriptRuntime& rt) override {
        rt.current = this;
        // A null branch stands for an empty statement.
        if (cond->EvalBool(rt)) return then ? then->Exec(rt) : TFlow::Normal;
        return otherwise ? otherwise->Exec(rt) : TFlow::Normal;
    }
    TExprPtr cond;
    TStmtPtr then, otherwise;
};

struct TWhileStmt final : TStmtNode {
    TWhileStmt(TExprPtr c, TStmtPtr b, TAstPos p, uint16_t f) : TStmtNode(p, f), cond(std::move(c)), body(std::move(b)) {}
    TFlow Exec(TScriptRuntime& rt) override {
        // rt.current is reset on each pass because the body moves it. Every condition test counts
        // a step, even in a loop with an empty body. Break ends only this loop, Exit is passed up,
        // and any other flow goes on to the next test.
        for (;;) {
            rt.current = this;
            rt.Step();
            if (!cond->EvalBool(rt)) return TFlow::Normal;
            if (!body) continue;
            TFlow f = body->Exec(rt);
            if (f == TFlow::Break) return TFlow::Normal;
            if (f == TFlow::Exit) return f;
        }
    }
    TExprPtr cond;
    TStmtPtr body;
};

struct TRepeatStmt final : TStmtNode {
    TRepeatStmt(std::vector<TStmtPtr> b, TExprPtr c, TAstPos p, uint16_t f) : TStmtNode(p, f), body(std::move(b)), cond(std::move(c)) {}
    TFlow Exec(TScriptRuntime& rt) override {
        for (;;) {
            // The body runs before the first test, and a true condition ends the loop. rt.current
            // is set only before the test, so its errors carry the repeat's position.
            rt.Step();
            TFlow f = ExecList(rt, body);
            if (f == TFlow::Break) return TFlow::Normal;
            if (f == TFlow::Exit) return f;
            rt.current = this;
            if (cond->EvalBool(rt)) return TFlow::Normal;
        }
    }
    std::vector<TStmtPtr> body;
    TExprPtr cond;
};

// The bounds are evaluated once and the count is fixed before the first pass, whatever the body does
// to the variable; after a full run the variable holds the last value.
struct TForStmt final : TStmtNode {
    TForStmt(TExprPtr v, TExprPtr a, TExprPtr b, bool d, TStmtPtr body, TAstPos p, uint16_t f)
        : TStmtNode(p, f), variable(std::move(v)), from(std::move(a)), to(std::move(b)), downto(d), body(std::move(body)) {}
    TFlow Exec(TScriptRuntime& rt) override {
        rt.current = this;
        rt.Step();
        // The bounds are evaluated once, from before to, and an empty range skips the loop. count
        // is the number of passes minus one, taken in unsigned arithmetic so extreme bounds cannot
        // overflow. 1 to 3 gives count 2 and the values 1, 2, 3; 5 downto 5 gives count 0 and one
        // pass.
        int64_t first = from->Eval(rt).ToInt();
        int64_t last = to->Eval(rt).ToInt();
        if (downto ? first < last : first > last) return TFlow::Normal;
        uint64_t count = downto ? static_cast<uint64_t>(first) - static_cast<uint64_t>(last)
                                : static_cast<uint64_t>(last) - static_cast<uint64_t>(first);
        TScriptValue* fast = nullptr;
        const TScriptType* t = variable->type;
        // Only a 32-bit Integer variable that has an address and bounds within int32 gets the
        // in-place write.
        if (t->kind == TTypeKind::Integer && t->width == TIntWidth::Integer) {
            fast = variable->Address(rt);
            // Bounds that do not fit the variable's 32 bits take the converting path.
            if (first < INT32_MIN || first > INT32_MAX || last < INT32_MIN || last > INT32_MAX) fast = nullptr;
        }
        // The loop ends by comparing k with count rather than the variable with last. It therefore
        // stops even when last is the type's maximum, and the body's changes to the variable
        // cannot change the number of passes.
        for (uint64_t k = 0;; ++k) {
            int64_t v = downto ? WrapSub(first, static_cast<int64_t>(k)) : WrapAdd(first, static_cast<int64_t>(k));
            // The slot's kind is checked on every pass because the body may have stored a
            // non-integer value into it.
            if (fast && fast->Kind() < TScriptValueKind::Str) fast->SetIntFast(v);
            else variable->Store(rt, TScriptValue::Int(v));
            if (body) {
                TFlow f = body->Exec(rt);
                if (f == TFlow::Break) return TFlow::Normal;
                if (f == TFlow::Exit) return f;
            }
            if (k == count) return TFlow::Normal;
            rt.current = this;
            rt.Step();
        }
    }
    TExprPtr variable, from, to;
    bool downto;
    TStmtPtr body;
};

// For with a step: runs for first, first + step, ... while not past last; a step of 0 is a range error.
struct TForStepStmt final : TStmtNode {
    TForStepStmt(TExprPtr v, TExprPtr a, TExprPtr b, TExprPtr s, TStmtPtr body, TAstPos p, uint16_t f)
        : TStmtNode(p, f), variable(std::move(v)), from(std::move(a)), to(std::move(b)), step(std::move(s)),
          body(std::move(body)) {}
    TFlow Exec(TScriptRuntime& rt) override {
        rt.current = this;
        rt.Step();
        const int64_t first = from->Eval(rt).ToInt();
        const int64_t last = to->Eval(rt).ToInt();
        const int64_t by = step->Eval(rt).ToInt();
        if (by == 0) ThrowRuntime("ERangeError", msg::kRangeError);
        if (by > 0 ? first > last : first < last) return TFlow::Normal;
        const uint64_t span = by > 0 ? static_cast<uint64_t>(last) - static_cast<uint64_t>(first)
                                     : static_cast<uint64_t>(first) - static_cast<uint64_t>(last);
        const uint64_t magnitude = by > 0 ? static_cast<uint64_t>(by) : 0 - static_cast<uint64_t>(by);
        // count is span divided by the step's magnitude, giving the passes after the first. 1 to
        // 10 step 3 gives span 9, count 3 and the values 1, 4, 7, 10. 1 to 9 step 3 gives span 8,
        // count 2 and the values 1, 4, 7. A negative step's magnitude is taken unsigned, so the
        // most negative int64 also works.
        const uint64_t count = span / magnitude;
        for (uint64_t k = 0;; ++k) {
            // Each pass sets the variable from first + k*step rather than incrementing it, so the
            // body's changes do not carry over. Every value goes through Store with conversion.
            variable->Store(rt, TScriptValue::Int(WrapAdd(first, static_cast<int64_t>(k * static_cast<uint64_t>(by)))));
            if (body) {
                TFlow f = body->Exec(rt);
                if (f == TFlow::Break) return TFlow::Normal;
                if (f == TFlow::Exit) return f;
            }
            if (k == count) return TFlow::Normal;
            rt.current = this;
            rt.Step();
        }
    }
    TExprPtr variable, from, to, step;
    TStmtPtr body;
};

// Labels are tested in the order written; the first that matches wins.
struct TCaseStmt final : TStmtNode {
    TCaseStmt(TExprPtr s, std::vector<TCaseBranchNode> b, TStmtPtr e, TAstPos p, uint16_t f)
        : TStmtNode(p, f), selector(std::move(s)), branches(std::move(b)), otherwise(std::move(e)) {}
    TFlow Exec(TScriptRuntime& rt) override {
        rt.current = this;
        // The selector is evaluated once. Label expressions are evaluated again on every run of
        // the case, and only up to the one that matches.
        TScriptValue v = selector->Eval(rt);
        for (auto& branch : branches) {
            for (auto& [low, high] : branch.labels) {
                bool match = high ? CompareOp(TTok::Ge, v, low->Eval(rt)) && CompareOp(TTok::Le, v, high->Eval(rt))
                                  : ValuesEqual(v, low->Eval(rt));
                if (match) return branch.body ? branch.body->Exec(rt) : TFlow::Normal;
            }
        }
        return otherwise ? otherwise->Exec(rt) : TFlow::Normal;
    }
    TExprPtr selector;
    std::vector<TCaseBranchNode> branches;
    TStmtPtr otherwise;
};

struct TTryExceptStmt final : TStmtNode {
    TTryExceptStmt(std::vector<TStmtPtr> b, std::vector<TStmtPtr> h, TAstPos p, uint16_t f)
        : TStmtNode(p, f), body(std::move(b)), handler(std::move(h)) {}
    TFlow Exec(TScriptRuntime& rt) override {
        // Aborts pass through untouched, so the script cannot catch a cancellation or budget
        // error. Other exceptions are first translated, so a bad_alloc becomes EOutOfMemory. Each
        // error leaves its message and class in rt for the handler. The handler runs outside the
        // try, so an error inside it propagates.
        std::string message, cls;
        try {
            return ExecList(rt, body);
        } catch (const EScriptAbort&) {
            throw;
        } catch (EScriptError& e) {
            message = e.what();
            cls = e.ExceptionClass();
        } catch (const std::exception& e) {
            EScriptError t = Translate(rt, e);
            message = t.what();
            cls = t.ExceptionClass();
        }
        rt.exceptionMessage = std::move(message);
        rt.exceptionClass = std::move(cls);
        return ExecList(rt, handler);
    }
    std::vector<TStmtPtr> body, handler;
};

struct TTryFinallyStmt final : TStmtNode {
    TTryFinallyStmt(std::vector<TStmtPtr> b, std::vector<TStmtPtr> h, TAstPos p, uint16_t f)
        : TStmtNode(p, f), body(std::move(b)), finally(std::move(h)) {}
    TFlow Exec(TScriptRuntime& rt) override {
        TFlow f;
        // The finally block runs after normal completion and after any script error or std
        // exception, but not after an abort. A script error is stamped before finally runs, so its
        // position stays at the failing statement. A std exception is rethrown as a translated
        // script error. A flow other than Normal from finally replaces the body's.
        try {
            f = ExecList(rt, body);
        } catch (const EScriptAbort&) {
            throw;
        } catch (EScriptError& e) {
            Stamp(rt, e);
            ExecList(rt, finally);
            throw;
        } catch (const std::exception& e) {
            EScriptError t = Translate(rt, e);
            ExecList(rt, finally);
            throw t;
        }
        TFlow g = ExecList(rt, finally);
        return g != TFlow::Normal ? g : f;
    }
    std::vector<TStmtPtr> body, finally;
};

struct TFlowStmt final : TStmtNode {
    TFlowStmt(TFlow fl, TAstPos p, uint16_t f) : TStmtNode(p, f), flow(fl) {}
    // Only returns its flow; the enclosing loops and ExecList act on it.
    TFlow Exec(TScriptRuntime& rt) override {
        rt.current = this;
        return flow;
    }
    TFlow flow;
};

}  // namespace

// The default for expressions that cannot be assigned to; assignable nodes override it.
void TExprNode::Store(TScriptRuntime&, TScriptValue&&) { ThrowRuntime("Exception", msg::kLeftSideCannotBeAssigned); }

// The default test of a condition is the value's Truth; comparison and logic nodes override it to
// avoid building a Boolean.
bool TExprNode::EvalBool(TScriptRuntime& rt) { return Truth(Eval(rt)); }

TExprPtr MakeConst(TScriptValue value, const TScriptType* type, TAstPos pos) {
    return std::make_unique<TConstNode>(std::move(value), type, pos);
}
TExprPtr MakeVar(TScriptValue* slot, const TScriptType* type, TAstPos pos, bool isVarParam) {
    // A var parameter gets a node that follows the reference held in its slot.
    if (isVarParam) return std::make_unique<TVarParamNode>(slot, type, pos);
    return std::make_unique<TVarNode>(slot, type, pos);
}
TExprPtr MakeUnary(TTok op, TExprPtr operand, const TScriptType* type, TAstPos pos) {
    return std::make_unique<TUnaryNode>(op, std::move(operand), type, pos);
}
// Chooses the node. and/or become short-circuit nodes only when shortCircuit is asked for. An
// operator with an integer fast path and an int constant on the right becomes TBinaryIntConstNode,
// which reads a plain variable's slot directly. A constant on the left, as in 1 + n, gets a
// TBinaryNode.
TExprPtr MakeBinary(TTok op, TExprPtr left, TExprPtr right, const TScriptType* type, TAstPos pos, bool shortCircuit) {
    if (shortCircuit && (op == TTok::KwAnd || op == TTok::KwOr))
        return std::make_unique<TShortCircuitNode>(op == TTok::KwAnd, std::move(left), std::move(right), pos);
    auto* constant = dynamic_cast<TConstNode*>(right.get());
    if (HasIntFastPath(op) && constant && constant->value.IsInt()) {
        int64_t k = constant->value.AsIntRaw();
        if (auto* var = dynamic_cast<TVarNode*>(left.get()))
            return std::make_unique<TBinaryIntConstNode<true>>(op, nullptr, var->slot, k, std::move(left), type, pos);
        return std::make_unique<TBinaryIntConstNode<false>>(op, std::move(left), nullptr, k, nullptr, type, pos);
    }
    return std::make_unique<TBinaryNode>(op, std::move(left), std::move(right), type, pos);
}
TExprPtr MakeInSet(TExprPtr value, std::vector<std::pair<TExprPtr, TExprPtr>> elements, TAstPos pos) {
    return std::make_unique<TInSetNode>(std::move(value), std::move(elements), pos);
}
TExprPtr MakeInArray(TExprPtr value, TExprPtr array, TAstPos pos) {
    return std::make_unique<TInArrayNode>(std::move(value), std::move(array), pos);
}
TExprPtr MakeIs(TExprPtr value, TScriptClass* cls, TAstPos pos) { return std::make_unique<TIsNode>(std::move(value), cls, pos); }
TExprPtr MakeValueCast(TExprPtr value, const TScriptType* type, TAstPos pos) {
    return std::make_unique<TValueCastNode>(std::move(value), type, pos);
}

TExprPtr MakeCast(TExprPtr value, TScriptClass* cls, TAstPos pos) {
    return std::make_unique<TCastNode>(std::move(value), cls, pos);
}
TExprPtr MakeIndex(TExprPtr base, TExprPtr index, const TScriptType* type, TAstPos pos) {
    return std::make_unique<TIndexNode>(std::move(base), std::move(index), type, pos);
}
TExprPtr MakeSetLiteral(std::vector<std::pair<TExprPtr, TExprPtr>> elements, TAstPos pos) {
    return std::make_unique<TSetLiteralNode>(std::move(elements), pos);
}
TExprPtr MakeCallRoutine(TRoutine* routine, std::vector<TArgNode> args, TAstPos pos) {
    return std::make_unique<TCallRoutineNode>(routine, std::move(args), pos);
}
TExprPtr MakeCallFunction(const TScriptFunction* function, std::vector<TArgNode> args, TAstPos pos) {
    return std::make_unique<TCallFunctionNode>(function, std::move(args), pos);
}
TExprPtr MakeProperty(TExprPtr object, std::string name, std::vector<TExprPtr> indices, const TScriptType* type,
                      TAstPos pos) {
    return std::make_unique<TPropertyNode>(std::move(object), std::move(name), std::move(indices), type, pos);
}
TExprPtr MakeDefaultProperty(TExprPtr object, std::vector<TExprPtr> indices, const TScriptType* type, TAstPos pos) {
    return std::make_unique<TDefaultPropertyNode>(std::move(object), std::move(indices), type, pos);
}
TExprPtr MakeMethodCall(TExprPtr object, std::string name, std::vector<TArgNode> args, const TScriptType* type,
                        TAstPos pos) {
    return std::make_unique<TMethodCallNode>(std::move(object), std::move(name), std::move(args), type, pos);
}
TExprPtr MakeConstruct(TScriptClass* cls, std::vector<TArgNode> args, TAstPos pos) {
    return std::make_unique<TConstructNode>(cls, std::move(args), pos);
}

TStmtPtr MakeAssign(TExprPtr target, TExprPtr value, TAstPos pos, uint16_t file) {
    // A plain variable target gets the in-place assignment. A var parameter or any other target
    // uses the generic Store.
    if (auto* var = dynamic_cast<TVarNode*>(target.get()))
        return std::make_unique<TAssignVarStmt>(var->slot, var->type, std::move(value), pos, file);
    return std::make_unique<TAssignStmt>(std::move(target), std::move(value), pos, file);
}
TStmtPtr MakeAppend(TScriptValue* slot, std::vector<TExprPtr> parts, TAstPos pos, uint16_t file) {
    return std::make_unique<TAppendStmt>(slot, std::move(parts), pos, file);
}
TStmtPtr MakeIncrement(TScriptValue* slot, const TScriptType* type, TExprPtr step, bool decrement, TAstPos pos,
                       uint16_t file) {
    return std::make_unique<TIncrementStmt>(slot, type, std::move(step), decrement, pos, file);
}
TStmtPtr MakeExprStmt(TExprPtr expr, TAstPos pos, uint16_t file) { return std::make_unique<TExprStmt>(std::move(expr), pos, file); }
TStmtPtr MakeBlock(std::vector<TStmtPtr> list, TAstPos pos, uint16_t file) {
    if (list.size() == 1) return std::move(list[0]);  // a block of one statement is that statement
    return std::make_unique<TBlockStmt>(std::move(list), pos, file);
}
TStmtPtr MakeIf(TExprPtr cond, TStmtPtr then, TStmtPtr otherwise, TAstPos pos, uint16_t file) {
    return std::make_unique<TIfStmt>(std::move(cond), std::move(then), std::move(otherwise), pos, file);
}
TStmtPtr MakeWhile(TExprPtr cond, TStmtPtr body, TAstPos pos, uint16_t file) {
    return std::make_unique<TWhileStmt>(std::move(cond), std::move(body), pos, file);
}
TStmtPtr MakeRepeat(std::vector<TStmtPtr> body, TExprPtr cond, TAstPos pos, uint16_t file) {
    return std::make_unique<TRepeatStmt>(std::move(body), std::move(cond), pos, file);
}
TStmtPtr MakeFor(TExprPtr variable, TExprPtr from, TExprPtr to, bool downto, TStmtPtr body, TAstPos pos, uint16_t file) {
    return std::make_unique<TForStmt>(std::move(variable), std::move(from), std::move(to), downto, std::move(body), pos, file);
}
TStmtPtr MakeForStep(TExprPtr variable, TExprPtr from, TExprPtr to, TExprPtr step, TStmtPtr body, TAstPos pos,
                     uint16_t file) {
    return std::make_unique<TForStepStmt>(std::move(variable), std::move(from), std::move(to), std::move(step),
                                          std::move(body), pos, file);
}
TStmtPtr MakeCase(TExprPtr selector, std::vector<TCaseBranchNode> branches, TStmtPtr otherwise, TAstPos pos, uint16_t file) {
    return std::make_unique<TCaseStmt>(std::move(selector), std::move(branches), std::move(otherwise), pos, file);
}
TStmtPtr MakeTryExcept(std::vector<TStmtPtr> body, std::vector<TStmtPtr> handler, TAstPos pos, uint16_t file) {
    return std::make_unique<TTryExceptStmt>(std::move(body), std::move(handler), pos, file);
}
TStmtPtr MakeTryFinally(std::vector<TStmtPtr> body, std::vector<TStmtPtr> finally, TAstPos pos, uint16_t file) {
    return std::make_unique<TTryFinallyStmt>(std::move(body), std::move(finally), pos, file);
}
TStmtPtr MakeFlow(TFlow flow, TAstPos pos, uint16_t file) { return std::make_unique<TFlowStmt>(flow, pos, file); }

TScriptValue CallRoutineDirect(TScriptRuntime& rt, TRoutine& routine, TScriptArgs& args) {
    const auto& params = routine.signature.params;
    std::vector<TScriptValue> values(params.size());
    for (size_t i = 0; i < params.size(); ++i) {
        // Used to call a script routine from outside the tree. Var parameters get references into
        // args, so changes show up there after the call, and value parameters get copies. Missing
        // arguments take their declared defaults, and extra ones are dropped.
        if (i < args.size()) values[i] = params[i].mode == TParamMode::Var ? TScriptValue::Ref(&args[i]) : args[i];
        else values[i] = params[i].defaultValue;
    }
    const TStmtNode* here = rt.current;
    TScriptValue result;
    // Errors are stamped and std exceptions translated as in ExecWithPositions, and aborts pass
    // unchanged. rt.current is restored only on success.
    try {
        result = Invoke(rt, routine, values.data(), values.size());
    } catch (const EScriptAbort&) {
        throw;
    } catch (EScriptError& e) {
        Stamp(rt, e);
        throw;
    } catch (const std::exception& e) {
        throw Translate(rt, e);
    }
    rt.current = here;
    return result;
}

// Runs a statement so that every failure leaves as a positioned EScriptError, except aborts, which
// keep their own type.
TFlow ExecWithPositions(TScriptRuntime& rt, TStmtNode& stmt) {
    try {
        return stmt.Exec(rt);
    } catch (const EScriptAbort&) {
        throw;
    } catch (EScriptError& e) {
        Stamp(rt, e);
        throw;
    } catch (const std::exception& e) {
        throw Translate(rt, e);
    }
}

}  // namespace zr
