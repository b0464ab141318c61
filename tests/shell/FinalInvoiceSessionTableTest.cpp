// The final-invoice session against a host that answers from a table, in process: job loading's stops,
// the list as the user works it (search, take-over, row actions, print name, going to an order), the
// re-activation and what a close keeps. The session against a real hostsim: FinalInvoiceSessionTest.
#include "shell/UFinalInvoiceSession.h"

#include "SessionTestSupport.h"
#include "calc/CalcFixtures.h"
#include "data/files/UFolders.h"
#include "data/grid/UGridBinding.h"
#include "data/json/UBLJSONObject.h"
#include "finder/UFinderSample.h"
#include "hostlink/UExchangeClient.h"
#include "platform/UInstanceLink.h"
#include "shell/USettingsStore.h"
#include "shell/UStartup.h"
#include "shell/UWindowStore.h"
#include "support/TestFiles.h"
#include "text/UFormatSettings.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace zr {
namespace {

using test::TFakeUI;
using test::TTableHost;

// The job of these tests: an invoice of address 17 with two Info values.
std::string JobText(const std::string& luid = "{job-1}", const std::string& docType = "Invoice") {
    // luid and docType are pasted into the JSON as they are, so they must contain no quote
    // characters. The order ID 210, address 17, PrintName and the Info3/Info7 texts are what the
    // later tests check for.
    return "{\"Order\":[{\"ID\":210,\"LUID\":\"" + luid + "\",\"LINKUID\":\"{link-1}\",\"DocType\":\"" + docType +
           "\",\"PrintName\":\"Schlussrechnung\",\"Info3\":\"Haus 4\",\"Info7\":\"Bauabschnitt 2\","
           "\"Adress\":[{\"ID\":17}],\"Parts\":[]}]}";
}

class FinalInvoiceSessionTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        // German settings make the expected message and amount texts exact; TearDown restores the
        // startup settings.
        SetFormatSettings(GermanFormatSettings());
        // Settings such as column widths and search histories are written under the scratch
        // folder, so each test starts with none and leaves nothing behind.
        SetSettingsFolder(scratch_ / "settings/");
        // The database folder must exist because the host's kCmdDBPath answer names it.
        std::filesystem::create_directories(scratch_ / "db");
        // These are the default answers that let loading run to its end: version V.13000 passes
        // the version check (V.12544 does not), and kCmdCanPostJson "1" makes the list editable.
        host_.answers = {{kCmdVersion, "V.13000"}, {kCmdDBPath, scratch_ / "db"}, {kCmdCanPostJson, "1"}};
        // Every query runner the session asks for records its SQL in statements_ and answers from
        // documents_.
        host_.queries = [this](const std::string&) { return std::make_unique<TRecordingRunner>(*this); };
        services_.host = &host_;
        // job_ is loaded before each test; LoadedSession and the tests that reload it with other
        // JSON use it.
        job_.Load(JobText(), true);
    }
    void TearDown() override {
        SetSettingsFolder("");
        SetFormatSettings(StartupFormatSettings());
    }
    // Whether a transfer request reached the host.
    bool Sent() const {
        // rfind(prefix, 0) == 0 tests for a prefix. Any request starting with kCmdPartPayments
        // counts as a transfer, whatever data follows.
        for (const std::string& request : host_.requests)
            if (request.rfind(kCmdPartPayments, 0) == 0) return true;
        return false;
    }
    // Builds the session on the fixture's job_, ui_ and services_ and runs LoadJob. Tests that
    // change host answers or the layout installer must do so before calling it.
    std::unique_ptr<TFinalInvoiceSession> LoadedSession() {
        auto session = std::make_unique<TFinalInvoiceSession>(job_, ui_, services_);
        session->LoadJob();
        return session;
    }

    // scratch_ is declared before data_ and temp_ because members are initialised in declaration
    // order, and both of those use its path.
    test::ScratchFolder scratch_;
    // XDG_DATA_HOME and TMPDIR point into the scratch folder, so data and temporary files of the
    // session land there.
    test::ScopedEnv data_{"XDG_DATA_HOME", scratch_.Path() + "xdg"};
    test::ScopedEnv temp_{"TMPDIR", scratch_.Path()};
    // The host's documents, and every statement sent to them.
    std::unique_ptr<TVirtualDataSet> documents_ = testing::MakeInvoiceTable();
    std::vector<std::string> statements_;
    class TRecordingRunner : public TQueryRunner {
    public:
        // Keeps a reference to the fixture for recording, and runs the SQL against the fixture's
        // documents_ table.
        explicit TRecordingRunner(FinalInvoiceSessionTableTest& test) : test_(test), table_(*test.documents_) {}
        // The statement is recorded before it runs, so statements_ also holds statements whose run
        // fails.
        std::string Run(const std::string& sql, TVirtualDataSet& table) override {
            test_.statements_.push_back(sql);
            return table_.Run(sql, table);
        }

    private:
        FinalInvoiceSessionTableTest& test_;
        testing::TableQueryRunner table_;
    };
    // The host answers each command from its answers map and records every request in requests.
    TTableHost host_;
    // SetUp points services_.host at host_.
    TSessionServices services_;
    TBLJSONObject job_;
    // Tests assign a fresh TFakeUI between cases so that messages and calls hold only the current
    // case's.
    TFakeUI ui_;
};

