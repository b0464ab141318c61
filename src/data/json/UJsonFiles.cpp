#include "data/json/UJsonFiles.h"

#include "data/files/UFileServices.h"
#include "data/json/UFastJSON.h"
#include "platform/UPlatformFiles.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <vector>

namespace zr {
namespace {

// Whether `file` holds exactly `text`; a file that cannot be read does not. A file of another size is
// not read at all, and an equal one in pieces: the last save of a long series may lie there, and a
// copy of it beside the new text would double the memory a save needs.
bool FileHoldsText(const std::string& file, const std::string& text) {
    const TNativeFile native = TNativeFile::OpenForReading(file);
    if (!native.IsOpen() || native.Size() != static_cast<int64_t>(text.size())) return false;
    std::vector<char> piece(std::min<size_t>(text.size(), size_t{1} << 16));
    for (size_t offset = 0; offset < text.size(); offset += piece.size()) {
        const size_t count = std::min(piece.size(), text.size() - offset);
        if (native.ReadAt(piece.data(), count, static_cast<int64_t>(offset)) != static_cast<int64_t>(count) ||
            std::memcmp(piece.data(), text.data() + offset, count) != 0)
            return false;
    }
    return true;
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
