/*
 * Holds the run bookkeeping that is not inline: growing the saved-locals stack, starting and
 * ending a run, and the periodic check that can end it. BeginRun and EndRun nest through a
 * counter. Only the outermost pair records the stack base, resets the counters, sets the deadline,
 * swaps in the run's memory budget and registers this runtime as the thread's current run. Step
 * counts down a slice. CheckCancel then adds the whole slice to the steps done, consults the poll
 * hook, step budget, cancel flag and deadline, and starts the next slice.
 */
#include "UScriptRuntime.h"

#include "UScriptError.h"
#include "UScriptMessages.h"

#include <algorithm>

namespace zr {

namespace {
// The outermost run of this thread, for CheckCurrentRun.
thread_local TScriptRuntime* tCurrentRun = nullptr;
}  // namespace


namespace {

// The frame address marks how deep the machine stack is now.
uintptr_t StackPosition() { return reinterpret_cast<uintptr_t>(__builtin_frame_address(0)); }

}  // namespace

void TSavedSlots::Grow(size_t needed) {
    // The new capacity is at least double the old one and never below 64 slots: needing 70 with a
    // capacity of 64 gives 128.
    size_t capacity = std::max<size_t>({needed, capacity_ * 2, 64});
    // This is raw storage. Slots past size_ stay unconstructed, matching the placement new in
    // Save.
    auto* data = static_cast<TScriptValue*>(::operator new(capacity * sizeof(TScriptValue)));
    for (size_t i = 0; i < size_; ++i) {
        // Each value is moved and its old copy destroyed, because operator delete below does not
        // run destructors.
        new (&data[i]) TScriptValue(std::move(data_[i]));
        data_[i].~TScriptValue();
    }
    ::operator delete(data_);
    data_ = data;
    capacity_ = capacity;
}

void TScriptRuntime::BeginRun() {
    // Only the outermost BeginRun resets state; nested calls only count. A script entered again
    // during a run therefore keeps that run's limits and counters.
    if (runDepth_++ == 0) {
        // EnterCall measures stack use as the distance from this frame.
        stackBase_ = StackPosition();
        callDepth_ = 0;
        stepsDone_ = 0;
        deadline_ = timeLimit > std::chrono::steady_clock::duration::zero()
                        ? std::chrono::steady_clock::now() + timeLimit
                        : std::chrono::steady_clock::time_point::max();
        StartSlice();
        // The thread's previous budget is saved so that EndRun can put it back.
        savedMemoryBudget_ = tScriptMemory.budget;
        tScriptMemory.budget = memoryBudget;
        tCurrentRun = this;
    }
}

void TScriptRuntime::EndRun() {
    if (--runDepth_ == 0) {
        tScriptMemory.budget = savedMemoryBudget_;
        // The current run is cleared only if this runtime is still the one registered.
        if (tCurrentRun == this) tCurrentRun = nullptr;
    }
}

void TScriptRuntime::CheckCurrentRun() {
    if (tCurrentRun != nullptr) tCurrentRun->CheckCancel();
}

void TScriptRuntime::StartSlice() {
    slice_ = kCheckInterval;
    // The last slice shrinks to the steps left, so the budget ends exactly: a budget of 10000 with
    // 9000 done gives a slice of 1000. The minimum of 1 keeps the countdown able to reach zero.
    if (stepBudget > 0 && stepBudget - stepsDone_ < slice_) slice_ = static_cast<int32_t>(std::max<int64_t>(stepBudget - stepsDone_, 1));
    countdown_ = slice_;
}

void TScriptRuntime::CheckCancel() {
    // The whole slice counts as done once the countdown runs out.
    stepsDone_ += slice_;
    if (pollHook) pollHook();
    if (stepBudget > 0 && stepsDone_ >= stepBudget) Abort("EAbort", msg::kStepBudget);
    if (cancelFlag && cancelFlag->load(std::memory_order_relaxed)) Abort("EAbort", msg::kCancelled);
    if (deadline_ != std::chrono::steady_clock::time_point::max() && std::chrono::steady_clock::now() >= deadline_)
        Abort("EAbort", msg::kTimeLimit);
    StartSlice();
}

void TScriptRuntime::Abort(const char* exceptionClass, const char* message) {
    // The next run (or a later call of this one's routines) starts with a fresh slice.
    countdown_ = slice_ = kCheckInterval;
    throw EScriptAbort(exceptionClass, message);
}

void TScriptRuntime::StackOverflow() {
    // The increment made by EnterCall is undone first, because LeaveCall will not run for the
    // refused call.
    --callDepth_;
    ThrowRuntime("EStackOverflow", msg::kStackOverflow);
}


}  // namespace zr
