// The in-memory table against the floor of what its work costs, measured in the same run:
//   load   LoadContentFile of 1,000,000 query-like records from a mapped file / one pass summing the same
//          mapped bytes (goal <= 5)
//   save   SaveContentToFile of the same table / fwrite of as many bytes from one reused buffer of the
//          save's own buffer size (goal <= 4)
//   sort   Sort by a text field in natural order / std::stable_sort of the same record pointers with the
//          same comparison (goal <= 1.5)
// Each pair runs five times; the ratios use the medians and are printed at the end.
#include "data/table/UContentStream.h"
#include "data/table/UDatasetSort.h"
#include "data/table/UVirtualDataset.h"
#include "platform/UMappedFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <unistd.h>

namespace {

using namespace zr;

constexpr int kRecords = 1000000;

const std::string kStructure =
    "\"ID\",\"3\",\"0\"\r\n\"ID_ORDER\",\"1\",\"20\"\r\n\"DATE\",\"9\",\"0\"\r\n\"WW_BRUTTO\",\"7\",\"0\"\r\n"
    "\"WW_NETTO\",\"6\",\"0\"\r\n\"INFO1\",\"1\",\"60\"\r\n\"INFO2\",\"1\",\"60\"\r\n\"INFO3\",\"1\",\"60\"\r\n"
    "\"PAID\",\"5\",\"0\"\r\n\"DATA\",\"15\",\"0\"\r\n";

// Files go to memory-backed storage when there is some, so that disk write-back does not blur the figures.
std::string WorkFolder() {
    static const std::string folder = [] {
        std::string base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path().string();
        std::string pattern = base + "/zr-bench-dataset-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        return pattern + "/";
    }();
    return folder;
}

std::string RandomText(std::mt19937& random, size_t length) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,-";
    std::string text(length, ' ');
    for (char& c : text) c = letters[random() % (sizeof(letters) - 1)];
    return text;
}

// The table in ID order, with order numbers in random order, and its content file.
struct Data {
    std::unique_ptr<TVirtualDataSet> table;
    std::string file;
    size_t fileBytes = 0;
};

Data& TheData() {
    static Data data = [] {
        Data d;
        d.table = TVirtualDataSet::CreateFromStructure(kStructure);
        std::mt19937 random(2024);
        d.table->SetCapacity(kRecords);
        TField& id = d.table->FieldByName("ID");
        TField& order = d.table->FieldByName("ID_ORDER");
        TField& date = d.table->FieldByName("DATE");
        TField& gross = d.table->FieldByName("WW_BRUTTO");
        TField& net = d.table->FieldByName("WW_NETTO");
        TField& paid = d.table->FieldByName("PAID");
        TField& blob = d.table->FieldByName("DATA");
        for (int i = 0; i < kRecords; ++i) {
            d.table->Append();
            id.SetAsInteger(i + 1);
            order.SetAsString("RE" + std::to_string(random() % 10000000));
            date.SetAsDateTime(44000 + random() % 2000);
            const double amount = static_cast<double>(random() % 10000000) / 100;
            gross.SetAsFloat(amount * 1.19);
            net.SetAsFloat(amount);
            for (const char* info : {"INFO1", "INFO2", "INFO3"}) {
                d.table->FieldByName(info).SetAsString(RandomText(random, 20 + random() % 41));
            }
            paid.SetAsBoolean(random() % 2 == 0);
            std::string bytes(100, '\0');
            for (char& c : bytes) c = static_cast<char>(random() % 128);  // binary, below the UTF-8 range
            blob.SetAsString(bytes);
            d.table->Post();
        }
        d.file = WorkFolder() + "records.content";
        d.table->SaveContentToFile(d.file);
        d.fileBytes = std::filesystem::file_size(d.file);
        return d;
    }();
    return data;
}

