// The final-invoice computation: the grid's list of earlier invoices and free entries becomes the result
// document "JHere.json" (per payment its net, gross and tax split by the reduced (L) and full (H) rate,
// the totals, and the current invoice's own amounts). Invoices of the cumulative method are reduced to
// their increment after their Akonto entry has been checked against the invoice before them.
#pragma once

#include <string>
#include <string_view>

namespace zr {

class TVirtualDataSet;
class TDataGrid;
class TBLJSONObject;
class TFastJSON;

// Fills `result` (cleared first) from the grid rows and the listed invoices (`listed`, the records of
// QueryListedInvoices for the same grid; closed or null when the grid lists none; sorted by ID here)
// and saves it as "JHere.json" in the report work folder, together with the last previous-invoice
// document as "JPrevious.json". `dbPath` is the host's database folder (with trailing separator),
// `prefixSetting` the order-number prefix setting. Throws ECalcError with the no-previous-data or the
// Akonto-mismatch message; then nothing but "JPrevious.json" is written and `result` is incomplete.
// `savedText`, when given, receives the text of "JHere.json" as saved.
void ComputeFinalInvoice(std::string_view dbPath, const TDataGrid& grid, TVirtualDataSet* listed,
                         std::string_view prefixSetting, const TBLJSONObject& job, TFastJSON& result,
                         std::string* savedText = nullptr);

// The document of the invoice before the current record of `listed` (which must be sorted by ID
// ascending): its full position totals, saved as "JPrevious.json". The cursor is back on the current
// record afterwards, also on failure. Throws ECalcError "DS must sorted by ID" / "DS must sorted sd_asc",
// or the no-previous-data message when the current record is the first.
void ComputePreviousInvoice(TVirtualDataSet& listed, TFastJSON& previous);

// The result's "Brutto" and "Netto" are the same amounts (SameAmount) as the job's "Akonto.Value" and
// "Akonto.Value.Netto".
// The final invoice's own amounts: the net and gross totals of its counted positions.
struct TOwnTotals {
    double net = 0;
    double gross = 0;
};
TOwnTotals FinalInvoiceTotals(const TBLJSONObject& job);

bool AkontoMatchesResult(const TBLJSONObject& job, TFastJSON& result);

struct TTransferComparison {
    bool Same = true;
    std::string Message;  // "</b>Ungleich: <b>Netto</b>, <b>Akonto</b><b>" style when not the same
};
// Whether the invoice as the host has it now (the job's own parts and Akonto values) still matches the
// result document of the last transfer, "j1.json" in `jobFolder`. No such file, or one without
// "BL.Netto", counts as matching.
TTransferComparison CompareWithLastTransfer(const TBLJSONObject& job, std::string_view jobFolder);

}  // namespace zr
