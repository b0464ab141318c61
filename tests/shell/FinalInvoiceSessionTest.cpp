// The final-invoice session against a real hostsim serving its demo database: job loading, the transfer
// and the re-activation, every stop message through a fake window.
#include "shell/UFinalInvoiceSession.h"
#include "SessionTestSupport.h"
#include "shell/USettingsStore.h"
#include "shell/UStartup.h"
#include "shell/UWindowStore.h"
#include "calc/UCheckAndRepair.h"
#include "calc/UInvoiceQueries.h"
#include "data/files/UFileServices.h"
#include "data/files/UFolders.h"
#include "data/json/UBLJSONObject.h"
#include "finder/UFindBoxQuery.h"
#include "hostlink/UExchangeClient.h"
#include "hostlink/UHostLink.h"
#include "hostlink/UIPCClient.h"
#include "hostlink/UIPCFrame.h"
#include "platform/UPipeTransport.h"
#include "platform/UInstanceLink.h"
#include "report/UListingWriter.h"
#include "report/UReportRun.h"
#include "report/UTemplateFiles.h"
#include "support/HostsimDemo.h"
#include "support/TestFiles.h"
#include "text/UFormatSettings.h"
#include "ToolProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <future>
#include <poll.h>
#include <map>
#include <sstream>
#include <thread>
#include <sys/wait.h>

namespace zr {
namespace {

// Saves the template's HTML as the listing, as the Qt writer saves its document.
class TFileWriter : public TListingWriter {
public:
    // Ignores the two middle arguments and saves the HTML unchanged at outputPath.
    void WriteListing(const std::string& html, const std::string&, int, const std::string& outputPath) override {
        SaveStreamRetry(html, outputPath);
    }
};

using test::kDemoLuid;
using test::TFakeUI;

class FinalInvoiceSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetFormatSettings(GermanFormatSettings());
        // demo_.SetUp can fail through an ASSERT inside it. Such a failure only returns from that
        // helper, so HasFatalFailure stops SetUp here.
        demo_.SetUp();
        ASSERT_FALSE(HasFatalFailure());
        dir_ = demo_.Dir();
        // The session's template host writes listings through writer_, so the transfers below
        // leave real files on disk.
        host_.templateHost = &templateHost_;
        templateHost_.writer = &writer_;
    }
    // The demo is torn down before the format settings are restored, the reverse of SetUp.
    void TearDown() override {
        demo_.TearDown();
        SetFormatSettings(StartupFormatSettings());
    }

    // extra is passed to the demo host, for example "--version V.100" or "--canpostjson 0".
    void StartServer(std::vector<std::string> extra = {}) { demo_.Start(extra); }
    void StopServer() { demo_.Stop(); }
    std::string LogFile() const { return demo_.LogFile(); }
    // The data of every logged request of `command`.
    std::vector<std::string> Logged(const std::string& command) { return demo_.Logged(command); }

    // Loads a fresh job from the running host and resets ui_. A test that makes a second session
    // checks only what that session left in ui_.
    std::unique_ptr<TFinalInvoiceSession> NewSession() {
        job_ = std::make_unique<TBLJSONObject>();
        LoadJobFromHost(*job_);
        ui_ = TFakeUI();
        return std::make_unique<TFinalInvoiceSession>(*job_, ui_, host_);
    }
    // Enters the linked cumulative series, as the detection does for an editable job.
    void EnterSeries(TFinalInvoiceSession& session, const std::vector<int32_t>& ids) {
        // The detection runs against the session's own database through the host, with the given
        // invoice IDs.
        THostQueryRunner runner(session.DBPath());
        ASSERT_TRUE(DetectCumulativeInvoices(runner, session.Grid(), session.Job(), ids));
    }
    std::string JobFile(const std::string& name) { return demo_.JobFile(name); }

    test::THostsimDemo demo_;
    std::string dir_;
    std::unique_ptr<TBLJSONObject> job_;
    TFakeUI ui_;
    TFileWriter writer_;
    TTemplateHost templateHost_;
    TSessionServices host_;
};

