/*
 * Reads the deducted partial invoices from the result document's JSON and checks them.
 * ReadDeductions walks "Items" and turns each element into a TDeduction: the gross is rounded to
 * cents, the rate parts come from SplitByRate, and elements that charged nothing are skipped.
 * Missing numbers, unreadable dates and repeated numbers are refused. Net and class taxes are
 * summed as doubles over all elements, skipped ones included, and compared with the document's
 * totals by CompareSum, which throws beyond kRoundingTolerance and otherwise records a German
 * notice. CheckAgainstJob applies the same rule to the job's booked deduction.
 */
#include "einvoice/UDeductions.h"

#include "data/json/UBLJSONObject.h"
#include "data/json/UFastJSON.h"
#include "einvoice/UCents.h"
#include "einvoice/UEInvoiceError.h"
#include "einvoice/UEInvoiceMessages.h"
#include "text/UDateTime.h"
#include "text/UTextConvert.h"
#include "text/UTextUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace zr {
namespace {

// Pads only below 10. Years are not padded.
std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

double NumberOf(const TJsonObject& element, const char* key) {
    const TJsonValue* v = element.Find(key);
    // A missing key reads as 0.
    return v ? v->AsNumber() : 0;
}

std::string TextOf(const TJsonObject& element, const char* key) {
    const TJsonValue* v = element.Find(key);
    // A missing key reads as an empty string, which ReadDeductions refuses for the number.
    return v ? std::string(Trim(v->AsString())) : std::string();
}

// The grid's date cell in the user's format; an ISO date is taken too.
bool ReadListedDate(const std::string& text, TCalendarDate& date) {
    // The XML forms are tried before the user's format, so "20240304" is always read as year,
    // month and day.
    if (ParseXmlDate(text, date)) return true;
    TDateTime value = 0;
    if (!TryStrToDate(text, value)) return false;
    DateParts parts = DecodeDate(value);
    date = {parts.year, parts.month, parts.day};
    return true;
}

// The element's net per rate: each class's tax gives its net (tax x 100 / rate); what the element's net
// leaves over must be at a rate of 0, which one of its classes must then have.
std::vector<TRatePart> SplitByRate(const TJsonObject& element, const std::string& number) {
    // One tax class of the element: its rate from Setup and its summed tax.
    struct TClassSum {
        double rate, tax;
    };
    const TClassSum classes[] = {{NumberOf(element, "Setup.TaxL"), NumberOf(element, "SummeTaxVolumen.L")},
                                 {NumberOf(element, "Setup.TaxH"), NumberOf(element, "SummeTaxVolumen.H")}};
    std::vector<std::pair<double, double>> parts;  // rate, unrounded net; tax follows
    std::vector<double> taxes;
    double leftNet = NumberOf(element, "SummeNetto");
    for (const TClassSum& c : classes) {
        // A class with less than half a cent of tax adds no part, whatever its rate.
        if (std::fabs(c.tax) < 0.005) continue;
        // Tax at a rate of 0 cannot give back a net, so the element is refused.
        if (c.rate < 0.005) throw EEInvoiceError(kMsgTaxNotAtRates + number);
        // Example: tax 19.00 at rate 19 gives a net of 100.00.
        const double net = c.tax * 100 / c.rate;
        leftNet -= net;
        // Two classes at the same rate merge into one part. taxes runs parallel to parts by index.
        auto same = std::find_if(parts.begin(), parts.end(), [&](const auto& p) { return SameRate(p.first, c.rate); });
        if (same != parts.end()) {
            same->second += net;
            taxes[static_cast<size_t>(same - parts.begin())] += c.tax;
        } else {
            parts.emplace_back(c.rate, net);
            taxes.push_back(c.tax);
        }
    }
    // Net of half a cent or more that no tax explains becomes a part at rate 0, allowed only if
    // one class has rate 0. Example: net 150, class L tax 7 at 7 % gives 100, so 50 goes to rate
    // 0.
    if (std::fabs(leftNet) >= 0.005) {
        if (!SameRate(classes[0].rate, 0) && !SameRate(classes[1].rate, 0)) throw EEInvoiceError(kMsgTaxNotAtRates + number);
        parts.emplace_back(0.0, leftNet);
        taxes.push_back(0);
    }
    std::vector<TRatePart> out;
    // Rounding to cents happens only here, per part after summing. The parts may then miss the
    // gross by a cent, which ReadDeductions checks.
    for (size_t i = 0; i < parts.size(); ++i) out.push_back({parts[i].first, CentsOf(parts[i].second), CentsOf(taxes[i])});
    std::sort(out.begin(), out.end(), [](const TRatePart& a, const TRatePart& b) { return a.rate < b.rate; });
    return out;
}

void CompareSum(const char* what, int64_t stated, int64_t summed, std::vector<std::string>& notices) {
    // Positive when the deductions add up to more than the stated total.
    const int64_t difference = summed - stated;
    if (difference == 0) return;
    const std::string detail = std::string(what) + " " + GermanAmount(stated) + " im Ergebnis, " + GermanAmount(summed) +
                               " in den Abschlagsrechnungen";
    // Beyond 1,00 it is refused; a smaller difference only becomes a notice.
    if (std::llabs(difference) > kRoundingTolerance) throw EEInvoiceError(kMsgTotalsDiffer + detail);
    notices.push_back(kNoticeRounding + GermanAmount(difference) + ": " + detail);
}

}  // namespace

