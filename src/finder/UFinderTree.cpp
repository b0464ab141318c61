/*
 * Turns a finder result into tree nodes and their display texts. BuildFinderGroups sorts the table
 * by "Group", collects each group's row numbers and orders them by day. It then makes each
 * invoice's node through InvoiceNodeData, whose info lines pass through InfoLine and RemoveMarkup.
 * GroupDisplayText and NodeDragTexts work on the finished nodes. BuildFinderGroups moves the
 * table's current row and leaves it on the first row, so a caller cannot keep a position across
 * the call.
 */
#include "finder/UFinderTree.h"

#include "data/files/UFileNames.h"
#include "data/table/UVirtualDataset.h"
#include "finder/UFindBoxQuery.h"
#include "platform/UGuid.h"
#include "text/UFormat.h"
#include "text/UTextUtils.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace zr {

std::string RemoveMarkup(std::string_view text) {
    static const std::pair<const char*, const char*> kReplacements[] = {
        {"\r\n\r\n", "\r\n"}, {"<br>", ""},     {"<b>", ""},       {"</b>", ""},      {"&quot;", ""},
        {"&amp;", "&"},       {"&lt;", ""},     {"&nbsp;", " "},   {"&gt;", " "},     {"<head>", " "},
        {"&igrave;", " "},    {"&oacute;", " "}, {"&#39;", "'"},   {"&Iacute;", " "}, {"&Ntilde;", " "},
    };
    std::string s(text);
    // Every replacement starts with one of these; most texts hold none.
    if (s.find_first_of("\r<&") != std::string::npos)
        for (const auto& [from, to] : kReplacements) s = ReplaceTextIgnoreCase(s, from, to);
    std::string out;
    out.reserve(s.size());
    // A "<" with no ">" after it is kept as text, so "a < b" survives. For "<i>Bad</i> &amp; WC"
    // the replacement gives "&" and the tags are dropped, which leaves "Bad & WC".
    for (size_t i = 0; i < s.size();) {
        if (s[i] == '<') {
            const size_t close = s.find('>', i + 1);
            if (close != std::string::npos) {
                i = close + 1;
                continue;
            }
        }
        out += s[i++];
    }
    return std::string(Trim(out));
}

namespace {

double FieldNumber(const TVirtualDataSet& row, std::string_view name) {
    const TField* field = row.FindField(name);
    return field && !field->IsNull() ? field->AsFloat() : 0;
}

// Angle brackets left after RemoveMarkup are deleted, so the bold tags added for the highlight
// words are the only markup. A longer text keeps 48 characters plus "..", 50 in all. Highlighting
// comes after the cut, so a word cut apart is not marked. The match is replaced by the word as
// typed, so the word "bad" turns "Bad" into "<b>bad</b>".
std::string InfoLine(std::string text, const std::vector<std::string>& highlightWords) {
    if (text.empty()) return text;
    text = RemoveMarkup(text);
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '<' || c == '>'; }), text.end());
    if (text.size() > 50) text = text.substr(0, 48) + "..";
    if (text.empty()) return text;
    for (const std::string& word : highlightWords)
        if (!word.empty()) text = ReplaceTextIgnoreCase(text, word, "<b>" + word + "</b>");
    return text;
}

// Draws keys from the hash of a fresh GUID until one is not yet in `used`, so keys stay distinct
// within one call even when two hashes collide.
std::string NewGroupKey(std::set<std::string>& used) {
    for (;;) {
        std::string key = kGroupKeyPrefix + std::to_string(ElfHash(NewGuidText()));
        if (used.insert(key).second) return key;
    }
}

// The number the finder shows: without the prefix where the query cut it, else as stored.
std::string ShortNumber(const TVirtualDataSet& row) {
    return row.FindField(kShortNumberField) ? FieldText(row, kShortNumberField) : FieldText(row, "ID_ORDER");
}

}  // namespace

