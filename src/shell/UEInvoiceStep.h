// The e-invoice step of the final-invoice window: once a transfer has succeeded for the job (its folder holds
// the result document "j1.json"), the host's e-invoice of the final invoice gets the deductions written into
// a copy beside it. The window asks for the file and shows the answer; the rest happens here.
#pragma once

#include <string>

namespace zr {

class TBLJSONObject;
class TFinalInvoiceSession;

struct TEInvoiceStepResult {
    bool written = false;
    std::string outFile;  // the file written (Windows-1252), empty when nothing was
    std::string html;     // what was added, or why nothing was (mini-HTML for the message window)
};

// Whether the job has a successful transfer to take the deductions from.
bool CanEnrichEInvoice(const TFinalInvoiceSession& session);
// The folder the file dialog opens in: where the user last picked an e-invoice (setting "EInvoiceFolder").
std::string EInvoiceStartFolder();
// Writes "<name>-Abzuege.xml" beside `xmlFile` (a Windows-1252 path) with the deductions of the job's last
// transfer (mode end), keeps the file's folder as the dialog's next start, and says what it added or why it
// refused. Never throws.
TEInvoiceStepResult EnrichEInvoiceStep(TFinalInvoiceSession& session, const std::string& xmlFile);
// The step for a job and its result document file, without the setting.
TEInvoiceStepResult EnrichJobEInvoice(const TBLJSONObject& job, const std::string& resultFile, const std::string& xmlFile);

}  // namespace zr
