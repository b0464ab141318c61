// The real program killed at random moments of a transfer: every file it keeps between runs is left as it
// was before or as a complete new version, never torn or empty, and the next start is not blocked by what
// the killed one left behind.
#include "ToolProcess.h"
#include "support/TestFiles.h"

#include "data/grid/UDataGrid.h"
#include "data/json/UFastJSON.h"
#include "report/render/UListingDocument.h"
#include "shell/UIniDocument.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace zr {
namespace {

using test::ReadTestFile;
using test::WriteTestFile;

const std::string kZrdriver = std::string(ZR_BINARY_DIR) + "/bin/zrdriver";
constexpr int kRounds = 36;

// How a file is read back, and what a version written in a round must hold.
enum class TKind {
    Rows,          // the grid rows: this round's typed row among them
    Listing,       // the rendered listing: complete HTML that lists this round's typed row
    Json,          // a JSON document with an object at its root
    Settings,      // the settings: this round's markers at the start and at the end of the file
    History,       // the search history: JSON that kept this round's marker entry
    ColumnLayout,  // the grid's column layout
};

struct TKeptFile {
    std::string path;
    TKind kind;
};

// A file as it lies on disk; a new inode tells that it was replaced (a new file renamed over it).
struct TFileState {
    bool exists = false;
    std::string bytes;
    ino_t inode = 0;
};

TFileState StateOf(const std::string& path) {
    TFileState state;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return state;
    state.exists = true;
    state.inode = info.st_ino;
    state.bytes = ReadTestFile(path);
    return state;
}

// What one round types and seeds, so that its versions of the files can be told from all others.
struct TRound {
    std::string marker;  // the round's number
    std::string amount;  // the gross amount of the typed row, as the user types it
    std::string RowNumber() const { return "Hand " + amount; }
    std::string HistoryKey() const { return "Runde " + marker; }
};

// Why `bytes` (the content of `path`) is no complete version written in `round`; empty when it is one.
std::string WhatIsWrong(const TKeptFile& file, const std::string& bytes, const TRound& round) {
    if (bytes.empty()) return "empty";
    try {
        switch (file.kind) {
        case TKind::Rows: {
            TDataGrid grid(FinalInvoiceGridColumns());
            grid.LoadRows(bytes);
            for (int row = 1; row < grid.RowCount(); ++row) {
                if (grid.Cell("Number", row) == round.RowNumber() && grid.Cell("Brutto", row) == round.amount)
                    return {};
            }
            return "the typed row " + round.RowNumber() + " is missing";
        }
        case TKind::Listing: {
            const size_t end = bytes.find_last_not_of(" \r\n");
            if (end == std::string::npos || !std::string_view(bytes).substr(0, end + 1).ends_with("</html>"))
                return "the HTML is not closed";
            const auto listing = LoadListingDocument(file.path);
            if (!listing->toPlainText().contains(QString::fromStdString(round.RowNumber())))
                return "the listing does not show " + round.RowNumber();
            return {};
        }
        case TKind::Json:
        case TKind::History: {
            TFastJSON document;
            document.Parse(bytes);
            if (document.StructType() != jsObject) return "no JSON object";
            if (file.kind == TKind::History && !document.HasKey(round.HistoryKey()))
                return "the entry " + round.HistoryKey() + " was lost";
            return {};
        }
        case TKind::Settings: {
            const TIniDocument settings(bytes);
            if (settings.Value("MODE", "Round") != round.marker) return "the first marker is missing";
            if (settings.Value("ZZ", "End") != round.marker) return "the last marker is missing";
            // The store ends every line with CR LF.
            if (!bytes.ends_with("\r\n")) return "the last line is cut";
            return {};
        }
        case TKind::ColumnLayout: {
            TDataGrid grid(FinalInvoiceGridColumns());
            grid.LoadColumnLayout(bytes);
            return {};
        }
        }
    } catch (const std::exception& e) {
        return std::string("unreadable: ") + e.what();
    }
    return "unknown kind";
}

// Whether the host's request log of a round holds a request of that command.
bool Asked(const std::string& log, const std::string& command) {
    return log.find("\"" + command + "\"") != std::string::npos;
}

class ZrCrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = dir_ / "demo.db";
        ASSERT_EQ(test::WaitForTool(test::StartTool({test::kHostsim, "init", "--db", db_, "--demo"})), 0);
    }

    // hostsim serving the demo database with zrdriver as its child, which types `round`'s row and transfers.
    pid_t StartTransfer(const TRound& round) {
        std::filesystem::remove(dir_ / "round.log");
        return test::StartTool({test::kHostsim, "run", "--db", db_, "--log", dir_ / "round.log", "--", kZrdriver,
                                "transfer", "--amount", round.amount},
                               dir_ / "round.out", dir_ / "round.err", dir_.Path());
    }

    // The settings and the history as the user might have left them, each with the round's markers, so that
    // the program rewrites them during the round (it adds the keys it misses) and its versions are known.
    void SeedSettings(const TRound& round) {
        std::filesystem::create_directories(SettingsFolder());
        WriteTestFile(SettingsFolder() + "UserMode.INI",
                      "[MODE]\r\nRound=" + round.marker + "\r\n[ZZ]\r\nEnd=" + round.marker + "\r\n");
        WriteTestFile(SettingsFolder() + ".v1.json",
                      "{\"" + round.HistoryKey() + "\":{\"Text\":\"Altbau\",\"Items\":\"Altbau\"}}");
    }

    // A second name of the file's version before a round, outside the program's folders. It keeps that
    // version's inode alive, so that a replacement always shows as a new inode (none is reused), and a write
    // into the old file shows under this name.
    std::string OldName(size_t file) const {
        std::filesystem::create_directories(dir_ / "old");
        return dir_ / ("old/" + std::to_string(file));
    }

    // A transfer left to its end, with the round's settings seeded; answers how long it took (microseconds),
    // or -1 when it failed.
    long long RunToTheEnd(const TRound& round) {
        SeedSettings(round);
        const auto start = std::chrono::steady_clock::now();
        const int exitCode = test::WaitForTool(StartTransfer(round));
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(0, exitCode) << ReadTestFile(dir_ / "round.err");
        return exitCode == 0 ? std::chrono::duration_cast<std::chrono::microseconds>(took).count() : -1;
    }

    std::string SettingsFolder() const { return dir_ / "data/BL-ClientRoot/default/partpayments.root/"; }

    // Every file the program keeps between runs; the job folder is named after the job's key.
    std::vector<TKeptFile> KeptFiles(const std::string& jobFolder) const {
        const std::string report = dir_ / "BLTempDir/partpayments.report/";
        return {
            {jobFolder + "v1.file", TKind::Rows},
            {report + "JBL.json", TKind::Json},
            {report + "JBL.~json", TKind::Json},
            {jobFolder + "v1.rvf", TKind::Listing},
            {jobFolder + "j1.json", TKind::Json},
            {jobFolder + "j1.~json", TKind::Json},
            {SettingsFolder() + "UserMode.INI", TKind::Settings},
            {SettingsFolder() + ".v1.json", TKind::History},
            {SettingsFolder() + ".v1.~json", TKind::History},
            {SettingsFolder() + "v1.COL", TKind::ColumnLayout},
        };
    }

    test::ScratchFolder dir_;
    test::ScopedEnv platform_{"QT_QPA_PLATFORM", "offscreen"};
    // The client root (settings, history) lies in the test's folder too.
    test::ScopedEnv data_{"XDG_DATA_HOME", dir_ / "data"};
    std::string db_;
};

