// The contents validator's two costs, each against a reference in the same run:
//   similarity: DescriptionSimilarity over 1,000,000 description pairs of 10 to 120 characters (a quarter
//               of them slight edits of each other, as in a cumulative series), bit-parallel distance
//               against the same normalisation with the plain dynamic-programming matrix. Goal: >= 5 x faster.
//   validation: ValidateContents over a cumulative series of 50 invoices x 300 positions, the host stood in
//               for by writing the documents into the query folder, against writing and loading those
//               documents alone. Goal: <= 3 x.
// Each ratio is printed at the end from the benchmarks' mean real times.
#include "calc/UContentsValidator.h"
#include "calc/UDescriptionSimilarity.h"
#include "data/grid/UDataGrid.h"
#include "data/json/UBLJSONObject.h"
#include "data/json/UFastJSON.h"
#include "data/table/UVirtualDataset.h"
#include "text/UFormatSettings.h"

#include "../tests/support/LevenshteinReference.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Each iteration makes 1,000,000 similarity calls by cycling through the 20,000 distinct pairs
// with i % pairs.size(), so each pair is compared 50 times while the set of text stays small.
constexpr size_t kPairs = 1000000;
constexpr size_t kDistinctPairs = 20000;
// The series has documents with IDs 1000 to 1049, each with 300 parts; the current document built
// after them has ID 2000.
constexpr int kInvoices = 50;
constexpr int kPositionsPerInvoice = 300;

// Besides plain words, the pool holds entries with bytes above 0x7F, digits and punctuation, so
// normalisation meets more than ASCII letters.
const char* const kWords[] = {"Estrich",  "Fliesen",   "Verkaufsraum", "Material", "Lieferung", "Montage",
                              "Abbruch",  "Entsorgung", "Bauschutt",   "Elektro",  "Sanit\xE4r", "Backstube",
                              "Eiche",    "Sockel",     "Leisten",     "inkl.",    "Stundenlohn", "Ger\xFCst",
                              "Dach",     "Rinne",      "24 cm,",      "DN 100",   "verzinkt",  "Wand"};

// Draws a target length uniformly from [minLength, maxLength], appends space-separated random
// words until the text reaches it, then cuts to exactly that length; with want 12, "Estrich
// Fliesen" becomes "Estrich Flie".
std::string RandomDescription(std::mt19937& random, size_t minLength, size_t maxLength) {
    std::uniform_int_distribution<size_t> length(minLength, maxLength);
    std::uniform_int_distribution<size_t> word(0, std::size(kWords) - 1);
    const size_t want = length(random);
    std::string text;
    while (text.size() < want) text += std::string(text.empty() ? "" : " ") + kWords[word(random)];
    text.resize(want);
    return text;
}

// Overwrites 1 to 4 random positions with 'x' and keeps the length; a position can be drawn twice,
// so fewer characters may change, and empty text comes back unchanged.
std::string Edit(std::mt19937& random, std::string text) {
    std::uniform_int_distribution<int> edits(1, 4);
    for (int e = edits(random); e > 0 && !text.empty(); --e) {
        std::uniform_int_distribution<size_t> at(0, text.size() - 1);
        text[at(random)] = 'x';
    }
    return text;
}

// Built once on first use with the fixed seed 42, so both similarity benchmarks and every run
// compare the same pairs.
const std::vector<std::pair<std::string, std::string>>& Pairs() {
    static const std::vector<std::pair<std::string, std::string>> pairs = [] {
        std::mt19937 random(42);
        std::vector<std::pair<std::string, std::string>> made;
        for (size_t i = 0; i < kDistinctPairs; ++i) {
            std::string a = RandomDescription(random, 10, 120);
            // Every fourth pair (i % 4 == 0, 5,000 of 20,000) is a slight edit of its first text;
            // the others are unrelated texts.
            std::string b = i % 4 == 0 ? Edit(random, a) : RandomDescription(random, 10, 120);
            made.emplace_back(std::move(a), std::move(b));
        }
        return made;
    }();
    return pairs;
}

// Normalises both texts, takes the distance from the reference matrix and scales it by the longer
// normalised length: lengths 40 and 38 with distance 4 give 100 * (1 - 4 / 40) = 90. Either text
// empty after normalisation gives 0.
double MatrixSimilarity(std::string_view a, std::string_view b) {
    const std::string na = zr::NormaliseDescription(a);
    const std::string nb = zr::NormaliseDescription(b);
    if (na.empty() || nb.empty()) return 0;
    const double value = 100.0 * (1.0 - static_cast<double>(zr::testing::ReferenceLevenshtein(na, nb)) /
                                            static_cast<double>(std::max(na.size(), nb.size())));
    return value < 0 ? 0 : value;
}

