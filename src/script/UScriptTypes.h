// Static types of the dialect: what the checker knows of a name or expression, the initial value of a
// variable and the conversion a typed variable applies when it is stored into.
#pragma once

#include "UScriptValue.h"

#include <deque>
#include <memory>
#include <string>
#include <string_view>

namespace zr {

class TScriptClass;

enum class TTypeKind : uint8_t { Void, Variant, Integer, Real, String, Char, Boolean, Array, Class, Nil, Set };
// The stored width of an integer type: storing wraps to it, as the typed variables of Delphi do.
enum class TIntWidth : uint8_t { Byte, ShortInt, Word, SmallInt, Integer, Cardinal, Int64 };

struct TScriptType {
    TTypeKind kind = TTypeKind::Variant;
    TIntWidth width = TIntWidth::Int64;
    std::string name;                       // as shown in messages and hints
    const TScriptType* element = nullptr;   // Array
    bool dynamic = false;                   // Array: "array of T"
    int64_t low = 0, high = -1;             // Array with bounds
    TScriptClass* cls = nullptr;            // Class

    bool IsNumeric() const { return kind == TTypeKind::Integer || kind == TTypeKind::Real; }
    bool IsStringLike() const { return kind == TTypeKind::String || kind == TTypeKind::Char; }
};

// The built-in types, one instance each.
const TScriptType* VariantType();
const TScriptType* IntegerType();   // Integer (32 bits)
const TScriptType* Int64Type();
const TScriptType* RealType();      // Double
const TScriptType* StringType();
const TScriptType* CharType();
const TScriptType* BooleanType();
const TScriptType* VoidType();
const TScriptType* NilType();
const TScriptType* SetType();       // a set or array literal "[...]"
const TScriptType* OpenArrayType(); // "array of const"
// A named built-in type ("integer", "TDateTime", ...; case ignored), or nullptr.
const TScriptType* BuiltinType(std::string_view name);

// Owns the array types made while compiling.
class TTypePool {
public:
    const TScriptType* Array(const TScriptType* element, bool dynamic, int64_t low, int64_t high);
private:
    std::deque<TScriptType> types_;
};

// Whether a value of type `source` may be stored into `target` (assignment compatibility).
bool Assignable(const TScriptType* target, const TScriptType* source);
// Whether a variable of type `actual` may be passed to a var parameter of type `formal`.
bool VarCompatible(const TScriptType* formal, const TScriptType* actual);

// The initial value of a variable: numbers 0, booleans false, strings empty, objects nil, variants null,
// arrays with their elements (a dynamic array starts with one element).
TScriptValue DefaultValue(const TScriptType* type);
// Converts `value` for storing into a variable of `type`; throws a run-time error when it cannot.
void StoreConverted(TScriptValue& target, TScriptValue&& value, const TScriptType* type);
TScriptValue Converted(const TScriptValue& value, const TScriptType* type);

}  // namespace zr
