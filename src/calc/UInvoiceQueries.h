// The SQL the calculation sends to the host, and the one seam through which it is sent: tests run the
// calculation against in-memory tables, the program and the end-to-end tests through the query service.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zr {

class TVirtualDataSet;
class TDataGrid;
class TBLJSONObject;

// Runs one SELECT for the calculation.
class TQueryRunner {
public:
    virtual ~TQueryRunner() = default;
    // Fills `table` with the result (open, on its first record) and returns an empty text; or returns the
    // error text and leaves the table as it was.
    virtual std::string Run(const std::string& sql, TVirtualDataSet& table) = 0;
};

// Runs the statements through the host's query service (RunQuery) for one database folder (empty: the
// host's own "DBPATH").
class THostQueryRunner : public TQueryRunner {
public:
    explicit THostQueryRunner(std::string dbPath) : dbPath_(std::move(dbPath)) {}
    std::string Run(const std::string& sql, TVirtualDataSet& table) override;

private:
    std::string dbPath_;
};

// " and POT=1 and STATUS in (2,4)": documents of kind 1 (invoice) in state 2 or 4.
std::string InvoiceStatusFilter();

// The term "ID=" + the id for a grid cell whose text reads as a non-zero integer, else empty. The id is
// written from the integer the cell reads as, never from the cell text, so no typed or restored text can
// change the statement.
std::string IdTerm(std::string_view idCell);
// The IdTerm of every grid row's "ID" cell joined with " OR "; empty when no row has an ID.
std::string GridIdTerms(const TDataGrid& grid);
// The id a grid cell reads as (0 when it is not an integer).
int32_t IdOfCell(std::string_view idCell);

// "StringItem" of the setup row 15004: how many leading characters of a document number are its fixed
// prefix. Empty when the query fails or finds nothing.
std::string ReadOrderNumberPrefix(TQueryRunner& runner);

// The SELECT of the records of the invoices the grid lists (empty when no row lists one).
std::string ListedInvoicesQuery(const TDataGrid& grid);
// Runs ListedInvoicesQuery; the table is always created and stays closed when nothing is listed or the
// query fails (then `error` holds the query's error text).
std::unique_ptr<TVirtualDataSet> QueryListedInvoices(TQueryRunner& runner, const TDataGrid& grid, std::string& error);

// The id filter over the documents linked to the job (the "ORG_ID"s of its info lines, in their order)
// that are older than the current invoice: "ID=a OR ID=b ..."; each contributed id is also appended to
// `ids` in decimal. Empty when nothing is linked.
std::string LinkedEarlierDocumentsFilter(const TBLJSONObject& job, const std::vector<int32_t>& linkedOrderIds,
                                         std::vector<std::string>& ids);

}  // namespace zr