// The similarity function is a template argument, so both variants run the same loop; the sum goes
// to DoNotOptimize so the calls cannot be dropped.
template <double (*Similarity)(std::string_view, std::string_view)>
void BM_Similarity(benchmark::State& state) {
    const auto& pairs = Pairs();
    for (auto _ : state) {
        double sum = 0;
        for (size_t i = 0; i < kPairs; ++i) {
            const auto& [a, b] = pairs[i % pairs.size()];
            sum += Similarity(a, b);
        }
        benchmark::DoNotOptimize(sum);
    }
    // Items are iterations times 1,000,000, so the report shows similarities per second.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kPairs));
}
BENCHMARK(BM_Similarity<zr::DescriptionSimilarity>)->Name("similarity/bit-parallel")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Similarity<MatrixSimilarity>)->Name("similarity/matrix (reference)")->Unit(benchmark::kMillisecond);

// --- Validation of a cumulative series

std::string OrderText(int id, const std::vector<std::string>& descriptions) {
    // Builds the JSON text of one order: an Order array with one object holding ID, PrintUID, an
    // Adress array and a Parts array with one part per description, numbered from 1.
    zr::TFastJSON document;
    zr::TJsonObject& order = document.Values("Order").AsArray().AddValue().AsObject();
    order.AddMember("ID", static_cast<int32_t>(id));
    order.AddMember("PrintUID", std::to_string(id));
    order.AddMember("Adress").Value().AsArray().AddValue().AsObject().AddMember("ID", 1);
    zr::TJsonArray& parts = order.AddMember("Parts").Value().AsArray();
    int number = 0;
    for (const std::string& description : descriptions) {
        zr::TJsonObject& part = parts.AddValue().AsObject();
        // The test runs before ++number, so parts 1, 26, 51 and so on get TypLine "t".
        part.AddMember("TypLine", number % 25 == 0 ? "t" : "");
        part.AddMember("Position", std::to_string(++number));
        part.AddMember("Description1", description);
        part.AddMember("Description2", "Ausf\xFChrung nach Leistungsverzeichnis, Pos. " + std::to_string(number));
        // Quantity is 1 + id % 7: ID 1003 gives 4.0, and Total is Price times that quantity.
        part.AddMember("Quantity", 1.0 + id % 7);
        part.AddMember("Unit", "m\xB2");
        part.AddMember("Price", 12.5 * number);
        part.AddMember("TaxRate", 19.0);
        part.AddMember("Total", 12.5 * number * (1 + id % 7));
    }
    return document.ToText(true);
}

// Invoice k repeats the positions of invoice k - 1 with one description edited slightly and one position
// replaced by a new one.
struct TSeries {
    // Maps each invoice ID to its JSON text; currentText is document 2000 and folder the temporary
    // folder that main removes.
    std::map<int, std::string> documents;
    std::string currentText;
    std::string folder;
};

// Built once with the fixed seed 7; the description list is changed after each invoice is written,
// so invoice k + 1 differs from invoice k.
TSeries& Series() {
    static TSeries series = [] {
        TSeries made;
        std::mt19937 random(7);
        std::vector<std::string> descriptions;
        for (int p = 0; p < kPositionsPerInvoice; ++p) descriptions.push_back(RandomDescription(random, 15, 70));
        for (int k = 0; k < kInvoices; ++k) {
            made.documents[1000 + k] = OrderText(1000 + k, descriptions);
            std::uniform_int_distribution<size_t> at(0, descriptions.size() - 1);
            descriptions[at(random)] = Edit(random, descriptions[at(random)]);
            descriptions[at(random)] = RandomDescription(random, 15, 70);
        }
        made.currentText = OrderText(2000, descriptions);
        // TMPDIR is pointed at the new folder so temporary files of the code under test land there
        // rather than in the shared temporary directory.
        std::string pattern = (std::filesystem::temp_directory_path() / "zr-bench-validator-XXXXXX").string();
        made.folder = mkdtemp(pattern.data());
        setenv("TMPDIR", made.folder.c_str(), 1);
        return made;
    }();
    return series;
}

