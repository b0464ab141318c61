// The final-invoice session: the job, the grid and the result document of one final-invoice window, and
// the steps that work on them: job loading with its host checks, the check and repair report, the transfer
// to the host, the re-activation by a second start. The window is a view: whatever a step needs from the
// user goes through TSessionUI, so every step runs and is tested without a display.
#pragma once

#include "calc/UCheckAndRepair.h"
#include "data/grid/UDataGrid.h"
#include "data/json/UFastJSON.h"
#include "report/ULayoutInstall.h"
#include "shell/UAddInfoLines.h"
#include "shell/UAnswer.h"
#include "shell/UFinalInvoiceList.h"
#include "shell/UWindowStore.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zr {

class TBLJSONObject;
class THostLink;
struct TTemplateHost;
class TQueryRunner;
class TVirtualDataSet;

// The finder's callback: adds the invoice with that ID from the finder's result.
using TFinderAdd = std::function<void(TVirtualDataSet& result, const std::string& id)>;

// What the window hands over when it closes, for the session to keep: its rectangle on the desktop, the
// width of each grid column as shown (-1 for a hidden one) and the search box's text.
struct TWindowState {
    TWindowInfo window;
    TDesktopInfo desktop;
    std::vector<int> columnWidths;
    std::string searchText;
};

// What the steps ask of the window. Texts are mini-HTML for the message window.
class TSessionUI {
public:
    virtual ~TSessionUI() = default;
    // The message window; `important` selects its icon. Also the display of an error that ends a step.
    virtual void ShowMessage(const std::string& html, bool important) = 0;
    // The question window (important, "Nein" and "Ja"): which button, or neither (Escape, the close box).
    virtual TAnswer AskQuestion(const std::string& html) = 0;
    // The check report: a message whose anchors open a second message with the anchor's target.
    virtual void ShowCheckReport(const std::string& html) = 0;
    // Posts a close request; the window closes through its close query once the current step has ended.
    virtual void RequestClose() = 0;
    // The busy cursor, nestable: every Show is followed by one Hide.
    virtual void ShowBusy() = 0;
    virtual void HideBusy() = 0;
    // Brings the window to the front; `flash` first flashes its caption and taskbar entry (a second start
    // asked for this job).
    virtual void BringToFront(bool flash) = 0;
    virtual void FocusGrid() = 0;
    // Whether the host lets the user change the list: the window enables its controls and the grid.
    virtual void SetEditable(bool editable) = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    // `HLINFO`'s text.
    virtual void SetStatusInfo(const std::string& html) = 0;
    // The search box's list and text.
    virtual void ShowSearchHistory(const TSearchHistory& history) = 0;
    virtual void SetTypeNameChange(bool checked) = 0;
    // Shows the listing of the last transfer at the bottom of the window.
    virtual void ShowOutputPreview(const std::string& rvfFile) = 0;
    // The warning banner, red with `html` (MismatchBannerText).
    virtual void SetBannerMismatch(const std::string& html) = 0;
    // Slides the banner in; `now`: placed at rest and visible first, with its timer started (a second start).
    virtual void ShowBanner(bool now) = 0;
    // The help window beside this window; true when it was opened.
    virtual bool ShowHelpWindow(const std::string& dbPath) = 0;
    virtual void BringHelpToFront() = 0;
    // The finder with a search's result; `add` takes an invoice over.
    virtual void ShowFinder(std::unique_ptr<TVirtualDataSet> result, const std::string& searchText, TFinderAdd add) = 0;
    // The sound of a row taken over: the binding's outcome (kBindAdded, kBindUpdated).
    virtual void PlayRowSound(int outcome) = 0;
    // The print-name editor (modal): the name chosen, or empty when the user cancelled. `duringTransfer`:
    // opened by the transfer, just above the window's bottom panel; otherwise at the window's top.
    virtual std::string AskPrintName(const std::string& currentName, int itemCount, bool duringTransfer) = 0;
    // The script editor at the error's position (modal).
    virtual void OpenScriptEditor(const std::string& dbPath, int col, int row) = 0;
    // What the window keeps between runs (see TWindowState); asked as it closes.
    virtual TWindowState WindowState() const = 0;
};

