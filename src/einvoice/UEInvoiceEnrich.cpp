/*
 * Rewrites a final invoice's e-invoice (UBL or CII) so that it states the deducted partial
 * invoices. EnrichEInvoice checks that the bytes are UTF-8 XML with either root and reads the
 * invoice facts. It then checks the number against the job, reads and cross-checks the deductions,
 * and builds a TDeductionPlan for WriteUbl or WriteCii. The written result is read back by
 * VerifyWritten before it is returned. The plan carries the notes, the per-rate sums and their
 * categories, the reference to keep, and the new totals for the mode: End sets a prepaid amount,
 * Rest lowers the totals by allowances. EnrichEInvoiceFile adds reading the files, the optional
 * PDF listing and saving.
 */
#include "einvoice/UEInvoiceEnrich.h"

#include "data/files/UFileNames.h"
#include "data/files/UFileServices.h"
#include "data/json/UBLJSONObject.h"
#include "einvoice/UCents.h"
#include "einvoice/UEInvoiceError.h"
#include "einvoice/UEInvoiceMessages.h"
#include "text/UCodePage.h"

#include <algorithm>
#include <cmath>

namespace zr {
namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// E-invoices are UTF-8 (EN 16931 and XRechnung demand it); the edits on the bytes rely on it.
void CheckUtf8(const std::string& bytes) {
    // A UTF-16 byte-order mark, in either byte order, is refused before any parsing.
    if (bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF')))
        throw EEInvoiceError(std::string(kMsgNotUtf8) + "UTF-16");
    // A UTF-8 byte-order mark is skipped.
    const size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    // Without an XML declaration the bytes are taken as UTF-8.
    if (bytes.compare(start, 5, "<?xml") != 0) return;
    const size_t end = bytes.find("?>", start);
    const std::string declaration = bytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const size_t at = declaration.find("encoding");
    if (at == std::string::npos) return;
    const size_t quote = declaration.find_first_of("\"'", at);
    if (quote == std::string::npos) return;
    // The closing quote must be the same character as the opening one.
    const size_t close = declaration.find(declaration[quote], quote + 1);
    const std::string encoding = declaration.substr(quote + 1, close == std::string::npos ? std::string::npos : close - quote - 1);
    // The comparison ignores case, so "UTF-8" and "utf-8" both pass.
    if (Lower(encoding) != "utf-8") throw EEInvoiceError(kMsgNotUtf8 + encoding);
}

std::string NoteOf(const TDeduction& d) {
    // Example of the rate text that follows: "19 % Netto 100,00 USt 19,00; Brutto 119,00".
    std::string note = TDeductionPlan::Reason(d) + ": ";
    for (const TRatePart& p : d.rates)
        note += GermanRate(p.rate) + " % Netto " + GermanAmount(p.net) + " USt " + GermanAmount(p.tax) + "; ";
    return note + "Brutto " + GermanAmount(d.gross);
}

std::string RateSumOf(const TRatePart& p) {
    return kNoteRateSum + GermanRate(p.rate) + " %: Netto " + GermanAmount(p.net) + " USt " + GermanAmount(p.tax) +
           "; Brutto " + GermanAmount(p.net + p.tax);
}

// Deduction numbers are held in Windows-1252 and the document's numbers in UTF-8, so the deduction
// number is converted before comparing.
bool IsUtf8Number(const TDeduction& d, const std::string& utf8Number) { return Cp1252ToUtf8(d.number) == utf8Number; }

void CheckDeductionsFitInvoice(const TDeductions& deductions, const TInvoiceFacts& facts, const TEnrichRequest& request) {
    // An input that already deducts something is refused first: a second deduction would count it twice.
    if (!request.replace) {
        std::string carried;
        if (facts.totals.prepaid.cents != 0) carried = "bezahlter Betrag " + GermanAmount(facts.totals.prepaid.cents);
        if (!facts.advancePayments.empty())
            carried += (carried.empty() ? "" : ", ") + std::to_string(facts.advancePayments.size()) + " Vorauszahlung(en)";
        if (!facts.earlierNotes.empty()) carried += (carried.empty() ? "" : ", ") + std::string("Hinweise zu Abschl\xE4gen");
        // The profiles with a single reference have no room for the last deducted invoice beside another one.
        if (facts.syntax == TEInvoiceSyntax::CiiEn16931 && !facts.references.empty())
            carried += (carried.empty() ? "" : ", ") + std::string("Rechnungsverweis ") + Utf8ToCp1252(facts.references[0].number);
        if (!carried.empty()) throw EEInvoiceError(kMsgAlreadyDeducted + carried);
    }
    for (const TDeduction& d : deductions.items) {
        // Applies also when replacing: no deduction may be dated after the final invoice. Equal
        // dates pass.
        if (facts.issueDate < d.date)
            throw EEInvoiceError(kMsgDateAfterInvoice + d.number + kNoteOf + d.date.German() + " (Schlussrechnung vom " +
                                 facts.issueDate.German() + ")");
        // When replacing, the existing references are removed by the writer, so they are not
        // compared.
        if (request.replace) continue;
        for (const TExistingReference& r : facts.references)
            if (IsUtf8Number(d, r.number)) throw EEInvoiceError(kMsgDuplicateReference + d.number + " (schon in der E-Rechnung)");
    }
}

// Mode rest: the breakdown after the deductions, each rate's tax still within BR-CO-17's tolerance of its
// taxable amount times the rate.
void PlanRest(TDeductionPlan& plan, const TInvoiceFacts& facts, std::vector<std::string>& notices) {
    int64_t net = 0, tax = 0;
    for (const TVatEntry& entry : facts.vat) {
        int64_t taxable = entry.taxable.cents, left = entry.tax.cents;
        // Every rate sum with the same rate and category lowers this entry.
        for (size_t i = 0; i < plan.byRate.size(); ++i)
            if (SameRate(plan.byRate[i].rate, entry.rate) && plan.categories[i] == entry.category) {
                taxable -= plan.byRate[i].net;
                left -= plan.byRate[i].tax;
            }
        const std::string rate = GermanRate(entry.rate) + " %";
        // A deduction larger than what the invoice charged at that rate is refused.
        if (taxable < 0 || left < 0)
            throw EEInvoiceError(kMsgRestNegative + rate + " Netto " + GermanAmount(taxable) + " USt " + GermanAmount(left));
        // Example: 10000 cents of taxable amount at 19 % expects 1900 cents of tax. The remaining
        // tax may differ by at most 100 cents.
        const int64_t expected = static_cast<int64_t>(std::llround(static_cast<double>(taxable) * entry.rate / 100));
        const std::string detail = rate + ": USt " + GermanAmount(left) + ", Netto mal Steuersatz " + GermanAmount(expected);
        if (std::llabs(left - expected) > kRoundingTolerance) throw EEInvoiceError(kMsgOutsideTolerance + detail);
        if (left != expected) notices.push_back(kNoticeRounding + GermanAmount(left - expected) + " (Toleranz 1,00): " + detail);
        // vatAfter follows the order of facts.vat, which WriteCii relies on by index.
        plan.vatAfter.emplace_back(taxable, left);
    }
    for (const TRatePart& p : plan.byRate) {
        net += p.net;
        tax += p.tax;
    }
    // The deducted net becomes extra allowance and leaves the tax-exclusive total. Net and tax
    // together leave the grand total.
    plan.allowances = facts.totals.allowances.cents + net;
    plan.taxExclusive = facts.totals.taxExclusive.cents - net;
    plan.taxTotal = facts.totals.taxTotal.cents - tax;
    plan.taxInclusive = facts.totals.taxInclusive.cents - net - tax;
    // WriteCii does not write plan.prepaid in Rest mode; it removes the prepaid element instead.
    plan.prepaid = -1;
    plan.payable = plan.taxInclusive + facts.totals.rounding.cents;
}

TDeductionPlan BuildPlan(const TDeductions& deductions, const TInvoiceFacts& facts, const TEnrichRequest& request,
                         std::vector<std::string>& notices) {
    // Checked before anything is planned, so a refusal leaves no notices from the plan.
    CheckDeductionsFitInvoice(deductions, facts, request);
    TDeductionPlan plan;
    plan.mode = request.mode;
    plan.replace = request.replace;
    // The plan points to deductions, which must outlive it.
    plan.deductions = &deductions;
    plan.listing = request.listing;
    plan.byRate = deductions.ByRate();
    for (const TRatePart& p : plan.byRate) {
        // A rate above 0 is standard rated (S); one of 0 takes the category the invoice has for it.
        auto entry = std::find_if(facts.vat.begin(), facts.vat.end(), [&](const TVatEntry& e) {
            // A nonzero rate matches only an S entry. At 0 the first entry with that rate is
            // taken, whatever its category.
            return SameRate(e.rate, p.rate) && (p.rate == 0 || e.category == "S");
        });
        if (entry == facts.vat.end()) {
            auto first = std::find_if(deductions.items.begin(), deductions.items.end(), [&](const TDeduction& d) {
                return std::any_of(d.rates.begin(), d.rates.end(), [&](const TRatePart& q) { return SameRate(q.rate, p.rate); });
            });
            throw EEInvoiceError(kMsgRateMissing + GermanRate(p.rate) + " % (" + first->number + ")");
        }
        plan.categories.push_back(entry->category);
        // Example: 10000 cents of net at 7 % expects 700. A difference is only a notice here;
        // PlanRest applies the tolerance.
        const int64_t expected = static_cast<int64_t>(std::llround(static_cast<double>(p.net) * p.rate / 100));
        if (p.tax != expected)
            notices.push_back(kNoticeRounding + GermanAmount(p.tax - expected) + ": " + kNoteRateSum + GermanRate(p.rate) +
                              " % USt " + GermanAmount(p.tax) + ", Netto mal Steuersatz " + GermanAmount(expected));
    }
    // The deductions' notes come first, so EnrichEInvoice can take the first items.size() notes as
    // the added ones.
    for (const TDeduction& d : deductions.items) plan.notes.push_back(NoteOf(d));
    for (const TRatePart& p : plan.byRate) plan.notes.push_back(RateSumOf(p));
    // Starts at 0. A later or equal date moves it, so on ties the later item wins.
    for (size_t i = 1; i < deductions.items.size(); ++i)
        if (!(deductions.items[i].date < deductions.items[plan.lastReference].date)) plan.lastReference = i;

    if (request.mode == TDeductionMode::Rest) {
        PlanRest(plan, facts, notices);
    } else {
        plan.allowances = facts.totals.allowances.cents;
        plan.taxExclusive = facts.totals.taxExclusive.cents;
        plan.taxTotal = facts.totals.taxTotal.cents;
        plan.taxInclusive = facts.totals.taxInclusive.cents;
        // End mode leaves the totals as they are and states the deductions' gross as prepaid.
        plan.prepaid = deductions.Gross();
        // Example: grand total 119000, prepaid 50000, rounding 0 gives 69000 due.
        plan.payable = plan.taxInclusive - plan.prepaid + facts.totals.rounding.cents;
    }
    return plan;
}

// Reads the written document back and checks what the official rules do not: the paid amount is the sum of
// the deductions and of the advance payments, each rate's tax in the advance payments is the deducted
// invoices' tax at that rate, and the amount due follows from the totals. A difference is a fault of this
// program; nothing is written then.
void VerifyWritten(const std::string& written, const TDeductions& deductions, const TDeductionPlan& plan, bool ubl) {
    TXmlEdit xml;
    if (!xml.Load(written)) throw EEInvoiceError(std::string(kMsgWrittenWrong) + "kein XML");
    const TInvoiceFacts facts = ubl ? ReadUblFacts(xml) : ReadCiiFacts(xml);
    auto expect = [](bool holds, const std::string& what) {
        if (!holds) throw EEInvoiceError(kMsgWrittenWrong + what);
    };
    // Rest mode expects nothing prepaid.
    const int64_t prepaid = plan.mode == TDeductionMode::End ? deductions.Gross() : 0;
    expect(facts.totals.prepaid.cents == prepaid, "bezahlter Betrag " + GermanAmount(facts.totals.prepaid.cents));
    expect(facts.totals.payable.cents == facts.totals.taxInclusive.cents - prepaid + facts.totals.rounding.cents,
           "Zahlbetrag " + GermanAmount(facts.totals.payable.cents));
    // Without advance payments in the written document, only the prepaid and due amounts are
    // checked.
    if (facts.advancePayments.empty()) return;
    int64_t paid = 0;
    std::vector<TRatePart> taxes;
    for (pugi::xml_node payment : facts.advancePayments) {
        paid += ReadAmount(xml.Child(payment, kCiiRamNs.uri, "PaidAmount"), "ram:PaidAmount").cents;
        for (pugi::xml_node tax : xml.Children(payment, kCiiRamNs.uri, "IncludedTradeTax")) {
            int64_t hundredths = 0;
            ParseDecimalCents(TXmlEdit::Text(xml.Child(tax, kCiiRamNs.uri, "RateApplicablePercent")), hundredths);
            const double rate = static_cast<double>(hundredths) / 100;
            const int64_t amount = ReadAmount(xml.Child(tax, kCiiRamNs.uri, "CalculatedAmount"), "ram:CalculatedAmount").cents;
            // Taxes are summed per rate across all payments, merging rates within 0.005.
            auto same = std::find_if(taxes.begin(), taxes.end(), [&](const TRatePart& p) { return SameRate(p.rate, rate); });
            if (same == taxes.end())
                taxes.push_back({rate, 0, amount});
            else
                same->tax += amount;
        }
    }
    expect(paid == prepaid, "Vorauszahlungen " + GermanAmount(paid));
    // Every rate of the deductions must appear in the payments with exactly its summed tax.
    for (const TRatePart& p : plan.byRate) {
        auto same = std::find_if(taxes.begin(), taxes.end(), [&](const TRatePart& t) { return SameRate(t.rate, p.rate); });
        expect(same != taxes.end() && same->tax == p.tax, "USt " + GermanRate(p.rate) + " % der Vorauszahlungen");
    }
}

}  // namespace

TEnrichOutcome EnrichEInvoice(const std::string& xmlBytes, const TBLJSONObject& job, TFastJSON& result,
                              const TEnrichRequest& request) {
    // Checked on the raw bytes, before the parser sees them.
    CheckUtf8(xmlBytes);
    TXmlEdit xml;
    if (!xml.Load(xmlBytes)) throw EEInvoiceError(std::string(kMsgNotXml) + "nicht wohlgeformt");
    const pugi::xml_node root = xml.Root();
    const bool ubl = xml.Is(root, kUblInvoiceNs.uri, "Invoice");
    const bool cii = xml.Is(root, kCiiRsmNs.uri, "CrossIndustryInvoice");
    if (!ubl && !cii) throw EEInvoiceError(kMsgNotEInvoice + Utf8ToCp1252(root.name()));
    const TInvoiceFacts facts = ubl ? ReadUblFacts(xml) : ReadCiiFacts(xml);

    const std::string jobNumber = OrderText(job, "PrintUID");
    // An empty PrintUID skips the comparison.
    if (!jobNumber.empty() && Cp1252ToUtf8(jobNumber) != facts.number)
        throw EEInvoiceError(kMsgOtherInvoice + Utf8ToCp1252(facts.number) + " in der E-Rechnung, " + jobNumber + " im Auftrag");

    TDeductions deductions = ReadDeductions(result);
    CheckAgainstJob(deductions, job);
    TEnrichOutcome outcome;
    outcome.kind = facts.kind;
    // The deductions' notices come first; BuildPlan appends its own after them.
    outcome.notices = deductions.notices;
    const TDeductionPlan plan = BuildPlan(deductions, facts, request, outcome.notices);
    if (ubl)
        WriteUbl(xml, facts, plan);
    else
        WriteCii(xml, facts, plan);
    outcome.xml = xml.Result();
    // Verified before returning, so a throw here means EnrichEInvoiceFile saves nothing.
    VerifyWritten(outcome.xml, deductions, plan, ubl);
    for (size_t i = 0; i < deductions.items.size(); ++i) outcome.added.push_back(plan.notes[i]);
    return outcome;
}

TEnrichOutcome EnrichEInvoiceFile(const std::string& inFile, const std::string& outFile, const TBLJSONObject& job,
                                  TFastJSON& result, TDeductionMode mode, bool replace, const std::string& listingFile) {
    TEnrichRequest request;
    request.mode = mode;
    request.replace = replace;
    TListingAttachment listing;
    if (!listingFile.empty()) {
        listing.pdf = ReadFileBytes(listingFile);
        // Only the "%PDF-" header is checked.
        if (listing.pdf.compare(0, 5, "%PDF-") != 0) throw EEInvoiceError(kMsgListingNotPdf + listingFile);
        listing.fileName = Cp1252ToUtf8(ExtractFileName(listingFile));
        request.listing = &listing;
    }
    TEnrichOutcome outcome = EnrichEInvoice(ReadFileBytes(inFile), job, result, request);
    // Saved only after enrichment and verification have succeeded.
    SaveStreamRetry(outcome.xml, outFile);
    return outcome;
}

std::string EnrichedFileName(const std::string& inFile) {
    std::string name = ExtractFileName(inFile);
    // A leading dot is not treated as an extension. "Rechnung.xml" becomes "Rechnung-Abzuege.xml"
    // in the same folder.
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return ExtractFilePath(inFile) + name + "-Abzuege.xml";
}

}  // namespace zr