// The host's part: one file per asked ID, written into the query folder.
void WriteDocuments(const std::string&, zr::TVirtualDataSet& ids, const std::string& folder) {
    // Ignores its first argument; for each row it reads field 0 as the ID and writes the stored
    // text to folder + id + ".json", so folder must end with a slash. at() throws for an ID
    // outside 1000 to 1049.
    const TSeries& series = Series();
    for (ids.First(); !ids.Eof(); ids.Next()) {
        const std::string id = ids.Fields(0).AsString();
        std::ofstream(folder + id + ".json", std::ios::binary) << series.documents.at(std::stoi(id));
    }
}

// One row per invoice in the final-invoice columns, IDs 1049 down to 1000.
zr::TDataGrid SeriesGrid() {
    zr::TDataGrid grid(zr::FinalInvoiceGridColumns());
    // Listed newest first, as users often drop them in.
    for (int k = kInvoices - 1; k >= 0; --k) grid.SetCell("ID", grid.AppendRow(), std::to_string(1000 + k));
    return grid;
}

// Grid and current job are prepared outside the loop, so only ValidateContents, including its
// calls to WriteDocuments, is timed.
void BM_ValidateSeries(benchmark::State& state) {
    TSeries& series = Series();
    const zr::TDataGrid grid = SeriesGrid();
    zr::TBLJSONObject job;
    job.Load(series.currentText, true);
    int missing = 0;
    for (auto _ : state) {
        std::string report;
        missing = zr::ValidateContents(grid, job, 70, report, {}, WriteDocuments);
        benchmark::DoNotOptimize(report);
    }
    // The counter shows the return value of the last iteration.
    state.counters["missing"] = missing;
}

// Reference: the same documents written into the folder and loaded, nothing compared.
void BM_LoadSeries(benchmark::State& state) {
    // Does the host's writing and the loading without comparing: per iteration it builds a dataset
    // of the 50 IDs, writes them with the same WriteDocuments, loads each file and the current
    // text.
    TSeries& series = Series();
    const std::string folder = std::string(series.folder) + "/reference/";
    std::filesystem::create_directories(folder);
    for (auto _ : state) {
        zr::TVirtualDataSet ids;
        ids.SetStructureText("\"ID\",\"1\",\"50\"\r\n", true);
        for (int k = kInvoices - 1; k >= 0; --k) {
            ids.Append();
            ids.Fields(0).SetAsString(std::to_string(1000 + k));
            ids.Post();
        }
        WriteDocuments("", ids, folder);
        std::vector<std::unique_ptr<zr::TBLJSONObject>> loaded;
        for (int k = 0; k < kInvoices; ++k) {
            loaded.push_back(std::make_unique<zr::TBLJSONObject>());
            loaded.back()->Load(folder + std::to_string(1000 + k) + ".json", false, false);
        }
        auto current = std::make_unique<zr::TBLJSONObject>();
        current->Load(series.currentText, true);
        benchmark::DoNotOptimize(loaded);
        // Emptying the folder makes every iteration write fresh files instead of overwriting ones
        // already present.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
}
BENCHMARK(BM_ValidateSeries)->Name("validation/50x300")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSeries)->Name("validation/load only (reference)")->Unit(benchmark::kMillisecond);

// Collects the mean real time per benchmark for the ratios.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    // Forwards to console output, then keeps the per-iteration real time of iteration runs only,
    // skipping aggregate rows such as means over repetitions.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration) times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    // Set before any benchmark, so the code under test formats with the same settings in every
    // run.
    zr::SetFormatSettings(zr::GermanFormatSettings());
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Gives -1 when either benchmark did not run, for example when a filter left it out; that
    // ratio line is then not printed.
    auto ratio = [&](const char* a, const char* b) {
        auto x = reporter.times.find(a);
        auto y = reporter.times.find(b);
        return x == reporter.times.end() || y == reporter.times.end() ? -1.0 : x->second / y->second;
    };
    const double similarity = ratio("similarity/matrix (reference)", "similarity/bit-parallel");
    const double validation = ratio("validation/50x300", "validation/load only (reference)");
    if (similarity > 0) std::cout << "similarity: bit-parallel is " << similarity << " x faster than the matrix (goal >= 5)\n";
    if (validation > 0) std::cout << "validation: " << validation << " x the loading alone (goal <= 3)\n";
    // Series() builds the series if no validation benchmark ran, so the folder it creates is
    // removed in that case too.
    std::filesystem::remove_all(Series().folder);
    benchmark::Shutdown();
    return 0;
}