std::string TCalendarDate::Iso() const {
    return std::to_string(year) + "-" + TwoDigits(month) + "-" + TwoDigits(day);
}

std::string TCalendarDate::Basic() const { return std::to_string(year) + TwoDigits(month) + TwoDigits(day); }

std::string TCalendarDate::German() const { return TwoDigits(day) + "." + TwoDigits(month) + "." + std::to_string(year); }

bool ParseXmlDate(const std::string& text, TCalendarDate& date) {
    std::string digits;
    // Only YYYY-MM-DD (10 characters) or eight characters are taken. Both are then checked as
    // eight digits.
    if (text.size() == 10 && text[4] == '-' && text[7] == '-')
        digits = text.substr(0, 4) + text.substr(5, 2) + text.substr(8, 2);
    else if (text.size() == 8)
        digits = text;
    else
        return false;
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    // stoi cannot fail here, since every character was checked to be a digit.
    TCalendarDate d{std::stoi(digits.substr(0, 4)), std::stoi(digits.substr(4, 2)), std::stoi(digits.substr(6, 2))};
    TDateTime check = 0;
    // TryEncodeDate refuses impossible days such as 20230230, and date is left unchanged then.
    if (!TryEncodeDate(d.year, d.month, d.day, check)) return false;
    date = d;
    return true;
}

int64_t TDeductions::Gross() const {
    int64_t sum = 0;
    for (const TDeduction& d : items) sum += d.gross;
    return sum;
}

// Merges parts whose rates agree within 0.005. A merged sum keeps the rate of the first part met.
std::vector<TRatePart> TDeductions::ByRate() const {
    std::vector<TRatePart> sums;
    for (const TDeduction& d : items)
        for (const TRatePart& p : d.rates) {
            auto same = std::find_if(sums.begin(), sums.end(), [&](const TRatePart& s) { return SameRate(s.rate, p.rate); });
            if (same == sums.end()) {
                sums.push_back(p);
            } else {
                same->net += p.net;
                same->tax += p.tax;
            }
        }
    std::sort(sums.begin(), sums.end(), [](const TRatePart& a, const TRatePart& b) { return a.rate < b.rate; });
    return sums;
}

