// Where zr keeps its files: the program folder, the client root, the temporary root and the job storage
// root in the host's database folder, and the names of the files in them. Folder paths end with the
// path separator. Builders marked "created" make the folder (and its parents) on every call.
#pragma once

#include <string>
#include <string_view>

namespace zr {

// The program's version text, as shown in the window title.
std::string ProgramVersionText();

// --- Base folders ---

// Folder of the running program. Not created.
std::string ProgramFolder();
// Common documents + "BL-ClientRoot/default/", created. Throws EOSError "Systemfehler:" + CR LF + reason
// when the common documents folder cannot be determined.
std::string ClientRootFolder();
// User's temp folder + "BLTempDir/", created with mode 0700. Throws EOSError "Systemfehler:" + CR LF +
// reason when it belongs to another user, is open to group or others, or cannot be made.
std::string TempRootFolder();
// Temporary root + name + separator, created; the temporary root itself for an empty name.
std::string TempFolder(std::string_view name);
// Database folder + "PartPayMents/", created.
std::string StorageRootFolder(std::string_view dbPath);
// Job storage root + "Data/", created.
std::string StorageDataFolder(std::string_view dbPath);
// Job storage root + "Templates/", created.
std::string StorageTemplatesFolder(std::string_view dbPath);

// --- The job's files ---

// Job storage root + "Data/" + FileNameKey(luid) + separator; created unless `create` is false. A LUID
// without a usable key gets the folder "_", never "Data" itself.
std::string JobFolder(std::string_view dbPath, std::string_view luid, bool create = true);
// Job folder + "v1.file" (the grid rows of the last transfer); the folder is created.
std::string JobGridFile(std::string_view dbPath, std::string_view luid);
// Job folder + "v1.rvf" (the rendered listing); the folder is created.
std::string JobReportFile(std::string_view dbPath, std::string_view luid);
// Job folder + "j1.json" (the last result document); the folder is created.
std::string JobResultFile(std::string_view dbPath, std::string_view luid);
// Job storage root + "Data.Linked/" + FileNameKey(linkUid) + "/note.txt"; its folder is created.
std::string NotesFile(std::string_view dbPath, std::string_view linkUid);

// --- Settings files in the client root's "partpayments.root" (folder not created) ---

// Client root + "partpayments.root/".
std::string SettingsFolder();
// "UserMode.INI"; when missing here and present in the program folder, that one is copied here first.
std::string UserModeIniFile();
// "v1.COL": the column layout of the final-invoice grid.
std::string ColumnLayoutFile();
// ".v1.json": the search-box history.
std::string SearchHistoryFile();
// "v1.t" and "v1.txt": the data of the document-type name editor.
std::string TypeCaptionDataFile();
std::string TypeCaptionTextFile();

// --- Work files in the temporary root ---

// Temporary root + "BLX-EXCHANGELOCALSERVICE.TXT".
std::string ExchangeServiceFile();
// Temporary root + NewTempNumber(), no extension: the result file of one query.
std::string NewQueryResultFile();
// Temporary root + "partpayments.report/", created.
std::string ReportWorkFolder();
// Temporary root + "json.query/", created.
std::string QueryWorkFolder();
// Temporary root + "XCURSOR/", created.
std::string CursorFolder();

// --- Shipped and installed layouts ---

// The shipped help document and layout pair: "zr\" in the program folder on Windows, "share/zr/"
// beside "bin/" on POSIX.
std::string ShippedFilesFolder();
// "endrechnung_automatisch_erstellt_superlayout" + extension (".da1" or ".da2").
std::string LayoutFileName(std::string_view extension);

}  // namespace zr
