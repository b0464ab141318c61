// ComputeFinalInvoice over 500 listed invoices of 200 positions each, blobs zlib-compressed as the host
// stores them, from an in-memory table; against the reference of only inflating and reading the same
// position tables. The ratio is printed at the end ("ratio ... x"); the goal is at most 3.
#include "calc/UAmounts.h"
#include "calc/UBlobContents.h"
#include "calc/UColumnsFormat.h"
#include "calc/UFinalInvoice.h"
#include "calc/UInvoiceRecords.h"
#include "calc/UPositionTable.h"
#include "data/grid/UDataGrid.h"
#include "data/json/UBLJSONObject.h"
#include "data/json/UFastJSON.h"
#include "data/table/UVirtualDataset.h"
#include "text/UFormat.h"
#include "text/UFormatSettings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <set>

namespace {

constexpr int kInvoices = 500;
constexpr int kPositions = 200;

struct Fixture {
    std::unique_ptr<zr::TVirtualDataSet> table;
    zr::TDataGrid grid{zr::FinalInvoiceGridColumns()};
    zr::TBLJSONObject job;
};

std::string Amount(double value) { return zr::FormatFloat("0.00", value); }

// Every invoice after the first deducts the one before it with an Akonto entry when `akonto` is set.
std::unique_ptr<Fixture> MakeFixture(bool akonto) {
    auto f = std::make_unique<Fixture>();
    std::string structure = "\"ID\",\"3\",\"0\"\r\n\"ID_ORDER\",\"1\",\"40\"\r\n\"STATUS\",\"3\",\"0\"\r\n";
    for (int i = 1; i <= 10; ++i) structure += "\"INFO" + std::to_string(i) + "\",\"1\",\"255\"\r\n";
    structure += "\"HeaderText\",\"16\",\"0\"\r\n\"PrintName\",\"1\",\"80\"\r\n\"WW_BRUTTO\",\"6\",\"0\"\r\n"
                 "\"WW_NETTO\",\"6\",\"0\"\r\n\"Datas\",\"15\",\"0\"\r\n\"ColumnsFormat\",\"15\",\"0\"\r\n"
                 "\"steuer_low_set\",\"6\",\"0\"\r\n\"steuer_high_set\",\"6\",\"0\"\r\n\"open_\",\"6\",\"0\"\r\n"
                 "\"data_netto\",\"5\",\"0\"\r\n";
    f->table = zr::TVirtualDataSet::CreateFromStructure(structure);
    const std::vector<std::string> names = {"TColumn-1", "Pos.", "Stueck", "Einheit", "Bezeichnung1", "Bezeichnung2",
                                            "Artikelnummer", "Einzelbetrag", "Steuer", "SummeBetrag", "Rabatt"};
    std::vector<std::vector<std::string>> gridRows;
    double previousNet = 0, previousGross = 0;
    for (int inv = 1; inv <= kInvoices; ++inv) {
        std::vector<std::vector<std::string>> rows;
        double net = 0, gross = 0;
        for (int p = 1; p <= kPositions; ++p) {
            const bool text = p % 25 == 0;
            const double rate = p % 3 == 0 ? 7 : 19;
            const double total = text ? 0 : 10 + (p * 37 + inv * 11) % 9000 / 100.0;
            if (!text) {
                net += total;
                gross += zr::GrossFromNet(total, rate);
            }
            rows.push_back({text ? "t" : "", std::to_string(p), "2", "Stk", "Leistung " + std::to_string(p) + " Bauabschnitt",
                            "", "ART-" + std::to_string(p), Amount(total / 2), text ? "" : Amount(rate),
                            text ? "" : Amount(total), "0"});
        }
        std::vector<std::string> pick(17);
        pick[0] = akonto && inv > 1 ? "1" : "0";
        pick[3] = Amount(previousGross);
        pick[16] = zr::FormatFloat("0.00", previousNet, zr::EnglishFormatSettings());
        f->table->Append();
        f->table->FieldByName("ID").SetAsInteger(inv);
        f->table->FieldByName("ID_ORDER").SetAsString("RE-2024-" + std::to_string(10000 + inv));
        f->table->FieldByName("STATUS").SetAsInteger(2);
        f->table->FieldByName("HeaderText").SetAsString(zr::DeflateZlib("{\\rtf1\\ansi Bauvorhaben K\\'f6ln\\par}"));
        f->table->FieldByName("Datas").SetAsString(zr::DeflateZlib(zr::WritePositionTable(names, names, rows)));
        f->table->FieldByName("ColumnsFormat")
            .SetAsString(zr::DeflateZlib(zr::WriteColumnsFormat({{"TColumn-1", {}}, {"SummeBetrag", pick}})));
        f->table->FieldByName("steuer_low_set").SetAsFloat(7);
        f->table->FieldByName("steuer_high_set").SetAsFloat(19);
        f->table->FieldByName("data_netto").SetAsBoolean(true);
        f->table->Post();
        const double shownNet = akonto && inv > 1 ? net - previousNet : net;
        gridRows.push_back({"*", std::to_string(inv), "RE", "01.01.2024", Amount(shownNet), std::to_string(inv)});
        previousNet = net;
        previousGross = gross;
    }
    f->grid.SetRows(gridRows);
    f->job.Load("{\"Order\":[{\"ID\":9999,\"DocType\":\"Invoice\",\"Setup.TaxL\":7,\"Setup.TaxH\":19,\"NettoPrices\":true,"
                "\"Adress\":[{\"ID\":1}],\"Parts\":[{\"TypLine\":\"\",\"Total\":100,\"TaxRate\":19}]}]}",
                true);
    return f;
}

Fixture& Standard() {
    static auto f = MakeFixture(false);
    return *f;
}
Fixture& Cumulative() {
    static auto f = MakeFixture(true);
    return *f;
}

void BM_InflateAndReadPositionTables(benchmark::State& state) {
    Fixture& f = Standard();
    for (auto _ : state) {
        int rows = 0;
        for (f.table->First(); !f.table->Eof(); f.table->Next())
            rows += zr::LoadPositionTable(zr::InflateBlob(f.table->FieldByName("Datas").AsString())).PositionCount();
        benchmark::DoNotOptimize(rows);
    }
}

void RunCompute(benchmark::State& state, Fixture& f) {
    zr::TFastJSON result;
    for (auto _ : state) {
        zr::ComputeFinalInvoice("/tmp/zr-bench-db/", f.grid, f.table.get(), "3", f.job, result);
        benchmark::DoNotOptimize(result.Values("Netto").AsNumber());
    }
}

void BM_ComputeFinalInvoice(benchmark::State& state) { RunCompute(state, Standard()); }
void BM_ComputeFinalInvoiceCumulative(benchmark::State& state) { RunCompute(state, Cumulative()); }

// The least disturbed of the repetitions: on a shared machine the minimum is the stable figure.
double Minimum(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

BENCHMARK(BM_InflateAndReadPositionTables)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5)->ComputeStatistics("min", Minimum);
BENCHMARK(BM_ComputeFinalInvoice)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5)->ComputeStatistics("min", Minimum);
BENCHMARK(BM_ComputeFinalInvoiceCumulative)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5)->ComputeStatistics("min", Minimum);

