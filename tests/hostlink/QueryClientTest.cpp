// RunQuery and RequestOrderDocuments against a fake host that plays the query service.
#include "HostLinkTestSupport.h"

#include "data/files/UFileServices.h"
#include "data/files/UFolders.h"
#include "data/json/UFastJSON.h"
#include "data/table/UVirtualDataset.h"
#include "hostlink/UExchangeClient.h"
#include "hostlink/UHostLinkErrors.h"
#include "hostlink/UQueryClient.h"
#include "platform/UClock.h"
#include "platform/UPlatformFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <mutex>

namespace zr {
namespace {

// The host's database folder as the host names it, without and with its trailing separator.
#ifdef _WIN32
constexpr const char* kFirma = "C:\\Brelmo\\Firma";
// RunQuery sends the folder in this form whether it was passed in or answered by DBPATH: the
// separator is appended in both cases.
constexpr const char* kFirmaFolder = "C:\\Brelmo\\Firma\\";
#else
constexpr const char* kFirma = "/srv/brelmo/firma";
constexpr const char* kFirmaFolder = "/srv/brelmo/firma/";
#endif

using test::TFakePeer;

// One CRLF-ended line per field, ID then Name. The fake host answers ANYQUERY with this text, and
// Content builds its tables from it.
constexpr const char* kStructure = "\"ID\",\"3\",\"0\"\r\n\"Name\",\"1\",\"20\"\r\n";

// Splits the ANYQUERY data at each backspace character. Text without one is a single field, and a
// trailing separator adds an empty field, so "a\bb\b" gives "a", "b" and "". The tests read field
// 0 as the folder, 1 as the SQL, 2 as the format and 3 as the result-file path.
std::vector<std::string> SplitFields(const std::string& text) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t at = text.find('\b', start);
        // When no separator is left, the rest of the text is the last field and the loop ends.
        fields.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return fields;
        start = at + 1;
    }
}

// The bytes of a content stream with the given (ID, Name) rows.
std::string Content(const std::vector<std::pair<int, std::string>>& rows) {
    // The table is built from kStructure, so its field names and order match the structure the
    // host answers with. RunQuery loads these bytes once a test writes them to the result-file
    // path.
    auto table = TVirtualDataSet::CreateFromStructure(kStructure);
    for (const auto& [id, name] : rows) {
        table->Append();
        table->FieldByName("ID").SetAsInteger(id);
        table->FieldByName("Name").SetAsString(name);
        table->Post();
    }
    TMemoryStream stream;
    table->SaveContent(stream);
    return stream.TakeBytes();
}

class QueryClientTest : public ::testing::Test {
protected:
    // The exchange-service file names HOST, the name every fake peer here registers under. The
    // current server is cleared here and again in TearDown, so a server set during one test is not
    // carried into the next.
    void SetUp() override {
        SetCurrentServer("");
        test::WriteExchangeServiceFile({"HOST"});
    }
    void TearDown() override { SetCurrentServer(""); }

    // A host that answers DBPATH with `dbPath` and ANYQUERY through `query` (request fields in, reply out).
    void StartHost(std::function<std::string(const std::vector<std::string>& fields)> query,
                   std::string dbPath = kFirma) {
        // Every request is logged as COMMAND:DATA under lock_, which Log() also takes. DBPATH gets
        // dbPath, ANYQUERY gets the query function's reply, and GETJSON2 always gets "done"; any
        // other command gets an empty reply.
        host_ = std::make_unique<TFakePeer>("HOST", test::Answering([this, query, dbPath](TMessageData& request) {
            std::string command = request.Data.ReadText(kValueCommand);
            std::string data = request.Data.ReadText(kValueData);
            std::lock_guard<std::mutex> guard(lock_);
            log_.push_back(command + ":" + data);
            if (command == kCmdDBPath) return dbPath;
            if (command == kCmdAnyQuery) return query(SplitFields(data));
            if (command == kCmdGetJson2) return std::string("done");
            return std::string();
        }));
    }
    // Returns a copy taken under the lock, so callers can index it freely.
    std::vector<std::string> Log() {
        std::lock_guard<std::mutex> guard(lock_);
        return log_;
    }
    // The files left in the temporary root, apart from the exchange-service file and the pipe folder.
    std::vector<std::string> LeftoverFiles() {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(TempRootFolder())) {
            std::string name = entry.path().filename().string();
            if (name != "BLX-EXCHANGELOCALSERVICE.TXT" && name != "pipe") files.push_back(name);
        }
        return files;
    }

    test::TScopedTempDir temp_;
    // Its Calls() lets the silent-host test check that the client never slept while failing.
    ScopedFakeSleeper sleeper_;
    // Set by StartHost and kept for the whole test. It stays null in tests that want no host at
    // all.
    std::unique_ptr<TFakePeer> host_;
    std::mutex lock_;
    std::vector<std::string> log_;
};

