// zrtool find --job JOBFILE [--db DBPATH] [--search TEXT]: the finder's query for a job, as "Suchen" runs
// it: the linked documents from the job's "InfoLines", the order-number prefix from the host. Prints the
// result as "zrtool query" prints one (structure text, "--", dump lines) and exits 0; nothing found
// prints nothing and exits 3; a failure prints its text and exits 1.
#include "JobFiles.h"
#include "ZrToolCommand.h"

#include "calc/UInvoiceQueries.h"
#include "data/json/UBLJSONObject.h"
#include "data/table/UDatasetDump.h"
#include "data/table/UVirtualDataset.h"
#include "finder/UFindBoxQuery.h"
#include "text/UCodePage.h"

#include <iostream>
#include <stdexcept>

namespace zrtool {
namespace {

constexpr const char* kUsage = "--job JOBFILE [--db DBPATH] [--search TEXT]";
constexpr int kExitNothingFound = 3;

int RunFind(const Args& args) {
    std::string jobFile, db, search;
    for (size_t i = 0; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) return UsageError("find", kUsage);
        if (args[i] == "--job")
            jobFile = args[i + 1];
        else if (args[i] == "--db")
            db = zr::Utf8ToCp1252(args[i + 1]);
        else if (args[i] == "--search")
            search = zr::Utf8ToCp1252(args[i + 1]);
        else
            return UsageError("find", kUsage);
    }
    if (jobFile.empty()) return UsageError("find", kUsage);
    try {
        zr::TBLJSONObject job;
        LoadJobFile(job, jobFile);
        zr::THostQueryRunner runner(DatabasePath(db));
        const std::string prefix = zr::ReadOrderNumberPrefix(runner);
        zr::TVirtualDataSet result;
        std::string error;
        const bool found = zr::QueryFinderCandidates(runner, job, LinkedOrderIds(zr::OrderText(job, "InfoLines")),
                                                     result, search, prefix, error);
        if (!error.empty()) throw std::runtime_error(error);
        if (!found) return kExitNothingFound;
        std::cout << result.StructureText() << "--\n";
        for (result.First(); !result.Eof(); result.Next()) std::cout << zr::FormatDumpLine(result) << "\n";
        return kExitOk;
    } catch (const std::exception& e) {
        PrintError(e.what());
        return kExitFailure;
    }
}

Registrar findCommand({{"find"}, kUsage, "run the finder's query for a job against the host", RunFind});

}  // namespace
}  // namespace zrtool
