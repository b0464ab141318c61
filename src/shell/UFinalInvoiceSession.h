// The final-invoice session: the job, the grid and the result document of one final-invoice window, and
// the steps that work on them: job loading with its host checks, the check and repair report, the transfer
// to the host, the re-activation by a second start. The window is a view: whatever a step needs from the
// user goes through TSessionUI, so every step runs and is tested without a display.
#pragma once

#include "calc/UCheckAndRepair.h"
#include "data/grid/UDataGrid.h"
#include "data/json/UFastJSON.h"
#include "shell/UAddInfoLines.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace zr {

class TBLJSONObject;
struct TTemplateHost;
class TQueryRunner;

// What the steps ask of the window. Texts are mini-HTML for the message window.
class TSessionUI {
public:
    virtual ~TSessionUI() = default;
    // The message window; `important` selects its icon.
    virtual void ShowMessage(const std::string& html, bool important) = 0;
    // The question window (important; "Nein" cancels, "Ja" confirms); true when confirmed.
    virtual bool AskQuestion(const std::string& html) = 0;
    // The check report: a message whose anchors open a second message with the anchor's target.
    virtual void ShowCheckReport(const std::string& html) = 0;
    // The application's general error display (an error that ends a step unplanned).
    virtual void ShowError(const std::string& text) = 0;
    // Posts a close request; the window closes through its close query once the current step has ended.
    virtual void RequestClose() = 0;
    // The busy cursor, nestable: every Show is followed by one Hide.
    virtual void ShowBusy() = 0;
    virtual void HideBusy() = 0;
    virtual void BringToFront() = 0;
    // Flashes the window's caption and taskbar entry (a second start asked for this job).
    virtual void Flash() = 0;
    virtual void FocusGrid() = 0;
    virtual void SetEditable(bool editable) = 0;
    virtual std::string Caption() const = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    // `HLINFO`'s text.
    virtual void SetStatusInfo(const std::string& html) = 0;
    // The grid model changed as a whole (rows loaded, entered, removed): fit the columns, recompute the sum.
    virtual void GridChanged() = 0;
    virtual void LoadColumnLayout() = 0;
    virtual void LoadFilterHistory(const std::string& addressId) = 0;
    // Adds a text to the search box's item list.
    virtual void AddSearchItem(const std::string& text) = 0;
    virtual void SetTypeNameChange(bool checked) = 0;
    // Shows the listing of the last transfer at the bottom of the window.
    virtual void ShowOutputPreview(const std::string& rvfFile) = 0;
    // The warning banner: SetBannerMismatch colours it red and gives it `html` (MismatchBannerText);
    // SlideInBanner slides it in; ShowBannerNow places it at rest, visible, starts its timer and slides it in.
    virtual void SetBannerMismatch(const std::string& html) = 0;
    virtual void SlideInBanner() = 0;
    virtual void ShowBannerNow() = 0;
    // The help window beside this window; true when it was opened.
    virtual bool ShowHelpWindow(const std::string& dbPath) = 0;
    virtual void BringHelpToFront() = 0;
    // The print-name editor (modal); its outcome does not matter to the caller. `duringTransfer`: opened by
    // the transfer, just above the window's bottom panel, and silent when the host refuses the name (the
    // amounts are in the host already); otherwise at the window's top, saying why a name was refused.
    virtual void ChangePrintName(const std::string& currentName, int itemCount, bool duringTransfer) = 0;
    // The script editor at the error's position (modal).
    virtual void OpenScriptEditor(const std::string& dbPath, int col, int row) = 0;
    // What the window keeps between runs, saved as it closes: window metrics, column layout, filter history.
    virtual void SaveWindowState(const std::string& addressId) = 0;
};

// Core services the session uses that the program provides: the listing's layout and the special print
// layout. Left empty, the listing is not rendered (RenderListing answers false) and no layout is installed.
struct TSessionServices {
    // The listing writer, the dialog classes and the stop of a template run; owned by the program.
    const TTemplateHost* templateHost = nullptr;
    // Installs the special print layout for the database folder; answers the name of a layout it created,
    // or empty when there was nothing to do.
    std::function<std::string(const std::string& dbPath)> installSpecialLayout;
    // Starts the background clean-up of empty job folders in the given data folder.
    std::function<void(const std::string& dataFolder)> startDataFolderCleanUp;
    // Queries for a database folder; default: the host's query service.
    std::function<std::unique_ptr<TQueryRunner>(const std::string& dbPath)> makeQueryRunner;
};

// Messages of job loading and the transfer.
namespace session_text {
extern const char* const kNoHost;
extern const char* const kVersionTooOld;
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

    // Job loading, once right after the window is first shown.
    void LoadJob();
    // The check and repair report: mode 1 always shows its result, mode 2 only findings.
    void CheckAndReport(int mode);
    // The transfer (`fokClick`). True when it ran to its end (the window was asked to close).
    bool Transfer();
    // Renders the listing and saves the grid and the job; false when nothing was rendered or the script failed.
    bool RenderListing();
    // The close query: true when the window may close. A changed list first asks whether to save it; "Ja"
    // refuses this close and runs the transfer, which closes the window itself when it succeeds. A close
    // that is allowed saves the window's state and the print-name choice.
    bool CloseQuery();
    // The copy-data message of a second start (dwData 34654): reload the job when it is ours. Answers 1.
    uint32_t HandleCopyData(uint64_t dwData);

    // The grid's rows in their stream form, digested: equal fingerprints mean an unchanged list.
    std::string GridFingerprint() const;
    // Elements of ResultDoc's "Items" (0 when there are none).
    int ListedItemCount();
    // Whether the list changed since job loading or the last transfer (the close query asks then).
    bool ListChanged() const { return GridFingerprint() != Fingerprint; }
    bool JobIsInvoice() const;

    TBLJSONObject& Job() { return job_; }
    TDataGrid& Grid() { return grid_; }
    // A query runner for the job's database folder (the window's search runs the finder's query with it).
    std::unique_ptr<TQueryRunner> QueryRunner() const;
    TFastJSON& ResultDoc() { return resultDoc_; }

    std::string JobLUID;
    std::string LinkUID;
    std::string DBPath;
    std::string AddressID;
    std::string NumberPrefixSetting;
    std::string Fingerprint;
    std::string InfoTexts;
    bool Editable = false;
    bool NameChangeDone = false;
    bool TypeNameChange = true;  // `sCheckBox_TypeNameChange`
    bool Reloading = false;
    TAddInfoLines LinkedDocs;

private:
    void LoadJobSteps(bool& helpOpened);
    void RecalcLoadedRows();
    bool TransferSteps();
    void SetEditableFromHost();
    double CleanedGrossSum();

    TBLJSONObject& job_;
    TSessionUI& ui_;
    TSessionServices services_;
    TDataGrid grid_;
    TFastJSON resultDoc_;
};

}  // namespace zr