TEST_F(QueryClientTest, AHostThatNeverAnswersFailsTheQueryAfterOneRequest) {
    constexpr int kIoTimeoutMs = 300;
    // A short I/O timeout keeps the two silent rounds fast. The default is set back after the
    // loop; the checks are EXPECTs and do not return early, so that line is always reached.
    SetPipeIoTimeoutMs(kIoTimeoutMs);
    // Without a folder the query first asks for DBPATH: that one request is all the host gets.
    for (const std::string& folder : {std::string(), std::string(kFirma)}) {
        std::atomic<int> requests{0};
        TVirtualDataSet table;
        std::string error;
        const int64_t start = MonotonicMs();
        {
            // The peer exists only for the call and is gone before the checks run. Silent counts
            // each request into the atomic and never replies.
            TFakePeer peer("HOST", test::Silent(&requests));
            RunQuery(table, "Select ID from Auftraege", error, folder);
        }
        EXPECT_EQ(error, kMsgHostNoAnswer) << folder;
        EXPECT_EQ(requests.load(), 1) << folder;
        // The query ended only after waiting at least the whole I/O timeout on the pipe.
        EXPECT_GE(MonotonicMs() - start, kIoTimeoutMs) << folder;
        EXPECT_EQ(sleeper_.Calls(), 0) << folder;
        EXPECT_FALSE(table.Active()) << folder;
        EXPECT_TRUE(LeftoverFiles().empty()) << folder;
    }
    SetPipeIoTimeoutMs(kPipeIoTimeoutMs);
}

TEST_F(QueryClientTest, ARequestCarriesFolderSqlFormatAndResultFileAndTheRowsArrive) {
    std::vector<std::string> seen;
    StartHost([&](const std::vector<std::string>& fields) {
        seen = fields;
        // The host writes two rows to the path in field 3 and answers with the structure; that
        // pair is what makes RunQuery load the file.
        SaveStreamRetry(Content({{7, "Sieben"}, {8, "Acht"}}), fields[3]);
        return std::string(kStructure);
    });
    TVirtualDataSet table;
    // Starts non-empty to show that a successful query clears the error text.
    std::string error = "stale";
    const std::string sql = "Select ID, Name\r\nfrom Auftraege\r\nwhere ID=7 OR ID=8";
    RunQuery(table, sql, error, kFirma);
    EXPECT_EQ(error, "");
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], kFirmaFolder) << "the folder gets its trailing separator";
    EXPECT_EQ(seen[1], sql) << "line breaks travel unchanged";
    EXPECT_EQ(seen[2], "vds");
    // The result file is the temporary root followed only by digits.
    ASSERT_EQ(seen[3].rfind(TempRootFolder(), 0), 0u) << seen[3];
    std::string number = seen[3].substr(TempRootFolder().size());
    EXPECT_FALSE(number.empty());
    EXPECT_EQ(number.find_first_not_of("0123456789"), std::string::npos) << number;
    ASSERT_TRUE(table.Active());
    EXPECT_EQ(table.StructureText(), kStructure);
    EXPECT_EQ(table.RecordCount(), 2);
    // After loading, the cursor stands on the first record.
    EXPECT_EQ(table.RecNo(), 1);
    EXPECT_EQ(table.FieldByName("Name").AsString(), "Sieben");
    EXPECT_FALSE(FileExistsEx(seen[3])) << "the result file is deleted after loading";
    EXPECT_TRUE(LeftoverFiles().empty());
}

// The host's own error reply does not matter here. The log shows that DBPATH is asked first and
// ANYQUERY follows, giving two requests.
TEST_F(QueryClientTest, WithoutAFolderTheHostsDatabaseFolderIsSent) {
    std::string folder;
    StartHost([&](const std::vector<std::string>& fields) {
        folder = fields[0];
        return std::string("kaputt");
    });
    TVirtualDataSet table;
    std::string error;
    RunQuery(table, "select 1", error);
    EXPECT_EQ(folder, kFirmaFolder);
    auto log = Log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "DBPATH:");
}

TEST_F(QueryClientTest, ARelativeFolderIsSentExpanded) {
    std::string folder;
    StartHost([&](const std::vector<std::string>& fields) {
        folder = fields[0];
        return std::string("x");
    });
    TVirtualDataSet table;
    std::string error;
    RunQuery(table, "select 1", error, "daten/../firma");
    // ".." is resolved against the current folder and the trailing separator is added, so
    // "daten/../firma" becomes <cwd>/firma/.
    EXPECT_EQ(folder, std::filesystem::current_path().string() + kPathDelim + "firma" + kPathDelim);
}

TEST_F(QueryClientTest, AHostErrorWithoutResultFileLeavesTheTableAsItWas) {
    StartHost([](const std::vector<std::string>&) { return std::string("no such table: Nix"); });
    TVirtualDataSet table;
    table.SetStructureText("\"A\",\"3\",\"0\"\r\n", true);
    table.Append();
    table.Fields(0).SetAsInteger(5);
    table.Post();
    std::string error;
    RunQuery(table, "select * from Nix", error, "/x");
    // The host's text comes back with "Error: " in front. With no result file, the record already
    // in the table stays as it was.
    EXPECT_EQ(error, "Error: no such table: Nix");
    EXPECT_EQ(table.RecordCount(), 1);
    EXPECT_EQ(table.Fields(0).AsInteger(), 5);
    EXPECT_TRUE(LeftoverFiles().empty());
}

