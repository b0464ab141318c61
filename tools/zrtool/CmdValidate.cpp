// zrtool validate --job JOBFILE --grid GRIDFILE [--db DBPATH] [--threshold 70|75|80|85|90]: the contents
// validator for cumulative invoices against the host. Prints the report HTML (UTF-8) exactly as the
// validator window imports it and exits with 0 when every position seems to be contained, with 4 when
// some seem to be missing. The grid file is the one compute takes. Inputs that cannot be read print
// their message on standard error and exit with 1.
#include "JobFiles.h"
#include "ZrToolCommand.h"

#include "calc/UContentsValidator.h"
#include "data/json/UBLJSONObject.h"
#include "text/UCodePage.h"

#include <iostream>

namespace zrtool {
namespace {

constexpr const char* kUsage = "--job JOBFILE --grid GRIDFILE [--db DBPATH] [--threshold 70|75|80|85|90]";
constexpr int kExitMissing = 4;

struct ValidateArgs : TJobOptions {
    int threshold = zr::ThresholdOfItem(zr::kAccuracyItems[0]);
};

bool IsOfferedThreshold(const std::string& text, int& threshold) {
    for (const char* item : zr::kAccuracyItems) {
        if (std::to_string(zr::ThresholdOfItem(item)) == text) {
            threshold = zr::ThresholdOfItem(item);
            return true;
        }
    }
    return false;
}

bool ParseValidateArgs(const Args& args, ValidateArgs& out) {
    for (size_t i = 0; i + 1 < args.size(); i += 2) {
        if (TakeJobOption(args[i], args[i + 1], out)) continue;
        if (args[i] != "--threshold" || !IsOfferedThreshold(args[i + 1], out.threshold)) return false;
    }
    return args.size() % 2 == 0 && !out.job.empty() && !out.grid.empty();
}

int Validate(const Args& args) {
    ValidateArgs a;
    if (!ParseValidateArgs(args, a)) return UsageError("validate", kUsage);
    try {
        zr::TBLJSONObject job;
        LoadJobFile(job, a.job);
        zr::TDataGrid grid = ReadGridFile(a.grid);
        const std::string dbPath = DatabasePath(a.db);
        zr::TContentsReport report = zr::BuildContentsReport(grid, job, a.threshold, zr::HostOrderDocumentRequest(dbPath));
        std::cout << zr::Cp1252ToUtf8(report.Html);
        return report.Missing > 0 ? kExitMissing : kExitOk;
    } catch (const std::exception& e) {
        PrintError(e.what());
        return kExitFailure;
    }
}

Registrar validateCommand({{"validate"}, kUsage, "compare the positions of consecutive cumulative invoices",
                           [](const Args& args) { return Validate(args); }});

}  // namespace
}  // namespace zrtool
