// The resolved tree the checker builds and the interpreter runs: every name is already a storage slot,
// a routine or a member, every conversion is known. Node behaviour lives in UScriptInterpreter.cpp; the
// checker builds nodes through the Make... functions below.
#pragma once

#include "UScriptAst.h"
#include "UScriptClass.h"
#include "UScriptRuntime.h"
#include "UScriptTypes.h"
#include "UScriptValue.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zr {

struct TExprNode {
    TExprNode(const TScriptType* t, TAstPos p) : type(t), pos(p) {}
    virtual ~TExprNode() = default;
    virtual TScriptValue Eval(TScriptRuntime& rt) = 0;
    // Stores into this expression as an assignment target (converting to its type).
    virtual void Store(TScriptRuntime& rt, TScriptValue&& value);
    // A plain variable's storage (what a var parameter binds to), else nullptr.
    virtual TScriptValue* Address(TScriptRuntime&) { return nullptr; }
    // Storage that may be changed in place: variables and array elements (valid until the next change).
    virtual TScriptValue* MutableAddress(TScriptRuntime& rt) { return Address(rt); }
    virtual bool IsAssignable() const { return false; }
    virtual bool IsConstant() const { return false; }
    // A condition: converted to a boolean when it runs (comparisons answer without making a value).
    virtual bool EvalBool(TScriptRuntime& rt);

    const TScriptType* type;
    TAstPos pos;
};
using TExprPtr = std::unique_ptr<TExprNode>;

enum class TFlow : uint8_t { Normal, Break, Continue, Exit };

struct TStmtNode {
    explicit TStmtNode(TAstPos p, uint16_t file) : pos(p), fileIndex(file) {}
    virtual ~TStmtNode() = default;
    virtual TFlow Exec(TScriptRuntime& rt) = 0;
    TAstPos pos;
    uint16_t fileIndex;
};
using TStmtPtr = std::unique_ptr<TStmtNode>;

// A routine of the script. Its parameters, Result and locals live in its own slots, which keep their
// values from call to call; a recursive call saves them and restores them when it returns.
struct TRoutine {
    TScriptSignature signature;
    // Parameters first, then Result, then locals and temporaries. Reserved once to their final count, so
    // that nodes may point at a slot and a recursive call saves them in one contiguous copy.
    std::vector<TScriptValue> slots;
    std::vector<const TScriptType*> slotTypes;
    // How each argument enters its parameter's slot, decided once when compiling.
    enum class TParamEntry : uint8_t { Reference, Int32, Converted };
    std::vector<TParamEntry> paramEntries;
    size_t resultSlot = SIZE_MAX;
    TScriptValue resultInit;                   // Result's initial value
    bool hasVarParams = false;
    TStmtPtr body;
    int active = 0;
};

using TBuiltinFn = TScriptValue (*)(TScriptRuntime& rt, TScriptValue* args, size_t argc);
using TScriptFunctionCallback = std::function<TScriptValue(const std::string& name, TScriptArgs& args)>;

// A function of the library or the host.
struct TScriptFunction {
    TScriptSignature signature;
    TBuiltinFn builtin = nullptr;
    TScriptFunctionCallback host;
    std::string hint;
};

struct TArgNode {
    TExprPtr expr;
    bool byRef = false;                 // a var parameter
    const TScriptType* type = nullptr;  // the parameter's type
};

struct TCaseBranchNode {
    std::vector<std::pair<TExprPtr, TExprPtr>> labels;  // (value, nullptr) or (low, high)
    TStmtPtr body;
};

