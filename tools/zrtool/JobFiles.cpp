/*
 * Helpers for the commands that work on a job: they share option parsing, job loading, database
 * lookup, grid reading and linked-order extraction. Each helper reports a failure by throwing
 * std::runtime_error with a German message, which the calling command prints on standard error
 * before exiting with 1. DatabasePath asks the host only when no path was given.
 */
#include "JobFiles.h"

#include "data/files/UFileServices.h"
#include "data/files/UFileNames.h"
#include "data/json/UBLJSONObject.h"
#include "hostlink/UExchangeClient.h"
#include "hostlink/UHostLinkErrors.h"
#include "platform/UPlatformFiles.h"
#include "shell/UAddInfoLines.h"
#include "text/UCodePage.h"
#include "text/UTextConvert.h"
#include "text/UTextUtils.h"

#include <algorithm>
#include <stdexcept>

namespace zrtool {
namespace {

// At least one cell is always returned, and empty cells are kept: "a\t\tb" gives "a", "", "b", and
// "a\t" gives "a", "".
std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> cells;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        cells.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return cells;
        start = tab + 1;
    }
}

}  // namespace

// A missing file, a folder or a pipe is refused with the file services' message.
zr::TDataGrid ReadGridFile(const std::string& file) {
    // The UTF-8 file is converted to code page 1252 before it is split, so the names and cells
    // match the program's text.
    std::vector<std::string> lines = zr::SplitLines(zr::Utf8ToCp1252(zr::ReadFileBytes(zr::FromNativePath(file))));
    zr::TDataGrid grid(zr::FinalInvoiceGridColumns());
    if (lines.empty()) return grid;
    std::vector<int> columns;
    // The header line names grid fields, and their order maps each file column onto a grid column;
    // one unknown name rejects the whole file.
    for (const std::string& name : SplitTabs(lines[0])) {
        int col = grid.ColumnByFieldName(name);
        if (col < 0) throw std::runtime_error("Unbekannte Spalte in der Gitterdatei: " + name);
        columns.push_back(col);
    }
    std::vector<std::vector<std::string>> rows;
    for (size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string> row(static_cast<size_t>(grid.ColCount()));
        std::vector<std::string> cells = SplitTabs(lines[i]);
        // Cells beyond the header are dropped, and missing cells stay empty: with the header
        // "A\tB", the row "x" sets A to "x" and leaves B empty.
        for (size_t c = 0; c < cells.size() && c < columns.size(); ++c) row[static_cast<size_t>(columns[c])] = cells[c];
        rows.push_back(std::move(row));
    }
    grid.SetRows(rows);
    return grid;
}

// False for any other key, so the caller can test its own options next. Only --db is converted to
// code page 1252.
bool TakeJobOption(const std::string& key, const std::string& value, TJobOptions& options) {
    if (key == "--job")
        options.job = value;
    else if (key == "--grid")
        options.grid = value;
    else if (key == "--db")
        options.db = zr::Utf8ToCp1252(value);
    else
        return false;
    return true;
}

void LoadJobFile(zr::TBLJSONObject& job, const std::string& file) {
    // A load that throws and a load that yields an invalid document both end in the one message
    // below.
    try {
        job.Load(file, false, true);
    } catch (const std::exception&) {
        // an invalid job is reported below
    }
    if (!job.IsValid()) throw std::runtime_error("Auftragsdokument nicht lesbar: " + file);
}

std::string DatabasePath(const std::string& given) {
    zr::TIPCResult outcome;
    // The outcome is filled only when the host is asked; a given path skips the request and is
    // never checked.
    std::string path = given.empty() ? zr::ReadIPCValueSync("DBPATH", false, {}, &outcome) : given;
    if (outcome.NoAnswer) throw std::runtime_error(zr::kMsgHostNoAnswer);
    if (path.empty()) throw std::runtime_error("Datenbank fehlt.");
    return zr::EnsureTrailingBackslash(path);
}

std::vector<int32_t> LinkedOrderIds(const std::string& infoLines) {
    zr::TAddInfoLines lines;
    lines.Load(infoLines);
    return lines.OrderIds();
}

}  // namespace zrtool
