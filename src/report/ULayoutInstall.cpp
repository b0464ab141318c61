#include "report/ULayoutInstall.h"

#include "calc/UBlobContents.h"
#include "hostlink/UQueryRunner.h"
#include "data/files/UFileNames.h"
#include "data/files/UFileServices.h"
#include "data/files/UFolders.h"
#include "data/table/UVirtualDataset.h"
#include "platform/UPlatformFiles.h"
#include "report/UReportMessages.h"
#include "report/UScriptList.h"
#include "script/UScriptError.h"
#include "script/UScriptLexer.h"
#include "script/UScriptParser.h"
#include "text/UCodePage.h"
#include "text/UTextUtils.h"

#include <algorithm>
#include <exception>

namespace zr {

namespace {

constexpr const char* kModifiedPrefix = "Modifed.";
constexpr const char* kBandFileName = "band.txt";
constexpr const char* kDiagnosticsFolder = "DetailedScripts";
constexpr size_t kExcerptLength = 500;

size_t FindIgnoreCase(const std::string& text, const std::string& what) {
    if (what.empty()) return std::string::npos;
    return UpperCase(text).find(UpperCase(what));
}

// [start of the first start marker, end of the next end marker), or npos when either is missing.
bool FindSumBand(const std::string& text, size_t& start, size_t& innerStart, size_t& innerEnd, size_t& end) {
    const std::string startMarker = kSumBandStart;
    const std::string endMarker = kSumBandEnd;
    start = text.find(startMarker);
    if (start == std::string::npos) return false;
    innerStart = start + startMarker.size();
    innerEnd = text.find(endMarker, innerStart);
    if (innerEnd == std::string::npos) return false;
    end = innerEnd + endMarker.size();
    return true;
}

std::vector<std::string> WithMinLines(std::vector<std::string> lines) {
    if (lines.size() < kLayoutMinLines) lines.resize(kLayoutMinLines);
    return lines;
}

std::string XmlEscaped(std::string_view text) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default:
                if (c < 0x20 && c != '\t' && c != '\r' && c != '\n') {
                    out += "&#x";
                    out += kHex[c >> 4];
                    out += kHex[c & 15];
                    out += ';';
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out;
}

void WriteDiagnostics(const std::vector<TLayoutScript>& scripts, const std::string& modifiedText,
                      const std::string& folder) {
    for (const TLayoutScript& script : scripts) {
        const std::string base = folder + SanitizeKey(script.name);
        std::string text = "// " + script.name + "\r\n";
        const size_t at = FindIgnoreCase(modifiedText, script.name);
        if (at == std::string::npos) {
            text += "(** not found in report **)";
        } else {
            text += "(**\r\n" + modifiedText.substr(at, kExcerptLength) + "\r\n**)";
        }
        text += "\r\n" + script.code;
        SaveStreamRetry(text, base + ".pas");
        if (at != std::string::npos) SaveStreamRetry(ScriptStoredForm(script.name, script.code), base + ".xml");
    }
}

}  // namespace

// The runner already queries the job's database folder; the main layout has no name of its own.
bool TMainLayoutSource::LoadLayouts(const std::string&, const std::string&, std::vector<std::string>& secondPart,
                                    std::vector<std::string>& firstPart) {
    TVirtualDataSet table;
    const std::string error = runner_.Run(kMainLayoutQuery, table);
    if (!error.empty()) {
        SetErrorText(error);
        return false;
    }
    firstPart.clear();
    secondPart.clear();
    const TField* ident = table.FindField("Ident");
    const TField* logo = table.FindField("logo");
    if (!ident || !logo) return true;
    for (table.First(); !table.Eof(); table.Next()) {
        const std::string text = logo->IsNull() ? std::string() : InflateBlob(logo->AsString());
        if (ident->AsString() == "31") firstPart = SplitLines(text);
        if (ident->AsString() == "32") secondPart = SplitLines(text);
    }
    return true;
}

bool TNamedLayoutSource::LoadLayouts(const std::string& dbPath, const std::string& layoutName,
                                     std::vector<std::string>& secondPart, std::vector<std::string>& firstPart) {
    const std::string base = EnsureTrailingBackslash(dbPath) + layoutName;
    const std::string file1 = base + kLayoutSuffix1;
    const std::string file2 = base + kLayoutSuffix2;
    if (!FileExistsEx(file1) || !FileExistsEx(file2)) return false;
    firstPart.clear();
    secondPart.clear();
    LoadLinesRetry(firstPart, file1);
    LoadLinesRetry(secondPart, file2);
    return true;
}

std::string CutSumBand(const std::string& text) {
    size_t start, innerStart, innerEnd, end;
    if (!FindSumBand(text, start, innerStart, innerEnd, end)) return {};
    return std::string(kSumBandStart) + "\r\n" + text.substr(innerStart, innerEnd - innerStart) + "\r\n" + kSumBandEnd;
}

std::string ReplaceSumBand(const std::string& text, const std::string& band) {
    size_t start, innerStart, innerEnd, end;
    if (!FindSumBand(text, start, innerStart, innerEnd, end)) return text;
    return text.substr(0, start) + band + text.substr(end);
}

bool InstallSpecialLayout(TLayoutSource& source, const std::string& dbPath, const std::string& layoutName,
                          std::string& createdName) {
    const std::string createdBase = layoutName + kCreatedLayoutSuffix;
    const std::string target1Name = createdBase + kLayoutSuffix1;
    const std::string target2Name = createdBase + kLayoutSuffix2;
    const std::string folder = EnsureTrailingBackslash(dbPath);
    const std::string target1 = folder + target1Name;
    const std::string target2 = folder + target2Name;
    if (FileExistsEx(target1) && FileExistsEx(target2)) return false;
    try {
        const std::string work = ReportWorkFolder();
        DeleteFolderTree(work, true);
        ForceFolders(work);

        std::vector<std::string> p1, p2;
        if (!source.LoadLayouts(folder, layoutName, p2, p1)) return false;
        SaveLinesRetry(p1, work + target1Name);
        SaveLinesRetry(p2, work + target2Name);

        const std::string shipped1 = ShippedFilesFolder() + LayoutFileName(".da1");
        const std::string shipped2 = ShippedFilesFolder() + LayoutFileName(".da2");
        std::vector<std::string> shippedLines;
        CheckReadableFile(shipped1);
        LoadLinesRetry(shippedLines, shipped1);
        const std::string band = CutSumBand(JoinLines(shippedLines));
        // Without its sum section the shipped layout would install a copy that cannot print the payments,
        // and the user would be told otherwise.
        if (band.empty()) throw std::runtime_error(reportmsg::kShippedLayoutBroken + shipped1);
        SaveStreamRetry(band, work + kBandFileName);
        const std::string p1Text = JoinLines(p1);
        const std::string modified1 = ReplaceSumBand(p1Text, band);
        const std::string modified1File = work + kModifiedPrefix + LayoutFileName(".da1");
        SaveLinesRetry(SplitLines(modified1), modified1File);

        CheckReadableFile(shipped2);
        std::vector<std::string> shipped2Lines;
        LoadLinesRetry(shipped2Lines, shipped2);
        shipped2Lines = WithMinLines(std::move(shipped2Lines));
        p2 = WithMinLines(std::move(p2));
        // The customer's own sum section goes; so do the scripts that only it used.
        const std::string ownBand = CutSumBand(p1Text);
        std::vector<TLayoutScript> scripts;
        for (TLayoutScript& script : DecodeScriptList(p2[kScriptListLine]))
            if (FindIgnoreCase(ownBand, script.name) == std::string::npos) scripts.push_back(std::move(script));
        for (TLayoutScript& script : DecodeScriptList(shipped2Lines[kScriptListLine])) scripts.push_back(std::move(script));
        p2[kScriptListLine] = EncodeScriptList(scripts);
        const std::string modified2File = work + kModifiedPrefix + LayoutFileName(".da2");
        SaveLinesRetry(p2, modified2File);

        WriteDiagnostics(scripts, modified1, work + kDiagnosticsFolder + kPathDelim);

        if (!CopyFileRetry(modified1File, target1)) throw std::runtime_error(reportmsg::kLayoutCopyFailed + target1);
        if (!CopyFileRetry(modified2File, target2)) {
            // Half a pair must not stay: the next job load would take it for an installed layout only
            // once the other half appeared, and Brelmo cannot print with it meanwhile.
            DeleteFileRetry(target1);
            throw std::runtime_error(reportmsg::kLayoutCopyFailed + target2);
        }
        createdName = createdBase;
        return true;
    } catch (const std::exception& e) {
        source.SetErrorText(e.what());
        return false;
    }
}

std::vector<std::string> ListConvertibleLayouts(const std::string& dbPath) {
    const std::string suffix = UpperCase(kLayoutSuffix1);
    const std::string created = UpperCase(kCreatedLayoutSuffix);
    std::vector<std::string> names;
    for (const TFolderEntry& entry : ListFolder(EnsureTrailingBackslash(dbPath))) {
        if (entry.folder) continue;
        const std::string upper = UpperCase(entry.name);
        if (upper.size() <= suffix.size() || upper.compare(upper.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string name = entry.name.substr(0, entry.name.size() - suffix.size());
        if (UpperCase(name).find(created) != std::string::npos) continue;
        names.push_back(name);
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
    return names;
}

std::string ScriptStoredForm(const std::string& name, const std::string& code) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<script name=\"" + XmlEscaped(name) + "\">\r\n";
    try {
        const TAstProgram program = ParseProgram(code, name, false);
        for (const auto& routine : program.decls.routines) {
            xml += "  <routine name=\"" + XmlEscaped(routine->name.name) + "\" kind=\"" +
                   (routine->isFunction ? "function" : "procedure") + "\" params=\"" +
                   std::to_string(routine->params.size()) + "\" row=\"" + std::to_string(routine->name.pos.row) +
                   "\" col=\"" + std::to_string(routine->name.pos.col) + "\"/>\r\n";
        }
    } catch (const EScriptError& e) {
        xml += "  <error row=\"" + std::to_string(e.Row()) + "\" col=\"" + std::to_string(e.Col()) + "\">" +
               XmlEscaped(e.what()) + "</error>\r\n";
    }
    xml += "  <tokens>\r\n";
    try {
        TTokenStream tokens(code, name);
        for (TToken token = tokens.Next(); token.kind != TTok::Eof; token = tokens.Next()) {
            std::string text;
            switch (token.kind) {
                case TTok::Ident: text = token.text; break;
                case TTok::String: text = "'" + token.text + "'"; break;
                case TTok::Int: text = std::to_string(token.intValue); break;
                case TTok::Real: text = std::to_string(token.realValue); break;
                default: text = TokenDisplay(token.kind);
            }
            xml += "    <t row=\"" + std::to_string(token.row) + "\" col=\"" + std::to_string(token.col) + "\">" +
                   XmlEscaped(text) + "</t>\r\n";
        }
    } catch (const EScriptError&) {
        // The error above already says where the text stops being readable.
    }
    return xml + "  </tokens>\r\n</script>\r\n";
}

}  // namespace zr