TDeductions ReadDeductions(TFastJSON& result) {
    // Anything but an object with an "Items" array is refused as no result.
    if (result.StructType() != TJsonStructType::jsObject || !result.HasKey("Items")) throw EEInvoiceError(kMsgNoResult);
    const TJsonObject& root = result.RootObject();
    const TJsonValue* itemsValue = root.Find("Items");
    const TJsonArray* items = itemsValue ? itemsValue->ArrayOrNull() : nullptr;
    if (!items) throw EEInvoiceError(kMsgNoResult);
    TDeductions out;
    std::set<std::string> numbers;
    // Summed over every element, including the skipped ones, so that they match the document's
    // totals.
    double classL = 0, classH = 0, net = 0;
    for (int i = 0; i < items->Count(); ++i) {
        const TJsonObject* element = items->Elements(i).ObjectOrNull();
        if (!element) throw EEInvoiceError(kMsgNoResult);
        TDeduction d;
        d.number = TextOf(*element, "ID_ORDER");
        // The message shows the element's position counted from 1.
        if (d.number.empty()) throw EEInvoiceError(kMsgNoNumber + std::to_string(i + 1) + ").");
        d.gross = CentsOf(NumberOf(*element, "SummeBrutto"));
        d.rates = SplitByRate(*element, d.number);
        classL += NumberOf(*element, "SummeTaxVolumen.L");
        classH += NumberOf(*element, "SummeTaxVolumen.H");
        net += NumberOf(*element, "SummeNetto");
        // An invoice that charged nothing (text lines only) is nothing to deduct.
        if (d.gross == 0 && std::all_of(d.rates.begin(), d.rates.end(), [](const TRatePart& p) { return p.net == 0; }))
            continue;
        const std::string dateText = TextOf(*element, "Date");
        if (!ReadListedDate(dateText, d.date))
            throw EEInvoiceError(kMsgDeductionDate + d.number + " (\x84" + dateText + "\x93)");
        // A number listed twice is refused. A skipped element's number does not count.
        if (!numbers.insert(d.number).second) throw EEInvoiceError(kMsgDuplicateReference + d.number);
        int64_t split = 0;
        // Example: gross 119,00 against a split of 100,00 + 18,99 gives a notice of 0,01. A split
        // off by more than 1,00 is refused.
        for (const TRatePart& p : d.rates) split += p.net + p.tax;
        if (split != d.gross) {
            const std::string detail = d.number + " (Brutto " + GermanAmount(d.gross) + ", Netto und USt " +
                                       GermanAmount(split) + ")";
            if (std::llabs(split - d.gross) > kRoundingTolerance) throw EEInvoiceError(kMsgSplitRounding + detail);
            out.notices.push_back(kNoticeRounding + GermanAmount(d.gross - split) + ": " + detail);
        }
        out.items.push_back(std::move(d));
    }
    // Refused when every element was skipped or there were none.
    if (out.items.empty()) throw EEInvoiceError(kMsgNoDeductions);
    auto rootNumber = [&](const char* key) {
        const TJsonValue* v = root.Find(key);
        return v ? v->AsNumber() : 0.0;
    };
    // The document's totals are sums of the same elements: a difference means a damaged or edited file.
    CompareSum("Brutto", CentsOf(rootNumber("Brutto")), out.Gross(), out.notices);
    // The net and class sums are compared only after rounding the float totals, so float drift
    // alone gives no difference.
    CompareSum("Netto", CentsOf(rootNumber("Netto")), CentsOf(net), out.notices);
    CompareSum("USt erm\xE4\xDFigt", CentsOf(rootNumber("Tax.L")), CentsOf(classL), out.notices);
    CompareSum("USt voll", CentsOf(rootNumber("Tax.H")), CentsOf(classH), out.notices);
    return out;
}

void CheckAgainstJob(TDeductions& deductions, const TBLJSONObject& job) {
    // Without "Akonto.Used" the job is not compared.
    if (!OrderBoolean(job, "Akonto.Used")) return;
    const int64_t booked = CentsOf(OrderNumber(job, "Akonto.Value"));
    // Positive when the deductions exceed the booked deduction.
    const int64_t difference = deductions.Gross() - booked;
    if (difference == 0) return;
    const std::string detail = "Akonto " + GermanAmount(booked) + ", Abschl\xE4ge " + GermanAmount(deductions.Gross());
    if (std::llabs(difference) > kRoundingTolerance) throw EEInvoiceError(kMsgAkontoDiffers + detail);
    deductions.notices.push_back(kNoticeRounding + GermanAmount(difference) + ": " + detail);
}

}  // namespace zr
