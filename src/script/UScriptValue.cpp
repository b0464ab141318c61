/*
 * Implements the out-of-line parts of the value variant: conversions between kinds, copy-on-write
 * access to shared string and array buffers, reference counting, and the per-thread memory
 * accounting that bounds a run. Every string or array buffer records in its counted field the
 * bytes it has charged to tScriptMemory. The makers charge on creation, Recount adjusts after
 * growth, and Release returns the charge when the last reference goes. Growth past the budget
 * undoes its charge and aborts the run with EScriptAbort.
 */
#include "UScriptValue.h"

#include "UScriptError.h"
#include "UScriptMessages.h"
#include "UScriptObject.h"
#include "text/UCodePage.h"
#include "text/UFormat.h"
#include "text/UTextConvert.h"

#include <cmath>
#include <limits>

namespace zr {

namespace {

// Shared empties let the read accessors below return a reference for values of the wrong kind.
const std::string& EmptyString() {
    static const std::string empty;
    return empty;
}

const std::vector<TScriptValue>& EmptyItems() {
    static const std::vector<TScriptValue> empty;
    return empty;
}

[[noreturn]] void CannotConvert(const TScriptValue& v, const char* to) {
    ThrowRuntime("EVariantTypeCastError", msg::CannotConvert(v.TypeName(), to));
}

int64_t RoundToInt(double d, const TScriptValue& v) {
    // The bounds lie just inside the Int64 range so the cast cannot overflow; NaN fails both
    // compares and is refused as well.
    if (!(d > -9.2e18 && d < 9.2e18)) CannotConvert(v, "Int64");
    return static_cast<int64_t>(std::nearbyint(d));  // ties to even, as Delphi's Round
}

// Brings the count of a buffer up to what it holds now (it may have grown since it was last counted).
void Recount(TScriptStringRep& r) {
    // Charges capacity rather than size, since that is what the buffer holds; the difference,
    // positive or negative, is applied.
    int64_t now = static_cast<int64_t>(r.text.capacity());
    if (now != r.counted) {
        ScriptMemoryGrow(now - r.counted);
        r.counted = now;
    }
}

void Recount(TScriptArrayRep& r) {
    int64_t now = static_cast<int64_t>(r.items.capacity() * sizeof(TScriptValue));
    if (now != r.counted) {
        ScriptMemoryGrow(now - r.counted);
        r.counted = now;
    }
}

}  // namespace

void ScriptMemoryExceeded(int64_t bytes) {
    // Takes back the charge ScriptMemoryGrow just added, so used again matches the buffers that
    // exist.
    tScriptMemory.used -= bytes;
    throw EScriptAbort("EOutOfMemory", msg::kOutOfMemory);
}

void CheckStringLength(size_t length) {
    // Passing the fixed cap is an ordinary run-time error, while not fitting the budget aborts the
    // run as EScriptAbort.
    if (length > kScriptMaxString) ThrowRuntime("EOutOfMemory", msg::kOutOfMemory);
    // The new text must fit the run's memory before it is made: counted only afterwards, a doubling
    // string would hold twice the budget for a moment.
    if (static_cast<int64_t>(length) > tScriptMemory.budget - tScriptMemory.used)
        throw EScriptAbort("EOutOfMemory", msg::kOutOfMemory);
}

TScriptValue& TScriptValue::AssignSlow(const TScriptValue& other) {
    // Copying first retains the other value's buffer before this value's old one is released,
    // which matters when the other value lives inside that old buffer.
    if (this != &other) {
        TScriptValue copy(other);
        *this = std::move(copy);
    }
    return *this;
}

TScriptValue& TScriptValue::MoveAssignSlow(TScriptValue&& other) noexcept {
    if (this != &other) {
        // The old payload is saved before the fields are overwritten; the source is left Empty so
        // its destructor releases nothing.
        TScriptValueKind oldKind = kind_;
        auto oldU = u_;
        kind_ = other.kind_;
        u_ = other.u_;
        other.kind_ = TScriptValueKind::Empty;
        if (oldKind >= TScriptValueKind::Str) {
            // Released after the move so that assigning a value to the buffer that holds it stays safe.
            TScriptValue old;
            // The temporary takes over the old payload, and its destructor releases it when the
            // block ends.
            old.kind_ = oldKind;
            old.u_ = oldU;
        }
    }
    return *this;
}

void TScriptValue::Retain() {
    switch (kind_) {
        case TScriptValueKind::Str: ++u_.s->refs; break;
        case TScriptValueKind::Arr: ++u_.a->refs; break;
        case TScriptValueKind::Obj: if (u_.o) u_.o->AddRef(); break;
        default: break;
    }
}

void TScriptValue::Release() {
    switch (kind_) {
        case TScriptValueKind::Str:
            // The last reference returns the buffer's charge to the budget before deleting it.
            if (--u_.s->refs == 0) {
                ScriptMemoryShrink(u_.s->counted);
                delete u_.s;
            }
            break;
        case TScriptValueKind::Arr:
            if (--u_.a->refs == 0) {
                ScriptMemoryShrink(u_.a->counted);
                delete u_.a;
            }
            break;
        case TScriptValueKind::Obj: if (u_.o) u_.o->ReleaseRef(); break;
        default: break;
    }
    kind_ = TScriptValueKind::Empty;
}

TScriptValue TScriptValue::Str(std::string_view x) { return StrMove(std::string(x)); }

TScriptValue TScriptValue::StrMove(std::string&& x) {
    // The charge is made before the buffer is wrapped, so a throw on an exceeded budget leaves no
    // half-made value behind.
    int64_t bytes = static_cast<int64_t>(x.capacity());
    ScriptMemoryGrow(bytes);
    TScriptValue v;
    v.kind_ = TScriptValueKind::Str;
    v.u_.s = new TScriptStringRep{1, std::move(x), bytes};
    return v;
}

TScriptValue TScriptValue::Object(TScriptObject* object) {
    TScriptValue v;
    v.kind_ = TScriptValueKind::Obj;
    v.u_.o = object;
    if (object) object->AddRef();
    return v;
}

TScriptValue TScriptValue::Array(int64_t low, std::vector<TScriptValue> items) {
    int64_t bytes = static_cast<int64_t>(items.capacity() * sizeof(TScriptValue));
    ScriptMemoryGrow(bytes);
    TScriptValue v;
    v.kind_ = TScriptValueKind::Arr;
    v.u_.a = new TScriptArrayRep{1, low, std::move(items), bytes};
    return v;
}

// Retain and Release do nothing for Ref, so the target is neither counted nor kept alive and must
// outlive this value.
TScriptValue TScriptValue::Ref(TScriptValue* target) {
    TScriptValue v;
    v.kind_ = TScriptValueKind::Ref;
    v.u_.r = target;
    return v;
}

// Any other kind reads as empty text rather than throwing.
const std::string& TScriptValue::AsStrRaw() const { return kind_ == TScriptValueKind::Str ? u_.s->text : EmptyString(); }

int64_t TScriptValue::ToInt() const {
    switch (kind_) {
        case TScriptValueKind::Int: return u_.i;
        case TScriptValueKind::Real: return RoundToInt(u_.d, *this);
        case TScriptValueKind::Bool: return u_.b ? -1 : 0;  // a variant's True is -1
        case TScriptValueKind::Empty: return 0;
        case TScriptValueKind::Str: {
            const std::string& s = u_.s->text;
            int64_t i = 0;
            // Integer text is tried first, then real text rounded: "2.5" gives 2 and "3.5" gives
            // 4, ties going to even.
            if (TryStrToInt64(s, i)) return i;
            double d = 0;
            if (TryStrToFloat(s, d)) return RoundToInt(d, *this);
            CannotConvert(*this, "Integer");
        }
        case TScriptValueKind::Ref: return u_.r->ToInt();
        default: CannotConvert(*this, "Integer");
    }
}

double TScriptValue::ToReal() const {
    switch (kind_) {
        case TScriptValueKind::Int: return static_cast<double>(u_.i);
        case TScriptValueKind::Real: return u_.d;
        case TScriptValueKind::Bool: return u_.b ? -1.0 : 0.0;
        case TScriptValueKind::Empty: return 0.0;
        case TScriptValueKind::Str: {
            double d = 0;
            if (TryStrToFloat(u_.s->text, d)) return d;
            CannotConvert(*this, "Double");
        }
        case TScriptValueKind::Ref: return u_.r->ToReal();
        default: CannotConvert(*this, "Double");
    }
}

bool TScriptValue::ToBool() const {
    switch (kind_) {
        case TScriptValueKind::Bool: return u_.b;
        case TScriptValueKind::Int: return u_.i != 0;
        case TScriptValueKind::Real: return u_.d != 0.0;
        case TScriptValueKind::Empty: return false;
        case TScriptValueKind::Str: {
            const std::string& s = u_.s->text;
            // The words are matched ignoring case, then numeric text counts as true when nonzero:
            // "TRUE" is true, "0.0" false, and "abc" throws.
            if (SameTextAscii(s, "true")) return true;
            if (SameTextAscii(s, "false")) return false;
            double d = 0;
            if (TryStrToFloat(s, d)) return d != 0.0;
            CannotConvert(*this, "Boolean");
        }
        case TScriptValueKind::Ref: return u_.r->ToBool();
        default: CannotConvert(*this, "Boolean");
    }
}

std::string TScriptValue::ToStr() const {
    switch (kind_) {
        case TScriptValueKind::Str: return u_.s->text;
        case TScriptValueKind::Int: return std::to_string(u_.i);
        case TScriptValueKind::Real: return FloatToStr(u_.d);
        case TScriptValueKind::Bool: return u_.b ? "True" : "False";
        case TScriptValueKind::Empty: return {};
        case TScriptValueKind::Ref: return u_.r->ToStr();
        // Null, objects and arrays have no text form and throw.
        default: CannotConvert(*this, "String");
    }
}

TScriptObject* TScriptValue::ToObj() const {
    switch (kind_) {
        case TScriptValueKind::Obj: return u_.o;
        // Empty reads as nil, but Null throws.
        case TScriptValueKind::Empty: return nullptr;
        case TScriptValueKind::Ref: return u_.r->ToObj();
        default: CannotConvert(*this, "Object");
    }
}

std::string& TScriptValue::MutableStr() {
    // A non-string first becomes its own text, so an Int 42 turns into the string "42".
    if (kind_ != TScriptValueKind::Str) {
        *this = StrMove(ToStr());
    } else if (u_.s->refs > 1) {
        // A shared buffer gets a private copy charged by size; the old count only drops by one,
        // and since it was above one the old buffer is never freed here.
        int64_t bytes = static_cast<int64_t>(u_.s->text.size());
        ScriptMemoryGrow(bytes);
        auto* copy = new TScriptStringRep{1, u_.s->text, bytes};
        --u_.s->refs;
        u_.s = copy;
    }
    // Recount brings the charge up to the buffer's present capacity; growth made through the
    // returned reference is only charged by the next Recount of this buffer.
    Recount(*u_.s);
    return u_.s->text;
}

std::vector<TScriptValue>& TScriptValue::MutableItems() {
    // Any non-array value is discarded and replaced by an empty array with low bound 0.
    if (kind_ != TScriptValueKind::Arr) {
        *this = Array(0, {});
    } else if (u_.a->refs > 1) {
        int64_t bytes = static_cast<int64_t>(u_.a->items.size() * sizeof(TScriptValue));
        ScriptMemoryGrow(bytes);
        auto* copy = new TScriptArrayRep{1, u_.a->low, u_.a->items, bytes};
        --u_.a->refs;
        u_.a = copy;
    }
    Recount(*u_.a);
    return u_.a->items;
}

int64_t TScriptValue::ArrayLow() const { return kind_ == TScriptValueKind::Arr ? u_.a->low : 0; }

size_t TScriptValue::ArrayLength() const { return kind_ == TScriptValueKind::Arr ? u_.a->items.size() : 0; }

const std::vector<TScriptValue>& TScriptValue::Items() const {
    return kind_ == TScriptValueKind::Arr ? u_.a->items : EmptyItems();
}

const char* TScriptValue::TypeName() const {
    switch (kind_) {
        case TScriptValueKind::Empty: return "Empty";
        case TScriptValueKind::Null: return "Null";
        case TScriptValueKind::Int:
            // Integers are reported by range: 5 is "Integer", 3000000000 is "Int64".
            return (u_.i < std::numeric_limits<int32_t>::min() || u_.i > std::numeric_limits<int32_t>::max())
                       ? "Int64" : "Integer";
        case TScriptValueKind::Real: return "Double";
        case TScriptValueKind::Bool: return "Boolean";
        case TScriptValueKind::Str: return "String";
        case TScriptValueKind::Obj: return "Object";
        case TScriptValueKind::Arr: return "Array";
        case TScriptValueKind::Ref: return u_.r->TypeName();
    }
    return "Empty";
}

int TScriptValue::VarTypeCode() const {
    switch (kind_) {
        case TScriptValueKind::Empty: return 0;
        case TScriptValueKind::Null: return 1;
        case TScriptValueKind::Int:
            return (u_.i < std::numeric_limits<int32_t>::min() || u_.i > std::numeric_limits<int32_t>::max()) ? 20 : 3;
        case TScriptValueKind::Real: return 5;
        case TScriptValueKind::Bool: return 11;
        case TScriptValueKind::Str: return 256;
        case TScriptValueKind::Obj: return 13;
        case TScriptValueKind::Arr: return 0x2000 | 12;
        case TScriptValueKind::Ref: return u_.r->VarTypeCode();
    }
    return 0;
}

void TScriptObject::Free() {
    // The freed_ flag makes every call after the first do nothing, so OnFree runs at most once.
    if (freed_) return;
    freed_ = true;
    AddRef();  // OnFree may drop the last other reference to this object
    OnFree();
    // This release may be the last one and destroy the object, so nothing touches it afterwards.
    ReleaseRef();
}

}  // namespace zr
