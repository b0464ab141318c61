// TScriptValue: the variant every script value is. 16 bytes; integers, reals and booleans live inline,
// strings and arrays are shared reference-counted buffers copied on write, objects are counted references.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zr {

class TScriptObject;
class TScriptClass;
struct TScriptStringRep;
struct TScriptArrayRep;

// Limits that keep a hostile script from exhausting memory: longer strings and arrays are run-time errors.
#ifdef ZR_FUZZING
inline constexpr size_t kScriptMaxString = size_t{1} << 22;
inline constexpr size_t kScriptMaxArray = size_t{1} << 18;
#else
inline constexpr size_t kScriptMaxString = size_t{1} << 30;
inline constexpr size_t kScriptMaxArray = size_t{1} << 27;
#endif
// Throws "out of memory" (EOutOfMemory) when a string of `length` bytes would pass the limit, or when a new
// buffer of that size would not fit what is left of the run's memory budget.
void CheckStringLength(size_t length);

// What script values of this thread hold (string and array buffers, list items), and the budget of the
// run in progress: growth past it ends the run with "Zu wenig Arbeitsspeicher". Values count what they
// hold where they are made or grow, and give it back when freed; one addition and one compare each.
struct TScriptMemory {
    int64_t used = 0;
    int64_t budget = INT64_MAX;  // no run: no limit
};
inline constinit thread_local TScriptMemory tScriptMemory;
// Undoes the growth and ends the run.
[[noreturn]] void ScriptMemoryExceeded(int64_t bytes);
inline void ScriptMemoryGrow(int64_t bytes) {
    TScriptMemory& m = tScriptMemory;
    m.used += bytes;
    if (m.used > m.budget) [[unlikely]] ScriptMemoryExceeded(bytes);
}
inline void ScriptMemoryShrink(int64_t bytes) { tScriptMemory.used -= bytes; }

enum class TScriptValueKind : uint8_t { Empty, Null, Int, Real, Bool, Str, Obj, Arr, Ref };

class TScriptValue {
public:
    TScriptValue() { u_.i = 0; }
    // Copies and moves are inline for the scalar kinds; only shared buffers take the slow path.
    TScriptValue(const TScriptValue& other) : kind_(other.kind_), u_(other.u_) {
        if (kind_ >= TScriptValueKind::Str) Retain();
    }
    TScriptValue(TScriptValue&& other) noexcept : kind_(other.kind_), u_(other.u_) { other.kind_ = TScriptValueKind::Empty; }
    TScriptValue& operator=(const TScriptValue& other) {
        if (kind_ < TScriptValueKind::Str && other.kind_ < TScriptValueKind::Str) {
            kind_ = other.kind_;
            u_ = other.u_;
            return *this;
        }
        return AssignSlow(other);
    }
    TScriptValue& operator=(TScriptValue&& other) noexcept {
        if (kind_ < TScriptValueKind::Str) {
            kind_ = other.kind_;
            u_ = other.u_;
            other.kind_ = TScriptValueKind::Empty;
            return *this;
        }
        return MoveAssignSlow(std::move(other));
    }
    ~TScriptValue() { if (kind_ >= TScriptValueKind::Str) Release(); }

    // The scalar makers are inline: every arithmetic step makes one.
    static TScriptValue Null() { return TScriptValue(TScriptValueKind::Null, 0); }
    static TScriptValue Int(int64_t v) { return TScriptValue(TScriptValueKind::Int, v); }
    static TScriptValue Real(double v) {
        TScriptValue out(TScriptValueKind::Real, 0);
        out.u_.d = v;
        return out;
    }
    static TScriptValue Bool(bool v) {
        TScriptValue out(TScriptValueKind::Bool, 0);
        out.u_.b = v;
        return out;
    }
    static TScriptValue Str(std::string_view v);
    static TScriptValue StrMove(std::string&& v);
    static TScriptValue Object(TScriptObject* object);  // nullptr is nil
    static TScriptValue Array(int64_t low, std::vector<TScriptValue> items);
    // An internal reference to another value (a var parameter); never visible to scripts.
    static TScriptValue Ref(TScriptValue* target);

    TScriptValueKind Kind() const { return kind_; }
    bool IsEmpty() const { return kind_ == TScriptValueKind::Empty; }
    bool IsNull() const { return kind_ == TScriptValueKind::Null; }
    bool IsInt() const { return kind_ == TScriptValueKind::Int; }
    bool IsReal() const { return kind_ == TScriptValueKind::Real; }
    bool IsNumber() const { return kind_ == TScriptValueKind::Int || kind_ == TScriptValueKind::Real; }
    bool IsBool() const { return kind_ == TScriptValueKind::Bool; }
    bool IsStr() const { return kind_ == TScriptValueKind::Str; }
    bool IsObj() const { return kind_ == TScriptValueKind::Obj; }
    bool IsArr() const { return kind_ == TScriptValueKind::Arr; }
    bool IsRef() const { return kind_ == TScriptValueKind::Ref; }

    // Raw accessors: only valid for the matching kind.
    int64_t AsIntRaw() const { return u_.i; }
    double AsRealRaw() const { return u_.d; }
    bool AsBoolRaw() const { return u_.b; }
    const std::string& AsStrRaw() const;
    TScriptObject* AsObjRaw() const { return u_.o; }
    TScriptArrayRep* AsArrRaw() const { return u_.a; }
    TScriptValue* AsRefRaw() const { return u_.r; }

    // Sets an integer in place without touching a previous buffer (the caller knows it held none).
    void SetIntFast(int64_t v) { kind_ = TScriptValueKind::Int; u_.i = v; }

    // Conversions with the variant rules; a value that cannot convert throws a run-time script error.
    int64_t ToInt() const;
    double ToReal() const;
    bool ToBool() const;
    std::string ToStr() const;
    TScriptObject* ToObj() const;

    // Strings and arrays: a buffer of our own that may be changed (copied first when shared).
    std::string& MutableStr();
    std::vector<TScriptValue>& MutableItems();
    int64_t ArrayLow() const;
    size_t ArrayLength() const;
    const std::vector<TScriptValue>& Items() const;

    // The name Delphi's VarType and error messages use ("Integer", "String", "Null", ...).
    const char* TypeName() const;
    // VarType's code (varEmpty 0, varNull 1, varInteger 3, varDouble 5, varBoolean 11, varString 256, ...).
    int VarTypeCode() const;

private:
    TScriptValue(TScriptValueKind kind, int64_t bits) : kind_(kind) { u_.i = bits; }
    void Release();
    void Retain();
    TScriptValue& AssignSlow(const TScriptValue& other);
    TScriptValue& MoveAssignSlow(TScriptValue&& other) noexcept;

    TScriptValueKind kind_ = TScriptValueKind::Empty;
    union {
        int64_t i;
        double d;
        bool b;
        TScriptStringRep* s;
        TScriptArrayRep* a;
        TScriptObject* o;
        TScriptValue* r;
    } u_;
};

struct TScriptStringRep {
    int32_t refs = 1;
    std::string text;
    int64_t counted = 0;  // bytes given to tScriptMemory for this buffer
};

struct TScriptArrayRep {
    int32_t refs = 1;
    int64_t low = 0;
    std::vector<TScriptValue> items;
    int64_t counted = 0;
};

using TScriptArgs = std::vector<TScriptValue>;

}  // namespace zr
