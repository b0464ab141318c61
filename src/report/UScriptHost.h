// The generic script runner of the report: one engine per run, registration of what the caller lends the
// script, compile and run, and the error texts users see (and send us) when a template fails.
#pragma once

#include "script/UScriptError.h"
#include "script/UScriptObject.h"
#include "script/UScriptValue.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace zr {

class TScriptEngine;
class TScriptClass;

// What may end a run that does not end by itself (the engine's cancel flag and time limit).
struct TScriptStop {
    const std::atomic<bool>* cancel = nullptr;  // set from another thread, e.g. a window's Cancel; may be null
    std::chrono::milliseconds timeLimit{0};     // zero: none
    std::function<void()> poll;                 // called at every check: the run window handles its events
};

// What one run registers before compiling and what it gives back.
struct TScriptRunRecord {
    struct Variable {
        std::string name;
        std::string typeName;  // "Integer", "string", ...
        TScriptValue value;    // the start value; after a compiled run, the value the script left
    };
    struct Object {
        std::string name;
        TScriptObjectPtr object;
        std::string className;  // empty: the object's own class
    };
    struct Class {
        std::string name;
        std::string parentName;
        std::function<void(TScriptClass&)> define;  // adds properties and methods; may be empty
    };
    std::vector<Variable> variables;
    std::vector<Object> objects;
    std::vector<Class> classes;
    std::string fileName;  // the script's file: names it in errors, and `uses` files are found beside it
    TScriptStop stop;

    std::string errorText;  // empty when the run succeeded
    int errorCol = 0;       // position of a compile error (1-based), else 0
    int errorRow = 0;
    TScriptError runError;  // a run-time error as the engine gave it (message, position); kind None otherwise
};

struct TScriptErrorPos {
    int col = 0;
    int row = 0;
};

// Called with the engine before the run record's registrations and the compilation.
using TScriptPrepare = std::function<void(TScriptEngine&)>;

// Runs `script` once: a fresh engine, `prepare`, the record's classes, variables and objects, compile,
// run. Appends to `errors`: a compile error's text (CompileErrorText) and a second entry
// (CompileErrorCodeEntry), with `pos` and the record's position set to it; or a run-time error's text
// (RuntimeErrorText). After a compiled run the record's variables receive the script's values. The
// number-format settings in force at the start are in force again at the end.
void RunScript(const std::string& script, TScriptRunRecord& record, std::vector<std::string>& errors,
               TScriptErrorPos& pos, const TScriptPrepare& prepare);

// "Scriptfehler etwa hier: Col:" col " Row:" row, CR LF, the script's lines from four before the error row
// to six after it (those that exist, joined by CR LF, the whole trimmed), a blank and the message.
std::string CompileErrorText(const std::string& script, int col, int row, const std::string& message);
// The message, " Code: " and the script shortened to 50 characters (the first 48 and "..").
std::string CompileErrorCodeEntry(const std::string& message, const std::string& script);
// The message, "Code: " and the whole script.
std::string RuntimeErrorText(const std::string& message, const std::string& script);

}  // namespace zr