// While in scope, this process adopts the orphans of its children's children, so that it can collect them.
class TCollectOrphans {
public:
    TCollectOrphans() { prctl(PR_SET_CHILD_SUBREAPER, 1); }
    ~TCollectOrphans() {
        prctl(PR_SET_CHILD_SUBREAPER, 0);
        // A program that had ended just before its host was killed came here ended already.
        while (waitpid(-1, nullptr, WNOHANG) > 0) {
        }
    }
    TCollectOrphans(const TCollectOrphans&) = delete;
    TCollectOrphans& operator=(const TCollectOrphans&) = delete;
};

// How a killed round ended: SIGSTOP holds the host, so that it starts nothing while its child is looked
// for; then the program it started dies first, the host after it.
struct TRunEnd {
    bool finished = false;  // the host had ended by itself
    int exitCode = -1;
    bool programKilled = false;
};

TRunEnd KillRun(pid_t host) {
    TRunEnd end;
    kill(host, SIGSTOP);
    int status = 0;
    if (waitpid(host, &status, WUNTRACED) != host) return end;
    if (!WIFSTOPPED(status)) {
        end.finished = true;
        end.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return end;
    }
    const std::vector<pid_t> programs = test::ChildProcesses(host);
    for (pid_t program : programs) end.programKilled |= kill(program, SIGKILL) == 0;
    kill(host, SIGKILL);
    test::WaitForTool(host);
    // Orphaned, the killed program comes to this process (see TCollectOrphans) and is collected here, as its
    // host would have collected it: until then it still counts as a live process.
    for (pid_t program : programs) test::WaitForTool(program);
    return end;
}

