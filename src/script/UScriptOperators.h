// The operators on variant values, shared by the interpreter and the constant folding of the checker.
// Null propagates through arithmetic; a string meeting a number is read as a number (variant rules).
#pragma once

#include "UScriptLexer.h"
#include "UScriptValue.h"

namespace zr {

// = <> < > <= >=: the operators whose result is a Boolean.
constexpr bool IsComparison(TTok op) {
    switch (op) {
        case TTok::Eq:
        case TTok::Ne:
        case TTok::Lt:
        case TTok::Le:
        case TTok::Gt:
        case TTok::Ge: return true;
        default: return false;
    }
}

// + - * / div mod shl shr and or xor (the non-short-circuit forms).
TScriptValue BinaryOp(TTok op, const TScriptValue& a, const TScriptValue& b);
// unary - and not.
TScriptValue UnaryOp(TTok op, const TScriptValue& a);
// = <> < > <= >=; Null equals only Null and is less than every other value.
bool CompareOp(TTok op, const TScriptValue& a, const TScriptValue& b);
bool ValuesEqual(const TScriptValue& a, const TScriptValue& b);
// Any of the above: a comparison gives a Boolean value, every other operator goes to BinaryOp.
inline TScriptValue BinaryOrCompareOp(TTok op, const TScriptValue& a, const TScriptValue& b) {
    return IsComparison(op) ? TScriptValue::Bool(CompareOp(op, a, b)) : BinaryOp(op, a, b);
}
// A condition of if/while/until: converted to a boolean when it runs.
inline bool Truth(const TScriptValue& v) { return v.IsBool() ? v.AsBoolRaw() : v.ToBool(); }

// Integer arithmetic that wraps instead of overflowing.
inline int64_t WrapAdd(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b)); }
inline int64_t WrapSub(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b)); }
inline int64_t WrapMul(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b)); }
// div and mod truncate toward zero; throws "Division durch Null".
int64_t IntDiv(int64_t a, int64_t b);
int64_t IntMod(int64_t a, int64_t b);

// The integer fast path: x op y for two integer operands, the one place of the integer rules of the
// operators that have one (+ - * div mod and the comparisons). Arithmetic hands its value to `integer`,
// a comparison its outcome to `boolean`; any other operator gives `other()`. One jump on the operator,
// so the interpreter's nodes call it whenever both operands happen to be integers.
template <class FInt, class FBool, class FOther>
inline auto IntFastPath(TTok op, int64_t x, int64_t y, FInt integer, FBool boolean, FOther other) {
    switch (op) {
        case TTok::Plus: return integer(WrapAdd(x, y));
        case TTok::Minus: return integer(WrapSub(x, y));
        case TTok::Star: return integer(WrapMul(x, y));
        case TTok::KwDiv: return integer(IntDiv(x, y));
        case TTok::KwMod: return integer(IntMod(x, y));
        case TTok::Eq: return boolean(x == y);
        case TTok::Ne: return boolean(x != y);
        case TTok::Lt: return boolean(x < y);
        case TTok::Le: return boolean(x <= y);
        case TTok::Gt: return boolean(x > y);
        case TTok::Ge: return boolean(x >= y);
        default: return other();
    }
}
// Whether op has an integer fast path: tries it on 0 and 1, which cannot fail, so the switch above stays
// the only list of those operators.
inline bool HasIntFastPath(TTok op) {
    return IntFastPath(op, 0, 1, [](int64_t) { return true; }, [](bool) { return true; }, [] { return false; });
}
// x op y as a value (Int, or Bool for a comparison); `other()` when op has no integer fast path.
template <class FOther>
inline TScriptValue IntBinaryOp(TTok op, int64_t x, int64_t y, FOther other) {
    return IntFastPath(
        op, x, y, [](int64_t v) { return TScriptValue::Int(v); }, [](bool v) { return TScriptValue::Bool(v); }, other);
}
// x op y for a comparison op (false for any other operator).
inline bool IntCompare(TTok op, int64_t x, int64_t y) {
    return IntFastPath(op, x, y, [](int64_t) { return false; }, [](bool v) { return v; }, [] { return false; });
}

}  // namespace zr
