// zrtool script run FILE: compiles and runs a script with the standard library and Print.
#include "ZrToolCommand.h"

#include "script/UScriptEngine.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

namespace zrtool {
namespace {

void PrintError(const zr::TScriptError& e) {
    // The bytes of the message as they are (Windows-1252), like the script's own output.
    std::string line = std::to_string(e.row) + ":" + std::to_string(e.col) + ": " + e.message + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

int RunScript(const Args& args) {
    if (args.size() != 1) return UsageError("script run", "FILE");
    std::ifstream in(args[0], std::ios::binary);
    if (!in) {
        std::cerr << "zrtool: cannot read " << args[0] << "\n";
        return kExitFailure;
    }
    std::ostringstream text;
    text << in.rdbuf();

    zr::TScriptEngine engine;
    engine.RegisterFunction("procedure Print(const S: string)", [](const std::string&, zr::TScriptArgs& a) {
        std::string line = a[0].ToStr() + "\n";
        std::fwrite(line.data(), 1, line.size(), stdout);
        return zr::TScriptValue();
    });
    if (zr::TScriptError e = engine.Compile(text.str(), args[0])) {
        PrintError(e);
        return 2;
    }
    zr::TScriptError e = engine.Run();
    std::fflush(stdout);
    if (e) {
        PrintError(e);
        return 3;
    }
    return kExitOk;
}

Registrar scriptRun({{"script", "run"}, "FILE", "compile and run a script; Print(S) writes a line", RunScript});

}  // namespace
}  // namespace zrtool