// Core services the session uses that the program provides: the host, the listing's layout and the special
// print layout. Left empty, the session talks to the host through the process-wide exchange client, the
// listing is not rendered (RenderListing answers false) and no layout is installed.
struct TSessionServices {
    // The host; default: ProcessHostLink(). Outlives the session.
    THostLink* host = nullptr;
    // The listing writer, the dialog classes and the stop of a template run; owned by the program.
    const TTemplateHost* templateHost = nullptr;
    // Installs the special print layout for the database folder: the name of a layout it created, or why
    // none could be made; both empty when there was nothing to do.
    std::function<TLayoutInstallResult(const std::string& dbPath)> installSpecialLayout;
    // Starts the background clean-up of empty job folders in the given data folder.
    std::function<void(const std::string& dataFolder)> startDataFolderCleanUp;
};

// Messages of job loading and the transfer.
namespace session_text {
extern const char* const kNoHost;
extern const char* const kVersionTooOld;
extern const char* const kHostGivesNoAnswer;
extern const char* const kNoDatabase;
extern const char* const kNotAnInvoice;
extern const char* const kNoLuid;
extern const char* const kNewInHost;
extern const char* const kCumulativeDetected;
extern const char* const kSumNotPositive;
extern const char* const kComputationImpossible;
extern const char* const kTransferFailedUnknown;
extern const char* const kAmountsDiffer;
extern const char* const kSaveChanges;
extern const char* const kGoToOrderNeedsSearch;
extern const char* const kPaymentsExceedInvoice;
extern const char* const kInvoiceListedAlready;
extern const char* const kCaption;
}  // namespace session_text

// The lowest host version job loading accepts.
constexpr int32_t kMinHostVersion = 12545;
// The shortest host version as job loading reads it: characters 3 to 22 of the answer as an integer.
int32_t HostVersionNumber(const std::string& versionAnswer);
// A folder path shortened for the caption: leading folders become "...", then the drive goes, until the path
// is at most `limit` characters (or nothing can go). `separator`: '\\' for the host's paths, '/' on POSIX.
std::string ShortenFolderPath(const std::string& path, size_t limit, char separator);
// The banner's text when the host's amounts differ from the last transfer: the fixed line, then the
// differences as CompareWithLastTransfer names them.
std::string MismatchBannerText(const std::string& differences);
// The check report's message for CheckAndRepair's flags and detail text.
std::string CheckReportText(int flags, const std::string& detail);
// The transfer request for the host ("PARTPAYMENTS"): LUID, Text, Brutto (number), Netto (text).
std::string TransferRequestText(const std::string& jobLuid, double gross, const std::string& netText);
// Reads the host's answer to a transfer: its "Succeded" and "Error"; anything but a JSON object fails.
bool ReadTransferAnswer(const std::string& answer, std::string& error);

class TFinalInvoiceSession {
public:
    // `job` is the process-wide job object; it outlives the session.
    TFinalInvoiceSession(TBLJSONObject& job, TSessionUI& ui, TSessionServices services = {});
    ~TFinalInvoiceSession();
    TFinalInvoiceSession(const TFinalInvoiceSession&) = delete;
    TFinalInvoiceSession& operator=(const TFinalInvoiceSession&) = delete;

    // --- The steps ---
    // Job loading, once right after the window is first shown.
    void LoadJob();
    // The check and repair report: mode 1 always shows its result, mode 2 only findings.
    void CheckAndReport(int mode);
    // The transfer (`fokClick`). True when it ran to its end (the window was asked to close). Payments above
    // the final invoice are sent only when the user confirms them.
    bool Transfer();
    // Renders the listing and saves the grid and the job; false when nothing was rendered or the script failed.
    bool RenderListing();
    // The close query: true when the window may close. A changed list first asks whether to save it; "Ja"
    // refuses this close and runs the transfer, which closes the window itself when it succeeds; "Nein"
    // closes without it; a question left alone (Escape, its close box) keeps the window and the list. A
    // close that is allowed keeps the window's state (WindowState) and the print-name choice.
    bool CloseQuery();
    // The copy-data message of a second start (dwData 34654): reload the job when it is ours. Answers 1.
    uint32_t HandleCopyData(uint64_t dwData);