TNodeData InvoiceNodeData(const TVirtualDataSet& row, const std::vector<std::string>& highlightWords) {
    std::string info;
    for (int n = 1; n <= 10; ++n) {
        const std::string line = InfoLine(FieldText(row, "Info" + std::to_string(n)), highlightWords);
        if (!line.empty()) info += "<br>" + line;
    }
    const std::string number = ShortNumber(row);
    std::string caption = "<IMG src=\"idx:" + FieldText(row, "Image") + "\" align=\"top\"><b>" +
                          FieldText(row, "Printname") + " " + number + "</b>" + " vom <b>" +
                          FormatDateTime("dd.mm.yyyy", FieldNumber(row, "DATE")) + "</b>" + " Brutto <b>" +
                          FormatFloat(",#0.00", FieldNumber(row, "WW_BRUTTO")) + "</b>" + info;
    // Line breaks inside field texts become blanks, so only the "<br>" before each info line
    // breaks the caption.
    caption = ReplaceTextIgnoreCase(caption, "\r\n", " ");
    std::replace(caption.begin(), caption.end(), '\xAC', ' ');
    return {std::string(Trim(caption)), FieldText(row, "ID"), number};
}

std::vector<TFinderGroup> BuildFinderGroups(TVirtualDataSet& result, const std::vector<std::string>& highlightWords,
                                            bool captions) {
    std::vector<TFinderGroup> groups;
    if (!result.Active() || result.IsEmpty()) return groups;
    // The group values come in ascending order, and the entries below follow the order in which
    // each value first appears.
    result.Sort("Group", sd_asc);
    // Group value -> its rows (1-based), in the order the values first appear.
    std::vector<std::pair<std::string, std::vector<int>>> entries;
    std::map<std::string, size_t> entryOf;
    const TField* groupField = result.FindField("Group");
    for (result.First(); !result.Eof(); result.Next()) {
        const std::string value = groupField ? groupField->AsString() : std::string();
        auto [it, added] = entryOf.emplace(value, entries.size());
        if (added) entries.push_back({value, {}});
        entries[it->second].second.push_back(result.RecNo());
    }
    std::set<std::string> keys;
    for (auto& [value, rows] : entries) {
        if (rows.empty()) continue;
        TFinderGroup group;
        const char* known = FinderGroupCaption(value);
        group.Data.Caption = known ? known : value.empty() ? kNoGroupCaption : value;
        group.Data.Key = NewGroupKey(keys);
        // Newest day first; within a day the rows keep their order.
        std::vector<std::pair<double, int>> days;
        days.reserve(rows.size());
        const TField* date = result.FindField("Date");
        for (int row : rows) {
            result.SetRecNo(row);
            // Only the day counts, because floor drops the time. A missing or null date counts as
            // day 0, so such rows come after every row dated later.
            days.push_back({date && !date->IsNull() ? std::floor(date->AsFloat()) : 0, row});
        }
        // The sort is stable, so rows of the same day keep the table's order.
        std::stable_sort(days.begin(), days.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        group.Invoices.reserve(days.size());
        group.Rows.reserve(days.size());
        const TField* id = result.FindField("ID");
        for (const auto& day : days) {
            result.SetRecNo(day.second);
            group.Rows.push_back(day.second);
            if (captions)
                group.Invoices.push_back(InvoiceNodeData(result, highlightWords));
            else
                group.Invoices.push_back({{}, id ? id->AsString() : std::string(), ShortNumber(result)});
        }
        groups.push_back(std::move(group));
    }
    result.First();
    return groups;
}

std::string GroupDisplayText(const std::string& caption, size_t invoiceCount) {
    // A count of 0 or above 1000 returns the caption alone; 1000 itself still shows its count.
    if (invoiceCount == 1) return caption + " </b>[<b>Eine Rechnung</b>]";
    if (invoiceCount >= 2 && invoiceCount <= 1000)
        return caption + " </b>[<b>" + FormatFloat("#,", static_cast<double>(invoiceCount)) + " </b>Rechnungen]";
    return caption;
}

TDragTexts NodeDragTexts(const TNodeData& node) {
    // An empty sub-key marks a group node. An invoice with an empty order number has one too, so
    // it carries no drag texts either.
    if (node.SubKey.empty()) return {};
    return {RemoveMarkup(node.Caption), "<FONT color=\"#0080FF\">" + node.Caption + "</Font>"};
}

}  // namespace zr
