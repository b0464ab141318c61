// The finder's query: the invoices linked to the job or written for its address, filtered by the user's
// search words, each sorted into one of three groups, as a table the finder window shows as a tree.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zr {

class TBLJSONObject;
class TQueryRunner;
class TVirtualDataSet;

// One group of the finder: its caption, the picture of its rows in the finder's image list, its key in
// the result's "Group" field.
struct TStrTreeCaption {
    const char* Caption;
    int ImageIndex;
    const char* GroupKey;
};

// Groups 1 to 3 at indexes 0 to 2: linked invoices, invoices of the address, others.
extern const std::array<TStrTreeCaption, 3> kFinderGroups;

// The caption of the group with that key; nullptr for a key that names no group.
const char* FinderGroupCaption(std::string_view groupKey);

// The select every finder query starts with; the condition follows it directly.
extern const char* const kFinderSelect;

// The words of a search text: trimmed, runs of blanks taken as one, split at blanks. None for a text that
// is blank.
std::vector<std::string> SplitSearchWords(std::string_view searchText);

// The ID lists a query's condition was built from; a row is classified by them.
struct TFinderIds {
    std::vector<std::string> Linked;   // decimal texts of the linked invoices in the condition
    std::vector<std::string> Address;  // decimal text of the job's address
};

// The condition after "where" for the job and the ORG_IDs of its linked documents (in their order):
// "((ID=5 OR ID=7) or (AdressID=12 AND NOT ID=9) )  and POT=1 and STATUS in (2,4)". Linked IDs count only
// when smaller than the current invoice's (an unsaved invoice, -1, is newer than all). Every ID is written
// from the integer it reads as, so no text of the job can change the statement. Fills `ids`.
std::string FinderCondition(const TBLJSONObject& job, const std::vector<int32_t>& linkedOrderIds, TFinderIds& ids);

// Whether the current row of a query result holds every search word: Info1 to Info10, PrintName and
// ID_ORDER joined, without blanks, compared ignoring letter case. No words: every row passes.
bool MatchesSearchWords(const TVirtualDataSet& row, const std::vector<std::string>& words);

// Decides for the current row of a query result whether it goes into the finder's result.
using TFinderRowFilter = std::function<bool(const TVirtualDataSet&)>;

// The field of a finder result with the order number without its prefix, as the finder's captions show it;
// "ID_ORDER" keeps the number as the customer received it, which the list shows.
inline constexpr const char* kShortNumberField = "ShortNumber";

// Runs kFinderSelect + `condition` and fills `result` (created empty by the caller) with the rows that
// pass `filter` (absent: all), in ascending "ID" order, each with its "Group", "Image" and the order number
// with its prefix cut (kShortNumberField). True when at least one row was added. A query the host cannot run leaves `result` closed
// and sets `error`; no rows leave it closed, no passing rows leave it open and empty.
bool RunFinderQuery(TQueryRunner& runner, const std::string& condition, TVirtualDataSet& result,
                    const TFinderRowFilter& filter, std::string_view prefixLength, const TFinderIds& ids,
                    std::string& error);

// The whole finder query for the job: condition, search words, RunFinderQuery. False without running
// anything when the condition is empty.
bool QueryFinderCandidates(TQueryRunner& runner, const TBLJSONObject& job, const std::vector<int32_t>& linkedOrderIds,
                           TVirtualDataSet& result, std::string_view searchText, std::string_view prefixLength,
                           std::string& error);

// The order number without its fixed prefix: `prefixLength` characters dropped when it reads as an
// integer above 0 (a shorter number becomes empty); unchanged otherwise.
std::string CutOrderNumberPrefix(std::string_view orderNumber, std::string_view prefixLength);

}  // namespace zr
