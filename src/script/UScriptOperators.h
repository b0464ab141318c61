// The operators on variant values, shared by the interpreter and the constant folding of the checker.
// Null propagates through arithmetic; a string meeting a number is read as a number (variant rules).
#pragma once

#include "UScriptLexer.h"
#include "UScriptValue.h"

namespace zr {

// + - * / div mod shl shr and or xor (the non-short-circuit forms).
TScriptValue BinaryOp(TTok op, const TScriptValue& a, const TScriptValue& b);
// unary - and not.
TScriptValue UnaryOp(TTok op, const TScriptValue& a);
// = <> < > <= >=; Null equals only Null and is less than every other value.
bool CompareOp(TTok op, const TScriptValue& a, const TScriptValue& b);
bool ValuesEqual(const TScriptValue& a, const TScriptValue& b);
// A condition of if/while/until: converted to a boolean when it runs.
inline bool Truth(const TScriptValue& v) { return v.IsBool() ? v.AsBoolRaw() : v.ToBool(); }

// Integer arithmetic that wraps instead of overflowing.
inline int64_t WrapAdd(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b)); }
inline int64_t WrapSub(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b)); }
inline int64_t WrapMul(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b)); }
// div and mod truncate toward zero; throws "Division durch Null".
int64_t IntDiv(int64_t a, int64_t b);
int64_t IntMod(int64_t a, int64_t b);

}  // namespace zr
