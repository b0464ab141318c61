/*
 * Defines the dialect's static types and the rules that apply them. Built-in types sit in one
 * function-static table, so each getter returns the same address every time, while array types
 * made during compilation are owned by a TTypePool. The checker asks Assignable and VarCompatible
 * about pairs of types. At run time DefaultValue gives a variable its first value, and
 * StoreConverted reshapes each value stored into a typed variable, wrapping integers to their
 * width.
 */
#include "UScriptTypes.h"

#include "UScriptClass.h"
#include "UScriptError.h"
#include "UScriptMessages.h"
#include "text/UCodePage.h"

namespace zr {

namespace {

TScriptType Make(TTypeKind kind, const char* name, TIntWidth width = TIntWidth::Int64) {
    TScriptType t;
    t.kind = kind;
    t.name = name;
    t.width = width;
    return t;
}

struct TNamedType {
    const char* name;
    TScriptType type;
};

// Pointer is treated as a Variant; Real, Currency and the date types all share the Real kind, and
// several names share a width, e.g. Integer and Longint.
const std::vector<TNamedType>& NamedTypes() {
    static const std::vector<TNamedType> types = {
        {"Variant", Make(TTypeKind::Variant, "Variant")},
        {"Pointer", Make(TTypeKind::Variant, "Pointer")},
        {"Integer", Make(TTypeKind::Integer, "Integer", TIntWidth::Integer)},
        {"Longint", Make(TTypeKind::Integer, "Longint", TIntWidth::Integer)},
        {"Cardinal", Make(TTypeKind::Integer, "Cardinal", TIntWidth::Cardinal)},
        {"Longword", Make(TTypeKind::Integer, "Longword", TIntWidth::Cardinal)},
        {"Byte", Make(TTypeKind::Integer, "Byte", TIntWidth::Byte)},
        {"ShortInt", Make(TTypeKind::Integer, "ShortInt", TIntWidth::ShortInt)},
        {"Word", Make(TTypeKind::Integer, "Word", TIntWidth::Word)},
        {"SmallInt", Make(TTypeKind::Integer, "SmallInt", TIntWidth::SmallInt)},
        {"Int64", Make(TTypeKind::Integer, "Int64", TIntWidth::Int64)},
        {"Boolean", Make(TTypeKind::Boolean, "Boolean")},
        {"Real", Make(TTypeKind::Real, "Real")},
        {"Single", Make(TTypeKind::Real, "Single")},
        {"Double", Make(TTypeKind::Real, "Double")},
        {"Extended", Make(TTypeKind::Real, "Extended")},
        {"Currency", Make(TTypeKind::Real, "Currency")},
        {"TDate", Make(TTypeKind::Real, "TDate")},
        {"TTime", Make(TTypeKind::Real, "TTime")},
        {"TDateTime", Make(TTypeKind::Real, "TDateTime")},
        {"Char", Make(TTypeKind::Char, "Char")},
        {"AnsiChar", Make(TTypeKind::Char, "AnsiChar")},
        {"String", Make(TTypeKind::String, "String")},
        {"AnsiString", Make(TTypeKind::String, "AnsiString")},
        {"WideString", Make(TTypeKind::String, "WideString")},
    };
    return types;
}

// Exact, case-sensitive match used by the fixed getters below; BuiltinType is the case-insensitive
// lookup for names written in scripts.
const TScriptType* Named(const char* name) {
    for (const auto& t : NamedTypes())
        if (std::string_view(t.name) == name) return &t.type;
    return nullptr;
}

// Truncates to the width's bits and reinterprets the sign, so 300 stored in a Byte becomes 44, 200
// in a ShortInt becomes -56 and -1 in a Cardinal becomes 4294967295.
int64_t Wrap(int64_t v, TIntWidth width) {
    switch (width) {
        case TIntWidth::Byte: return static_cast<uint8_t>(v);
        case TIntWidth::ShortInt: return static_cast<int8_t>(v);
        case TIntWidth::Word: return static_cast<uint16_t>(v);
        case TIntWidth::SmallInt: return static_cast<int16_t>(v);
        case TIntWidth::Integer: return static_cast<int32_t>(v);
        case TIntWidth::Cardinal: return static_cast<uint32_t>(v);
        case TIntWidth::Int64: return v;
    }
    return v;
}

// A class type with no class attached accepts, and is accepted by, any class; otherwise the source
// must descend from the target.
bool ClassAccepts(const TScriptType* target, const TScriptType* source) {
    if (!target->cls || !source->cls) return true;
    return source->cls->InheritsFrom(target->cls);
}

}  // namespace

const TScriptType* VariantType() { return Named("Variant"); }
const TScriptType* IntegerType() { return Named("Integer"); }
const TScriptType* Int64Type() { return Named("Int64"); }
const TScriptType* RealType() { return Named("Double"); }
const TScriptType* StringType() { return Named("String"); }
const TScriptType* CharType() { return Named("Char"); }
const TScriptType* BooleanType() { return Named("Boolean"); }

const TScriptType* VoidType() {
    static const TScriptType t = Make(TTypeKind::Void, "Void");
    return &t;
}

const TScriptType* NilType() {
    static const TScriptType t = Make(TTypeKind::Nil, "nil");
    return &t;
}

const TScriptType* SetType() {
    static const TScriptType t = [] {
        TScriptType s = Make(TTypeKind::Set, "Set");
        s.element = VariantType();
        return s;
    }();
    return &t;
}

const TScriptType* OpenArrayType() {
    static const TScriptType t = [] {
        TScriptType s = Make(TTypeKind::Array, "array of const");
        s.element = VariantType();
        s.dynamic = true;
        return s;
    }();
    return &t;
}

const TScriptType* BuiltinType(std::string_view name) {
    for (const auto& t : NamedTypes())
        if (SameTextAscii(name, t.name)) return &t.type;
    return nullptr;
}

// A deque keeps earlier elements in place on push_back, so the pointers handed out stay valid
// while the pool lives. Dynamic arrays ignore the bounds passed and get 0..0.
const TScriptType* TTypePool::Array(const TScriptType* element, bool dynamic, int64_t low, int64_t high) {
    TScriptType t;
    t.kind = TTypeKind::Array;
    t.element = element;
    t.dynamic = dynamic;
    t.low = dynamic ? 0 : low;
    t.high = dynamic ? 0 : high;
    t.name = "array of " + element->name;
    types_.push_back(std::move(t));
    return &types_.back();
}

bool Assignable(const TScriptType* target, const TScriptType* source) {
    // Void is checked before Variant, so a Void value is refused even by a Variant target.
    if (source->kind == TTypeKind::Void || target->kind == TTypeKind::Void) return false;
    if (target->kind == TTypeKind::Variant || source->kind == TTypeKind::Variant) return true;
    switch (target->kind) {
        // An Integer target refuses Real sources, while a Real target takes both numeric kinds; a
        // Char target takes any string, whose length StoreConverted cuts at run time.
        case TTypeKind::Integer: return source->kind == TTypeKind::Integer;
        case TTypeKind::Real: return source->IsNumeric();
        case TTypeKind::String:
        case TTypeKind::Char: return source->IsStringLike();
        case TTypeKind::Boolean: return source->kind == TTypeKind::Boolean;
        case TTypeKind::Class:
            return source->kind == TTypeKind::Nil || (source->kind == TTypeKind::Class && ClassAccepts(target, source));
        // Array targets take any array or set literal; element types are not compared here.
        case TTypeKind::Array: return source->kind == TTypeKind::Array || source->kind == TTypeKind::Set;
        default: return false;
    }
}

// Stricter than Assignable: the kinds must match, so a Real formal refuses an Integer variable and
// a class formal refuses nil, though integer widths are not compared.
bool VarCompatible(const TScriptType* formal, const TScriptType* actual) {
    if (formal->kind == TTypeKind::Variant) return true;
    if (formal->kind == TTypeKind::Class) return actual->kind == TTypeKind::Class && ClassAccepts(formal, actual);
    if (formal->IsStringLike()) return actual->IsStringLike();
    return formal->kind == actual->kind;
}

TScriptValue DefaultValue(const TScriptType* type) {
    switch (type->kind) {
        case TTypeKind::Integer: return TScriptValue::Int(0);
        case TTypeKind::Real: return TScriptValue::Real(0);
        case TTypeKind::String: return TScriptValue::Str("");
        // A Char defaults to one NUL byte, not an empty string, matching what StoreConverted gives
        // an empty Char.
        case TTypeKind::Char: return TScriptValue::Str(std::string(1, '\0'));
        case TTypeKind::Boolean: return TScriptValue::Bool(false);
        case TTypeKind::Class: return TScriptValue::Object(nullptr);
        case TTypeKind::Array: {
            // A bounded array [1..5] gets 5 - 1 + 1 = 5 elements from index 1, while the default
            // bounds 0..-1 give none and a negative count is clamped to 0; each element takes its
            // own type's default, recursively.
            int64_t count = type->dynamic ? 1 : type->high - type->low + 1;
            if (count < 0) count = 0;
            std::vector<TScriptValue> items(static_cast<size_t>(count), DefaultValue(type->element));
            return TScriptValue::Array(type->low, std::move(items));
        }
        case TTypeKind::Void: return {};
        default: return TScriptValue::Null();
    }
}

void StoreConverted(TScriptValue& target, TScriptValue&& value, const TScriptType* type) {
    // A var-parameter reference is followed to a copy of its target, so the reference itself is
    // never stored.
    if (value.IsRef()) {
        TScriptValue copy(*value.AsRefRaw());
        StoreConverted(target, std::move(copy), type);
        return;
    }
    switch (type->kind) {
        case TTypeKind::Integer:
            // Non-integers go through ToInt, so a Real 2.5 rounds to 2 before wrapping to the
            // width.
            target = TScriptValue::Int(Wrap(value.IsInt() ? value.AsIntRaw() : value.ToInt(), type->width));
            return;
        case TTypeKind::Real:
            target = TScriptValue::Real(value.IsReal() ? value.AsRealRaw() : value.ToReal());
            return;
        case TTypeKind::String:
            // An existing string keeps its shared buffer; anything else is formatted into new
            // text.
            if (value.IsStr()) target = std::move(value);
            else target = TScriptValue::StrMove(value.ToStr());
            return;
        case TTypeKind::Char: {
            std::string s = value.ToStr();
            // Only the first byte is kept: "abc" becomes "a", and "" becomes a NUL byte.
            target = TScriptValue::StrMove(s.empty() ? std::string(1, '\0') : s.substr(0, 1));
            return;
        }
        case TTypeKind::Boolean:
            target = TScriptValue::Bool(value.ToBool());
            return;
        case TTypeKind::Class:
            if (value.IsObj()) target = std::move(value);
            else if (value.IsEmpty() || value.IsNull()) target = TScriptValue::Object(nullptr);
            else ThrowRuntime("EVariantTypeCastError", msg::CannotConvert(value.TypeName(), type->name));
            return;
        case TTypeKind::Array:
            // An array is stored as is, whatever its bounds or element values; Null or Empty
            // becomes a fresh default array of the target type.
            if (value.IsArr()) target = std::move(value);
            else if (value.IsNull() || value.IsEmpty()) target = DefaultValue(type);
            else ThrowRuntime("EVariantTypeCastError", msg::CannotConvert(value.TypeName(), "Array"));
            return;
        default:
            target = std::move(value);
            return;
    }
}

// Copies first because StoreConverted consumes its source.
TScriptValue Converted(const TScriptValue& value, const TScriptType* type) {
    TScriptValue out;
    TScriptValue copy(value);
    StoreConverted(out, std::move(copy), type);
    return out;
}

}  // namespace zr
