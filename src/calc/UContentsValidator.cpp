/*
 * Builds the contents report for cumulative invoices by fetching the host documents of the
 * invoices a grid lists and comparing each with the one after it. ValidateContents collects the
 * listed IDs and requests their documents in batches into a work folder that a guard empties. It
 * loads whatever arrived, sorts it by ID and appends the current job as the last invoice. Each
 * adjacent pair is then compared position by position, and every unmatched older position is
 * counted and passed to the callback. BuildContentsReport uses AppendMissingRow as that callback
 * to fill an HTML table, then chooses the finding text from the count.
 */
#include "calc/UContentsValidator.h"

#include "calc/UDescriptionSimilarity.h"
#include "calc/UInvoiceQueries.h"
#include "calc/UInvoiceRecords.h"
#include "data/files/UFileServices.h"
#include "data/files/UFolders.h"
#include "data/grid/UDataGrid.h"
#include "data/json/UBLJSONObject.h"
#include "data/table/UVirtualDataset.h"
#include "hostlink/UQueryClient.h"
#include "text/UAmountText.h"
#include "text/UFormat.h"
#include "text/UTextConvert.h"
#include "text/UTextUtils.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace zr {
namespace {

constexpr const char* kTitleCell = "<td   style=\"border-width : 1px; border-color: #000000; border-style: solid;\">";
constexpr const char* kRowCell = "<td  style=\"border-width : 1px; border-color: #000000; border-style: solid;\">";
constexpr const char* kCellEnd = "<br></td>";
constexpr const char* kRowStart = "<tr valign=top>";
constexpr const char* kRowEnd = "</tr>";
// One title per cell that AppendMissingRow writes, so both must keep the same seven entries in the
// same order.
constexpr std::array<const char*, 7> kTitles = {"Aus RE", "Position", "Text", "Menge", "EP", "GP", "Grund"};

// Placed before the table only when at least one position is missing; otherwise kNoneMissing
// stands alone and the table is dropped.
constexpr const char* kSomeMissing =
    "<br><b><font color=\"red\" /font>Einige Positionen scheinen zu fehlen.<br><b><font color=\"black\" /font></b>"
    "Hinweise:<br><b>- Es wurden lediglich die Bezeichnungen der Positionen verglichen.<br>- \xDC"
    "ber die Vergleichsgenauigkeit wurden geringe Abweichungen ber\xFC" "cksichtigt.<br><br>";
constexpr const char* kNoneMissing =
    "<br><b><font color=\"blue\"  /font>Alle Positionen scheinen enthalten zu sein.<font color=\"black\" /font><br>";
constexpr std::array<const char*, 7> kExplanation = {
    "<br><hr>Erkl\xE4rung zu kumulierenden Rechnungen:<br>",
    "Jede folgende Rechnung enth\xE4lt mindestens <b>alle Positionen</b> der vorhergehenden Rechnung.<br>",
    "Es kommen nur <b>neue Positionen</b> dazu, oder es werden <b>die Mengen erh\xF6ht</b>.<br>",
    "Das Kalkulationsmodul zieht jeweils die vorhergehenden Rechnungen ab.<br>",
    "Jede weitere Rechnung enth\xE4lt <b>alle Positionen der vorhergehenden Rechnung</b>.<br>",
    "Es werden dadurch immer nur die neuen Positionen oder erh\xF6hte Mengen berechnet.<br>",
    "Wenn Sie das Kalkulationsmodul <b>ohne Hinzuf\xFCgen neuer Positionen oder \xC4nderungen an den Mengen</b> "
    "aufrufen, muss die <b>Endsumme 0 sein</b>.<br>"};

constexpr const char* kAmountFormat = "#0,.00";

// Empties the query folder when the run ends, however it ends.
class TQueryFolderGuard {
public:
    // Emptying the folder first keeps files left by an earlier run from passing FileExistsEx as
    // answers to this run's requests.
    explicit TQueryFolderGuard(std::string folder) : folder_(std::move(folder)) { DeleteFolderTree(folder_, false); }
    // Runs also when an exception leaves ValidateContents, so fetched documents never outlive the
    // run.
    ~TQueryFolderGuard() { DeleteFolderTree(folder_, false); }
    // A copy would empty the folder when it dies while the original is still in use.
    TQueryFolderGuard(const TQueryFolderGuard&) = delete;
    TQueryFolderGuard& operator=(const TQueryFolderGuard&) = delete;
    const std::string& Folder() const { return folder_; }

private:
    std::string folder_;
};

// What the comparison needs of an invoice's positions, read once: an invoice is the newer one of one pair
// and the older one of the next.
struct TComparedPositions {
    // Indexed like the document's "Parts"; a position without a scalar "Description1" keeps an
    // empty text, which IsMoreSimilarThan matches only for a threshold below 0.
    std::vector<std::string> Descriptions;  // normalised
    // IsCountedPart per position; positions not counted are neither checked in the older invoice
    // nor offered as matches in the newer one.
    std::vector<char> Counted;
};

TComparedPositions ReadPositions(const TBLJSONObject& document) {
    TComparedPositions positions;
    const int count = PartCount(document);
    positions.Descriptions.resize(static_cast<size_t>(count));
    positions.Counted.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        positions.Counted[static_cast<size_t>(i)] = IsCountedPart(document, i);
        if (const TJsonValue* text = PartValue(document, i, "Description1"))
            if (text->Kind() < jvObject) positions.Descriptions[static_cast<size_t>(i)] = NormaliseDescription(text->AsString());
    }
    return positions;
}

