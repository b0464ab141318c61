// zrtool render, the part that loads the renderer: runs a report template over a job and a result document
// and writes the listing document (".rvf"), and on request the template's HTML and a PDF, so that a template
// author sees the printed listing without a transfer. It is the executable zrtool-render, which zrtool starts
// for "zrtool render": only this command needs Qt Gui, and loading it costs every other command more than its
// own work. Templates run without dialog classes here: the tools never link Qt Widgets.
//
// The template is FILE when --template is given. Otherwise it is the user template of the job's database
// folder, which is the job document's "DBPath" (root or order object) when it carries one, else the
// running host's answer to DBPATH; without either the command asks for --template. A template that runs
// longer than --time-limit SECONDS (default 60, 0 for none) is stopped and fails the rendering.
#include "render/ListingRender.h"
#include "render/TimeLimit.h"
#include "ZrToolCommand.h"

#include "data/files/UFileNames.h"
#include "data/files/UFileServices.h"
#include "data/files/UFolders.h"
#include "data/json/UBLJSONObject.h"
#include "data/json/UFastJSON.h"
#include "hostlink/UExchangeClient.h"
#include "report/render/UListingDocument.h"
#include "report/UReportRun.h"
#include "text/UTextUtils.h"

#include <QGuiApplication>

#include <cstdio>
#include <iostream>
#include <map>
#include <memory>

namespace zrtool {
namespace {

// Keeps the HTML handed to the document, then lays it out and saves it as the Qt writer does.
class TCapturingWriter : public zr::TQtListingWriter {
public:
    void WriteListing(const std::string& html, const std::string& fontName, int fontSize,
                      const std::string& outputPath) override {
        this->html = html;
        zr::TQtListingWriter::WriteListing(html, fontName, fontSize, outputPath);
    }
    std::string html;
};

// The text of `key` in a JSON object value, "" when the value is no object or has no such member.
std::string MemberText(const zr::TJsonValue* value, const char* key) {
    const zr::TJsonObject* object = value ? value->ObjectOrNull() : nullptr;
    const zr::TJsonValue* member = object ? object->Find(key) : nullptr;
    if (!member || member->ObjectOrNull() || member->ArrayOrNull()) return std::string();
    return member->AsString();
}

// The database folder: the job's "DBPath", else the host's DBPATH answer; "" when neither is there.
std::string FindDatabaseFolder(zr::TBLJSONObject& job) {
    std::string folder;
    zr::TFastJSON& document = job.Document();
    if (document.StructType() == zr::jsObject) {
        const zr::TJsonValue* member = document.RootObject().Find("DBPath");
        if (member && !member->ObjectOrNull() && !member->ArrayOrNull()) folder = member->AsString();
    }
    if (folder.empty()) folder = MemberText(job.Order(), "DBPath");
    if (folder.empty()) folder = zr::ReadIPCValueSync(zr::kCmdDBPath);
    return folder.empty() ? folder : zr::EnsureTrailingBackslash(folder);
}

bool ParseOptions(const Args& args, std::map<std::string, std::string>& options) {
    static const char* const known[] = {"--job", "--result", "--template", "--out", "--html", "--pdf", kTimeLimitOption};
    for (size_t i = 0; i < args.size(); i += 2) {
        bool ok = false;
        for (const char* name : known) ok = ok || args[i] == name;
        if (!ok || i + 1 >= args.size() || options.count(args[i])) return false;
        options[args[i]] = args[i + 1];
    }
    return options.count("--job") && options.count("--result") && options.count("--out");
}

}  // namespace

int RenderListing(const Args& args) {
    std::map<std::string, std::string> options;
    if (!ParseOptions(args, options)) return UsageError("render", kRenderUsage);
    zr::TScriptStop stop;
    stop.timeLimit = kDefaultTimeLimit;
    if (options.count(kTimeLimitOption) && !ParseTimeLimit(options[kTimeLimitOption], stop.timeLimit))
        return UsageError("render", kRenderUsage);

    // A missing input is named as what it should have been; a folder, pipe or device is no file.
    auto present = [](const std::string& path) { return zr::FileExistsEx(path) || zr::FolderExistsEx(path); };
    if (!present(options["--job"])) {
        std::cerr << "zrtool render: no job document " << options["--job"] << "\n";
        return kExitFailure;
    }
    if (!CheckInputFile(options["--job"])) return kExitFailure;
    zr::TBLJSONObject job;
    try {
        job.Load(options["--job"], false);
    } catch (const std::exception&) {
        // A job without order or address still renders; the template then reads those as empty.
    }
    // A result document that does not parse would render an empty listing as if all were well.
    zr::TFastJSON result;
    std::string resultText;
    if (!present(options["--result"])) {
        std::cerr << "zrtool render: no result document " << options["--result"] << "\n";
        return kExitFailure;
    }
    if (!ReadInputFile(options["--result"], resultText)) return kExitFailure;
    try {
        result.Parse(resultText.substr(0, resultText.find('\0')));
    } catch (const std::exception& e) {
        PrintError("Ergebnisdokument " + options["--result"] + " nicht lesbar: " + e.what());
        return kExitFailure;
    }

    std::string script;
    std::string fileName;
    if (options.count("--template")) {
        fileName = options["--template"];
        if (!present(fileName)) {
            std::cerr << "zrtool render: no template " << fileName << "\n";
            return kExitFailure;
        }
        if (!CheckInputFile(fileName)) return kExitFailure;
        std::vector<std::string> lines;
        zr::LoadLinesRetry(lines, fileName);
        script = zr::JoinLines(lines);
    }

    std::string dbPath;
    if (!options.count("--template")) {
        dbPath = FindDatabaseFolder(job);
        if (dbPath.empty()) {
            std::cerr << "zrtool render: the job names no database folder and no host answers DBPATH; "
                         "give --template FILE\n";
            return kExitUsage;
        }
    }

    // Layout needs a GUI application, not a display. Qt's own notes about the session (no runtime
    // folder and the like) would only clutter the error output that authors read.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << message.toStdString() << "\n";
    });
    int argc = 1;
    char name[] = "zrtool";
    char* argv[] = {name, nullptr};
    QGuiApplication application(argc, argv);

    TCapturingWriter writer;
    zr::TTemplateHost host;
    host.writer = &writer;
    host.stop = stop;
    const zr::TTemplateRunResult run =
        options.count("--template") ? zr::RunTemplateText(script, fileName, host, options["--out"], result, job)
                                    : zr::RunTemplate(dbPath, host, options["--out"], result, job);

    if (options.count("--html")) zr::SaveStreamRetry(writer.html, options["--html"]);
    if (options.count("--pdf")) zr::SaveListingPdf(*writer.LastDocument(), options["--pdf"]);
    if (!run.errorText.empty()) {
        PrintError(run.errorText);
        // The run-time error text quotes the whole template; its position comes last, where it is seen.
        if (run.runError)
            PrintError(std::to_string(run.runError.row) + ":" + std::to_string(run.runError.col) + ": " + run.runError.message);
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace zrtool
