// The lists behind the print-name editor: the names used before (the history file "v1.t"), the user's own
// list ("v1.txt", where "N." stands for the running number and lines with "//" are comments) and the
// built-in suggestions. Both files are plain Windows-1252 text, one entry per line, read and written with
// the file services' 100 tries; a missing file reads as empty.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zr {

// The three comment lines a new own-choices file starts with.
const std::vector<std::string>& OwnChoicesTemplateLines();

// The number the editor shows: the given running number + 1, a negative one counting as 0.
int ShownRunningNumber(int runningNumber);
// Every "N." (any letter case) of an own-choices line replaced by the decimal `number`.
std::string ApplyRunningNumber(std::string_view line, int number);

class TTypeNameChoices {
public:
    // The files in the settings folder ("v1.t", "v1.txt").
    TTypeNameChoices();
    TTypeNameChoices(std::string historyFile, std::string ownChoicesFile);

    // Fills the list as the editor is shown: the history; the own choices instead when that file has any
    // line; the built-in suggestions when the list is still empty. Throws the file error.
    void Load(int runningNumber, std::string_view suggestedName);
    // The history alone, without own choices or suggestions. Throws the file error.
    void LoadHistory(std::string_view suggestedName);
    const std::vector<std::string>& Items() const { return items_; }
    // The text the editor starts with: the suggested name, else the last entry, else empty.
    const std::string& InitialText() const { return initialText_; }

    // "Verlauf löschen": empties the list and saves the empty list. Throws the file error.
    void ClearHistory();
    // Closing with either result: the trimmed text joins the list unless empty or present (in any letter
    // case), and the whole list is saved to the history file. Throws the file error.
    void Close(std::string_view text);

    // Writes the template lines when the own-choices file is missing or empty; returns its path. Throws the
    // file error.
    std::string EnsureOwnChoicesFile() const;

    const std::string& HistoryFile() const { return historyFile_; }
    const std::string& OwnChoicesFile() const { return ownChoicesFile_; }

private:
    void AddMissing(const std::string& item);
    void ChooseInitialText(std::string_view suggestedName);

    std::string historyFile_;
    std::string ownChoicesFile_;
    std::vector<std::string> items_;
    std::string initialText_;
};

}  // namespace zr