TEST_F(FinalInvoiceSessionTableTest, JobLoadingStopsWithItsMessageAndClosesTheWindow) {
    // answers overrides the default host answers. A key starting with "-" removes that command
    // instead, and an empty job leaves the job unloaded.
    struct Case {
        const char* name;
        std::map<std::string, std::string> answers;  // over the defaults; "-COMMAND" takes one away
        std::string job;
        std::string message;
    } cases[] = {
        {"no job", {}, "", "!<b>Brelmo</b> fehlt."},
        {"old host", {{kCmdVersion, "V.12544"}}, JobText(), "!<b>Brelmo</b> Version zu klein."},
        {"no version", {{kCmdVersion, ""}}, JobText(), "!<b>Brelmo</b> Version zu klein."},
        {"no answer", {{"-" + std::string(kCmdVersion), ""}}, JobText(), "!<b>Brelmo</b>: Der IPC Server antwortet nicht."},
        {"no database", {{kCmdDBPath, ""}}, JobText(), "!Datenbank fehlt."},
        {"an offer", {}, JobText("{job-1}", "Offer"), "!Das ist keine Rechnung!"},
    };
    for (const Case& c : cases) {
        // Each case gets its own host, services, job and UI copied from the defaults, so no case
        // sees another's changes.
        TTableHost host;
        host.answers = host_.answers;
        // "-COMMAND": the host gives that command no answer.
        for (const auto& [command, answer] : c.answers) {
            // Removing the command makes the host give no answer at all ("Der IPC Server antwortet
            // nicht."). An empty version answer instead yields "Version zu klein."
            if (command[0] == '-') host.answers.erase(command.substr(1));
            else host.answers[command] = answer;
        }
        TSessionServices services;
        services.host = &host;
        TBLJSONObject job;
        if (!c.job.empty()) job.Load(c.job, true);
        TFakeUI ui;
        TFinalInvoiceSession session(job, ui, services);
        session.LoadJob();
        // Every stop shows exactly its own message and requests one close. Busy is back at 0, and
        // CloseQuery agrees to close because the user has entered nothing.
        EXPECT_EQ(std::vector<std::string>{c.message}, ui.messages) << c.name;
        EXPECT_EQ(1, ui.closeRequests) << c.name;
        EXPECT_EQ(0, ui.busy) << c.name;
        EXPECT_TRUE(session.CloseQuery()) << c.name << ": nothing of the user's to save";
    }
}

TEST_F(FinalInvoiceSessionTableTest, AJobFieldOfTheWrongKindIsNamedInGermanAndNothingAborts) {
    for (const char* field : {"InfoLines", "LUID", "LINKUID", "DocType", "Info3"}) {
        std::string job = "{\"Order\":[{\"ID\":210,\"LUID\":\"{job-1}\",\"DocType\":\"Invoice\",\"Adress\":[{\"ID\":17}],"
                          "\"Parts\":[]}]}";
        // A nested object is inserted before "ID":210, making it the job's first key. For LUID and
        // DocType the order then holds that key twice, with the inserted one first.
        job.insert(job.find("\"ID\":210"), std::string("\"") + field + "\":{\"a\":[1]},");
        job_.Load(job, true);
        // The JSON must still parse, so the expected message comes from the session's check of the
        // field's kind and not from a load failure.
        ASSERT_TRUE(job_.IsValid()) << field;
        // A fresh fake UI for each field keeps the expected single message from collecting across
        // iterations.
        ui_ = TFakeUI();
        TFinalInvoiceSession session(job_, ui_, services_);
        session.LoadJob();
        EXPECT_EQ(std::vector<std::string>{"!Das Feld \"" + std::string(field) + "\" des Auftrags ist kein Text."},
                  ui_.messages)
            << field;
        EXPECT_EQ(0, ui_.busy) << field;
        EXPECT_TRUE(session.CloseQuery()) << field;
    }
}