// A value of a position as text; containers have none.
std::string PartText(const TBLJSONObject& document, int index, std::string_view key) {
    const TJsonValue* v = PartValue(document, index, key);
    // An empty string when the key is absent or holds an object or array.
    return v && v->Kind() < jvObject ? v->AsString() : std::string();
}

// Quantity and price as the report shows them: a JSON number is that number; a text is read in the local
// format, 0 when it is not one. (Taking a number's text with its point through the local reading would
// turn 2.5 into 0 under a decimal comma.)
double ShownNumber(const TBLJSONObject& document, int index, std::string_view key) {
    const TJsonValue* v = PartValue(document, index, key);
    // An absent key or a container reads as 0.
    if (!v || v->Kind() >= jvObject) return 0;
    if (v->Kind() == jvNumber) return v->AsNumber();
    return ReadPlainAmount(v->AsString());
}

double PartAmount(const TBLJSONObject& document, int index, std::string_view key) {
    const TJsonValue* v = PartValue(document, index, key);
    // Unlike ShownNumber, a text value goes through AsNumber rather than the local-format reading.
    return v && v->Kind() < jvObject ? v->AsNumber() : 0;
}

// The IDs the grid lists, top to bottom: cells that read as integers other than 0. The request and the
// file names are written from the integer, never from the cell text.
std::vector<int32_t> ListedIds(const TDataGrid& grid) {
    std::vector<int32_t> ids;
    const int col = grid.ColumnByFieldName("ID");
    // Without an "ID" column nothing is listed, so only the job remains and ValidateContents
    // compares nothing.
    if (col < 0) return ids;
    for (int row = 1; row < grid.RowCount(); ++row)
        if (int32_t id = IdOfCell(grid.Cell(col, row)); id != 0) ids.push_back(id);
    return ids;
}

// One request per kMaxIdTermsPerQuery IDs, as the host's SQL engine limits how many terms a statement nests.
void RequestDocuments(const std::vector<int32_t>& ids, const std::string& folder, const TOrderDocumentRequest& request) {
    // For example, were the limit 100, then 250 IDs would make three requests, of 100, 100 and 50
    // IDs.
    for (size_t start = 0; start < ids.size(); start += kMaxIdTermsPerQuery) {
        const size_t end = std::min(ids.size(), start + kMaxIdTermsPerQuery);
        // A fresh table per batch, so it holds exactly the IDs named in this batch's SQL.
        TVirtualDataSet table;
        table.SetStructureText("\"ID\",\"1\",\"50\"\r\n", true);
        std::string sql = "Select ID From Auftraege where ";
        for (size_t i = start; i < end; ++i) {
            const std::string id = std::to_string(ids[i]);
            table.Append();
            table.Fields(0).SetAsString(id);
            table.Post();
            // IDs 5 and 9 give "Select ID From Auftraege where ID=5 OR ID=9".
            sql += (i > start ? " OR ID=" : "ID=") + id;
        }
        request(sql, table, folder);
    }
}