    // --- The list, as the user works it: each is what one of the window's handlers does ---
    // The search (`flongClick`, Enter in the search box): the text joins the history, and the finder opens
    // with the invoices linked to the job or written for its address that hold the text's words.
    void Search(const std::string& text);
    // Takes the invoice with that ID over from a finder result (the finder's "Hinzufügen", a double click, a
    // drop), with the sound of what happened; answers the binding's outcome (kBindAdded, ...).
    int AddFromDataSet(TVirtualDataSet& result, const std::string& id);
    // The number lookup (F2 or the button in an invoice number cell): the finder for that row's number; the
    // invoice taken over replaces the typed row (TakeOverLookup). Nothing while the list is not editable.
    void NumberLookup(int gridRow);
    // The lookup's take-over (TakeOverLookedUpInvoice), with its sound.
    int TakeOverLookup(int gridRow, const std::string& number, TVirtualDataSet& result, const std::string& id);
    // A row key or the row menu's "Zeile entfernen" at `gridRow`; true when the list changed, the grid's
    // current row then being where the cursor goes. Nothing while the list is not editable.
    bool ListAction(TListAction action, int gridRow);
    // A row dragged by its row button onto another row's place (MoveListRow); nothing while the list is not
    // editable.
    bool MoveRow(int fromGridRow, int toGridRow);
    // "Summe: ..." for the list as it is.
    std::string SumText() const;
    // "Verlauf löschen": the search history's list empties (the text being typed stays).
    void ClearSearchHistory(const std::string& searchText);
    // "Jetzt": the print-name editor, the chosen name sent to the host (a refusal is said).
    void ChangePrintName();
    // "Gehe zum Auftrag" of the row menu: the host shows the order of the row's invoice.
    void GoToOrder(int gridRow);
    // The job's info line: the host shows the job's order.
    void GoToJobOrder();
    // `sCheckBox_TypeNameChange`: whether the transfer asks for the print name.
    void SetTypeNameChange(bool on) { typeNameChange_ = on; }
    // The host's window rectangle ("BRELMOMETRICS": "L,T,W,H"), or empty.
    std::string HostWindowMetrics();
    // The window's saved size and place, fitted onto the desktop (`window` as it is without saved values).
    TWindowInfo WindowPlacement(const TWindowInfo& window, const TDesktopInfo& desktop) const;

    // --- What the steps found ---
    // The grid's rows in their stream form, digested: equal fingerprints mean an unchanged list.
    std::string GridFingerprint() const;
    // Elements of ResultDoc's "Items" (0 when there are none).
    int ListedItemCount();
    // Whether the list changed since job loading or the last transfer (the close query asks then).
    bool ListChanged() const { return GridFingerprint() != fingerprint_; }
    bool JobIsInvoice() const;
    bool Editable() const { return editable_; }
    bool TypeNameChange() const { return typeNameChange_; }
    bool Reloading() const { return reloading_; }
    const std::string& JobLUID() const { return jobLuid_; }
    const std::string& LinkUID() const { return linkUid_; }
    // The host's database folder, with its trailing separator.
    const std::string& DBPath() const { return dbPath_; }
    const std::string& AddressID() const { return addressId_; }
    // The job's Info values that job loading put into the search history, one per line.
    const std::string& InfoTexts() const { return infoTexts_; }
    const TSearchHistory& SearchHistory() const { return searchHistory_; }

    TBLJSONObject& Job() { return job_; }
    TDataGrid& Grid() { return grid_; }
    const TDataGrid& Grid() const { return grid_; }
    // A query runner for the job's database folder.
    std::unique_ptr<TQueryRunner> QueryRunner() const;
    TFastJSON& ResultDoc() { return resultDoc_; }

private:
    void LoadJobSteps(bool& helpOpened);
    void RecalcLoadedRows();
    bool TransferSteps();
    void SetEditableFromHost();
    double CleanedGrossSum();
    void AddSearchItem(const std::string& text);
    void ShowFinderFor(const std::string& text, TFinderAdd add);
    // Sends the print name; true when the host took it, else `error` says why.
    bool SendPrintName(const std::string& name, std::string& error);
    void SaveWindowState();

    TBLJSONObject& job_;
    TSessionUI& ui_;
    TSessionServices services_;
    THostLink& host_;
    TDataGrid grid_;
    TFastJSON resultDoc_;
    std::string jobLuid_;
    std::string linkUid_;
    std::string dbPath_;
    std::string addressId_;
    std::string numberPrefixSetting_;
    std::string fingerprint_;
    std::string infoTexts_;
    TSearchHistory searchHistory_;
    TAddInfoLines linkedDocs_;
    bool editable_ = false;
    bool nameChangeDone_ = false;
    bool typeNameChange_ = true;  // `sCheckBox_TypeNameChange`
    bool reloading_ = false;
};

}  // namespace zr
