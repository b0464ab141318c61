// RunTemplate: renders the listing of a final invoice from the report template. The template reads the
// result document and the job through the function library and emits HTML; a listing writer lays that
// out and saves it (".rvf"). A failing template does not fail the run: its error text becomes the result
// and the content of the output document.
#pragma once

#include "report/UScriptHost.h"
#include "report/UTemplateFunctions.h"

#include <functional>
#include <string>
#include <vector>

namespace zr {

class TBLJSONObject;
class TFastJSON;
class TListingWriter;
class TScriptEngine;

// Runs the script part of a template run with a stop of its own: the program watches each run (its run
// window with "Abbrechen" lives exactly as long as the run) and hands `run` the stop that window sets.
using TScriptWatch = std::function<void(const std::function<void(const TScriptStop& stop)>& run)>;

// What a run borrows from the program around it.
struct TTemplateHost {
    TListingWriter* writer = nullptr;  // lays out and saves the listing; required
    // Registers the dialog classes (forms and controls) shown by the GUI; empty where there is no display,
    // and templates then cannot create dialogs.
    TScriptPrepare registerClasses;
    TScriptStop stop;  // ends a template that does not end by itself
    // When set, every run goes through it and runs with the stop it gives instead of `stop`.
    TScriptWatch watch;
};

struct TTemplateRunResult {
    std::string errorText;  // empty when the template ran cleanly
    int errorCol = 0;       // position of a compile error, else 0
    int errorRow = 0;
    TScriptError runError;  // a run-time error with its position (a cancelled run too); kind None otherwise
};

// Registers the function library under its declarations in `engine`.
void RegisterTemplateFunctions(TScriptEngine& engine);

// The script part of a run: the library and the host's classes registered, `script` run over `data`
// (which receives the HTML and the default font). `fileName` names the template (for `uses`). Gives the
// error list (empty on success) and the position of a compile error.
struct TTemplateScriptOutcome {
    std::vector<std::string> errors;
    TScriptErrorPos pos;
    TScriptError runError;
};
TTemplateScriptOutcome RunTemplateScript(const std::string& script, const std::string& fileName, TScriptData& data,
                                         const TScriptPrepare& registerClasses, const TScriptStop& stop = {});

// The HTML that shows an error text in the output document: the text escaped, line breaks kept.
std::string ErrorTextAsHtml(const std::string& errorText);

// Runs the user template of the database folder (ReadTemplate) over the result and the job and saves the
// listing at `outputPath`. On a script error the error list (joined by CR LF) is the error text, and the
// document shows it in Tahoma 12 instead of the listing. Failures to read the template or to save the
// document are thrown.
TTemplateRunResult RunTemplate(const std::string& dbPath, const TTemplateHost& host, const std::string& outputPath,
                               TFastJSON& result, TBLJSONObject& job);
// As RunTemplate with a given template text (lines joined by CR LF) instead of the user template.
TTemplateRunResult RunTemplateText(const std::string& script, const std::string& fileName, const TTemplateHost& host,
                                   const std::string& outputPath, TFastJSON& result, TBLJSONObject& job);

}  // namespace zr