TEST_F(FinalInvoiceSessionTest, TheDemoJobLoadsDetectsItsSeriesAndTransfers) {
    StartServer();
    auto session = NewSession();
    session->LoadJob();
    // Loading shows exactly one message, the one about the detected cumulative series.
    EXPECT_TRUE(ui_.messages.size() == 1) << ::testing::PrintToString(ui_.messages);
    EXPECT_EQ("Kumulierendes Verfahren</b> wurde erkannt.<br>Entsprechende Rechnungen wurden automatisch eingetragen.",
              ui_.messages.at(0));
    EXPECT_EQ(0, ui_.closeRequests);
    EXPECT_EQ(0, ui_.busy);
    EXPECT_EQ(kDemoLuid, session->JobLUID());
    EXPECT_EQ(dir_ + "db/", session->DBPath());
    EXPECT_TRUE(session->Editable());
    EXPECT_TRUE(ui_.Called("Editable"));
    EXPECT_TRUE(ui_.Called("TypeNameChange"));
    EXPECT_TRUE(ui_.Called("SlideInBanner"));
    EXPECT_TRUE(ui_.Called("FocusGrid"));
    EXPECT_TRUE(ui_.Called("Status <b><A href=\"x\">" + session->Job().Description() + "</A>"));
    EXPECT_NE(std::string::npos, ui_.caption.find("] [" + kDemoLuid + "] [Version:")) << ui_.caption;
    EXPECT_EQ(0u, ui_.caption.find("Schlussrechnung ["));
    // Four rows are the title row plus invoices 201, 202 and 203.
    ASSERT_EQ(4, session->Grid().RowCount()) << "the three invoices of the series";
    EXPECT_EQ("201", session->Grid().Cell("ID", 1));
    EXPECT_EQ("203", session->Grid().Cell("ID", 3));
    // The list's fingerprint is taken before the detection fills in the series, so the filled list
    // counts as changed.
    EXPECT_TRUE(session->ListChanged()) << "the fingerprint was taken before the detection";
    EXPECT_EQ((std::vector<std::string>{"Umbau B\xE4" "ckerei Sch\xE4" "fer", "Auftrag 2024-17"}), ui_.shownHistory.items);
    EXPECT_EQ("Umbau B\xE4" "ckerei Sch\xE4" "fer\r\nAuftrag 2024-17", session->InfoTexts());

    ui_.messages.clear();
    ASSERT_TRUE(session->Transfer()) << ::testing::PrintToString(ui_.messages);
    EXPECT_TRUE(ui_.messages.empty()) << ::testing::PrintToString(ui_.messages);
    // A successful transfer requests the window's close itself.
    EXPECT_EQ(1, ui_.closeRequests);
    EXPECT_EQ(0, ui_.busy);
    EXPECT_TRUE(ui_.Called("ChangePrintName Schlussrechnung 3 transfer"));
    std::vector<std::string> transfers = Logged("PARTPAYMENTS");
    ASSERT_EQ(1u, transfers.size());
    // The one transfer sends the job's LUID, the listing text, the gross amount as a number and
    // the net amount as a string.
    EXPECT_EQ("{\"LUID\":\"" + kDemoLuid + "\",\"Text\":\"<Auflistung>\",\"Brutto\":2855,\"Netto\":\"2500\"}", transfers[0]);
    EXPECT_TRUE(FileExistsEx(JobFile("v1.file")));
    EXPECT_TRUE(FileExistsEx(JobFile("v1.rvf")));
    EXPECT_TRUE(FileExistsEx(JobFile("j1.json")));
    EXPECT_TRUE(FileExistsEx(ReportWorkFolder() + "JBL.json"));
    // After the transfer, the list counts as saved.
    EXPECT_FALSE(session->ListChanged());

    // The next start restores the list, shows the last listing and finds the amounts unchanged.
    auto next = NewSession();
    next->LoadJob();
    EXPECT_TRUE(ui_.messages.empty()) << ::testing::PrintToString(ui_.messages);
    ASSERT_EQ(4, next->Grid().RowCount());
    // The saved list is read back with its amounts in German format, such as "1142,00".
    EXPECT_EQ("1142,00", next->Grid().Cell("Brutto", 1));
    EXPECT_TRUE(ui_.Called("Preview " + JobFile("v1.rvf")));
    // The host's amounts still match the saved list, so no mismatch banner is set.
    for (const std::string& call : ui_.calls) EXPECT_EQ(std::string::npos, call.find("Mismatch")) << call;
    EXPECT_FALSE(next->ListChanged());
}

