// Files survive a crash: a writing process killed at any moment leaves its target as it was before or as
// it is after the write, never torn or empty.
#include "ToolProcess.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <thread>

namespace zr {
namespace {

using test::kZrtool;
using test::ReadTestFile;
using test::WriteTestFile;

const std::string kStructure = "\"ID\",\"3\",\"0\"\r\n\"NAME\",\"1\",\"60\"\r\n\"AMOUNT\",\"7\",\"0\"\r\n";

// Dump lines of `records` records whose texts carry `tag`, so that two versions differ in every record.
std::string Dump(int records, const std::string& tag) {
    std::string dump;
    for (int i = 1; i <= records; ++i)
        dump += std::to_string(i) + "\t" + tag + " position " + std::to_string(i) + "\t" + std::to_string(i) + ".5\n";
    return dump;
}

TEST(CrashSafeFiles, AKilledStreamEncodeLeavesTheOldOrTheNewFile) {
    test::ScratchFolder dir;
    WriteTestFile(dir / "struct", kStructure);
    WriteTestFile(dir / "a.dump", Dump(60000, "Alt"));
    WriteTestFile(dir / "b.dump", Dump(60000, "Neu"));
    auto encode = [&](const std::string& dump, const std::string& out) {
        return test::WaitForTool(test::StartTool({kZrtool, "stream", "encode", dir / "struct", dir / dump, out}));
    };
    ASSERT_EQ(encode("a.dump", dir / "a.ref"), 0);
    ASSERT_EQ(encode("b.dump", dir / "b.ref"), 0);
    const std::string versionA = ReadTestFile(dir / "a.ref");
    const std::string versionB = ReadTestFile(dir / "b.ref");
    ASSERT_NE(versionA, versionB);

    // How long one write takes, so that the kills fall before, during and after it.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(encode("a.dump", dir / "target"), 0);
    const auto runMicros = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();

    std::mt19937 random(20261214);
    std::uniform_int_distribution<long long> delay(0, runMicros + runMicros / 4);
    int killed = 0, asBefore = 0, asAfter = 0;
    for (int round = 0; round < 60; ++round) {
        const std::string before = ReadTestFile(dir / "target");
        const std::string dump = before == versionA ? "b.dump" : "a.dump";
        const pid_t pid = test::StartTool({kZrtool, "stream", "encode", dir / "struct", dir / dump, dir / "target"});
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        if (kill(pid, SIGKILL) == 0) ++killed;
        test::WaitForTool(pid);
        const std::string after = ReadTestFile(dir / "target");
        ASSERT_TRUE(after == versionA || after == versionB) << "round " << round << ": " << after.size() << " bytes";
        (after == before ? asBefore : asAfter)++;
    }
    EXPECT_GE(killed, 50);
    // Both outcomes occur, so the kills did hit the write and not only its start or its end.
    EXPECT_GT(asBefore, 0);
    EXPECT_GT(asAfter, 0);
    std::cout << "killed " << killed << " writes: " << asBefore << " left the old file, " << asAfter << " the new\n";
}

}  // namespace
}  // namespace zr
