/*
 * Checks the final-invoice grid against the host's invoice table and repairs it in place.
 * CheckAndRepair cleans the grid first, so that dropped rows are not queried. It then runs the
 * id-chunked check queries into one table, which RemoveMissingInvoices and CorrectGrossAmounts
 * both read. Each repair or hint appends a report line and sets a flag bit. Row 0 of the grid is
 * the title row, so every loop starts at row 1. DetectCumulativeInvoices stands apart: it fills a
 * grid that lists no ids with the linked earlier invoices when the newest of them carries an
 * Akonto entry.
 */
#include "calc/UCheckAndRepair.h"

#include "calc/UAmounts.h"
#include "calc/UCalcError.h"
#include "calc/UCalcMessages.h"
#include "calc/UFinalInvoice.h"
#include "calc/UInvoiceQueries.h"
#include "calc/UInvoiceRecords.h"
#include "data/grid/UDataGrid.h"
#include "data/grid/UGridBinding.h"
#include "data/json/UBLJSONObject.h"
#include "data/table/UVirtualDataset.h"
#include "text/UAmountText.h"
#include "text/UFormat.h"
#include "text/UTextUtils.h"

#include <cmath>
#include <set>
#include <unordered_map>
#include <vector>

namespace zr {
namespace {

// A null table and an inactive one are treated alike, so callers can pass a table whose query
// failed.
bool IsOpen(const TVirtualDataSet* table) { return table && table->Active(); }

// An amount to the cent, as the list shows and sends it.
int64_t Cents(double amount) { return std::llround(amount * 100); }

}  // namespace

bool CleanGrid(TDataGrid& grid) {
    const int before = grid.RowCount();
    const int bruttoColumn = grid.ColumnByFieldName("Brutto");
    // Walks from the last row up so that deleting a row does not shift rows not yet visited. The
    // test is written as "not above zero", so an unordered value such as NaN would also delete its
    // row.
    for (int row = grid.RowCount() - 1; row >= 1; --row)
        if (!(ParseAmount(grid.Cell(bruttoColumn, row)) > 0)) grid.DeleteRow(row);
    for (int row = 1; row < grid.RowCount(); ++row)
        for (int col = 1; col < grid.ColCount(); ++col) {
            const std::string& cell = grid.Cell(col, row);
            std::string_view trimmed = Trim(cell);
            // Writes back only when trimming removed characters; other cells are left untouched.
            if (trimmed.size() != cell.size()) grid.SetCell(col, row, std::string(trimmed));
        }
    // Compares row counts only, so a grid whose cells were merely trimmed reports false.
    return grid.RowCount() != before;
}

double GridGrossSum(const TDataGrid& grid) {
    const int bruttoColumn = grid.ColumnByFieldName("Brutto");
    double sum = 0;
    for (int row = 1; row < grid.RowCount(); ++row) sum += ReadPlainAmount(grid.Cell(bruttoColumn, row));
    return sum;
}

std::vector<std::string> CheckQueries(const TDataGrid& grid) {
    std::vector<std::string> statements;
    // Builds one statement per chunk of id terms from GridIdTermChunks, each restricted by
    // InvoiceStatusFilter. A grid that lists no ids yields no chunks and so no statements.
    for (const std::string& terms : GridIdTermChunks(grid))
        statements.push_back(
            "Select ID,ID_ORDER,WW_NETTO,WW_BRUTTO,ColumnsFormat,steuer_low_set,steuer_high_set from Auftraege where ( " +
            terms + " ) " + InvoiceStatusFilter());
    return statements;
}

std::string CheckQuery(const TDataGrid& grid) {
    std::vector<std::string> statements = CheckQueries(grid);
    // With several chunks, only the first chunk's statement comes back.
    return statements.empty() ? std::string() : statements.front();
}

bool RemoveMissingInvoices(TDataGrid& grid, TVirtualDataSet* checked) {
    if (!IsOpen(checked)) return false;
    // The ids the host still holds as invoices in state 2 or 4, read once instead of searched per row.
    std::set<int64_t> present;
    for (checked->First(); !checked->Eof(); checked->Next()) present.insert(checked->FieldByName("ID").AsLargeInt());

    const int idColumn = grid.ColumnByFieldName("ID");
    bool removed = false;
    for (int row = grid.RowCount() - 1; row >= 1; --row) {
        const int32_t id = IdOfCell(grid.Cell(idColumn, row));
        // A row whose id cell yields 0 is kept, so rows without an id are never removed here.
        if (id != 0 && present.count(id) == 0) {
            grid.DeleteRow(row);
            removed = true;
        }
    }
    return removed;
}

bool RemoveDuplicateRows(TDataGrid& grid) {
    const int idColumn = grid.ColumnByFieldName("ID");
    std::set<int32_t> seen;
    bool removed = false;
    // Bottom-up, the first occurrence met is the lowest row. With rows 2, 5 and 7 all holding id
    // 12, row 7 is seen first and kept, and rows 5 and 2 are deleted.
    for (int row = grid.RowCount() - 1; row >= 1; --row) {
        const int32_t id = IdOfCell(grid.Cell(idColumn, row));
        if (id != 0 && seen.count(id) != 0) {
            grid.DeleteRow(row);
            removed = true;
        }
        // Zero is inserted too, but the id != 0 test keeps every row without an id.
        seen.insert(id);
    }
    return removed;
}

bool CorrectGrossAmounts(TDataGrid& grid, TVirtualDataSet* checked) {
    if (!IsOpen(checked)) return false;
    const int idColumn = grid.ColumnByFieldName("ID");
    const int bruttoColumn = grid.ColumnByFieldName("Brutto");
    // The host's amounts by id, read once instead of searched per row; an id the host returned more than
    // once is held against each of its amounts in turn.
    std::unordered_map<std::string, std::vector<double>> grossById;
    // The map is keyed by the ID's text, so a grid cell matches only when it reads exactly as
    // AsString renders the id. An unmatched row is skipped.
    for (checked->First(); !checked->Eof(); checked->Next())
        grossById[checked->FieldByName("ID").AsString()].push_back(checked->FieldByName("WW_BRUTTO").AsFloat());
    bool corrected = false;
    for (int row = grid.RowCount() - 1; row >= 1; --row) {
        const auto found = grossById.find(grid.Cell(idColumn, row));
        if (found == grossById.end()) continue;
        // Each amount is held against the cell as already rewritten. Host amounts 100 and 120 with
        // a cell of 100 leave the cell at 120.
        for (const double gross : found->second) {
            // The 0.1 tolerance leaves near matches alone, e.g. a cell of 99.95 against 100.00.
            if (std::fabs(ReadPlainAmount(grid.Cell(bruttoColumn, row)) - gross) > 0.1) {
                grid.SetCell(bruttoColumn, row, FormatFloat("#0.00", gross));
                corrected = true;
            }
        }
    }
    return corrected;
}

int CumulativeMethodHints(TVirtualDataSet* checked, const TBLJSONObject& job, std::string& report) {
    int withAkonto = 0, differences = 0, records = 0;
    double rateL = 0, rateH = 0;
    if (IsOpen(checked)) {
        // The first record sets the reference tax rates; each later record whose low or high rate
        // differs from them counts once.
        for (checked->First(); !checked->Eof(); checked->Next()) {
            if (ReadAkontoEntry(*checked).Present) ++withAkonto;
            const double low = checked->FieldByName("steuer_low_set").AsFloat();
            const double high = checked->FieldByName("steuer_high_set").AsFloat();
            if (records++ == 0) {
                rateL = low;
                rateH = high;
            } else if (!SameAmount(low, rateL) || !SameAmount(high, rateH)) {
                ++differences;
            }
        }
    }
    // The job's own rates are compared with the first record's. With no open table the references
    // stay 0, so any nonzero job rate counts as a difference.
    if (!SameAmount(OrderNumber(job, "Setup.TaxL"), rateL) || !SameAmount(OrderNumber(job, "Setup.TaxH"), rateH))
        ++differences;
    // The job counts as one more invoice with Akonto when "Akonto.Used" is true.
    const int invoicesWithAkonto = withAkonto + (OrderBoolean(job, "Akonto.Used") ? 1 : 0);
    // Fewer than two invoices with Akonto is not taken as the cumulative method, and no hint is
    // added.
    if (invoicesWithAkonto < 2) return 0;
    const bool all = invoicesWithAkonto == records;
    if (all && differences == 0) return 0;

    // Example: three records, two with Akonto, the job without, equal rates. That gives 2 against
    // 3, so not all: the head, cumulative and not-all lines are appended and 2 is returned. Both
    // conditions together give 3.
    int result = 0;
    report += kHintHead;
    report += kHintCumulative;
    if (!all) {
        report += kHintNotAllAkonto;
        result |= 2;
    }
    if (differences > 0) {
        report += kHintDifferentRates;
        result |= 1;
    }
    return result;
}

TCheckResult CheckAndRepair(TQueryRunner& runner, TDataGrid& grid, const TBLJSONObject& job) {
    TCheckResult result;
    if (CleanGrid(grid)) {
        result.Report += kLineRemovedNotPositive;
        result.Flags |= kCheckRepaired;
    }
    TVirtualDataSet checked;
    // One error text covers all chunks; a non-empty text skips every repair that needs the table.
    const std::string error = RunIdChunkedQueries(runner, CheckQueries(grid), checked);
    if (!error.empty()) {
        result.Report += error;
        result.QueryError = error;
        result.Flags |= kCheckImpossible;
    } else {
        // Missing invoices go first, so the duplicate and gross steps work only on rows the host
        // still holds.
        if (RemoveMissingInvoices(grid, &checked)) {
            result.Report += kLineRemovedMissing;
            result.Flags |= kCheckRepaired;
        }
        if (RemoveDuplicateRows(grid)) {
            result.Report += kLineRemovedDuplicates;
            result.Flags |= kCheckRepaired;
        }
        if (CorrectGrossAmounts(grid, &checked)) {
            result.Report += kLineCorrectedGross;
            result.Flags |= kCheckRepaired;
        }
    }
    // The hints and the overpayment check run even after a failed query; IsOpen guards the table
    // reads.
    if (CumulativeMethodHints(&checked, job, result.Report) != 0) result.Flags |= kCheckHints;
    if (const std::string line = OverpaymentLine(grid, job); !line.empty()) {
        result.Report += "<IND x=\"3\">- " + line + "<br>";
        result.Flags |= kCheckHints;
    }
    return result;
}

bool PaymentsExceedInvoice(const TDataGrid& grid, const TBLJSONObject& job) {
    if (!job.IsValid()) return false;
    // Compares in cents: payments of 4089.50 give 408950 against an invoice of 3664.00 at 366400,
    // so the result is true.
    const int64_t invoice = Cents(FinalInvoiceTotals(job).gross);
    // An invoice without positions yet has no amount to hold the payments against.
    return invoice > 0 && Cents(GridGrossSum(grid)) > invoice;
}

std::string OverpaymentLine(const TDataGrid& grid, const TBLJSONObject& job) {
    if (!PaymentsExceedInvoice(grid, job)) return {};
    // The literal is split so that the hex escape ends at FC instead of taking in the following
    // 'b', which is also a hex digit.
    return "Die Zahlungen (" + FormatFloat(AmountDisplayFormat, GridGrossSum(grid)) +
           ") \xFC" "bersteigen den Betrag dieser Rechnung (" +
           FormatFloat(AmountDisplayFormat, FinalInvoiceTotals(job).gross) + ").";
}

bool DetectCumulativeInvoices(TQueryRunner& runner, TDataGrid& grid, const TBLJSONObject& job,
                              const std::vector<int32_t>& linkedOrderIds) {
    const int idColumn = grid.ColumnByFieldName("ID");
    // Any row with an id means the grid already lists invoices, and detection does nothing.
    for (int row = 1; row < grid.RowCount(); ++row)
        if (!grid.Cell(idColumn, row).empty()) return false;
    if (!IsInvoiceDocument(job)) return false;
    std::vector<std::string> ids;
    std::vector<std::string> statements;
    // Many linked documents go out as several statements, as the grid's ids do: one would nest too deep
    // for the host's SQL engine.
    for (const std::string& filter : LinkedEarlierDocumentsFilterChunks(job, linkedOrderIds, ids))
        statements.push_back("Select ID,WW_BRUTTO,ID_ORDER,DATE,POT,PrintName,ColumnsFormat from Auftraege where ((" +
                             filter + ") ) " + InvoiceStatusFilter());
    // No linked documents give no statements and no detection.
    if (statements.empty()) return false;
    TVirtualDataSet found;
    const std::string error = RunIdChunkedQueries(runner, statements, found);
    // A query that failed found nothing only as far as the grid knows: the user must hear why.
    if (!error.empty()) throw ECalcError(kMsgDetectionFailed + error);
    if (!found.Active() || found.IsEmpty()) return false;
    // After sorting by ID ascending, the last record, the one with the highest ID, is taken as the
    // most recent invoice, and only its Akonto entry decides.
    found.Sort("ID", sd_asc);
    found.Last();
    if (!ReadAkontoEntry(found).Present) return false;
    // Binds every found record in ascending ID order. Nothing touches the grid before this point,
    // so a throw or a false return leaves it as it was.
    for (found.First(); !found.Eof(); found.Next()) BindRecordToGrid(grid, found);
    return true;
}

}  // namespace zr
