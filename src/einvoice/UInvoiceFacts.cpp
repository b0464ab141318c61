/*
 * Helpers shared by both syntaxes: namespace constants whose prefixes new elements take, amount
 * reading that turns decimal text into cents or refuses it, recognition of notes from an earlier
 * enrichment, and the plan's category and reason lookups.
 */
#include "einvoice/UInvoiceFacts.h"

#include "einvoice/UCents.h"
#include "einvoice/UEInvoiceError.h"
#include "einvoice/UEInvoiceMessages.h"
#include "text/UCodePage.h"

namespace zr {

const TXmlNs kUblInvoiceNs{"urn:oasis:names:specification:ubl:schema:xsd:Invoice-2", ""};
const TXmlNs kUblCacNs{"urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2", "cac"};
const TXmlNs kUblCbcNs{"urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2", "cbc"};
const TXmlNs kCiiRsmNs{"urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100", "rsm"};
const TXmlNs kCiiRamNs{"urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100", "ram"};
const TXmlNs kCiiUdtNs{"urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100", "udt"};
const TXmlNs kCiiQdtNs{"urn:un:unece:uncefact:data:standard:QualifiedDataType:100", "qdt"};

// An absent element is no error here: it yields the empty node and 0 cents, so the caller decides
// whether absence is allowed.
TAmountField ReadAmount(pugi::xml_node element, const char* name) {
    TAmountField field{element, 0};
    if (element && !ParseDecimalCents(TXmlEdit::Text(element), field.cents))
        throw EEInvoiceError(kMsgBadAmount + std::string(name) + " (\x84" + Utf8ToCp1252(TXmlEdit::Text(element)) + "\x93)");
    return field;
}

bool IsDeductionNote(const std::string& utf8Text) {
    const std::string text = Utf8ToCp1252(utf8Text);
    // rfind at position 0 is a prefix test; the text is converted first because both prefixes are
    // Windows-1252 constants.
    return text.rfind(kNotePartialInvoice, 0) == 0 || text.rfind(kNoteRateSum, 0) == 0;
}

std::string TDeductionPlan::CategoryOf(double rate) const {
    // Walks the two parallel vectors only up to the shorter one's length, matching rates with
    // SameRate.
    for (size_t i = 0; i < byRate.size() && i < categories.size(); ++i)
        if (SameRate(byRate[i].rate, rate)) return categories[i];
    return "S";
}

std::string TDeductionPlan::Reason(const TDeduction& deduction) {
    return kNotePartialInvoice + deduction.number + kNoteOf + deduction.date.German();
}

}  // namespace zr