// Expressions
TExprPtr MakeConst(TScriptValue value, const TScriptType* type, TAstPos pos);
TExprPtr MakeVar(TScriptValue* slot, const TScriptType* type, TAstPos pos, bool isVarParam);
TExprPtr MakeUnary(TTok op, TExprPtr operand, const TScriptType* type, TAstPos pos);
TExprPtr MakeBinary(TTok op, TExprPtr left, TExprPtr right, const TScriptType* type, TAstPos pos, bool shortCircuit);
TExprPtr MakeInSet(TExprPtr value, std::vector<std::pair<TExprPtr, TExprPtr>> elements, TAstPos pos);
TExprPtr MakeInArray(TExprPtr value, TExprPtr array, TAstPos pos);
TExprPtr MakeIs(TExprPtr value, TScriptClass* cls, TAstPos pos);
TExprPtr MakeCast(TExprPtr value, TScriptClass* cls, TAstPos pos);
TExprPtr MakeValueCast(TExprPtr value, const TScriptType* type, TAstPos pos);
TExprPtr MakeIndex(TExprPtr base, TExprPtr index, const TScriptType* type, TAstPos pos);
TExprPtr MakeSetLiteral(std::vector<std::pair<TExprPtr, TExprPtr>> elements, TAstPos pos);
TExprPtr MakeCallRoutine(TRoutine* routine, std::vector<TArgNode> args, TAstPos pos);
TExprPtr MakeCallFunction(const TScriptFunction* function, std::vector<TArgNode> args, TAstPos pos);
// Member access on an object; `cls` is the static class when known (members then resolved now).
TExprPtr MakeProperty(TExprPtr object, std::string name, std::vector<TExprPtr> indices, const TScriptType* type,
                      TAstPos pos);
TExprPtr MakeDefaultProperty(TExprPtr object, std::vector<TExprPtr> indices, const TScriptType* type, TAstPos pos);
TExprPtr MakeMethodCall(TExprPtr object, std::string name, std::vector<TArgNode> args, const TScriptType* type,
                        TAstPos pos);
TExprPtr MakeConstruct(TScriptClass* cls, std::vector<TArgNode> args, TAstPos pos);

// Statements
TStmtPtr MakeAssign(TExprPtr target, TExprPtr value, TAstPos pos, uint16_t file);
TStmtPtr MakeAppend(TScriptValue* slot, std::vector<TExprPtr> parts, TAstPos pos, uint16_t file);
TStmtPtr MakeIncrement(TScriptValue* slot, const TScriptType* type, TExprPtr step, bool decrement, TAstPos pos,
                       uint16_t file);
TStmtPtr MakeExprStmt(TExprPtr expr, TAstPos pos, uint16_t file);
TStmtPtr MakeBlock(std::vector<TStmtPtr> list, TAstPos pos, uint16_t file);
TStmtPtr MakeIf(TExprPtr cond, TStmtPtr then, TStmtPtr otherwise, TAstPos pos, uint16_t file);
TStmtPtr MakeWhile(TExprPtr cond, TStmtPtr body, TAstPos pos, uint16_t file);
TStmtPtr MakeRepeat(std::vector<TStmtPtr> body, TExprPtr cond, TAstPos pos, uint16_t file);
TStmtPtr MakeFor(TExprPtr variable, TExprPtr from, TExprPtr to, bool downto, TStmtPtr body, TAstPos pos,
                 uint16_t file);
// A for loop with a step other than 1 and -1 (the Basic syntax's Step), counted as Pascal counts: the
// bounds and the step are evaluated once, and the variable holds the last value that ran.
TStmtPtr MakeForStep(TExprPtr variable, TExprPtr from, TExprPtr to, TExprPtr step, TStmtPtr body, TAstPos pos,
                     uint16_t file);
TStmtPtr MakeCase(TExprPtr selector, std::vector<TCaseBranchNode> branches, TStmtPtr otherwise, TAstPos pos,
                  uint16_t file);
TStmtPtr MakeTryExcept(std::vector<TStmtPtr> body, std::vector<TStmtPtr> handler, TAstPos pos, uint16_t file);
TStmtPtr MakeTryFinally(std::vector<TStmtPtr> body, std::vector<TStmtPtr> finally, TAstPos pos, uint16_t file);
TStmtPtr MakeFlow(TFlow flow, TAstPos pos, uint16_t file);

// Runs a routine with arguments already evaluated (the host calling an event handler by name).
TScriptValue CallRoutineDirect(TScriptRuntime& rt, TRoutine& routine, TScriptArgs& args);
// Runs a statement and turns any failure into an EScriptError carrying the failing statement's position.
TFlow ExecWithPositions(TScriptRuntime& rt, TStmtNode& stmt);

}  // namespace zr