TEST_F(FinalInvoiceSessionTableTest, ASpecialLayoutThatCannotBeMadeIsSaidAndLoadingGoesOn) {
    // An empty layout name together with an error text means the layout could not be made. The
    // error is shown, and loading continues.
    services_.installSpecialLayout = [](const std::string&) {
        return TLayoutInstallResult{"", "Im Hauptlayout fehlt der Summenabschnitt."};
    };
    auto session = LoadedSession();
    EXPECT_EQ(std::vector<std::string>{"!</b>Das \"Spezielle Drucklayout\" konnte nicht erstellt werden:<b><br>"
                                       "Im Hauptlayout fehlt der Summenabschnitt."},
              ui_.messages);
    // No close request, no help window and FocusGrid reached show that loading did not stop at the
    // layout failure.
    EXPECT_EQ(0, ui_.closeRequests);
    EXPECT_FALSE(ui_.Called("Help"));
    EXPECT_TRUE(ui_.Called("FocusGrid")) << "loading went on to its end";
}

TEST_F(FinalInvoiceSessionTableTest, TheListIsWorkedOnlyWhileTheHostLetsUsWrite) {
    for (const char* canPost : {"0", "1"}) {
        host_.answers[kCmdCanPostJson] = canPost;
        ui_ = TFakeUI();
        auto session = LoadedSession();
        const bool editable = std::string(canPost) == "1";
        EXPECT_EQ(editable, session->Editable()) << canPost;
        // One data row gives RowCount 2 with the title row. InsertRow before row 1 then gives 3
        // rows only when the host lets us write.
        session->Grid().SetRows({{"", "1", "AR 1", "", "100", ""}});
        EXPECT_EQ(editable, session->ListAction(TListAction::InsertRow, 1)) << canPost;
        EXPECT_EQ(editable ? 3 : 2, session->Grid().RowCount()) << canPost;
        // After the insert, the typed "AR 1" sits on row 2; without the insert it is still on row
        // 1. Either way the lookup targets that row, and only the editable session opens the
        // finder.
        session->NumberLookup(editable ? 2 : 1);
        EXPECT_EQ(editable ? 1u : 0u, ui_.finderTexts.size()) << canPost;
    }
}

TEST_F(FinalInvoiceSessionTableTest, TheSearchKeepsItsTextOnceAndTakesTheInvoicesOver) {
    auto session = LoadedSession();
    // Before any search, the history shows the job's Info3 and Info7 values, with no text being
    // typed.
    EXPECT_EQ((TSearchHistory{{"Haus 4", "Bauabschnitt 2"}, ""}), ui_.shownHistory) << "the job's Info values";
    // Both texts reach the finder as typed. The history keeps the trimmed "Meier" once, since
    // "meier" differs only in case, and the typed text becomes the last one, "meier".
    session->Search("  Meier ");
    session->Search("meier");
    EXPECT_EQ((std::vector<std::string>{"  Meier ", "meier"}), ui_.finderTexts);
    EXPECT_EQ((TSearchHistory{{"Haus 4", "Bauabschnitt 2", "Meier"}, "meier"}), ui_.shownHistory);
    ASSERT_FALSE(statements_.empty());
    // The last statement must filter by the job's address, 17.
    EXPECT_NE(std::string::npos, statements_.back().find("AdressID=17")) << statements_.back();
    EXPECT_EQ(0, ui_.busy);

    // The finder's add takes an invoice over, with the sound of what happened.
    std::unique_ptr<TVirtualDataSet> found = FinderSampleResult(4);
    found->First();
    const std::string id = found->FieldByName("ID").AsString();
    // The first add takes the list's empty row, so the ID lands in row 1. Adding it again updates
    // that row, and an unknown ID changes nothing.
    EXPECT_EQ(kBindAdded, session->AddFromDataSet(*found, id));
    EXPECT_EQ(kBindUpdated, session->AddFromDataSet(*found, id));
    EXPECT_EQ(kBindNothing, session->AddFromDataSet(*found, "999999"));
    EXPECT_EQ(id, session->Grid().Cell("ID", 1));
    std::vector<std::string> sounds;
    for (const std::string& call : ui_.calls)
        if (call.rfind("Sound ", 0) == 0) sounds.push_back(call);
    // Only the add and the update make a sound, Sound 1 and Sound 2 in that order; kBindNothing
    // makes none.
    EXPECT_EQ((std::vector<std::string>{"Sound 1", "Sound 2"}), sounds);

    // "Verlauf löschen" empties the list and keeps it so; the text being typed stays.
    session->ClearSearchHistory("Bau");
    EXPECT_EQ((TSearchHistory{{}, "Bau"}), ui_.shownHistory);
    EXPECT_EQ((TSearchHistory{{}, "Bau"}), LoadSearchHistory("17"));
}

