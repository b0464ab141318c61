// Rendering the default report template for a result with 1,000 elements, split into its two halves:
// the script run (engine, function library, the template's HTML) and the import of that HTML into the
// listing document (QTextDocument, with layout). Both are measured in the same iteration, so the ratio
// script / import does not depend on the machine. Goal: the script takes at most as long as the import.
#include "data/json/UBLJSONObject.h"
#include "data/json/UFastJSON.h"
#include "report/render/UListingDocument.h"
#include "report/UDefaultTemplate.h"
#include "report/UReportRun.h"
#include "text/UFormatSettings.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <chrono>
#include <fstream>
#include <sstream>

namespace {

using Clock = std::chrono::steady_clock;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The demo result with its three elements repeated until there are `count`, each with its own number.
void BuildResult(zr::TFastJSON& result, int count) {
    result.Parse(ReadAll(std::string(ZR_SOURCE_DIR) + "/tests/golden/report/demo-result.json"));
    zr::TJsonArray& items = result.Values("Items").AsArray();
    zr::TJsonArray demo;
    demo.Assign(&items);
    items.Clear();
    for (int i = 0; i < count; ++i) {
        zr::TJsonValue& element = items.AddCopy(demo.Elements(i % 3));
        element.AsObject().Values("LineNumber").SetAsString("RE-2024-" + std::to_string(1000 + i));
        element.AsObject().Values("Pos").SetAsString(std::to_string(i + 1));
    }
}

void BM_DefaultTemplate(benchmark::State& state) {
    zr::ScopedFormatSettings german(zr::GermanFormatSettings());
    zr::TFastJSON result;
    BuildResult(result, static_cast<int>(state.range(0)));
    zr::TBLJSONObject job;
    job.Load(std::string(ZR_SOURCE_DIR) + "/tests/golden/report/demo-job.json", false);
    const std::string& script = zr::DefaultTemplateText();

    double scriptSeconds = 0, importSeconds = 0;
    size_t htmlBytes = 0;
    for (auto _ : state) {
        zr::TScriptData data;
        data.result = &result;
        data.jobOrder = job.Order();
        data.jobAddress = job.Address();
        const auto start = Clock::now();
        const zr::TTemplateScriptOutcome outcome = zr::RunTemplateScript(script, "", data, nullptr);
        const auto scripted = Clock::now();
        auto document = zr::BuildListingDocument(data.output, data.defaultFontName, data.defaultFontSize);
        const auto imported = Clock::now();
        if (!outcome.errors.empty()) state.SkipWithError(outcome.errors.front().c_str());
        benchmark::DoNotOptimize(document.get());
        scriptSeconds += std::chrono::duration<double>(scripted - start).count();
        importSeconds += std::chrono::duration<double>(imported - scripted).count();
        htmlBytes = data.output.size();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["script_ms"] = scriptSeconds / n * 1000;
    state.counters["import_ms"] = importSeconds / n * 1000;
    state.counters["script_per_import"] = scriptSeconds / importSeconds;
    state.counters["html_kB"] = static_cast<double>(htmlBytes) / 1024;
}
BENCHMARK(BM_DefaultTemplate)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Layout needs a GUI application, not a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    char name[] = "bench_report";
    char* qtArgv[] = {name, nullptr};
    QGuiApplication application(qtArgc, qtArgv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
