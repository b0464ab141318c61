#include "UScriptStdLib.h"

#include "UScriptError.h"
#include "UScriptMessages.h"
#include "UScriptOperators.h"
#include "text/UCodePage.h"
#include "text/UDateTime.h"
#include "text/UFormat.h"
#include "text/UFormatSettings.h"
#include "text/UTextConvert.h"
#include "text/UTextUtils.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace zr {

namespace {

using V = TScriptValue;

// Returns the stored string by reference without conversion, so callers pass values the
// declaration already makes strings.
const std::string& S(const V& v) { return v.AsStrRaw(); }
// Uses the stored integer directly and converts any other kind; D does the same for reals.
int64_t I(const V& v) { return v.IsInt() ? v.AsIntRaw() : v.ToInt(); }
double D(const V& v) { return v.IsReal() ? v.AsRealRaw() : v.ToReal(); }

[[noreturn]] void InvalidFloat() { ThrowRuntime("EInvalidOp", msg::kInvalidFloatOp); }

// Rejects NaN as EInvalidOp and infinity as EOverflow, so a math result that left the real numbers
// raises instead of flowing on.
double CheckedReal(double d) {
    if (std::isnan(d)) InvalidFloat();
    if (std::isinf(d)) ThrowRuntime("EOverflow", msg::kInvalidFloatOp);
    return d;
}

// The range test is written so NaN also fails it, and it keeps the cast inside Int64. nearbyint
// uses the current rounding mode, which by default rounds ties to even: 2.5 gives 2 and 3.5 gives
// 4.
int64_t RoundHalfEven(double d) {
    if (!(d > -9.2e18 && d < 9.2e18)) InvalidFloat();
    return static_cast<int64_t>(std::nearbyint(d));
}

// Same range guard as RoundHalfEven; the cast drops the fraction toward zero, so -2.7 gives -2.
int64_t TruncChecked(double d) {
    if (!(d > -9.2e18 && d < 9.2e18)) InvalidFloat();
    return static_cast<int64_t>(d);
}

// ---- conversion ----
V IntToStrFn(TScriptRuntime&, V* a, size_t) { return V::StrMove(std::to_string(I(a[0]))); }
V FloatToStrFn(TScriptRuntime&, V* a, size_t) { return V::StrMove(FloatToStr(D(a[0]))); }
V DateToStrFn(TScriptRuntime&, V* a, size_t) { return V::StrMove(DateToStr(D(a[0]))); }
V TimeToStrFn(TScriptRuntime&, V* a, size_t) { return V::StrMove(TimeToStr(D(a[0]))); }
V DateTimeToStrFn(TScriptRuntime&, V* a, size_t) { return V::StrMove(DateTimeToStr(D(a[0]))); }
// With UseBoolStrs false the result is the numeric form, "-1" for true and "0" for false.
V BoolToStrFn(TScriptRuntime&, V* a, size_t) {
    bool b = a[0].AsBoolRaw();
    if (a[1].AsBoolRaw()) return V::Str(b ? "True" : "False");
    return V::Str(b ? "-1" : "0");
}
// Null turns into the empty string instead of a conversion.
V VarToStrFn(TScriptRuntime&, V* a, size_t) { return a[0].IsNull() ? V::Str("") : V::StrMove(a[0].ToStr()); }
V StrToIntFn(TScriptRuntime&, V* a, size_t) { return V::Int(StrToInt(S(a[0]))); }
V StrToInt64Fn(TScriptRuntime&, V* a, size_t) { return V::Int(StrToInt64(S(a[0]))); }
// Parses into a 32-bit value; any parse failure returns the Default argument instead of raising.
V StrToIntDefFn(TScriptRuntime&, V* a, size_t) {
    int32_t out = 0;
    return V::Int(TryStrToInt(S(a[0]), out) ? out : I(a[1]));
}
V StrToFloatFn(TScriptRuntime&, V* a, size_t) { return V::Real(StrToFloat(S(a[0]))); }
V StrToDateFn(TScriptRuntime&, V* a, size_t) { return V::Real(StrToDate(S(a[0]))); }
V StrToTimeFn(TScriptRuntime&, V* a, size_t) { return V::Real(StrToTime(S(a[0]))); }
V StrToDateTimeFn(TScriptRuntime&, V* a, size_t) { return V::Real(StrToDateTime(S(a[0]))); }
// Accepts True or False in any case after trimming, then any number, where nonzero means true: "
// 0.0 " gives false. Anything else raises EConvertError quoting the untrimmed input.
V StrToBoolFn(TScriptRuntime&, V* a, size_t) {
    std::string t(Trim(S(a[0])));
    if (SameText(t, "True")) return V::Bool(true);
    if (SameText(t, "False")) return V::Bool(false);
    double d = 0;
    if (TryStrToFloat(t, d)) return V::Bool(d != 0);
    throw EConvertError("'" + S(a[0]) + "' ist kein g\xFC" "ltiger boolescher Wert");
}

// ---- formatting ----
V FormatFn(TScriptRuntime&, V* a, size_t) { return V::StrMove(FormatText(S(a[0]), a[1].Items())); }
V FormatFloatFn(TScriptRuntime&, V* a, size_t) { return V::StrMove(FormatFloat(S(a[0]), D(a[1]))); }
V FormatDateTimeFn(TScriptRuntime&, V* a, size_t) { return V::StrMove(FormatDateTime(S(a[0]), D(a[1]))); }

// ---- dates ----
V EncodeDateFn(TScriptRuntime&, V* a, size_t) {
    return V::Real(EncodeDate(static_cast<int>(I(a[0])), static_cast<int>(I(a[1])), static_cast<int>(I(a[2]))));
}
// Writes the year, month and day into the var slots 1 to 3 and returns an empty value.
V DecodeDateFn(TScriptRuntime&, V* a, size_t) {
    DateParts p = DecodeDate(D(a[0]));
    a[1] = V::Int(p.year);
    a[2] = V::Int(p.month);
    a[3] = V::Int(p.day);
    return {};
}
V EncodeTimeFn(TScriptRuntime&, V* a, size_t) {
    return V::Real(EncodeTime(static_cast<int>(I(a[0])), static_cast<int>(I(a[1])), static_cast<int>(I(a[2])),
                              static_cast<int>(I(a[3]))));
}
// Writes hour, minute, second and millisecond into the var slots 1 to 4.
V DecodeTimeFn(TScriptRuntime&, V* a, size_t) {
    TimeParts p = DecodeTime(D(a[0]));
    a[1] = V::Int(p.hour);
    a[2] = V::Int(p.minute);
    a[3] = V::Int(p.second);
    a[4] = V::Int(p.msec);
    return {};
}
V DateFn(TScriptRuntime&, V*, size_t) { return V::Real(Today()); }
V TimeFn(TScriptRuntime&, V*, size_t) { return V::Real(TimeOfDayNow()); }
V NowFn(TScriptRuntime&, V*, size_t) { return V::Real(Now()); }
V DayOfWeekFn(TScriptRuntime&, V* a, size_t) { return V::Int(DayOfWeek(D(a[0]))); }
V IsLeapYearFn(TScriptRuntime&, V* a, size_t) { return V::Bool(IsLeapYear(static_cast<int>(I(a[0])))); }
V DaysInMonthFn(TScriptRuntime&, V* a, size_t) {
    return V::Int(DaysInMonth(static_cast<int>(I(a[0])), static_cast<int>(I(a[1]))));
}

// ---- strings ----
V LengthFn(TScriptRuntime&, V* a, size_t) {
    // Arrays count their elements, Null and Unassigned count 0, strings count bytes, and other
    // values count the characters of their text form: 123 gives 3.
    const V& v = a[0];
    if (v.IsArr()) return V::Int(static_cast<int64_t>(v.ArrayLength()));
    if (v.IsNull() || v.IsEmpty()) return V::Int(0);
    if (v.IsStr()) return V::Int(static_cast<int64_t>(v.AsStrRaw().size()));
    return V::Int(static_cast<int64_t>(v.ToStr().size()));
}
// For an array this is the last index, Low plus length minus 1: low 0 with three items gives 2,
// and an empty array gives -1. Other values give their text length, the last 1-based string
// position.
V HighFn(TScriptRuntime&, V* a, size_t) {
    if (a[0].IsArr()) return V::Int(a[0].ArrayLow() + static_cast<int64_t>(a[0].ArrayLength()) - 1);
    return V::Int(static_cast<int64_t>(a[0].ToStr().size()));
}
// Strings start at 1, arrays at their own low bound, and other values at 0.
V LowFn(TScriptRuntime&, V* a, size_t) { return V::Int(a[0].IsArr() ? a[0].ArrayLow() : (a[0].IsStr() ? 1 : 0)); }
// Index is 1-based and raised to 1 when lower. The count is capped at the string size and substr
// stops at the end, so Copy('abc', 2, 10) gives "bc"; a start past the end or a count of zero or
// less gives "".
V CopyFn(TScriptRuntime&, V* a, size_t) {
    const std::string& s = S(a[0]);
    int64_t index = I(a[1]), count = I(a[2]);
    if (index < 1) index = 1;
    if (count <= 0 || static_cast<uint64_t>(index) > s.size()) return V::Str("");
    return V::Str(std::string_view(s).substr(static_cast<size_t>(index - 1), static_cast<size_t>(std::min<int64_t>(count, static_cast<int64_t>(s.size())))));
}
// An empty SubStr gives 0; otherwise the 1-based position of the first match, or 0 when there is
// none.
V PosFn(TScriptRuntime&, V* a, size_t) {
    if (S(a[0]).empty()) return V::Int(0);
    size_t p = S(a[1]).find(S(a[0]));
    return V::Int(p == std::string::npos ? 0 : static_cast<int64_t>(p) + 1);
}
// Edits S in place. An index outside 1..length or a count of zero or less leaves it unchanged; the
// count is capped so erase stops at the end.
V DeleteFn(TScriptRuntime&, V* a, size_t) {
    std::string& s = a[0].MutableStr();
    int64_t index = I(a[1]), count = I(a[2]);
    if (index >= 1 && static_cast<uint64_t>(index) <= s.size() && count > 0)
        s.erase(static_cast<size_t>(index - 1), static_cast<size_t>(std::min<int64_t>(count, static_cast<int64_t>(s.size()))));
    return {};
}
// The index is clamped into 1..length+1, so a large index appends and a small one prepends. The
// length limit is checked before the string grows.
V InsertFn(TScriptRuntime&, V* a, size_t) {
    std::string& s = a[1].MutableStr();
    int64_t index = I(a[2]);
    if (index < 1) index = 1;
    if (static_cast<uint64_t>(index) > s.size()) index = static_cast<int64_t>(s.size()) + 1;
    CheckStringLength(s.size() + S(a[0]).size());
    s.insert(static_cast<size_t>(index - 1), S(a[0]));
    return {};
}
V UpperCaseFn(TScriptRuntime&, V* a, size_t) { return V::StrMove(UpperCase(S(a[0]))); }
V LowerCaseFn(TScriptRuntime&, V* a, size_t) { return V::StrMove(LowerCase(S(a[0]))); }
V TrimFn(TScriptRuntime&, V* a, size_t) { return V::Str(Trim(S(a[0]))); }
V TrimLeftFn(TScriptRuntime&, V* a, size_t) { return V::Str(TrimLeft(S(a[0]))); }
V TrimRightFn(TScriptRuntime&, V* a, size_t) { return V::Str(TrimRight(S(a[0]))); }
// Every word starts with a capital, the rest is small; words are separated by blanks.
V NameCaseFn(TScriptRuntime&, V* a, size_t) {
    std::string s = LowerCase(S(a[0]));
    for (size_t i = 0; i < s.size(); ++i)
        if (i == 0 || s[i - 1] == ' ') s[i] = UpperCaseChar(s[i]);
    return V::StrMove(std::move(s));
}
V CompareTextFn(TScriptRuntime&, V* a, size_t) { return V::Int(CompareText(S(a[0]), S(a[1]))); }
V SameTextFn(TScriptRuntime&, V* a, size_t) { return V::Bool(SameText(S(a[0]), S(a[1]))); }
// Only the low byte is kept: Chr(321) gives the character with code 65.
V ChrFn(TScriptRuntime&, V* a, size_t) { return V::Str(std::string(1, static_cast<char>(I(a[0]) & 0xFF))); }
V OrdFn(TScriptRuntime&, V* a, size_t) {
    const V& v = a[0];
    // The first byte is read unsigned, so bytes above 127 give 128 to 255; an empty string gives
    // 0.
    if (v.IsStr()) return V::Int(v.AsStrRaw().empty() ? 0 : static_cast<unsigned char>(v.AsStrRaw()[0]));
    if (v.IsBool()) return V::Int(v.AsBoolRaw() ? 1 : 0);
    return V::Int(v.ToInt());
}
// A negative length becomes 0. Arrays, or any call with a third fill argument, resize the item
// list, padding with the fill value or Null and checked against kScriptMaxArray. Strings are
// padded with NUL bytes after the length check.
V SetLengthFn(TScriptRuntime&, V* a, size_t n) {
    int64_t len = I(a[1]);
    if (len < 0) len = 0;
    if (a[0].IsArr() || n > 2) {
        if (static_cast<uint64_t>(len) > kScriptMaxArray) ThrowRuntime("EOutOfMemory", msg::kOutOfMemory);
        V fill = n > 2 ? a[2] : V::Null();
        a[0].MutableItems().resize(static_cast<size_t>(len), fill);
        return {};
    }
    CheckStringLength(static_cast<size_t>(len));
    a[0].MutableStr().resize(static_cast<size_t>(len), '\0');
    return {};
}
// Only the first character of C is used, NUL when C is empty; a negative count gives "".
V StringOfCharFn(TScriptRuntime&, V* a, size_t) {
    int64_t count = std::max<int64_t>(I(a[1]), 0);
    CheckStringLength(static_cast<size_t>(count));
    return V::StrMove(std::string(static_cast<size_t>(count), S(a[0]).empty() ? '\0' : S(a[0])[0]));
}
// Negative values are shown as their 64-bit two's complement, so -1 gives sixteen F digits. Digits
// only pads with leading zeros and is capped at 32; it never shortens the result.
V IntToHexFn(TScriptRuntime&, V* a, size_t) {
    static const char* kDigits = "0123456789ABCDEF";
    uint64_t v = static_cast<uint64_t>(I(a[0]));
    std::string s;
    do {
        s.insert(s.begin(), kDigits[v & 15]);
        v >>= 4;
    } while (v);
    int64_t digits = std::min<int64_t>(I(a[1]), 32);
    while (static_cast<int64_t>(s.size()) < digits) s.insert(s.begin(), '0');
    return V::StrMove(std::move(s));
}
// Each quote inside is doubled, so it's becomes 'it''s'.
V QuotedStrFn(TScriptRuntime&, V* a, size_t) {
    std::string out = "'";
    for (char c : S(a[0])) {
        out += c;
        if (c == '\'') out += c;
    }
    return V::StrMove(out + "'");
}

// ---- math ----
V RoundFn(TScriptRuntime&, V* a, size_t) { return V::Int(RoundHalfEven(D(a[0]))); }
V TruncFn(TScriptRuntime&, V* a, size_t) { return V::Int(TruncChecked(D(a[0]))); }
// Both cut toward zero, so Int(-2.75) is -2 and Frac(-2.75) is -0.75.
V IntFn(TScriptRuntime&, V* a, size_t) { return V::Real(std::trunc(D(a[0]))); }
V FracFn(TScriptRuntime&, V* a, size_t) { return V::Real(D(a[0]) - std::trunc(D(a[0]))); }
// A negative argument raises EInvalidOp before sqrt could return NaN.
V SqrtFn(TScriptRuntime&, V* a, size_t) {
    if (D(a[0]) < 0) InvalidFloat();
    return V::Real(std::sqrt(D(a[0])));
}
// Integers stay integers, negated through unsigned arithmetic so no signed overflow occurs; Null
// is passed back as it is; anything else becomes a real.
V AbsFn(TScriptRuntime&, V* a, size_t) {
    if (a[0].IsInt()) return V::Int(a[0].AsIntRaw() < 0 ? static_cast<int64_t>(0 - static_cast<uint64_t>(a[0].AsIntRaw())) : a[0].AsIntRaw());
    if (a[0].IsNull()) return a[0];
    return V::Real(std::fabs(a[0].ToReal()));
}
V SinFn(TScriptRuntime&, V* a, size_t) { return V::Real(CheckedReal(std::sin(D(a[0])))); }
V CosFn(TScriptRuntime&, V* a, size_t) { return V::Real(CheckedReal(std::cos(D(a[0])))); }
V TanFn(TScriptRuntime&, V* a, size_t) { return V::Real(CheckedReal(std::tan(D(a[0])))); }
// Not routed through CheckedReal: atan of any finite input is finite.
V ArcTanFn(TScriptRuntime&, V* a, size_t) { return V::Real(std::atan(D(a[0]))); }
V ExpFn(TScriptRuntime&, V* a, size_t) { return V::Real(CheckedReal(std::exp(D(a[0])))); }
// Zero raises EZeroDivide and a negative argument EInvalidOp, so log never returns an infinity or
// NaN.
V LnFn(TScriptRuntime&, V* a, size_t) {
    if (D(a[0]) == 0) ThrowRuntime("EZeroDivide", msg::kFloatDivByZero);
    if (D(a[0]) < 0) InvalidFloat();
    return V::Real(std::log(D(a[0])));
}
V PiFn(TScriptRuntime&, V*, size_t) { return V::Real(3.14159265358979323846); }
// Tests the low bit, which also works for negatives in two's complement: -3 is odd.
V OddFn(TScriptRuntime&, V* a, size_t) { return V::Bool((I(a[0]) & 1) != 0); }

// ---- other ----
V IncFn(TScriptRuntime&, V* a, size_t) {
    // Goes through the same operator code as the + expression, so X keeps the typing rules of
    // ordinary addition; DecFn does the same with -.
    a[0] = BinaryOp(TTok::Plus, a[0], a[1]);
    return {};
}
V DecFn(TScriptRuntime&, V* a, size_t) {
    a[0] = BinaryOp(TTok::Minus, a[0], a[1]);
    return {};
}
// Raises the class Exception with the argument's text as its message.
V RaiseExceptionFn(TScriptRuntime&, V* a, size_t) { ThrowRuntime("Exception", a[0].ToStr()); }
// Reads the message and class name that the runtime keeps for the exception being handled.
V ExceptionMessageFn(TScriptRuntime& rt, V*, size_t) { return V::Str(rt.exceptionMessage); }
V ExceptionClassNameFn(TScriptRuntime& rt, V*, size_t) { return V::Str(rt.exceptionClass); }
// ShowMessage does nothing; there is no dialog to show.
V NoDialogFn(TScriptRuntime&, V*, size_t) { return {}; }
V MessageDlgFn(TScriptRuntime&, V*, size_t) { return V::Int(1); }  // mrOk where nobody can answer
// No dialog is shown, so InputBox answers with ADefault and InputQuery answers false, leaving
// Value unchanged.
V InputBoxFn(TScriptRuntime&, V* a, size_t) { return a[2]; }
V InputQueryFn(TScriptRuntime&, V*, size_t) { return V::Bool(false); }

// Advances the per-runtime state in place, so each runtime has its own sequence, then scrambles
// the output with a fixed multiplier.
uint64_t NextRandom(TScriptRuntime& rt) {
    // xorshift64*: small, fast and good enough for scripts.
    uint64_t x = rt.randomState;
    x ^= x >> 12;
    x ^= x << 25;
    x ^= x >> 27;
    rt.randomState = x;
    return x * 0x2545F4914F6CDD1DULL;
}
V RandomizeFn(TScriptRuntime& rt, V*, size_t) {
    // The | 1 keeps the seed nonzero, which the shift-xor steps need, because a zero state maps
    // back to zero forever.
    rt.randomState = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) | 1;
    return {};
}
// A range of zero or less gives a real: r >> 11 keeps the top 53 bits and the scale maps them into
// [0, 1). A positive range gives r modulo the range, so Random(6) is 0 to 5.
V RandomFn(TScriptRuntime& rt, V* a, size_t) {
    int64_t range = I(a[0]);
    uint64_t r = NextRandom(rt);
    if (range <= 0) return V::Real(static_cast<double>(r >> 11) * (1.0 / 9007199254740992.0));
    return V::Int(static_cast<int64_t>(r % static_cast<uint64_t>(range)));
}
// Accepts anything that parses as a 64-bit integer, a wider range than StrToInt.
V ValidIntFn(TScriptRuntime&, V* a, size_t) {
    int64_t out = 0;
    return V::Bool(TryStrToInt64(S(a[0]), out));
}
V ValidFloatFn(TScriptRuntime&, V* a, size_t) {
    double out = 0;
    return V::Bool(TryStrToFloat(S(a[0]), out));
}
V ValidDateFn(TScriptRuntime&, V* a, size_t) {
    TDateTime out = 0;
    return V::Bool(TryStrToDate(S(a[0]), out));
}
// Backslash, slash and colon all count as separators, and the last one is kept: "C:\dir\a.txt"
// gives "C:\dir\". Without a separator the result is "".
V ExtractFilePathFn(TScriptRuntime&, V* a, size_t) {
    size_t p = S(a[0]).find_last_of("\\/:");
    return V::Str(p == std::string::npos ? std::string_view() : std::string_view(S(a[0])).substr(0, p + 1));
}
// Returns the part after the last separator, or the whole name when there is none.
V ExtractFileNameFn(TScriptRuntime&, V* a, size_t) {
    size_t p = S(a[0]).find_last_of("\\/:");
    return V::Str(p == std::string::npos ? std::string_view(S(a[0])) : std::string_view(S(a[0])).substr(p + 1));
}
// Takes the first two bounds as low and high, inclusive; VarType is not read. High equal to low
// minus 1 gives an empty array, a lower high or an oversize count raises EOutOfMemory. [1, 3]
// gives three default-valued items indexed 1 to 3.
V VarArrayCreateFn(TScriptRuntime&, V* a, size_t) {
    const auto& bounds = a[0].Items();
    if (bounds.size() < 2) ThrowRuntime("EVariantBadIndexError", msg::kRangeError);
    int64_t low = bounds[0].ToInt(), high = bounds[1].ToInt();
    if (high < low - 1 || static_cast<uint64_t>(high - low + 1) > kScriptMaxArray) ThrowRuntime("EOutOfMemory", msg::kOutOfMemory);
    return V::Array(low, std::vector<V>(static_cast<size_t>(high - low + 1)));
}
V VarTypeFn(TScriptRuntime&, V* a, size_t) { return V::Int(a[0].VarTypeCode()); }
V VarIsNullFn(TScriptRuntime&, V* a, size_t) { return V::Bool(a[0].IsNull()); }
// True only for an object value with a non-null pointer; Null, numbers and strings give false.
V AssignedFn(TScriptRuntime&, V* a, size_t) { return V::Bool(a[0].IsObj() && a[0].AsObjRaw() != nullptr); }

}  // namespace