TEST_F(FinalInvoiceSessionTableTest, TheNumberLookupReplacesTheTypedRow) {
    auto session = LoadedSession();
    session->Grid().SetRows({{"", "1", "RE-1", "", "100", "11"}, {"", "2", "AR 2", "", "50,5", ""}});
    session->NumberLookup(2);
    // The finder opens with row 2's typed number.
    ASSERT_EQ((std::vector<std::string>{"AR 2"}), ui_.finderTexts);
    std::unique_ptr<TVirtualDataSet> found = FinderSampleResult(4);
    found->First();
    // finderAdd simulates the finder's add button with the first record of the sample result.
    ui_.finderAdd(*found, found->FieldByName("ID").AsString());
    // Three rows (title plus two) means the typed row 2 was replaced, not kept beside the invoice.
    ASSERT_EQ(3, session->Grid().RowCount());
    EXPECT_EQ("RE-1", session->Grid().Cell("Number", 1));
    EXPECT_EQ(found->FieldByName("ID").AsString(), session->Grid().Cell("ID", 2));
    EXPECT_TRUE(ui_.Called("Sound 1"));
    EXPECT_TRUE(ui_.messages.empty());

    // The same invoice looked up again from a new typed row: it is listed already, and the user hears so.
    ASSERT_EQ(3, session->Grid().AppendRow());
    session->Grid().SetCell("Number", 3, "AR 9");
    session->Grid().SetCell("Brutto", 3, "10");
    // The invoice is already listed as row 2, so this lookup shows a note instead of replacing row
    // 3. The typed "AR 9" stays and Pos remains 1, 2, 3.
    session->NumberLookup(3);
    ui_.finderAdd(*found, found->FieldByName("ID").AsString());
    EXPECT_EQ((std::vector<std::string>{"</b>Diese Rechnung steht schon in der Liste.<br>Die eingegebene Zeile "
                                        "bleibt, bis Sie sie \xE4ndern."}),
              ui_.messages);
    EXPECT_EQ("AR 9", session->Grid().Cell("Number", 3));
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}),
              (std::vector<std::string>{session->Grid().Cell("Pos", 1), session->Grid().Cell("Pos", 2),
                                        session->Grid().Cell("Pos", 3)}));
}

TEST_F(FinalInvoiceSessionTableTest, ThePrintNameGoesToTheHostAndARefusalIsSaid) {
    struct Case {
        const char* name;
        std::string chosen;
        std::string answer;
        bool sent;
        std::vector<std::string> messages;
    } cases[] = {
        {"taken", "Abschluss Haus 4", "{\"Succeded\":true}", true, {}},
        {"refused", "Abschluss Haus 4", "{\"Succeded\":false,\"Error\":\"Auftrag gesperrt\"}", true,
         {"!<b>Auftrag gesperrt"}},
        {"cancelled", "", "", false, {}},
    };
    for (const Case& c : cases) {
        ui_ = TFakeUI();
        host_.requests.clear();
        // The host's answer to the print-name command is set per case: success, a refusal with its
        // Error text, or none.
        host_.answers[kCmdPrintName] = c.answer;
        auto session = LoadedSession();
        // printName is what the fake dialog returns. An empty text means the dialog was cancelled,
        // and then no request goes to the host.
        ui_.printName = c.chosen;
        session->ChangePrintName();
        // The dialog is always shown with the job's current print name, "Schlussrechnung".
        EXPECT_TRUE(ui_.Called("ChangePrintName Schlussrechnung 0")) << c.name;
        // The request is the command, a space, and the chosen name. A refusal shows the host's
        // Error text as an important message.
        EXPECT_EQ(c.sent, host_.Requested(std::string(kCmdPrintName) + " " + c.chosen)) << c.name;
        EXPECT_EQ(c.messages, ui_.messages) << c.name;
    }
}

