// ComputeFinalInvoice over N listed invoices of 200 positions each (N = 50, 500 and, with --large, 5000),
// blobs zlib-compressed as the host stores them, from an in-memory table; against the reference of only
// inflating and reading the same position tables. Reference and computation alternate, and each is
// measured two ways:
//   cold: the first run in a fresh process. The benchmark starts itself again per sample ("--child"),
//         builds the fixture there, and times only the one run (the allocator and the page tables are
//         new, as when the user computes the first time after starting the program);
//   warm: repeated runs in this process after one untimed run each.
// Times are CPU times of the process (user + system, page faults included): the machine is shared, and
// other processes stretch the wall clock far more than the CPU time. Medians are reported with the
// spread (min .. max), and the ratio computation / reference is taken from the medians.
// Peak memory, from the cold children of the computation: each builds the fixture, hands freed memory
// back (malloc_trim), resets the kernel's peak-RSS mark (/proc/self/clear_refs "5"), runs the computation
// once and reads VmHWM less VmRSS before the run. As a second figure, getrusage maxrss of the computation
// child less that of a child that only builds the fixture. Both are divided by the number of positions;
// the larger counts for the goal. Building the fixture for 5000 invoices takes a while (each cold sample
// builds its own), so that size is opt-in: --large, or --sizes 5000.
// Goals: warm <= 2.5 x, cold <= 3 x, peak memory <= 600 bytes per position.
#include "calc/UAmounts.h"
#include "calc/UBlobContents.h"
#include "calc/UColumnsFormat.h"
#include "calc/UFinalInvoice.h"
#include "calc/UPositionTable.h"
#include "data/grid/UDataGrid.h"
#include "data/json/UBLJSONObject.h"
#include "data/json/UFastJSON.h"
#include "data/table/UVirtualDataset.h"
#include "text/UFormat.h"
#include "text/UFormatSettings.h"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kPositions = 200;

struct Fixture {
    std::unique_ptr<zr::TVirtualDataSet> table;
    zr::TDataGrid grid{zr::FinalInvoiceGridColumns()};
    zr::TBLJSONObject job;
};

std::string Amount(double value) { return zr::FormatFloat("0.00", value); }