// A host document that cannot be read takes no part, as one that never arrived.
std::unique_ptr<TBLJSONObject> LoadOrderDocument(const std::string& file) {
    auto document = std::make_unique<TBLJSONObject>();
    try {
        document->Load(file, false, false);
    } catch (const std::exception&) {
        return nullptr;
    }
    // A document that loads without throwing but is not valid is dropped as well.
    return document->IsValid() ? std::move(document) : nullptr;
}

}  // namespace

TOrderDocumentRequest HostOrderDocumentRequest(const std::string& dbPath) {
    // dbPath is captured by value, so the request stays usable after the caller's string is gone.
    return [dbPath](const std::string& sql, TVirtualDataSet& ids, const std::string& folder) {
        RequestOrderDocuments(sql, ids, dbPath, "", folder);
    };
}

int ValidateContents(const TDataGrid& grid, const TBLJSONObject& job, double threshold, std::string& report,
                     const TMissingPositionCallback& onMissing, const TOrderDocumentRequest& request) {
    const std::vector<int32_t> ids = ListedIds(grid);
    TQueryFolderGuard folder(QueryWorkFolder());
    std::vector<TOrderItem> items;
    if (!ids.empty()) {
        RequestDocuments(ids, folder.Folder(), request);
        // Only IDs whose file arrived and could be read become items; the rest are skipped without
        // notice.
        for (int32_t id : ids) {
            const std::string file = folder.Folder() + std::to_string(id) + ".json";
            if (!FileExistsEx(file)) continue;
            std::unique_ptr<TBLJSONObject> document = LoadOrderDocument(file);
            if (!document) continue;
            TOrderItem item;
            item.Id = id;
            item.PrintUid = OrderText(*document, "PrintUID");
            item.Document = std::move(document);
            items.push_back(std::move(item));
        }
        // Ascending IDs put older invoices first; the stable sort keeps grid order among equal
        // IDs.
        std::stable_sort(items.begin(), items.end(), [](const TOrderItem& a, const TOrderItem& b) { return a.Id < b.Id; });
    }
    TOrderItem current;
    current.Document = std::make_unique<TBLJSONObject>();
    // The job is copied through its text, so the item owns a separate document and the caller's
    // job is not touched.
    current.Document->Load(job.Document().ToText(), true);
    current.Id = OrderInteger(job, "ID");
    current.PrintUid = OrderText(job, "PrintUID");
    // The current job always comes last, whatever its ID.
    items.push_back(std::move(current));

    int missing = 0;
    // With no fetched invoice only the job is present: 0 is returned and the report is left as it
    // was.
    if (items.size() < 2) return missing;
    TComparedPositions older = ReadPositions(*items[0].Document);
    for (size_t k = 0; k + 1 < items.size(); ++k) {
        TComparedPositions newer = ReadPositions(*items[k + 1].Document);
        // Every position of the newer invoice can be matched once in this comparison.
        std::vector<char> free(newer.Counted.begin(), newer.Counted.end());
        // Positions before firstFree are taken or not counted, so later older positions start
        // their scan after them.
        size_t firstFree = 0;
        for (size_t p = 0; p < older.Descriptions.size(); ++p) {
            if (!older.Counted[p]) continue;
            while (firstFree < free.size() && !free[firstFree]) ++firstFree;
            bool found = false;
            // The match is greedy: an older position takes the first free newer one above the
            // threshold, not the best one. With older A and B and one newer position similar to
            // both, A takes it and B is reported missing.
            for (size_t q = firstFree; q < free.size(); ++q) {
                if (free[q] && IsMoreSimilarThan(older.Descriptions[p], newer.Descriptions[q], threshold)) {
                    free[q] = 0;
                    found = true;
                    break;
                }
            }
            if (found) continue;
            ++missing;
            const int index = static_cast<int>(p);
            // The total is the older invoice's "total" for this position, and index is its place
            // in the older "Parts".
            if (onMissing) onMissing(items[k], items[k + 1], report, PartAmount(*items[k].Document, index, "total"), index);
        }
        older = std::move(newer);
    }
    return missing;
}

