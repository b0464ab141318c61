/*
 * Builds the list of type names that a combo box offers and keeps a history of the names used.
 * Load fills items_ from the history file. It replaces that list with the own-choices file when
 * that file has any line, and falls back to built-in names while the list is still empty, then
 * chooses initialText_. Close adds the entered name and saves items_ to the history file.
 */
#include "shell/UTypeNameChoices.h"

#include "data/files/UFileServices.h"
#include "data/files/UFolders.h"
#include "text/UCodePage.h"
#include "text/UTextUtils.h"

#include <algorithm>

namespace zr {
namespace {

// A "//" anywhere in a line makes it a comment, so a name that contains "//" is never offered.
bool IsComment(std::string_view line) { return line.find("//") != std::string_view::npos; }

// Blank lines of a hand-edited file are no names: the list would offer an empty entry.
std::vector<std::string> WithoutBlankLines(std::vector<std::string> lines) {
    lines.erase(std::remove_if(lines.begin(), lines.end(), [](const std::string& line) { return Trim(line).empty(); }),
                lines.end());
    return lines;
}

}  // namespace

const std::vector<std::string>& OwnChoicesTemplateLines() {
    static const std::vector<std::string> lines = {
        "// Sie k\xF6nnen eine eigene Auswahl festlegen",
        "// Eine laufende Nummer k\xF6nnen Sie so angeben: N. Name",
        "// Beispiel: N. Rechnung",
    };
    return lines;
}

// Example: -3 and 0 both give 1; 4 gives 5.
int ShownRunningNumber(int runningNumber) { return std::max(runningNumber, 0) + 1; }

std::string ApplyRunningNumber(std::string_view line, int number) {
    return ReplaceTextIgnoreCase(line, "N.", std::to_string(number));
}

TTypeNameChoices::TTypeNameChoices() : TTypeNameChoices(TypeCaptionDataFile(), TypeCaptionTextFile()) {}

TTypeNameChoices::TTypeNameChoices(std::string historyFile, std::string ownChoicesFile)
    : historyFile_(std::move(historyFile)), ownChoicesFile_(std::move(ownChoicesFile)) {}

// A combo box finds its entries regardless of letter case, so "schlussrechnung" is no second entry beside
// "Schlussrechnung".
void TTypeNameChoices::AddMissing(const std::string& item) {
    const auto same = [&item](const std::string& present) { return SameText(present, item); };
    if (std::none_of(items_.begin(), items_.end(), same)) items_.push_back(item);
}

void TTypeNameChoices::LoadHistory(std::string_view suggestedName) {
    std::vector<std::string> history;
    LoadLinesRetry(history, historyFile_);
    items_ = WithoutBlankLines(std::move(history));
    ChooseInitialText(suggestedName);
}

void TTypeNameChoices::ChooseInitialText(std::string_view suggestedName) {
    // A suggested name wins; otherwise the last entry of the list is used, or empty when the list
    // is empty.
    initialText_ = !suggestedName.empty() ? std::string(suggestedName) : items_.empty() ? std::string() : items_.back();
}

void TTypeNameChoices::Load(int runningNumber, std::string_view suggestedName) {
    const int number = ShownRunningNumber(runningNumber);
    LoadHistory(suggestedName);

    std::vector<std::string> own;
    LoadLinesRetry(own, ownChoicesFile_);
    // Any line at all, comments included, makes the own list the whole list: a file of comments only
    // therefore brings back the built-in suggestions.
    if (!own.empty()) {
        // The history entries are dropped here, so an own list is never mixed with them.
        items_.clear();
        for (const std::string& line : WithoutBlankLines(std::move(own))) {
            if (!IsComment(line)) items_.push_back(ApplyRunningNumber(line, number));
        }
    }
    // This is reached when the history is empty and the own file has no lines, or when the own
    // file holds only comments. Example: with number 3 the last two names are "3. Rechnung" and
    // "3. Abschlagszahlung".
    if (items_.empty()) {
        AddMissing("Endrechnung");
        AddMissing("Schlussrechnung");
        AddMissing(std::to_string(number) + ". Rechnung");
        AddMissing(std::to_string(number) + ". Abschlagszahlung");
    }
    // Chosen again because the list may have changed since LoadHistory chose.
    ChooseInitialText(suggestedName);
}

void TTypeNameChoices::ClearHistory() {
    items_.clear();
    SaveLinesRetry(items_, historyFile_);
}

void TTypeNameChoices::Close(std::string_view text) {
    const std::string trimmed(Trim(text));
    if (!trimmed.empty()) AddMissing(trimmed);
    // The whole current list is saved, and that includes the own choices when they were loaded.
    SaveLinesRetry(items_, historyFile_);
}

std::string TTypeNameChoices::EnsureOwnChoicesFile() const {
    std::vector<std::string> lines;
    LoadLinesRetry(lines, ownChoicesFile_);
    // The template is written only when the file gives no lines, so a file with the user's lines
    // is left as it is; the path is returned in either case.
    if (lines.empty()) SaveLinesRetry(OwnChoicesTemplateLines(), ownChoicesFile_);
    return ownChoicesFile_;
}

}  // namespace zr
