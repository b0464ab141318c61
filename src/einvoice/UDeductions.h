// The deducted partial invoices as the final invoice's e-invoice states them: read from the result document
// of the transfer ("j1.json"), split per tax rate and rounded to the cent, with the cross-checks that the
// result document and the job allow (each refusal is an EEInvoiceError with its German message).
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace zr {

class TBLJSONObject;
class TFastJSON;

struct TCalendarDate {
    int year = 0, month = 0, day = 0;
    bool operator<(const TCalendarDate& o) const { return std::tie(year, month, day) < std::tie(o.year, o.month, o.day); }
    std::string Iso() const;     // 2024-03-04
    std::string Basic() const;   // 20240304 (CII's format 102)
    std::string German() const;  // 04.03.2024
};
// Reads "2024-03-04" (UBL) or "20240304" (CII format 102); false for anything else or an impossible day.
bool ParseXmlDate(const std::string& text, TCalendarDate& date);

// What one invoice charged at one rate.
struct TRatePart {
    double rate = 0;
    int64_t net = 0, tax = 0;  // cents
};

struct TDeduction {
    std::string number;  // as the customer received it (Windows-1252)
    TCalendarDate date;
    int64_t gross = 0;            // cents
    std::vector<TRatePart> rates;  // ascending by rate
};

struct TDeductions {
    std::vector<TDeduction> items;  // in the order of the listing
    std::vector<std::string> notices;  // rounding differences within the tolerance, German
    int64_t Gross() const;
    // The sums per rate over every item, ascending by rate.
    std::vector<TRatePart> ByRate() const;
};

// Two amounts that may differ by rounding: BR-CO-17's tolerance, 1,00.
constexpr int64_t kRoundingTolerance = 100;

// Reads the result document's "Items": one deduction per element that charged anything, its rate split
// from the element's class taxes and rates (cumulative invoices at their increment, as computed). Refuses
// a document without elements, an element without number or readable date, a number listed twice, tax that
// does not fit the element's rates, and sums that differ from the document's totals beyond the tolerance.
TDeductions ReadDeductions(TFastJSON& result);
// Refuses deductions whose sum differs from what the job's order holds as deducted ("Akonto.Value", when
// "Akonto.Used") beyond the tolerance; a smaller difference becomes a notice.
void CheckAgainstJob(TDeductions& deductions, const TBLJSONObject& job);

}  // namespace zr
