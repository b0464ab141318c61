// The UBL 2.1 invoice (XRechnung 3.0, EN 16931): reading its facts and writing the deductions where the
// Invoice schema's sequence puts them.
#include "einvoice/UBase64.h"
#include "einvoice/UCents.h"
#include "einvoice/UEInvoiceError.h"
#include "einvoice/UEInvoiceMessages.h"
#include "einvoice/UInvoiceFacts.h"
#include "text/UCodePage.h"

#include <algorithm>

namespace zr {
namespace {

// Namespace URIs for the lookups; the TXmlNs constants themselves are kept for new elements, which
// also need a prefix.
const char* const kCac = kUblCacNs.uri;
const char* const kCbc = kUblCbcNs.uri;

// Turns an absent mandatory child into a refusal naming `name`, the German wording that follows
// kMsgMissingElement.
pugi::xml_node Required(const TXmlEdit& xml, pugi::xml_node parent, const char* uri, const char* local, const char* name) {
    pugi::xml_node node = xml.Child(parent, uri, local);
    if (!node) throw EEInvoiceError(kMsgMissingElement + std::string(name));
    return node;
}

TNewElement Cbc(std::string local, std::string text = {}) { return TNewElement(kUblCbcNs, std::move(local), std::move(text)); }
TNewElement Cac(std::string local) { return TNewElement(kUblCacNs, std::move(local)); }
// Every amount zr writes carries currencyID EUR, which is consistent because ReadUblFacts refuses
// any other document or tax currency.
TNewElement Amount(std::string local, int64_t cents) {
    return Cbc(std::move(local), DecimalText(cents)).Attribute("currencyID", "EUR");
}

// Builds TaxCategory with ID, Percent and TaxScheme VAT in that child order, so an allowance names
// the same category and rate as the breakdown entry it reduces.
TNewElement TaxCategory(const std::string& category, double rate) {
    TNewElement c = Cac("TaxCategory");
    c.Add(Cbc("ID", category)).Add(Cbc("Percent", RateText(rate))).Add(Cac("TaxScheme").Add(Cbc("ID", "VAT")));
    return c;
}

// The children of Invoice that its sequence puts after each element zr adds.
constexpr std::string_view kAfterNote[] = {
    "TaxPointDate", "DocumentCurrencyCode", "TaxCurrencyCode", "PricingCurrencyCode", "PaymentCurrencyCode",
    "PaymentAlternativeCurrencyCode", "AccountingCostCode", "AccountingCost", "LineCountNumeric", "BuyerReference",
    "InvoicePeriod", "OrderReference", "BillingReference", "DespatchDocumentReference", "ReceiptDocumentReference",
    "StatementDocumentReference", "OriginatorDocumentReference", "ContractDocumentReference",
    "AdditionalDocumentReference", "ProjectReference", "Signature", "AccountingSupplierParty"};
// A BillingReference goes before the despatch, receipt and later document references; the lists
// stop at AccountingSupplierParty because that mandatory party follows them all.
constexpr std::string_view kAfterBillingReference[] = {
    "DespatchDocumentReference", "ReceiptDocumentReference", "StatementDocumentReference",
    "OriginatorDocumentReference", "ContractDocumentReference", "AdditionalDocumentReference", "ProjectReference",
    "Signature", "AccountingSupplierParty"};
// The listing's AdditionalDocumentReference comes after all other document references and before
// ProjectReference, Signature and the supplier party.
constexpr std::string_view kAfterAdditionalDocument[] = {"ProjectReference", "Signature",
                                                                              "AccountingSupplierParty"};
// Document-level AllowanceCharge goes before the exchange rates, TaxTotal, LegalMonetaryTotal and
// the lines.
constexpr std::string_view kAfterAllowanceCharge[] = {
    "TaxExchangeRate", "PricingExchangeRate", "PaymentExchangeRate", "PaymentAlternativeExchangeRate", "TaxTotal",
    "WithholdingTaxTotal", "LegalMonetaryTotal", "InvoiceLine"};
// Inside LegalMonetaryTotal, AllowanceTotalAmount precedes ChargeTotalAmount, PrepaidAmount,
// rounding and PayableAmount.
constexpr std::string_view kAfterAllowanceTotal[] = {"ChargeTotalAmount", "PrepaidAmount",
                                                                          "PayableRoundingAmount", "PayableAmount"};
// PrepaidAmount is inserted only before the rounding and payable amounts.
constexpr std::string_view kAfterPrepaid[] = {"PayableRoundingAmount", "PayableAmount"};

}  // namespace

// Reads in a fixed order: identity and date, currencies, the VAT breakdown, the totals, then what
// an earlier enrichment may have left (references, prepaid payments, notes). Any refusal aborts
// before the document is touched.
TInvoiceFacts ReadUblFacts(const TXmlEdit& xml) {
    const pugi::xml_node root = xml.Root();
    TInvoiceFacts facts;
    facts.syntax = TEInvoiceSyntax::Ubl;
    facts.kind = "UBL " + TXmlEdit::Text(xml.Child(root, kCbc, "CustomizationID"));
    facts.number = TXmlEdit::Text(Required(xml, root, kCbc, "ID", "die Rechnungsnummer (cbc:ID)"));
    const std::string date = TXmlEdit::Text(Required(xml, root, kCbc, "IssueDate", "das Rechnungsdatum (cbc:IssueDate)"));
    // ParseXmlDate must accept the date, because WriteUbl's deductions are later compared against
    // it.
    if (!ParseXmlDate(date, facts.issueDate)) throw EEInvoiceError(kMsgBadDate + Utf8ToCp1252(date));
    const std::string currency = TXmlEdit::Text(Required(xml, root, kCbc, "DocumentCurrencyCode", "die W\xE4hrung (cbc:DocumentCurrencyCode)"));
    if (currency != "EUR") throw EEInvoiceError(kMsgCurrency + Utf8ToCp1252(currency));
    // The tax currency is optional; it is refused only when present and not EUR.
    if (pugi::xml_node taxCurrency = xml.Child(root, kCbc, "TaxCurrencyCode"); taxCurrency && TXmlEdit::Text(taxCurrency) != "EUR")
        throw EEInvoiceError(kMsgCurrency + Utf8ToCp1252(TXmlEdit::Text(taxCurrency)));

    // The breakdown is the TaxTotal with subtotals; one in the tax currency carries none.
    for (pugi::xml_node taxTotal : xml.Children(root, kCac, "TaxTotal")) {
        std::vector<pugi::xml_node> subtotals = xml.Children(taxTotal, kCac, "TaxSubtotal");
        // A TaxTotal without subtotals is skipped rather than taken as an empty breakdown.
        if (subtotals.empty()) continue;
        // BT-110 is taken from the same TaxTotal as the subtotals, so WriteUbl later rewrites that
        // very node.
        facts.totals.taxTotal = ReadAmount(Required(xml, taxTotal, kCbc, "TaxAmount", "cbc:TaxAmount"), "cbc:TaxAmount");
        for (pugi::xml_node subtotal : subtotals) {
            TVatEntry entry;
            entry.taxable = ReadAmount(Required(xml, subtotal, kCbc, "TaxableAmount", "cbc:TaxableAmount"), "cbc:TaxableAmount");
            entry.tax = ReadAmount(Required(xml, subtotal, kCbc, "TaxAmount", "cbc:TaxAmount"), "cbc:TaxAmount");
            pugi::xml_node category = Required(xml, subtotal, kCac, "TaxCategory", "cac:TaxCategory");
            entry.category = TXmlEdit::Text(xml.Child(category, kCbc, "ID"));
            // A missing Percent leaves the rate at 0. The percent is parsed like an amount in
            // hundredths, e.g. "19.00" gives 1900 and so rate 19.0.
            int64_t hundredths = 0;
            if (pugi::xml_node percent = xml.Child(category, kCbc, "Percent"))
                if (!ParseDecimalCents(TXmlEdit::Text(percent), hundredths))
                    throw EEInvoiceError(kMsgBadAmount + std::string("cbc:Percent"));
            entry.rate = static_cast<double>(hundredths) / 100;
            facts.vat.push_back(entry);
        }
        // Only the first TaxTotal that has subtotals is read; any later one is ignored.
        break;
    }
    if (facts.vat.empty()) throw EEInvoiceError(kMsgMissingElement + std::string("die Umsatzsteueraufstellung (cac:TaxSubtotal)"));

    pugi::xml_node totals = Required(xml, root, kCac, "LegalMonetaryTotal", "cac:LegalMonetaryTotal");
    // Mandatory totals throw through Required; optional ones that are absent come back with an
    // empty node and 0 cents, which WriteUbl uses to choose between replacing and inserting.
    auto amount = [&](const char* local, bool required) {
        const std::string name = std::string("cbc:") + local;
        pugi::xml_node node = required ? Required(xml, totals, kCbc, local, name.c_str()) : xml.Child(totals, kCbc, local);
        return ReadAmount(node, name.c_str());
    };
    facts.totals.allowances = amount("AllowanceTotalAmount", false);
    facts.totals.taxExclusive = amount("TaxExclusiveAmount", true);
    facts.totals.taxInclusive = amount("TaxInclusiveAmount", true);
    facts.totals.prepaid = amount("PrepaidAmount", false);
    facts.totals.rounding = amount("PayableRoundingAmount", false);
    facts.totals.payable = amount("PayableAmount", true);

    // The stored element is the whole BillingReference, so a replacement removes the wrapper and
    // not just the inner reference.
    for (pugi::xml_node billing : xml.Children(root, kCac, "BillingReference"))
        if (pugi::xml_node reference = xml.Child(billing, kCac, "InvoiceDocumentReference"))
            facts.references.push_back({TXmlEdit::Text(xml.Child(reference, kCbc, "ID")), billing});
    facts.advancePayments = xml.Children(root, kCac, "PrepaidPayment");
    for (pugi::xml_node note : xml.Children(root, kCbc, "Note"))
        if (IsDeductionNote(TXmlEdit::Text(note))) facts.earlierNotes.push_back(note);
    return facts;
}

// Expects `facts` to have been read from this same `xml`, since it edits the nodes held in facts
// and relies on the elements ReadUblFacts required (TaxAmount, LegalMonetaryTotal, PayableAmount).
void WriteUbl(TXmlEdit& xml, const TInvoiceFacts& facts, const TDeductionPlan& plan) {
    const pugi::xml_node root = xml.Root();
    const TDeductions& deductions = *plan.deductions;
    // Old content is removed before anything is added. The earlier notes and all PrepaidPayment
    // elements go, but only those invoice references whose number matches a current deduction;
    // numbers are compared in UTF-8, the encoding facts holds.
    if (plan.replace) {
        for (pugi::xml_node note : facts.earlierNotes) xml.Remove(note);
        for (pugi::xml_node payment : facts.advancePayments) xml.Remove(payment);
        for (const TExistingReference& r : facts.references)
            if (std::any_of(deductions.items.begin(), deductions.items.end(),
                            [&](const TDeduction& d) { return Cp1252ToUtf8(d.number) == r.number; }))
                xml.Remove(r.element);
    }
    // Each note becomes a cbc:Note converted from Windows-1252 to UTF-8, placed before the first
    // sibling named in kAfterNote.
    for (const std::string& note : plan.notes) xml.Insert(root, Cbc("Note", Cp1252ToUtf8(note)), kAfterNote);
    // One BillingReference per deducted invoice, with its number and ISO issue date.
    for (const TDeduction& d : deductions.items) {
        TNewElement reference = Cac("InvoiceDocumentReference");
        reference.Add(Cbc("ID", Cp1252ToUtf8(d.number))).Add(Cbc("IssueDate", d.date.Iso()));
        xml.Insert(root, Cac("BillingReference").Add(std::move(reference)), kAfterBillingReference);
    }
    // The listing is embedded as Base64 with PDF mime code; its file name serves both as the
    // reference's ID and as the attachment's filename.
    if (plan.listing) {
        TNewElement attachment = Cac("Attachment");
        attachment.Add(Cbc("EmbeddedDocumentBinaryObject", Base64Encode(plan.listing->pdf))
                           .Attribute("mimeCode", "application/pdf")
                           .Attribute("filename", plan.listing->fileName));
        TNewElement document = Cac("AdditionalDocumentReference");
        document.Add(Cbc("ID", plan.listing->fileName))
            .Add(Cbc("DocumentDescription", Cp1252ToUtf8(kListingDescription)))
            .Add(std::move(attachment));
        xml.Insert(root, document, kAfterAdditionalDocument);
    }

    pugi::xml_node totals = xml.Child(root, kCac, "LegalMonetaryTotal");
    // Mode rest adds one allowance per deducted invoice and rate. For example, a deduction split
    // over 19% and 7% yields two AllowanceCharge elements, each with that part's net amount, the
    // breakdown's category for its rate and the reason naming the invoice.
    if (plan.mode == TDeductionMode::Rest) {
        for (const TDeduction& d : deductions.items)
            for (const TRatePart& part : d.rates) {
                TNewElement allowance = Cac("AllowanceCharge");
                allowance.Add(Cbc("ChargeIndicator", "false"))
                    .Add(Cbc("AllowanceChargeReason", Cp1252ToUtf8(TDeductionPlan::Reason(d))))
                    .Add(Amount("Amount", part.net))
                    .Add(TaxCategory(plan.CategoryOf(part.rate), part.rate));
                xml.Insert(root, allowance, kAfterAllowanceCharge);
            }
        // plan.vatAfter is indexed in parallel with facts.vat, so it must have at least as many
        // entries as the breakdown read.
        for (size_t i = 0; i < facts.vat.size(); ++i) {
            xml.ReplaceText(facts.vat[i].taxable.node, DecimalText(plan.vatAfter[i].first));
            xml.ReplaceText(facts.vat[i].tax.node, DecimalText(plan.vatAfter[i].second));
        }
        xml.ReplaceText(facts.totals.taxTotal.node, DecimalText(plan.taxTotal));
        // AllowanceTotalAmount is rewritten when present and otherwise inserted, because the new
        // allowances must be totalled.
        if (facts.totals.allowances.node)
            xml.ReplaceText(facts.totals.allowances.node, DecimalText(plan.allowances));
        else
            xml.Insert(totals, Amount("AllowanceTotalAmount", plan.allowances), kAfterAllowanceTotal);
        xml.ReplaceText(facts.totals.taxExclusive.node, DecimalText(plan.taxExclusive));
        xml.ReplaceText(facts.totals.taxInclusive.node, DecimalText(plan.taxInclusive));
        // In mode rest the deductions reduce the totals themselves, so an existing PrepaidAmount
        // is removed rather than kept next to them.
        if (facts.totals.prepaid.node) xml.Remove(facts.totals.prepaid.node);
    } else if (facts.totals.prepaid.node) {
        xml.ReplaceText(facts.totals.prepaid.node, DecimalText(plan.prepaid));
    } else {
        xml.Insert(totals, Amount("PrepaidAmount", plan.prepaid), kAfterPrepaid);
    }
    // PayableAmount is mandatory, so its node always exists, and it is rewritten in both modes.
    xml.ReplaceText(facts.totals.payable.node, DecimalText(plan.payable));
}

}  // namespace zr
