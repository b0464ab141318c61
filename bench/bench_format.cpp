// The script formatter against the lexer alone on a 10,000-line script (the default template repeated):
// formatting lexes once and lays the text out again, so it should cost a small multiple of lexing (aim: at
// most 3x). The fastest run of each is compared; the ratio is the "ratio" counter.
#include "report/UDefaultTemplate.h"
#include "script/UScriptFormatter.h"
#include "script/UScriptLexer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace {

std::string TenThousandLines() {
    const std::string& base = zr::DefaultTemplateText();
    const auto baseLines = std::count(base.begin(), base.end(), '\n');
    std::string text;
    for (long lines = 0; lines < 10000; lines += baseLines) text += base;
    return text;
}

double Seconds(const std::chrono::steady_clock::time_point& from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void BM_FormatAgainstLexing(benchmark::State& state) {
    const std::string text = TenThousandLines();
    const std::string noFile;
    double lexBest = 1e9, formatBest = 1e9;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        zr::TTokenStream stream(text, noFile);
        size_t tokens = 0;
        while (stream.Next().kind != zr::TTok::Eof) ++tokens;
        benchmark::DoNotOptimize(tokens);
        lexBest = std::min(lexBest, Seconds(start));

        start = std::chrono::steady_clock::now();
        std::string formatted = zr::FormatScript(text);
        benchmark::DoNotOptimize(formatted);
        formatBest = std::min(formatBest, Seconds(start));
    }
    state.counters["lines"] = static_cast<double>(std::count(text.begin(), text.end(), '\n'));
    state.counters["lex_ms"] = lexBest * 1000;
    state.counters["format_ms"] = formatBest * 1000;
    state.counters["ratio"] = formatBest / lexBest;
}
BENCHMARK(BM_FormatAgainstLexing)->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
