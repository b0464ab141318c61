// Free Pascal as an oracle: each program under tests/golden/script/oracle/ is written in the part of the
// dialect that Free Pascal shares; it runs in our engine and, compiled by fpc ({$mode delphi}) into one
// driver program, natively. The outputs must be the same line for line. Skips (saying why) when fpc is
// missing. Oracle programs keep their main block's "begin" at the start of a line and put it last.
#include "support/TestFiles.h"
#include "ScriptTestSupport.h"

#include "text/UFormatSettings.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace zr {
namespace {

namespace fs = std::filesystem;

const fs::path kOracleRoot = fs::path(ZR_TEST_DATA_DIR) / "script" / "oracle";

// What both sides need around a program: Print, and RaiseException / ExceptionMessage /
// ExceptionClassName as the dialect has them. Free Pascal gets them from this unit.
const char* kSupportUnit = R"({$mode delphi}{$H+}
unit oracle_support;
interface
uses SysUtils;
procedure Print(const S: string);
procedure RaiseException(const Msg: string);
function ExceptionMessage: string;
function ExceptionClassName: string;
implementation
procedure Print(const S: string); begin WriteLn(S); end;
procedure RaiseException(const Msg: string); begin raise Exception.Create(Msg); end;
function ExceptionMessage: string;
begin
  if ExceptObject is Exception then Result := Exception(ExceptObject).Message else Result := '';
end;
function ExceptionClassName: string;
begin
  if ExceptObject <> nil then Result := ExceptObject.ClassName else Result := '';
end;
end.
)";

const char* kSeparator = "#### ";

std::string FindFpc() {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/usr/local/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        fs::path candidate = fs::path(dirs.substr(start, end - start)) / "fpc";
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec)) return candidate.string();
        start = end + 1;
    }
    return {};
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> OraclePrograms() {
    std::vector<std::string> names;
    if (!fs::exists(kOracleRoot)) return names;
    for (const auto& entry : fs::directory_iterator(kOracleRoot))
        if (entry.path().extension() == ".pas") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string UnitName(const std::string& program) {
    std::string name = "o_" + program.substr(0, program.size() - 4);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

// A program as a unit: its declarations stay, its main block (the last "begin" at the start of a line)
// becomes the procedure Run. Compiling every program as a unit of one driver costs one fpc run.
bool ProgramToUnit(const std::string& program, const std::string& body, std::string& unit) {
    size_t mainBegin = std::string::npos;
    for (size_t p = body.find("begin"); p != std::string::npos; p = body.find("begin", p + 1))
        if ((p == 0 || body[p - 1] == '\n') && (p + 5 >= body.size() || body[p + 5] == '\r' || body[p + 5] == '\n'))
            mainBegin = p;
    size_t end = body.rfind("end.");
    if (mainBegin == std::string::npos || end == std::string::npos || end < mainBegin) return false;
    unit = "{$mode delphi}{$H+}\nunit " + UnitName(program) +
           ";\ninterface\nprocedure Run;\nimplementation\nuses SysUtils, Classes, Math, oracle_support;\n" +
           body.substr(0, mainBegin) + "procedure Run;\n" + body.substr(mainBegin, end - mainBegin) + "end;\nend.\n";
    return true;
}

// Compiles all programs once with fpc and runs them; the output of each program, by file name.
struct TFpcRun {
    bool available = false;
    std::string failure;  // why fpc could not give outputs
    std::map<std::string, std::vector<std::string>> outputs;
};

const TFpcRun& FpcOutputs() {
    static const TFpcRun run = [] {
        TFpcRun r;
        std::string fpc = FindFpc();
        if (fpc.empty()) return r;
        r.available = true;
        // CTest runs each test case as its own process, several at once: each compiles in a folder of its own.
        fs::path dir = fs::path(::testing::TempDir()) / ("script_oracle_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        auto write = [&](const std::string& name, const std::string& text) {
            std::ofstream out(dir / name, std::ios::binary);
            out << text;
        };
        write("oracle_support.pas", kSupportUnit);
        std::string uses, calls;
        for (const auto& program : OraclePrograms()) {
            std::string unit;
            if (!ProgramToUnit(program, test::ReadTestFile((kOracleRoot / program).string()), unit)) {
                r.failure += program + ": no main block found\n";
                continue;
            }
            write(UnitName(program) + ".pas", unit);
            uses += ", " + UnitName(program);
            calls += "  WriteLn('" + std::string(kSeparator) + program + "'); " + UnitName(program) + ".Run;\n";
        }
        write("driver.pas", "{$mode delphi}{$H+}\nprogram driver;\nuses oracle_support" + uses + ";\nbegin\n" + calls + "end.\n");
        std::string log = (dir / "fpc.log").string();
        std::string compile = "'" + fpc + "' -v0 -Fu'" + dir.string() + "' -FE'" + dir.string() + "' '" +
                              (dir / "driver.pas").string() + "' > '" + log + "' 2>&1";
        if (std::system(compile.c_str()) != 0) {
            r.failure += "fpc failed:\n" + test::ReadTestFile(log);
            return r;
        }
        std::string out = (dir / "out.txt").string();
        std::string runDriver = "'" + (dir / "driver").string() + "' > '" + out + "' 2>&1";
        if (std::system(runDriver.c_str()) != 0) r.failure += "the compiled programs failed:\n";
        std::string current;
        for (const auto& line : Lines(test::ReadTestFile(out))) {
            if (line.rfind(kSeparator, 0) == 0) {
                current = line.substr(std::string(kSeparator).size());
                r.outputs[current];
            } else if (!current.empty()) {
                r.outputs[current].push_back(line);
            }
        }
        fs::remove_all(dir);
        return r;
    }();
    return run;
}

class ScriptOracle : public ::testing::TestWithParam<std::string> {};

TEST_P(ScriptOracle, SameOutputAsFreePascal) {
    const TFpcRun& fpc = FpcOutputs();
    if (!fpc.available) GTEST_SKIP() << "Free Pascal (fpc) is not installed; install fp-compiler to run the oracle programs";
    ASSERT_TRUE(fpc.failure.empty()) << fpc.failure;
    auto theirs = fpc.outputs.find(GetParam());
    ASSERT_NE(theirs, fpc.outputs.end()) << GetParam() << " gave no output under fpc";

    // Free Pascal's default conventions on Linux: decimal point, thousands comma.
    ScopedFormatSettings english(EnglishFormatSettings());
    std::string body = test::ReadTestFile((kOracleRoot / GetParam()).string());
    test::TScriptRunResult ours = test::RunScriptText(body, GetParam());
    ASSERT_FALSE(ours.error) << GetParam() << ": " << ours.ErrorText();
    EXPECT_EQ(ours.lines, theirs->second) << GetParam();
    EXPECT_FALSE(ours.lines.empty()) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Programs, ScriptOracle, ::testing::ValuesIn(OraclePrograms()), test::ScriptFileTestName);

TEST(ScriptOracleSuite, HasAtLeastFortyPrograms) { EXPECT_GE(OraclePrograms().size(), 40u); }

}  // namespace
}  // namespace zr
