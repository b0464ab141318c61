/*
 * Connects the final-invoice session to the e-invoice enrichment. The job folder's "j1.json" (the
 * computed result document) decides whether the step is offered. EnrichJobEInvoice loads that
 * document, has EnrichEInvoiceFile write the enriched copy in end-deduction mode, and turns the
 * outcome or the exception into mini-HTML for the message window.
 */
#include "shell/UEInvoiceStep.h"

#include "data/files/UFileNames.h"
#include "data/files/UFileServices.h"
#include "data/files/UFolders.h"
#include "data/json/UFastJSON.h"
#include "einvoice/UEInvoiceEnrich.h"
#include "shell/UFinalInvoiceSession.h"
#include "shell/USettingsStore.h"
#include "text/UTextUtils.h"

#include <exception>

namespace zr {
namespace {

constexpr const char* kFolderSetting = "EInvoiceFolder";

// The name is empty while the database path or the LUID is unknown. CanEnrichEInvoice is then
// false, and EnrichJobEInvoice computes with an unloaded result document.
std::string ResultFile(const TFinalInvoiceSession& session) {
    if (session.DBPath().empty() || session.JobLUID().empty()) return {};
    return JobFolder(session.DBPath(), session.JobLUID(), false) + "j1.json";
}

}  // namespace

bool CanEnrichEInvoice(const TFinalInvoiceSession& session) {
    const std::string file = ResultFile(session);
    return !file.empty() && FileExistsEx(file);
}

std::string EInvoiceStartFolder() { return ReadTextSetting(kFolderSetting, ""); }

TEInvoiceStepResult EnrichEInvoiceStep(TFinalInvoiceSession& session, const std::string& xmlFile) {
    // The folder is remembered before the enrichment runs, so even a refused file sets the
    // dialog's next start.
    WriteTextSetting(kFolderSetting, ExtractFilePath(xmlFile));
    return EnrichJobEInvoice(session.Job(), ResultFile(session), xmlFile);
}

// written and outFile are set only after EnrichEInvoiceFile has returned. On an exception, html
// carries its message and written stays false.
TEInvoiceStepResult EnrichJobEInvoice(const TBLJSONObject& job, const std::string& resultFile, const std::string& xmlFile) {
    TEInvoiceStepResult result;
    try {
        TFastJSON lastResult;
        if (!resultFile.empty()) lastResult.LoadFromFile(resultFile, true, true);
        const std::string outFile = EnrichedFileName(xmlFile);
        TEnrichOutcome outcome = EnrichEInvoiceFile(xmlFile, outFile, job, lastResult, TDeductionMode::End, false, {});
        result.written = true;
        result.outFile = outFile;
        result.html = "E-Rechnung erg\xE4nzt:</b> " + HtmlEscaped(ExtractFileName(outFile)) + "<br>";
        // Each line is HTML-escaped, so markup in a file name or notice is shown as text.
        for (const std::string& line : outcome.added) result.html += "<IND x=\"3\">- " + HtmlEscaped(line) + "<br>";
        for (const std::string& line : outcome.notices) result.html += "<IND x=\"3\">" + HtmlEscaped(line) + "<br>";
    } catch (const std::exception& e) {
        result.html = "Die E-Rechnung wurde nicht erg\xE4nzt.</b><br>" + HtmlEscaped(e.what());
    }
    return result;
}

}  // namespace zr
