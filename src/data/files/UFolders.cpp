/*
 * Builds the absolute paths of the program's folders and files from three bases: the common
 * documents folder, the user's temp folder and a database path passed in by the caller. Each
 * folder path is put together by appending a name and then the separator through WithDelim, so
 * every folder path ends in kPathDelim and file names are simply appended to it. Builders that go
 * through Created call ForceFolders on each call, so the folder is there before the path is
 * returned. Settings paths under SettingsFolder are not created. Every temp path goes through
 * TempRootFolder, which checks the root's ownership and mode before any subfolder or file name is
 * built on it.
 */
#include "data/files/UFolders.h"

#include "data/files/UFileNames.h"
#include "data/files/UFileServices.h"
#include "platform/UOSError.h"
#include "platform/UPlatformFiles.h"
#include "platform/UPlatformFolders.h"
#include "platform/UVersionInfo.h"

namespace zr {
namespace {

constexpr const char* kNoDocumentsFolder =
    "Der Ordner f\xFCr gemeinsame Dokumente ist unbekannt (weder XDG_DATA_HOME noch HOME sind gesetzt).";

constexpr const char* kClientRootName = "BL-ClientRoot";
constexpr const char* kProfileName = "default";
constexpr const char* kTempRootName = "BLTempDir";
constexpr const char* kStorageRootName = "PartPayMents";
constexpr const char* kLayoutBaseName = "endrechnung_automatisch_erstellt_superlayout";

// Takes the path by value and returns it, so calls nest: WithDelim(WithDelim(a + "x") + "y") gives
// a, then "x", the separator, "y" and the separator again.
std::string WithDelim(std::string path) {
    path += kPathDelim;
    return path;
}

// Calls ForceFolders and hands back the same path, so a builder can create the folder and return
// its path in one expression.
std::string Created(const std::string& folder) {
    ForceFolders(folder);
    return folder;
}

std::string StorageRootName(std::string_view dbPath) {
    return WithDelim(EnsureTrailingBackslash(dbPath) + kStorageRootName);
}

// Only builds the name. The job's part of the path is FileNameKey(luid), not the luid text as
// given.
std::string JobFolderName(std::string_view dbPath, std::string_view luid) {
    return WithDelim(WithDelim(StorageRootName(dbPath) + "Data") + FileNameKey(luid));
}

}  // namespace

std::string ProgramVersionText() { return ExecutableFileVersion(); }

std::string ProgramFolder() { return ExecutableFolder(); }

std::string ClientRootFolder() {
    std::string documents = CommonDocumentsFolder();
    // Throws rather than building a client root on an empty base.
    if (documents.empty()) throw EOSError(std::string(kSystemErrorPrefix) + kNoDocumentsFolder);
    return Created(WithDelim(WithDelim(EnsureTrailingBackslash(documents) + kClientRootName) + kProfileName));
}

std::string TempRootFolder() {
    std::string userTemp = EnsureTrailingBackslash(UserTempFolder());
    // The user temp folder is made when it is missing, before the root beneath it is checked.
    if (!FolderExistsEx(userTemp)) ForceFolders(userTemp);
    std::string root = WithDelim(userTemp + kTempRootName);
    // Query results, pipes and locks live here; another user must neither own nor read this folder.
    std::string problem = EnsurePrivateFolder(root);
    if (!problem.empty()) throw EOSError(kSystemErrorPrefix + problem);
    return root;
}

std::string TempFolder(std::string_view name) {
    std::string root = TempRootFolder();
    // An empty name returns the root itself, and no subfolder is made.
    if (name.empty()) return root;
    // The work folders belong to this program alone; a link in place of one would send its files (and the
    // emptying of the folder) elsewhere.
    const std::string folder = root + std::string(name);
    if (ReadPathAttributes(folder).link) RemoveFile(folder);
    return Created(WithDelim(folder));
}

std::string StorageRootFolder(std::string_view dbPath) { return Created(StorageRootName(dbPath)); }

std::string StorageDataFolder(std::string_view dbPath) {
    return Created(WithDelim(StorageRootName(dbPath) + "Data"));
}

std::string StorageTemplatesFolder(std::string_view dbPath) {
    return Created(WithDelim(StorageRootName(dbPath) + "Templates"));
}

// With create false nothing is made on disk. The job file builders below use the default, true.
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
    // Notes live in a separate "Data.Linked" tree keyed by FileNameKey(linkUid), beside the jobs'
    // "Data" tree. Only the folder is created, not note.txt.
    std::string folder = WithDelim(WithDelim(StorageRootName(dbPath) + "Data.Linked") + FileNameKey(linkUid));
    return Created(folder) + "note.txt";
}

// Not created here, although ClientRootFolder creates the client root it sits in.
std::string SettingsFolder() { return WithDelim(ClientRootFolder() + "partpayments.root"); }

std::string UserModeIniFile() {
    std::string file = SettingsFolder() + "UserMode.INI";
    // The copy happens only when the settings file is missing, so an existing copy is not replaced
    // by the shipped one. Without a shipped file, the path is returned anyway.
    if (!FileExistsEx(file)) {
        std::string programFolder = ProgramFolder();
        std::string shipped = programFolder + "UserMode.INI";
        // The empty check matters because an empty program folder would turn shipped into the bare
        // relative name "UserMode.INI".
        if (!programFolder.empty() && FileExistsEx(shipped)) CopyFileRetry(shipped, file);
    }
    return file;
}

std::string ColumnLayoutFile() { return SettingsFolder() + "v1.COL"; }

std::string SearchHistoryFile() { return SettingsFolder() + ".v1.json"; }

std::string TypeCaptionDataFile() { return SettingsFolder() + "v1.t"; }

std::string TypeCaptionTextFile() { return SettingsFolder() + "v1.txt"; }

std::string ExchangeServiceFile() { return TempRootFolder() + "BLX-EXCHANGELOCALSERVICE.TXT"; }

// Each call gives a new name from NewTempNumber, with no extension, and runs the root's privacy
// check again.
std::string NewQueryResultFile() { return TempRootFolder() + NewTempNumber(); }

std::string ReportWorkFolder() { return TempFolder("partpayments.report"); }

std::string QueryWorkFolder() { return TempFolder("json.query"); }

std::string CursorFolder() { return TempFolder("XCURSOR"); }

std::string ShippedFilesFolder() { return ShippedFolder(); }

// The extension must include its dot: ".da1" yields kLayoutBaseName followed by ".da1".
std::string LayoutFileName(std::string_view extension) { return kLayoutBaseName + std::string(extension); }

}  // namespace zr
