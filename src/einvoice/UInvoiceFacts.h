// What the enrichment reads from the host's e-invoice, the same for UBL and CII, and what it decides to
// write (the plan); the syntax modules read the one and write the other.
#pragma once

#include "einvoice/UDeductions.h"
#include "einvoice/UXmlEdit.h"

#include <pugixml.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace zr {

enum class TDeductionMode { End, Rest };

enum class TEInvoiceSyntax { Ubl, CiiExtended, CiiEn16931 };

// An amount element of the input and its value; `node` empty when the element is absent.
struct TAmountField {
    pugi::xml_node node;
    int64_t cents = 0;
};

// One entry of the VAT breakdown (BG-23).
struct TVatEntry {
    std::string category;  // "S", "Z", "E", ...
    double rate = 0;
    TAmountField taxable, tax;
};

// The document totals (BG-22).
struct TDocumentTotals {
    TAmountField allowances;    // BT-107
    TAmountField taxExclusive;  // BT-109
    TAmountField taxTotal;      // BT-110
    TAmountField taxInclusive;  // BT-112
    TAmountField prepaid;       // BT-113
    TAmountField rounding;      // BT-114
    TAmountField payable;       // BT-115
};

// An invoice reference already in the input (BG-3), with the element that would go with --replace.
struct TExistingReference {
    std::string number;  // UTF-8
    pugi::xml_node element;
};

struct TInvoiceFacts {
    TEInvoiceSyntax syntax = TEInvoiceSyntax::Ubl;
    std::string kind;    // "UBL urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0", ...
    std::string number;  // BT-1, UTF-8
    TCalendarDate issueDate;
    std::vector<TVatEntry> vat;
    TDocumentTotals totals;
    std::vector<TExistingReference> references;
    // Advance payments already in the input (UBL PrepaidPayment, CII SpecifiedAdvancePayment).
    std::vector<pugi::xml_node> advancePayments;
    // Notes of an earlier enrichment ("Abschlagsrechnung ...", "Summe der Abschläge ...").
    std::vector<pugi::xml_node> earlierNotes;
};

// The listing to attach (BG-24).
struct TListingAttachment {
    std::string fileName;  // UTF-8, without folder
    std::string pdf;       // the file's bytes
};

// What to write, decided from the deductions and the facts.
struct TDeductionPlan {
    TDeductionMode mode = TDeductionMode::End;
    bool replace = false;
    const TDeductions* deductions = nullptr;
    // Per deducted invoice the note (BT-22), then one summing line per rate; Windows-1252.
    std::vector<std::string> notes;
    // The category each deducted rate has in the breakdown, parallel to the rates of ByRate().
    std::vector<TRatePart> byRate;
    std::vector<std::string> categories;
    // Mode rest: the breakdown's new amounts, parallel to facts.vat.
    std::vector<std::pair<int64_t, int64_t>> vatAfter;  // taxable, tax
    // The new totals (cents); `prepaid` < 0: no BT-113 (mode rest).
    int64_t allowances = 0, taxExclusive = 0, taxTotal = 0, taxInclusive = 0, prepaid = -1, payable = 0;
    // The one reference of profiles that allow one: index into deductions->items.
    size_t lastReference = 0;
    const TListingAttachment* listing = nullptr;

    // The category of a rate as the breakdown has it ("S" when none was found).
    std::string CategoryOf(double rate) const;
    // "Abschlagsrechnung RE-2024-0101 vom 04.03.2024" (Windows-1252).
    static std::string Reason(const TDeduction& deduction);
};

// Reads the facts of a UBL 2.1 invoice / a CII invoice; refusals throw EEInvoiceError.
TInvoiceFacts ReadUblFacts(const TXmlEdit& xml);
TInvoiceFacts ReadCiiFacts(const TXmlEdit& xml);
// Writes the plan into the document.
void WriteUbl(TXmlEdit& xml, const TInvoiceFacts& facts, const TDeductionPlan& plan);
void WriteCii(TXmlEdit& xml, const TInvoiceFacts& facts, const TDeductionPlan& plan);

// The amount in `element` (empty: absent, 0). A text that is no decimal is refused, naming `name`.
TAmountField ReadAmount(pugi::xml_node element, const char* name);
// Whether a note's text is one that an earlier enrichment wrote.
bool IsDeductionNote(const std::string& utf8Text);

// Namespaces of both syntaxes, with the prefixes new elements take when none is declared.
extern const TXmlNs kUblInvoiceNs, kUblCacNs, kUblCbcNs;
extern const TXmlNs kCiiRsmNs, kCiiRamNs, kCiiUdtNs, kCiiQdtNs;

}  // namespace zr
