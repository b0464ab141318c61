#include "shell/UListingRun.h"

#include "report/UReportRun.h"
#include "report/UTemplateFiles.h"

namespace zr {

TListingOutcome RunListingTemplate(const TTemplateHost& host, const std::string& dbPath, const std::string& outputPath,
                                   TFastJSON& result, TBLJSONObject& job) {
    TTemplateRunResult run = RunTemplate(dbPath, host, outputPath, result, job);
    TListingOutcome outcome;
    outcome.errorText = run.errorText;
    outcome.col = run.errorCol;
    outcome.row = run.errorRow;
    // A run-time error inside a used unit has no place in the template the editor opens; one in the template
    // itself names the template's file (or none, for a text run without a file).
    const bool inTemplate = run.runError.fileName.empty() || run.runError.fileName == UserTemplateFile(dbPath);
    if (outcome.col == 0 && outcome.row == 0 && run.runError && inTemplate) {
        outcome.col = run.runError.col;
        outcome.row = run.runError.row;
    }
    return outcome;
}

}  // namespace zr
