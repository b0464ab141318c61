/*
 * Implements the functions that templates can call, as a table of rows. Each row has a name, a
 * declaration, an editor hint and a handler. Handlers read their arguments by position, use
 * defaults for missing ones, and work on the TScriptData made current by a TScriptDataScope.
 * Scopes nest: each one saves the previous pointer and puts it back on destruction.
 * CallTemplateFunction dispatches by row index or by name and turns list, conversion and JSON
 * failures into script runtime errors. SelectTemplateValue and CountTemplatePositions walk the
 * result document's "Items" elements and each element's own "Items" positions.
 */
#include "report/UTemplateFunctions.h"

#include "data/json/UFastJSON.h"
#include "data/json/UJsonDates.h"
#include "platform/UListError.h"
#include "report/UReportMessages.h"
#include "script/UScriptError.h"
#include "text/UAmountText.h"
#include "text/UCodePage.h"
#include "text/UFormat.h"
#include "text/UTextConvert.h"
#include "text/UTextUtils.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>

namespace zr {
namespace {

// The data of the innermost live TScriptDataScope; null when no scope is alive.
TScriptData* gCurrent = nullptr;

// The dispatcher's own defaults for arguments missing from the list.
constexpr const char* kDefaultKey = "";
// With this range, SelectTemplateValue reads the key at the top level of the result document.
constexpr int64_t kDefaultRange = -1;
constexpr int64_t kDefaultIndex = 0;
constexpr double kDefaultEpsilon = 0.1;
constexpr const char* kDefaultDateFormat = "dd.mm.yy";

// An argument the script did not pass takes the fallback; a passed one is converted by the value's
// own conversion, whatever its type.
std::string TextArg(const TScriptArgs& args, size_t i, const char* fallback = "") {
    return i < args.size() ? args[i].ToStr() : std::string(fallback);
}
int64_t IntArg(const TScriptArgs& args, size_t i, int64_t fallback) {
    return i < args.size() ? args[i].ToInt() : fallback;
}
double RealArg(const TScriptArgs& args, size_t i, double fallback) {
    return i < args.size() ? args[i].ToReal() : fallback;
}

// The logic_error thrown here is not one CallTemplateFunction catches, so it leaves the call as a
// C++ exception rather than a script error.
TScriptData& Data() {
    if (!gCurrent) throw std::logic_error("template function called outside a template run");
    return *gCurrent;
}

// Arguments by position: key, range, index.
TJsonValue& SelectedValue(const TScriptArgs& args) {
    TScriptData& data = Data();
    if (!data.result) throw std::logic_error("template run without a result document");
    return SelectTemplateValue(*data.result, TextArg(args, 0, kDefaultKey), IntArg(args, 1, kDefaultRange),
                               IntArg(args, 2, kDefaultIndex));
}

// The member `key` of a job object as text; an invalid job reads as empty.
std::string JobText(TJsonValue* object, const std::string& key) {
    // A null object reads as empty text.
    if (!object) return std::string();
    return object->AsObject().Values(key).AsString();
}

// Position of `sub` in `text` ignoring letter case (Windows-1252), npos when absent.
size_t FindIgnoringCase(std::string_view text, std::string_view sub) {
    // Both texts are uppercased before a plain find.
    return UpperCase(text).find(UpperCase(sub));
}

// A JSON conversion result of 0 counts as failure and falls through to the local date format; when
// both fail, the result is 0.
TDateTime LenientDateTime(const std::string& text) {
    TDateTime value = JsonTextToDateTimeDef(text);
    if (value != 0) return value;
    if (TryStrToDate(text, value)) return value;
    return 0;
}

using A = const TScriptArgs&;
using V = TScriptValue;

// The hint shared by the integer, double, date-time and boolean readers.
constexpr const char* kKeyRangeIndexHint = "(const Key: string; const Range: Integer = 0; const Index: Integer = -1)";

// Declarations and hints are the texts templates and the editor have always used; keep them verbatim.
// A row's position is its index for CallTemplateFunction(size_t), which registration relies on.
constexpr TTemplateFunction kFunctions[] = {
    {"AddResult", "procedure AddResult(const Value:string)", "(Value:string)",
     [](A args) {
         // Each call appends with no separator.
         Data().output += TextArg(args, 0);
         return V();
     }},
    {"ISOToDateTime", "function ISOToDateTime(Value:string; Format:string) :TDateTime",
     "(Value:string; Format:string):TDateTime",
     [](A args) {
         const TDateTime value = JsonTextToDateTime(TextArg(args, 0));
         const std::string format = TextArg(args, 1, kDefaultDateFormat);
         // An explicitly empty format gives the date as a number; a missing format argument uses
         // dd.mm.yy instead.
         if (format.empty()) return V::Real(value);
         return V::Str(FormatDateTime(format, value));
     }},
    {"FloatThis", "function FloatThis(Value:string) :double", "(Value:string):Double",
     [](A args) { return V::Real(ParseAmount(TextArg(args, 0))); }},
    {"RowCount", "function RowCount:Integer", "", [](A) { return V::Int(0); }},
    {"StrReplaceCI", "function StrReplaceCI(const Value,Found,Replace :string):string",
     "(const Value,Found,Replace:string)",
     [](A args) { return V::Str(ReplaceTextIgnoreCase(TextArg(args, 0), TextArg(args, 1), TextArg(args, 2))); }},
    {"SameFloat", "function SameFloat(const A, B: Double; const Epsilon: Double = 0.1):Boolean",
     "(const A, B: Double; const Epsilon: Double = 0.1)",
     [](A args) {
         // The comparison is strict: with the default epsilon, 1 and 1.05 count as the same, and 1
         // and 1.2 do not.
         return V::Bool(std::fabs(RealArg(args, 0, 0) - RealArg(args, 1, 0)) < RealArg(args, 2, kDefaultEpsilon));
     }},
    {"FormatDateEx", "function FormatDateEx(const Value: string; const Format: string = 'dd.mm.yy'): string;",
     "(const Value: string; const Format: string = dd.mm.yy)",
     [](A args) {
         const std::string value = TextArg(args, 0);
         TDateTime date = 0;
         // Text that is not a date comes back unchanged.
         if (!TryStrToDate(value, date)) return V::Str(value);
         return V::Str(FormatDateTime(TextArg(args, 1, kDefaultDateFormat), date));
     }},
    {"JSONCountOrders", "function JSONCountOrders: Integer", "Anzahl Auftr\xE4" "ge",
     [](A) { return V::Int(Data().result->Values("Items").AsArray().Count()); }},
    {"JSONCountOrderItems", "function JSONCountOrderItems: Integer", reportmsg::kCountOrderItemsHint,
     [](A) { return V::Int(CountTemplatePositions(*Data().result)); }},
    {"JSONDataAsString",
     "function JSONDataAsString(const Key: string; const Range: Integer=0 ; const Index: Integer = -1): string",
     "(const Key: string; const Range: Integer = 0 ; const Index: Integer = -1)",
     [](A args) { return V::Str(SelectedValue(args).AsString()); }},
    {"JSONDataAsInteger",
     "function JSONDataAsInteger(const Key: string; const Range: Integer=0; const Index: Integer = -1): Integer",
     kKeyRangeIndexHint, [](A args) { return V::Int(SelectedValue(args).AsInteger()); }},
    {"JSONDataAsDouble",
     "function JSONDataAsDouble(const Key: string; const Range: Integer=0; const Index: Integer = -1): Double",
     kKeyRangeIndexHint, [](A args) { return V::Real(SelectedValue(args).AsNumber()); }},
    {"JSONDataAsDateTime",
     "function JSONDataAsDateTime(const Key: string; const Range: Integer=0; const Index: Integer = -1): TDateTime",
     kKeyRangeIndexHint, [](A args) { return V::Real(LenientDateTime(SelectedValue(args).AsString())); }},
    {"JSONDataAsBoolean",
     "function JSONDataAsBoolean(const Key: string; const Range: Integer=0; const Index: Integer = -1): Boolean",
     kKeyRangeIndexHint, [](A args) { return V::Bool(SelectedValue(args).AsBoolean()); }},
    {"JSONAdressDataAsString", "function JSONAdressDataAsString(const Key: string): string", "(const Key: string)",
     [](A args) { return V::Str(JobText(Data().jobAddress, TextArg(args, 0, kDefaultKey))); }},
    {"JSONInvoiceDataAsString", "function JSONInvoiceDataAsString(const Key: string): string",
     "(const Key: string)", [](A args) { return V::Str(JobText(Data().jobOrder, TextArg(args, 0, kDefaultKey))); }},
    {"DefaultFontSize", "procedure DefaultFontSize (Value:Integer)", "",
     [](A args) {
         const int64_t size = IntArg(args, 0, 0);
         // Clamping before narrowing makes 5000000000 become INT_MAX rather than wrap around.
         Data().defaultFontSize = static_cast<int>(std::clamp<int64_t>(size, INT_MIN, INT_MAX));
         return V();
     }},
    {"DefaultFontName", "procedure DefaultFontName (Value:string)", "",
     [](A args) {
         Data().defaultFontName = TextArg(args, 0);
         return V();
     }},
    {"AnsiContainsText", "function AnsiContainsText (Text,SubText:string):Boolean", "(Text,SubText:string):Boolean",
     [](A args) {
         const std::string text = TextArg(args, 0), sub = TextArg(args, 1);
         // An empty text or subtext gives false, even though the empty text is part of every text.
         if (text.empty() || sub.empty()) return V::Bool(false);
         return V::Bool(FindIgnoringCase(text, sub) != std::string::npos);
     }},
    {"AnsiPosText", "function AnsiPosText (Text,SubText:string):Integer", "(Text,SubText:string):Integer",
     [](A args) {
         const std::string text = TextArg(args, 0), sub = TextArg(args, 1);
         // Empty input gives -1, a missing subtext 0, and a found one its 1-based position: "abc"
         // and "B" give 2.
         if (text.empty() || sub.empty()) return V::Int(-1);
         const size_t at = FindIgnoringCase(text, sub);
         return V::Int(at == std::string::npos ? 0 : static_cast<int64_t>(at) + 1);
     }},
    {"AnsiFastSameText", "function AnsiFastSameText(const AText, ASubText: string): Integer;", "",
     [](A args) {
         const std::string a = TextArg(args, 0), b = TextArg(args, 1);
         // Two empty texts give false.
         return V::Bool(!a.empty() && !b.empty() && SameText(a, b));
     }},
    // The listing is HTML: a host's text put in as it is could lay out markup and load pictures.
    {"HtmlText", "function HtmlText(const Value: string): string;", "(const Value: string)",
     [](A args) { return V::Str(HtmlEscaped(TextArg(args, 0))); }},
};

}  // namespace

// Saves the scope that was current so the destructor can restore it.
TScriptDataScope::TScriptDataScope(TScriptData& data) : previous_(gCurrent) { gCurrent = &data; }
TScriptDataScope::~TScriptDataScope() { gCurrent = previous_; }
TScriptData* CurrentScriptData() { return gCurrent; }

// A row's position in this span is the index that CallTemplateFunction(size_t) takes.
std::span<const TTemplateFunction> TemplateFunctions() { return kFunctions; }

namespace {

// The positions of one element of the result's "Items" (a missing "Items" reads as none).
TJsonArray& PositionsOf(TJsonValue& element) { return element.AsObject().Values("Items").AsArray(); }

}  // namespace

// Two elements with 3 and 2 positions give 5.
int64_t CountTemplatePositions(TFastJSON& result) {
    TJsonArray& elements = result.Values("Items").AsArray();
    int64_t count = 0;
    for (int i = 0; i < elements.Count(); ++i) count += PositionsOf(elements.Elements(i)).Count();
    return count;
}

// Range 1 picks element `index` of "Items", range 2 picks position `index` counted across all
// elements, and any other range reads `key` at the top level.
TJsonValue& SelectTemplateValue(TFastJSON& result, std::string_view key, int64_t range, int64_t index) {
    if (range != 1 && range != 2) return result.Values(key);
    TJsonArray& elements = result.Values("Items").AsArray();
    // An index outside int range fails here, before it is narrowed.
    if (index < INT_MIN || index > INT_MAX) throw EListError(ListIndexErrorMessage(index));
    if (range == 1) return elements.Elements(static_cast<int>(index)).AsObject().Values(key);
    // The positions of all elements, numbered on from one element to the next in element order.
    if (index >= 0) {
        // With elements of 3 and 2 positions, index 4 skips the first element's 3 and leaves 1, so
        // it selects the second element's position 1 (0-based).
        int64_t rest = index;
        for (int i = 0; i < elements.Count(); ++i) {
            TJsonArray& positions = PositionsOf(elements.Elements(i));
            if (rest < positions.Count()) return positions.Elements(static_cast<int>(rest)).AsObject().Values(key);
            rest -= positions.Count();
        }
    }
    // Reached for a negative index or one past the total number of positions.
    throw EListError(ListIndexErrorMessage(index));
}

TScriptValue CallTemplateFunction(size_t index, const TScriptArgs& args) {
    try {
        // An unknown index yields Int 0 instead of an error.
        if (index >= std::size(kFunctions)) return TScriptValue::Int(0);
        return kFunctions[index].handler(args);
    } catch (const EScriptError&) {
        // Script errors pass through unchanged, and exceptions of other types are not caught here.
        throw;
    } catch (const EListError& e) {
        ThrowRuntime("EListError", e.what());
    } catch (const EConvertError& e) {
        ThrowRuntime("EConvertError", e.what());
    } catch (const EJsonError& e) {
        ThrowRuntime("Exception", e.what());
    }
}

TScriptValue CallTemplateFunction(std::string_view name, const TScriptArgs& args) {
    for (size_t i = 0; i < std::size(kFunctions); ++i) {
        // The first row whose name matches, ignoring ASCII letter case, is used; a name with no
        // match yields Int 0.
        if (SameTextAscii(name, kFunctions[i].name)) return CallTemplateFunction(i, args);
    }
    return TScriptValue::Int(0);
}

}  // namespace zr
