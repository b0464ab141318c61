// Golden scripts: tests/golden/script/<feature>/*.pas, one behaviour each, the expectation inline:
//   // expect: LINE        one line that Print writes, in order
//   // error: ROW:COL MSG  the compile or run-time error that ends the script
// The variable TempFolder names a writable folder (with a trailing separator).
// Files whose name starts with '_' are helpers (files named in `uses`) and are not run on their own.
// The Free Pascal oracle programs under oracle/ run in ScriptOracleTest.cpp.
#include "support/TestFiles.h"
#include "ScriptTestSupport.h"

#include "text/UFormatSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace zr {
namespace {

namespace fs = std::filesystem;

const fs::path kGoldenRoot = fs::path(ZR_TEST_DATA_DIR) / "script";

std::vector<std::string> GoldenFiles() {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(kGoldenRoot)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".pas") continue;
        if (entry.path().filename().string()[0] == '_') continue;
        fs::path rel = fs::relative(entry.path(), kGoldenRoot);
        if (rel.begin()->string() == "oracle") continue;
        files.push_back(rel.generic_string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

struct TExpectation {
    std::vector<std::string> lines;
    std::string error;
};

TExpectation ReadExpectation(const std::string& text) {
    TExpectation e;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        for (const char* tag : {"// expect: ", "// expect:"}) {
            size_t p = line.find(tag);
            if (p != std::string::npos) {
                e.lines.push_back(line.substr(p + std::string(tag).size()));
                break;
            }
        }
        size_t p = line.find("// error: ");
        if (p != std::string::npos) e.error = line.substr(p + 10);
        start = end + 1;
    }
    return e;
}

class ScriptGolden : public ::testing::TestWithParam<std::string> {};

TEST_P(ScriptGolden, RunsAsExpected) {
    ScopedFormatSettings german(GermanFormatSettings());
    fs::path path = kGoldenRoot / GetParam();
    std::string text = test::ReadTestFile(path.string());
    TExpectation expected = ReadExpectation(text);
    // Scripts that write files (SaveToFile) write into TempFolder.
    std::string temp = ::testing::TempDir();
    test::TScriptRunResult result = test::RunScriptText(text, path.string(), [&](TScriptEngine& engine) {
        engine.DeclareVariable("TempFolder", "string", TScriptValue::Str(temp));
    });
    EXPECT_EQ(result.lines, expected.lines) << GetParam();
    EXPECT_EQ(result.ErrorText(), expected.error) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptGolden, ::testing::ValuesIn(GoldenFiles()), test::ScriptFileTestName);

// The Basic syntax: every basic/NAME.bas has a Pascal twin basic/NAME.pas, written line for line alike, whose
// expectations both must meet: the same output, and the same error at the same row and column.
std::vector<std::string> BasicGoldenFiles() {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(kGoldenRoot / "basic"))
        if (entry.is_regular_file() && entry.path().extension() == ".bas")
            files.push_back(fs::relative(entry.path(), kGoldenRoot).generic_string());
    std::sort(files.begin(), files.end());
    return files;
}

class ScriptBasicGolden : public ::testing::TestWithParam<std::string> {};

TEST_P(ScriptBasicGolden, RunsLikeItsPascalTwin) {
    ScopedFormatSettings german(GermanFormatSettings());
    const fs::path basic = kGoldenRoot / GetParam();
    const fs::path pascal = fs::path(basic).replace_extension(".pas");
    ASSERT_TRUE(fs::exists(pascal)) << pascal;
    const TExpectation expected = ReadExpectation(test::ReadTestFile(pascal.string()));
    const test::TScriptRunResult fromPascal = test::RunScriptText(test::ReadTestFile(pascal.string()), pascal.string());
    const test::TScriptRunResult fromBasic = test::RunScriptText(test::ReadTestFile(basic.string()), basic.string());
    EXPECT_EQ(fromBasic.lines, expected.lines) << GetParam();
    EXPECT_EQ(fromBasic.ErrorText(), expected.error) << GetParam();
    EXPECT_EQ(fromBasic.lines, fromPascal.lines) << GetParam();
    EXPECT_EQ(fromBasic.ErrorText(), fromPascal.ErrorText()) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptBasicGolden, ::testing::ValuesIn(BasicGoldenFiles()), test::ScriptFileTestName);

TEST(ScriptGoldenSuite, FindsTheGoldenScripts) {
    EXPECT_GE(BasicGoldenFiles().size(), 15u);
    EXPECT_GE(GoldenFiles().size(), 120u);
}

}  // namespace
}  // namespace zr