TEST_F(QueryClientTest, AHostThatDoesNotAnswerGivesTheNoAnswerText) {
    TVirtualDataSet table;
    std::string error;
    // No host is running at all. The second round shows that an empty reply without a result file
    // gives the same text.
    RunQuery(table, "select 1", error, "/x");
    EXPECT_EQ(error, "Error: Der IPC Server antwortet nicht");
    EXPECT_FALSE(table.Active());
    StartHost([](const std::vector<std::string>&) { return std::string(); });
    RunQuery(table, "select 1", error, "/x");
    EXPECT_EQ(error, "Error: Der IPC Server antwortet nicht") << "an empty reply without a file";
}

TEST_F(QueryClientTest, AnEmptyResultFileGivesAnOpenTableWithoutRecords) {
    StartHost([](const std::vector<std::string>& fields) {
        SaveStreamRetry("", fields[3]);
        return std::string(kStructure);
    });
    TVirtualDataSet table;
    std::string error;
    // An empty result file still opens the table with the structure's two fields.
    RunQuery(table, "select ID, Name from Auftraege where 0", error, "/x");
    EXPECT_EQ(error, "");
    EXPECT_TRUE(table.Active());
    EXPECT_EQ(table.FieldCount(), 2);
    EXPECT_EQ(table.RecordCount(), 0);
}

TEST_F(QueryClientTest, AnUnreadableResultFileReportsTheReadersMessageAndIsDeleted) {
    StartHost([](const std::vector<std::string>& fields) {
        SaveStreamRetry("XXXX\x01", fields[3]);
        return std::string(kStructure);
    });
    TVirtualDataSet table;
    std::string error;
    RunQuery(table, "select ID, Name from Auftraege", error, "/x");
    // The reader's own message is passed on, and the file is deleted even though it could not be
    // read.
    EXPECT_EQ(error.rfind("TXReader.EReadError: SInvalidImage", 0), 0u) << error;
    EXPECT_TRUE(LeftoverFiles().empty());
}

TEST_F(QueryClientTest, OrderDocumentsAreRequestedWithOneItemPerRecordInTableOrder) {
    StartHost([](const std::vector<std::string>&) { return std::string(); });
    TVirtualDataSet table;
    // A closed table returns "" and sends no request at all.
    EXPECT_EQ(RequestOrderDocuments("select", table, "/db/", "", "/tmp/q/"), "") << "a closed table sends nothing";
    EXPECT_TRUE(Log().empty());

    table.SetStructureText("\"ID\",\"1\",\"50\"\r\n", true);
    for (const char* id : {"12", "5"}) {
        table.Append();
        table.Fields(0).SetAsString(id);
        table.Post();
    }
    EXPECT_EQ(RequestOrderDocuments("Select ID From Auftraege where ID=12 OR ID=5", table, "/db/", "", "/tmp/q/"), "done");
    auto log = Log();
    ASSERT_EQ(log.size(), 1u);
    // "GETJSON2:" is 9 characters, so substr(9) leaves only the JSON body.
    ASSERT_EQ(log[0].rfind("GETJSON2:", 0), 0u);
    TFastJSON request;
    request.Parse(log[0].substr(9));
    TJsonObject& root = request.RootObject();
    ASSERT_EQ(root.Count(), 5);
    const char* names[] = {"Query", "JSONFileRoot", "SuccededFile", "DBPath", "Items"};
    // The members must appear in this exact order.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(root.Members(i).Name(), names[i]);
    EXPECT_EQ(root.Values("Query").AsString(), "Select ID From Auftraege where ID=12 OR ID=5");
    EXPECT_EQ(root.Values("JSONFileRoot").AsString(), "/tmp/q/");
    EXPECT_EQ(root.Values("SuccededFile").AsString(), "");
    EXPECT_EQ(root.Values("DBPath").AsString(), "/db/");
    TJsonArray& items = root.Values("Items").AsArray();
    ASSERT_EQ(items.Count(), 2);
    EXPECT_EQ(items.Elements(0).AsObject().Values("ID").AsString(), "12");
    EXPECT_EQ(items.Elements(1).AsObject().Values("ID").AsString(), "5");
    // Succeded is a real JSON Boolean, false, and not a string.
    EXPECT_EQ(items.Elements(1).AsObject().Values("Succeded").Kind(), jvBoolean);
    EXPECT_FALSE(items.Elements(1).AsObject().Values("Succeded").AsBoolean());
    EXPECT_EQ(items.Elements(1).AsObject().Values("AbsoluteFile").AsString(), "");

    // EmptyTable leaves the table open, so a request is still sent, with an empty Items array.
    table.EmptyTable();
    RequestOrderDocuments("q", table, "/db/", "", "/tmp/q/");
    TFastJSON empty;
    empty.Parse(Log().back().substr(9));
    EXPECT_EQ(empty.RootObject().Values("Items").AsArray().Count(), 0) << "an open table without records";
}

}  // namespace
}  // namespace zr