// The demo's order numbers carry a prefix of three characters: the detection, the finder's add (and the
// drop, which takes the same way) and the lookup of a typed number all list the number as the customer
// received it; only the finder's captions show it cut.
TEST_F(FinalInvoiceSessionTest, OneInvoiceKeepsOneNumberWhicheverWayItComesIn) {
    StartServer();
    auto session = NewSession();
    session->LoadJob();
    ASSERT_EQ("201", session->Grid().Cell("ID", 1));
    const std::string detected = session->Grid().Cell("Number", 1);
    // The detected number keeps its three-character prefix, here "RE-".
    ASSERT_EQ("RE-", detected.substr(0, 3)) << detected;

    session->Search("");
    ASSERT_TRUE(ui_.finderResult);
    ASSERT_TRUE(ui_.finderResult->Locate("ID", "201", {}));
    // The finder's short-number field is the detected number without its first three characters.
    EXPECT_EQ(detected.substr(3), ui_.finderResult->FieldByName(kShortNumberField).AsString());
    const int rows = session->Grid().RowCount();
    // Adding the invoice that is already on row 1 updates that row: the row count stays the same
    // and the full number is kept.
    ui_.finderAdd(*ui_.finderResult, "201");
    EXPECT_EQ(rows, session->Grid().RowCount()) << "the listed invoice's row was updated";
    EXPECT_EQ(detected, session->Grid().Cell("Number", 1));

    session->ListAction(TListAction::RemoveRow, 1);
    ASSERT_NE("201", session->Grid().Cell("ID", 1));
    ui_.finderAdd(*ui_.finderResult, "201");
    // After removing row 1, the add appends the invoice as the last data row, RowCount minus one
    // for the title row.
    const int added = session->Grid().RowCount() - 1;
    EXPECT_EQ("201", session->Grid().Cell("ID", added));
    EXPECT_EQ(detected, session->Grid().Cell("Number", added));
}

TEST_F(FinalInvoiceSessionTest, ClosingAChangedListAsksAndSavesByTransferring) {
    StartServer();
    auto session = NewSession();
    session->LoadJob();
    ASSERT_TRUE(session->ListChanged()) << "the detection entered the series";
    const std::string question = "?</b>Der Inhalt wurde ge\xE4ndert.<b><br>Jetzt speichern?";

    ui_.messages.clear();
    ui_.answer = TAnswer::Yes;
    EXPECT_FALSE(session->CloseQuery()) << "this close waits for the transfer";
    EXPECT_EQ(std::vector<std::string>{question}, ui_.messages);
    EXPECT_EQ(1u, Logged("PARTPAYMENTS").size());
    EXPECT_EQ(1, ui_.closeRequests) << "the transfer closes the window";
    // The window state is saved only by a close that goes through, not by this one.
    EXPECT_NE("zuletzt", LoadSearchHistory(session->AddressID()).text) << "the window's state waits for the close";

    // That close finds the list saved and goes without asking.
    ui_.messages.clear();
    session->SetTypeNameChange(false);
    ui_.state.searchText = "zuletzt";
    EXPECT_TRUE(session->CloseQuery());
    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_EQ("zuletzt", LoadSearchHistory(session->AddressID()).text);
    EXPECT_FALSE(ReadBoolSetting("TypNameChange", true));
}

