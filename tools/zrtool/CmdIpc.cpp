// zrtool ipc [--server NAME] [--discover] COMMAND [DATA]: one exchange request to the host.
#include "ZrToolCommand.h"

#include "hostlink/UExchangeClient.h"
#include "hostlink/UHostLinkErrors.h"
#include "text/UCodePage.h"

#include <iostream>

namespace zrtool {
namespace {

// Options may stand anywhere among the arguments; everything else counts as COMMAND and then DATA.
// A "--server" with no value after it is not an option and becomes a positional word, so "ipc X
// --server" sends X with the data "--server".
int RunIpc(const Args& args) {
    std::string server;
    bool discover = false, haveServer = false;
    Args rest;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--server" && i + 1 < args.size()) {
            server = zr::Utf8ToCp1252(args[++i]);
            haveServer = true;
        } else if (args[i] == "--discover") {
            discover = true;
        } else {
            rest.push_back(args[i]);
        }
    }
    if (rest.empty() || rest.size() > 2) return UsageError("ipc", "[--server NAME] [--discover] COMMAND [DATA]");
    std::string command = zr::Utf8ToCp1252(rest[0]);
    std::string data = rest.size() > 1 ? zr::Utf8ToCp1252(rest[1]) : std::string();
    std::string answer;
    zr::TIPCResult outcome;
    // With a named server the request goes to that server only, and --discover has no effect;
    // without one, --discover first runs FindServerByParentProcess before the synchronous request.
    if (haveServer) {
        answer = zr::ReadIPCValueFrom(command, server, data, &outcome);
    } else {
        if (discover) zr::FindServerByParentProcess();
        answer = zr::ReadIPCValueSync(command, false, data, &outcome);
    }
    // A host that does not answer is told apart from an empty answer. An empty answer still prints
    // an empty line, but it also exits with 1.
    if (outcome.NoAnswer) {
        PrintError(zr::kMsgHostNoAnswer);
        return kExitFailure;
    }
    std::cout << zr::Cp1252ToUtf8(answer) << "\n";
    return answer.empty() ? kExitFailure : kExitOk;
}

Registrar ipcCommand({{"ipc"},
                      "[--server NAME] [--discover] COMMAND [DATA]",
                      "send one exchange request to the host and print the answer",
                      RunIpc});

}  // namespace
}  // namespace zrtool
