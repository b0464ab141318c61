// zr's host link against hostsim over the real socket: hostsim runs as a separate process on a private
// temporary folder, the client runs in this process or as zrtool.
#include "support/TestFiles.h"
#include "data/files/UFileServices.h"
#include "data/files/UFolders.h"
#include "data/json/UFastJSON.h"
#include "data/table/UVirtualDataset.h"
#include "hostlink/UExchangeClient.h"
#include "hostlink/UIPCClient.h"
#include "hostlink/UQueryClient.h"
#include "platform/UClock.h"
#include "platform/UPipeTransport.h"
#include "ToolProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace zr {
namespace {

using test::kHostsim;
using test::kZrtool;

// /proc has no change notification: its facts are re-read every 10 ms until they hold or the time is up.
bool WaitForProcFact(const std::function<bool()>& condition, int timeoutMs) {
    // The deadline is fixed once. The condition is checked before any sleep, so a fact that
    // already holds returns at once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// User plus system CPU time of a process, in clock ticks (fields 14 and 15 of /proc/PID/stat, counted
// after the command name, which may hold spaces).
long CpuTicks(pid_t pid) {
    std::string stat = test::ReadTestFile("/proc/" + std::to_string(pid) + "/stat");
    // The last ')' closes the command name even when the name holds ')' itself; skipping ") "
    // lands on field 3.
    size_t end = stat.rfind(')');
    if (end == std::string::npos) return -1;
    std::istringstream fields(stat.substr(end + 2));
    std::string field;
    long utime = 0, stime = 0;
    // Counting starts at 3 to match the field numbers after the name. Fields that are missing
    // leave 0, and a stat text without ')' gives -1.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) stime = std::stol(field);
    }
    return utime + stime;
}

// Each entry of /proc/PID/fd is one open descriptor. Errors are ignored, so a process that has
// ended gives 0.
int OpenHandles(pid_t pid) {
    std::error_code ignored;
    int count = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ignored);
         it != std::filesystem::directory_iterator(); it.increment(ignored))
        ++count;
    return count;
}

