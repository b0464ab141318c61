// E-invoice enrichment: the time `zrtool einvoice` takes for a final invoice with 50 deducted partial
// invoices (UBL XRechnung, mode end, process start included), against the offline validator checking the
// file it wrote (XSD, EN 16931 and XRechnung rules), which is what a user waits for anyway. They run in
// turn after a warm-up run each; the figure is the ratio of the medians. Goal: at most 0.1 (the program
// exits with 1 and prints FAIL above it). BM_EnrichInProcess is the library call alone, for reference.
//
// Needs the build's zrtool (ZR_BINARY_DIR/bin) and ../shared/einvoice/validate beside the sources with Java.
#include "data/json/UBLJSONObject.h"
#include "data/json/UFastJSON.h"
#include "einvoice/UEInvoiceEnrich.h"
#include "text/UFormatSettings.h"

#include "BenchProcess.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kDeductions = 50;
constexpr int kRuns = 5;
constexpr double kGoal = 0.1;

const std::string kZrtool = std::string(ZR_BINARY_DIR) + "/bin/zrtool";
const std::string kValidator = std::string(ZR_SOURCE_DIR) + "/../shared/einvoice/validate";

std::string ReadAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteAll(const std::string& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// The demo's final invoice (3,200.00 net: 2,000.00 at 19 %, 1,200.00 at 7 %) and 50 partial invoices of
// 30.00 at 19 % and 20.00 at 7 % each: 2,855.00 gross deducted in all.
struct TFixture {
    std::string folder, xml, job, result, out;
    TFixture() {
        char pattern[] = "/tmp/zr-bench-einvoice-XXXXXX";
        folder = std::string(mkdtemp(pattern)) + "/";
        xml = folder + "RE-2024-0110.xml";
        job = folder + "job.json";
        result = folder + "j1.json";
        out = folder + "RE-2024-0110-Abzuege.xml";
        WriteAll(xml, ReadAll(std::string(ZR_SOURCE_DIR) + "/tests/golden/einvoice/final-xrechnung.xml"));
        WriteAll(job, "{\"Order\":[{\"PrintUID\":\"RE-2024-0110\",\"Akonto.Used\":true,\"Akonto.Value\":2855,"
                      "\"Adress\":[{\"ID\":1}],\"Parts\":[]}]}");
        std::string items;
        for (int i = 0; i < kDeductions; ++i) {
            char element[400];
            std::snprintf(element, sizeof element,
                          "%s{\"ID_ORDER\":\"AR-2024-%03d\",\"Setup.TaxL\":7,\"Setup.TaxH\":19,\"Date\":\"%02d.%02d.2024\","
                          "\"SummeNetto\":50,\"SummeBrutto\":57.1,\"SummeTaxVolumen.L\":1.4,\"SummeTaxVolumen.H\":5.7,\"Items\":[]}",
                          i ? "," : "", i + 1, i % 28 + 1, i / 28 + 1);
            items += element;
        }
        WriteAll(result, "{\"Items\":[" + items + "],\"Netto\":2500,\"Brutto\":2855,\"Tax.L\":70,\"Tax.H\":285}");
    }
    ~TFixture() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

TFixture& Fixture() {
    static TFixture fixture;
    return fixture;
}


// Milliseconds of one run; a failed run stops the benchmark with its log.
double TimedRun(const std::vector<std::string>& argv, benchmark::State& state) {
    const std::string log = Fixture().folder + "run.log";
    const auto start = std::chrono::steady_clock::now();
    const int exitCode = RunProcess(argv, log);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (exitCode != 0) state.SkipWithError((argv[0] + " failed: " + ReadAll(log)).c_str());
    return ms;
}

std::vector<double> gZrtool, gValidator;

std::vector<std::string> ZrtoolArgs() {
    const TFixture& f = Fixture();
    return {kZrtool, "einvoice", "--job", f.job, "--result", f.result, "--in", f.xml, "--out", f.out};
}

void BM_ZrtoolEInvoice50(benchmark::State& state) {
    TimedRun(ZrtoolArgs(), state);  // warm-up: page cache, dynamic loader
    for (auto _ : state) {
        const double ms = TimedRun(ZrtoolArgs(), state);
        gZrtool.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
}
BENCHMARK(BM_ZrtoolEInvoice50)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ValidateOutput(benchmark::State& state) {
    const std::vector<std::string> argv = {kValidator, Fixture().out};
    TimedRun(argv, state);
    for (auto _ : state) {
        const double ms = TimedRun(argv, state);
        gValidator.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
}
BENCHMARK(BM_ValidateOutput)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_EnrichInProcess50(benchmark::State& state) {
    zr::ScopedFormatSettings german(zr::GermanFormatSettings());
    const std::string xml = ReadAll(Fixture().xml);
    zr::TBLJSONObject job;
    job.Load(ReadAll(Fixture().job), true);
    const std::string resultText = ReadAll(Fixture().result);
    for (auto _ : state) {
        zr::TFastJSON result;
        result.Parse(resultText);
        benchmark::DoNotOptimize(zr::EnrichEInvoice(xml, job, result, {}).xml.size());
    }
}
BENCHMARK(BM_EnrichInProcess50)->Unit(benchmark::kMicrosecond);

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (gZrtool.empty() || gValidator.empty()) {
        std::cerr << "einvoice: no figures (zrtool at " << kZrtool << ", validator at " << kValidator << ")\n";
        return 1;
    }
    const double zrtool = Median(gZrtool), validator = Median(gValidator), ratio = zrtool / validator;
    std::printf("einvoice, final invoice with %d deducted invoices (medians of %d runs, ms)\n", kDeductions, kRuns);
    std::printf("  zrtool einvoice (UBL, mode end)   %10.1f\n", zrtool);
    std::printf("  validator on its output           %10.1f\n", validator);
    std::printf("  ratio %.4f (goal at most %.1f): %s\n", ratio, kGoal, ratio <= kGoal ? "PASS" : "FAIL");
    return ratio <= kGoal ? 0 : 1;
}
