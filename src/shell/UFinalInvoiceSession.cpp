#include "shell/UFinalInvoiceSession.h"

#include "calc/UFinalInvoice.h"
#include "calc/UInvoiceQueries.h"
#include "data/files/UFileNames.h"
#include "data/files/UFileServices.h"
#include "data/files/UFolders.h"
#include "data/json/UBLJSONObject.h"
#include "data/table/UVirtualDataset.h"
#include "hostlink/UExchangeClient.h"
#include "platform/UInstanceLink.h"
#include "platform/UPlatformFiles.h"
#include "shell/UListingRun.h"
#include "shell/UMd5.h"
#include "shell/USettingsStore.h"
#include "shell/UStartup.h"
#include "text/UAmountText.h"
#include "text/UFormat.h"
#include "text/UFormatSettings.h"
#include "text/UTextConvert.h"
#include "text/UTextUtils.h"

#include <cmath>
#include <stdexcept>

namespace zr {

namespace session_text {
const char* const kNoHost = "<b>Brelmo</b> fehlt.";
const char* const kVersionTooOld = "<b>Brelmo</b> Version zu klein.";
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
}  // namespace session_text

namespace {

using namespace session_text;

const char* const kInvoiceDocType = "Invoice";
const char* const kTransferText = "<Auflistung>";

// Shows the busy cursor while in scope.
class TBusyScope {
public:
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
    std::string message;
};

std::string SpecialLayoutMessage(const std::string& layoutName) {
    return "</b>Wir haben f\xFCr Sie ein \"Spezielles Drucklayout\" erstellt.<br>Das ist ein Kopie Ihres "
           "Hauptlayouts und enth\xE4lt einen ge\xE4nderten Summenabschnitt.<br>Der Name lautet:<b><br>" +
           layoutName;
}

std::string MismatchMessage(double gridSum, double resultGross) {
    return "<font color=\"clred\" /font>Fehler bei der Kalkulation:</b><font color=\"clblack\" /font><br>Ergebnis "
           "muss gleich sein: " +
           FormatFloat(",##0.00", gridSum) + " und " + FormatFloat(",##0.00", resultGross);
}

std::string TransferFailedMessage(const std::string& error) {
    return "<font color=\"clred\" /font>Die \xDC" "bertragung nach Brelmo hat leider nicht geklappt.</b><font "
           "color=\"clblack\" /font><br>M\xF6gliche Fehlerquellen:<br><b>" +
           (error.empty() ? std::string(kTransferFailedUnknown) : error) + "</b>";
}

std::string ScriptErrorMessage(const std::string& errors) {
    return "</b>Leider ein Fehler:<b><br>" + ShortenText(errors, 300);
}

// Two decimals, as the list's sum is shown and sent.
double ToCents(double amount) { return ParseAmount(FormatFloat("#.00", amount)); }

}  // namespace

int32_t HostVersionNumber(const std::string& versionAnswer) {
    if (versionAnswer.size() <= 2) return 0;
    int32_t number = 0;
    return TryStrToInt(versionAnswer.substr(2, 20), number) ? number : 0;
}

std::string ShortenFolderPath(const std::string& path, size_t limit, char separator) {
    std::string drive = path.size() >= 2 && path[1] == ':' ? path.substr(0, 2) : std::string();
    std::string rest = path.substr(drive.size());
    size_t first = rest.find(separator);
    size_t last = rest.rfind(separator);
    std::string folder = first == std::string::npos ? std::string() : rest.substr(first, last - first + 1);
    std::string file = last == std::string::npos ? rest : rest.substr(last + 1);
    const std::string sep(1, separator);
    const std::string dots = "...";
    std::string result = path;
    while (drive.size() + folder.size() + file.size() > limit && (!drive.empty() || !folder.empty())) {
        if (folder == sep + dots + sep) {
            drive.clear();
            folder = dots + sep;
        } else if (!folder.empty()) {
            bool leading = folder.front() == separator;
            std::vector<std::string> names = SplitText(folder.substr(leading ? 1 : 0, folder.size() - (leading ? 2 : 1)), sep);
            if (!leading && names.size() == 1 && names[0] == dots) {
                folder.clear();
            } else {
                if (names[0] == dots && names.size() > 1) names.erase(names.begin() + 1);
                else names[0] = dots;
                folder = leading ? sep : std::string();
                for (const std::string& name : names) folder += name + sep;
            }
        } else {
            drive.clear();
        }
        result = drive + folder + file;
    }
    return result;
}

std::string MismatchBannerText(const std::string& differences) {
    return std::string(kAmountsDiffer) + "\r\n<FONT color=\"clwhite\"><br>" + differences;
}

std::string CheckReportText(int flags, const std::string& detail) {
    if (flags == 0) return "Keine Fehler hier entdeckt.";
    if (flags & kCheckImpossible) return "Pr\xFC" "fung nicht m\xF6glich.";
    bool repaired = (flags & kCheckRepaired) != 0;
    bool hints = (flags & kCheckHints) != 0;
    if (repaired && hints) return "Einige Fehler wurden korrigiert, Hinweise sind vorhanden:<br></b>" + detail;
    if (repaired) return "Einige Fehler wurden korrigiert:<br></b>" + detail;
    return "Ergebnis der Pr\xFC" "fung<br></b>" + detail;
}

std::string TransferRequestText(const std::string& jobLuid, double gross, const std::string& netText) {
    TFastJSON request;
    TJsonObject& root = request.RootObject();
    root.AddMember("LUID", SanitizeKey(jobLuid));
    root.AddMember("Text", kTransferText);
    root.AddMember("Brutto", gross);
    root.AddMember("Netto", netText);
    return root.ToText(false);
}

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

TFinalInvoiceSession::TFinalInvoiceSession(TBLJSONObject& job, TSessionUI& ui, TSessionServices services)
    : job_(job), ui_(ui), services_(std::move(services)), grid_(FinalInvoiceGridColumns()) {}

TFinalInvoiceSession::~TFinalInvoiceSession() = default;

std::unique_ptr<TQueryRunner> TFinalInvoiceSession::QueryRunner() const {
    if (services_.makeQueryRunner) return services_.makeQueryRunner(DBPath);
    return std::make_unique<THostQueryRunner>(DBPath);
}

bool TFinalInvoiceSession::JobIsInvoice() const {
    return job_.IsValid() && OrderText(job_, "DocType") == kInvoiceDocType;
}

std::string TFinalInvoiceSession::GridFingerprint() const { return Md5Hex(grid_.SaveRows()); }

int TFinalInvoiceSession::ListedItemCount() {
    if (resultDoc_.StructType() != TJsonStructType::jsObject || !resultDoc_.HasKey("Items")) return 0;
    const TJsonArray* items = resultDoc_.RootObject().Find("Items")->ArrayOrNull();
    return items != nullptr ? items->Count() : 0;
}

void TFinalInvoiceSession::SetEditableFromHost() {
    Editable = ReadIPCValueSync(kCmdCanPostJson) == "1";
    ui_.SetEditable(Editable);
}

void TFinalInvoiceSession::LoadJob() {
    TBusyScope busy(ui_);
    if (!job_.IsValid()) {
        busy.Hide();
        ui_.ShowMessage(kNoHost, true);
        ui_.RequestClose();
        return;
    }
    LinkedDocs.Load(OrderText(job_, "InfoLines"));
    ui_.LoadColumnLayout();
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
    if (!helpOpened) ui_.BringToFront();
    if (!stop.empty()) {
        ui_.ShowMessage(stop, true);
        ui_.RequestClose();
        return;
    }
    if (!error.empty()) {
        ui_.ShowError(error);
        return;
    }
    ui_.FocusGrid();
    std::string dataFolder = StorageDataFolder(DBPath);
    if (services_.startDataFolderCleanUp) services_.startDataFolderCleanUp(dataFolder);
    if (ReadBoolSetting("ShowAnimation", true, true)) ui_.SlideInBanner();
    if (helpOpened) ui_.BringHelpToFront();
}

void TFinalInvoiceSession::LoadJobSteps(bool& helpOpened) {
    if (HostVersionNumber(ReadIPCValueSync(kCmdVersion)) < kMinHostVersion) throw TLoadStop{kVersionTooOld};
    JobLUID = OrderText(job_, "LUID");
    LinkUID = OrderText(job_, "LINKUID");
    DBPath = ReadIPCValueSync(kCmdDBPath);
    if (DBPath.empty()) throw TLoadStop{kNoDatabase};
    SetEditableFromHost();
    AddressID = job_.Address()->AsObject().Values("ID").AsString();
    DBPath = EnsureTrailingBackslash(DBPath);
    if (OrderText(job_, "DocType") != kInvoiceDocType) throw TLoadStop{kNotAnInvoice};
    const bool akontoUsed = OrderBoolean(job_, "Akonto.Used");

    ui_.SetCaption(ui_.Caption() + " [" + ShortenFolderPath(DBPath, 30, kPathDelim) + "] [" + JobLUID + "]" +
                   " [Version:" + ProgramVersionText() + "]");
    if (JobLUID.empty()) {
        // Loading goes on; the window closes once the close request is processed.
        ui_.ShowMessage(kNoLuid, true);
        ui_.RequestClose();
    }
    if (OrderInteger(job_, "ID") < 1) ui_.SetStatusInfo(kNewInHost);
    else ui_.SetStatusInfo("<b><A href=\"x\">" + job_.Description() + "</A>");

    if (akontoUsed) {
        std::string gridFile = JobFolder(DBPath, JobLUID, false) + "v1.file";
        if (FileExistsEx(gridFile)) {
            grid_.LoadRows(ReadFileBytes(JobGridFile(DBPath, JobLUID)));
            RecalcLoadedRows();
        }
    }

    if (services_.installSpecialLayout) {
        std::string created = services_.installSpecialLayout(DBPath);
        if (!created.empty()) {
            ui_.ShowMessage(SpecialLayoutMessage(created), false);
            helpOpened = ui_.ShowHelpWindow(DBPath);
        }
    }

    Fingerprint = GridFingerprint();
    std::unique_ptr<TQueryRunner> runner = QueryRunner();
    NumberPrefixSetting = ReadOrderNumberPrefix(*runner);

    if (akontoUsed && Editable && JobIsInvoice()) {
        if (DetectCumulativeInvoices(*runner, grid_, job_, LinkedDocs.OrderIds())) {
            ui_.GridChanged();
            ui_.ShowMessage(kCumulativeDetected, false);
        }
    }
    ui_.LoadFilterHistory(AddressID);
    TypeNameChange = ReadBoolSetting("TypNameChange", true);
    ui_.SetTypeNameChange(TypeNameChange);

    InfoTexts.clear();
    for (int i = 1; i <= 10; ++i) {
        std::string text = OrderText(job_, "Info" + std::to_string(i));
        if (text.empty()) continue;
        ui_.AddSearchItem(text);
        InfoTexts += (InfoTexts.empty() ? "" : "\r\n") + text;
    }

    std::string reportFile = JobReportFile(DBPath, JobLUID);
    if (akontoUsed && FileExistsEx(reportFile)) {
        ui_.ShowOutputPreview(reportFile);
        TTransferComparison comparison = CompareWithLastTransfer(job_, JobFolder(DBPath, JobLUID));
        if (!comparison.Same) ui_.SetBannerMismatch(MismatchBannerText(comparison.Message));
    }
}

void TFinalInvoiceSession::RecalcLoadedRows() {
    grid_.BeginUpdate();
    for (int row = 1; row < grid_.RowCount(); ++row)
        grid_.SetCell("Brutto", row, FormatFloat("#0.00", ParseAmount(grid_.Cell("Brutto", row))));
    grid_.EndUpdate();
    grid_.SetCurrentCell(1, 1);
    ui_.GridChanged();
}

void TFinalInvoiceSession::CheckAndReport(int mode) {
    std::unique_ptr<TQueryRunner> runner = QueryRunner();
    TCheckResult result;
    {
        TBusyScope busy(ui_);
        result = CheckAndRepair(*runner, grid_, job_);
    }
    ui_.GridChanged();
    if (mode == 1 || result.Flags != 0) ui_.ShowCheckReport(CheckReportText(result.Flags, result.Report));
}

double TFinalInvoiceSession::CleanedGrossSum() {
    CleanGrid(grid_);
    ui_.GridChanged();
    return ToCents(GridGrossSum(grid_));
}

bool TFinalInvoiceSession::Transfer() {
    if (!JobIsInvoice()) return false;
    try {
        return TransferSteps();
    } catch (const std::exception& e) {
        ui_.ShowError(e.what());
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
    if (sum <= 0) return stop(kSumNotPositive);
    {
        TBusyScope busy(ui_);
        std::unique_ptr<TQueryRunner> runner = QueryRunner();
        // A failed query leaves the table closed: the listed invoices then add nothing, and the sum check
        // below stops the transfer.
        std::string queryError;
        std::unique_ptr<TVirtualDataSet> listed = QueryListedInvoices(*runner, grid_, queryError);
        try {
            ComputeFinalInvoice(DBPath, grid_, listed.get(), NumberPrefixSetting, job_, resultDoc_);
        } catch (const std::exception& e) {
            return stop(kComputationImpossible + ShortenText(e.what(), 400));
        }
        const double gross = resultDoc_.Values("Brutto").AsNumber();
        if (!(std::fabs(sum - gross) < 0.1)) return stop(MismatchMessage(sum, gross));
        std::string net = resultDoc_.Values("Netto").AsString();
        for (char& c : net)
            if (c == '.') c = FormatSettings().DecimalSeparator;
        std::string answer = WriteIPCValueSync(TransferRequestText(JobLUID, sum, net), -1, false, kCmdPartPayments);
        std::string error;
        if (!ReadTransferAnswer(answer, error)) {
            busy.Hide();
            return stop(TransferFailedMessage(error));
        }
    }
    if (TypeNameChange && !NameChangeDone) ui_.ChangePrintName(OrderText(job_, "PrintName"), ListedItemCount(), true);
    bool rendered;
    {
        TBusyScope busy(ui_);
        rendered = RenderListing();
    }
    // The amounts are in the host already; the user may render again with a mended template.
    if (!rendered) return false;
    Fingerprint = GridFingerprint();
    if (!resultDoc_.SaveToFile(JobResultFile(DBPath, JobLUID)))
        throw std::runtime_error("Das Ergebnis konnte nicht gespeichert werden: " + JobResultFile(DBPath, JobLUID));
    ui_.RequestClose();
    return true;
}

bool TFinalInvoiceSession::RenderListing() {
    if (!JobIsInvoice()) return false;
    if (CleanedGrossSum() <= 0) return false;
    SaveStreamRetry(grid_.SaveRows(), JobGridFile(DBPath, JobLUID));
    const std::string jobCopy = ReportWorkFolder() + "JBL.json";
    if (!job_.Document().SaveToFile(jobCopy))
        throw std::runtime_error("Die Datei konnte nicht gespeichert werden: " + jobCopy);
    if (services_.templateHost == nullptr) return false;
    TListingOutcome run = RunListingTemplate(*services_.templateHost, DBPath, JobReportFile(DBPath, JobLUID),
                                             resultDoc_, job_);
    if (run.errorText.empty()) return true;
    ui_.ShowMessage(ScriptErrorMessage(run.errorText), true);
    if (run.col != 0 && run.row != 0) ui_.OpenScriptEditor(DBPath, run.col, run.row);
    return false;
}

bool TFinalInvoiceSession::CloseQuery() {
    // A job whose loading stopped before its fingerprint was taken has nothing of the user's to save.
    if (JobIsInvoice() && !Fingerprint.empty() && ListChanged()) {
        if (ui_.AskQuestion(kSaveChanges)) {
            Transfer();
            return false;
        }
    }
    ui_.SaveWindowState(AddressID);
    WriteBoolSetting("TypNameChange", TypeNameChange);
    return true;
}

uint32_t TFinalInvoiceSession::HandleCopyData(uint64_t dwData) {
    if (dwData != kReactivateCopyData || Reloading) return 1;
    Reloading = true;
    std::string jobFile;
    try {
        FindServerByDBPath(DBPath);
        TBLJSONObject fresh;
        jobFile = ReadIPCValueSync(kCmdGetJson);
        try {
            fresh.Load(jobFile, false, true);
        } catch (const std::exception&) {
        }
        if (fresh.IsValid() && job_.IsValid() && OrderText(fresh, "LUID") == OrderText(job_, "LUID")) {
            job_.Load(jobFile, false, true);
            LinkedDocs.Load(OrderText(job_, "InfoLines"));
            ui_.Flash();
            ui_.BringToFront();
            TTransferComparison comparison = CompareWithLastTransfer(job_, JobFolder(DBPath, JobLUID, false));
            if (!comparison.Same) {
                ui_.SetBannerMismatch(MismatchBannerText(comparison.Message));
                ui_.ShowBannerNow();
            }
            SetEditableFromHost();
        }
    } catch (const std::exception&) {
        // The window keeps the job it had.
    }
    Reloading = false;
    if (!jobFile.empty()) DeleteFileRetry(jobFile);
    return 1;
}

}  // namespace zr
