// The CII invoice (ZUGFeRD / Factur-X EXTENDED and EN16931, XRechnung CII): reading its facts and writing the
// deductions where the profile's sequence puts them. Only EXTENDED has more than one invoice reference and
// the advance payments (BG-X-45); the others get the last deducted invoice as their one reference.
#include "einvoice/UBase64.h"
#include "einvoice/UCents.h"
#include "einvoice/UEInvoiceError.h"
#include "einvoice/UEInvoiceMessages.h"
#include "einvoice/UInvoiceFacts.h"
#include "text/UCodePage.h"

#include <algorithm>

namespace zr {
namespace {

// The namespace URIs are shared as pointers, so Required can tell rsm from ram by comparing
// addresses.
const char* const kRsm = kCiiRsmNs.uri;
const char* const kRam = kCiiRamNs.uri;
const char* const kUdt = kCiiUdtNs.uri;

pugi::xml_node Required(const TXmlEdit& xml, pugi::xml_node parent, const char* uri, const char* local) {
    pugi::xml_node node = xml.Child(parent, uri, local);
    // Any namespace other than kRsm is shown with the "ram:" prefix in the message.
    if (!node) throw EEInvoiceError(kMsgMissingElement + std::string(uri == kRsm ? "rsm:" : "ram:") + local);
    return node;
}

TNewElement Ram(std::string local, std::string text = {}) { return TNewElement(kCiiRamNs, std::move(local), std::move(text)); }

TNewElement DateElement(std::string local, const TCalendarDate& date) {
    TNewElement e = Ram(std::move(local));
    // Format 102 is the eight-digit year-month-day form that Basic produces.
    e.Add(TNewElement(kCiiQdtNs, "DateTimeString", date.Basic()).Attribute("format", "102"));
    return e;
}

TNewElement InvoiceReference(std::string local, const TDeduction& d) {
    TNewElement e = Ram(std::move(local));
    // Deduction numbers are held in Windows-1252 and converted to UTF-8 for the document.
    e.Add(Ram("IssuerAssignedID", Cp1252ToUtf8(d.number))).Add(DateElement("FormattedIssueDateTime", d.date));
    return e;
}

// Followers in the sequences of the D16B schema, of which the profiles' schemas are restrictions.
constexpr std::string_view kAfterNote[] = {"EffectiveSpecifiedPeriod", "IssuerTradeParty"};
// Each list names the siblings that a new element must precede within its parent, in schema order.
constexpr std::string_view kAfterAdditionalDocument[] = {
    "RequisitionerReferencedDocument", "BuyerAgentTradeParty", "PurchaseConditionsReferencedDocument",
    "SpecifiedProcuringProject", "UltimateCustomerOrderReferencedDocument"};
constexpr std::string_view kAfterAllowanceCharge[] = {
    "SubtotalCalculatedTradeTax", "SpecifiedLogisticsServiceCharge", "SpecifiedTradePaymentTerms",
    "SpecifiedTradeSettlementHeaderMonetarySummation"};
constexpr std::string_view kAfterInvoiceReference[] = {
    "ProFormaInvoiceReferencedDocument", "LetterOfCreditReferencedDocument", "FactoringAgreementReferencedDocument",
    "FactoringListReferencedDocument", "PayableSpecifiedTradeAccountingAccount",
    "ReceivableSpecifiedTradeAccountingAccount", "PurchaseSpecifiedTradeAccountingAccount",
    "SalesSpecifiedTradeAccountingAccount", "SpecifiedTradeSettlementFinancialCard", "SpecifiedAdvancePayment",
    "UltimatePayeeTradeParty"};
// New advance payments must precede only the ultimate payee.
constexpr std::string_view kAfterAdvancePayment[] = {"UltimatePayeeTradeParty"};
constexpr std::string_view kAfterAllowanceTotal[] = {
    "TaxBasisTotalAmount", "TaxTotalAmount", "RoundingAmount", "GrandTotalAmount", "TotalPrepaidAmount",
    "DuePayableAmount"};
// TotalPrepaidAmount precedes only DuePayableAmount.
constexpr std::string_view kAfterPrepaid[] = {"DuePayableAmount"};

// The five nodes that both reading and writing start from. PartsOf either fills all of them or
// throws.
struct TCiiParts {
    pugi::xml_node document, transaction, agreement, settlement, summation;
};

// Throws on the first missing element, naming it with its prefix.
TCiiParts PartsOf(const TXmlEdit& xml) {
    TCiiParts p;
    p.document = Required(xml, xml.Root(), kRsm, "ExchangedDocument");
    p.transaction = Required(xml, xml.Root(), kRsm, "SupplyChainTradeTransaction");
    p.agreement = Required(xml, p.transaction, kRam, "ApplicableHeaderTradeAgreement");
    p.settlement = Required(xml, p.transaction, kRam, "ApplicableHeaderTradeSettlement");
    p.summation = Required(xml, p.settlement, kRam, "SpecifiedTradeSettlementHeaderMonetarySummation");
    return p;
}

}  // namespace

// Reads the profile, the number, the issue date, the currency, the VAT breakdown, the totals and
// whatever an earlier deduction may have left. The nodes are kept so that WriteCii can edit or
// remove them.
TInvoiceFacts ReadCiiFacts(const TXmlEdit& xml) {
    TInvoiceFacts facts;
    const pugi::xml_node context = Required(xml, xml.Root(), kRsm, "ExchangedDocumentContext");
    // A missing or unrecognised ID ends in the profile error below.
    const std::string guideline =
        TXmlEdit::Text(xml.Child(xml.Child(context, kRam, "GuidelineSpecifiedDocumentContextParameter"), kRam, "ID"));
    std::string lower = guideline;
    // Lowercased so that the profile test ignores case.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // EXTENDED is tested first, so an ID that contains both "extended" and "xrechnung" counts as
    // EXTENDED.
    if (lower.find("extended") != std::string::npos)
        facts.syntax = TEInvoiceSyntax::CiiExtended;
    else if (lower == "urn:cen.eu:en16931:2017" || lower.find("xrechnung") != std::string::npos)
        facts.syntax = TEInvoiceSyntax::CiiEn16931;
    else
        throw EEInvoiceError(kMsgCiiProfile + Utf8ToCp1252(guideline));
    // The kind keeps the ID as written, not the lowercased copy.
    facts.kind = "CII " + guideline;

    const TCiiParts parts = PartsOf(xml);
    facts.number = TXmlEdit::Text(Required(xml, parts.document, kRam, "ID"));
    const std::string date =
        TXmlEdit::Text(xml.Child(Required(xml, parts.document, kRam, "IssueDateTime"), kUdt, "DateTimeString"));
    // Only existing dates in the eight-digit or YYYY-MM-DD form are accepted.
    if (!ParseXmlDate(date, facts.issueDate)) throw EEInvoiceError(kMsgBadDate + Utf8ToCp1252(date));
    const std::string currency = TXmlEdit::Text(Required(xml, parts.settlement, kRam, "InvoiceCurrencyCode"));
    // All amounts are handled as euro cents, so any other invoice or tax currency is refused.
    if (currency != "EUR") throw EEInvoiceError(kMsgCurrency + Utf8ToCp1252(currency));
    if (pugi::xml_node taxCurrency = xml.Child(parts.settlement, kRam, "TaxCurrencyCode");
        taxCurrency && TXmlEdit::Text(taxCurrency) != "EUR")
        throw EEInvoiceError(kMsgCurrency + Utf8ToCp1252(TXmlEdit::Text(taxCurrency)));

    for (pugi::xml_node tax : xml.Children(parts.settlement, kRam, "ApplicableTradeTax")) {
        TVatEntry entry;
        entry.tax = ReadAmount(Required(xml, tax, kRam, "CalculatedAmount"), "ram:CalculatedAmount");
        entry.taxable = ReadAmount(Required(xml, tax, kRam, "BasisAmount"), "ram:BasisAmount");
        entry.category = TXmlEdit::Text(xml.Child(tax, kRam, "CategoryCode"));
        // A missing percent leaves the rate at 0. The percent is parsed like an amount, so "19"
        // gives 1900 hundredths and a rate of 19.0.
        int64_t hundredths = 0;
        if (pugi::xml_node percent = xml.Child(tax, kRam, "RateApplicablePercent"))
            if (!ParseDecimalCents(TXmlEdit::Text(percent), hundredths))
                throw EEInvoiceError(kMsgBadAmount + std::string("ram:RateApplicablePercent"));
        entry.rate = static_cast<double>(hundredths) / 100;
        facts.vat.push_back(entry);
    }
    if (facts.vat.empty()) throw EEInvoiceError(kMsgMissingElement + std::string("ram:ApplicableTradeTax"));

    // Optional totals are read from the node Child returns even when it is absent. Later code
    // tests the node before it edits or removes the total.
    auto amount = [&](const char* local, bool required) {
        const std::string name = std::string("ram:") + local;
        pugi::xml_node node = required ? Required(xml, parts.summation, kRam, local) : xml.Child(parts.summation, kRam, local);
        return ReadAmount(node, name.c_str());
    };
    facts.totals.allowances = amount("AllowanceTotalAmount", false);
    facts.totals.taxExclusive = amount("TaxBasisTotalAmount", true);
    // Up to two tax totals: the one in the invoice's currency is BT-110 (the other, BT-111, is refused above
    // unless it is in euros as well, and then it says the same).
    for (pugi::xml_node total : xml.Children(parts.summation, kRam, "TaxTotalAmount")) {
        // A total without a currencyID counts as being in the invoice currency.
        const std::string id = TXmlEdit::AttributeValue(total, "currencyID");
        if (id.empty() || id == "EUR") {
            facts.totals.taxTotal = ReadAmount(total, "ram:TaxTotalAmount");
            break;
        }
    }
    // Only the first total in euros or without a currency is used. Without one, the invoice is
    // refused.
    if (!facts.totals.taxTotal.node) throw EEInvoiceError(kMsgMissingElement + std::string("ram:TaxTotalAmount"));
    facts.totals.rounding = amount("RoundingAmount", false);
    facts.totals.taxInclusive = amount("GrandTotalAmount", true);
    facts.totals.prepaid = amount("TotalPrepaidAmount", false);
    facts.totals.payable = amount("DuePayableAmount", true);

    // Each reference keeps its element so that a replacing write can remove it.
    for (pugi::xml_node reference : xml.Children(parts.settlement, kRam, "InvoiceReferencedDocument"))
        facts.references.push_back({TXmlEdit::Text(xml.Child(reference, kRam, "IssuerAssignedID")), reference});
    facts.advancePayments = xml.Children(parts.settlement, kRam, "SpecifiedAdvancePayment");
    // Only notes that IsDeductionNote recognises are collected, so replacing removes those and no
    // other notes.
    for (pugi::xml_node note : xml.Children(parts.document, kRam, "IncludedNote"))
        if (IsDeductionNote(TXmlEdit::Text(xml.Child(note, kRam, "Content")))) facts.earlierNotes.push_back(note);
    return facts;
}

// Writes in a fixed order: removals when replacing, notes, the listing attachment, allowances in
// Rest mode, references, advance payments for EXTENDED in End mode, and last the totals. Each
// insert is placed by its follower list, so the schema sequence holds whatever order the writes
// come in.
void WriteCii(TXmlEdit& xml, const TInvoiceFacts& facts, const TDeductionPlan& plan) {
    const TCiiParts parts = PartsOf(xml);
    const TDeductions& deductions = *plan.deductions;
    const bool extended = facts.syntax == TEInvoiceSyntax::CiiExtended;
    // Replacing drops what an earlier deduction wrote, so that it is not counted twice beside the
    // new one.
    if (plan.replace) {
        for (pugi::xml_node note : facts.earlierNotes) xml.Remove(note);
        for (pugi::xml_node payment : facts.advancePayments) xml.Remove(payment);
        // The profiles with one reference lose the one they have; EXTENDED those to the deducted invoices.
        for (const TExistingReference& r : facts.references)
            if (!extended || std::any_of(deductions.items.begin(), deductions.items.end(),
                                         [&](const TDeduction& d) { return Cp1252ToUtf8(d.number) == r.number; }))
                xml.Remove(r.element);
    }
    // The notes come in plan order: one per deduction, then one per rate sum.
    for (const std::string& note : plan.notes)
        xml.Insert(parts.document, Ram("IncludedNote").Add(Ram("Content", Cp1252ToUtf8(note))), kAfterNote);
    // The listing PDF is embedded Base64 as an additional referenced document with type code 916.
    // The same UTF-8 file name goes into IssuerAssignedID and into the filename attribute.
    if (plan.listing) {
        TNewElement document = Ram("AdditionalReferencedDocument");
        document.Add(Ram("IssuerAssignedID", plan.listing->fileName))
            .Add(Ram("TypeCode", "916"))
            .Add(Ram("Name", Cp1252ToUtf8(kListingDescription)))
            .Add(Ram("AttachmentBinaryObject", Base64Encode(plan.listing->pdf))
                     .Attribute("mimeCode", "application/pdf")
                     .Attribute("filename", plan.listing->fileName));
        xml.Insert(parts.agreement, document, kAfterAdditionalDocument);
    }
    // Rest mode writes one document-level allowance (ChargeIndicator false) per deduction and
    // rate, carrying the net and the VAT category that BuildPlan matched for that rate.
    if (plan.mode == TDeductionMode::Rest) {
        for (const TDeduction& d : deductions.items)
            for (const TRatePart& part : d.rates) {
                TNewElement category = Ram("CategoryTradeTax");
                category.Add(Ram("TypeCode", "VAT"))
                    .Add(Ram("CategoryCode", plan.CategoryOf(part.rate)))
                    .Add(Ram("RateApplicablePercent", RateText(part.rate)));
                TNewElement allowance = Ram("SpecifiedTradeAllowanceCharge");
                allowance.Add(Ram("ChargeIndicator").Add(TNewElement(kCiiUdtNs, "Indicator", "false")))
                    .Add(Ram("ActualAmount", DecimalText(part.net)))
                    .Add(Ram("Reason", Cp1252ToUtf8(TDeductionPlan::Reason(d))))
                    .Add(std::move(category));
                xml.Insert(parts.settlement, allowance, kAfterAllowanceCharge);
            }
    }
    // EXTENDED references every deduction. The other profiles get only the deduction that
    // BuildPlan chose as lastReference.
    if (extended) {
        for (const TDeduction& d : deductions.items)
            xml.Insert(parts.settlement, InvoiceReference("InvoiceReferencedDocument", d), kAfterInvoiceReference);
    } else {
        // lastReference is the deduction with the latest date. On equal dates it is the later one
        // in the list.
        xml.Insert(parts.settlement, InvoiceReference("InvoiceReferencedDocument", deductions.items[plan.lastReference]),
                   kAfterInvoiceReference);
    }
    // Each advance payment carries the deduction's gross as PaidAmount, one IncludedTradeTax per
    // rate part, and a reference to the deducted invoice. VerifyWritten sums them back per rate.
    if (extended && plan.mode == TDeductionMode::End) {
        for (const TDeduction& d : deductions.items) {
            TNewElement payment = Ram("SpecifiedAdvancePayment");
            payment.Add(Ram("PaidAmount", DecimalText(d.gross)));
            for (const TRatePart& part : d.rates) {
                TNewElement tax = Ram("IncludedTradeTax");
                tax.Add(Ram("CalculatedAmount", DecimalText(part.tax)))
                    .Add(Ram("TypeCode", "VAT"))
                    .Add(Ram("CategoryCode", plan.CategoryOf(part.rate)))
                    .Add(Ram("RateApplicablePercent", RateText(part.rate)));
                payment.Add(std::move(tax));
            }
            payment.Add(InvoiceReference("InvoiceSpecifiedReferencedDocument", d));
            xml.Insert(parts.settlement, payment, kAfterAdvancePayment);
        }
    }

    // plan.vatAfter was filled by PlanRest in the order of facts.vat, so index i addresses the
    // same breakdown entry.
    if (plan.mode == TDeductionMode::Rest) {
        for (size_t i = 0; i < facts.vat.size(); ++i) {
            xml.ReplaceText(facts.vat[i].taxable.node, DecimalText(plan.vatAfter[i].first));
            xml.ReplaceText(facts.vat[i].tax.node, DecimalText(plan.vatAfter[i].second));
        }
        // The allowance total is inserted before the other totals when the invoice had none.
        if (facts.totals.allowances.node)
            xml.ReplaceText(facts.totals.allowances.node, DecimalText(plan.allowances));
        else
            xml.Insert(parts.summation, Ram("AllowanceTotalAmount", DecimalText(plan.allowances)), kAfterAllowanceTotal);
        xml.ReplaceText(facts.totals.taxExclusive.node, DecimalText(plan.taxExclusive));
        xml.ReplaceText(facts.totals.taxTotal.node, DecimalText(plan.taxTotal));
        xml.ReplaceText(facts.totals.taxInclusive.node, DecimalText(plan.taxInclusive));
        // In Rest mode nothing counts as prepaid, so an existing TotalPrepaidAmount is removed.
        // VerifyWritten expects 0 there.
        if (facts.totals.prepaid.node) xml.Remove(facts.totals.prepaid.node);
    } else if (facts.totals.prepaid.node) {
        xml.ReplaceText(facts.totals.prepaid.node, DecimalText(plan.prepaid));
    } else {
        xml.Insert(parts.summation, Ram("TotalPrepaidAmount", DecimalText(plan.prepaid)), kAfterPrepaid);
    }
    // The amount due is rewritten in either mode from the plan's figure.
    xml.ReplaceText(facts.totals.payable.node, DecimalText(plan.payable));
}

}  // namespace zr
