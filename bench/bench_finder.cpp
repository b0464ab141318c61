// The finder window with a result of 10,000 invoices in three groups: loading the result into the tree
// (LoadFromDataSet, which builds every caption) and its first paint, against a plain QTreeView over a
// QStandardItemModel with the same captions as plain text (made beforehand), expanded and painted the same
// way. Both are measured in the same iteration, so the ratio does not depend on the machine. Goal: at most
// 2x; only the rows shown may be laid out.
#include "data/table/UVirtualDataset.h"
#include "finder/UFinderSample.h"
#include "finder/UFinderTree.h"
#include "gui/common/UQtText.h"
#include "gui/finder/UFindBox.h"
#include "gui/finder/UVSTHelpers.h"
#include "text/UFormatSettings.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QStandardItemModel>
#include <QTreeView>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// The plain reference's captions: the same nodes, without markup, made before the clock runs.
struct PlainGroup {
    QString caption;
    QStringList invoices;
};
std::vector<PlainGroup> PlainCaptions(zr::TVirtualDataSet& result) {
    std::vector<PlainGroup> groups;
    for (const zr::TFinderGroup& group : zr::BuildFinderGroups(result, {})) {
        PlainGroup plain{zr::ToQString(zr::RemoveMarkup(group.Data.Caption)), {}};
        for (const zr::TNodeData& invoice : group.Invoices) plain.invoices << zr::ToQString(zr::RemoveMarkup(invoice.Caption));
        groups.push_back(std::move(plain));
    }
    return groups;
}

QStandardItemModel* PlainModel(const std::vector<PlainGroup>& groups) {
    auto* model = new QStandardItemModel;
    for (const PlainGroup& group : groups) {
        auto* groupItem = new QStandardItem(group.caption);
        for (const QString& invoice : group.invoices) groupItem->appendRow(new QStandardItem(invoice));
        model->appendRow(groupItem);
    }
    return model;
}

void Paint(QWidget* viewport) {
    QImage image(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    viewport->render(&image);
    benchmark::DoNotOptimize(image.bits());
}

void BM_FinderTree(benchmark::State& state) {
    zr::ScopedFormatSettings german(zr::GermanFormatSettings());
    const int invoices = static_cast<int>(state.range(0));
    double finderSeconds = 0, plainSeconds = 0;
    long layouts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto result = zr::FinderSampleResult(invoices);
        auto reference = zr::FinderSampleResult(invoices);
        const std::vector<PlainGroup> captions = PlainCaptions(*reference);
        zr::TFindBox box;
        box.resize(zr::TFindBox::kClientWidth, zr::TFindBox::kClientHeight);
        box.show();
        QTreeView plain;
        plain.setHeaderHidden(true);
        plain.resize(box.Tree->size());
        plain.show();
        QApplication::processEvents();
        state.ResumeTiming();

        const auto start = Clock::now();
        box.LoadFromDataSet(std::move(result));
        Paint(box.Tree->viewport());
        const auto finder = Clock::now();
        QStandardItemModel* model = PlainModel(captions);
        model->setParent(&plain);
        plain.setModel(model);
        plain.expandAll();
        Paint(plain.viewport());
        const auto plainDone = Clock::now();

        finderSeconds += std::chrono::duration<double>(finder - start).count();
        plainSeconds += std::chrono::duration<double>(plainDone - finder).count();
        layouts = box.Tree->Delegate()->LayoutCount();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["finder_ms"] = finderSeconds / n * 1000;
    state.counters["plain_ms"] = plainSeconds / n * 1000;
    state.counters["finder_per_plain"] = finderSeconds / plainSeconds;
    state.counters["rows_laid_out"] = static_cast<double>(layouts);
}
BENCHMARK(BM_FinderTree)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    char name[] = "bench_finder";
    char* qtArgv[] = {name, nullptr};
    QApplication application(qtArgc, qtArgv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
