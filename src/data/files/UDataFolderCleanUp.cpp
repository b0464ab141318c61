#include "data/files/UDataFolderCleanUp.h"

#include "data/files/UFileNames.h"
#include "data/files/UFileServices.h"
#include "platform/UPlatformFiles.h"

#include <algorithm>
#include <thread>

namespace zr {
namespace {

// Any letter case and either separator: the database folder may be given in the host's Windows form. The
// trailing separator keeps neighbours such as "Data.Linked" (the notes) out of reach.
bool IsInsideDataFolder(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    std::transform(path.begin(), path.end(), path.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return path.find("partpayments/data/") != std::string::npos;
}

// The whole thread body: nothing reaches the user, and nothing may escape a detached thread.
}  // namespace

void TCompressThread::Start(std::string dataFolder) {
    // The thread owns its object, and with it its own copy of the path: nothing is shared with the GUI.
    std::thread([worker = TCompressThread(std::move(dataFolder))] { worker.Execute(); }).detach();
}

void TCompressThread::Execute() const {
    try {
        RemoveEmptySubfolders(dataFolder_);
    } catch (...) {
    }
}

int RemoveEmptySubfolders(const std::string& dataFolder) {
    try {
        const std::string folder = EnsureTrailingBackslash(dataFolder);
        if (folder.empty() || !IsInsideDataFolder(folder) || !FolderExistsEx(folder)) return 0;
        int removed = 0;
        // ListFolder reports links (to folders too) as no folders, so a link is never taken for a job folder
        // of ours, and nothing it points at is looked into.
        for (const TFolderEntry& entry : ListFolder(folder)) {
            if (!entry.folder) continue;
            const std::string subfolder = folder + entry.name;
            RemoveStaleWorkFilesIn(subfolder);
            if (!ListFolder(EnsureTrailingBackslash(subfolder)).empty()) continue;
            // The check and the removal are two steps: the system refuses to remove a folder that was filled
            // in between, and that refusal is what keeps it.
            if (FolderExistsEx(subfolder) && RemoveFolder(subfolder)) ++removed;
        }
        return removed;
    } catch (...) {
        return 0;
    }
}

void StartDataFolderCleanUp(const std::string& dataFolder) {
    try {
        TCompressThread::Start(dataFolder);
    } catch (...) {
    }
}

}  // namespace zr
