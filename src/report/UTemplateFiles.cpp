#include "report/UTemplateFiles.h"

#include "data/files/UFileServices.h"
#include "data/files/UFolders.h"
#include "report/UDefaultTemplate.h"
#include "text/UTextUtils.h"

#include <algorithm>

namespace zr {

std::string UserTemplateFile(const std::string& dbPath) {
    return StorageTemplatesFolder(dbPath) + kUserTemplateFileName;
}

std::string InstalledTemplateFile(const std::string& dbPath) {
    return StorageTemplatesFolder(dbPath) + kInstalledTemplateFileName;
}

std::vector<std::string> DefaultTemplateLines() { return SplitLines(DefaultTemplateText()); }

void ReadTemplate(const std::string& dbPath, std::vector<std::string>* lines) {
    const std::vector<std::string> defaultLines = DefaultTemplateLines();
    SaveLinesRetry(defaultLines, InstalledTemplateFile(dbPath));

    const std::string userFile = UserTemplateFile(dbPath);
    std::vector<std::string> userLines;
    if (FileExistsEx(userFile)) LoadLinesRetry(userLines, userFile);
    // An editor that "empties" the file may still leave a line break or blanks behind; such a template
    // could only fail to compile, so it counts as empty and the default comes back.
    const bool empty = std::all_of(userLines.begin(), userLines.end(),
                                   [](const std::string& line) { return Trim(line).empty(); });
    if (empty) {
        userLines = defaultLines;
        SaveLinesRetry(userLines, userFile);
    }
    if (lines) *lines = std::move(userLines);
}

}  // namespace zr
