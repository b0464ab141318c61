// TScriptEngine: the public face of the script engine. Register host functions (by declaration text),
// variables, objects and classes; compile a text; run it; read variables back. Names ignore case.
//
//   TScriptEngine engine;
//   engine.RegisterFunction("procedure AddResult(const Value:string)", dispatcher);
//   engine.DeclareVariable("Total", "Double", TScriptValue::Real(0));
//   if (auto err = engine.Compile(text, fileName)) ... err.row, err.col, err.message
//   if (auto err = engine.Run()) ...
//   double total = engine.GetVariable("Total").ToReal();
#pragma once

#include "UScriptClass.h"
#include "UScriptError.h"
#include "UScriptNodes.h"
#include "UScriptValue.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zr {

struct TCompiledProgram;

// One entry of the editor's completion list.
struct TScriptFunctionInfo {
    std::string name;
    std::string declaration;
    std::string hint;
    bool fromHost = false;
};

class TScriptEngine : private TScriptTypeResolver {
public:
    // An engine with the standard library and classes.
    TScriptEngine();
    ~TScriptEngine() override;
    TScriptEngine(const TScriptEngine&) = delete;
    TScriptEngine& operator=(const TScriptEngine&) = delete;

    // A function or procedure by its declaration text ("function SameFloat(const A, B: Double; const
    // Epsilon: Double = 0.1):Boolean"); the callback gets the declared name and every argument (defaults
    // filled in); var arguments it changes are written back. Replaces a library function of the same name.
    // Throws EScriptError (Compile) for a declaration it cannot read.
    void RegisterFunction(const std::string& declaration, TScriptFunctionCallback callback, const std::string& hint = {});
    // A named constant (its type follows the value).
    void RegisterConstant(const std::string& name, const TScriptValue& value);
    // A global variable the scripts see, typed ("Integer", "string", "TStringList", ...), with its value.
    void DeclareVariable(const std::string& name, const std::string& typeName, const TScriptValue& value = {});
    // An object as a global variable of its class (or of `className` when given).
    void RegisterObject(const std::string& name, const TScriptObjectPtr& object, const std::string& className = {});
    // A class with its parent (default TObject); add properties, methods and a constructor to the result.
    // Registering an existing name returns that class.
    TScriptClass& RegisterClass(const std::string& name, const std::string& parentName = "TObject");
    TScriptClass* FindClass(const std::string& name) const;

    // Compiles a text (Windows-1252); `fileName` names it in errors and is the folder for `uses` files.
    // Returns an error of kind Compile, or kind None.
    TScriptError Compile(const std::string& text, const std::string& fileName = {});
    // Runs the compiled main block once (initialisers first). Returns an error of kind Runtime, or None.
    TScriptError Run();
    // Compile and Run.
    TScriptError Execute(const std::string& text, const std::string& fileName = {});
    // Calls a routine of the compiled script by name (event handlers); throws EScriptError on failure.
    TScriptValue Call(const std::string& routine, TScriptArgs args = {});
    bool HasRoutine(const std::string& routine) const;

    // A host variable or a global variable of the compiled script; Empty when there is none.
    TScriptValue GetVariable(const std::string& name) const;
    bool HasVariable(const std::string& name) const;
    // Sets a host variable or a global of the compiled script (converted to its type); false when unknown.
    bool SetVariable(const std::string& name, const TScriptValue& value);

    // The language's keywords and every function name, for the editor's highlighting and completion.
    std::vector<std::string> Keywords() const;
    std::vector<TScriptFunctionInfo> Functions() const;
    const TScriptError& LastError() const { return lastError_; }

    // Bytes of machine stack a run may use before "Stack overflow" (default 4 MB).
    void SetStackBudget(size_t bytes);
    // Ways to end a run that does not end by itself; each ends it with a run-time error at the statement
    // that ran last, which the script cannot catch. A set flag ends the run within a few thousand steps
    // with "Script abgebrochen" (the flag stays the caller's; nullptr: none); a run (Run, Call) that takes
    // longer than `limit` ends with "Script abgebrochen: Zeitlimit überschritten" (zero: none, the default).
    void SetCancelFlag(const std::atomic<bool>* flag);
    // Called at every one of those checks, before the flag is read: a window showing the run handles its
    // events there, so that the flag can be set while the script runs on the GUI thread (nullptr: none).
    void SetPollHook(std::function<void()> hook);
    void SetTimeLimit(std::chrono::milliseconds limit);
    // A run that makes more steps (loop passes, statements, calls) ends with "Step budget exhausted"
    // (zero: none; fuzzing builds default to 2 000 000).
    void SetStepBudget(int64_t steps);
    // Bytes that strings, arrays and string lists may hold during a run before it ends with
    // "Zu wenig Arbeitsspeicher" (default 1 GiB); values of this thread's other engines count too.
    void SetMemoryBudget(int64_t bytes);

private:
    const TScriptType* ResolveTypeText(const std::string& typeText) override;
    TScriptSignature ResolveDeclaration(const std::string& declaration) override;
    void AddFunction(std::unique_ptr<TScriptFunction> function);
    EScriptError AbortError(const EScriptAbort& e) const;
    void ReleaseObjects();

    struct THostVariable {
        std::string name;
        const TScriptType* type;
    };

    std::deque<std::unique_ptr<TScriptClass>> classes_;
    std::deque<std::unique_ptr<TScriptFunction>> functions_;
    std::deque<TScriptValue> hostSlots_;
    std::vector<THostVariable> hostVariables_;
    std::unique_ptr<struct TScriptEnvironment> env_;
    std::unique_ptr<TCompiledProgram> program_;
    TScriptRuntime runtime_;
    TScriptError lastError_;
};

}  // namespace zr
