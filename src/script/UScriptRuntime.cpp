#include "UScriptRuntime.h"

#include "UScriptError.h"
#include "UScriptMessages.h"

#include <algorithm>

namespace zr {

namespace {

// The frame address marks how deep the machine stack is now.
uintptr_t StackPosition() { return reinterpret_cast<uintptr_t>(__builtin_frame_address(0)); }

}  // namespace

void TSavedSlots::Grow(size_t needed) {
    size_t capacity = std::max<size_t>({needed, capacity_ * 2, 64});
    auto* data = static_cast<TScriptValue*>(::operator new(capacity * sizeof(TScriptValue)));
    for (size_t i = 0; i < size_; ++i) {
        new (&data[i]) TScriptValue(std::move(data_[i]));
        data_[i].~TScriptValue();
    }
    ::operator delete(data_);
    data_ = data;
    capacity_ = capacity;
}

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
