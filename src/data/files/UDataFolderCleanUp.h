// The background clean-up of the data folder: job folders that have become empty, and work files that
// killed writers left in them, are removed each time a job has been loaded, so that "PartPayMents/Data"
// does not fill up with them. Nothing else is touched.
#pragma once

#include <string>
#include <utility>

namespace zr {

// Starts a TCompressThread for `dataFolder` and returns at once. Never throws; a thread that cannot be
// started means no clean-up this time.
void StartDataFolderCleanUp(const std::string& dataFolder);

// The worker: runs RemoveEmptySubfolders on its own copy of the folder, detached and not awaited, and is
// gone when it is done. Errors end it silently.
class TCompressThread {
public:
    static void Start(std::string dataFolder);  // throws std::system_error when no thread can be started

private:
    explicit TCompressThread(std::string dataFolder) : dataFolder_(std::move(dataFolder)) {}
    void Execute() const;

    std::string dataFolder_;
};

// Removes the work files killed writers left in the direct subfolders of `dataFolder` (RemoveStaleWorkFilesIn),
// then the subfolders that have no entry at all (a hidden file or an empty subfolder is content). Only a path that, with its trailing separator, names an existing folder and
// contains "PartPayMents/Data/" (either separator, any letter case) is worked on; any other is left alone.
// Folders are removed one level deep and only as empty folders (rmdir), so one that is filled between the
// check and the removal stays; symbolic links are never followed nor removed. Never throws; returns how
// many folders were removed.
int RemoveEmptySubfolders(const std::string& dataFolder);

}  // namespace zr