TEST_F(FinalInvoiceSessionTableTest, GoingToAnOrderNeedsAnInvoiceFromTheHost) {
    auto session = LoadedSession();
    // Row 1 carries the invoice ID 201, while row 2 has no ID, as for a typed cash payment.
    session->Grid().SetRows({{"", "1", "RE-1", "", "100", "201"}, {"", "2", "Barzahlung", "", "50", ""}});
    session->GoToOrder(1);
    session->GoToOrder(2);
    // GoToJobOrder uses the job's own order ID, 210. Row 2 produces the one message because it has
    // no ID.
    session->GoToJobOrder();
    EXPECT_TRUE(host_.Requested("async GOTOORDER OrderID=201"));
    EXPECT_TRUE(host_.Requested("async GOTOORDER OrderID=210"));
    EXPECT_EQ((std::vector<std::string>{"!<b>Das funktioniert nur, wenn die Rechnung \xFC" "ber \"Suchen\" "
                                        "hinzugef\xFCgt wurde."}),
              ui_.messages);
}

TEST_F(FinalInvoiceSessionTableTest, ASecondStartReloadsTheJobFromOneJobFileAndRemovesIt) {
    auto session = LoadedSession();
    struct Case {
        const char* name;
        std::string luid;
        bool reloaded;
    } cases[] = {{"this job", "{job-1}", true}, {"another job", "{job-2}", false}};
    for (const Case& c : cases) {
        ui_.calls.clear();
        // Where the host writes its job files.
        const std::string file = TempRootFolder() + "job.json";
        test::WriteTestFile(file, JobText(c.luid));
        host_.answers[kCmdGetJson] = file;
        // HandleCopyData answers 1 whether or not the job is reloaded.
        EXPECT_EQ(1u, session->HandleCopyData(kReactivateCopyData)) << c.name;
        // Flash and Editable are called only when the file's LUID matches the running job.
        EXPECT_EQ(c.reloaded, ui_.Called("Flash")) << c.name;
        EXPECT_EQ(c.reloaded, ui_.Called("Editable")) << c.name;
        // The job file is removed in both cases, so a file for another job does not stay behind
        // either.
        EXPECT_FALSE(std::filesystem::exists(file)) << c.name;
        // The session's job stays {job-1} even after reading a file for {job-2}.
        EXPECT_EQ("{job-1}", JobIdentityOf(session->Job())) << c.name;
    }
    // Reactivating also asks the host to select the session's own database.
    EXPECT_TRUE(host_.Requested("select " + session->DBPath()));
    // Other messages are none of ours.
    ui_.calls.clear();
    // Any other copy-data value is also answered with 1 but causes no UI call at all.
    EXPECT_EQ(1u, session->HandleCopyData(1));
    EXPECT_TRUE(ui_.calls.empty());
}

TEST_F(FinalInvoiceSessionTableTest, AClosingWindowKeepsItsColumnsAndItsHistoryWithoutTheJobsValues) {
    auto session = LoadedSession();
    session->Search("Meier");
    // -1 marks hidden columns. The Date column then keeps its default width instead of taking -1.
    ui_.state.columnWidths = {12, 40, 250, -1, 150, -1};
    ui_.state.searchText = "Mei";
    ASSERT_TRUE(session->CloseQuery());
    // The saved history holds only what was searched, "Meier", without the job's Info values, and
    // the text "Mei" that was in the search box at the close.
    EXPECT_EQ((TSearchHistory{{"Meier"}, "Mei"}), LoadSearchHistory("17"));
    TDataGrid restored(FinalInvoiceGridColumns());
    LoadColumnLayout(restored);
    EXPECT_EQ(250, restored.Column(restored.ColumnByFieldName("Number")).Width);
    EXPECT_EQ(FinalInvoiceGridColumns()[3].Width, restored.Column(restored.ColumnByFieldName("Date")).Width)
        << "a hidden column keeps its width";

    // The next job loading lays the grid out as it was left.
    TFakeUI next;
    TFinalInvoiceSession again(job_, next, services_);
    again.LoadJob();
    EXPECT_EQ(250, again.Grid().Column(again.Grid().ColumnByFieldName("Number")).Width);
    // The next loading shows the saved item first, then the job's Info values, with the saved
    // text.
    EXPECT_EQ((TSearchHistory{{"Meier", "Haus 4", "Bauabschnitt 2"}, "Mei"}), next.shownHistory);
}

