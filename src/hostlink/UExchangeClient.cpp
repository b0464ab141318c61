/*
 * Talks to the host's exchange server: every request is one TIPCClient carrying command, index and
 * data fields, and the server is the process-wide current one or else the first line of the
 * exchange-service file. The two finders ask each listed server in file order and, on a match,
 * store it as current, so later requests without a server go there. The read and write calls retry
 * up to kRequestAttempts times with a pause, stop at once when the host got the request but did
 * not answer, and throw on the first failure when raiseOnError is set.
 */
#include "UExchangeClient.h"

#include "data/files/UFileServices.h"
#include "data/files/UFolders.h"
#include "platform/UClock.h"
#include "platform/UProcessInfo.h"
#include "text/UCodePage.h"
#include "UHostLinkErrors.h"
#include "UHostPath.h"

#include <mutex>

namespace zr {
namespace {

// Shared between threads; read and written only under gCurrentServerLock, through GetCurrentServer
// and SetCurrentServer.
std::mutex gCurrentServerLock;
std::string gCurrentServer;

// The index argument of every request the program builds itself.
constexpr int kNoIndex = -1;

// The current server, else the first line of the exchange-service file. A file that cannot be read
// counts as no server: requests answer empty instead of throwing.
std::string DefaultServer() {
    std::string server = GetCurrentServer();
    if (!server.empty()) return server;
    try {
        return ReadExchangeServiceFile(nullptr);
    } catch (const std::exception&) {
        return {};
    }
}

// Every line of the exchange-service file in order; an unreadable file gives none, so the finders
// then try no server.
std::vector<std::string> ListedServers() {
    std::vector<std::string> lines;
    try {
        ReadExchangeServiceFile(&lines);
    } catch (const std::exception&) {
        lines.clear();
    }
    return lines;
}

// One attempt: a new client, one request. Fills `result`; returns the answer or null.
IMessageData Attempt(const std::string& server, const std::string& command, int index, const std::string& data,
                     bool sync, TIPCResult& result) {
    // A new client for each attempt, connecting within kPipeConnectTimeoutMs.
    TIPCClient client;
    client.SetServerName(server);
    TMessageData request;
    BuildRequest(request, command, index, data, sync);
    IMessageData answer = client.ExecuteRequest(request, kPipeConnectTimeoutMs);
    result.Succeeded = client.AnswerValid();
    result.NoAnswer = client.NoAnswer();
    // A host that got the request and let the time pass does not answer, whatever part of a frame came.
    result.ErrorText = result.NoAnswer ? std::string(kMsgServerNoAnswer) : client.ErrorText();
    result.ComputerName = client.ComputerName();
    result.ServerName = client.ServerName();
    return answer;
}

// Splits at every kServerProcessSeparator: "A<sep>42" gives {"A", "42"}, text without one gives
// itself alone, and a trailing separator adds an empty last part.
std::vector<std::string> SplitAtBackspace(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(kServerProcessSeparator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return parts;
}

}  // namespace

// Load errors are not caught here; DefaultServer and ListedServers catch them. An empty file
// answers the empty string.
std::string ReadExchangeServiceFile(std::vector<std::string>* lines) {
    std::vector<std::string> read;
    LoadLinesRetry(read, ExchangeServiceFile());
    std::string first = read.empty() ? std::string() : read.front();
    if (lines != nullptr) *lines = std::move(read);
    return first;
}

std::string GetCurrentServer() {
    std::lock_guard<std::mutex> lock(gCurrentServerLock);
    return gCurrentServer;
}

void SetCurrentServer(const std::string& server) {
    std::lock_guard<std::mutex> lock(gCurrentServerLock);
    gCurrentServer = server;
}

// The sync flag is written only when set, so an asynchronous request carries no sync value at all.
void BuildRequest(TMessageData& request, const std::string& command, int index, const std::string& data,
                  bool sync) {
    request.Data.WriteText(kValueCommand, command);
    request.Data.WriteInteger(kValueIndex, index);
    request.Data.WriteText(kValueData, data);
    if (sync) request.Data.WriteBoolean(kValueSync, true);
}

// One synchronous attempt with kNoIndex; no answer gives the empty string, which only `result`
// tells apart from an empty data value.
std::string ReadIPCValueFrom(const std::string& command, const std::string& server, const std::string& data,
                             TIPCResult* result) {
    TIPCResult outcome;
    IMessageData answer = Attempt(server, command, kNoIndex, data, true, outcome);
    if (result != nullptr) *result = outcome;
    return answer ? answer->Data.ReadText(kValueData) : std::string();
}

std::string ReadIPCValueSync(const std::string& command, bool raiseOnError, const std::string& data,
                             TIPCResult* outcome) {
    // Resolved once: every retry goes to the same server.
    std::string server = DefaultServer();
    TIPCResult ignored;
    TIPCResult& result = outcome != nullptr ? *outcome : ignored;
    for (int attempt = 0; attempt < kRequestAttempts; ++attempt) {
        result = TIPCResult();
        std::string answer = ReadIPCValueFrom(command, server, data, &result);
        // With raiseOnError the first failed attempt throws, so retries happen only without it;
        // the message carries the error text, computer name and server name.
        if (!result.Succeeded && raiseOnError)
            throw TIPCClientException(std::string(kMsgReadSyncError) + "\r\nErrorDesc: " + result.ErrorText +
                                      "\r\nComputerName: " + result.ComputerName +
                                      "\r\nServerName: " + result.ServerName);
        if (result.Succeeded) return answer;
        if (result.NoAnswer) break;
        SleepMs(kRequestRetryPauseMs);
    }
    return {};
}

std::string WriteIPCValueSync(const std::string& data, int index, bool raiseOnError, const std::string& command) {
    // Empty data sends nothing and answers empty. The server is looked up again for each attempt.
    if (data.empty()) return {};
    for (int attempt = 0; attempt < kRequestAttempts; ++attempt) {
        TIPCResult result;
        IMessageData answer = Attempt(DefaultServer(), command, index, data, true, result);
        if (!result.Succeeded && raiseOnError)
            throw TIPCClientException(FormatHostLinkMessage(kMsgWriteSyncNoAnswer, result.ServerName));
        if (result.Succeeded) return answer->Data.ReadText(kValueData);
        if (result.NoAnswer) break;
        SleepMs(kRequestRetryPauseMs);
    }
    return {};
}

bool WriteIPCValueASync(const std::string& data, int index, bool raiseOnError, const std::string& command) {
    // The answer is not read: success is the whole result, and false covers empty data, no answer
    // and every failed attempt.
    if (data.empty()) return false;
    for (int attempt = 0; attempt < kRequestAttempts; ++attempt) {
        TIPCResult result;
        Attempt(DefaultServer(), command, index, data, false, result);
        if (!result.Succeeded && raiseOnError)
            throw TIPCClientException(FormatHostLinkMessage(kMsgWriteASyncNoAnswer, result.ServerName));
        if (result.Succeeded) return true;
        if (result.NoAnswer) break;
        SleepMs(kRequestRetryPauseMs);
    }
    return false;
}

uint32_t GetParentProcessID() { return ParentProcessId(); }

std::string FindServerByParentProcess() {
    std::vector<std::string> answers;
    uint32_t parent = GetParentProcessID();
    // With no parent id (0) no server is asked, answers stays empty and the result is empty.
    if (parent != 0) {
        std::string wanted = std::to_string(parent);
        for (const std::string& server : ListedServers()) {
            std::string answer = ReadIPCValueFrom(kCmdServerProcess, server);
            if (!answer.empty()) answers.push_back(answer);
            std::vector<std::string> parts = SplitAtBackspace(answer);
            // A match needs exactly two parts, the second the parent's id as decimal text, e.g.
            // "S<sep>4711" for parent 4711; the listed server that answered becomes current, not
            // the name inside the answer.
            if (parts.size() == 2 && parts[1] == wanted) {
                SetCurrentServer(server);
                return server;
            }
        }
    }
    // One host answered but named another process, for instance when a launcher sits between the host
    // and this program. When the default server is silent, the name inside that one answer is taken.
    if (answers.size() == 1) {
        // Any answer from the default server ends the search empty; only when it is silent does
        // the first part of the one answer become current.
        if (!ReadIPCValueSync(kCmdServerProcess).empty()) return {};
        std::vector<std::string> parts = SplitAtBackspace(answers.front());
        if (parts.size() == 2) {
            SetCurrentServer(parts[0]);
            return parts[0];
        }
    }
    return {};
}

// Expanded through ExpandUNCFileName and lowercased, so spellings that differ only in case compare
// equal.
std::string NormalizeDBPath(const std::string& path) { return LowerCase(ExpandUNCFileName(path)); }

std::string FindServerByDBPath(const std::string& path) {
    std::string wanted = NormalizeDBPath(path);
    for (const std::string& server : ListedServers()) {
        // A server that does not answer has no database folder; it must not match an empty path.
        std::string answer = ReadIPCValueFrom(kCmdDBPath, server);
        if (!answer.empty() && NormalizeDBPath(answer) == wanted) {
            SetCurrentServer(server);
            return server;
        }
    }
    return {};
}

}  // namespace zr