TEST_F(FinalInvoiceSessionTest, ClosingWithoutSavingKeepsTheHostAsItWas) {
    StartServer();
    auto session = NewSession();
    session->LoadJob();
    ui_.messages.clear();
    // No closes without a transfer; the question is the one message shown.
    ui_.answer = TAnswer::No;
    EXPECT_TRUE(session->CloseQuery());
    EXPECT_EQ(1u, ui_.messages.size());
    EXPECT_TRUE(Logged("PARTPAYMENTS").empty());

    // A job whose loading stopped early has no list to ask about.
    StopServer();
    // With version V.100 loading stops at the version check, so the second close has nothing to
    // ask.
    StartServer({"--version", "V.100"});
    auto stopped = NewSession();
    stopped->LoadJob();
    ui_.messages.clear();
    EXPECT_TRUE(stopped->CloseQuery());
    EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(FinalInvoiceSessionTest, AmountsChangedInTheHostSinceTheTransferRaiseTheBanner) {
    StartServer();
    auto session = NewSession();
    session->LoadJob();
    ASSERT_TRUE(session->Transfer()) << ::testing::PrintToString(ui_.messages);
    // Someone books other amounts in the host afterwards.
    WriteIPCValueSync(TransferRequestText(kDemoLuid, 100, "84,03"), -1, false, kCmdPartPayments);

    auto next = NewSession();
    next->LoadJob();
    std::string banner;
    for (const std::string& call : ui_.calls)
        if (call.rfind("Mismatch ", 0) == 0) banner = call.substr(9);
    EXPECT_EQ(0u, banner.find(MismatchBannerText(""))) << banner;
    EXPECT_GT(banner.size(), MismatchBannerText("").size()) << "the differences follow";
    // During loading the banner appears with the slide-in; only a reactivation shows it at once.
    EXPECT_FALSE(ui_.Called("ShowBannerNow")) << "job loading leaves the banner to its slide-in";
    EXPECT_TRUE(ui_.Called("SlideInBanner"));

    // A second start finds the same difference and shows the banner at once.
    ui_.calls.clear();
    next->HandleCopyData(kReactivateCopyData);
    EXPECT_TRUE(ui_.Called("Mismatch " + banner));
    EXPECT_TRUE(ui_.Called("ShowBannerNow"));
}

TEST_F(FinalInvoiceSessionTest, AnUnreadableSavedListIsReportedAndTheWindowStaysOpen) {
    StartServer();
    auto session = NewSession();
    session->LoadJob();
    ASSERT_TRUE(session->Transfer());
    // The saved list is overwritten with text that is not in its row format.
    test::WriteTestFile(JobFile("v1.file"), "kein Zeilenformat");

    auto next = NewSession();
    next->LoadJob();
    ASSERT_EQ(1u, ui_.messages.size());
    // An important message naming what went wrong.
    EXPECT_EQ(0u, ui_.messages[0].rfind("!Zeilen nicht lesbar", 0)) << ui_.messages[0];
    EXPECT_EQ(0, ui_.closeRequests);
    EXPECT_EQ(0, ui_.busy);
    EXPECT_TRUE(ui_.Called("BringToFront"));
}

TEST_F(FinalInvoiceSessionTest, AJobWithoutLuidLoadsToItsEndAndThenCloses) {
    StartServer();
    job_ = std::make_unique<TBLJSONObject>();
    job_->Load("{\"Order\":[{\"ID\":0,\"DocType\":\"Invoice\",\"Info3\":\"drei\",\"Info7\":\"sieben\","
               "\"Adress\":[{\"ID\":17}],\"Parts\":[]}]}",
               true);
    std::string installedFor;
    // The installer records the database path it was given and reports a layout that was made.
    host_.installSpecialLayout = [&](const std::string& dbPath) {
        installedFor = dbPath;
        return TLayoutInstallResult{"Endrechnung (automatisch)", ""};
    };
    TFinalInvoiceSession session(*job_, ui_, host_);
    session.LoadJob();
    ASSERT_EQ(2u, ui_.messages.size()) << ::testing::PrintToString(ui_.messages);
    // The missing LUID comes first, then the note naming the new layout. Loading still runs to its
    // end before the window closes.
    EXPECT_EQ("!LUID fehlt.", ui_.messages[0]);
    EXPECT_EQ("</b>Wir haben f\xFCr Sie ein \"Spezielles Drucklayout\" erstellt.<br>Das ist eine Kopie Ihres "
              "Hauptlayouts und enth\xE4lt einen ge\xE4nderten Summenabschnitt.<br>Der Name lautet:<b><br>"
              "Endrechnung (automatisch)",
              ui_.messages[1]);
    EXPECT_EQ(dir_ + "db/", installedFor);
    EXPECT_EQ(1, ui_.closeRequests);
    EXPECT_TRUE(ui_.Called("Status <b>Neu in Brelmo"));
    EXPECT_TRUE(ui_.Called("SearchHistory")) << "loading went on";
    EXPECT_EQ((std::vector<std::string>{"drei", "sieben"}), ui_.shownHistory.items);
    EXPECT_EQ("drei\r\nsieben", session.InfoTexts());
    // The help window opened beside the window stays in front: the window does not push itself forward.
    EXPECT_TRUE(ui_.Called("Help"));
    EXPECT_FALSE(ui_.Called("BringToFront"));
    EXPECT_EQ("HelpToFront", ui_.calls.back());
}

TEST_F(FinalInvoiceSessionTest, LongOrMarkedUpHostTextsReachTheLabelsCutAndAsText) {
    StartServer();
    // 1 << 20 gives a print name of 1048576 'N's after a 19-character tag.
    const std::string longName(1 << 20, 'N');
    job_ = std::make_unique<TBLJSONObject>();
    job_->Load("{\"Order\":[{\"ID\":5,\"LUID\":\"{" + std::string(5000, 'L') +
                   "}\",\"DocType\":\"Invoice\",\"PrintName\":\"<img src=/dev/zero>" + longName +
                   "\",\"PrintUID\":\"RE-1\",\"Adress\":[{\"ID\":17,\"adresssmart\":\"M\\u00fcller & S\\u00f6hne\"}],"
                   "\"Parts\":[]}]}",
               true);
    TFinalInvoiceSession session(*job_, ui_, host_);
    session.LoadJob();
    const auto status = std::find_if(ui_.calls.begin(), ui_.calls.end(),
                                     [](const std::string& call) { return call.rfind("Status ", 0) == 0; });
    ASSERT_NE(ui_.calls.end(), status);
    // The label holds 200 characters before escaping: the 19-character tag, 200 - 2 - 19 = 179
    // 'N's and "..". The angle brackets are escaped so they show as text.
    EXPECT_EQ("Status <b><A href=\"x\">&lt;img src=/dev/zero&gt;" + std::string(200 - 2 - 19, 'N') + "..</A>", *status);
    // The LUID of 5002 characters is cut for the caption, which stays under 400 characters.
    EXPECT_LT(ui_.caption.size(), 400u) << "the LUID is cut for the caption";
    // Only the labels are cut; the job still holds all 1048576 + 19 characters.
    EXPECT_EQ(longName.size() + 19, OrderText(session.Job(), "PrintName").size()) << "the job keeps the whole text";
}

TEST_F(FinalInvoiceSessionTest, AReadOnlyJobLoadsWithoutDetection) {
    StartServer({"--canpostjson", "0"});
    auto session = NewSession();
    session->LoadJob();
    EXPECT_TRUE(ui_.messages.empty()) << ::testing::PrintToString(ui_.messages);
    EXPECT_TRUE(ui_.Called("ReadOnly"));
    // Without write access no detection runs: just the title row and one empty row, with nothing
    // changed.
    EXPECT_EQ(2, session->Grid().RowCount()) << "title row and one empty row";
    EXPECT_FALSE(session->ListChanged());
}

TEST_F(FinalInvoiceSessionTest, TheTransferStopsWithItsMessageAndTheWindowStaysOpen) {
    struct Case {
        std::string name;
        std::vector<std::string> options;
        std::vector<int32_t> series;  // entered before the transfer
        std::string messageStart;
        bool sent;                    // PARTPAYMENTS reached the host
    } cases[] = {
        {"empty list", {}, {}, "!Die Summe darf nicht <b>kleiner/gleich 0</b> sein!", false},
        {"series with a gap", {}, {201, 203}, "!Kalkulation nicht m\xF6glich:<br><font color=\"clred\" /font>", false},
        {"host refuses", {"--canpostjson", "0"}, {201, 202, 203},
         "!<font color=\"clred\" /font>Die \xDC" "bertragung nach Brelmo hat leider nicht geklappt.</b><font "
         "color=\"clblack\" /font><br>M\xF6gliche Fehlerquellen:<br><b>Der Auftrag steht nicht auf \"Bearbeiten\"</b>",
         true},
    };
    for (const Case& c : cases) {
        StartServer(c.options);
        auto session = NewSession();
        session->LoadJob();
        // The list is emptied first, so a case sees only the series it enters itself, or nothing.
        session->Grid().ClearRows();
        if (!c.series.empty()) EnterSeries(*session, c.series);
        ui_.messages.clear();
        ui_.calls.clear();
        EXPECT_FALSE(session->Transfer()) << c.name;
        ASSERT_FALSE(ui_.messages.empty()) << c.name;
        // The last message starts with the case's stop text: sum not above 0, a gap in the series
        // 201 and 203, or the host refusing the data.
        EXPECT_EQ(0u, ui_.messages.back().find(c.messageStart)) << c.name << ": " << ui_.messages.back();
        EXPECT_EQ(c.sent ? 1u : 0u, Logged("PARTPAYMENTS").size()) << c.name;
        EXPECT_EQ(0, ui_.closeRequests) << c.name;
        EXPECT_EQ(0, ui_.busy) << c.name;
        EXPECT_EQ("FocusGrid", ui_.calls.back()) << c.name;
        // j1.json is written only by a transfer that completes, and none of these do.
        EXPECT_FALSE(FileExistsEx(JobFile("j1.json"))) << c.name;
        StopServer();
        std::filesystem::remove(LogFile());
    }
}

// The real host, except that the statements starting with `refused` fail with `error`.
class TRefusingHost : public THostLink {
public:
    // refused is matched as a prefix of each SQL statement, and error is what a matching statement
    // returns in place of its result.
    TRefusingHost(std::string refused, std::string error) : refused_(std::move(refused)), error_(std::move(error)) {}
    // Every host call except Queries goes unchanged to the process's real host link.
    std::string Read(const std::string& command) override { return ProcessHostLink().Read(command); }
    std::optional<std::string> ReadAnswer(const std::string& command) override {
        return ProcessHostLink().ReadAnswer(command);
    }
    std::string Write(const std::string& command, const std::string& data) override {
        return ProcessHostLink().Write(command, data);
    }
    void WriteAsync(const std::string& command, const std::string& data) override {
        ProcessHostLink().WriteAsync(command, data);
    }
    void SelectHostOf(const std::string& dbPath) override { ProcessHostLink().SelectHostOf(dbPath); }
    std::unique_ptr<TQueryRunner> Queries(const std::string& dbPath) override {
        // Wraps the real runner so each statement passes the prefix check first.
        return std::make_unique<TRunner>(*this, ProcessHostLink().Queries(dbPath));
    }

private:
    class TRunner : public TQueryRunner {
    public:
        TRunner(TRefusingHost& host, std::unique_ptr<TQueryRunner> real) : host_(host), real_(std::move(real)) {}
        std::string Run(const std::string& sql, TVirtualDataSet& table) override {
            // A matching statement never reaches the host: Run returns the stored error text in
            // place of the real runner's result.
            if (sql.rfind(host_.refused_, 0) == 0) return host_.error_;
            return real_->Run(sql, table);
        }

    private:
        TRefusingHost& host_;
        std::unique_ptr<TQueryRunner> real_;
    };
    std::string refused_;
    std::string error_;
};

TEST_F(FinalInvoiceSessionTest, AListSumThatTheComputationDoesNotReachStopsBeforeTheHostIsAsked) {
    StartServer();
    // The check's query fails: the list then keeps a gross amount the check would have corrected.
    TRefusingHost refusing("Select ID,ID_ORDER,WW_NETTO,WW_BRUTTO,", "Abfrage abgelehnt");
    host_.host = &refusing;
    auto session = NewSession();
    session->LoadJob();
    ASSERT_EQ("1142,00", session->Grid().Cell("Brutto", 1));
    // 1200 replaces 1142, so the list's sum is 58 higher: 2.855,00 + 58 = 2.913,00, which is the
    // mismatch the message shows.
    session->Grid().SetCell("Brutto", 1, "1200");
    ui_.messages.clear();
    ui_.calls.clear();
    EXPECT_FALSE(session->Transfer());
    // The check report, reached first, says the check was not possible.
    EXPECT_EQ("ShowCheckReport Pr\xFC" "fung nicht m\xF6glich.", ui_.calls.at(0));
    EXPECT_EQ(std::vector<std::string>{"!<font color=\"clred\" /font>Fehler bei der Kalkulation:</b><font "
                                       "color=\"clblack\" /font><br>Ergebnis muss gleich sein: 2.913,00 und 2.855,00"},
              ui_.messages);
    EXPECT_TRUE(Logged("PARTPAYMENTS").empty());
    EXPECT_EQ(0, ui_.closeRequests);
    EXPECT_EQ(0, ui_.busy);
}

TEST_F(FinalInvoiceSessionTest, InvoicesWhoseRecordsCannotBeReadStopAtTheSumCheck) {
    StartServer();
    // The invoices' records cannot be read.
    TRefusingHost refusing("Select ID,ID_ORDER,INFO1,", "Datenbank gesperrt");
    host_.host = &refusing;
    auto session = NewSession();
    session->LoadJob();
    ASSERT_EQ(4, session->Grid().RowCount());
    ui_.messages.clear();
    EXPECT_FALSE(session->Transfer());
    EXPECT_EQ(std::vector<std::string>{"!<font color=\"clred\" /font>Fehler bei der Kalkulation:</b><font "
                                       "color=\"clblack\" /font><br>Ergebnis muss gleich sein: 2.855,00 und 0,00"},
              ui_.messages);
    EXPECT_TRUE(Logged("PARTPAYMENTS").empty());
    EXPECT_EQ(0, ui_.busy);
}

TEST_F(FinalInvoiceSessionTest, AScriptErrorOpensTheEditorAfterTheHostHasTheAmounts) {
    StartServer();
    auto session = NewSession();
    session->LoadJob();
    // The user template gets a syntax error (an assignment without a value) before the transfer.
    SaveLinesRetry({"begin", "  x := ;", "end."}, UserTemplateFile(session->DBPath()));
    ui_.messages.clear();
    EXPECT_FALSE(session->Transfer());
    ASSERT_EQ(1u, ui_.messages.size());
    EXPECT_EQ(0u, ui_.messages[0].find("!</b>Leider ein Fehler:<b><br>")) << ui_.messages[0];
    bool editorOpened = false;
    for (const std::string& call : ui_.calls) editorOpened |= call.rfind("ScriptEditor ", 0) == 0;
    EXPECT_TRUE(editorOpened);
    // The amounts reached the host and the list and data files were saved before the template
    // failed. Only j1.json is missing, and the window stays open.
    EXPECT_EQ(1u, Logged("PARTPAYMENTS").size());
    EXPECT_TRUE(FileExistsEx(JobFile("v1.file")));
    EXPECT_TRUE(FileExistsEx(ReportWorkFolder() + "JBL.json"));
    EXPECT_FALSE(FileExistsEx(JobFile("j1.json")));
    EXPECT_EQ(0, ui_.closeRequests);
}

// An error while the template runs (not while it compiles) opens the editor at the failing line as well.
TEST_F(FinalInvoiceSessionTest, ATemplateFailingWhileItRunsOpensTheEditorAtItsLine) {
    StartServer();
    auto session = NewSession();
    session->LoadJob();
    SaveLinesRetry({"var i: Integer;", "begin", "  i := 0;", "  i := 10 div i;", "end."}, UserTemplateFile(session->DBPath()));
    ui_.messages.clear();
    ui_.calls.clear();
    EXPECT_FALSE(session->Transfer());
    ASSERT_EQ(1u, ui_.messages.size());
    EXPECT_EQ(0u, ui_.messages[0].find("!</b>Leider ein Fehler:<b><br>")) << ui_.messages[0];
    EXPECT_NE(std::string::npos, ui_.messages[0].find("Division durch Null")) << ui_.messages[0];
    std::string editor;
    for (const std::string& call : ui_.calls)
        if (call.rfind("ScriptEditor ", 0) == 0) editor = call;
    ASSERT_EQ(0u, editor.find("ScriptEditor ")) << ::testing::PrintToString(ui_.calls);
    ASSERT_NE(std::string::npos, editor.find(',')) << editor;
    // The editor call ends with ",4", the line of the division.
    EXPECT_EQ(",4", editor.substr(editor.find(','))) << editor;
    EXPECT_EQ(0, ui_.closeRequests);
}

TEST_F(FinalInvoiceSessionTest, ASecondStartReloadsTheJobOfTheRunningWindow) {
    StartServer();
    auto session = NewSession();
    session->LoadJob();
    size_t before = Logged("GETJSON").size();
    ui_.calls.clear();
    // A copy-data value other than the reactivation is answered with 1 without UI calls or a job
    // request.
    EXPECT_EQ(1u, session->HandleCopyData(1));
    EXPECT_TRUE(ui_.calls.empty());
    EXPECT_EQ(before, Logged("GETJSON").size());

    EXPECT_EQ(1u, session->HandleCopyData(kReactivateCopyData));
    EXPECT_TRUE(ui_.Called("Flash"));
    EXPECT_TRUE(ui_.Called("BringToFront"));
    EXPECT_TRUE(ui_.Called("Editable"));
    // Reloading is false again once the reactivation has finished.
    EXPECT_FALSE(session->Reloading());
    std::vector<std::string> jobs = Logged("GETJSON");
    // The reactivation asked the host for the job exactly once more.
    ASSERT_EQ(before + 1, jobs.size());
    // Every job file the host wrote is gone again: the one of the start and the one of the reload.
    for (const auto& entry : std::filesystem::directory_iterator(TempRootFolder()))
        EXPECT_NE(0u, entry.path().filename().string().rfind("job", 0)) << entry.path();
}

TEST_F(FinalInvoiceSessionTest, AWindowOfAnotherJobIgnoresTheWakeUpButTheJobFileGoes) {
    StartServer();
    job_ = std::make_unique<TBLJSONObject>();
    job_->Load("{\"Order\":[{\"LUID\":\"{ANDERER}\",\"DocType\":\"Invoice\",\"Adress\":[{\"ID\":1}],\"Parts\":[]}]}",
               true);
    // This session is never loaded, and its job's LUID differs from the host's job.
    TFinalInvoiceSession session(*job_, ui_, host_);
    EXPECT_EQ(1u, session.HandleCopyData(kReactivateCopyData));
    // The wake-up still asks the host for the job once, but leaves the UI and the session's job
    // untouched.
    EXPECT_EQ(1u, Logged("GETJSON").size());
    EXPECT_TRUE(ui_.calls.empty()) << ::testing::PrintToString(ui_.calls);
    EXPECT_EQ("{ANDERER}", JobIdentityOf(*job_));
    for (const auto& entry : std::filesystem::directory_iterator(TempRootFolder()))
        EXPECT_NE(0u, entry.path().filename().string().rfind("job", 0)) << entry.path();
}

TEST_F(FinalInvoiceSessionTest, StartUpFindsTheJobAndASecondStartWakesTheFirst) {
    StartServer();
    TBLJSONObject job;
    // Reading the identity fetches the job from the host once and fills job.
    EXPECT_EQ(kDemoLuid, GetJobIdentity(job));
    EXPECT_TRUE(job.IsValid());
    EXPECT_EQ(1u, Logged("GETJSON").size());

    TJobMutex first(JobMutexFolder(), kDemoLuid);
    ASSERT_EQ(TStartDecision::FirstInstance, ClaimJobOrActivate(first));
    TWindowChannel window(WindowChannelFolder(), kFinalInvoiceWindowClass);
    TJobMutex second(JobMutexFolder(), kDemoLuid);
    // The second claim runs on another thread while this thread serves the window channel it sends
    // its wake-up to.
    auto decided = std::async(std::launch::async, [&] { return ClaimJobOrActivate(second); });
    std::vector<uint64_t> received;
    // Messages are served until one has arrived; its value must be the reactivation.
    while (received.empty()) {
        window.WaitForActivity(-1);
        window.ServePending([&](uint64_t dwData, const std::string&) {
            received.push_back(dwData);
            return 1u;
        });
    }
    EXPECT_EQ(TStartDecision::Reactivated, decided.get());
    EXPECT_EQ(std::vector<uint64_t>{kReactivateCopyData}, received);

    // A start for another job claims its own mutex and wakes nobody.
    TJobMutex other(JobMutexFolder(), "{ANDERER-AUFTRAG}");
    // A start for another LUID claims its own mutex and answers FirstInstance without waking
    // anyone.
    EXPECT_EQ(TStartDecision::FirstInstance, ClaimJobOrActivate(other));
}

TEST_F(FinalInvoiceSessionTest, TheEntrySequenceOfTwoProcessesForOneJob) {
    StartServer();
    TBLJSONObject job;
    TStartup first = RunStartup(job);
    EXPECT_EQ(TStartDecision::FirstInstance, first.decision);
    EXPECT_EQ(kDemoLuid, first.identity);
    // The first start keeps its job mutex for as long as first lives.
    ASSERT_NE(nullptr, first.mutex);
    TWindowChannel window(WindowChannelFolder(), kFinalInvoiceWindowClass);

    // The second start runs in a process of its own, as it does when Brelmo starts the program again.
    pid_t second = fork();
    if (second == 0) {
        TBLJSONObject itsJob;
        TStartup started = RunStartup(itsJob);
        // _exit ends the child without running atexit handlers or static destructors that belong
        // to the parent's test run.
        _exit(started.decision == TStartDecision::Reactivated && started.mutex == nullptr ? 0 : 1);
    }
    int woken = 0;
    while (woken == 0) {
        window.WaitForActivity(-1);
        // Only reactivation messages count as a wake-up; others add 0 and the loop keeps serving.
        woken += window.ServePending([](uint64_t dwData, const std::string&) { return dwData == kReactivateCopyData ? 1u : 0u; });
    }
    int status = 0;
    waitpid(second, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Each of the two starts fetched the job once.
    EXPECT_EQ(2u, Logged("GETJSON").size());
}

TEST_F(FinalInvoiceSessionTest, WithoutAHostTheIdentityIsTheFixedGuid) {
    TBLJSONObject job;
    // No server is started here, and the current server is set to a name nothing answers, so the
    // identity falls back to kNoJobIdentity and job stays invalid.
    SetCurrentServer("NOBODY");
    EXPECT_EQ(kNoJobIdentity, GetJobIdentity(job));
    EXPECT_FALSE(job.IsValid());
}

}  // namespace
}  // namespace zr
