// The contents validator for cumulative invoices: every counted position of an invoice must come back in
// the invoice after it. Positions are matched by their descriptions alone (UDescriptionSimilarity.h),
// each position of the newer invoice at most once per comparison; what finds no match is reported.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace zr {

class TBLJSONObject;
class TDataGrid;
class TVirtualDataSet;

// One compared invoice: its ID, its print number ("PrintUID") and its document, owned.
struct TOrderItem {
    int32_t Id = 0;
    std::string PrintUid;
    std::unique_ptr<TBLJSONObject> Document;
};

// Asks the host to write the order document of every "ID" in `ids` into `folder` as ID + ".json". The
// program sends GETJSON2 through the query service (HostOrderDocumentRequest); tests write the files.
using TOrderDocumentRequest = std::function<void(const std::string& sql, TVirtualDataSet& ids, const std::string& folder)>;
// RequestOrderDocuments for the database folder `dbPath`, without a success file; the host's answer is
// not read, since a document that did not arrive simply takes no part.
TOrderDocumentRequest HostOrderDocumentRequest(const std::string& dbPath);

// Called once per position that seems to be missing: the older and the newer invoice, the report being
// built, the position's "total" and its index in the older invoice's "Parts".
using TMissingPositionCallback =
    std::function<void(const TOrderItem& older, const TOrderItem& newer, std::string& report, double total, int index)>;

// Compares the invoices the grid lists ("ID" cells that read as integers other than 0), ascending by ID,
// followed by the current invoice (the job), pair by pair; a position matches when its description is
// more similar than `threshold` percent. The documents are fetched into the temporary root's
// "json.query" folder, which is emptied before and after, also when something fails. Returns the number
// of positions reported missing.
int ValidateContents(const TDataGrid& grid, const TBLJSONObject& job, double threshold, std::string& report,
                     const TMissingPositionCallback& onMissing, const TOrderDocumentRequest& request);

// The accuracies the user chooses from, as the window lists them; the first is the default.
constexpr std::array<const char*, 5> kAccuracyItems = {"70%", "75%", "80%", "85%", "90%"};
// The number the digits of an accuracy item make ("85%" -> 85); 0 without digits.
int ThresholdOfItem(std::string_view itemText);
// The item index a stored setting selects: out of range reads as 0 (70 %).
int AccuracyIndexOfSetting(int64_t setting);

// A print number as the report names the newer invoice, as HTML text: "Neu" for one that has no number
// yet (empty, or an integer of 0 or below), else the number as the user sees it, prefix and all.
std::string PrintNumberText(std::string_view printUid);

// What a click on the report's link `target` sends to the host with GOTOORDER: "OrderID=" + target + CR LF.
std::string GotoOrderText(std::string_view target);

// The report's table row of one missing position (the row callback of the window).
void AppendMissingRow(const TOrderItem& older, const TOrderItem& newer, std::string& report, double total, int index);

// The report's table is framed by these.
constexpr std::string_view kContentsTableStart =
    "<font size=2 color=\"#000000\" face=\"Tahoma\"><div><table width=\"100%\" border=1 cellpadding=1 "
    "bordercolor=\"#000000\" cellspacing=0 style=\"border-width: 0px;\">";
constexpr std::string_view kContentsTableEnd = "</table></div></font>";

struct TContentsReport {
    std::string Html;  // the HTML the window imports
    int Missing = 0;   // positions reported missing
};
// Runs ValidateContents and builds the whole report: the finding (with the table when something is
// missing) and the explanation of cumulative invoices.
TContentsReport BuildContentsReport(const TDataGrid& grid, const TBLJSONObject& job, int threshold,
                                    const TOrderDocumentRequest& request);

}  // namespace zr