int ThreadCount(pid_t pid) {
    // substr(8) keeps the whitespace after "Threads:", which stoi skips; -1 if the line is absent.
    std::istringstream status(test::ReadTestFile("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
    return -1;
}

// Client connections that connect and then stay silent, as a hung or hostile client would.
std::vector<std::unique_ptr<IPipeConnection>> HoldConnections(const std::string& server, int count) {
    // Connections that fail to open are dropped, so the result may hold fewer than count. All of
    // them close when the returned vector is destroyed.
    std::unique_ptr<IPipeTransport> transport = CreatePipeTransport(PipeSocketFolder());
    std::vector<std::unique_ptr<IPipeConnection>> held;
    for (int i = 0; i < count; ++i) {
        uint32_t error = 0;
        // Waits up to 5000 ms for each connection.
        std::unique_ptr<IPipeConnection> connection = transport->Open("\\\\.\\pipe\\" + server, 5000, error);
        if (connection) held.push_back(std::move(connection));
    }
    return held;
}


// Gives each test its own mkdtemp folder as TMPDIR, so the temporary root, the exchange-service
// file and the pipe folder of both hostsim and the client in this process land there. A fresh
// database is initialised there too. TearDown stops every server still running, restores TMPDIR
// and deletes the folder. servers_ maps a server name to its process id, which is set to 0 once
// stopped.
class HostsimTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = "/tmp/zr-hostsim-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        if (const char* previous = std::getenv("TMPDIR")) previousTmp_ = previous;
        setenv("TMPDIR", dir_.c_str(), 1);
        // Clears the server chosen by any earlier test, so the client picks again.
        SetCurrentServer("");
        db_ = dir_ + "/host.db";
        // The database must exist before any server is started on it.
        ASSERT_EQ(test::WaitForTool(test::StartTool({kHostsim, "init", "--db", db_})), 0);
    }
    void TearDown() override {
        // StopServer skips entries already set to 0.
        for (auto& [name, pid] : servers_) StopServer(name);
        SetCurrentServer("");
        if (previousTmp_.empty()) unsetenv("TMPDIR"); else setenv("TMPDIR", previousTmp_.c_str(), 1);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::vector<std::string> Listed() {
        std::vector<std::string> lines;
        ReadExchangeServiceFile(&lines);
        return lines;
    }
    bool IsListed(const std::string& name) {
        for (const std::string& line : Listed())
            if (line == name) return true;
        return false;
    }
    // Starts "hostsim serve" and waits until it is listed (it listens before it registers).
    void StartServer(const std::string& name, std::vector<std::string> extra = {}) {
        // Each server logs to dir_/name.jsonl; its stderr goes to dir_/name.err, which is shown if
        // registration times out.
        std::vector<std::string> argv{kHostsim, "serve", "--db", db_, "--server", name, "--log", LogFile(name)};
        argv.insert(argv.end(), extra.begin(), extra.end());
        pid_t pid = test::StartTool(argv, {}, dir_ + "/" + name + ".err");
        ASSERT_GT(pid, 0);
        servers_[name] = pid;
        // The exchange-service file in the temporary root names the server once it is registered.
        ASSERT_TRUE(test::WaitForCondition(TempRootFolder(), [&] { return IsListed(name); }, 10000))
            << test::ReadTestFile(dir_ + "/" + name + ".err");
    }
    int StopServer(const std::string& name) {
        auto found = servers_.find(name);
        // -1 for a name never started or already stopped.
        if (found == servers_.end() || found->second <= 0) return -1;
        // SIGTERM lets hostsim unregister itself and remove its socket; its exit code is returned.
        kill(found->second, SIGTERM);
        int code = test::WaitForTool(found->second);
        // Zeroing the id keeps TearDown from signalling the same process id again.
        found->second = 0;
        return code;
    }
    std::vector<std::string> LogLines(const std::string& name) {
        std::stringstream log(test::ReadTestFile(LogFile(name)));
        std::vector<std::string> lines;
        for (std::string line; std::getline(log, line);) lines.push_back(line);
        return lines;
    }
    std::string LogFile(const std::string& name) { return dir_ + "/" + name + ".jsonl"; }
    test::TToolRun Run(const std::vector<std::string>& argv) { return test::RunTool(argv, dir_); }
    // Files in the temporary root other than the exchange-service file, its lock and the pipe folder.
    std::vector<std::string> TempRootLeftovers() {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(TempRootFolder())) {
            std::string name = entry.path().filename().string();
            // The prefix match also covers the lock file whose name begins like the
            // exchange-service file.
            if (name.rfind("BLX-EXCHANGELOCALSERVICE.TXT", 0) != 0 && name != "pipe") files.push_back(name);
        }
        return files;
    }

    std::string dir_, previousTmp_, db_;
    std::map<std::string, pid_t> servers_;
};

TEST_F(HostsimTest, ServingListsTheServerAndStoppingRemovesIt) {
    StartServer("BL-A");
    StartServer("BL-B");
    // Both servers are listed, in the order they were started.
    EXPECT_EQ(Listed(), (std::vector<std::string>{"BL-A", "BL-B"}));
    EXPECT_EQ(StopServer("BL-A"), 0);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"BL-B"}));
    EXPECT_FALSE(std::filesystem::exists(TempRootFolder() + "pipe/BL-A")) << "the socket goes with the server";
}

