// The script engine against CPython 3 and Lua 5.4 on the same four workloads (bench/script/<name>.pas,
// .py, .lua): fib(27) recursion, a 10-million-step integer loop, a string built from one million pieces,
// 100,000 FormatFloat calls. The other interpreters run as processes and report the CPU time of the
// workload itself (start-up excluded); ours is the CPU time of Run(). The ratios are printed at the end.
#include "script/UScriptEngine.h"

#include <benchmark/benchmark.h>

#include <sched.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

namespace {

const std::string kScripts = std::string(ZR_SOURCE_DIR) + "/bench/script/";

struct TWorkload {
    const char* name;
    const char* expected;  // first output line, the same in every language
};

const TWorkload kWorkloads[] = {
    {"fib", "196418"},
    {"loop", "29999997"},
    {"string", "1000000"},
    {"formatfloat", nullptr},  // the number formats differ by language
};

// The system's CPython, by its full path: a python3 found first on PATH may be a self-built one (pyenv and
// the like) with other build options, which would make the figures depend on whose shell runs them.
const std::string kPython = "/usr/bin/python3";

// workload -> interpreter -> fastest iteration; the minimum is the figure least disturbed by other load.
std::map<std::string, std::map<std::string, double>> gSeconds;

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void Record(const std::string& workload, const std::string& interpreter, double fastest) {
    if (fastest > 0) gSeconds[workload][interpreter] = fastest;
}

void BM_Ours(benchmark::State& state, const TWorkload& w) {
    zr::TScriptEngine engine;
    std::string first;
    engine.RegisterFunction("procedure Print(const S: string)", [&first](const std::string&, zr::TScriptArgs& a) {
        if (first.empty()) first = a[0].ToStr();
        return zr::TScriptValue();
    });
    if (zr::TScriptError e = engine.Compile(ReadFile(kScripts + w.name + ".pas"), w.name)) {
        state.SkipWithError(e.message.c_str());
        return;
    }
    double fastest = 0;
    for (auto _ : state) {
        first.clear();
        double start = ThreadCpuSeconds();
        zr::TScriptError e = engine.Run();
        double seconds = ThreadCpuSeconds() - start;
        if (e || (w.expected && first != w.expected)) {
            state.SkipWithError(e ? e.message.c_str() : "wrong result");
            return;
        }
        state.SetIterationTime(seconds);
        if (fastest == 0 || seconds < fastest) fastest = seconds;
    }
    Record(w.name, "zr", fastest);
}

// Runs an interpreter (`program`, recorded as `interpreter`) on its script; the script prints its result and
// "cpu SECONDS".
void BM_Process(benchmark::State& state, const TWorkload& w, const std::string& interpreter, const std::string& program,
                const std::string& ext) {
    double fastest = 0;
    for (auto _ : state) {
        std::string command = program + " '" + kScripts + w.name + ext + "' 2>/dev/null";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) {
            state.SkipWithError("cannot start the interpreter");
            return;
        }
        std::string output;
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
        int status = pclose(pipe);
        size_t cpu = output.find("cpu");
        if (status != 0 || cpu == std::string::npos) {
            state.SkipWithError((interpreter + " is missing or failed").c_str());
            return;
        }
        if (w.expected && output.rfind(w.expected, 0) != 0) {
            state.SkipWithError("wrong result");
            return;
        }
        double seconds = std::stod(output.substr(cpu + 3));
        state.SetIterationTime(seconds);
        if (fastest == 0 || seconds < fastest) fastest = seconds;
    }
    Record(w.name, interpreter, fastest);
}

void PrintRatios() {
    std::printf("\n%-12s %10s %10s %10s %12s %12s\n", "workload", "zr ms", "python ms", "lua ms", "zr/python", "zr/lua");
    for (const auto& w : kWorkloads) {
        auto& s = gSeconds[w.name];
        double zr = s["zr"], py = s["python3"], lua = s["lua5.4"];
        std::printf("%-12s %10.1f %10.1f %10.1f %12.2f %12.2f\n", w.name, zr * 1e3, py * 1e3, lua * 1e3,
                    py > 0 ? zr / py : 0.0, lua > 0 ? zr / lua : 0.0);
    }
    std::printf("(fastest of the iterations, CPU time of the workload, start-up excluded; below 1: the engine is faster)\n");
}

// Keeps this process and the interpreters it starts on the processor it started on: the processors of a
// shared machine can differ in speed by half, which would otherwise decide the ratios.
void PinToOneProcessor() {
    int cpu = sched_getcpu();
    if (cpu < 0) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    if (sched_setaffinity(0, sizeof set, &set) == 0) std::printf("pinned to processor %d\n", cpu);
}

}  // namespace

int main(int argc, char** argv) {
    PinToOneProcessor();
    for (const auto& w : kWorkloads) {
        benchmark::RegisterBenchmark((std::string("zr/") + w.name).c_str(), [&w](benchmark::State& s) { BM_Ours(s, w); })
            ->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("python3/") + w.name).c_str(),
                                     [&w](benchmark::State& s) { BM_Process(s, w, "python3", kPython, ".py"); })
            ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("lua5.4/") + w.name).c_str(),
                                     [&w](benchmark::State& s) { BM_Process(s, w, "lua5.4", "lua5.4", ".lua"); })
            ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintRatios();
    return 0;
}
