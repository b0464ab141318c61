// FormatFloat and FloatToStr against snprintf as the reference measured in the same run: report scripts
// format amounts in loops, so FormatFloat should stay within a small factor of snprintf("%.2f").
#include "text/UFormat.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

double ValueOf(int64_t i) { return static_cast<double>(i % 100000) * 1.37 + 0.005; }

void BM_SnprintfReference(benchmark::State& state) {
    int64_t i = 0;
    char buf[64];
    for (auto _ : state) {
        int n = std::snprintf(buf, sizeof buf, "%.2f", ValueOf(i++));
        std::string s(buf, static_cast<size_t>(n));
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_SnprintfReference);

void BM_FormatFloatAmount(benchmark::State& state) {
    const zr::TFormatSettings settings = zr::GermanFormatSettings();
    int64_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(zr::FormatFloat(",#######0.00", ValueOf(i++), settings));
}
BENCHMARK(BM_FormatFloatAmount);

void BM_FormatFloatSections(benchmark::State& state) {
    const zr::TFormatSettings settings = zr::GermanFormatSettings();
    int64_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zr::FormatFloat("#,##0.00 'EUR';(#,##0.00);'-'", ValueOf(i) - 50000, settings));
        ++i;
    }
}
BENCHMARK(BM_FormatFloatSections);

void BM_FloatToStr(benchmark::State& state) {
    const zr::TFormatSettings settings = zr::GermanFormatSettings();
    int64_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(zr::FloatToStr(ValueOf(i++), settings));
}
BENCHMARK(BM_FloatToStr);

}  // namespace

BENCHMARK_MAIN();
