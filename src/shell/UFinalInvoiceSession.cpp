/*
 * Runs one final-invoice job in the host. TFinalInvoiceSession keeps the job document, the host
 * link, the invoice grid, the result document and the search history, and reports to the window
 * through TSessionUI. LoadJob must run first, because it fills dbPath_, jobLuid_ and editable_,
 * which every later call uses. Transfer checks and cleans the grid, computes the final invoice,
 * sends the amounts to the host, renders the listing, stores the result and asks for the close.
 * CloseQuery, HandleCopyData and the list methods act on the same state between those steps.
 */
#include "shell/UFinalInvoiceSession.h"

#include "calc/UFinalInvoice.h"
#include "calc/UInvoiceQueries.h"
#include "data/files/UFileNames.h"
#include "data/files/UFileServices.h"
#include "data/files/UFolders.h"
#include "data/json/UBLJSONObject.h"
#include "data/grid/UGridBinding.h"
#include "data/table/UVirtualDataset.h"
#include "finder/UFindBoxQuery.h"
#include "hostlink/UExchangeClient.h"
#include "hostlink/UHostLink.h"
#include "platform/UInstanceLink.h"
#include "platform/UPlatformFiles.h"
#include "shell/UListingRun.h"
#include "shell/UMd5.h"
#include "shell/USettingsStore.h"
#include "shell/UStartup.h"
#include "text/UAmountText.h"
#include "text/UCodePage.h"
#include "text/UFormat.h"
#include "text/UFormatSettings.h"
#include "text/UTextConvert.h"
#include "text/UTextUtils.h"

#include <cmath>
#include <string_view>
#include <stdexcept>