// Digits are joined wherever they stand, so "85%" gives 85 and "7a5" gives 75; when TryStrToInt
// fails the result is 0.
int ThresholdOfItem(std::string_view itemText) {
    std::string digits;
    for (char c : itemText)
        if (c >= '0' && c <= '9') digits += c;
    int32_t value = 0;
    return TryStrToInt(digits, value) ? value : 0;
}

int AccuracyIndexOfSetting(int64_t setting) {
    // With the five items, 3 gives 3, while 5 or -1 gives 0.
    return setting >= 0 && setting < static_cast<int64_t>(kAccuracyItems.size()) ? static_cast<int>(setting) : 0;
}

std::string PrintNumberText(std::string_view printUid) {
    int32_t number = 0;
    // "" and "  " give "Neu", as do "0" and "-2"; any other text, such as "R-12", is shown
    // escaped.
    const bool unnumbered = Trim(printUid).empty() || (TryStrToInt(printUid, number) && number <= 0);
    return unnumbered ? std::string("Neu") : HtmlEscaped(printUid);
}

// "42" gives "OrderID=42" followed by CR LF.
std::string GotoOrderText(std::string_view target) { return "OrderID=" + std::string(target) + "\r\n"; }

void AppendMissingRow(const TOrderItem& older, const TOrderItem& newer, std::string& report, double total, int index) {
    const TBLJSONObject& document = *older.Document;
    // The links carry the invoice IDs as integers; these are the targets GotoOrderText is given.
    const std::string cells[7] = {
        // The host's texts are shown as text: markup in them would be laid out, pictures loaded.
        "<a href=\"" + std::to_string(older.Id) + "\">" + HtmlEscaped(older.PrintUid) + "</a>",
        HtmlEscaped(PartText(document, index, "Position")),
        HtmlEscaped(PartText(document, index, "Description1")),
        FormatFloat(kAmountFormat, ShownNumber(document, index, "Quantity")),
        FormatFloat(kAmountFormat, ShownNumber(document, index, "Price")),
        FormatFloat(kAmountFormat, total),
        "Scheint in Auftrag <a href=\"" + std::to_string(newer.Id) + "\">" + PrintNumberText(newer.PrintUid) +
            "</a> zu fehlen"};
    report += kRowStart;
    for (const std::string& cell : cells) report += kRowCell + cell + kCellEnd;
    report += kRowEnd;
}

TContentsReport BuildContentsReport(const TDataGrid& grid, const TBLJSONObject& job, int threshold,
                                    const TOrderDocumentRequest& request) {
    // The table starts with the title row; ValidateContents then appends the missing rows to the
    // same string.
    std::string table(kContentsTableStart);
    table += kRowStart;
    for (const char* title : kTitles) table += std::string(kTitleCell) + title + kCellEnd;
    table += kRowEnd;
    TContentsReport result;
    // The int threshold widens to double, so 85 means a similarity strictly above 85 percent.
    result.Missing = ValidateContents(grid, job, threshold, table, AppendMissingRow, request);
    table += kContentsTableEnd;
    // With nothing missing, the table and its title row are discarded.
    result.Html = result.Missing > 0 ? std::string(kSomeMissing) + table : std::string(kNoneMissing);
    // The explanation follows either finding.
    for (const char* line : kExplanation) result.Html += line;
    return result;
}

}  // namespace zr