// Built on the first call and returned by reference afterwards. Each signature declares the
// script-side parameters and defaults the handler reads by position. AnsiUpperCase, AnsiLowerCase
// and AnsiCompareText share handlers with their plain forms.
const std::vector<TStdFunction>& StandardFunctions() {
    static const std::vector<TStdFunction> functions = {
        {"function IntToStr(Value: Int64): string", IntToStrFn},
        {"function FloatToStr(Value: Extended): string", FloatToStrFn},
        {"function DateToStr(DateTime: TDateTime): string", DateToStrFn},
        {"function TimeToStr(DateTime: TDateTime): string", TimeToStrFn},
        {"function DateTimeToStr(DateTime: TDateTime): string", DateTimeToStrFn},
        {"function BoolToStr(B: Boolean; UseBoolStrs: Boolean = False): string", BoolToStrFn},
        {"function VarToStr(const V: Variant): string", VarToStrFn},
        {"function StrToInt(const S: string): Integer", StrToIntFn},
        {"function StrToInt64(const S: string): Int64", StrToInt64Fn},
        {"function StrToIntDef(const S: string; Default: Integer): Integer", StrToIntDefFn},
        {"function StrToFloat(const S: string): Extended", StrToFloatFn},
        {"function StrToDate(const S: string): TDateTime", StrToDateFn},
        {"function StrToTime(const S: string): TDateTime", StrToTimeFn},
        {"function StrToDateTime(const S: string): TDateTime", StrToDateTimeFn},
        {"function StrToBool(const S: string): Boolean", StrToBoolFn},
        {"function Format(const Fmt: string; const Args: array of const): string", FormatFn},
        {"function FormatFloat(const Format: string; Value: Extended): string", FormatFloatFn},
        {"function FormatDateTime(const Format: string; DateTime: TDateTime): string", FormatDateTimeFn},
        {"function EncodeDate(Year, Month, Day: Word): TDateTime", EncodeDateFn},
        {"procedure DecodeDate(const DateTime: TDateTime; var Year, Month, Day: Word)", DecodeDateFn},
        {"function EncodeTime(Hour, Min, Sec, MSec: Word): TDateTime", EncodeTimeFn},
        {"procedure DecodeTime(const DateTime: TDateTime; var Hour, Min, Sec, MSec: Word)", DecodeTimeFn},
        {"function Date: TDateTime", DateFn},
        {"function Time: TDateTime", TimeFn},
        {"function Now: TDateTime", NowFn},
        {"function DayOfWeek(const DateTime: TDateTime): Integer", DayOfWeekFn},
        {"function IsLeapYear(Year: Word): Boolean", IsLeapYearFn},
        {"function DaysInMonth(nYear, nMonth: Integer): Integer", DaysInMonthFn},
        {"function Length(const S: Variant): Integer", LengthFn},
        {"function High(const X: Variant): Int64", HighFn},
        {"function Low(const X: Variant): Int64", LowFn},
        {"function Copy(const S: string; Index, Count: Integer): string", CopyFn},
        {"function Pos(const SubStr, S: string): Integer", PosFn},
        {"procedure Delete(var S: string; Index, Count: Integer)", DeleteFn},
        {"procedure Insert(const Source: string; var S: string; Index: Integer)", InsertFn},
        {"function UpperCase(const S: string): string", UpperCaseFn},
        {"function LowerCase(const S: string): string", LowerCaseFn},
        {"function AnsiUpperCase(const S: string): string", UpperCaseFn},
        {"function AnsiLowerCase(const S: string): string", LowerCaseFn},
        {"function Trim(const S: string): string", TrimFn},
        {"function TrimLeft(const S: string): string", TrimLeftFn},
        {"function TrimRight(const S: string): string", TrimRightFn},
        {"function NameCase(const S: string): string", NameCaseFn},
        {"function CompareText(const S1, S2: string): Integer", CompareTextFn},
        {"function AnsiCompareText(const S1, S2: string): Integer", CompareTextFn},
        {"function SameText(const S1, S2: string): Boolean", SameTextFn},
        {"function Chr(X: Integer): Char", ChrFn},
        {"function Ord(const X: Variant): Integer", OrdFn},
        {"procedure SetLength(var S: Variant; NewLength: Integer)", SetLengthFn},
        {"function StringOfChar(C: Char; Count: Integer): string", StringOfCharFn},
        {"function IntToHex(Value: Int64; Digits: Integer): string", IntToHexFn},
        {"function QuotedStr(const S: string): string", QuotedStrFn},
        {"function Round(X: Extended): Int64", RoundFn},
        {"function Trunc(X: Extended): Int64", TruncFn},
        {"function Int(X: Extended): Extended", IntFn},
        {"function Frac(X: Extended): Extended", FracFn},
        {"function Sqrt(X: Extended): Extended", SqrtFn},
        {"function Abs(const X: Variant): Variant", AbsFn},
        {"function Sin(X: Extended): Extended", SinFn},
        {"function Cos(X: Extended): Extended", CosFn},
        {"function Tan(X: Extended): Extended", TanFn},
        {"function ArcTan(X: Extended): Extended", ArcTanFn},
        {"function Exp(X: Extended): Extended", ExpFn},
        {"function Ln(X: Extended): Extended", LnFn},
        {"function Pi: Extended", PiFn},
        {"function Odd(X: Int64): Boolean", OddFn},
        {"procedure Inc(var X: Variant; N: Int64 = 1)", IncFn},
        {"procedure Dec(var X: Variant; N: Int64 = 1)", DecFn},
        {"procedure RaiseException(const Msg: string)", RaiseExceptionFn},
        {"function ExceptionMessage: string", ExceptionMessageFn},
        {"function ExceptionClassName: string", ExceptionClassNameFn},
        {"procedure ShowMessage(const Msg: Variant)", NoDialogFn},
        {"function MessageDlg(const Msg: string; DlgType: Integer; Buttons: Variant; HelpCtx: Integer): Integer", MessageDlgFn},
        {"function InputBox(const ACaption, APrompt, ADefault: string): string", InputBoxFn},
        {"function InputQuery(const ACaption, APrompt: string; var Value: string): Boolean", InputQueryFn},
        {"procedure Randomize", RandomizeFn},
        {"function Random(Range: Integer = 0): Variant", RandomFn},
        {"function ValidInt(cInt: string): Boolean", ValidIntFn},
        {"function ValidFloat(cFlt: string): Boolean", ValidFloatFn},
        {"function ValidDate(cDate: string): Boolean", ValidDateFn},
        {"function ExtractFilePath(const FileName: string): string", ExtractFilePathFn},
        {"function ExtractFileName(const FileName: string): string", ExtractFileNameFn},
        {"function VarArrayCreate(const Bounds: array of const; VarType: Integer): Variant", VarArrayCreateFn},
        {"function VarType(const V: Variant): Integer", VarTypeFn},
        {"function VarIsNull(const V: Variant): Boolean", VarIsNullFn},
        {"function Assigned(const P: Variant): Boolean", AssignedFn},
    };
    return functions;
}

