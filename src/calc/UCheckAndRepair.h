// The consistency check of the final-invoice grid: it removes rows that cannot be right (amounts not
// above zero, invoices the host no longer holds as invoices in state 2 or 4, duplicates), corrects gross
// amounts from the database, reports what it did in the message window's HTML, and adds hints when the
// list looks like the cumulative method but is not used consistently. Also the automatic detection that
// fills an empty grid with the invoices of a cumulative series.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zr {

class TDataGrid;
class TVirtualDataSet;
class TBLJSONObject;
class TQueryRunner;

constexpr int kCheckRepaired = 1;     // at least one repair was made
constexpr int kCheckHints = 2;        // hints were added
constexpr int kCheckImpossible = 4;   // the check query failed

struct TCheckResult {
    int Flags = 0;
    std::string Report;      // the report lines in the order they were added
    std::string QueryError;  // with kCheckImpossible: the failed check query's error text
};

// CleanGrid, then the check queries (merged as one would answer) over the ids still listed; when it answers, RemoveMissingInvoices,
// RemoveDuplicateRows and CorrectGrossAmounts; then CumulativeMethodHints, and the payments above the final
// invoice as a hint (OverpaymentLine). Changes the grid.
TCheckResult CheckAndRepair(TQueryRunner& runner, TDataGrid& grid, const TBLJSONObject& job);

// Whether the list's payments exceed the final invoice's own gross amount (both to the cent; an invoice
// without positions yet has none to exceed). An overpayment can be real (a credit to pay back), so it is a
// hint and a question, never a stop.
bool PaymentsExceedInvoice(const TDataGrid& grid, const TBLJSONObject& job);
// The check report's line for it, the amounts as the list shows them: "Die Zahlungen (4.089,50) übersteigen
// den Betrag dieser Rechnung (3.664,00)."; empty when the payments do not exceed the invoice.
std::string OverpaymentLine(const TDataGrid& grid, const TBLJSONObject& job);

// Deletes, from the last data row up, every row whose "Brutto" (ParseAmount) is not above 0, then trims
// every cell of columns 1 and up. True when the row count changed.
bool CleanGrid(TDataGrid& grid);
// Sum of the "Brutto" cells read in the local format (a cell that is not a plain number counts 0).
double GridGrossSum(const TDataGrid& grid);
// The check queries over the listed ids, one per GridIdTermChunks chunk, limited to invoices in state 2
// or 4; none when nothing is listed.
std::vector<std::string> CheckQueries(const TDataGrid& grid);
// The first of CheckQueries, which is the whole check query while at most kMaxIdTermsPerQuery ids are
// listed; empty when nothing is listed.
std::string CheckQuery(const TDataGrid& grid);
// With an open table: deletes the rows whose id is not among the table's "ID"s. True when rows went.
bool RemoveMissingInvoices(TDataGrid& grid, TVirtualDataSet* checked);
// Deletes every row whose non-zero id also stands in a row below it (the lowest one stays).
bool RemoveDuplicateRows(TDataGrid& grid);
// With an open table: writes "WW_BRUTTO" ("#0.00") into every row of a record whose "Brutto" differs
// from it by more than 0.1. True when a cell was written.
bool CorrectGrossAmounts(TDataGrid& grid, TVirtualDataSet* checked);
// Appends the hints about the cumulative method to `report`; returns 0, or bit 2 (not every invoice has
// an Akonto entry) and bit 1 (the tax rates differ). `checked` may be null or closed.
int CumulativeMethodHints(TVirtualDataSet* checked, const TBLJSONObject& job, std::string& report);

// Fills a grid that lists no invoice yet with the linked earlier invoices (the job's info-line
// "ORG_ID"s, in their order) when the job is an invoice and the most recent of them carries an Akonto
// entry. True when it entered invoices. Many linked documents are asked for in chunks
// (LinkedEarlierDocumentsFilterChunks). A failed query throws ECalcError kMsgDetectionFailed + the query's
// error text, the grid untouched.
bool DetectCumulativeInvoices(TQueryRunner& runner, TDataGrid& grid, const TBLJSONObject& job,
                              const std::vector<int32_t>& linkedOrderIds);

}  // namespace zr
