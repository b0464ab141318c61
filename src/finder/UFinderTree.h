// What the finder window shows of a query result, as plain data: one node per group, under it one node
// per invoice, newest day first, each invoice as a line of mini-HTML. The window's tree model only holds
// these nodes; texts are laid out when a row is drawn.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zr {

class TVirtualDataSet;

// A node of the finder's tree. Group: its caption, a key "DayUID-<number>" unique in the tree, no
// sub-key. Invoice: its mini-HTML caption, the invoice "ID", its order number.
struct TNodeData {
    std::string Caption;
    std::string Key;
    std::string SubKey;
};

struct TFinderGroup {
    TNodeData Data;
    std::vector<TNodeData> Invoices;
    std::vector<int> Rows;  // the result's row (1-based) of each invoice
};

constexpr const char* kGroupKeyPrefix = "DayUID-";
constexpr const char* kNoGroupCaption = "Keine Zuordnung";

// The markup removal of the finder's texts: a few entities and line breaks replaced (ignoring letter
// case), then every tag from "<" to the next ">" deleted, then trimmed.
std::string RemoveMarkup(std::string_view text);

// One invoice's node from the current row of a finder result: the caption
// "<IMG src="idx:6" align="top"><b>Rechnung 2024-17</b> vom <b>31.01.2024</b> Brutto <b>1.190,00</b>"
// followed by "<br>" and each non-empty info line (markup removed, at most 50 characters, the highlight
// words in bold as typed). Numbers and dates in the user's format.
TNodeData InvoiceNodeData(const TVirtualDataSet& row, const std::vector<std::string>& highlightWords);

// The groups of a finder result: ascending group key, the invoices of a group by day, newest first. The
// table ends sorted by "Group". Without `captions` the invoices get their keys only: a view that shows a
// few of thousands makes their captions when it shows them (InvoiceNodeData on the row).
std::vector<TFinderGroup> BuildFinderGroups(TVirtualDataSet& result, const std::vector<std::string>& highlightWords,
                                            bool captions = true);

// The text a group node shows: its caption with the count of its invoices ("Eine Rechnung", up to
// "1.000 Rechnungen"; more show no count).
std::string GroupDisplayText(const std::string& caption, size_t invoiceCount);

// The texts a drag of a node carries: plain text and mini-HTML; both empty for a group node.
struct TDragTexts {
    std::string Plain;
    std::string Html;
};
TDragTexts NodeDragTexts(const TNodeData& node);

}  // namespace zr
