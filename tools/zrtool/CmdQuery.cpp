// zrtool query [--db DBPATH] SQL: runs SQL through the host's query service and prints the structure
// text, a line "--" and the records as dump lines (the format of "zrtool stream dump").
#include "ZrToolCommand.h"

#include "data/table/UDatasetDump.h"
#include "data/table/UVirtualDataset.h"
#include "hostlink/UQueryClient.h"
#include "text/UCodePage.h"

#include <iostream>

namespace zrtool {
namespace {

int RunQueryCommand(const Args& args) {
    std::string dbPath, sql;
    bool haveSql = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--db" && i + 1 < args.size()) {
            dbPath = zr::Utf8ToCp1252(args[++i]);
        } else if (!haveSql) {
            sql = zr::Utf8ToCp1252(args[i]);
            haveSql = true;
        } else {
            return UsageError("query", "[--db DBPATH] SQL");
        }
    }
    if (!haveSql) return UsageError("query", "[--db DBPATH] SQL");
    zr::TVirtualDataSet table;
    std::string error;
    zr::RunQuery(table, sql, error, dbPath);
    if (!error.empty()) {
        PrintError(error);
        return kExitFailure;
    }
    // The structure text ends every line with CR LF; the dump lines are this tool's own, one per line.
    std::cout << table.StructureText() << "--\n";
    for (table.First(); !table.Eof(); table.Next()) std::cout << zr::FormatDumpLine(table) << "\n";
    return kExitOk;
}

Registrar queryCommand({{"query"}, "[--db DBPATH] SQL", "run SQL through the host's query service", RunQueryCommand});

}  // namespace
}  // namespace zrtool