void BM_LoadMappedFile(benchmark::State& state) {
    Data& data = TheData();
    for (auto _ : state) {
        auto table = TVirtualDataSet::CreateFromStructure(kStructure);
        benchmark::DoNotOptimize(table->LoadContentFile(data.file));
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
    state.counters["records/s"] = benchmark::Counter(static_cast<double>(kRecords), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["MB/s"] = benchmark::Counter(static_cast<double>(data.fileBytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SumMappedBytes(benchmark::State& state) {
    Data& data = TheData();
    for (auto _ : state) {
        TMappedFileStream stream(data.file);
        const std::string_view bytes = stream.MemoryView();
        uint64_t sum = 0;
        size_t i = 0;
        for (; i + 8 <= bytes.size(); i += 8) {
            uint64_t word;
            std::memcpy(&word, bytes.data() + i, 8);
            sum += word;
        }
        for (; i < bytes.size(); ++i) sum += static_cast<unsigned char>(bytes[i]);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["MB/s"] = benchmark::Counter(static_cast<double>(data.fileBytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SaveToFile(benchmark::State& state) {
    Data& data = TheData();
    const std::string target = WorkFolder() + "saved.content";
    for (auto _ : state) {
        data.table->SaveContentToFile(target);
    }
    state.counters["MB/s"] = benchmark::Counter(static_cast<double>(data.fileBytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

// The floor of the save: as many bytes written from one buffer of the size the save itself writes through,
// allocated once and reused for every chunk and every run. One buffer of the whole file's size, read from
// main memory rather than the cache, made this floor five to eight times slower than the write itself.
void BM_FwriteSameBytes(benchmark::State& state) {
    Data& data = TheData();
    const std::string target = WorkFolder() + "written.content";
    static const std::string chunk = [] {
        std::string bytes(kContentFileBufferSize, 'x');
        std::FILE* content = std::fopen(TheData().file.c_str(), "rb");
        if (content) {
            bytes.resize(std::fread(bytes.data(), 1, bytes.size(), content));
            std::fclose(content);
        }
        return bytes;
    }();
    for (auto _ : state) {
        FILE* file = std::fopen(target.c_str(), "wb");
        for (size_t left = data.fileBytes; left > 0;) {
            const size_t n = std::min(left, chunk.size());
            std::fwrite(chunk.data(), 1, n, file);
            left -= n;
        }
        std::fclose(file);
    }
    state.counters["MB/s"] = benchmark::Counter(static_cast<double>(data.fileBytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SortNaturalOrder(benchmark::State& state) {
    Data& data = TheData();
    for (auto _ : state) {
        state.PauseTiming();
        data.table->Sort("ID", sd_asc);  // back to the starting order
        state.ResumeTiming();
        data.table->Sort("ID_ORDER", sd_asc);
    }
}

void BM_StableSortSameComparison(benchmark::State& state) {
    Data& data = TheData();
    data.table->Sort("ID", sd_asc);
    const TRecordList& records = data.table->Records();
    const std::vector<TRecord*> start(records.Data(), records.Data() + records.Count());
    const TRecordComparer compare(data.table->Layout(), data.table->FieldByName("ID_ORDER").Index(), false);
    std::vector<TRecord*> items;
    for (auto _ : state) {
        state.PauseTiming();
        items = start;
        state.ResumeTiming();
        std::stable_sort(items.begin(), items.end(), [&](const TRecord* a, const TRecord* b) { return compare(a, b) < 0; });
        benchmark::DoNotOptimize(items.data());
    }
}

#define ZR_PAIR(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime()
ZR_PAIR(BM_LoadMappedFile);
ZR_PAIR(BM_SumMappedBytes);
ZR_PAIR(BM_SaveToFile);
ZR_PAIR(BM_FwriteSameBytes);
ZR_PAIR(BM_SortNaturalOrder);
ZR_PAIR(BM_StableSortSameComparison);

// Remembers the median time of each benchmark for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.aggregate_name != "median") continue;
            medians[run.run_name.function_name] = run.GetAdjustedRealTime();
            cpuMedians[run.run_name.function_name] = run.GetAdjustedCPUTime();
        }
    }
    std::map<std::string, double> medians;
    std::map<std::string, double> cpuMedians;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TheData();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ratio = [&](const char* measured, const char* reference, const char* what, double goal) {
        const auto a = reporter.medians.find(measured);
        const auto b = reporter.medians.find(reference);
        if (a == reporter.medians.end() || b == reporter.medians.end() || b->second <= 0) return;
        const double cpu = reporter.cpuMedians[measured] / reporter.cpuMedians[reference];
        std::printf("ratio %-5s %-22s / %-28s = %5.2f real time, %5.2f CPU time  (goal <= %.1f)\n", what, measured,
                    reference, a->second / b->second, cpu, goal);
    };
    std::printf("\n%d records, content file %.1f MB\n", kRecords, static_cast<double>(TheData().fileBytes) / 1e6);
    ratio("BM_LoadMappedFile", "BM_SumMappedBytes", "load", 5);
    ratio("BM_SaveToFile", "BM_FwriteSameBytes", "save", 4);
    ratio("BM_SortNaturalOrder", "BM_StableSortSameComparison", "sort", 1.5);
    std::error_code ignored;
    std::filesystem::remove_all(WorkFolder(), ignored);
    benchmark::Shutdown();
    return 0;
}