// Prints each computation's time as a multiple of the reference measured in the same run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // CPU time: the machine is shared, and other processes stretch the wall clock of one run more than
        // another's. With repetitions the minimum is taken.
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "min") continue;
            std::string name = run.benchmark_name();
            name = name.substr(0, name.find('/'));
            if (run.run_type == Run::RT_Aggregate || !medians_.count(name)) times_[name] = run.GetAdjustedCPUTime();
            if (run.run_type == Run::RT_Aggregate) medians_.insert(name);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const double reference = Time("BM_InflateAndReadPositionTables");
        for (const char* name : {"BM_ComputeFinalInvoice", "BM_ComputeFinalInvoiceCumulative"})
            if (reference > 0 && Time(name) > 0)
                std::cout << "ratio " << name << " / BM_InflateAndReadPositionTables: " << Time(name) / reference << " x\n";
    }

private:
    double Time(const std::string& name) const {
        auto found = times_.find(name);
        return found == times_.end() ? 0 : found->second;
    }
    std::map<std::string, double> times_;  // by the name before the arguments ("BM_X" of "BM_X/min_time:2.000")
    std::set<std::string> medians_;
};

}  // namespace

int main(int argc, char** argv) {
    zr::SetFormatSettings(zr::GermanFormatSettings());
    // The result documents go to a private temporary folder, as in the program.
    const std::string temp = (std::filesystem::temp_directory_path() / "zr-bench-calc").string();
    std::filesystem::create_directories(temp);
    setenv("TMPDIR", temp.c_str(), 1);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