// Built fresh on every call and returned by value. The integer codes of the mr, mt, mb, dup and
// var groups are the values the handlers and scripts compare against.
std::vector<TStdConstant> StandardConstants() {
    std::vector<TStdConstant> c = {
        {"True", V::Bool(true)}, {"False", V::Bool(false)}, {"Null", V::Null()}, {"Unassigned", V()},
        {"MaxInt", V::Int(2147483647)},
        {"mrNone", V::Int(0)}, {"mrOk", V::Int(1)}, {"mrCancel", V::Int(2)}, {"mrAbort", V::Int(3)},
        {"mrRetry", V::Int(4)}, {"mrIgnore", V::Int(5)}, {"mrYes", V::Int(6)}, {"mrNo", V::Int(7)},
        {"mrAll", V::Int(8)}, {"mrNoToAll", V::Int(9)}, {"mrYesToAll", V::Int(10)},
        {"mtWarning", V::Int(0)}, {"mtError", V::Int(1)}, {"mtInformation", V::Int(2)},
        {"mtConfirmation", V::Int(3)}, {"mtCustom", V::Int(4)},
        {"mbYes", V::Int(0)}, {"mbNo", V::Int(1)}, {"mbOK", V::Int(2)}, {"mbCancel", V::Int(3)},
        {"mbAbort", V::Int(4)}, {"mbRetry", V::Int(5)}, {"mbIgnore", V::Int(6)}, {"mbAll", V::Int(7)},
        {"mbNoToAll", V::Int(8)}, {"mbYesToAll", V::Int(9)}, {"mbHelp", V::Int(10)},
        {"dupIgnore", V::Int(0)}, {"dupAccept", V::Int(1)}, {"dupError", V::Int(2)},
        {"varEmpty", V::Int(0)}, {"varNull", V::Int(1)}, {"varSmallint", V::Int(2)}, {"varInteger", V::Int(3)},
        {"varSingle", V::Int(4)}, {"varDouble", V::Int(5)}, {"varCurrency", V::Int(6)}, {"varDate", V::Int(7)},
        {"varBoolean", V::Int(11)}, {"varVariant", V::Int(12)}, {"varByte", V::Int(17)},
        {"varInt64", V::Int(20)}, {"varString", V::Int(256)}, {"varArray", V::Int(0x2000)},
    };
    // Builds a zero-based array of button codes, so button sets are arrays of the single mb
    // constants.
    auto buttons = [](std::initializer_list<int> list) {
        std::vector<V> items;
        for (int b : list) items.push_back(V::Int(b));
        return V::Array(0, std::move(items));
    };
    // {0, 1} are mbYes and mbNo; the sets below combine the single codes the same way, with 3 for
    // mbCancel and 2 for mbOK.
    c.push_back({"mbYesNo", buttons({0, 1})});
    c.push_back({"mbYesNoCancel", buttons({0, 1, 3})});
    c.push_back({"mbOKCancel", buttons({2, 3})});
    c.push_back({"mbAbortRetryIgnore", buttons({4, 5, 6})});
    return c;
}

