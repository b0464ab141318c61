// The final invoice's e-invoice with its deductions: the host's XML (UBL 2.1 or CII) gets each deducted
// partial invoice as invoice reference and note, the listing as attachment, and either the paid amounts
// (mode end: BT-113, in CII EXTENDED also one advance payment per invoice with its VAT per rate) or one
// allowance per invoice and rate with the breakdown and totals of what is still to pay (mode rest).
// Everything else of the input stays byte for byte; refusals throw EEInvoiceError with a German message.
#pragma once

#include "einvoice/UInvoiceFacts.h"

#include <string>
#include <vector>

namespace zr {

class TBLJSONObject;
class TFastJSON;

struct TEnrichRequest {
    TDeductionMode mode = TDeductionMode::End;
    // Replace the deductions an input already carries instead of refusing it.
    bool replace = false;
    const TListingAttachment* listing = nullptr;
};

struct TEnrichOutcome {
    std::string xml;                    // the enriched document (UTF-8)
    std::string kind;                   // what the input was: "UBL <CustomizationID>", "CII <guideline>"
    std::vector<std::string> added;     // one line per deducted invoice (Windows-1252)
    std::vector<std::string> notices;   // rounding differences within the tolerance (Windows-1252)
};

// Enriches `xmlBytes` with the deductions of the result document `result` for the job's order.
TEnrichOutcome EnrichEInvoice(const std::string& xmlBytes, const TBLJSONObject& job, TFastJSON& result,
                              const TEnrichRequest& request);

// The same with files (paths in Windows-1252, as the file services take them): reads `inFile` and, when
// not empty, the listing PDF `listingFile`; writes `outFile` beside its target and renames it over (the
// input is never written). File failures throw the file services' errors.
TEnrichOutcome EnrichEInvoiceFile(const std::string& inFile, const std::string& outFile, const TBLJSONObject& job,
                                  TFastJSON& result, TDeductionMode mode, bool replace, const std::string& listingFile);

// "<name>-Abzuege.xml" beside `inFile`: where the window writes the enriched e-invoice.
std::string EnrichedFileName(const std::string& inFile);

}  // namespace zr
