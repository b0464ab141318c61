/*
 * Runs a report template's script and turns its outcome into the saved listing. RunTemplate joins
 * the template's lines and hands them to RunTemplateText. RunTemplateText points the script data
 * at the result and the job, and runs RunTemplateScript either directly with the host's stop or
 * through the host's watch. It then gives the listing writer one of two things: the script's HTML
 * in its default font, or the escaped error text in the error font. In the engine that RunScript
 * prepares, RunTemplateScript registers the function library, the database classes and the host's
 * classes, in that order.
 */
#include "report/UReportRun.h"

#include "data/json/UBLJSONObject.h"
#include "data/json/UFastJSON.h"
#include "report/UListingWriter.h"
#include "report/UReportMessages.h"
#include "report/UScriptDBClasses.h"
#include "report/UTemplateFiles.h"
#include "script/UScriptEngine.h"

#include <stdexcept>

namespace zr {

void RegisterTemplateFunctions(TScriptEngine& engine) {
    const auto& functions = TemplateFunctions();
    for (size_t i = 0; i < functions.size(); ++i) {
        // Each entry is bound by its index, so a call reaches CallTemplateFunction with the
        // position its declaration has in TemplateFunctions().
        engine.RegisterFunction(
            functions[i].declaration,
            [i](const std::string&, TScriptArgs& args) { return CallTemplateFunction(i, args); },
            functions[i].hint);
    }
}

TTemplateScriptOutcome RunTemplateScript(const std::string& script, const std::string& fileName, TScriptData& data,
                                         const TScriptPrepare& registerClasses, const TScriptStop& stop) {
    TTemplateScriptOutcome outcome;
    TScriptRunRecord record;
    record.fileName = fileName;
    record.stop = stop;
    // Lives until RunScript has returned, so it covers the whole run over `data`.
    TScriptDataScope scope(data);
    RunScript(script, record, outcome.errors, outcome.pos, [&registerClasses](TScriptEngine& engine) {
        RegisterTemplateFunctions(engine);
        RegisterDBClasses(engine);
        if (registerClasses) registerClasses(engine);
    });
    outcome.runError = std::move(record.runError);
    return outcome;
}

std::string ErrorTextAsHtml(const std::string& errorText) {
    // The error text quotes the script, whose strings are HTML: imported as it is, the document would show
    // the template's table instead of the error. So the text is shown as text.
    std::string html;
    // Leaves room for some escapes up front: a 400-character text reserves 450.
    html.reserve(errorText.size() + errorText.size() / 8);
    for (size_t i = 0; i < errorText.size(); ++i) {
        const char c = errorText[i];
        switch (c) {
        case '&': html += "&amp;"; break;
        case '<': html += "&lt;"; break;
        case '>': html += "&gt;"; break;
        case '"': html += "&quot;"; break;
        case '\r':
            // A CR LF pair becomes a single <br>, as does a lone CR or LF, so "a\r\nb" gives
            // "a<br>b".
            if (i + 1 < errorText.size() && errorText[i + 1] == '\n') ++i;
            html += "<br>";
            break;
        case '\n': html += "<br>"; break;
        default: html += c;
        }
    }
    return html;
}

TTemplateRunResult RunTemplateText(const std::string& script, const std::string& fileName, const TTemplateHost& host,
                                   const std::string& outputPath, TFastJSON& result, TBLJSONObject& job) {
    // Checked before anything runs, so a missing writer fails without running the script.
    if (!host.writer) throw std::invalid_argument("RunTemplate needs a listing writer");
    TScriptData data;
    data.result = &result;
    data.jobOrder = job.Order();
    data.jobAddress = job.Address();
    TTemplateScriptOutcome outcome;
    const auto runScript = [&](const TScriptStop& stop) {
        outcome = RunTemplateScript(script, fileName, data, host.registerClasses, stop);
    };
    // With a watch, the run happens inside it and uses the stop it hands over. Either way the
    // lambda fills `outcome`.
    if (host.watch) host.watch(runScript);
    else runScript(host.stop);

    TTemplateRunResult run;
    run.runError = outcome.runError;
    std::string html = std::move(data.output);
    std::string fontName = data.defaultFontName;
    int fontSize = data.defaultFontSize;
    // Only a non-empty error list replaces the listing; run.runError is passed on as it is.
    if (!outcome.errors.empty()) {
        for (const std::string& entry : outcome.errors) {
            if (!run.errorText.empty()) run.errorText += "\r\n";
            run.errorText += entry;
        }
        run.errorCol = outcome.pos.col;
        run.errorRow = outcome.pos.row;
        fontName = reportmsg::kErrorFontName;
        fontSize = reportmsg::kErrorFontSize;
        // The script's own HTML is dropped here, so nothing it emitted before failing reaches the
        // document.
        html = ErrorTextAsHtml(run.errorText);
    }
    host.writer->WriteListing(html, fontName, fontSize, outputPath);
    return run;
}

TTemplateRunResult RunTemplate(const std::string& dbPath, const TTemplateHost& host, const std::string& outputPath,
                               TFastJSON& result, TBLJSONObject& job) {
    std::vector<std::string> lines;
    ReadTemplate(dbPath, &lines);
    std::string script;
    for (const std::string& line : lines) {
        script += line;
        // Every line ends in CR LF, the last one included.
        script += "\r\n";
    }
    return RunTemplateText(script, UserTemplateFile(dbPath), host, outputPath, result, job);
}

}  // namespace zr