// Walks the format once, copying plain characters and expanding each % spec in the form
// %[index:][-][width][.precision]type. Arguments are consumed in order from next, which an index
// spec can reset. Any malformed spec, a missing argument or a type mismatch raises EConvertError.
std::string FormatText(const std::string& format, const std::vector<TScriptValue>& args) {
    auto invalid = [&]() -> EConvertError {
        return EConvertError("Format '" + format + "' ung\xFC" "ltig oder nicht kompatibel mit Argument");
    };
    std::string out;
    size_t next = 0;
    // The decimal separator is read once per call, so a change during formatting does not affect
    // this call.
    const char decimal = FormatSettings().DecimalSeparator;
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c != '%') {
            out += c;
            continue;
        }
        // A lone % at the end of the format is invalid; %% writes one %.
        if (++i >= format.size()) throw invalid();
        if (format[i] == '%') {
            out += '%';
            continue;
        }
        // Parses a count at i: * takes the next argument clamped to -1..4096, digits are read with
        // the value capped at 4096, and the return value tells whether anything was found.
        auto number = [&](int& n) {
            if (i < format.size() && format[i] == '*') {
                if (next >= args.size()) throw invalid();
                n = static_cast<int>(std::clamp<int64_t>(args[next++].ToInt(), -1, 4096));
                ++i;
                return true;
            }
            bool any = false;
            n = 0;
            while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
                n = std::min(n * 10 + (format[i] - '0'), 4096);
                ++i;
                any = true;
            }
            return any;
        };
        int value = 0;
        // Digits followed by : pick the argument index, so "%1:s %0:s" swaps two arguments.
        // Without the colon i goes back to mark so the digits are read again as the width.
        size_t mark = i;
        if (number(value) && i < format.size() && format[i] == ':') {
            next = static_cast<size_t>(value);
            ++i;
        } else {
            i = mark;
        }
        bool left = false;
        if (i < format.size() && format[i] == '-') {
            left = true;
            ++i;
        }
        int width = -1, precision = -1;
        // A width of -1 means no padding; a dot without digits means precision 0.
        if (!number(width)) width = -1;
        if (i < format.size() && format[i] == '.') {
            ++i;
            if (!number(precision)) precision = 0;
        }
        if (i >= format.size()) throw invalid();
        // Setting bit 0x20 lowers ASCII letters, so %D and %d are the same type.
        char type = static_cast<char>(format[i] | 0x20);
        if (next >= args.size()) throw invalid();
        const TScriptValue& arg = args[next++];
        std::string text;
        switch (type) {
            case 'd':
            case 'u': {
                // Only true integers are accepted; a real or numeric string raises instead of
                // converting.
                if (!arg.IsInt()) throw invalid();
                int64_t v = arg.AsIntRaw();
                // The magnitude is built through unsigned negation, so the Int64 minimum has no
                // signed overflow. Precision pads with zeros before the sign: %.4d of -42 gives
                // "-0042".
                std::string digits = std::to_string(v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v));
                // %u of a negative value shows its low 32 bits unsigned: -1 gives 4294967295.
                if (type == 'u' && v < 0) digits = std::to_string(static_cast<uint32_t>(v));
                while (precision > 0 && static_cast<int>(digits.size()) < precision) digits.insert(digits.begin(), '0');
                text = (v < 0 && type == 'd' ? "-" : "") + digits;
                break;
            }
            case 'x': {
                if (!arg.IsInt()) throw invalid();
                static const char* kDigits = "0123456789ABCDEF";
                // Works on the 64-bit pattern, so a negative gives the full two's complement
                // digits; precision pads with zeros.
                uint64_t v = static_cast<uint64_t>(arg.AsIntRaw());
                do {
                    text.insert(text.begin(), kDigits[v & 15]);
                    v >>= 4;
                } while (v);
                while (precision > 0 && static_cast<int>(text.size()) < precision) text.insert(text.begin(), '0');
                break;
            }
            case 's':
                text = arg.ToStr();
                // Precision truncates strings: %.2s of "abcd" gives "ab".
                if (precision >= 0 && static_cast<size_t>(precision) < text.size()) text.resize(static_cast<size_t>(precision));
                break;
            case 'f':
            case 'n':
            case 'm':
            case 'e':
            case 'g': {
                if (!arg.IsNumber()) throw invalid();
                double v = arg.ToReal();
                // The default precision is 15 for e and g and 2 for f, n and m; an explicit
                // precision is capped at 18.
                int p = precision < 0 ? (type == 'e' || type == 'g' ? 15 : 2) : std::min(precision, 18);
                std::string zeros(static_cast<size_t>(p), '0');
                // Each float type becomes a FormatFloat pattern: %.3f of 1.5 uses "0.000", n and m
                // add the thousands group "#,##0.", and e with precision 3 uses "0.00E+000". g
                // goes through FloatToStrGeneral, where precision 0 means 15 digits.
                if (type == 'f') text = FormatFloat(p ? "0." + zeros : "0", v);
                else if (type == 'n' || type == 'm') text = FormatFloat(p ? "#,##0." + zeros : "#,##0", v);
                else if (type == 'e')
                    text = FormatFloat((p > 1 ? "0." + std::string(static_cast<size_t>(p - 1), '0') : "0") + "E+000", v);
                else text = FloatToStrGeneral(v, p == 0 ? 15 : p, decimal);
                break;
            }
            default: throw invalid();
        }
        // Pads with spaces up to the width, on the right when - was given, else on the left; a
        // longer text is never cut.
        if (width > 0 && static_cast<int>(text.size()) < width) {
            std::string pad(static_cast<size_t>(width) - text.size(), ' ');
            text = left ? text + pad : pad + text;
        }
        // The length limit is checked before each append, so the result stays within the script
        // string limit.
        CheckStringLength(out.size() + text.size());
        out += text;
    }
    return out;
}

}  // namespace zr
