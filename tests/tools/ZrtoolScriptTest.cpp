// zrtool script run FILE: the standard library plus Print; compile errors "ROW:COL: MESSAGE" on standard
// error with exit 2, run-time errors the same with exit 3; output bytes as they are.
#include "support/TestFiles.h"
#include "ToolProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace zr {
namespace {

using test::TToolRun;

// Each test writes its scripts into a scratch folder of its own and runs zrtool through RunZrtool
// with that folder.
class ZrtoolScript : public ::testing::Test {
protected:

    // The parent folders are created first, so a name with a subfolder such as "lib/_helper.pas"
    // can be written. The file is opened in binary mode, so the bytes land exactly as given, with
    // no line-end translation.
    void Write(const std::string& name, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(folder_ + name).parent_path());
        std::ofstream(folder_ + name, std::ios::binary) << bytes;
    }

    TToolRun Run(const std::vector<std::string>& words) { return test::RunZrtool(words, folder_); }

    test::ScratchFolder scratch_;
    // Declared after scratch_, and members are initialised in declaration order, so the scratch
    // folder already exists when its path is copied here.
    const std::string folder_ = scratch_.Path();
};

TEST_F(ZrtoolScript, RunPrintsLinesAsBytes) {
    Write("ok.pas", "var i: Integer;\nbegin\n  for i := 1 to 3 do Print(IntToStr(i));\n  Print('Gr\xFC\xDF' + 'e');\nend.\n");
    TToolRun run = Run({"script", "run", folder_ + "ok.pas"});
    EXPECT_EQ(run.exitCode, 0);
    // The literal is split after the hex escape because otherwise the following e would be read as
    // one more hex digit of that escape.
    EXPECT_EQ(run.out, "1\n2\n3\nGr\xFC\xDF" "e\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(ZrtoolScript, CompileErrorExitsTwo) {
    // The first Print lacks its semicolon, so the error is reported where the next statement
    // begins: row 3, column 3.
    Write("bad.pas", "begin\n  Print('a')\n  Print('b');\nend.\n");
    TToolRun run = Run({"script", "run", folder_ + "bad.pas"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "3:3: ';' expected\n");
}

TEST_F(ZrtoolScript, RunTimeErrorExitsThreeAfterTheOutputSoFar) {
    // z is never assigned, yet the expected result is a division error, so the test relies on the
    // global starting at zero.
    Write("fail.pas", "var z: Integer;\nbegin\n  Print('before');\n  z := 1 div z;\nend.\n");
    TToolRun run = Run({"script", "run", folder_ + "fail.pas"});
    EXPECT_EQ(run.exitCode, 3);
    // Whatever was printed before the failure still reaches standard output.
    EXPECT_EQ(run.out, "before\n");
    EXPECT_EQ(run.err, "4:3: Division durch Null\n");
}

TEST_F(ZrtoolScript, UsesFilesRelativeToTheScript) {
    // The uses clause names the helper without a folder, and both files sit in lib/, so the name
    // is resolved against the script's own folder.
    Write("lib/_helper.pas", "function Twice(x: Integer): Integer; begin Result := 2 * x; end;\n");
    Write("lib/main.pas", "uses '_helper.pas';\nbegin Print(IntToStr(Twice(21))); end.\n");
    TToolRun run = Run({"script", "run", folder_ + "lib/main.pas"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "42\n");
}

// A script that never ends is stopped after the time limit as a run-time error at the statement that ran.
TEST_F(ZrtoolScript, TimeLimitEndsAScriptThatNeverEnds) {
    // The tool runs under a UTF-8 locale, and the expected message below is compared byte for byte
    // under that locale.
    test::ScopedEnv utf8("LC_ALL", std::string("C.UTF-8"));
    Write("spin.pas", "begin\n  Print('start');\n  while True do ;\nend.\n");
    // With a one-second limit, the endless loop on row 3 is the statement that is running, so the
    // error is reported at 3:3.
    TToolRun run = Run({"script", "run", "--time-limit", "1", folder_ + "spin.pas"});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.out, "start\n");
    EXPECT_EQ(run.err, "3:3: Script abgebrochen: Zeitlimit \xC3\xBC" "berschritten\n");
    // Zero lifts the limit; the option may come after the file.
    Write("short.pas", "var i: Integer;\nbegin\n  for i := 1 to 100000 do ;\n  Print('done');\nend.\n");
    // A limit of zero means no limit at all, and the option is still accepted after the file name;
    // the 100000 empty passes must end with exit 0.
    TToolRun unlimited = Run({"script", "run", folder_ + "short.pas", "--time-limit", "0"});
    EXPECT_EQ(unlimited.exitCode, 0) << unlimited.err;
    EXPECT_EQ(unlimited.out, "done\n");
}

TEST_F(ZrtoolScript, UsageAndMissingFile) {
    EXPECT_EQ(Run({"script", "run"}).exitCode, 2);
    // Each value is rejected: empty, negative, not a number, with a unit, or nan. Standard error
    // holds only the usage line, so the missing file is never reported.
    for (const char* bad : {"", "-1", "x", "1s", "nan"})
        EXPECT_EQ(Run({"script", "run", "--time-limit", bad, folder_ + "none.pas"}).err,
                  "usage: zrtool script run [--time-limit SECONDS] FILE\n") << bad;
    // An option given last with no value also counts as a usage error.
    EXPECT_EQ(Run({"script", "run", folder_ + "none.pas", "--time-limit"}).exitCode, 2);
    TToolRun missing = Run({"script", "run", folder_ + "none.pas"});
    // A missing script exits 1, not the usage code 2, and the message names the file.
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("none.pas"), std::string::npos);
}

}  // namespace
}  // namespace zr
