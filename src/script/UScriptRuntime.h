// The state of one run: the statement being executed (for error positions), call depth and stack use,
// the saved locals of recursive calls, the exception an except block sees, the random generator.
#pragma once

#include "UScriptAst.h"
#include "UScriptObject.h"
#include "UScriptValue.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zr {

struct TStmtNode;

class TScriptRuntime {
public:
    // Marks the start of the outermost run on this thread's stack.
    void BeginRun();
    void EndRun();
    bool Running() const { return runDepth_ > 0; }

    // Every script-level call passes here: ends a runaway recursion as "Stack overflow" before the
    // machine's stack runs out.
    void EnterCall() {
        char probe = 0;
        uintptr_t here = reinterpret_cast<uintptr_t>(&probe);
        size_t used = here < stackBase_ ? stackBase_ - here : here - stackBase_;
        if (++callDepth_ > maxCallDepth || used > stackBudget) StackOverflow();
    }
    void LeaveCall() { --callDepth_; }

    // Fuzzing builds stop a run after a budget of steps; elsewhere this costs nothing.
#ifdef ZR_FUZZING
    void Step();
    int64_t stepBudget = 2000000;
    int64_t steps = 0;
#else
    void Step() {}
#endif

    const TStmtNode* current = nullptr;        // the statement that runs now
    std::vector<TScriptValue> saveStack;       // locals of suspended activations of recursive routines
    std::vector<std::string> files;            // file names by index (0: the main text)
    std::string exceptionMessage;              // what ExceptionMessage / ExceptionClassName answer
    std::string exceptionClass;
    uint64_t randomState = 0x2545F4914F6CDD1DULL;
    std::vector<TScriptObjectPtr> createdObjects;  // freed when the engine resets, to break cycles

    size_t stackBudget = 4u << 20;             // bytes of machine stack a run may use
    int maxCallDepth = 100000;

private:
    [[noreturn]] void StackOverflow();
    uintptr_t stackBase_ = 0;
    int runDepth_ = 0;
    int callDepth_ = 0;
};

}  // namespace zr