TEST_F(FinalInvoiceSessionTableTest, TheCloseQuestionLeftAloneKeepsTheWindowAndTheList) {
    struct Case {
        TAnswer answer;
        bool closes;
        bool transferred;  // the amounts went to the host
    } cases[] = {{TAnswer::Dismissed, false, false}, {TAnswer::No, true, false}, {TAnswer::Yes, false, true}};
    for (const Case& c : cases) {
        ui_ = TFakeUI();
        auto session = LoadedSession();
        // Setting rows directly makes the list differ from its loaded state, so CloseQuery must
        // ask.
        session->Grid().SetRows({{"", "1", "Barzahlung", "", "500", ""}});
        ASSERT_TRUE(session->ListChanged());
        SaveSearchHistory("17", {}, "");
        host_.requests.clear();
        ui_.answer = c.answer;
        ui_.state.searchText = "beim Schliessen";
        // Dismissed keeps the window without a transfer and No closes without one. Yes transfers
        // and returns false, because that close waits for the transfer.
        EXPECT_EQ(c.closes, session->CloseQuery()) << static_cast<int>(c.answer);
        EXPECT_EQ("?</b>Der Inhalt wurde ge\xE4ndert.<b><br>Jetzt speichern?", ui_.messages.at(0));
        EXPECT_EQ(c.transferred, Sent()) << static_cast<int>(c.answer);
        // No answer clears the list; it is still there in every case.
        EXPECT_EQ("Barzahlung", session->Grid().Cell("Number", 1)) << static_cast<int>(c.answer);
        EXPECT_EQ(c.closes, LoadSearchHistory("17").text == "beim Schliessen") << "a close that goes keeps the state";
    }
}

TEST_F(FinalInvoiceSessionTableTest, PaymentsAboveTheInvoiceAreReportedAndSentOnlyWhenConfirmed) {
    // A final invoice of one position of 3.664,00 gross.
    job_.Load("{\"Order\":[{\"ID\":210,\"LUID\":\"{job-1}\",\"DocType\":\"Invoice\",\"NettoPrices\":false,"
              "\"Adress\":[{\"ID\":17}],\"Parts\":[{\"TypLine\":\"\",\"Total\":3664,\"TaxRate\":19}]}]}",
              true);
    const std::string line = "Die Zahlungen (4.089,50) \xFC" "bersteigen den Betrag dieser Rechnung (3.664,00).";
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> rows;
        TAnswer answer;
        bool asked;
        bool sent;  // the amounts went to the host
    } cases[] = {
        {"below", {{"", "1", "AR 1", "", "3664", ""}}, TAnswer::No, false, true},
        {"above, Nein", {{"", "1", "AR 1", "", "4000", ""}, {"", "2", "AR 2", "", "89,5", ""}}, TAnswer::No, true, false},
        {"above, Escape", {{"", "1", "AR 1", "", "4089,50", ""}}, TAnswer::Dismissed, true, false},
        {"above, Ja", {{"", "1", "AR 1", "", "4089,50", ""}}, TAnswer::Yes, true, true},
    };
    for (const Case& c : cases) {
        ui_ = TFakeUI();
        auto session = LoadedSession();
        session->Grid().SetRows(c.rows);
        ui_.calls.clear();
        session->CheckAndReport(1);
        // The first call after clearing is the report; it names both amounts only when the
        // payments are above the invoice.
        const std::string report = ui_.calls.at(0);
        EXPECT_EQ(c.asked, report.find(line) != std::string::npos) << c.name << ": " << report;

        // A fresh UI so that only the transfer's messages are searched for the question.
        ui_ = TFakeUI();
        ui_.answer = c.answer;
        host_.requests.clear();
        // The host here refuses what it gets: the transfer ends with its message either way.
        EXPECT_FALSE(session->Transfer()) << c.name;
        const std::string question = "?</b>Die Zahlungen \xFC" "bersteigen den Betrag dieser Rechnung.<b><br>Trotzdem \xFC" "bernehmen?";
        EXPECT_EQ(c.asked, std::find(ui_.messages.begin(), ui_.messages.end(), question) != ui_.messages.end()) << c.name;
        EXPECT_EQ(c.sent, Sent()) << c.name;
        // Every way the transfer ends, the last UI call returns the focus to the grid.
        EXPECT_EQ("FocusGrid", ui_.calls.back()) << c.name;
    }
}

}  // namespace
}  // namespace zr
