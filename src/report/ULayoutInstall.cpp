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
#include <string_view>

namespace zr {

namespace {

constexpr const char* kModifiedPrefix = "Modifed.";
constexpr const char* kBandFileName = "band.txt";
constexpr const char* kDiagnosticsFolder = "DetailedScripts";
constexpr size_t kExcerptLength = 500;
// The end of a script's stored form, and the element that says tokens were left out before it.
constexpr std::string_view kStoredFormEnd = "  </tokens>\r\n</script>\r\n";
constexpr std::string_view kStoredFormCut = "    <cut/>\r\n";

// The messages name these bounds.
static_assert(kMaxInflatedBlobSize == 64u * 1024u * 1024u, "reportmsg::kLayoutTooLarge names 64 MB");
static_assert(kMaxLayoutScripts == 1000, "reportmsg::kTooManyLayoutScripts names 1000");
static_assert(kMaxScriptListBytes == 4u * 1024u * 1024u, "reportmsg::kScriptListTooLarge names 4 MB");

// A text searched for many names ignoring letter case: it is upper-cased once, not once per name (a
// layout's text may be megabytes long, and it is searched for every script).
class TCaseFreeText {
public:
    explicit TCaseFreeText(const std::string& text) : upper_(UpperCase(text)) {}
    // Where `what` first occurs; npos for an empty name, which occurs nowhere.
    size_t Find(const std::string& what) const {
        return what.empty() ? std::string::npos : upper_.find(UpperCase(what));
    }

private:
    std::string upper_;
};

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

// The script list of a second part (at least 50 lines), refused beyond its bounds before it is decoded
// any further than the bound: unescaping only shortens, so the stored line bounds every script's size.
std::vector<TLayoutScript> BoundedScriptList(const std::vector<std::string>& second, const std::string& origin) {
    const std::string& line = second.at(kScriptListLine);
    if (line.size() > kMaxScriptListBytes) throw ELayoutError(reportmsg::kScriptListTooLarge + origin);
    std::vector<TLayoutScript> scripts = DecodeScriptList(line, kMaxLayoutScripts + 1);
    if (scripts.size() > kMaxLayoutScripts) throw ELayoutError(reportmsg::kTooManyLayoutScripts + origin);
    return scripts;
}

std::string MainLayoutRows(const std::string& which) { return "Hauptlayout (Setup, Ident " + which + ")"; }

// The size of an existing file; 0 when it cannot be opened (reading it then says why).
int64_t FileSizeOf(const std::string& file) {
    const TNativeFile opened = TNativeFile::OpenForReading(file);
    return opened.IsOpen() ? opened.Size() : 0;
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

// The ".pas" diagnostic of a script: its name, where the modified layout text names it (or that it does
// not), and its code.
std::string ScriptDiagnostic(const TLayoutScript& script, const std::string& modifiedText, size_t at) {
    std::string text = "// " + script.name + "\r\n";
    if (at == std::string::npos) {
        text += "(** not found in report **)";
    } else {
        text += "(**\r\n" + modifiedText.substr(at, kExcerptLength) + "\r\n**)";
    }
    return text + "\r\n" + script.code;
}

// For every merged script "<name>.pas", and for one the layout text names "<name>.xml" with its stored
// form. Together they stay within kMaxInflatedBlobSize: the stored form is many times its script's size,
// and what a blob inflates to must not come out larger on the disk. They are work files, written without
// waiting for the disk one by one.
void WriteDiagnostics(const std::vector<TLayoutScript>& scripts, const std::string& modifiedText,
                      const std::string& folder) {
    const TCaseFreeText searched(modifiedText);
    size_t budget = kMaxInflatedBlobSize;
    const auto write = [&](const std::string& bytes, const std::string& file) {
        if (bytes.size() > budget) return false;
        budget -= bytes.size();
        SaveWorkFileRetry(bytes, file);
        return true;
    };
    for (const TLayoutScript& script : scripts) {
        const std::string base = folder + SanitizeKey(script.name);
        const size_t at = searched.Find(script.name);
        if (!write(ScriptDiagnostic(script, modifiedText, at), base + ".pas")) return;
        if (at != std::string::npos && !write(ScriptStoredForm(script.name, script.code, budget), base + ".xml")) return;
    }
}

// The layout pair shipped in the program's "zr" folder.
TLayoutParts ReadShippedLayout() {
    TLayoutParts shipped;
    shipped.origin = ShippedFilesFolder() + LayoutFileName(".da1");
    const std::string second = ShippedFilesFolder() + LayoutFileName(".da2");
    CheckReadableFile(shipped.origin);
    LoadLinesRetry(shipped.first, shipped.origin);
    CheckReadableFile(second);
    LoadLinesRetry(shipped.second, second);
    return shipped;
}

// Copies the merged pair to its targets; half a pair must not stay: the next job load would take it for an
// installed layout once the other half appeared, and Brelmo cannot print with it meanwhile.
void CopyPair(const std::string& modified1, const std::string& target1, const std::string& modified2,
              const std::string& target2) {
    if (!CopyFileRetry(modified1, target1)) throw ELayoutError(reportmsg::kLayoutCopyFailed + target1);
    if (!CopyFileRetry(modified2, target2)) {
        DeleteFileRetry(target1);
        throw ELayoutError(reportmsg::kLayoutCopyFailed + target2);
    }
}

}  // namespace

// The runner already queries the job's database folder; the main layout has no name of its own.
TLayoutParts TMainLayoutSource::LoadLayouts(const std::string&, const std::string&) {
    TLayoutParts parts;
    parts.origin = MainLayoutRows("31 und 32");
    TVirtualDataSet table;
    parts.errorText = runner_.Run(kMainLayoutQuery, table);
    if (!parts.errorText.empty()) return parts;
    bool found31 = false, found32 = false;
    const TField* ident = table.FindField("Ident");
    const TField* logo = table.FindField("logo");
    for (table.First(); ident && logo && !table.Eof(); table.Next()) {
        const std::string row = ident->AsString();
        if (row != "31" && row != "32") continue;
        std::string text;
        if (!logo->IsNull() && !TryInflateBlob(logo->AsString(), text)) {
            parts.errorText = reportmsg::kLayoutTooLarge + MainLayoutRows(row);
            return parts;
        }
        (row == "31" ? parts.first : parts.second) = SplitLines(text);
        (row == "31" ? found31 : found32) = true;
    }
    if (!found31 || !found32)
        parts.errorText = reportmsg::kMainLayoutMissing + std::string(!found31 && !found32 ? "31 und 32" : !found31 ? "31" : "32");
    return parts;
}

TLayoutParts TNamedLayoutSource::LoadLayouts(const std::string& dbPath, const std::string& layoutName) {
    const std::string base = EnsureTrailingBackslash(dbPath) + layoutName;
    TLayoutParts parts;
    parts.origin = base + kLayoutSuffix1;
    const std::string second = base + kLayoutSuffix2;
    for (const std::string& file : {parts.origin, second}) {
        if (!FileExistsEx(file)) parts.errorText = reportmsg::kLayoutNotFound + file;
        else if (FileSizeOf(file) > static_cast<int64_t>(kMaxInflatedBlobSize)) parts.errorText = reportmsg::kLayoutTooLarge + file;
        if (!parts.errorText.empty()) return parts;
    }
    LoadLinesRetry(parts.first, parts.origin);
    LoadLinesRetry(parts.second, second);
    return parts;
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

TSpecialLayout MergeSpecialLayout(const TLayoutParts& customer, const TLayoutParts& shipped) {
    TSpecialLayout layout;
    layout.band = CutSumBand(JoinLines(shipped.first));
    if (layout.band.empty()) throw ELayoutError(reportmsg::kShippedLayoutBroken + shipped.origin);
    const std::string customerText = JoinLines(customer.first);
    // A copy whose sum section could not be replaced would print no payments, and the user would be told
    // that a special layout was made.
    const std::string ownBand = CutSumBand(customerText);
    if (ownBand.empty()) throw ELayoutError(reportmsg::kLayoutWithoutSumBand + customer.origin);
    layout.first = ReplaceSumBand(customerText, layout.band);

    // The customer's own sum section goes; so do the scripts that only it used.
    layout.second = WithMinLines(customer.second);
    const TCaseFreeText ownBandText(ownBand);
    for (TLayoutScript& script : BoundedScriptList(layout.second, customer.origin))
        if (ownBandText.Find(script.name) == std::string::npos) layout.scripts.push_back(std::move(script));
    for (TLayoutScript& script : BoundedScriptList(WithMinLines(shipped.second), shipped.origin))
        layout.scripts.push_back(std::move(script));
    layout.second[kScriptListLine] = EncodeScriptList(layout.scripts);
    return layout;
}

TLayoutInstallResult InstallSpecialLayout(TLayoutSource& source, const std::string& dbPath,
                                          const std::string& layoutName) {
    const std::string createdName = layoutName + kCreatedLayoutSuffix;
    const std::string target1Name = createdName + kLayoutSuffix1;
    const std::string target2Name = createdName + kLayoutSuffix2;
    const std::string folder = EnsureTrailingBackslash(dbPath);
    const std::string target1 = folder + target1Name;
    const std::string target2 = folder + target2Name;
    if (FileExistsEx(target1) && FileExistsEx(target2)) return {};
    try {
        const std::string work = ReportWorkFolder();
        DeleteFolderTree(work, true);
        ForceFolders(work);

        const TLayoutParts customer = source.LoadLayouts(folder, layoutName);
        if (!customer.errorText.empty()) return {{}, customer.errorText};
        SaveLinesRetry(customer.first, work + target1Name);
        SaveLinesRetry(customer.second, work + target2Name);

        const TSpecialLayout layout = MergeSpecialLayout(customer, ReadShippedLayout());
        SaveStreamRetry(layout.band, work + kBandFileName);
        const std::string modified1 = work + kModifiedPrefix + LayoutFileName(".da1");
        const std::string modified2 = work + kModifiedPrefix + LayoutFileName(".da2");
        SaveLinesRetry(SplitLines(layout.first), modified1);
        SaveLinesRetry(layout.second, modified2);
        WriteDiagnostics(layout.scripts, layout.first, work + kDiagnosticsFolder + kPathDelim);

        CopyPair(modified1, target1, modified2, target2);
        return {createdName, {}};
    } catch (const std::exception& e) {
        return {{}, e.what()};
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

std::string ScriptStoredForm(const std::string& name, const std::string& code, size_t maxBytes) {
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
            std::string element = "    <t row=\"" + std::to_string(token.row) + "\" col=\"" +
                                  std::to_string(token.col) + "\">" + XmlEscaped(text) + "</t>\r\n";
            if (xml.size() + element.size() + kStoredFormEnd.size() + kStoredFormCut.size() > maxBytes) {
                xml += kStoredFormCut;
                break;
            }
            xml += element;
        }
    } catch (const EScriptError&) {
        // The error above already says where the text stops being readable.
    }
    return xml + std::string(kStoredFormEnd);
}

}  // namespace zr
