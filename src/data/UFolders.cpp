/*
 * Builds the program's folder and file paths: small path-text helpers, a private per-user temp
 * root, a client root under the shared documents folder, and a per-database storage tree in which
 * each job key has its own folder. Most folder getters pass their path through Created, which
 * makes the folder before returning it; JobFolder with create false, SettingsFolder and
 * ShippedFilesFolder only compose the path. Keys pass through SanitizeKey before they become
 * folder names. Temp file names are the decimal ELF hash of fresh GUID text.
 */
#include "UFolders.h"

#include "UFileServices.h"
#include "platform/UGuid.h"
#include "platform/UOSError.h"
#include "platform/UPlatformFiles.h"
#include "platform/UPlatformFolders.h"
#include "platform/UVersionInfo.h"
#include "text/UTextUtils.h"

namespace zr {
namespace {

constexpr const char* kSystemErrorPrefix = "Systemfehler:\r\n";
constexpr const char* kNoDocumentsFolder =
    "Der Ordner f\xFCr gemeinsame Dokumente ist unbekannt (weder XDG_DATA_HOME noch HOME sind gesetzt).";

constexpr const char* kClientRootName = "BL-ClientRoot";
constexpr const char* kProfileName = "default";
constexpr const char* kTempRootName = "BLTempDir";
constexpr const char* kStorageRootName = "PartPayMents";
constexpr const char* kLayoutBaseName = "endrechnung_automatisch_erstellt_superlayout";

// Always appends a delimiter, so it is used only on names known not to end in one.
std::string WithDelim(std::string path) {
    path += kPathDelim;
    return path;
}

// Returns the path whether or not ForceFolders could make the folder.
std::string Created(const std::string& folder) {
    ForceFolders(folder);
    return folder;
}

std::string StorageRootName(std::string_view dbPath) {
    // dbPath "/db" gives "/db/PartPayMents/".
    return WithDelim(EnsureTrailingBackslash(dbPath) + kStorageRootName);
}

std::string JobFolderName(std::string_view dbPath, std::string_view luid) {
    // Luid "a b/c" is cleaned to "abc", giving "/db/PartPayMents/Data/abc/"; an empty cleaned key
    // gives "Data//", whose trailing delimiters ForceFolders strips.
    return WithDelim(WithDelim(StorageRootName(dbPath) + "Data") + SanitizeKey(luid));
}

}  // namespace

std::string EnsureTrailingDelimiter(std::string_view path, TPathStyle style) {
    std::string result(path);
    // An empty path stays empty and gets no delimiter.
    if (result.empty()) return result;
    char delim = style == TPathStyle::Windows ? '\\' : '/';
    char last = result.back();
    if (last == delim) return result;
    // In Windows style a path ending in ':' is left as it is, and a single drive letter "C"
    // becomes "C:\".
    if (style == TPathStyle::Windows) {
        if (last == ':') return result;
        if (result.size() == 1 && ((last >= 'A' && last <= 'Z') || (last >= 'a' && last <= 'z')))
            return result + ":\\";
    }
    result += delim;
    return result;
}

std::string EnsureTrailingBackslash(std::string_view path) {
    return EnsureTrailingDelimiter(path, kPathDelim == '\\' ? TPathStyle::Windows : TPathStyle::Posix);
}

std::string ExtractFilePath(std::string_view path) {
    // The delimiter stays in the result: "a/b.txt" gives "a/", and a path with no delimiter gives
    // "".
    size_t at = path.rfind(kPathDelim);
    return at == std::string_view::npos ? std::string() : std::string(path.substr(0, at + 1));
}

std::string ExtractFileName(std::string_view path) {
    size_t at = path.rfind(kPathDelim);
    return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

std::string SanitizeKey(std::string_view text) {
    static constexpr std::string_view kForbidden = "\\?|><:/*\"";
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        unsigned char code = static_cast<unsigned char>(c);
        // Bytes 1 to 31, spaces and the forbidden characters are dropped; byte 0, byte 127 and
        // bytes above 127 are kept.
        if (code >= 1 && code <= 31) continue;
        if (c == ' ') continue;
        if (kForbidden.find(c) != std::string_view::npos) continue;
        result += c;
    }
    return std::string(Trim(result));
}

// Each byte shifts the hash 4 bits left; a set top nibble is folded into bits 4 to 7 and cleared,
// so the result stays below 2^28; "ab" gives 0x61, then 0x610 + 0x62 = 0x672.
uint32_t ElfHash(std::string_view bytes) {
    uint32_t h = 0;
    for (char c : bytes) {
        h = (h << 4) + static_cast<unsigned char>(c);
        uint32_t g = h & 0xF0000000u;
        if (g != 0) h ^= g >> 24;
        h &= ~g;
    }
    return h;
}

std::string NewTempNumber() {
    std::string guid = NewGuidText();
    // Skips the first character of the GUID text and hashes the next 36; the decimal result has at
    // most 9 digits.
    return std::to_string(ElfHash(std::string_view(guid).substr(1, 36)));
}

std::string ProgramVersionText() { return ExecutableFileVersion(); }

std::string ProgramFolder() { return ExecutableFolder(); }

std::string ClientRootFolder() {
    std::string documents = CommonDocumentsFolder();
    // With no documents folder there is no client root, so an EOSError is thrown instead.
    if (documents.empty()) throw EOSError(std::string(kSystemErrorPrefix) + kNoDocumentsFolder);
    return Created(WithDelim(WithDelim(EnsureTrailingBackslash(documents) + kClientRootName) + kProfileName));
}

std::string TempRootFolder() {
    std::string userTemp = EnsureTrailingBackslash(UserTempFolder());
    if (!FolderExistsEx(userTemp)) ForceFolders(userTemp);
    std::string root = WithDelim(userTemp + kTempRootName);
    // Query results, pipes and locks live here; another user must neither own nor read this folder.
    std::string problem = EnsurePrivateFolder(root);
    if (!problem.empty()) throw EOSError(kSystemErrorPrefix + problem);
    return root;
}

std::string TempFolder(std::string_view name) {
    std::string root = TempRootFolder();
    // An empty name returns the temp root itself.
    if (name.empty()) return root;
    return Created(WithDelim(root + std::string(name)));
}

std::string StorageRootFolder(std::string_view dbPath) { return Created(StorageRootName(dbPath)); }

std::string StorageDataFolder(std::string_view dbPath) {
    return Created(WithDelim(StorageRootName(dbPath) + "Data"));
}

std::string StorageTemplatesFolder(std::string_view dbPath) {
    return Created(WithDelim(StorageRootName(dbPath) + "Templates"));
}

std::string JobFolder(std::string_view dbPath, std::string_view luid, bool create) {
    std::string folder = JobFolderName(dbPath, luid);
    return create ? Created(folder) : folder;
}

std::string JobGridFile(std::string_view dbPath, std::string_view luid) {
    return JobFolder(dbPath, luid) + "v1.file";
}

std::string JobReportFile(std::string_view dbPath, std::string_view luid) {
    return JobFolder(dbPath, luid) + "v1.rvf";
}

std::string JobResultFile(std::string_view dbPath, std::string_view luid) {
    return JobFolder(dbPath, luid) + "j1.json";
}

std::string NotesFile(std::string_view dbPath, std::string_view linkUid) {
    // The linked-notes folder is made on every call, even when the note file does not exist yet.
    std::string folder = WithDelim(WithDelim(StorageRootName(dbPath) + "Data.Linked") + SanitizeKey(linkUid));
    return Created(folder) + "note.txt";
}

// The client root is made, but this settings folder inside it is not.
std::string SettingsFolder() { return WithDelim(ClientRootFolder() + "partpayments.root"); }

std::string UserModeIniFile() {
    std::string file = SettingsFolder() + "UserMode.INI";
    if (!FileExistsEx(file)) {
        std::string programFolder = ProgramFolder();
        std::string shipped = programFolder + "UserMode.INI";
        // The shipped default is copied only when the user's file is missing and the program
        // folder is known; a failed copy is ignored and the path is returned anyway.
        if (!programFolder.empty() && FileExistsEx(shipped)) CopyFileRetry(shipped, file);
    }
    return file;
}

std::string ColumnLayoutFile() { return SettingsFolder() + "v1.COL"; }

std::string SearchHistoryFile() { return SettingsFolder() + ".v1.json"; }

std::string TypeCaptionDataFile() { return SettingsFolder() + "v1.t"; }

std::string TypeCaptionTextFile() { return SettingsFolder() + "v1.txt"; }

std::string ExchangeServiceFile() { return TempRootFolder() + "BLX-EXCHANGELOCALSERVICE.TXT"; }

// Each call composes a new name without creating the file.
std::string NewQueryResultFile() { return TempRootFolder() + NewTempNumber(); }

std::string ReportWorkFolder() { return TempFolder("partpayments.report"); }

std::string QueryWorkFolder() { return TempFolder("json.query"); }

std::string CursorFolder() { return TempFolder("XCURSOR"); }

std::string ShippedFilesFolder() { return WithDelim(ProgramFolder() + "zr"); }

std::string LayoutFileName(std::string_view extension) { return kLayoutBaseName + std::string(extension); }

}  // namespace zr