// Every invoice after the first deducts the one before it with an Akonto entry when `akonto` is set.
std::unique_ptr<Fixture> MakeFixture(int invoices, bool akonto) {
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
    for (int inv = 1; inv <= invoices; ++inv) {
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


enum class Mode { Reference, Standard, Cumulative, FixtureOnly };
const char* ModeName(Mode m) {
    switch (m) {
        case Mode::Reference: return "reference";
        case Mode::Standard: return "compute";
        case Mode::Cumulative: return "compute-cumulative";
        case Mode::FixtureOnly: return "fixture";
    }
    return "";
}
bool ParseMode(const std::string& name, Mode& m) {
    for (Mode candidate : {Mode::Reference, Mode::Standard, Mode::Cumulative, Mode::FixtureOnly})
        if (name == ModeName(candidate)) {
            m = candidate;
            return true;
        }
    return false;
}

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

int InflateAndRead(Fixture& f) {
    int rows = 0;
    for (f.table->First(); !f.table->Eof(); f.table->Next())
        rows += zr::LoadPositionTable(zr::InflateBlob(f.table->FieldByName("Datas").AsString())).PositionCount();
    return rows;
}

double Compute(Fixture& f) {
    zr::TFastJSON result;
    zr::ComputeFinalInvoice("/tmp/zr-bench-db/", f.grid, f.table.get(), "3", f.job, result);
    return result.Values("Netto").AsNumber();
}

volatile double gSink;

// Runs one measured step and returns its CPU seconds.
double RunOnce(Mode mode, Fixture& f) {
    const double start = CpuSeconds();
    if (mode == Mode::Reference) gSink = InflateAndRead(f);
    else if (mode != Mode::FixtureOnly) gSink = Compute(f);
    return CpuSeconds() - start;
}

long StatusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(key);
    while (std::getline(status, line))
        if (line.compare(0, length, key) == 0) return std::atol(line.c_str() + length);
    return -1;
}

// The child: builds the fixture, runs the step once, prints "<cpu seconds> <maxrss kB> <peak growth kB>".
int ChildMain(Mode mode, int invoices) {
    auto fixture = MakeFixture(invoices, mode == Mode::Cumulative);
    malloc_trim(0);
    long before = -1;
    {
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";
        clear.flush();
        if (clear) before = StatusKb("VmRSS:");
    }
    const double seconds = RunOnce(mode, *fixture);
    const long growth = before < 0 ? -1 : StatusKb("VmHWM:") - before;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.6f %ld %ld\n", seconds, usage.ru_maxrss, growth);
    return 0;
}

struct ChildResult {
    double seconds = 0;
    long maxRssKb = 0;
    long growthKb = -1;
};

std::string gSelf;

ChildResult RunChild(Mode mode, int invoices) {
    const std::string command = "'" + gSelf + "' --child " + ModeName(mode) + " " + std::to_string(invoices);
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot start " + command);
    ChildResult r;
    const int read = std::fscanf(pipe, "%lf %ld %ld", &r.seconds, &r.maxRssKb, &r.growthKb);
    if (pclose(pipe) != 0 || read != 3) throw std::runtime_error("child failed: " + command);
    return r;
}

struct Figures {
    std::vector<double> values;
    void Add(double v) { values.push_back(v); }
    double Median() const {
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    double Min() const { return *std::min_element(values.begin(), values.end()); }
    double Max() const { return *std::max_element(values.begin(), values.end()); }
};

std::string Ms(const Figures& f) {
    char text[96];
    std::snprintf(text, sizeof text, "%9.1f ms  (%.1f .. %.1f, n=%zu)", f.Median() * 1e3, f.Min() * 1e3, f.Max() * 1e3,
                  f.values.size());
    return text;
}

const Mode kTimed[] = {Mode::Reference, Mode::Standard, Mode::Cumulative};

struct SizeReport {
    int invoices;
    std::map<Mode, Figures> cold, warm;
    double bytesPerPositionHwm = 0, bytesPerPositionMaxRss = 0;
};

// The cold children of the computation also give its peak memory (the largest of them); one more child
// that only builds the fixture gives the base of the maxrss figure.
void MeasureColdAndMemory(SizeReport& report, int samples) {
    long growth = -1, maxRss = 0;
    for (int i = 0; i < samples; ++i)
        for (Mode mode : kTimed) {
            const ChildResult r = RunChild(mode, report.invoices);
            report.cold[mode].Add(r.seconds);
            if (mode == Mode::Reference) continue;
            growth = std::max(growth, r.growthKb);
            maxRss = std::max(maxRss, r.maxRssKb);
        }
    const double positions = static_cast<double>(report.invoices) * kPositions;
    const ChildResult base = RunChild(Mode::FixtureOnly, report.invoices);
    report.bytesPerPositionHwm = growth < 0 ? -1 : static_cast<double>(growth) * 1024 / positions;
    report.bytesPerPositionMaxRss = static_cast<double>(maxRss - base.maxRssKb) * 1024 / positions;
}

void MeasureWarm(SizeReport& report, int rounds) {
    auto standard = MakeFixture(report.invoices, false);
    auto cumulative = MakeFixture(report.invoices, true);
    auto fixtureOf = [&](Mode m) -> Fixture& { return m == Mode::Cumulative ? *cumulative : *standard; };
    for (Mode mode : kTimed) RunOnce(mode, fixtureOf(mode));  // untimed: the warm-up
    for (int i = 0; i < rounds; ++i)
        for (Mode mode : kTimed) report.warm[mode].Add(RunOnce(mode, fixtureOf(mode)));
}

void Print(const SizeReport& r) {
    std::cout << "\n== " << r.invoices << " invoices x " << kPositions << " positions\n";
    for (const char* kind : {"cold", "warm"}) {
        const auto& figures = std::string(kind) == "cold" ? r.cold : r.warm;
        for (Mode mode : kTimed) std::cout << "  " << kind << "  " << ModeName(mode) << ":\t" << Ms(figures.at(mode)) << "\n";
    }
    const double goal[] = {3.0, 2.5};
    int k = 0;
    for (const char* kind : {"cold", "warm"}) {
        const auto& figures = std::string(kind) == "cold" ? r.cold : r.warm;
        const double reference = figures.at(Mode::Reference).Median();
        for (Mode mode : {Mode::Standard, Mode::Cumulative}) {
            const double ratio = figures.at(mode).Median() / reference;
            std::printf("  ratio %s %s / reference: %.2f x  (goal <= %.1f: %s)\n", kind, ModeName(mode), ratio, goal[k],
                        ratio <= goal[k] ? "met" : "MISSED");
        }
        ++k;
    }
    std::printf("  peak memory of the computation per position: %.0f bytes (VmHWM growth), %.0f bytes (maxrss less "
                "fixture-only child)  (goal <= 600: %s)\n",
                r.bytesPerPositionHwm, r.bytesPerPositionMaxRss,
                std::max(r.bytesPerPositionHwm, r.bytesPerPositionMaxRss) <= 600 ? "met" : "MISSED");
    std::cout.flush();
}

int Usage() {
    std::cerr << "usage: bench_calc [--sizes 50,500] [--large] [--cold N] [--warm N]\n"
                 "  --large adds 5000 invoices (about 1 million positions; each cold sample builds its fixture)\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    zr::SetFormatSettings(zr::GermanFormatSettings());
    // The result documents go to a private temporary folder, as in the program.
    const std::string temp = (std::filesystem::temp_directory_path() / "zr-bench-calc").string();
    std::filesystem::create_directories(temp);
    setenv("TMPDIR", temp.c_str(), 1);

    Mode mode{};
    if (argc == 4 && std::string(argv[1]) == "--child" && ParseMode(argv[2], mode)) return ChildMain(mode, std::atoi(argv[3]));

    std::vector<int> sizes = {50, 500};
    int coldSamples = 5, warmRounds = 5;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--large") {
            sizes.push_back(5000);
        } else if (arg == "--sizes" && i + 1 < argc) {
            sizes.clear();
            std::stringstream list(argv[++i]);
            for (std::string item; std::getline(list, item, ',');) sizes.push_back(std::atoi(item.c_str()));
        } else if (arg == "--cold" && i + 1 < argc) {
            coldSamples = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--warm" && i + 1 < argc) {
            warmRounds = std::max(1, std::atoi(argv[++i]));
        } else {
            return Usage();
        }
    }
    gSelf = std::filesystem::read_symlink("/proc/self/exe").string();
    try {
        for (int invoices : sizes) {
            if (invoices <= 0) return Usage();
            SizeReport report{invoices, {}, {}};
            MeasureColdAndMemory(report, coldSamples);
            MeasureWarm(report, warmRounds);
            Print(report);
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
