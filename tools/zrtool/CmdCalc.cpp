// zrtool compute | check | detect --job JOBFILE --grid GRIDFILE [--db DBPATH]: the partial-payment
// calculation against the host, for scripts and end-to-end tests.
//
// GRIDFILE is UTF-8 text: a first line with grid field names separated by TAB ("Pos\tNumber\tDate\tBrutto\tID"),
// then one line per data row with the cell texts in that order. Grids are printed in the same form with
// all six field names of the final-invoice grid.
//   compute  prints the result document exactly as "JHere.json" is written.
//   check    prints the flags in decimal, the report text, then the repaired grid; a check query that
//            failed is a failure.
//   detect   prints "true" or "false", then the grid.
// Failures print their message on standard error and exit with 1.
#include "ZrToolCommand.h"
#include "JobFiles.h"

#include "calc/UCheckAndRepair.h"
#include "calc/UComponentStream.h"
#include "calc/UFinalInvoice.h"
#include "calc/UInvoiceQueries.h"
#include "data/files/UFileNames.h"
#include "data/files/UFileServices.h"
#include "data/files/UFolders.h"
#include "data/grid/UDataGrid.h"
#include "data/json/UBLJSONObject.h"
#include "data/json/UFastJSON.h"
#include "data/table/UVirtualDataset.h"
#include "hostlink/UExchangeClient.h"
#include "hostlink/UHostLinkErrors.h"
#include "platform/UPlatformFiles.h"
#include "text/UCodePage.h"
#include "text/UTextConvert.h"
#include "text/UTextUtils.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace zrtool {
namespace {

constexpr const char* kUsage = "--job JOBFILE --grid GRIDFILE [--db DBPATH]";

bool ParseCalcArgs(const Args& args, TJobOptions& out) {
    for (size_t i = 0; i + 1 < args.size(); i += 2)
        if (!TakeJobOption(args[i], args[i + 1], out)) return false;
    return args.size() % 2 == 0 && !out.job.empty() && !out.grid.empty();
}

void PrintGrid(const zr::TDataGrid& grid) {
    for (int c = 0; c < grid.ColCount(); ++c) std::cout << (c ? "\t" : "") << grid.Column(c).FieldName;
    std::cout << "\n";
    for (int r = 1; r < grid.RowCount(); ++r) {
        for (int c = 0; c < grid.ColCount(); ++c) std::cout << (c ? "\t" : "") << zr::Cp1252ToUtf8(grid.Cell(c, r));
        std::cout << "\n";
    }
}

int Compute(const Args& args) {
    TJobOptions a;
    if (!ParseCalcArgs(args, a)) return UsageError("compute", kUsage);
    zr::TBLJSONObject job;
    LoadJobFile(job, a.job);
    zr::TDataGrid grid = ReadGridFile(a.grid);
    const std::string dbPath = DatabasePath(a.db);
    zr::THostQueryRunner runner(dbPath);
    const std::string prefix = zr::ReadOrderNumberPrefix(runner);
    std::string error;
    auto listed = zr::QueryListedInvoices(runner, grid, error);
    if (!error.empty()) throw std::runtime_error(error);
    zr::TFastJSON result;
    std::string text;
    zr::ComputeFinalInvoice(dbPath, grid, listed.get(), prefix, job, result, &text);
    std::cout << text;
    return kExitOk;
}

int Check(const Args& args) {
    TJobOptions a;
    if (!ParseCalcArgs(args, a)) return UsageError("check", kUsage);
    zr::TBLJSONObject job;
    LoadJobFile(job, a.job);
    zr::TDataGrid grid = ReadGridFile(a.grid);
    zr::THostQueryRunner runner(DatabasePath(a.db));
    zr::TCheckResult result = zr::CheckAndRepair(runner, grid, job);
    // A list that could not be checked is no checked list: the caller must not take it for one.
    if (result.Flags & zr::kCheckImpossible) throw std::runtime_error(result.QueryError);
    std::cout << result.Flags << "\n" << zr::Cp1252ToUtf8(result.Report) << "\n";
    PrintGrid(grid);
    return kExitOk;
}

int Detect(const Args& args) {
    TJobOptions a;
    if (!ParseCalcArgs(args, a)) return UsageError("detect", kUsage);
    zr::TBLJSONObject job;
    LoadJobFile(job, a.job);
    zr::TDataGrid grid = ReadGridFile(a.grid);
    zr::THostQueryRunner runner(DatabasePath(a.db));
    const bool entered =
        zr::DetectCumulativeInvoices(runner, grid, job, LinkedOrderIds(zr::OrderText(job, "InfoLines")));
    std::cout << (entered ? "true" : "false") << "\n";
    PrintGrid(grid);
    return kExitOk;
}

int Guarded(int (*command)(const Args&), const Args& args) {
    try {
        return command(args);
    } catch (const std::exception& e) {
        PrintError(e.what());
        return kExitFailure;
    }
}

Registrar computeCommand({{"compute"}, kUsage, "compute the final invoice's result document",
                          [](const Args& args) { return Guarded(Compute, args); }});
Registrar checkCommand({{"check"}, kUsage, "check and repair a grid of listed invoices",
                        [](const Args& args) { return Guarded(Check, args); }});
Registrar detectCommand({{"detect"}, kUsage, "enter a linked cumulative series into an empty grid",
                         [](const Args& args) { return Guarded(Detect, args); }});

}  // namespace
}  // namespace zrtool
