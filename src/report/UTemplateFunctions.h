// The function library of report templates: what a template may ask of the result document and the job,
// and how it hands its HTML and default font back. Every function is served by one dispatcher; the data
// of the run is reached through one process-wide reference that is valid only while a run is going on
// (runs happen on the main thread, one at a time).
#pragma once

#include "script/UScriptValue.h"

#include <span>
#include <string>
#include <string_view>

namespace zr {

class TFastJSON;
class TJsonValue;

// The data of one template run.
struct TScriptData {
    TFastJSON* result = nullptr;       // the result document the computation filled ("JHere.json")
    TJsonValue* jobOrder = nullptr;    // the job's order object (Order[0]); null when the job is invalid
    TJsonValue* jobAddress = nullptr;  // the job's address object (Order[0].Adress[0]); null likewise
    std::string defaultFontName;       // empty until the template calls DefaultFontName
    int defaultFontSize = 0;           // 0 until the template calls DefaultFontSize
    std::string output;                // the HTML appended by AddResult (Windows-1252)
};

// Makes `data` the script data of the run for the scope's lifetime; the previous one comes back after.
class TScriptDataScope {
public:
    explicit TScriptDataScope(TScriptData& data);
    ~TScriptDataScope();
    TScriptDataScope(const TScriptDataScope&) = delete;
    TScriptDataScope& operator=(const TScriptDataScope&) = delete;

private:
    TScriptData* previous_;
};
// The script data of the run going on, or null outside a run.
TScriptData* CurrentScriptData();

// One library function: its name, the declaration it is registered under, the editor's completion hint,
// and the code that serves it (called by the dispatcher, which turns its failures into script errors).
struct TTemplateFunction {
    const char* name;
    const char* declaration;
    const char* hint;  // "" when the editor shows none
    TScriptValue (*handler)(const TScriptArgs& args);
};
// The library, in the order the editor lists it.
std::span<const TTemplateFunction> TemplateFunctions();

// The dispatcher: calls the library function `name` (case ignored) with `args`. A name it does not know
// gives 0. Missing arguments take the dispatcher's own defaults: Key "", Range -1 (the root), Index 0,
// Epsilon 0.1, Format "dd.mm.yy". Failures (list index, value type, conversion) are thrown as run-time
// script errors. Functions that read data need a current script data (else they fail).
TScriptValue CallTemplateFunction(std::string_view name, const TScriptArgs& args);
// The same by position in TemplateFunctions(), for callers that resolved the name once.
TScriptValue CallTemplateFunction(size_t index, const TScriptArgs& args);

// Value selection of the JSONDataAs functions: Range 1 reads `key` in element `index` of the result's
// "Items"; Range 2 reads `key` in position `index` of all positions (each element's own "Items"), counted
// 0-based in element order across the elements; any other Range reads `key` in the root. Reading a missing
// key adds it with no value. An index outside the elements (positions) throws EListError.
TJsonValue& SelectTemplateValue(TFastJSON& result, std::string_view key, int64_t range, int64_t index);
// The number of positions of all elements of the result's "Items" (what Range 2 reaches).
int64_t CountTemplatePositions(TFastJSON& result);

}  // namespace zr
