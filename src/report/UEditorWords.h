// The words of the script editor: its keyword list (the dialect's reserved words and the template functions)
// and the entries of its completion menu.
#pragma once

#include <string>
#include <vector>

namespace zr {

// The reserved words of the dialect, then the names of the template functions, as the highlighter and
// "keyword.txt" take them.
std::vector<std::string> EditorKeywords();

struct TCompletionEntry {
    std::string word;
    std::string html;  // "<b>" first letter " </b>" word " <font color:\"clgray\" /font>" hint
};
// The keyword list sorted ignoring case, without words of two characters or fewer.
std::vector<TCompletionEntry> CompletionEntries();

}  // namespace zr
