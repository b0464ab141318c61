// zrtool script run FILE: compiles and runs a script with the standard library and Print.
#include "ZrToolCommand.h"

#include "script/UScriptEngine.h"

#include <cstdio>

namespace zrtool {
namespace {

void PrintScriptError(const zr::TScriptError& e) {
    PrintError(std::to_string(e.row) + ":" + std::to_string(e.col) + ": " + e.message);
}

int RunScript(const Args& args) {
    if (args.size() != 1) return UsageError("script run", "FILE");
    std::string text;
    if (!ReadInputFile(args[0], text)) return kExitFailure;

    zr::TScriptEngine engine;
    engine.RegisterFunction("procedure Print(const S: string)", [](const std::string&, zr::TScriptArgs& a) {
        std::string line = a[0].ToStr() + "\n";
        std::fwrite(line.data(), 1, line.size(), stdout);
        return zr::TScriptValue();
    });
    if (zr::TScriptError e = engine.Compile(text, args[0])) {
        PrintScriptError(e);
        return 2;
    }
    zr::TScriptError e = engine.Run();
    std::fflush(stdout);
    if (e) {
        PrintScriptError(e);
        return 3;
    }
    return kExitOk;
}

Registrar scriptRun({{"script", "run"}, "FILE", "compile and run a script; Print(S) writes a line", RunScript});

}  // namespace
}  // namespace zrtool
