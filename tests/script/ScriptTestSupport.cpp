/*
 * Runs a script in a fresh engine with Print collecting its lines, formats errors as "ROW:COL
 * message", and names parameterised tests after script files.
 */
#include "ScriptTestSupport.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace zr::test {

std::string TScriptRunResult::ErrorText() const {
    if (!error) return {};
    // Example: an error at row 3, column 7 reads "3:7 " followed by the message.
    return std::to_string(error.row) + ":" + std::to_string(error.col) + " " + error.message;
}

TScriptRunResult RunScriptText(const std::string& text, const std::string& fileName,
                               const std::function<void(TScriptEngine&)>& prepare) {
    TScriptRunResult result;
    TScriptEngine engine;
    // Print captures result by reference, which holds because the engine is destroyed before
    // result is returned.
    engine.RegisterFunction("procedure Print(const S: string)", [&result](const std::string&, TScriptArgs& a) {
        result.lines.push_back(a[0].ToStr());
        return TScriptValue();
    });
    // prepare runs after Print is registered and before Execute, so its declarations are visible
    // to the script.
    if (prepare) prepare(engine);
    result.error = engine.Execute(text, fileName);
    return result;
}

std::string ScriptFileTestName(const ::testing::TestParamInfo<std::string>& info) {
    // The last four characters are dropped, so "basic/loops.bas" becomes "basic_loops".
    std::string name = info.param.substr(0, info.param.size() - 4);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

}  // namespace zr::test
