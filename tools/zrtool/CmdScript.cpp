// zrtool script run [--time-limit SECONDS] FILE: compiles and runs a script with the standard library and
// Print; a run that takes longer than the limit (default 60 s, 0 for none) ends as a run-time error.
#include "ZrToolCommand.h"
#include "render/TimeLimit.h"

#include "script/UScriptEngine.h"

#include <cstdio>

namespace zrtool {
namespace {

constexpr const char* kUsage = "[--time-limit SECONDS] FILE";

void PrintScriptError(const zr::TScriptError& e) {
    PrintError(std::to_string(e.row) + ":" + std::to_string(e.col) + ": " + e.message);
}

int RunScript(const Args& args) {
    std::chrono::milliseconds timeLimit = kDefaultTimeLimit;
    Args files;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == kTimeLimitOption) {
            if (i + 1 >= args.size() || !ParseTimeLimit(args[i + 1], timeLimit)) return UsageError("script run", kUsage);
            ++i;
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.size() != 1) return UsageError("script run", kUsage);
    const std::string& file = files[0];
    std::string text;
    if (!ReadInputFile(file, text)) return kExitFailure;

    zr::TScriptEngine engine;
    engine.SetTimeLimit(timeLimit);
    engine.RegisterFunction("procedure Print(const S: string)", [](const std::string&, zr::TScriptArgs& a) {
        std::string line = a[0].ToStr() + "\n";
        std::fwrite(line.data(), 1, line.size(), stdout);
        return zr::TScriptValue();
    });
    if (zr::TScriptError e = engine.Compile(text, file)) {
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

Registrar scriptRun({{"script", "run"}, kUsage,
                     "compile and run a script; Print(S) writes a line; the run ends after SECONDS (default 60, 0: no limit)",
                     RunScript});

}  // namespace
}  // namespace zrtool
