// The JSON model on a job document of about 5 MB (one order with 20,000 positions): parsing against
// nlohmann::json and RapidJSON, and the formatted write against nlohmann's dump(2), all on the same
// bytes in the same run. Goals: parse <= 0.5 x nlohmann and <= 1.5 x RapidJSON, write <= 0.5 x nlohmann.
// A parse is timed together with freeing the document, as the program always frees what it parses, and
// the allocator runs with its defaults, as the program's does; the paired runs count the page faults of
// each side, since memory given back to the system between runs is faulted in again by whichever library
// gets it next. At the end the memory a parse takes is reported: the peak bytes held while the document
// is read, against the size of its text, and what stays held once it is freed; for the job document and
// for a 40 MB array of numbers, where the cost of every single value shows.
#include "data/json/UFastJSON.h"
#include "data/json/UJsonText.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <cstdio>
#include <malloc.h>
#include <new>
#include <sys/resource.h>
#include <thread>
#include <memory>
#include <vector>
#include <map>
#include <random>
#include <string>

namespace {

// A job document as the host hands it over, in the layout the program saves documents in.
const std::string& JobText() {
    static const std::string text = [] {
        static const char* const kTexts[] = {
            "Erdarbeiten: Aushub der Baugrube, Abtransport des Bodens",
            "Stahlbeton C25/30 f\xFCr Bodenplatte, inkl. Bewehrung",
            "Mauerwerk KS 17,5 cm, zweischalig, mit W\xE4rmed\xE4mmung",
            "Fachbuch \"Bauen im Bestand\" (erm\xE4\xDFigter Satz)",
            "Regiestunden Polier",
            "Zwischensumme",
        };
        static const char* const kUnits[] = {"m\xB3", "m\xB2", "Stk", "h", "psch"};
        zr::TFastJSON job;
        zr::TJsonObject& order = job.Values("Order").AsArray().AddValue().AsObject();
        order.AddMember("ID", int32_t{4711});
        order.AddMember("LUID", "{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
        order.AddMember("DocType", "Invoice");
        order.AddMember("PrintName", "Schlussrechnung");
        order.AddMember("PrintUID", "RE-2024-0815");
        order.AddMember("Akonto.Used", true);
        order.AddMember("Akonto.Value", 23800.0);
        order.AddMember("Setup.TaxL", int32_t{7});
        order.AddMember("Setup.TaxH", int32_t{19});
        order.AddMember("NettoPrices", true);
        zr::TJsonObject& address = order.Values("Adress").AsArray().AddValue().AsObject();
        address.AddMember("ID", int32_t{1024});
        address.AddMember("adresssmart", "M\xFCller & S\xF6hne Bau GmbH, Gartenstra\xDF" "e 12, 80331 M\xFCnchen");
        zr::TJsonArray& parts = order.Values("Parts").AsArray();
        for (int i = 0; i < 20000; ++i) {
            zr::TJsonObject& part = parts.AddValue().AsObject();
            const double quantity = 1 + (i % 97) * 0.5;
            const double price = 10 + (i % 251) * 1.37;
            part.AddMember("Position", std::to_string(i / 10 + 1) + "." + std::to_string(i % 10 + 1));
            part.AddMember("TypLine", i % 50 == 0 ? "t" : "");
            part.AddMember("Description1", kTexts[i % 6]);
            part.AddMember("ArticleNo", "ART-" + std::to_string(100000 + i));
            part.AddMember("Quantity", quantity);
            part.AddMember("Unit", kUnits[i % 5]);
            part.AddMember("Price", price);
            part.AddMember("Total", quantity * price);
            part.AddMember("TaxRate", int32_t{i % 10 == 3 ? 7 : 19});
            part.AddMember("Optional", i % 11 == 0);
            if (i % 5 == 0) part.AddMember("Note", "Ausf\xFChrung gem\xE4\xDF Leistungsverzeichnis");
        }
        return job.ToText(true);
    }();
    return text;
}

void BM_ParseZr(benchmark::State& state) {
    const std::string& text = JobText();
    for (auto _ : state) {
        zr::TFastJSON document;
        document.Parse(text);
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseZr)->Unit(benchmark::kMillisecond);

void BM_ParseNlohmann(benchmark::State& state) {
    const std::string& text = JobText();
    for (auto _ : state) {
        nlohmann::json document = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseNlohmann)->Unit(benchmark::kMillisecond);

void BM_ParseRapidJson(benchmark::State& state) {
    const std::string& text = JobText();
    for (auto _ : state) {
        rapidjson::Document document;
        document.Parse(text.data(), text.size());
        if (document.HasParseError()) state.SkipWithError("RapidJSON rejected the document");
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseRapidJson)->Unit(benchmark::kMillisecond);

void BM_WriteFormattedZr(benchmark::State& state) {
    zr::TFastJSON document;
    document.Parse(JobText());
    for (auto _ : state) {
        std::string text = document.ToText(true);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(JobText().size()));
}
BENCHMARK(BM_WriteFormattedZr)->Unit(benchmark::kMillisecond);

void BM_WriteNlohmannDump2(benchmark::State& state) {
    const nlohmann::json document = nlohmann::json::parse(JobText());
    for (auto _ : state) {
        std::string text = document.dump(2);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(JobText().size()));
}
BENCHMARK(BM_WriteNlohmannDump2)->Unit(benchmark::kMillisecond);

// ---- Paired runs: ours and the reference alternately, timed one by one, so that both see the same load
// on a shared machine. The counter "ratio" is the median of the per-iteration ratios (ours / reference).

// The CPU time of this thread: on a machine shared by several builds, wall time mostly measures the others.
struct Clock {
    using time_point = double;
    static double now() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    }
};

double Seconds(double from, double to) { return to - from; }

// Page faults of this thread so far. Memory that an allocator gives back to the system is faulted in
// again by the next run; on a virtual machine one fault can cost as much as parsing several kilobytes, so
// the counts are reported beside the times to show which side paid for them.
long PageFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// `ours` and `reference` each return the seconds of the step to be compared.
template <typename Ours, typename Reference>
void Paired(benchmark::State& state, Ours ours, Reference reference) {
    std::vector<double> ratios;
    double oursTotal = 0;
    double referenceTotal = 0;
    long oursFaults = 0;
    long referenceFaults = 0;
    bool oursFirst = true;
    auto runOurs = [&] {
        const long before = PageFaults();
        const double seconds = ours();
        oursFaults += PageFaults() - before;
        return seconds;
    };
    auto runReference = [&] {
        const long before = PageFaults();
        const double seconds = reference();
        referenceFaults += PageFaults() - before;
        return seconds;
    };
    for (auto _ : state) {
        double a = 0;
        double b = 0;
        if (oursFirst) {
            a = runOurs();
            b = runReference();
        } else {
            b = runReference();
            a = runOurs();
        }
        oursFirst = !oursFirst;
        ratios.push_back(a / b);
        oursTotal += a;
        referenceTotal += b;
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["ratio"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
    state.counters["ours_ms"] = oursTotal * 1000 / static_cast<double>(ratios.size());
    state.counters["reference_ms"] = referenceTotal * 1000 / static_cast<double>(ratios.size());
    state.counters["ours_faults"] = static_cast<double>(oursFaults) / static_cast<double>(ratios.size());
    state.counters["reference_faults"] = static_cast<double>(referenceFaults) / static_cast<double>(ratios.size());
}

// Parsing the job text and freeing the document, both inside the timed region.
double TimeZrParseAndFree() {
    const std::string& text = JobText();
    const double start = Clock::now();
    {
        zr::TFastJSON document;
        document.Parse(text);
        benchmark::DoNotOptimize(document);
    }
    return Seconds(start, Clock::now());
}

double TimeNlohmannParseAndFree() {
    const std::string& text = JobText();
    const double start = Clock::now();
    {
        nlohmann::json document = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(document);
    }
    return Seconds(start, Clock::now());
}

double TimeRapidJsonParseAndFree() {
    const std::string& text = JobText();
    const double start = Clock::now();
    {
        rapidjson::Document document;
        document.Parse(text.data(), text.size());
        benchmark::DoNotOptimize(document);
    }
    return Seconds(start, Clock::now());
}

void BM_PairedParseVsNlohmann(benchmark::State& state) {
    Paired(state, TimeZrParseAndFree, TimeNlohmannParseAndFree);
}
BENCHMARK(BM_PairedParseVsNlohmann)->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_PairedParseVsRapidJson(benchmark::State& state) {
    Paired(state, TimeZrParseAndFree, TimeRapidJsonParseAndFree);
}
BENCHMARK(BM_PairedParseVsRapidJson)->Unit(benchmark::kMillisecond)->Iterations(41);

void BM_PairedWriteVsNlohmann(benchmark::State& state) {
    static zr::TFastJSON* ours = [] {
        auto* document = new zr::TFastJSON;
        document->Parse(JobText());
        return document;
    }();
    static const nlohmann::json reference = nlohmann::json::parse(JobText());
    Paired(
        state,
        [] {
            const double start = Clock::now();
            std::string text = ours->ToText(true);
            benchmark::DoNotOptimize(text);
            return Seconds(start, Clock::now());
        },
        [] {
            const double start = Clock::now();
            std::string text = reference.dump(2);
            benchmark::DoNotOptimize(text);
            return Seconds(start, Clock::now());
        });
}
BENCHMARK(BM_PairedWriteVsNlohmann)->Unit(benchmark::kMillisecond)->Iterations(21);

// ---- Memory of a parse. Every allocation of a thread that counts adds its usable size to the thread's
// live bytes, every free subtracts it; the peak is what the parse held at its largest. The parse runs on
// a new thread, so nothing that earlier parses left for reuse (the node chunks and scratch stacks a thread
// keeps) hides what a first parse needs.

struct MemoryCount {
    bool counting = false;
    int64_t live = 0;
    int64_t peak = 0;
};
thread_local MemoryCount tMemory;

void CountAllocated(void* block) {
    if (block == nullptr || !tMemory.counting) return;
    tMemory.live += static_cast<int64_t>(malloc_usable_size(block));
    tMemory.peak = std::max(tMemory.peak, tMemory.live);
}

void CountFreed(void* block) {
    if (block != nullptr && tMemory.counting) tMemory.live -= static_cast<int64_t>(malloc_usable_size(block));
}

// RapidJSON allocates with malloc through its allocator classes: this one counts the same way.
struct CountingRapidAllocator {
    static const bool kNeedFree = true;
    void* Malloc(size_t size) {
        if (size == 0) return nullptr;
        void* block = std::malloc(size);
        CountAllocated(block);
        return block;
    }
    void* Realloc(void* block, size_t, size_t newSize) {
        if (newSize == 0) {
            Free(block);
            return nullptr;
        }
        CountFreed(block);
        void* moved = std::realloc(block, newSize);
        CountAllocated(moved);
        return moved;
    }
    static void Free(void* block) {
        CountFreed(block);
        std::free(block);
    }
};
using CountedRapidDocument =
    rapidjson::GenericDocument<rapidjson::UTF8<>, rapidjson::MemoryPoolAllocator<CountingRapidAllocator>,
                               CountingRapidAllocator>;

struct ParseMemory {
    int64_t peak = 0;      // the most held at once while parsing
    int64_t document = 0;  // held by the finished document
    int64_t kept = 0;      // still held by the thread once the document is freed, for its next documents
};

// Runs `parse` on a fresh thread; it must parse the job text into a document that lives until `parse`
// returns, and call `parsed` once the document is complete.
template <typename Parse>
ParseMemory MeasureParse(Parse parse) {
    ParseMemory result;
    std::thread([&] {
        tMemory = MemoryCount{true, 0, 0};
        parse([&] { result.document = tMemory.live; });
        result.peak = tMemory.peak;
        result.kept = tMemory.live;
        tMemory.counting = false;
    }).join();
    return result;
}

// A root array of about 40 MB of numbers as the program writes them: measured values with fractions,
// which take 15 to 17 digits.
const std::string& NumbersText() {
    static const std::string text = [] {
        zr::TFastJSON numbers;
        numbers.Parse("[]");
        zr::TJsonArray& values = *numbers.RootArray();
        std::mt19937_64 random(11);
        std::uniform_real_distribution<double> measured(0, 100000);
        for (size_t approximate = 2; approximate < 40'000'000;) {
            const double value = measured(random);
            values.AddValue().SetAsNumber(value);
            approximate += zr::JsonNumberText(value).size() + 1;
        }
        return numbers.ToText(true);
    }();
    return text;
}

void ReportParseMemoryOf(const char* title, const std::string& text, int64_t values) {
    const double size = static_cast<double>(text.size());
    auto print = [&](const char* label, const ParseMemory& memory) {
        std::printf("%-12s peak %5.1f MB = %4.2f x text, document %5.1f MB = %4.2f x text, kept after free %5.1f MB\n",
                    label, static_cast<double>(memory.peak) / 1e6, static_cast<double>(memory.peak) / size,
                    static_cast<double>(memory.document) / 1e6, static_cast<double>(memory.document) / size,
                    static_cast<double>(memory.kept) / 1e6);
    };
    const ParseMemory ours = MeasureParse([&](auto parsed) {
        zr::TFastJSON document;
        document.Parse(text);
        parsed();
    });
    std::printf("\nmemory of one parse of %s (%zu bytes", title, text.size());
    if (values > 0) {
        std::printf(", %lld values, %.1f bytes a value in the text, zr %.1f bytes a value at the peak",
                    static_cast<long long>(values), size / static_cast<double>(values),
                    static_cast<double>(ours.peak) / static_cast<double>(values));
    }
    std::printf("):\n");
    print("zr", ours);
    print("nlohmann", MeasureParse([&](auto parsed) {
              nlohmann::json document = nlohmann::json::parse(text);
              parsed();
          }));
    print("RapidJSON", MeasureParse([&](auto parsed) {
              CountedRapidDocument document;
              document.Parse(text.data(), text.size());
              parsed();
          }));
    const double ratio = static_cast<double>(ours.peak) / size;
    std::printf("%-40s %6.3f  (goal <= 4.00: %s)\n", "zr parse peak / text size", ratio, ratio <= 4 ? "met" : "NOT met");
}

void ReportParseMemory() {
    ReportParseMemoryOf("the job document", JobText(), 0);
    const std::string& numbers = NumbersText();
    ReportParseMemoryOf("an array of numbers", numbers, std::count(numbers.begin(), numbers.end(), ',') + 1);
}

// Collects the paired ratios for the summary at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            auto ratio = run.counters.find("ratio");
            if (!run.error_occurred && ratio != run.counters.end()) ratios_[run.run_name.function_name] = ratio->second;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Print(const char* label, const char* benchmark, double goal) const {
        auto found = ratios_.find(benchmark);
        if (found == ratios_.end()) return;
        const double ratio = found->second;
        if (goal > 0) {
            std::printf("%-40s %6.3f  (goal <= %.2f: %s)\n", label, ratio, goal, ratio <= goal ? "met" : "NOT met");
        } else {
            std::printf("%-40s %6.3f\n", label, ratio);
        }
    }

private:
    std::map<std::string, double> ratios_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::printf("job document: %zu bytes\n", JobText().size());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nratios (zr / reference, median of paired runs in this process):\n");
    reporter.Print("parse+free / nlohmann parse+free", "BM_PairedParseVsNlohmann", 0.5);
    reporter.Print("parse+free / RapidJSON parse+free", "BM_PairedParseVsRapidJson", 1.5);
    reporter.Print("formatted write / nlohmann dump(2)", "BM_PairedWriteVsNlohmann", 0.5);
    ReportParseMemory();
    benchmark::Shutdown();
    return 0;
}

// Every allocation through operator new is counted while a thread counts (only in the memory report; the
// timed runs pay one test of a thread-local flag). The array, nothrow and sized forms of the standard
// library call these.
void* operator new(size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) throw std::bad_alloc();
    CountAllocated(block);
    return block;
}

void operator delete(void* block) noexcept {
    CountFreed(block);
    std::free(block);
}

void operator delete(void* block, size_t) noexcept { operator delete(block); }

void* operator new(size_t size, std::align_val_t alignment) {
    const size_t align = static_cast<size_t>(alignment);
    void* block = std::aligned_alloc(align, (size + align - 1) / align * align);
    if (block == nullptr) throw std::bad_alloc();
    CountAllocated(block);
    return block;
}

void operator delete(void* block, std::align_val_t) noexcept {
    CountFreed(block);
    std::free(block);
}

void operator delete(void* block, size_t, std::align_val_t alignment) noexcept { operator delete(block, alignment); }