namespace zr {

namespace session_text {
// Messages use the message window's mini-HTML in Windows-1252. Literals are split after a hex
// escape such as \xFC because a hex escape would otherwise take in the following letters b, e or c
// as digits.
const char* const kNoHost = "<b>Brelmo</b> fehlt.";
const char* const kVersionTooOld = "<b>Brelmo</b> Version zu klein.";
const char* const kHostGivesNoAnswer = "<b>Brelmo</b>: Der IPC Server antwortet nicht.";
const char* const kNoDatabase = "Datenbank fehlt.";
const char* const kNotAnInvoice = "Das ist keine Rechnung!";
const char* const kNoLuid = "LUID fehlt.";
const char* const kNewInHost = "<b>Neu in Brelmo";
const char* const kCumulativeDetected =
    "Kumulierendes Verfahren</b> wurde erkannt.<br>Entsprechende Rechnungen wurden automatisch eingetragen.";
const char* const kSumNotPositive = "Die Summe darf nicht <b>kleiner/gleich 0</b> sein!";
const char* const kComputationImpossible = "Kalkulation nicht m\xF6glich:<br><font color=\"clred\" /font>";
const char* const kTransferFailedUnknown = "Fehler leider nicht bekannt";
const char* const kAmountsDiffer =
    "<FONT color=\"clwhite\"><IMG src=\"idx:0\" align=\"top\"> </b>Betr\xE4ge in Brelmo stimmen nicht mit den "
    "Betr\xE4ge" "n hier \xFC" "berein. <b>Kalkulation muss neu ausgef\xFChrt werden.</Font>";
const char* const kSaveChanges = "</b>Der Inhalt wurde ge\xE4ndert.<b><br>Jetzt speichern?";
const char* const kGoToOrderNeedsSearch =
    "<b>Das funktioniert nur, wenn die Rechnung \xFC" "ber \"Suchen\" hinzugef\xFCgt wurde.";
const char* const kCaption = "Schlussrechnung";
const char* const kInvoiceListedAlready =
    "</b>Diese Rechnung steht schon in der Liste.<br>Die eingegebene Zeile bleibt, bis Sie sie \xE4ndern.";
const char* const kPaymentsExceedInvoice =
    "</b>Die Zahlungen \xFC" "bersteigen den Betrag dieser Rechnung.<b><br>Trotzdem \xFC" "bernehmen?";
}  // namespace session_text

namespace {

using namespace session_text;

// This is compared with the job's "DocType"; any other type stops loading and makes Transfer and
// RenderListing do nothing.
const char* const kInvoiceDocType = "Invoice";
// This is the fixed "Text" member of every transfer request.
const char* const kTransferText = "<Auflistung>";

// Shows the busy cursor while in scope.
class TBusyScope {
public:
    // The busy cursor is shown on construction. shown_ lets Hide run before a message box while
    // the destructor later does nothing, so HideBusy is called at most once.
    explicit TBusyScope(TSessionUI& ui) : ui_(ui) { ui_.ShowBusy(); }
    ~TBusyScope() { Hide(); }
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;
    void Hide() {
        if (shown_) ui_.HideBusy();
        shown_ = false;
    }

private:
    TSessionUI& ui_;
    bool shown_ = true;
};

// A step that ends job loading: the message, and the window closes.
struct TLoadStop {
    // This type is not derived from std::exception, so LoadJob catches it separately: it stops
    // loading and closes the window, while a std::exception only reports.
    std::string message;
};

std::string SpecialLayoutMessage(const std::string& layoutName) {
    return "</b>Wir haben f\xFCr Sie ein \"Spezielles Drucklayout\" erstellt.<br>Das ist eine Kopie Ihres "
           "Hauptlayouts und enth\xE4lt einen ge\xE4nderten Summenabschnitt.<br>Der Name lautet:<b><br>" +
           layoutName;
}

std::string SpecialLayoutFailedMessage(const std::string& reason) {
    return "</b>Das \"Spezielle Drucklayout\" konnte nicht erstellt werden:<b><br>" + reason;
}

std::string MismatchMessage(double gridSum, double resultGross) {
    return "<font color=\"clred\" /font>Fehler bei der Kalkulation:</b><font color=\"clblack\" /font><br>Ergebnis "
           "muss gleich sein: " +
           FormatFloat(",##0.00", gridSum) + " und " + FormatFloat(",##0.00", resultGross);
}

// An empty error from the host is replaced by the generic unknown-error text.
std::string TransferFailedMessage(const std::string& error) {
    return "<font color=\"clred\" /font>Die \xDC" "bertragung nach Brelmo hat leider nicht geklappt.</b><font "
           "color=\"clblack\" /font><br>M\xF6gliche Fehlerquellen:<br><b>" +
           (error.empty() ? std::string(kTransferFailedUnknown) : error) + "</b>";
}

// Host texts reach labels cut and escaped: a name of a megabyte would make every repaint crawl, and markup in
// it would be read as the label's own. Where the text is stored or sent, it stays whole.
const size_t kDisplayTextLimit = 200;

// The description is cut to 200 characters before escaping, so the escaped text can be longer than
// that.
std::string JobLinkHtml(const std::string& description) {
    return "<b><A href=\"x\">" + HtmlEscaped(ShortenText(description, kDisplayTextLimit)) + "</A>";
}

std::string ScriptErrorMessage(const std::string& errors) {
    return "</b>Leider ein Fehler:<b><br>" + ShortenText(errors, 300);
}

// Two decimals, as the list's sum is shown and sent.
double ToCents(double amount) { return ParseAmount(FormatFloat("#.00", amount)); }

}  // namespace

// The first two characters are skipped and up to 20 after them are read as an integer. For
// example, "ab512" gives 512. An answer of two characters or fewer, or a non-number, gives 0,
// which stops loading as too old.
int32_t HostVersionNumber(const std::string& versionAnswer) {
    if (versionAnswer.size() <= 2) return 0;
    int32_t number = 0;
    return TryStrToInt(versionAnswer.substr(2, 20), number) ? number : 0;
}

// Gives way from the left: the first folder becomes "...", then the folders after it go one by one, then the
// drive, then the "..." itself. Each step only moves an index, so a path of thousands of folders costs one pass.
std::string ShortenFolderPath(const std::string& path, size_t limit, char separator) {
    const std::string dots = "...";
    // A drive is recognised only by ':' as the second character.
    std::string drive = path.size() >= 2 && path[1] == ':' ? path.substr(0, 2) : std::string();
    std::string_view rest = std::string_view(path).substr(drive.size());
    size_t first = rest.find(separator);
    size_t last = rest.rfind(separator);
    std::string_view file = last == std::string_view::npos ? rest : rest.substr(last + 1);
    std::vector<std::string> names;
    // names holds the folders between the first and last separator; the file name after the last
    // separator is never shortened.
    if (first != std::string_view::npos)
        names = SplitText(rest.substr(first + 1, last - first == 0 ? 0 : last - first - 1), std::string(1, separator));
    // The folder part is: [separator] head separator names[next..] each with its separator.
    bool hasFolder = first != std::string_view::npos;
    bool changed = false;
    bool leading = true;
    std::string head = hasFolder ? names[0] : std::string();
    // head is names[0] or "..."; next is the first tail folder still shown, and tailLength is the
    // length of the shown tail folders with their separators.
    size_t next = 1;
    size_t tailLength = 0;
    for (size_t i = 1; i < names.size(); ++i) tailLength += names[i].size() + 1;
    auto folderLength = [&] {
        // Before the first change this is the original span from the first through the last
        // separator; after that it is rebuilt from the leading separator, head, one separator and
        // the tail.
        if (!changed) return hasFolder ? last - first + 1 : 0;
        return hasFolder ? (leading ? 1 : 0) + head.size() + 1 + tailLength : 0; };
    // Example: "C:\a\b\c\f.txt" with limit 10 is 14 long. head becomes "..." (16), b goes (14), c
    // goes (12), and then the drive and the leading separator go, giving "...\f.txt" (9). The
    // length can grow on the first step, and the loop continues anyway.
    while (drive.size() + folderLength() + file.size() > limit && (!drive.empty() || hasFolder)) {
        changed = true;
        if (hasFolder && leading && head == dots && next == names.size()) {
            drive.clear();
            leading = false;
        } else if (hasFolder) {
            if (!leading && head == dots && next == names.size()) {
                hasFolder = false;
            } else if (head == dots && next < names.size()) {
                tailLength -= names[next].size() + 1;
                ++next;
            } else {
                head = dots;
            }
        } else {
            drive.clear();
        }
    }
    // If nothing was cut, the path comes back exactly as it was passed in.
    if (!changed) return path;
    std::string result = drive;
    if (hasFolder) {
        if (leading) result += separator;
        result += head;
        result += separator;
        for (size_t i = next; i < names.size(); ++i) (result += names[i]) += separator;
    }
    result += file;
    return result;
}

std::string MismatchBannerText(const std::string& differences) {
    return std::string(kAmountsDiffer) + "\r\n<FONT color=\"clwhite\"><br>" + differences;
}

// No flags means no findings. kCheckImpossible wins over every other bit. Any flags other than
// "repaired" fall through to the plain result heading with the detail.
std::string CheckReportText(int flags, const std::string& detail) {
    if (flags == 0) return "Keine Fehler hier entdeckt.";
    if (flags & kCheckImpossible) return "Pr\xFC" "fung nicht m\xF6glich.";
    bool repaired = (flags & kCheckRepaired) != 0;
    bool hints = (flags & kCheckHints) != 0;
    if (repaired && hints) return "Einige Fehler wurden korrigiert, Hinweise sind vorhanden:<br></b>" + detail;
    if (repaired) return "Einige Fehler wurden korrigiert:<br></b>" + detail;
    return "Ergebnis der Pr\xFC" "fung<br></b>" + detail;
}

// Brutto goes as a number. Netto goes as text, already carrying the local decimal separator that
// TransferSteps puts in.
std::string TransferRequestText(const std::string& jobLuid, double gross, const std::string& netText) {
    TFastJSON request;
    TJsonObject& root = request.RootObject();
    root.AddMember("LUID", SanitizeKey(jobLuid));
    root.AddMember("Text", kTransferText);
    root.AddMember("Brutto", gross);
    root.AddMember("Netto", netText);
    return root.ToText(false);
}

// True only for a JSON object whose "Succeded" member reads as true. "Error" is read even on
// success, and an error that is not text leaves error empty. Unparsable text gives false with
// error empty.
bool ReadTransferAnswer(const std::string& answer, std::string& error) {
    error.clear();
    TFastJSON document;
    try {
        document.Parse(answer);
    } catch (const std::exception&) {
        return false;
    }
    if (document.StructType() != TJsonStructType::jsObject) return false;
    const TJsonValue* succeeded = document.RootObject().Find("Succeded");
    if (const TJsonValue* text = document.RootObject().Find("Error")) {
        try {
            error = text->AsString();
        } catch (const std::exception&) {
            error.clear();
        }
    }
    try {
        return succeeded != nullptr && succeeded->AsBoolean();
    } catch (const std::exception&) {
        return false;
    }
}

// job and ui are held by reference and must outlive the session. Without a host in the services,
// the process-wide host link is used.
TFinalInvoiceSession::TFinalInvoiceSession(TBLJSONObject& job, TSessionUI& ui, TSessionServices services)
    : job_(job),
      ui_(ui),
      services_(std::move(services)),
      host_(services_.host != nullptr ? *services_.host : ProcessHostLink()),
      grid_(FinalInvoiceGridColumns()) {}

TFinalInvoiceSession::~TFinalInvoiceSession() = default;

// Each call gives a new runner on dbPath_, which is empty until LoadJobSteps has read it.
std::unique_ptr<TQueryRunner> TFinalInvoiceSession::QueryRunner() const { return host_.Queries(dbPath_); }

bool TFinalInvoiceSession::JobIsInvoice() const {
    try {
        return job_.IsValid() && OrderText(job_, "DocType") == kInvoiceDocType;
    } catch (const std::exception&) {
        // A document type that is no text names no invoice (job loading said so).
        return false;
    }
}

// The fingerprint is taken after loading and again after each successful transfer.
std::string TFinalInvoiceSession::GridFingerprint() const { return Md5Hex(grid_.SaveRows()); }

// The count is 0 until a computation has filled resultDoc_ with an "Items" array.
int TFinalInvoiceSession::ListedItemCount() {
    if (resultDoc_.StructType() != TJsonStructType::jsObject || !resultDoc_.HasKey("Items")) return 0;
    const TJsonArray* items = resultDoc_.RootObject().Find("Items")->ArrayOrNull();
    return items != nullptr ? items->Count() : 0;
}

void TFinalInvoiceSession::SetEditableFromHost() {
    editable_ = host_.Read(kCmdCanPostJson) == "1";
    ui_.SetEditable(editable_);
}

void TFinalInvoiceSession::LoadJob() {
    TBusyScope busy(ui_);
    // An invalid job means there was no answer from the host at all, so the window closes at once.
    if (!job_.IsValid()) {
        busy.Hide();
        ui_.ShowMessage(kNoHost, true);
        ui_.RequestClose();
        return;
    }
    LoadColumnLayout(grid_);
    bool helpOpened = false;
    std::string stop;
    std::string error;
    try {
        LoadJobSteps(helpOpened);
    } catch (const TLoadStop& s) {
        stop = s.message;
    } catch (const std::exception& e) {
        error = e.what();
    }
    // Whatever way loading ended: the cursor goes and the window comes to the front, unless the help
    // window was opened beside it and wants to stay on top.
    busy.Hide();
    if (!helpOpened) ui_.BringToFront(false);
    // A stop closes the window. Any other exception only reports, and the window keeps whatever
    // loading had reached, without focus, clean-up or banner.
    if (!stop.empty()) {
        ui_.ShowMessage(stop, true);
        ui_.RequestClose();
        return;
    }
    if (!error.empty()) {
        ui_.ShowMessage(error, true);
        return;
    }
    ui_.FocusGrid();
    // The clean-up and the banner run only after a load that finished every step.
    std::string dataFolder = StorageDataFolder(dbPath_);
    if (services_.startDataFolderCleanUp) services_.startDataFolderCleanUp(dataFolder);
    if (ReadBoolSetting("ShowAnimation", true, true)) ui_.ShowBanner(false);
    if (helpOpened) ui_.BringHelpToFront();
}

// The order matters. The version check comes first, dbPath_ must be known before any folder is
// built, and editable_ is read before the cumulative detection, which depends on it.
void TFinalInvoiceSession::LoadJobSteps(bool& helpOpened) {
    // Inside the steps: a job field of the wrong kind ends loading with its message, as every step does.
    linkedDocs_.Load(OrderText(job_, "InfoLines"));
    const std::optional<std::string> version = host_.ReadAnswer(kCmdVersion);
    if (!version) throw TLoadStop{kHostGivesNoAnswer};
    if (HostVersionNumber(*version) < kMinHostVersion) throw TLoadStop{kVersionTooOld};
    jobLuid_ = OrderText(job_, "LUID");
    linkUid_ = OrderText(job_, "LINKUID");
    dbPath_ = host_.Read(kCmdDBPath);
    if (dbPath_.empty()) throw TLoadStop{kNoDatabase};
    SetEditableFromHost();
    addressId_ = std::to_string(AddressId(job_));
    // From here on dbPath_ ends in a backslash, and every job folder and file name below is built
    // from that form.
    dbPath_ = EnsureTrailingBackslash(dbPath_);
    if (OrderText(job_, "DocType") != kInvoiceDocType) throw TLoadStop{kNotAnInvoice};
    const bool akontoUsed = OrderBoolean(job_, "Akonto.Used");

    ui_.SetCaption(std::string(kCaption) + " [" + ShortenFolderPath(dbPath_, 30, kPathDelim) + "] [" +
                   ShortenText(jobLuid_, kDisplayTextLimit) + "]" + " [Version:" + ProgramVersionText() + "]");
    // The steps after this still run with an empty LUID and build their file names from it.
    if (jobLuid_.empty()) {
        // Loading goes on; the window closes once the close request is processed.
        ui_.ShowMessage(kNoLuid, true);
        ui_.RequestClose();
    }
    // An ID below 1 marks an order not yet saved in the host; otherwise the status shows a link to
    // the job.
    if (OrderInteger(job_, "ID") < 1) ui_.SetStatusInfo(kNewInHost);
    else ui_.SetStatusInfo(JobLinkHtml(job_.Description()));

    if (akontoUsed) {
        // Saved rows are restored only for jobs with "Akonto.Used" set.
        std::string gridFile = JobFolder(dbPath_, jobLuid_, false) + "v1.file";
        if (FileExistsEx(gridFile)) {
            grid_.LoadRows(ReadFileBytes(JobGridFile(dbPath_, jobLuid_)));
            RecalcLoadedRows();
        }
    }

    if (services_.installSpecialLayout) {
        const TLayoutInstallResult installed = services_.installSpecialLayout(dbPath_);
        if (!installed.createdName.empty()) {
            ui_.ShowMessage(SpecialLayoutMessage(installed.createdName), false);
            helpOpened = ui_.ShowHelpWindow(dbPath_);
        } else if (!installed.errorText.empty()) {
            // The listing still prints with the main layout: loading goes on once the user knows why.
            ui_.ShowMessage(SpecialLayoutFailedMessage(installed.errorText), true);
        }
    }

    // The fingerprint is taken before the cumulative detection below, so rows that step enters
    // differ from it.
    fingerprint_ = GridFingerprint();
    std::unique_ptr<TQueryRunner> runner = QueryRunner();
    // The number prefix is read once here and reused by every finder query and computation.
    numberPrefixSetting_ = ReadOrderNumberPrefix(*runner);

    if (akontoUsed && editable_ && JobIsInvoice()) {
        if (DetectCumulativeInvoices(*runner, grid_, job_, linkedDocs_.OrderIds()))
            ui_.ShowMessage(kCumulativeDetected, false);
    }
    searchHistory_ = LoadSearchHistory(addressId_);
    typeNameChange_ = ReadBoolSetting("TypNameChange", true);
    ui_.SetTypeNameChange(typeNameChange_);

    infoTexts_.clear();
    // The non-empty texts "Info1" to "Info10" join the search history and are kept, joined by
    // CRLF, for SaveSearchHistory.
    for (int i = 1; i <= 10; ++i) {
        std::string text = OrderText(job_, "Info" + std::to_string(i));
        if (text.empty()) continue;
        AddSearchItem(text);
        infoTexts_ += (infoTexts_.empty() ? "" : "\r\n") + text;
    }
    ui_.ShowSearchHistory(searchHistory_);

    std::string reportFile = JobReportFile(dbPath_, jobLuid_);
    // The previous report is shown, and any difference from the last transfer raises the mismatch
    // banner.
    if (akontoUsed && FileExistsEx(reportFile)) {
        ui_.ShowOutputPreview(reportFile);
        TTransferComparison comparison = CompareWithLastTransfer(job_, JobFolder(dbPath_, jobLuid_));
        if (!comparison.Same) ui_.SetBannerMismatch(MismatchBannerText(comparison.Message));
    }
}

// Each "Brutto" cell is rewritten as ParseAmount's reading with two decimals, inside one
// BeginUpdate/EndUpdate pair. The cursor then goes to column 1 of the first data row.
void TFinalInvoiceSession::RecalcLoadedRows() {
    grid_.BeginUpdate();
    for (int row = 1; row < grid_.RowCount(); ++row)
        grid_.SetCell("Brutto", row, FormatFloat("#0.00", ParseAmount(grid_.Cell("Brutto", row))));
    grid_.EndUpdate();
    grid_.SetCurrentCell(1, 1);
}

void TFinalInvoiceSession::CheckAndReport(int mode) {
    std::unique_ptr<TQueryRunner> runner = QueryRunner();
    TCheckResult result;
    {
        TBusyScope busy(ui_);
        result = CheckAndRepair(*runner, grid_, job_);
    }
    // Mode 1 always shows the report; any other mode, such as the transfer's 2, shows it only when
    // the check found something.
    if (mode == 1 || result.Flags != 0) ui_.ShowCheckReport(CheckReportText(result.Flags, result.Report));
}

// CleanGrid changes the grid itself before the sum is taken. ToCents then rounds through "#.00",
// for example 10.004 to 10.00.
double TFinalInvoiceSession::CleanedGrossSum() {
    CleanGrid(grid_);
    return ToCents(GridGrossSum(grid_));
}

bool TFinalInvoiceSession::Transfer() {
    // For a job that is not an invoice this is false without any message. Exceptions from any
    // step, including the save failure below, become a message and false.
    if (!JobIsInvoice()) return false;
    try {
        return TransferSteps();
    } catch (const std::exception& e) {
        ui_.ShowMessage(e.what(), true);
        ui_.FocusGrid();
        return false;
    }
}

bool TFinalInvoiceSession::TransferSteps() {
    auto stop = [&](const std::string& message) {
        ui_.ShowMessage(message, true);
        ui_.FocusGrid();
        return false;
    };
    CheckAndReport(2);
    const double sum = CleanedGrossSum();
    // The cleaned sum must be above 0 before anything is asked of the user or the host.
    if (sum <= 0) return stop(kSumNotPositive);
    // A credit to pay back can be meant; a typing slip is likelier, so the user says which.
    if (PaymentsExceedInvoice(grid_, job_) && ui_.AskQuestion(kPaymentsExceedInvoice) != TAnswer::Yes) {
        ui_.FocusGrid();
        return false;
    }
    {
        TBusyScope busy(ui_);
        std::unique_ptr<TQueryRunner> runner = QueryRunner();
        // A failed query leaves the table closed: the listed invoices then add nothing, and the sum check
        // below stops the transfer.
        std::string queryError;
        // Each query uses its own runner, created inside the busy scope.
        std::unique_ptr<TVirtualDataSet> listed = QueryListedInvoices(*runner, grid_, queryError);
        try {
            ComputeFinalInvoice(dbPath_, grid_, listed.get(), numberPrefixSetting_, job_, resultDoc_);
        } catch (const std::exception& e) {
            return stop(kComputationImpossible + ShortenText(e.what(), 400));
        }
        const double gross = resultDoc_.Values("Brutto").AsNumber();
        // The negated comparison also stops on a NaN gross. Otherwise the sums may differ by less
        // than 0.1, for example 100.00 against 100.05.
        if (!(std::fabs(sum - gross) < 0.1)) return stop(MismatchMessage(sum, gross));
        std::string net = resultDoc_.Values("Netto").AsString();
        // For example, "1234.56" becomes "1234,56" when the decimal separator is a comma.
        for (char& c : net)
            if (c == '.') c = FormatSettings().DecimalSeparator;
        std::string answer = host_.Write(kCmdPartPayments, TransferRequestText(jobLuid_, sum, net));
        std::string error;
        if (!ReadTransferAnswer(answer, error)) {
            // The cursor is hidden before the modal message, because the scope ends only after
            // stop returns.
            busy.Hide();
            return stop(TransferFailedMessage(error));
        }
    }
    // The print name is asked for at most once per session; ChangePrintName sets nameChangeDone_
    // first.
    if (typeNameChange_ && !nameChangeDone_) {
        // The amounts are in the host already: a name the host refuses is not worth a word here.
        std::string name = ui_.AskPrintName(OrderText(job_, "PrintName"), ListedItemCount(), true);
        std::string refused;
        if (!name.empty()) SendPrintName(name, refused);
    }
    bool rendered;
    {
        TBusyScope busy(ui_);
        rendered = RenderListing();
    }
    // The amounts are in the host already; the user may render again with a mended template.
    if (!rendered) {
        ui_.FocusGrid();
        return false;
    }
    // The rows as transferred become the new fingerprint reference, before the result is stored
    // and the close is requested.
    fingerprint_ = GridFingerprint();
    if (!resultDoc_.SaveToFile(JobResultFile(dbPath_, jobLuid_)))
        throw std::runtime_error("Das Ergebnis konnte nicht gespeichert werden: " + JobResultFile(dbPath_, jobLuid_));
    ui_.RequestClose();
    return true;
}

// The grid rows and a copy of the job are written to disk before the template runs. Without a
// template host, the result is false after those writes.
bool TFinalInvoiceSession::RenderListing() {
    if (!JobIsInvoice()) return false;
    if (CleanedGrossSum() <= 0) return false;
    SaveStreamRetry(grid_.SaveRows(), JobGridFile(dbPath_, jobLuid_));
    const std::string jobCopy = ReportWorkFolder() + "JBL.json";
    if (!job_.Document().SaveToFile(jobCopy))
        throw std::runtime_error("Die Datei konnte nicht gespeichert werden: " + jobCopy);
    if (services_.templateHost == nullptr) return false;
    TListingOutcome run = RunListingTemplate(*services_.templateHost, dbPath_, JobReportFile(dbPath_, jobLuid_),
                                             resultDoc_, job_);
    if (run.errorText.empty()) return true;
    ui_.ShowMessage(ScriptErrorMessage(run.errorText), true);
    // The script editor opens only when the error names both a column and a row.
    if (run.col != 0 && run.row != 0) ui_.OpenScriptEditor(dbPath_, run.col, run.row);
    return false;
}

bool TFinalInvoiceSession::CloseQuery() {
    // A job whose loading stopped before its fingerprint was taken has nothing of the user's to save.
    if (JobIsInvoice() && !fingerprint_.empty() && ListChanged()) {
        switch (ui_.AskQuestion(kSaveChanges)) {
        case TAnswer::Yes:
            // Transfer requests the close itself when it succeeds, so this request is refused
            // either way.
            Transfer();
            return false;
        case TAnswer::Dismissed:
            // Not an answer to throw the user's rows away with: the window stays as it is.
            return false;
        case TAnswer::No:
            break;
        }
    }
    SaveWindowState();
    WriteBoolSetting("TypNameChange", typeNameChange_);
    return true;
}

void TFinalInvoiceSession::SaveWindowState() {
    const TWindowState state = ui_.WindowState();
    SaveWindowPlacement(state.window, state.desktop);
    // The widths the user gave the columns; a hidden column keeps the width it had.
    grid_.BeginUpdate();
    // Only columns present both in the grid and in the window state are set. A negative width
    // marks a hidden column, which keeps its width.
    for (int col = 0; col < grid_.ColCount() && col < static_cast<int>(state.columnWidths.size()); ++col) {
        if (state.columnWidths[static_cast<size_t>(col)] < 0) continue;
        TGridColumn column = grid_.Column(col);
        column.Width = state.columnWidths[static_cast<size_t>(col)];
        grid_.SetColumn(col, std::move(column));
    }
    grid_.EndUpdate();
    SaveColumnLayout(grid_);
    searchHistory_.text = state.searchText;
    SaveSearchHistory(addressId_, searchHistory_, infoTexts_);
}

uint32_t TFinalInvoiceSession::HandleCopyData(uint64_t dwData) {
    // Any other message, or one arriving while a reload runs, is acknowledged with 1 and ignored;
    // reloading_ keeps a reload from starting inside another.
    if (dwData != kReactivateCopyData || reloading_) return 1;
    reloading_ = true;
    try {
        host_.SelectHostOf(dbPath_);
        // The host writes a new job file for every request; it goes whatever it holds.
        TBLJSONObject fresh;
        LoadJobFromHost(host_, fresh, true);
        // The new job is taken only when it carries the same LUID as the current one; otherwise
        // the window keeps its job unchanged.
        if (fresh.IsValid() && job_.IsValid() && OrderText(fresh, "LUID") == OrderText(job_, "LUID")) {
            // The job is reloaded from its own text, and the linked documents and the host's edit
            // permission are read again to match it.
            job_.Load(fresh.Document().RootObject().ToText(false), true);
            linkedDocs_.Load(OrderText(job_, "InfoLines"));
            ui_.BringToFront(true);
            TTransferComparison comparison = CompareWithLastTransfer(job_, JobFolder(dbPath_, jobLuid_, false));
            if (!comparison.Same) {
                ui_.SetBannerMismatch(MismatchBannerText(comparison.Message));
                ui_.ShowBanner(true);
            }
            SetEditableFromHost();
        }
    } catch (const std::exception&) {
        // The window keeps the job it had.
    }
    reloading_ = false;
    return 1;
}

// --- The list ---

void TFinalInvoiceSession::AddSearchItem(const std::string& text) {
    // Duplicates are detected case-insensitively with SameText, and new text is added at the end.
    if (text.empty()) return;
    std::vector<std::string>& items = searchHistory_.items;
    for (const std::string& item : items)
        if (SameText(item, text)) return;
    items.push_back(text);
}

void TFinalInvoiceSession::Search(const std::string& text) {
    // The trimmed words go into the history, while the search box keeps the text exactly as typed.
    std::string words(Trim(text));
    AddSearchItem(words);
    searchHistory_.text = text;
    ui_.ShowSearchHistory(searchHistory_);
    ShowFinderFor(text, [this](TVirtualDataSet& result, const std::string& id) { AddFromDataSet(result, id); });
}

void TFinalInvoiceSession::ShowFinderFor(const std::string& text, TFinderAdd add) {
    // The result is handed to the UI with the finder. A thrown query shows its message, and no
    // finder opens.
    auto result = std::make_unique<TVirtualDataSet>();
    try {
        TBusyScope busy(ui_);
        // A query the host cannot run leaves the result closed: the finder then says that nothing was found.
        std::string error;
        std::unique_ptr<TQueryRunner> runner = QueryRunner();
        QueryFinderCandidates(*runner, job_, linkedDocs_.OrderIds(), *result, std::string(Trim(text)),
                              numberPrefixSetting_, error);
    } catch (const std::exception& e) {
        ui_.ShowMessage(e.what(), true);
        return;
    }
    ui_.ShowFinder(std::move(result), text, std::move(add));
}

int TFinalInvoiceSession::AddFromDataSet(TVirtualDataSet& result, const std::string& id) {
    const int outcome = AddInvoice(grid_, result, id);
    if (outcome != kBindNothing) ui_.PlayRowSound(outcome);
    return outcome;
}

void TFinalInvoiceSession::NumberLookup(int gridRow) {
    if (!editable_) return;
    const std::string number = grid_.Cell("Number", gridRow);
    // gridRow and number are captured by value, so the take-over checks the row as it was when the
    // lookup started.
    ShowFinderFor(number, [this, gridRow, number](TVirtualDataSet& result, const std::string& id) {
        TakeOverLookup(gridRow, number, result, id);
    });
}

int TFinalInvoiceSession::TakeOverLookup(int gridRow, const std::string& number, TVirtualDataSet& result,
                                         const std::string& id) {
    const int outcome = TakeOverLookedUpInvoice(grid_, gridRow, number, result, id);
    if (outcome != kBindNothing) ui_.PlayRowSound(outcome);
    // The invoice was listed already: its row is brought up to date, and the typed row stays for the user
    // to change, who should know why it did not go.
    if (outcome == kBindUpdated) ui_.ShowMessage(kInvoiceListedAlready, false);
    return outcome;
}

bool TFinalInvoiceSession::ListAction(TListAction action, int gridRow) {
    // A read-only job refuses every list change without a message.
    return editable_ && ApplyListAction(grid_, action, gridRow);
}

bool TFinalInvoiceSession::MoveRow(int fromGridRow, int toGridRow) {
    return editable_ && MoveListRow(grid_, fromGridRow, toGridRow);
}

std::string TFinalInvoiceSession::SumText() const { return RunningSumText(grid_); }

void TFinalInvoiceSession::ClearSearchHistory(const std::string& searchText) {
    searchHistory_.items.clear();
    searchHistory_.text = searchText;
    ui_.ShowSearchHistory(searchHistory_);
    // The cleared history is saved at once, together with the job's info texts.
    SaveSearchHistory(addressId_, searchHistory_, infoTexts_);
}

bool TFinalInvoiceSession::SendPrintName(const std::string& name, std::string& error) {
    // A blank name counts as success and sends nothing to the host.
    if (Trim(name).empty()) return true;
    return ReadTransferAnswer(host_.Write(kCmdPrintName, name), error);
}

void TFinalInvoiceSession::ChangePrintName() {
    // This is set before asking, so even a cancelled dialog keeps Transfer from asking again.
    nameChangeDone_ = true;
    try {
        std::string name = ui_.AskPrintName(OrderText(job_, "PrintName"), ListedItemCount(), false);
        std::string error;
        if (!name.empty() && !SendPrintName(name, error)) ui_.ShowMessage("<b>" + error, true);
    } catch (const std::exception& e) {
        ui_.ShowMessage(e.what(), true);
    }
}

void TFinalInvoiceSession::GoToOrder(int gridRow) {
    const std::string& id = grid_.Cell("ID", gridRow);
    // Only rows taken from a finder result carry an "ID"; typed rows have none.
    if (id.empty()) {
        ui_.ShowMessage(kGoToOrderNeedsSearch, true);
        return;
    }
    host_.WriteAsync(kCmdGotoOrder, "OrderID=" + id);
}

void TFinalInvoiceSession::GoToJobOrder() {
    if (!job_.IsValid()) return;
    try {
        // OrderText can throw for an "ID" of the wrong kind, and its message is then shown.
        host_.WriteAsync(kCmdGotoOrder, "OrderID=" + OrderText(job_, "ID"));
    } catch (const std::exception& e) {
        ui_.ShowMessage(e.what(), true);
    }
}

std::string TFinalInvoiceSession::HostWindowMetrics() { return host_.Read(kCmdMetrics); }

TWindowInfo TFinalInvoiceSession::WindowPlacement(const TWindowInfo& window, const TDesktopInfo& desktop) const {
    return RestoreWindowPlacement(window, desktop);
}

}  // namespace zr
