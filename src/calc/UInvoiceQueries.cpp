#include "calc/UInvoiceQueries.h"

#include "calc/UInvoiceRecords.h"
#include "data/grid/UDataGrid.h"
#include "data/table/UVirtualDataset.h"
#include "hostlink/UQueryClient.h"
#include "text/UTextConvert.h"

#include <climits>

namespace zr {

std::string THostQueryRunner::Run(const std::string& sql, TVirtualDataSet& table) {
    std::string error;
    RunQuery(table, sql, error, dbPath_);
    return error;
}

std::string InvoiceStatusFilter() {
    return " and POT=" + std::to_string(1) + " and STATUS in (" + std::to_string(2) + "," + std::to_string(4) + ")";
}

int32_t IdOfCell(std::string_view idCell) {
    int32_t id = 0;
    return TryStrToInt(idCell, id) ? id : 0;
}

std::string IdTerm(std::string_view idCell) {
    const int32_t id = IdOfCell(idCell);
    return id != 0 ? "ID=" + std::to_string(id) : std::string();
}

std::string ReadOrderNumberPrefix(TQueryRunner& runner) {
    TVirtualDataSet table;
    if (!runner.Run("SELECT * from Setup where Ident=15004", table).empty()) return {};
    if (!table.Active() || table.IsEmpty()) return {};
    table.First();
    const TField* item = table.FindField("StringItem");
    return item ? item->AsString() : std::string();
}

std::string GridIdTerms(const TDataGrid& grid) {
    const int idColumn = grid.ColumnByFieldName("ID");
    std::string terms;
    for (int row = 1; row < grid.RowCount(); ++row) {
        const std::string term = IdTerm(grid.Cell(idColumn, row));
        if (term.empty()) continue;
        if (!terms.empty()) terms += " OR ";
        terms += term;
    }
    return terms;
}

std::string ListedInvoicesQuery(const TDataGrid& grid) {
    const std::string terms = GridIdTerms(grid);
    if (terms.empty()) return {};
    return "Select ID,ID_ORDER,INFO1,INFO2,INFO3,INFO4,INFO5,INFO6,INFO7,INFO8,INFO9,INFO10,HeaderText,PrintName,"
           "WW_BRUTTO,WW_NETTO,Datas,ColumnsFormat,steuer_low_set,steuer_high_set,Status,open_,data_netto  "
           "from Auftraege where " +
           terms;
}

std::unique_ptr<TVirtualDataSet> QueryListedInvoices(TQueryRunner& runner, const TDataGrid& grid, std::string& error) {
    error.clear();
    auto table = std::make_unique<TVirtualDataSet>();
    const std::string sql = ListedInvoicesQuery(grid);
    if (sql.empty()) return table;
    error = runner.Run(sql, *table);
    if (!error.empty()) table->Close();
    return table;
}

std::string LinkedEarlierDocumentsFilter(const TBLJSONObject& job, const std::vector<int32_t>& linkedOrderIds,
                                         std::vector<std::string>& ids) {
    if (linkedOrderIds.empty()) return {};
    int32_t current = OrderInteger(job, "ID");
    if (current == -1) current = INT32_MAX;  // an invoice not yet saved is newer than everything linked
    std::string filter;
    for (int32_t id : linkedOrderIds) {
        if (id >= current) continue;
        ids.push_back(std::to_string(id));
        if (!filter.empty()) filter += " OR ";
        filter += "ID=" + std::to_string(id);
    }
    return filter;
}

}  // namespace zr
