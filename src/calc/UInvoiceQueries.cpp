/*
 * Turns the grid's ID cells and a job's linked order ids into SQL filters and SELECTs for the
 * host's query runner, and reads one setup value through the same runner. Each ID cell is read as
 * an integer by IdOfCell and becomes an IdTerm. TIdTermChunks packs the terms into " OR "-joined
 * chunks, each sized for one statement. ListedInvoicesQueries builds one SELECT per chunk.
 * RunIdChunkedQueries runs those statements and merges their records into a single table ordered
 * by ID.
 */
#include "calc/UInvoiceQueries.h"

#include "data/grid/UDataGrid.h"
#include "data/json/UBLJSONObject.h"
#include "data/table/UVirtualDataset.h"
#include "text/UTextConvert.h"

#include <algorithm>
#include <climits>

namespace zr {

std::string InvoiceStatusFilter() {
    return " and POT=" + std::to_string(1) + " and STATUS in (" + std::to_string(2) + "," + std::to_string(4) + ")";
}

int32_t IdOfCell(std::string_view idCell) {
    int32_t id = 0;
    // A cell that does not parse gives 0, which IdTerm treats as having no id.
    return TryStrToInt(idCell, id) ? id : 0;
}

std::string IdTerm(std::string_view idCell) {
    const int32_t id = IdOfCell(idCell);
    return id != 0 ? "ID=" + std::to_string(id) : std::string();
}

std::string ReadOrderNumberPrefix(TQueryRunner& runner) {
    TVirtualDataSet table;
    // The runner returns an error text, so a non-empty result means the query failed and the
    // prefix is empty.
    if (!runner.Run("SELECT * from Setup where Ident=15004", table).empty()) return {};
    if (!table.Active() || table.IsEmpty()) return {};
    table.First();
    return FieldText(table, "StringItem");
}

namespace {

// Collects ID terms into chunks of at most kMaxIdTermsPerQuery, each joined with " OR ".
class TIdTermChunks {
public:
    void Add(const std::string& term) {
        // The counter starts at the limit, so the first Add opens a chunk before writing to
        // chunks_.back(). With 501 terms this gives one chunk of 500 terms and one of 1.
        if (termsInChunk_ == kMaxIdTermsPerQuery) {
            chunks_.emplace_back();
            termsInChunk_ = 0;
        } else {
            chunks_.back() += " OR ";
        }
        chunks_.back() += term;
        ++termsInChunk_;
    }
    // The chunks are moved out, so this is called once, after the last Add.
    std::vector<std::string> Take() { return std::move(chunks_); }

private:
    std::vector<std::string> chunks_;
    size_t termsInChunk_ = kMaxIdTermsPerQuery;
};

}  // namespace

std::vector<std::string> GridIdTermChunks(const TDataGrid& grid) {
    const int idColumn = grid.ColumnByFieldName("ID");
    TIdTermChunks chunks;
    // Counting starts at row 1, so row 0 is never read as an ID.
    for (int row = 1; row < grid.RowCount(); ++row) {
        const std::string term = IdTerm(grid.Cell(idColumn, row));
        if (!term.empty()) chunks.Add(term);
    }
    return chunks.Take();
}

std::string GridIdTerms(const TDataGrid& grid) {
    std::string terms;
    for (const std::string& chunk : GridIdTermChunks(grid)) {
        if (!terms.empty()) terms += " OR ";
        terms += chunk;
    }
    return terms;
}

std::string RunIdChunkedQueries(TQueryRunner& runner, const std::vector<std::string>& statements,
                                TVirtualDataSet& table) {
    if (statements.empty()) return {};
    // With a single statement the runner fills the table directly, so no merge is needed.
    if (statements.size() == 1) {
        std::string error = runner.Run(statements.front(), table);
        if (!error.empty()) table.Close();
        return error;
    }
    std::vector<std::unique_ptr<TVirtualDataSet>> parts;
    for (const std::string& sql : statements) {
        parts.push_back(std::make_unique<TVirtualDataSet>());
        std::string error = runner.Run(sql, *parts.back());
        // The parts that already ran are dropped, and the caller gets only this error.
        if (!error.empty()) {
            table.Close();
            return error;
        }
    }
    // One statement over all terms names every record once and, the ID being the table's key, in
    // ascending order; the parts are merged into that order.
    struct TPlace {
        int64_t id;
        size_t part;
        int recNo;
    };
    std::vector<TPlace> places;
    for (size_t part = 0; part < parts.size(); ++part) {
        TVirtualDataSet& records = *parts[part];
        // A part that is not active adds no records.
        if (!records.Active()) continue;
        for (records.First(); !records.Eof(); records.Next())
            places.push_back({records.FieldByName("ID").AsLargeInt(), part, records.RecNo()});
    }
    // Equal IDs keep their part order, so unique keeps the copy from the earliest part. For
    // example, ID 7 in parts 0 and 1 is taken from part 0.
    std::stable_sort(places.begin(), places.end(), [](const TPlace& a, const TPlace& b) { return a.id < b.id; });
    places.erase(std::unique(places.begin(), places.end(), [](const TPlace& a, const TPlace& b) { return a.id == b.id; }),
                 places.end());
    // Every part comes from the same column list, so the first part's structure fits every record.
    table.TakeStructure(*parts.front());
    for (const TPlace& place : places) {
        TVirtualDataSet& records = *parts[place.part];
        // The part's cursor is moved to the recorded record before it is copied.
        records.SetRecNo(place.recNo);
        table.AppendCopy(records);
    }
    table.First();
    return {};
}

std::vector<std::string> ListedInvoicesQueries(const TDataGrid& grid) {
    std::vector<std::string> statements;
    for (const std::string& terms : GridIdTermChunks(grid))
        statements.push_back(
            "Select ID,ID_ORDER,INFO1,INFO2,INFO3,INFO4,INFO5,INFO6,INFO7,INFO8,INFO9,INFO10,HeaderText,PrintName,"
            "WW_BRUTTO,WW_NETTO,Datas,ColumnsFormat,steuer_low_set,steuer_high_set,Status,open_,data_netto  "
            "from Auftraege where " +
            terms);
    return statements;
}

std::string ListedInvoicesQuery(const TDataGrid& grid) {
    std::vector<std::string> statements = ListedInvoicesQueries(grid);
    return statements.empty() ? std::string() : statements.front();
}

std::unique_ptr<TVirtualDataSet> QueryListedInvoices(TQueryRunner& runner, const TDataGrid& grid, std::string& error) {
    auto table = std::make_unique<TVirtualDataSet>();
    // When there are no statements the table is returned untouched and error is empty.
    error = RunIdChunkedQueries(runner, ListedInvoicesQueries(grid), *table);
    return table;
}

std::vector<std::string> LinkedEarlierDocumentsFilterChunks(const TBLJSONObject& job,
                                                            const std::vector<int32_t>& linkedOrderIds,
                                                            std::vector<std::string>& ids) {
    if (linkedOrderIds.empty()) return {};
    int32_t current = OrderInteger(job, "ID");
    if (current == -1) current = INT32_MAX;  // an invoice not yet saved is newer than everything linked
    TIdTermChunks chunks;
    for (int32_t id : linkedOrderIds) {
        // Only ids below the current one are kept, so the invoice never links itself. With current
        // 120 and linked ids 100, 120 and 130, only 100 is kept.
        if (id >= current) continue;
        // The ids are appended in link order, in parallel with the terms of the returned chunks.
        ids.push_back(std::to_string(id));
        chunks.Add("ID=" + std::to_string(id));
    }
    return chunks.Take();
}

std::string LinkedEarlierDocumentsFilter(const TBLJSONObject& job, const std::vector<int32_t>& linkedOrderIds,
                                         std::vector<std::string>& ids) {
    std::string filter;
    for (const std::string& chunk : LinkedEarlierDocumentsFilterChunks(job, linkedOrderIds, ids)) {
        if (!filter.empty()) filter += " OR ";
        filter += chunk;
    }
    return filter;
}

}  // namespace zr
