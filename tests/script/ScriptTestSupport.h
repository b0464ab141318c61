// Shared by the script tests: runs a script text with Print collecting lines, and reports output and error.
#pragma once

#include "script/UScriptEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zr::test {

struct TScriptRunResult {
    std::vector<std::string> lines;  // what Print wrote
    TScriptError error;              // kind None when it compiled and ran
    std::string ErrorText() const;   // "ROW:COL message" or ""
};

// Compiles and runs `text` (named `fileName`) in a fresh engine with Print; `prepare` may register more.
TScriptRunResult RunScriptText(const std::string& text, const std::string& fileName = {},
                               const std::function<void(TScriptEngine&)>& prepare = nullptr);

// The test name of a parameterised test over script files: the file name without its four-character
// extension, every character but letters and digits as '_'.
std::string ScriptFileTestName(const ::testing::TestParamInfo<std::string>& info);

}  // namespace zr::test
