// hostsim: the Brelmo stand-in for development, the demo and end-to-end tests.
//   hostsim init --db FILE [--replace] [--demo]   (--demo: with the demo documents of DemoData.h and the
//                                         final invoice's e-invoices of DemoEInvoices.h beside the database)
//   hostsim serve [OPTIONS]              serves until SIGTERM or SIGINT
//   hostsim run [OPTIONS] -- COMMAND...  serves while COMMAND runs as its child; exits with its status
//   hostsim demo [OPTIONS] [-- COMMAND...]  a fresh demo database in a private folder (also the temporary
//                                         root), served while COMMAND runs (default: zr beside hostsim)
// OPTIONS: --db FILE (created when missing), --server NAME, --order ID, --version TEXT,
//          --canpostjson TEXT, --dbpath TEXT, --metrics TEXT, --log FILE
#include "data/files/UFileNames.h"
#include "data/files/UFolders.h"
#include "DemoData.h"
#include "DemoEInvoices.h"
#include "DemoLayouts.h"
#include "HostCommands.h"
#include "HostDatabase.h"
#include "hostlink/UHostPath.h"
#include "HostServer.h"
#include "platform/UConsole.h"
#include "platform/UPlatformFolders.h"
#include "platform/UProcessInfo.h"
#include "RequestLog.h"
#include "text/UCodePage.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace hostsim {
namespace {

int gWakePipe[2] = {-1, -1};
volatile sig_atomic_t gStopRequested = 0;

void OnSignal(int signal) {
    if (signal == SIGTERM || signal == SIGINT) gStopRequested = 1;
    int saved = errno;
    (void)!write(gWakePipe[1], "x", 1);
    errno = saved;
}

void InstallSignals() {
    if (pipe2(gWakePipe, O_CLOEXEC | O_NONBLOCK) != 0) throw THostError("pipe2 fehlgeschlagen");
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGCHLD, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);
}

void DrainWakePipe() {
    char buffer[64];
    while (read(gWakePipe[0], buffer, sizeof buffer) > 0) {
    }
}

int Usage() {
    std::cerr << "usage: hostsim init --db FILE [--replace] [--demo]\n"
                 "       hostsim serve [OPTIONS]\n"
                 "       hostsim run [OPTIONS] -- COMMAND [ARGS...]\n"
                 "       hostsim demo [OPTIONS] [-- COMMAND [ARGS...]]\n"
                 "options: --db FILE  --server NAME  --order ID  --version TEXT  --canpostjson TEXT\n"
                 "         --dbpath TEXT  --metrics TEXT  --log FILE\n";
    return 2;
}

// Parses the options up to "--"; the rest is the child's command line. False on an unknown option.
bool ParseOptions(const std::vector<std::string>& args, THostOptions& options, std::vector<std::string>& child,
                  bool& replace, bool& demo) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--") {
            child.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            return true;
        }
        if (a == "--replace") {
            replace = true;
            continue;
        }
        if (a == "--demo") {
            demo = true;
            continue;
        }
        if (i + 1 >= args.size()) return false;
        const std::string& value = args[++i];
        if (a == "--db") options.dbFile = value;
        else if (a == "--server") options.serverName = value;
        else if (a == "--order") options.orderId = std::atoll(value.c_str());
        else if (a == "--version") options.version = value;
        else if (a == "--canpostjson") options.canPostJson = value;
        else if (a == "--dbpath") options.dbPath = value;
        else if (a == "--metrics") options.metrics = value;
        else if (a == "--log") options.logFile = value;
        else return false;
    }
    return true;
}

// Option texts arrive as UTF-8 from the shell; the host's answers are Windows-1252.
void CompleteOptions(THostOptions& options) {
    if (options.dbFile.empty()) options.dbFile = "hostsim.db";
    if (options.serverName.empty()) options.serverName = "BLX-HOSTSIM-" + std::to_string(zr::CurrentProcessId());
    options.serverName = zr::Utf8ToCp1252(options.serverName);
    options.version = zr::Utf8ToCp1252(options.version);
    options.canPostJson = zr::Utf8ToCp1252(options.canPostJson);
    options.metrics = zr::Utf8ToCp1252(options.metrics);
    if (options.dbPath.empty())
        options.dbPath = zr::ExtractFilePath(zr::ExpandUNCFileName(zr::Utf8ToCp1252(options.dbFile)));
    else
        options.dbPath = zr::Utf8ToCp1252(options.dbPath);
    if (options.logFile.empty()) options.logFile = options.dbFile + ".requests.jsonl";
}