TEST_F(ZrCrashTest, AKilledTransferLeavesEveryFileAsBeforeOrCompleteAndTheNextStartWorks) {
    // The listing is read back as the preview reads it.
    int argc = 1;
    char name[] = "test_tools";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    const TCollectOrphans collect;

    // A first transfer without a kill makes every file. The two after it, from there, are the measure of a
    // run: the longer one, as the machine may be busy with other work.
    const TRound first{"first", "10,01"};
    ASSERT_GE(RunToTheEnd(first), 0);
    std::string jobFolder;
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / "PartPayMents/Data/"))
        jobFolder = entry.path().string() + "/";
    ASSERT_FALSE(jobFolder.empty());
    const std::vector<TKeptFile> files = KeptFiles(jobFolder);
    for (const TKeptFile& file : files) ASSERT_EQ("", WhatIsWrong(file, ReadTestFile(file.path), first)) << file.path;
    // The checks tell a torn file: each file cut short at a few places is found wanting.
    for (const TKeptFile& file : files) {
        const std::string whole = ReadTestFile(file.path);
        const size_t size = whole.size();
        for (const size_t cut : {size_t{0}, size / 4, size / 2, size * 3 / 4, size - 1}) {
            const TKeptFile torn{dir_ / "torn", file.kind};
            WriteTestFile(torn.path, whole.substr(0, cut));
            EXPECT_NE("", WhatIsWrong(torn, whole.substr(0, cut), first)) << file.path << " cut at " << cut;
        }
    }
    long long runMicros = 0;
    for (const TRound& measured : {TRound{"second", "10,02"}, TRound{"third", "10,03"}}) {
        const long long micros = RunToTheEnd(measured);
        ASSERT_GE(micros, 0);
        runMicros = std::max(runMicros, micros);
        for (const TKeptFile& file : files) {
            ASSERT_EQ("", WhatIsWrong(file, ReadTestFile(file.path), measured)) << file.path;
        }
    }

    // Kills before the job arrives, while it loads, and while the amounts go out and the files are written.
    // One delay in each of kRounds equal slices of 0 .. 1.25 runs, in random order: the random draw alone
    // would leave the few rounds that are to finish to chance.
    std::mt19937 random(20261214);
    const long long span = runMicros + runMicros / 4;
    std::vector<long long> delays;
    for (int r = 0; r < kRounds; ++r) {
        std::uniform_int_distribution<long long> slice(span * r / kRounds, span * (r + 1) / kRounds);
        delays.push_back(slice(random));
    }
    std::shuffle(delays.begin(), delays.end(), random);
    int finished = 0, beforeProgram = 0, beforeJob = 0, whileLoading = 0, afterHost = 0, betweenFiles = 0;
    std::map<std::string, int> replaced;
    for (int r = 0; r < kRounds; ++r) {
        const TRound round{std::to_string(r), std::to_string(11 + r) + "," + std::to_string(10 + r * 7 % 90)};
        SeedSettings(round);
        std::vector<TFileState> before;
        for (size_t i = 0; i < files.size(); ++i) {
            before.push_back(StateOf(files[i].path));
            std::filesystem::remove(OldName(i));
            if (before[i].exists) std::filesystem::create_hard_link(files[i].path, OldName(i));
        }

        const pid_t host = StartTransfer(round);
        ASSERT_GT(host, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(delays[static_cast<size_t>(r)]));
        const TRunEnd end = KillRun(host);
        const std::string log = ReadTestFile(dir_ / "round.log");
        // Held after the program had served its job and ended, the host merely had not noticed yet.
        const bool ended = end.finished || (!end.programKilled && Asked(log, "GETJSON"));
        if (end.finished) {
            EXPECT_EQ(0, end.exitCode) << "round " << r << ": " << ReadTestFile(dir_ / "round.err");
        }
        if (ended) ++finished;
        else if (!end.programKilled) ++beforeProgram;
        else if (!Asked(log, "GETJSON")) ++beforeJob;
        else if (!Asked(log, "PARTPAYMENTS")) ++whileLoading;
        else ++afterHost;

        int replacedNow = 0;
        for (size_t i = 0; i < files.size(); ++i) {
            const TKeptFile& file = files[i];
            const TFileState after = StateOf(file.path);
            const std::string where = "round " + std::to_string(r) + ": " + file.path;
            if (!after.exists) {
                EXPECT_FALSE(before[i].exists) << where << " is gone";
                continue;
            }
            // Written into instead of replaced: a kill in the middle would have torn it.
            if (before[i].exists) {
                EXPECT_EQ(before[i].bytes, ReadTestFile(OldName(i))) << where << " was written in place";
            }
            const bool isReplaced = after.inode != before[i].inode;
            if (isReplaced) {
                EXPECT_EQ("", WhatIsWrong(file, after.bytes, round)) << where;
                ++replaced[file.path];
            }
            replacedNow += isReplaced ? 1 : 0;
        }
        // A finished run writes every one of them anew (the seeded settings lack keys it adds).
        const int all = static_cast<int>(files.size());
        if (ended) EXPECT_EQ(all, replacedNow) << "round " << r;
        else if (replacedNow > 0 && replacedNow < all) ++betweenFiles;
    }

    // A good share of the kills fell inside the program's run, and some runs were left to finish. The share
    // swings with the machine's load between the timing runs and the loop (under a parallel test run about
    // half of the rounds finish), so only a quarter is asked for.
    const int killed = beforeJob + whileLoading + afterHost;
    EXPECT_GE(killed, kRounds / 4);
    EXPECT_GE(finished, 1);
    // After all the kills a transfer still goes through and writes every file complete.
    const TRound last{"last", "10,04"};
    ASSERT_GE(RunToTheEnd(last), 0);
    for (const TKeptFile& file : files) EXPECT_EQ("", WhatIsWrong(file, ReadTestFile(file.path), last)) << file.path;

    // Each start removes the sockets that killed windows left, and the last window took its own along.
    const auto sockets = std::distance(std::filesystem::directory_iterator(dir_ / "BLTempDir/windows/"),
                                       std::filesystem::directory_iterator());
    EXPECT_EQ(0, sockets);
    // Every file was written during the loop, so the kills had writes to hit.
    for (const TKeptFile& file : files) EXPECT_GT(replaced[file.path], 0) << file.path << " was never written";
    // The work files of writes that a kill cut short stay beside their targets (reported, not checked).
    int workFiles = 0;
    for (const std::string& folder : {jobFolder, SettingsFolder(), dir_ / "BLTempDir/partpayments.report/"}) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            const size_t mark = name.rfind(".~");
            workFiles += mark != std::string::npos && mark + 2 < name.size() &&
                         name.find_first_not_of("0123456789", mark + 2) == std::string::npos;
        }
    }
    std::cout << kRounds << " rounds of about " << runMicros / 1000 << " ms: " << finished << " finished, "
              << beforeProgram << " killed before the program started, " << killed << " killed in it ("
              << beforeJob << " before the job arrived, " << whileLoading << " while loading, " << afterHost
              << " after the host took the amounts; " << betweenFiles << " left some files new, others as they were); "
              << workFiles << " work files of cut writes left\n";
}

}  // namespace
}  // namespace zr
