// The state of one run: the statement being executed (for error positions), call depth and stack use,
// the saved locals of recursive calls, the exception an except block sees, the random generator.
#pragma once

#include "UScriptAst.h"
#include "UScriptObject.h"
#include "UScriptValue.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

namespace zr {

struct TStmtNode;

// The locals of suspended activations of recursive routines, as one stack. A saved copy shares any
// buffer with the slot it came from; restoring moves it back, which leaves nothing to destroy here.
class TSavedSlots {
public:
    TSavedSlots() = default;
    TSavedSlots(const TSavedSlots&) = delete;
    TSavedSlots& operator=(const TSavedSlots&) = delete;
    ~TSavedSlots() { Clear(); ::operator delete(data_); }

    void Save(const TScriptValue* from, size_t n) {
        if (size_ + n > capacity_) Grow(size_ + n);
        for (size_t i = 0; i < n; ++i) new (&data_[size_ + i]) TScriptValue(from[i]);
        size_ += n;
    }
    // Takes back the last `n` saved values (the slots' current values are released).
    void Restore(TScriptValue* to, size_t n) {
        size_ -= n;
        for (size_t i = 0; i < n; ++i) to[i] = std::move(data_[size_ + i]);
    }
    void Clear() {
        for (size_t i = 0; i < size_; ++i) data_[i].~TScriptValue();
        size_ = 0;
    }

private:
    void Grow(size_t needed);
    TScriptValue* data_ = nullptr;
    size_t size_ = 0, capacity_ = 0;
};

class TScriptRuntime {
public:
    // Marks the start of the outermost run on this thread's stack.
    void BeginRun();
    void EndRun();
    // Asks what may end the run of this thread (poll hook, cancel flag, deadline, step budget), for library
    // code that works long without script steps (reading a file); nothing when no run is going on.
    static void CheckCurrentRun();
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

    // Every loop pass and call passes here. Only a countdown is touched; every few thousand steps
    // CheckCancel asks the sources that may end the run (flag, deadline, step budget), so a script that
    // never ends still ends and the check costs next to nothing.
    void Step() {
        if (--countdown_ <= 0) [[unlikely]] CheckCancel();
    }
    [[noreturn]] void Abort(const char* exceptionClass, const char* message);

    // What may end a run early; read by CheckCancel. The deadline is set at the start of the outermost run.
    const std::atomic<bool>* cancelFlag = nullptr;  // set from another thread (a window's Cancel)
    std::function<void()> pollHook;             // called at every cancellation check (a window's events)
    std::chrono::steady_clock::duration timeLimit{};  // zero: none
#ifdef ZR_FUZZING
    int64_t stepBudget = 2000000;  // fuzzed scripts must end quickly, whatever they do
#else
    int64_t stepBudget = 0;  // zero: none
#endif
    int64_t memoryBudget = int64_t{1} << 30;  // bytes script values may hold during a run

    const TStmtNode* current = nullptr;        // the statement that runs now
    TSavedSlots savedSlots;                    // locals of suspended activations of recursive routines
    std::vector<std::string> files;            // file names by index (0: the main text)
    std::string exceptionMessage;              // what ExceptionMessage / ExceptionClassName answer
    std::string exceptionClass;
    uint64_t randomState = 0x2545F4914F6CDD1DULL;
    std::vector<TScriptObjectPtr> createdObjects;  // freed when the engine resets, to break cycles

    size_t stackBudget = 4u << 20;             // bytes of machine stack a run may use
    int maxCallDepth = 100000;

private:
    static constexpr int32_t kCheckInterval = 4096;
    [[noreturn]] void StackOverflow();
    void CheckCancel();
    void StartSlice();
    int32_t countdown_ = kCheckInterval;
    int32_t slice_ = kCheckInterval;
    int64_t stepsDone_ = 0;
    std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::time_point::max();
    int64_t savedMemoryBudget_ = 0;
    uintptr_t stackBase_ = 0;
    int runDepth_ = 0;
    int callDepth_ = 0;
};

}  // namespace zr