TEST_F(HostsimTest, RequestsWithAndWithoutDataGoThroughZrtool) {
    StartServer("BL-A", {"--version", "V.12545", "--dbpath", "/srv/daten/"});
    // Without --server the client asks the first listed server.
    test::TToolRun version = Run({kZrtool, "ipc", "VERSION"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "V.12545\n");
    test::TToolRun dbPath = Run({kZrtool, "ipc", "--server", "BL-A", "DBPATH"});
    EXPECT_EQ(dbPath.out, "/srv/daten/\n");
    test::TToolRun printName = Run({kZrtool, "ipc", "PrintName", "Schlussrechnung Süd"});
    EXPECT_EQ(printName.exitCode, 0);
    EXPECT_EQ(printName.out, "{\"Succeded\":true,\"Error\":\"\"}\n");
    test::TToolRun gotoOrder = Run({kZrtool, "ipc", "GOTOORDER", "OrderID=101"});
    // GOTOORDER has an empty answer, which zrtool reports with exit code 1.
    EXPECT_EQ(gotoOrder.exitCode, 1) << "an empty answer";
    // An unknown server gives exit code 1 and a bare line.
    test::TToolRun nobody = Run({kZrtool, "ipc", "--server", "NOBODY", "VERSION"});
    EXPECT_EQ(nobody.exitCode, 1);
    EXPECT_EQ(nobody.out, "\n");

    // The log has every request, in order, with its data and answer.
    std::stringstream log(test::ReadTestFile(LogFile("BL-A")));
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    // Four lines: the NOBODY request never reaches BL-A.
    ASSERT_EQ(lines.size(), 4u);
    TJsonObject entry;
    entry.Parse(lines[2]);
    EXPECT_EQ(entry.Values("command").AsString(), "PrintName");
    EXPECT_EQ(entry.Values("data").AsString(), "Schlussrechnung S\xFC" "d");
    EXPECT_TRUE(entry.Values("sync").AsBoolean());
    entry.Parse(lines[3]);
    EXPECT_EQ(entry.Values("command").AsString(), "GOTOORDER");
    EXPECT_EQ(entry.Values("data").AsString(), "OrderID=101");

    std::string error;
    TVirtualDataSet table;
    // Reading the order back from the database shows that PrintName stored its data there.
    RunQuery(table, "select PrintName from Auftraege where ID=104", error, "/srv/daten/");
    ASSERT_EQ(error, "");
    EXPECT_EQ(table.Fields(0).AsString(), "Schlussrechnung S\xFC" "d") << "PrintName changed the order";
}

TEST_F(HostsimTest, DiscoveryByParentProcessFindsTheHostThatStartedTheClient) {
    StartServer("BL-OTHER");
    // hostsim run serves as BL-PARENT and starts zrtool as its child; with --discover the client
    // picks the server that is its parent process.
    test::TToolRun found = Run({kHostsim, "run", "--db", db_, "--server", "BL-PARENT", "--log", LogFile("BL-PARENT"),
                                "--", kZrtool, "ipc", "--discover", "SERVERPROCESS"});
    EXPECT_EQ(found.exitCode, 0) << found.err;
    // The answer begins with the server name followed by a \b byte.
    EXPECT_EQ(found.out.rfind("BL-PARENT\b", 0), 0u) << found.out;
    // Without discovery the first listed server answers.
    test::TToolRun plain = Run({kHostsim, "run", "--db", db_, "--server", "BL-PARENT", "--log", LogFile("BL-PARENT"),
                                "--", kZrtool, "ipc", "SERVERPROCESS"});
    EXPECT_EQ(plain.out.rfind("BL-OTHER\b", 0), 0u) << plain.out;
    // Once the child of run has ended, only BL-OTHER remains registered.
    EXPECT_EQ(Listed(), std::vector<std::string>{"BL-OTHER"}) << "run stops serving when its child ends";
}

TEST_F(HostsimTest, RunExitsWithTheChildsStatus) {
    test::TToolRun failing = Run({kHostsim, "run", "--db", db_, "--server", "BL-RUN", "--", kZrtool, "ipc",
                                  "--server", "NOBODY", "VERSION"});
    EXPECT_EQ(failing.exitCode, 1);
    // run passes the exit code of its child through.
    test::TToolRun ok = Run({kHostsim, "run", "--db", db_, "--server", "BL-RUN", "--", "/bin/sh", "-c", "exit 7"});
    EXPECT_EQ(ok.exitCode, 7);
}

TEST_F(HostsimTest, DiscoveryByDatabaseFolderPicksTheHostWithThatFolder) {
    StartServer("BL-A", {"--dbpath", "/srv/firma-a/"});
    StartServer("BL-B", {"--dbpath", "/srv/Firma-B/"});
    // The folder match ignores case but needs the trailing separator. The server it finds becomes
    // current, so the next ReadIPCValueSync goes to BL-B, and a search without a match leaves BL-B
    // current.
    EXPECT_EQ(FindServerByDBPath("/srv/firma-b/"), "BL-B");
    EXPECT_EQ(GetCurrentServer(), "BL-B");
    EXPECT_EQ(ReadIPCValueSync(kCmdDBPath), "/srv/Firma-B/");
    EXPECT_EQ(FindServerByDBPath("/srv/firma-a"), "") << "no trailing separator: no match";
    EXPECT_EQ(GetCurrentServer(), "BL-B");
}

TEST_F(HostsimTest, AQueryWithRowsPrintsStructureAndDumpLines) {
    StartServer("BL-A");
    // The output is the structure text, a "--" line, then one tab-separated row per record ending
    // in LF.
    test::TToolRun query = Run({kZrtool, "query", "select ID, ID_ORDER, STATUS from Auftraege where POT=1 order by ID"});
    EXPECT_EQ(query.exitCode, 0) << query.err;
    EXPECT_EQ(query.out,
              "\"ID\",\"3\",\"0\"\r\n\"ID_ORDER\",\"1\",\"30\"\r\n\"STATUS\",\"3\",\"0\"\r\n--\n"
              "101\tRE-2024-0001\t2\n102\tRE-2024-0002\t4\n104\tRE-2024-0003\t1\n");
    EXPECT_TRUE(TempRootLeftovers().empty());
}

TEST_F(HostsimTest, DeclaredColumnTypesGiveTheHostsFieldTypes) {
    StartServer("BL-A");
    TVirtualDataSet table;
    std::string error;
    RunQuery(table,
             "Select ID,ID_ORDER,DATE,INFO1,INFO2,HeaderText,WW_BRUTTO,Datas,steuer_low_set,data_netto,AdressID,"
             "count(*) as Anzahl, 'x' || ID_ORDER as Marke from Auftraege where ID=102",
             error);
    ASSERT_EQ(error, "");
    // Expression columns get types as well: count(*) has the same code as ID, and the
    // concatenation has the code of ID_ORDER with a size of its own.
    EXPECT_EQ(table.StructureText(),
              "\"ID\",\"3\",\"0\"\r\n\"ID_ORDER\",\"1\",\"30\"\r\n\"DATE\",\"9\",\"0\"\r\n\"INFO1\",\"1\",\"255\"\r\n"
              "\"INFO2\",\"1\",\"255\"\r\n\"HeaderText\",\"16\",\"0\"\r\n\"WW_BRUTTO\",\"7\",\"0\"\r\n\"Datas\",\"15\",\"0\"\r\n"
              "\"steuer_low_set\",\"6\",\"0\"\r\n\"data_netto\",\"5\",\"0\"\r\n\"AdressID\",\"3\",\"0\"\r\n"
              "\"Anzahl\",\"3\",\"0\"\r\n\"Marke\",\"1\",\"13\"\r\n");
    ASSERT_EQ(table.RecordCount(), 1);
    EXPECT_EQ(table.FieldByName("DATE").AsDateTime(), 45384.0) << "2 April 2024";
    EXPECT_DOUBLE_EQ(table.FieldByName("WW_BRUTTO").AsFloat(), 11662.0);
    EXPECT_TRUE(table.FieldByName("data_netto").AsBoolean());
    EXPECT_EQ(table.FieldByName("INFO1").AsString(), "Bauvorhaben Hauptstra\xDF" "e");
    EXPECT_TRUE(table.FieldByName("INFO2").IsNull());
    EXPECT_FALSE(table.FieldByName("Datas").AsString().empty());
}

TEST_F(HostsimTest, AnSqlErrorIsReportedAndNoResultFileRemains) {
    StartServer("BL-A");
    test::TToolRun query = Run({kZrtool, "query", "select * from Nix"});
    EXPECT_EQ(query.exitCode, 1);
    EXPECT_EQ(query.out, "");
    EXPECT_EQ(query.err, "Error: no such table: Nix\n");
    // A writing statement is refused with an error, and the count that follows shows all four rows
    // still there.
    test::TToolRun write = Run({kZrtool, "query", "delete from Auftraege"});
    EXPECT_EQ(write.exitCode, 1);
    EXPECT_EQ(write.err.rfind("Error: ", 0), 0u) << write.err;
    test::TToolRun count = Run({kZrtool, "query", "select count(*) from Auftraege"});
    // Cutting at "--\n" skips the structure part of the output.
    EXPECT_EQ(count.out.substr(count.out.find("--\n")), "--\n4\n") << "queries only read";
    EXPECT_TRUE(TempRootLeftovers().empty());
}

TEST_F(HostsimTest, GetJsonWritesTheJobDocumentOfTheOrderBeingEdited) {
    // --order 104 makes order 104 the one being edited; GetJson answers with the path of the file
    // it wrote.
    StartServer("BL-A", {"--order", "104"});
    std::string file = ReadIPCValueSync(kCmdGetJson);
    ASSERT_FALSE(file.empty());
    TFastJSON job;
    job.LoadFromFile(file, false, true);
    TJsonObject& order = job.Values("Order").AsArray().Elements(0).AsObject();
    EXPECT_EQ(order.Values("LUID").AsString(), "{6F1C2A10-0001-4000-8000-000000000104}");
    EXPECT_EQ(order.Values("ID").AsInteger(), 104);
    EXPECT_EQ(order.Values("DocType").AsString(), "Invoice");
    EXPECT_EQ(order.Values("PrintUID").AsString(), "RE-2024-0003");
    EXPECT_EQ(order.Values("InfoLines").AsString(), "X,101,,,,,,,,,0\r\nX,102,,,,,,,,,0\r\n");
    EXPECT_FALSE(order.Values("Akonto.Used").AsBoolean());
    EXPECT_EQ(order.Values("Setup.TaxH").AsNumber(), 19);
    EXPECT_EQ(order.Values("Adress").AsArray().Elements(0).AsObject().Values("adresssmart").AsString(),
              "M\xFCller Bau GmbH, Hauptstra\xDF" "e 1, 80331 M\xFCnchen");
    TJsonArray& parts = order.Values("Parts").AsArray();
    ASSERT_EQ(parts.Count(), 5);
    EXPECT_EQ(parts.Elements(4).AsObject().Values("TaxRate").AsNumber(), 7);
    EXPECT_EQ(parts.Elements(3).AsObject().Values("Total").AsNumber(), 1800);
}

TEST_F(HostsimTest, PartPaymentsBooksTheAkontoEntryOfTheEditedOrder) {
    StartServer("BL-A", {"--order", "104"});
    TFastJSON transfer;
    transfer.RootObject().AddMember("LUID", "{6F1C2A10-0001-4000-8000-000000000104}");
    transfer.RootObject().AddMember("Text", "<Auflistung>");
    transfer.RootObject().AddMember("Brutto", 25162.0);
    transfer.RootObject().AddMember("Netto", "21144,54");
    // With the LUID of the edited order the booking succeeds; Netto, sent as the text "21144,54",
    // is stored as 21144.54.
    EXPECT_EQ(WriteIPCValueSync(transfer.ToText(true), -1, false, kCmdPartPayments), "{\"Succeded\":true,\"Error\":\"\"}");
    TFastJSON job;
    job.LoadFromFile(ReadIPCValueSync(kCmdGetJson), false, true);
    TJsonObject& order = job.Values("Order").AsArray().Elements(0).AsObject();
    EXPECT_TRUE(order.Values("Akonto.Used").AsBoolean());
    EXPECT_DOUBLE_EQ(order.Values("Akonto.Value").AsNumber(), 25162.0);
    EXPECT_DOUBLE_EQ(order.Values("Akonto.Value.Netto").AsNumber(), 21144.54);

    // A LUID other than that of the edited order is refused with an error text.
    transfer.RootObject().Values("LUID").SetAsString("{ANDERER}");
    TFastJSON refused;
    refused.Parse(WriteIPCValueSync(transfer.ToText(true), -1, false, kCmdPartPayments));
    EXPECT_FALSE(refused.Values("Succeded").AsBoolean());
    EXPECT_FALSE(refused.Values("Error").AsString().empty());
}

TEST_F(HostsimTest, GetJson2WritesOneDocumentPerKnownOrder) {
    StartServer("BL-A");
    std::string folder = QueryWorkFolder();
    TVirtualDataSet ids;
    // ID 999 has no order, so no file is written for it.
    ids.SetStructureText("\"ID\",\"1\",\"50\"\r\n", true);
    for (const char* id : {"101", "999", "102"}) {
        ids.Append();
        ids.Fields(0).SetAsString(id);
        ids.Post();
    }
    // Documents land in the work folder as ID.json.
    std::string reply = RequestOrderDocuments("Select ID From Auftraege where ID=101 OR ID=999 OR ID=102", ids, "", "", folder);
    EXPECT_FALSE(reply.empty());
    EXPECT_TRUE(FileExistsEx(folder + "101.json"));
    EXPECT_TRUE(FileExistsEx(folder + "102.json"));
    EXPECT_FALSE(FileExistsEx(folder + "999.json"));
    TFastJSON document;
    document.LoadFromFile(folder + "102.json", false, true);
    EXPECT_EQ(document.Values("Order").AsArray().Elements(0).AsObject().Values("PrintUID").AsString(), "RE-2024-0002");
}

TEST_F(HostsimTest, SeveralClientsAreServedAtOnce) {
    StartServer("BL-A");
    std::atomic<int> right{0};
    std::vector<std::thread> clients;
    // 8 threads of 10 requests make 80 answers. Odd threads ask for the version, even ones for
    // CanPostJson, and the atomic counter adds up the right answers across threads.
    for (int t = 0; t < 8; ++t) {
        clients.emplace_back([&right, t] {
            for (int i = 0; i < 10; ++i) {
                TIPCResult result;
                std::string answer = ReadIPCValueFrom(t % 2 ? kCmdVersion : kCmdCanPostJson, "BL-A", "", &result);
                if (answer == (t % 2 ? "V.13120" : "1")) ++right;
            }
        });
    }
    for (auto& c : clients) c.join();
    EXPECT_EQ(right.load(), 80);
}

TEST_F(HostsimTest, StoppingWhileRequestsAreInFlightEndsCleanlyEveryTime) {
    // A new server name each round keeps leftovers of an earlier round out of the way.
    for (int round = 0; round < 20; ++round) {
        const std::string name = "BL-STOP-" + std::to_string(round);
        StartServer(name);
        // Silent connections too: stopping must not wait for their clients.
        std::vector<std::unique_ptr<IPipeConnection>> silent = HoldConnections(name, 4);
        std::atomic<bool> running{true};
        std::vector<std::thread> clients;
        for (int t = 0; t < 8; ++t) {
            clients.emplace_back([&, t] {
                while (running) {
                    TIPCResult result;
                    if (t % 2) ReadIPCValueFrom(kCmdVersion, name, "", &result);
                    else ReadIPCValueFrom(kCmdAnyQuery, name, "select count(*) from Auftraege", &result);
                }
            });
        }
        // Requests are flowing once the log has lines.
        ASSERT_TRUE(test::WaitForCondition(dir_, [&] { return LogLines(name).size() >= 16; }, 10000));
        // The server is stopped while clients are still sending, and it must still exit with 0.
        EXPECT_EQ(StopServer(name), 0) << "round " << round << ": " << test::ReadTestFile(dir_ + "/" + name + ".err");
        // Clients run on against the stopped server until this flag is cleared, and are joined
        // only after that.
        running = false;
        for (auto& c : clients) c.join();
        EXPECT_FALSE(IsListed(name));
    }
}

TEST_F(HostsimTest, OutOfFileHandlesItWaitsQuietlyAndAnswersAgainWhenTheyAreFree) {
    // Few handles for hostsim alone: the shell lowers its limit and becomes hostsim (same process id).
    const int limit = 40;
    // "$0" is kHostsim and "$@" the arguments after it; exec keeps the process id, so pid names
    // hostsim itself.
    std::vector<std::string> argv{"/bin/sh", "-c", "ulimit -n " + std::to_string(limit) + " && exec \"$0\" \"$@\"",
                                  kHostsim, "serve", "--db", db_, "--server", "BL-FEW", "--log", LogFile("BL-FEW")};
    pid_t pid = test::StartTool(argv, {}, dir_ + "/BL-FEW.err");
    ASSERT_GT(pid, 0);
    servers_["BL-FEW"] = pid;
    ASSERT_TRUE(test::WaitForCondition(TempRootFolder(), [&] { return IsListed("BL-FEW"); }, 10000))
        << test::ReadTestFile(dir_ + "/BL-FEW.err");
    EXPECT_EQ(ReadIPCValueFrom(kCmdVersion, "BL-FEW"), "V.13120");

    {
        // Twice the limit in connections, so hostsim runs out of descriptors.
        std::vector<std::unique_ptr<IPipeConnection>> held = HoldConnections("BL-FEW", 2 * limit);
        ASSERT_TRUE(WaitForProcFact([&] { return OpenHandles(pid) >= limit; }, 10000))
            << "hostsim has " << OpenHandles(pid) << " handles open";
        // With every handle in use, the listening socket stays readable; one second held shows whether
        // hostsim waits or spins on it.
        const long before = CpuTicks(pid);
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const long used = CpuTicks(pid) - before;
        // sysconf(_SC_CLK_TCK) is ticks per second, so the limit is a quarter second of CPU in one
        // second of waiting.
        EXPECT_LT(used, sysconf(_SC_CLK_TCK) / 4) << "CPU ticks in one second held";
    }
    // The held connections are gone: a new client is served again, once hostsim has caught up with them.
    std::string answer;
    // The retries cover the time hostsim needs to close the dropped connections, up to 20 seconds.
    EXPECT_TRUE(WaitForProcFact([&] { return (answer = ReadIPCValueFrom(kCmdVersion, "BL-FEW")) == "V.13120"; }, 20000))
        << answer;
    EXPECT_EQ(StopServer("BL-FEW"), 0);
}

TEST_F(HostsimTest, ConnectionsBeyondTheCapWaitAndAreServedLater) {
    StartServer("BL-A");
    const pid_t pid = servers_["BL-A"];
    {
        // 100 connections, more than the server serves at once.
        std::vector<std::unique_ptr<IPipeConnection>> held = HoldConnections("BL-A", 100);
        ASSERT_EQ(held.size(), 100u);
        // One thread per served connection, the main thread besides; give the connections time to arrive.
        ASSERT_TRUE(WaitForProcFact([&] { return ThreadCount(pid) >= 65; }, 10000)) << ThreadCount(pid);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // After 200 ms more, still 65 threads: the connections beyond the cap wait instead of
        // getting threads.
        EXPECT_EQ(ThreadCount(pid), 65);
    }
    std::string answer;
    EXPECT_TRUE(WaitForProcFact([&] { return (answer = ReadIPCValueFrom(kCmdVersion, "BL-A")) == "V.13120"; }, 20000))
        << answer;
    EXPECT_EQ(StopServer("BL-A"), 0);
}

TEST_F(HostsimTest, TheDatabaseFileIsItsUsersAlone) {
    struct stat info {};
    ASSERT_EQ(stat(db_.c_str(), &info), 0);
    // The mask 07777 keeps the permission bits; 0600 is read and write for the owner only.
    EXPECT_EQ(info.st_mode & 07777, 0600u) << "hostsim init";

    // Created by serving, under a permissive umask.
    const std::string served = dir_ + "/served.db";
    // With umask 0 nothing is masked out, so the 0600 must come from hostsim itself; the old mask
    // is restored afterwards.
    const mode_t previous = umask(0);
    StartServer("BL-A", {"--db", served});
    umask(previous);
    ASSERT_EQ(stat(served.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u) << "hostsim serve on a missing database";
}

TEST_F(HostsimTest, AHugeDataValueIsLoggedAsItsBeginningAndLength) {
    StartServer("BL-A");
    const std::string huge(5 * 1024 * 1024, 'x');
    // The answer is not checked; only the log entry matters.
    ReadIPCValueFrom("GOTOORDER", "BL-A", huge);
    EXPECT_EQ(ReadIPCValueFrom(kCmdVersion, "BL-A"), "V.13120");
    std::vector<std::string> lines = LogLines("BL-A");
    ASSERT_EQ(lines.size(), 2u);
    // The logged data is cut to 64 KiB, so the whole line stays under 65 KiB.
    EXPECT_LT(lines[0].size(), 65u * 1024);
    TJsonObject entry;
    entry.Parse(lines[0]);
    EXPECT_EQ(entry.Values("command").AsString(), "GOTOORDER");
    // Compared as a truth value: a failure must not print megabytes.
    EXPECT_TRUE(entry.Values("data").AsString() == huge.substr(0, 64 * 1024)) << entry.Values("data").AsString().size();
    // dataLength records the full length, 5 * 1024 * 1024 = 5242880 bytes.
    EXPECT_EQ(entry.Values("dataLength").AsNumber(), 5.0 * 1024 * 1024);
    entry.Parse(lines[1]);
    EXPECT_EQ(entry.Values("command").AsString(), "VERSION");
    // Find returns null for a member that is absent.
    EXPECT_EQ(entry.Find("dataLength"), nullptr) << "short values keep no length";
}

}  // namespace
}  // namespace zr
