#include "data/json/UJsonFiles.h"

#include "data/files/UFileServices.h"
#include "data/json/UFastJSON.h"

#include <exception>

namespace zr {
namespace {

// Whether `file` holds exactly `text`; a file that cannot be read does not.
bool FileHoldsText(const std::string& file, const std::string& text) {
    try {
        return FileExistsEx(file) && ReadFileBytes(file) == text;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

bool SaveJsonTextToFile(const std::string& text, const std::string& fileName, bool makeBackup) {
    try {
        // Through the file services: written beside the target and renamed over it, so that a crash leaves
        // the previous document or the new one. A document saved as it already stands (the search history
        // at every job load) leaves its file alone: writing, flushing and renaming the same bytes again
        // would only cost the time.
        const bool unchanged = FileHoldsText(fileName, text);
        if (unchanged && (!makeBackup || FileHoldsText(JsonBackupFileName(fileName), text))) return true;
        if (!unchanged) SaveStreamRetry(text, fileName);
        if (makeBackup) return CopyFileRetry(fileName, JsonBackupFileName(fileName));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace zr
