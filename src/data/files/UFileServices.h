// The file services every module uses: existence tests, folder creation and removal, and copying,
// writing, reading and deleting with retries for files that the host or other processes may hold open.
// Every file they write is written beside its target, handed to the disk and renamed over the target, so a
// crash at any moment leaves the old or the new file.
// Only a file held by another process is tried again: any other failure (a folder in the way, a folder
// that cannot be made, a read-only file system) is passed on at once.
// Paths are Windows-1252 texts; pauses between tries go through SleepMs (UClock.h).
#pragma once

#include "data/files/UFileErrors.h"
#include "platform/UStream.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zr {

// Creates the folder and every missing parent; returns whether the last creation worked (true when
// nothing had to be made). An empty path throws EInOutError code 3 "Verzeichnis kann nicht erstellt werden".
bool ForceFolders(const std::string& path);
// Whether `path` is a folder. A symbolic link counts only when it can be opened as a folder; when the
// attributes cannot be read for a reason other than a missing path or a bad name, it counts as present.
bool FolderExistsEx(const std::string& path);
// Deletes every file in the folder and its sub-folders, removes the sub-folders, and the folder itself
// when `removeFolder`. Symbolic links are deleted as links and never followed. Failures are skipped.
void DeleteFolderTree(const std::string& path, bool removeFolder);

// The one file-existence test: true for a path that is not a folder. A symbolic link counts when its
// target is no folder and can be opened for reading.
bool FileExistsEx(const std::string& path);
// The whole content of a file; throws EFOpenError "Datei <name> kann nicht geöffnet werden".
std::string ReadFileBytes(const std::string& file);
// Throws what ReadFileBytes would throw on opening `file`, reading nothing.
void CheckReadableFile(const std::string& file);

// Copies `source` to `target` (creating the target's folder) in blocks of 61440 bytes, up to 10 tries
// with pauses of 100, 200, 300 ... ms between them. Never throws; returns whether a copy succeeded.
bool CopyFileRetry(const std::string& source, const std::string& target);

// Writes the lines, each followed by CR LF, creating the file's folder when missing; up to 100 tries,
// 100 ms apart; the last failure is thrown. A read-only file is written and stays read-only.
void SaveLinesRetry(const std::vector<std::string>& lines, const std::string& file);
// Replaces `lines` by the lines of an existing file (CR LF, LF or CR end a line; a UTF-8 or UTF-16LE
// byte-order mark is decoded); up to 100 tries, 100 ms apart; the last failure is thrown. A missing file
// leaves `lines` as they are.
void LoadLinesRetry(std::vector<std::string>& lines, const std::string& file);
// As SaveLinesRetry and LoadLinesRetry with one try only, for files that no other process holds (the notes):
// a failure is thrown at once.
void SaveLinesOnce(const std::vector<std::string>& lines, const std::string& file);
void LoadLinesOnce(std::vector<std::string>& lines, const std::string& file);
// Whether the user's own file (a setting, a layout, a history) may be replaced: it is missing, or this
// process could open it for writing in place. A file the user made read-only, or that another process holds,
// keeps its contents: the rename of a replacement would go over it regardless, and the retries would hold
// the window for seconds.
bool MayReplaceUserFile(const std::string& file);
// Removes the work files that writers killed between writing and renaming left in `folder` (a file name,
// ".~" and digits), once they are an hour old, so that no writer can still be at work on them. Never throws.
// Each replacement already does this for its own file; this is for folders whose files may never be
// replaced again (a job that is not transferred any more).
void RemoveStaleWorkFilesIn(const std::string& folder);
// As SaveLinesRetry, for bytes.
void SaveStreamRetry(std::string_view bytes, const std::string& file);
// As SaveStreamRetry, for the many files of a work folder that the program empties before it fills it
// again (the layout diagnostics), which nothing reads back: written in place, neither handed to the disk
// one by one nor renamed, and without the search for a killed writer's leftovers.
void SaveWorkFileRetry(std::string_view bytes, const std::string& file);
// As SaveStreamRetry, for bytes that `write` puts into the newly created file: every try writes them
// anew, so that large contents (a table's records) need not lie in memory as a whole first.
void SaveWriterRetry(const std::function<void(TStream& target)>& write, const std::string& file);
// As SaveStreamRetry, but each failed try moves on to "[n]" + the file name in the same folder
// (n = 1, 2, 3 ...). Returns the name that was written.
std::string SaveResourceToFile(std::string_view bytes, const std::string& file);

// Deletes an existing file with up to 100 tries, 100 ms apart; returns whether no file is left.
bool DeleteFileRetry(const std::string& file);
// Deletes the file when it exists, once; returns whether it was deleted.
bool DeleteFileIfExists(const std::string& file);

}  // namespace zr
