/*
 * Gathers the script editor's words: the dialect's keywords, then the template function names and
 * the JSON range name. Completion entries drop words of two characters or fewer, take their hint
 * from a function with the same name ignoring case, and are sorted ignoring case.
 */
#include "report/UEditorWords.h"

#include "report/UReportMessages.h"
#include "report/UTemplateFunctions.h"
#include "script/UScriptLexer.h"
#include "text/UCodePage.h"

#include <algorithm>

namespace zr {

std::vector<std::string> EditorKeywords() {
    std::vector<std::string> words = ScriptKeywords();
    for (const TTemplateFunction& function : TemplateFunctions()) words.emplace_back(function.name);
    words.emplace_back(reportmsg::kJsonRangeName);
    return words;
}

std::vector<TCompletionEntry> CompletionEntries() {
    std::vector<TCompletionEntry> entries;
    for (const std::string& word : EditorKeywords()) {
        if (word.size() <= 2) continue;
        std::string hint;
        // When several functions match ignoring case, the last one's hint wins.
        for (const TTemplateFunction& function : TemplateFunctions())
            if (SameText(function.name, word)) hint = function.hint;
        if (word == reportmsg::kJsonRangeName) hint = reportmsg::kJsonRangeHint;
        entries.push_back({word, "<b>" + word.substr(0, 1) + " </b>" + word + " <font color:\"clgray\" /font>" + hint});
    }
    // A stable sort keeps words equal ignoring case in keyword-list order.
    std::stable_sort(entries.begin(), entries.end(), [](const TCompletionEntry& a, const TCompletionEntry& b) {
        return CompareText(a.word, b.word) < 0;
    });
    return entries;
}

}  // namespace zr
