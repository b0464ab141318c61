// Start-up: from the process start to the job loaded in the final-invoice window (grid filled, busy cursor
// gone), against starting an empty Qt Widgets window and painting it for the first time. Both programs run
// as the child of the host stand-in ("hostsim run -- ..."), so both pay the same host start; the reference
// ignores its host. They run in turn, 20 times each, after warm-up starts that are not counted. All starts
// share one folder (temporary root, settings folder, job folders, the host's database), as a user's starts
// on the same machine do: the warm-up creates them and transfers the demo job once, so every counted start
// loads the saved list of a job the user has worked on.
//
// The clock is read just before posix_spawn; each program writes the CLOCK_MONOTONIC moment it reached its
// goal into a stamp file (zrdriver: the job has loaded; startup_reference: the first paint). The figure is
// the ratio of the medians. Goal: at most 1.5; the program exits with 1 and prints FAIL above it.
//
// Runs without a display (QT_QPA_PLATFORM=offscreen unless the variable is set). For the X11 figure:
//   QT_QPA_PLATFORM=xcb xvfb-run -a build-bench/bench/bench_startup
#include "BenchProcess.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kStarts = 20;
constexpr double kGoal = 1.5;

long long MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The shared temporary root of every start; removed when the benchmark ends, unless it failed.
struct TBenchFolder {
    std::string path;  // with a trailing slash, as TMPDIR is given to the programs
    bool keep = false;
    TBenchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zr-bench-startup-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
        path = pattern + "/";
    }
    ~TBenchFolder() {
        if (keep) return;
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string File(const char* name) const { return path + name; }
};


class TStartBench {
public:
    explicit TStartBench(const TBenchFolder& folder) : folder_(folder) {
        // Host and program meet in this temporary root, as under the real host; the settings folder lives
        // beside it, so the figures do not depend on what the user's own data folder holds.
        setenv("TMPDIR", folder_.path.c_str(), 1);
        setenv("XDG_DATA_HOME", folder_.File("data").c_str(), 1);
        const int created = RunProcess({ZR_HOSTSIM, "init", "--db", folder_.File("demo.db"), "--demo"}, Log());
        if (created != 0) throw std::runtime_error("hostsim init ended with " + std::to_string(created));
    }

    // Milliseconds from the spawn of the host to the program's stamp.
    double Zr() { return Start({ZR_DRIVER, "loaded", "--stamp", Stamp()}); }
    double Reference() { return Start({ZR_STARTUP_REFERENCE, Stamp()}); }

    // One transfer of the demo job: afterwards the job folder holds the saved list and the listing.
    void Transfer() {
        std::vector<std::string> argv = HostRun();
        argv.push_back(ZR_DRIVER);
        argv.push_back("transfer");
        const int exitCode = RunProcess(argv, Log());
        if (exitCode != 0) throw std::runtime_error("zrdriver transfer ended with " + std::to_string(exitCode) + ", see " + Log());
    }

    // How many message windows zrdriver answered so far.
    int AnsweredMessages() const {
        std::ifstream log(Log());
        int answered = 0;
        for (std::string line; std::getline(log, line);) answered += line.find("answered a message window") != std::string::npos;
        return answered;
    }

    std::string Log() const { return folder_.File("children.log"); }

private:
    std::string Stamp() const { return folder_.File("stamp"); }

    std::vector<std::string> HostRun() const {
        return {ZR_HOSTSIM, "run", "--db", folder_.File("demo.db"), "--log", folder_.File("requests.log"), "--"};
    }

    double Start(const std::vector<std::string>& program) {
        std::vector<std::string> argv = HostRun();
        argv.insert(argv.end(), program.begin(), program.end());
        std::filesystem::remove(Stamp());
        const long long start = MonotonicNanoseconds();
        const int exitCode = RunProcess(argv, Log());
        if (exitCode != 0) throw std::runtime_error(program[0] + " ended with " + std::to_string(exitCode) + ", see " + Log());
        std::ifstream in(Stamp());
        long long stamp = 0;
        if (!(in >> stamp)) throw std::runtime_error(program[0] + " wrote no stamp, see " + Log());
        return static_cast<double>(stamp - start) / 1e6;
    }

    const TBenchFolder& folder_;
};

struct TFigures {
    double min = 0, median = 0, max = 0;
};

TFigures Figures(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {values.front(), median, values.back()};
}

std::vector<double> gZr, gReference;
std::string gError;

void BM_Startup(benchmark::State& state) {
    std::unique_ptr<TBenchFolder> folder;
    try {
        folder = std::make_unique<TBenchFolder>();
        TStartBench bench(*folder);
        // The first start creates the settings and job folders; users start on a machine that has them.
        // The demo job is transferred once, so the starts load its saved list as a returning user's do; a
        // first start would detect the list and say so in a message window, which waits for the user.
        bench.Transfer();
        bench.Zr();
        bench.Reference();
        const int answeredBefore = bench.AnsweredMessages();
        for (auto _ : state) {
            const double zr = bench.Zr();
            const double reference = bench.Reference();
            gZr.push_back(zr);
            gReference.push_back(reference);
            state.SetIterationTime(zr / 1000);
        }
        // A message window waits for its answer: a start that showed one measured the wait, not the start.
        if (bench.AnsweredMessages() != answeredBefore)
            throw std::runtime_error("a message window opened while the job loaded, see " + bench.Log());
    } catch (const std::exception& e) {
        // The folder stays for a look at the programs' output.
        if (folder) folder->keep = true;
        gError = e.what();
        state.SkipWithError(gError.c_str());
        return;
    }
    const TFigures zr = Figures(gZr), reference = Figures(gReference);
    state.counters["zr_median_ms"] = zr.median;
    state.counters["reference_median_ms"] = reference.median;
    state.counters["zr_per_reference"] = zr.median / reference.median;
}
BENCHMARK(BM_Startup)->Iterations(kStarts)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // No display is needed; a given platform (xcb under xvfb-run) is kept.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (gZr.empty() || !gError.empty()) {
        std::cerr << "startup: no figures" << (gError.empty() ? "" : ": " + gError) << "\n";
        return 1;
    }
    const TFigures zr = Figures(gZr), reference = Figures(gReference);
    const double ratio = zr.median / reference.median;
    std::printf("startup (%s, %zu starts each, ms)      min   median      max\n", getenv("QT_QPA_PLATFORM"), gZr.size());
    std::printf("  zr, job loaded                   %8.1f %8.1f %8.1f\n", zr.min, zr.median, zr.max);
    std::printf("  empty window, first paint        %8.1f %8.1f %8.1f\n", reference.min, reference.median, reference.max);
    // Each zr start is followed by a reference start: the ratio pair by pair shows how much the machine's
    // changing load moved the figure.
    std::vector<double> paired;
    for (size_t i = 0; i < gZr.size(); ++i) paired.push_back(gZr[i] / gReference[i]);
    const TFigures pairs = Figures(paired);
    std::printf("  ratio pair by pair                %8.2f %8.2f %8.2f\n", pairs.min, pairs.median, pairs.max);
    std::printf("  ratio of the medians %.2f (goal at most %.1f): %s\n", ratio, kGoal, ratio <= kGoal ? "PASS" : "FAIL");
    return ratio <= kGoal ? 0 : 1;
}
