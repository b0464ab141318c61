#include "UScriptRuntime.h"

#include "UScriptError.h"
#include "UScriptMessages.h"

namespace zr {

namespace {

uintptr_t StackPosition() {
    char probe = 0;
    // The address of a local marks how deep the machine stack is now.
    return reinterpret_cast<uintptr_t>(&probe);
}

}  // namespace

void TScriptRuntime::BeginRun() {
    if (runDepth_++ == 0) {
        stackBase_ = StackPosition();
        callDepth_ = 0;
    }
}

void TScriptRuntime::EndRun() { --runDepth_; }

void TScriptRuntime::StackOverflow() {
    --callDepth_;
    ThrowRuntime("EStackOverflow", msg::kStackOverflow);
}

#ifdef ZR_FUZZING
void TScriptRuntime::Step() {
    if (++steps > stepBudget) throw EScriptBudget(msg::kStepBudget);
}
#endif

}  // namespace zr
