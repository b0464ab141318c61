/*
 * Builds and runs the finder's query for invoices related to a job. FinderCondition combines a
 * linked-documents filter with a same-address filter and records the IDs each part matched in
 * TFinderIds. QueryFinderCandidates splits the search text into words and calls RunFinderQuery.
 * That runs kFinderSelect plus the condition and copies each row passing the word filter into the
 * result. Each copied row also gets a group key, an image index and a shortened order number,
 * chosen from kFinderGroups by whether its ID was linked or its address matched.
 */
#include "finder/UFindBoxQuery.h"

#include "calc/UInvoiceQueries.h"
#include "data/json/UBLJSONObject.h"
#include "data/table/UVirtualDataset.h"
#include "text/UCodePage.h"
#include "text/UTextConvert.h"
#include "text/UTextUtils.h"

#include <algorithm>

namespace zr {

// Each entry holds a caption, an image index and a group key. RunFinderQuery relies on this order:
// index 0 for linked rows, 1 for rows at the job's address, 2 for all others.
const std::array<TStrTreeCaption, 3> kFinderGroups = {{
    {"Verbundene Rechnungen", 6, "1"},
    {"Rechnungen f\xFCr Adresse", 2, "2"},
    {"Andere Rechnungen", 7, "3"},
}};

// Ends in "where " so that the condition can be appended directly.
const char* const kFinderSelect =
    "Select ID,WW_BRUTTO,WW_NETTO,ID_ORDER,AdressID,DATE,POT,PrintName,INFO1,INFO2,INFO3,INFO4,INFO5,INFO6,"
    "INFO7,INFO8,INFO9,INFO10  from Auftraege where ";

// Returns nullptr for an unknown key.
const char* FinderGroupCaption(std::string_view groupKey) {
    for (const TStrTreeCaption& group : kFinderGroups)
        if (groupKey == group.GroupKey) return group.Caption;
    return nullptr;
}

std::vector<std::string> SplitSearchWords(std::string_view searchText) {
    std::vector<std::string> words;
    const std::string_view text = Trim(searchText);
    size_t i = 0;
    while (i < text.size()) {
        // Only the blank separates words, as the filter box's text is split; a tab stays part of a word.
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        // A run of blanks yields no empty words, so "  ab  cd " gives {"ab", "cd"}.
        const size_t end = std::min(text.find(' ', i), text.size());
        words.emplace_back(text.substr(i, end - i));
        i = end;
    }
    return words;
}

namespace {

bool ContainsText(const std::vector<std::string>& list, std::string_view text) {
    return std::any_of(list.begin(), list.end(), [&](const std::string& item) { return SameText(item, text); });
}

}  // namespace

std::string FinderCondition(const TBLJSONObject& job, const std::vector<int32_t>& linkedOrderIds, TFinderIds& ids) {
    // The IDs behind the linked filter are collected into ids.Linked.
    const std::string linked = LinkedEarlierDocumentsFilter(job, linkedOrderIds, ids.Linked);
    std::string address;
    if (job.Address() != nullptr) {
        const std::string addressId = std::to_string(AddressId(job));
        // Matches other orders at the job's address and leaves out the job's own order.
        address = "AdressID=" + addressId + " AND " + "NOT ID=" + std::to_string(OrderInteger(job, "ID"));
        ids.Address.push_back(addressId);
    }
    std::string core;
    // With both parts the result is "(L) or (A)". With neither part it returns "", which makes the
    // caller skip the query.
    if (!linked.empty() && !address.empty())
        core = "(" + linked + ") or (" + address + ")";
    else if (!linked.empty())
        core = "(" + linked + ")";
    else if (!address.empty())
        core = "(" + address + ")";
    else
        return {};
    // For a linked part X alone, this gives "((X) ) " followed by the status filter.
    return "(" + core + " ) " + InvoiceStatusFilter();
}

bool MatchesSearchWords(const TVirtualDataSet& row, const std::vector<std::string>& words) {
    if (words.empty()) return true;
    std::string text;
    for (int n = 1; n <= 10; ++n) text += FieldText(row, "Info" + std::to_string(n));
    text += FieldText(row, "PrintName");
    text += FieldText(row, "ID_ORDER");
    // The texts are joined and their blanks removed before the search, so a word can match across
    // field boundaries. Fields "AB" and "CD" give "ABCD", which contains "BC".
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    const std::string upper = UpperCase(text);
    // Every word must occur, compared in upper case. An empty word never matches, though
    // SplitSearchWords never produces one.
    return std::all_of(words.begin(), words.end(), [&](const std::string& word) {
        return !word.empty() && upper.find(UpperCase(word)) != std::string::npos;
    });
}

std::string CutOrderNumberPrefix(std::string_view orderNumber, std::string_view prefixLength) {
    int32_t count = 0;
    // A prefix length that is not a number, or not positive, leaves the order number as it is.
    if (!TryStrToInt(prefixLength, count) || count <= 0) return std::string(orderNumber);
    // "AB12345" with "2" gives "12345". An order number no longer than the count, such as "AB"
    // with "2", gives "".
    if (orderNumber.size() <= static_cast<size_t>(count)) return {};
    return std::string(orderNumber.substr(static_cast<size_t>(count)));
}

bool RunFinderQuery(TQueryRunner& runner, const std::string& condition, TVirtualDataSet& result,
                    const TFinderRowFilter& filter, std::string_view prefixLength, const TFinderIds& ids,
                    std::string& error) {
    TVirtualDataSet query;
    error = runner.Run(kFinderSelect + condition, query);
    // Returns false when the runner reports an error, or when the query is inactive or empty. Only
    // the first case sets `error`.
    if (!error.empty() || !query.Active() || query.IsEmpty()) return false;

    // The result's structure is the query's columns plus the group, image and short-number fields,
    // and it is set anew on every call.
    result.SetStructureText(query.StructureText() + FormatStructureText({{"Group", ftString, 50},
                                                                         {"Image", ftInteger, 0},
                                                                         {kShortNumberField, ftString, 30}}));
    query.Sort("ID", sd_asc);
    TField& shortNumber = result.FieldByName(kShortNumberField);
    TField& group = result.FieldByName("Group");
    TField& image = result.FieldByName("Image");
    bool added = false;
    try {
        for (query.First(); !query.Eof(); query.Next()) {
            // A null filter admits every row.
            if (filter && !filter(query)) continue;
            result.AppendCopy(query);
            added = true;
            const TStrTreeCaption* kind = &kFinderGroups[2];
            // The linked check comes first, so a row that is both linked and at the job's address
            // goes to the first group.
            if (ContainsText(ids.Linked, FieldText(query, "ID")))
                kind = &kFinderGroups[0];
            else if (ContainsText(ids.Address, FieldText(query, "AdressID")))
                kind = &kFinderGroups[1];
            // The copied row is reopened for editing to fill in the three added fields, then
            // posted.
            result.Edit();
            TVirtualDataSet::TLoadingScope loading(result);
            shortNumber.SetAsString(CutOrderNumberPrefix(FieldText(query, "ID_ORDER"), prefixLength));
            group.SetAsString(kind->GroupKey);
            image.SetAsInteger(kind->ImageIndex);
            result.Post();
        }
    } catch (const std::exception&) {
        // A row that cannot be copied ends the result where it is; what was added stays.
        if (result.State() != TDataSetState::Browse && result.Active()) result.Cancel();
    }
    return added;
}

bool QueryFinderCandidates(TQueryRunner& runner, const TBLJSONObject& job, const std::vector<int32_t>& linkedOrderIds,
                           TVirtualDataSet& result, std::string_view searchText, std::string_view prefixLength,
                           std::string& error) {
    error.clear();
    TFinderIds ids;
    const std::string condition = FinderCondition(job, linkedOrderIds, ids);
    // Without any condition no query runs.
    if (condition.empty()) return false;
    const std::vector<std::string> words = SplitSearchWords(searchText);
    return RunFinderQuery(
        runner, condition, result,
        [&words](const TVirtualDataSet& row) { return MatchesSearchWords(row, words); }, prefixLength, ids, error);
}

}  // namespace zr