int Serve(THostOptions options, const std::vector<std::string>& child) {
    CompleteOptions(options);
    if (access(options.dbFile.c_str(), F_OK) != 0) CreateHostDatabase(options.dbFile);
    THostDatabase db(options.dbFile);
    TRequestLog log(options.logFile);
    THostCommands commands(options, db, log);
    InstallSignals();
    THostServer server(options.serverName, commands);

    pid_t childPid = -1;
    if (!child.empty()) {
        std::vector<char*> argv;
        for (const std::string& a : child) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        int spawned = posix_spawnp(&childPid, argv[0], nullptr, nullptr, argv.data(), environ);
        if (spawned != 0) {
            std::cerr << "hostsim: " << child[0] << ": " << std::strerror(spawned) << "\n";
            return 127;
        }
    }
    int exitCode = 0;
    bool forwarded = false;
    server.Serve(gWakePipe[0], [&] {
        DrainWakePipe();
        if (childPid > 0) {
            int status = 0;
            if (waitpid(childPid, &status, WNOHANG) == childPid) {
                exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                return false;
            }
            // Asked to stop while the child runs: pass the request on and stop when it has ended.
            if (gStopRequested && !forwarded) {
                kill(childPid, SIGTERM);
                forwarded = true;
            }
            return true;
        }
        return !gStopRequested;
    });
    return exitCode;
}

}  // namespace
}  // namespace hostsim

int main(int argc, char** argv) {
    using namespace hostsim;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return Usage();
    std::string mode = args[0];
    args.erase(args.begin());
    THostOptions options;
    std::vector<std::string> child;
    bool replace = false, demo = false;
    if (!ParseOptions(args, options, child, replace, demo)) return Usage();
    try {
        if (mode == "init") {
            if (options.dbFile.empty()) return Usage();
            CreateHostDatabase(options.dbFile, replace);
            if (demo) {
                THostDatabase db(options.dbFile);
                AddDemoData(db);
                const std::string folder = zr::ExtractFilePath(zr::ExpandUNCFileName(zr::Utf8ToCp1252(options.dbFile)));
                AddDemoLayouts(db, folder);
                WriteDemoEInvoices(db, kDemoFinalInvoiceId, folder);
            }
            return 0;
        }
        if (mode == "serve") return Serve(options, {});
        if (mode == "demo") {
            // Host, program and their work files meet in a folder of their own, as under the real host,
            // without touching another host's temporary files.
            std::string folder = "/tmp/zr-demo-XXXXXX";
            if (mkdtemp(folder.data()) == nullptr) throw std::runtime_error(std::strerror(errno));
            folder += "/";
            setenv("TMPDIR", folder.c_str(), 1);
            if (options.dbFile.empty()) options.dbFile = folder + "demo.db";
            CreateHostDatabase(options.dbFile, true);
            {
                THostDatabase db(options.dbFile);
                AddDemoData(db);
                const std::string dbFolder = zr::ExtractFilePath(zr::ExpandUNCFileName(zr::Utf8ToCp1252(options.dbFile)));
                AddDemoLayouts(db, dbFolder);
                WriteDemoEInvoices(db, kDemoFinalInvoiceId, dbFolder);
            }
            if (child.empty()) child.push_back(zr::ExecutableFolder() + "zr");
            std::cout << "hostsim: demo in " << folder << "\n" << std::flush;
            return Serve(options, child);
        }
        if (mode == "run") {
            if (child.empty()) return Usage();
            return Serve(options, child);
        }
    } catch (const THostError& e) {
        // hostsim's own messages are UTF-8, as its database is; the core's are Windows-1252.
        zr::PrintConsoleError("hostsim: " + zr::Utf8ToCp1252(e.what()));
        return 1;
    } catch (const std::exception& e) {
        zr::PrintConsoleError(std::string("hostsim: ") + e.what());
        return 1;
    }
    return Usage();
}
