// Compiles and runs arbitrary text in the script engine. The fuzzing build gives every run a step budget
// (ZR_FUZZING) and keeps scripts away from the file system, so any input ends quickly and harmlessly.
#include "script/UScriptEngine.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 16 * 1024) return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    // One engine for all inputs, as a host keeps one: every Compile starts from a clean program.
    static zr::TScriptEngine& engine = [] () -> zr::TScriptEngine& {
        static zr::TScriptEngine e;
        e.RegisterFunction("procedure Print(const S: string)",
                           [](const std::string&, zr::TScriptArgs&) { return zr::TScriptValue(); });
        e.DeclareVariable("Output", "string");
        e.SetStepBudget(50000);
        return e;
    }();
    engine.SetVariable("Output", zr::TScriptValue::Str(""));
    engine.Execute(text);
    engine.GetVariable("Output");
    return 0;
}
