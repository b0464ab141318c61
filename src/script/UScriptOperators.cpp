/*
 * Evaluates the script's variant operators: each public entry strips one reference level with
 * Deref and lets Null decide first. It then either handles a same-kind case directly or reads both
 * sides through Numeric as Int or Real. Order is the three-way comparison that ValuesEqual and
 * CompareOp fall back on. Integer results wrap instead of overflowing, and failures are thrown as
 * run-time script errors such as EDivByZero or EVariantInvalidOpError.
 */
#include "UScriptOperators.h"

#include "UScriptError.h"
#include "UScriptMessages.h"
#include "text/UTextConvert.h"

#include <cmath>
#include <limits>

namespace zr {

namespace {

[[noreturn]] void InvalidOp() { ThrowRuntime("EVariantInvalidOpError", msg::kInvalidVariantOp); }

// Follows one reference level; a value that is not a reference is returned as it stands.
const TScriptValue& Deref(const TScriptValue& v) { return v.IsRef() ? *v.AsRefRaw() : v; }

// A value as a number for arithmetic: Int or Real (strings read as numbers, booleans -1/0, empty 0).
TScriptValue Numeric(const TScriptValue& v) {
    switch (v.Kind()) {
        case TScriptValueKind::Int:
        case TScriptValueKind::Real: return v;
        case TScriptValueKind::Bool: return TScriptValue::Int(v.AsBoolRaw() ? -1 : 0);
        case TScriptValueKind::Empty: return TScriptValue::Int(0);
        case TScriptValueKind::Str: {
            int64_t i = 0;
            // A string that parses as a 64-bit integer stays Int, so "12" + 1 gives Int 13; any
            // other string, such as "1.5", goes through ToReal.
            if (TryStrToInt64(v.AsStrRaw(), i)) return TScriptValue::Int(i);
            return TScriptValue::Real(v.ToReal());
        }
        // Any kind not listed above, objects and arrays among them, has no numeric reading.
        default: InvalidOp();
    }
}

double RealDivide(double a, double b) {
    // Zero or NaN divided by zero raises EInvalidOp; any other division by zero raises
    // EZeroDivide, so 1.0 / 0.0 throws instead of giving infinity.
    if (b == 0.0) {
        if (a == 0.0 || std::isnan(a)) ThrowRuntime("EInvalidOp", msg::kInvalidFloatOp);
        ThrowRuntime("EZeroDivide", msg::kFloatDivByZero);
    }
    return a / b;
}

bool IsStrish(const TScriptValue& v) { return v.IsStr() || v.IsEmpty(); }

// -1, 0, 1; throws for values without an order.
int Order(const TScriptValue& a, const TScriptValue& b) {
    if (a.IsInt() && b.IsInt()) return a.AsIntRaw() < b.AsIntRaw() ? -1 : (a.AsIntRaw() > b.AsIntRaw() ? 1 : 0);
    if (IsStrish(a) && IsStrish(b)) {
        int c = a.AsStrRaw().compare(b.AsStrRaw());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // Two Booleans order False before True (0 - 1 = -1), but against a non-Boolean Numeric reads
    // True as -1, so True < 0 holds.
    if (a.IsBool() && b.IsBool()) return static_cast<int>(a.AsBoolRaw()) - static_cast<int>(b.AsBoolRaw());
    if (a.IsObj() || b.IsObj() || a.IsArr() || b.IsArr()) InvalidOp();
    TScriptValue x = Numeric(a), y = Numeric(b);
    if (x.IsInt() && y.IsInt()) return x.AsIntRaw() < y.AsIntRaw() ? -1 : (x.AsIntRaw() > y.AsIntRaw() ? 1 : 0);
    double dx = x.ToReal(), dy = y.ToReal();
    return dx < dy ? -1 : (dx > dy ? 1 : 0);
}

}  // namespace

int64_t IntDiv(int64_t a, int64_t b) {
    if (b == 0) ThrowRuntime("EDivByZero", msg::kDivByZero);
    // Dividing by -1 is done as a wrapping 0 - a, so the minimum int64 divided by -1 gives itself
    // instead of overflowing the division.
    if (b == -1) return WrapSub(0, a);
    return a / b;
}

int64_t IntMod(int64_t a, int64_t b) {
    if (b == 0) ThrowRuntime("EDivByZero", msg::kDivByZero);
    // x mod -1 is always 0; answering directly keeps the minimum int64 away from the % operator.
    if (b == -1) return 0;
    return a % b;
}

TScriptValue BinaryOp(TTok op, const TScriptValue& av, const TScriptValue& bv) {
    const TScriptValue& a = Deref(av);
    const TScriptValue& b = Deref(bv);
    // Null beats every operator, before any string rule: Null + "a" is Null.
    if (a.IsNull() || b.IsNull()) return TScriptValue::Null();
    if (op == TTok::Plus && a.IsStr() && IsStrish(b)) {
        // Concatenation needs a string on the left; the combined length is checked before the new
        // string is built.
        CheckStringLength(a.AsStrRaw().size() + b.AsStrRaw().size());
        return TScriptValue::StrMove(a.AsStrRaw() + b.AsStrRaw());
    }
    if (op == TTok::Plus && a.IsEmpty() && b.IsStr()) return b;
    if (op == TTok::KwAnd || op == TTok::KwOr || op == TTok::KwXor) {
        if (a.IsBool() && b.IsBool()) {
            bool x = a.AsBoolRaw(), y = b.AsBoolRaw();
            return TScriptValue::Bool(op == TTok::KwAnd ? (x && y) : op == TTok::KwOr ? (x || y) : (x != y));
        }
        // Unless both sides are Booleans, and/or/xor work bitwise on integers: True and 3 reads
        // True as -1 and gives 3.
        int64_t x = Numeric(a).ToInt(), y = Numeric(b).ToInt();
        return TScriptValue::Int(op == TTok::KwAnd ? (x & y) : op == TTok::KwOr ? (x | y) : (x ^ y));
    }
    TScriptValue x = Numeric(a), y = Numeric(b);
    bool ints = x.IsInt() && y.IsInt();
    switch (op) {
        case TTok::Plus:
            return ints ? TScriptValue::Int(WrapAdd(x.AsIntRaw(), y.AsIntRaw())) : TScriptValue::Real(x.ToReal() + y.ToReal());
        case TTok::Minus:
            return ints ? TScriptValue::Int(WrapSub(x.AsIntRaw(), y.AsIntRaw())) : TScriptValue::Real(x.ToReal() - y.ToReal());
        case TTok::Star:
            return ints ? TScriptValue::Int(WrapMul(x.AsIntRaw(), y.AsIntRaw())) : TScriptValue::Real(x.ToReal() * y.ToReal());
        // / always gives Real, so 7 / 2 is 3.5 even for two Int operands.
        case TTok::Slash: return TScriptValue::Real(RealDivide(x.ToReal(), y.ToReal()));
        case TTok::KwDiv: return TScriptValue::Int(IntDiv(x.ToInt(), y.ToInt()));
        case TTok::KwMod: return TScriptValue::Int(IntMod(x.ToInt(), y.ToInt()));
        case TTok::KwShl:
            // The count is masked to 0..63 and the shift is done unsigned: 1 shl 65 gives 2, and
            // -1 shr 60 gives 15 because no sign bit is shifted in.
            return TScriptValue::Int(static_cast<int64_t>(static_cast<uint64_t>(x.ToInt()) << (y.ToInt() & 63)));
        case TTok::KwShr:
            return TScriptValue::Int(static_cast<int64_t>(static_cast<uint64_t>(x.ToInt()) >> (y.ToInt() & 63)));
        default: InvalidOp();
    }
}

TScriptValue UnaryOp(TTok op, const TScriptValue& av) {
    const TScriptValue& a = Deref(av);
    if (a.IsNull()) return a;
    if (op == TTok::KwNot) {
        if (a.IsBool()) return TScriptValue::Bool(!a.AsBoolRaw());
        // A string gives the negation of its ToBool reading; any other non-Boolean gets the
        // bitwise complement, so not 0 is -1.
        if (a.IsStr()) return TScriptValue::Bool(!a.ToBool());
        return TScriptValue::Int(~Numeric(a).ToInt());
    }
    TScriptValue x = Numeric(a);
    if (x.IsInt()) return TScriptValue::Int(WrapSub(0, x.AsIntRaw()));
    return TScriptValue::Real(-x.AsRealRaw());
}

bool ValuesEqual(const TScriptValue& av, const TScriptValue& bv) {
    const TScriptValue& a = Deref(av);
    const TScriptValue& b = Deref(bv);
    if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
    if (a.IsInt() && b.IsInt()) return a.AsIntRaw() == b.AsIntRaw();
    if (a.IsStr() && b.IsStr()) return a.AsStrRaw() == b.AsStrRaw();
    if (a.IsBool() && b.IsBool()) return a.AsBoolRaw() == b.AsBoolRaw();
    if (a.IsObj() || b.IsObj()) {
        // Objects compare by identity; Empty counts as no object, and any other kind against an
        // object throws.
        auto obj = [](const TScriptValue& v) -> const void* {
            if (v.IsObj()) return v.AsObjRaw();
            if (v.IsEmpty()) return nullptr;
            InvalidOp();
        };
        return obj(a) == obj(b);
    }
    if (a.IsArr() || b.IsArr()) InvalidOp();
    // Remaining pairs go through Order, so "1" = 1 is true once the string is read as a number.
    return Order(a, b) == 0;
}

bool CompareOp(TTok op, const TScriptValue& av, const TScriptValue& bv) {
    const TScriptValue& a = Deref(av);
    const TScriptValue& b = Deref(bv);
    if (op == TTok::Eq) return ValuesEqual(a, b);
    if (op == TTok::Ne) return !ValuesEqual(a, b);
    int c;
    // Null sorts below every other value and level with itself: Null < 5 and Null <= Null are both
    // true.
    if (a.IsNull() || b.IsNull()) c = a.IsNull() ? (b.IsNull() ? 0 : -1) : 1;
    else c = Order(a, b);
    switch (op) {
        case TTok::Lt: return c < 0;
        case TTok::Le: return c <= 0;
        case TTok::Gt: return c > 0;
        case TTok::Ge: return c >= 0;
        default: InvalidOp();
    }
}

}  // namespace zr
