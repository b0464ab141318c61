// The host link against hostsim: ReadIPCValueSync("VERSION") next to a bare connect/write/read/close of
// the same bytes against the same server (goal: at most 2x the bare round trip), and RunQuery of 100,000
// rows end to end (rows per second).
#include "data/table/UVirtualDataset.h"
#include "hostlink/UExchangeClient.h"
#include "hostlink/UIPCFrame.h"
#include "hostlink/UQueryClient.h"

#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// posix_spawn receives this as the child's environment, so hostsim inherits the TMPDIR set in the
// constructor.
extern char** environ;

namespace {

const char* kServer = "BL-BENCH";

// One hostsim serving a private temporary folder for the whole run.
class THostsimProcess {
public:
    // Starts one hostsim in a fresh temporary folder, then asks it for VERSION up to 1000 times,
    // 10 ms apart (about 10 s at most). If it never answers, the constructor still returns and the
    // benchmarks skip with errors.
    THostsimProcess() {
        std::string pattern = "/tmp/zr-bench-hostlink-XXXXXX";
        // mkdtemp replaces the XXXXXX in the string's own buffer, so afterwards pattern holds the
        // created folder's path.
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        dir_ = pattern;
        // This is set before the spawn so that the child sees it; SocketPath expects the socket
        // under this folder.
        setenv("TMPDIR", dir_.c_str(), 1);
        std::string hostsim = std::string(ZR_BINARY_DIR) + "/bin/hostsim";
        std::string db = dir_ + "/host.db";
        std::vector<std::string> argv{hostsim, "serve", "--db", db, "--server", kServer, "--log", ""};
        std::vector<char*> args;
        // The pointers refer into argv's strings, so argv must stay alive through posix_spawn. The
        // list is closed by nullptr.
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        if (posix_spawn(&pid_, args[0], nullptr, nullptr, args.data(), environ) != 0) std::abort();
        zr::SetCurrentServer(kServer);
        for (int i = 0; i < 1000 && zr::ReadIPCValueFrom(zr::kCmdVersion, kServer).empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // waitpid reaps the terminated child. remove_all takes an error_code, so a failed removal does
    // not throw while statics are destroyed at exit.
    ~THostsimProcess() {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    std::string SocketPath() const { return dir_ + "/BLTempDir/pipe/" + kServer; }

private:
    std::string dir_;
    pid_t pid_ = -1;
};

THostsimProcess& Host() {
    // This is a function-local static: the first benchmark to call Host() starts the server, and
    // every later one shares it.
    static THostsimProcess host;
    return host;
}

void BM_ReadIPCValueSync_Version(benchmark::State& state) {
    // Calling this before the loop keeps server startup out of the timed iterations.
    Host();
    for (auto _ : state) {
        std::string answer = zr::ReadIPCValueSync(zr::kCmdVersion);
        if (answer.empty()) state.SkipWithError("no answer");
        benchmark::DoNotOptimize(answer);
    }
}
BENCHMARK(BM_ReadIPCValueSync_Version)->UseRealTime();

// The reference: the same request frame and end mark over a plain blocking socket, no client classes.
void BM_BareRoundTrip_Version(benchmark::State& state) {
    std::string path = Host().SocketPath();
    zr::TMessageData request;
    zr::BuildRequest(request, zr::kCmdVersion, -1, "", true);
    const std::string& body = request.Data.Bytes();
    auto length = [](int64_t value) { return std::string(reinterpret_cast<const char*>(&value), 8); };
    // The request is an 8-byte ID length of 0 (no ID), then the body length, then the body. The
    // lengths are int64 in native byte order; for example, a 20-byte body gives a 36-byte frame.
    std::string frame = length(0) + length(static_cast<int64_t>(body.size())) + body;
    std::string mark(8, '\xFF');
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copying at most sizeof - 1 bytes into the zeroed address keeps sun_path null-terminated; a
    // longer path is cut short.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    std::vector<char> buffer(65536);
    for (auto _ : state) {
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) state.SkipWithError("connect");
        if (write(fd, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size())) state.SkipWithError("write");
        // Answer: ID length, ID, body length, body.
        size_t have = 0, need = 16;
        // need starts at the 16-byte minimum. Once 16 bytes are in, it becomes the full answer
        // size: for example, ID length 0 and body length 5 give 16 + 0 + 5 = 21. A read returning
        // 0 or less ends the loop.
        while (have < need) {
            ssize_t got = read(fd, buffer.data() + have, buffer.size() - have);
            if (got <= 0) break;
            have += static_cast<size_t>(got);
            if (have >= 16) {
                int64_t idLength, bodyLength;
                std::memcpy(&idLength, buffer.data(), 8);
                std::memcpy(&bodyLength, buffer.data() + 8 + idLength, 8);
                need = static_cast<size_t>(16 + idLength + bodyLength);
            }
        }
        (void)!write(fd, mark.data(), mark.size());
        close(fd);
        benchmark::DoNotOptimize(have);
    }
}
BENCHMARK(BM_BareRoundTrip_Version)->UseRealTime();

void BM_RunQuery_100000Rows(benchmark::State& state) {
    Host();
    // The recursive CTE yields 100,000 rows of five columns, the exact count checked below.
    const std::string sql =
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
        "SELECT i AS ID, 'RE-2024-' || i AS ID_ORDER, i * 1.25 AS WW_BRUTTO, 'Rechnung Nr. ' || i AS PrintName, "
        "i % 2 AS STATUS FROM n";
    int64_t rows = 0;
    for (auto _ : state) {
        zr::TVirtualDataSet table;
        std::string error;
        zr::RunQuery(table, sql, error, "/srv/daten/");
        // A wrong row count with an empty error skips with an empty message.
        if (!error.empty() || table.RecordCount() != 100000) state.SkipWithError(error.c_str());
        rows += table.RecordCount();
    }
    // With kIsRate, the rows summed over all iterations are divided by the elapsed time, giving
    // rows per second.
    state.counters["rows_per_s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}
// The work happens in hostsim, so rates and times are wall-clock.
BENCHMARK(BM_RunQuery_100000Rows)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
