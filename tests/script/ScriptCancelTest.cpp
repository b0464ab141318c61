// Runs that do not end by themselves: a cancel flag, a time limit, a step budget and the memory budget end
// them with a run-time error at the statement that ran last, which the script cannot catch.
#include "script/UScriptEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace zr {
namespace {

using namespace std::chrono_literals;

struct TEndCase {
    const char* name;
    const char* text;
    int row, col;
};

// Each text never ends; the error names the loop whose pass was the last (loops and calls are checked).
const TEndCase kEndlessRuns[] = {
    {"empty while", "begin\n  while True do ;\nend.", 2, 3},
    {"while with body", "var i: Integer;\nbegin\n  while True do\n    i := i + 1;\nend.", 3, 3},
    {"repeat", "var i: Integer;\nbegin\n  repeat\n    i := 1;\n  until False;\nend.", 3, 3},
    {"caught in try", "begin\n  while True do\n    try\n      while True do ;\n    except\n    end;\nend.", 4, 7},
    {"in a routine", "procedure P;\nbegin\n  while True do ;\nend;\nbegin\n  P;\nend.", 3, 3},
    // Ends at whichever of its statements or calls runs at the check: only the row is known.
    {"recursion in a loop", "procedure P(n: Integer);\nbegin\n  if n > 0 then P(n - 1);\nend;\nbegin\n  while True do P(3);\nend.", 0, 0},
};

void ExpectPosition(const TScriptError& e, const TEndCase& c) {
    if (c.row == 0) {
        EXPECT_TRUE(e.row == 3 || e.row == 6) << c.name << " " << e.row;
        return;
    }
    EXPECT_EQ(e.row, c.row) << c.name;
    EXPECT_EQ(e.col, c.col) << c.name;
}

TEST(ScriptCancelTest, TimeLimitEndsEndlessRunsAtTheirPosition) {
    for (const auto& c : kEndlessRuns) {
        TScriptEngine engine;
        engine.SetTimeLimit(50ms);
        TScriptError e = engine.Execute(c.text);
        EXPECT_EQ(e.kind, TScriptErrorKind::Runtime) << c.name;
        EXPECT_EQ(e.message, "Script abgebrochen: Zeitlimit \xFC" "berschritten") << c.name;
        ExpectPosition(e, c);
    }
}

TEST(ScriptCancelTest, FlagFromAnotherThreadEndsTheRun) {
    for (const auto& c : kEndlessRuns) {
        TScriptEngine engine;
        std::atomic<bool> cancel{false};
        engine.SetCancelFlag(&cancel);
        std::thread canceller([&] {
            std::this_thread::sleep_for(20ms);
            cancel = true;
        });
        TScriptError e = engine.Execute(c.text);
        canceller.join();
        EXPECT_EQ(e.kind, TScriptErrorKind::Runtime) << c.name;
        EXPECT_EQ(e.message, "Script abgebrochen") << c.name;
        ExpectPosition(e, c);
    }
}

TEST(ScriptCancelTest, SetFlagEndsEveryRunUntilClearedAndRunsWithoutLimitFinish) {
    TScriptEngine engine;
    std::atomic<bool> cancel{true};
    engine.SetCancelFlag(&cancel);
    const char* counting = "var i, n: Integer;\nbegin\n  for i := 1 to 100000 do n := n + 1;\nend.";
    EXPECT_EQ(engine.Execute(counting).message, "Script abgebrochen");
    cancel = false;
    EXPECT_FALSE(engine.Execute(counting));
    EXPECT_EQ(engine.GetVariable("n").ToInt(), 100000);
    // A short script ends before the first check and is never cancelled.
    cancel = true;
    EXPECT_FALSE(engine.Execute("var n: Integer;\nbegin\n  n := 1;\nend."));
}

TEST(ScriptCancelTest, CallOfAnEndlessRoutineThrowsWithPosition) {
    TScriptEngine engine;
    engine.SetTimeLimit(30ms);
    ASSERT_FALSE(engine.Compile("procedure Spin;\nbegin\n  while True do ;\nend;\nbegin\nend."));
    try {
        engine.Call("Spin");
        FAIL() << "no error";
    } catch (const EScriptError& e) {
        EXPECT_EQ(std::string(e.what()), "Script abgebrochen: Zeitlimit \xFC" "berschritten");
        EXPECT_EQ(e.Row(), 3);
        EXPECT_EQ(e.Col(), 3);
    }
}

TEST(ScriptCancelTest, StepBudgetEndsTheRun) {
    TScriptEngine engine;
    engine.SetStepBudget(10000);
    TScriptError e = engine.Execute("var i: Integer;\nbegin\n  while True do\n    i := i + 1;\nend.");
    EXPECT_EQ(e.message, "Step budget exhausted");
    EXPECT_EQ(e.row, 3);
    EXPECT_FALSE(engine.Execute("var i: Integer;\nbegin\n  for i := 1 to 1000 do ;\nend."));
}

struct TMemoryCase {
    const char* name;
    const char* text;
    int row, col;
};

// Each text grows without end; the budget is 256 KB (the concatenations copy, so keep it small).
const TMemoryCase kGrowingRuns[] = {
    {"string list", "var L: TStringList;\nbegin\n  L := TStringList.Create;\n  while True do\n    L.Add('0123456789');\nend.", 5, 5},
    {"string appended in place", "var s: string;\nbegin\n  while True do\n    s := s + '0123456789';\nend.", 4, 5},
    {"string concatenated", "var s: string;\nbegin\n  while True do\n    s := '0123456789' + s;\nend.", 4, 5},
    {"array", "var a: array of Integer; n: Integer;\nbegin\n  while True do begin\n    n := n + 1;\n    SetLength(a, n);\n  end;\nend.", 5, 5},
    {"caught in try", "var L: TStringList;\nbegin\n  L := TStringList.Create;\n  try\n    while True do L.Add('0123456789');\n  except\n  end;\nend.", 5, 19},
};

TEST(ScriptCancelTest, MemoryBudgetEndsGrowingRunsAtTheirPosition) {
    for (const auto& c : kGrowingRuns) {
        TScriptEngine engine;
        engine.SetMemoryBudget(256 << 10);
        TScriptError e = engine.Execute(c.text);
        EXPECT_EQ(e.kind, TScriptErrorKind::Runtime) << c.name;
        EXPECT_EQ(e.message, "Zu wenig Arbeitsspeicher") << c.name;
        EXPECT_EQ(e.exceptionClass, "EOutOfMemory") << c.name;
        EXPECT_EQ(e.row, c.row) << c.name;
        EXPECT_EQ(e.col, c.col) << c.name;
    }
}

TEST(ScriptCancelTest, MemoryGivenBackIsAvailableAgain) {
    TScriptEngine engine;
    engine.SetMemoryBudget(1 << 20);
    // 100 rounds of 500 KB each, freed before the next: never more than the budget at once.
    TScriptError e = engine.Execute(
        "var L: TStringList; i, k: Integer; s: string;\nbegin\n  for k := 1 to 100 do begin\n"
        "    L := TStringList.Create;\n    for i := 1 to 5000 do L.Add('0123456789');\n    L.Clear;\n"
        "    for i := 1 to 5000 do L.Add('0123456789');\n    L.Free;\n"
        "    s := '';\n    for i := 1 to 5000 do s := s + '0123456789';\n  end;\nend.");
    EXPECT_FALSE(e) << e.message << " " << e.row << ":" << e.col;
}

}  // namespace
}  // namespace zr
