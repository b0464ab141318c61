// The request layer on top of the pipe: finds the host process, builds a request from command, index and
// data, retries failed requests and hands back the answer text. Requests never throw unless asked to;
// an empty answer means the host did not answer.
#pragma once

#include "UIPCClient.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zr {

// The commands the program sends: the complete set.
constexpr const char* kCmdServerProcess = "SERVERPROCESS";  // answer: server name, backspace, process id
constexpr const char* kCmdDBPath = "DBPATH";                // answer: the host's database folder
constexpr const char* kCmdGetJson = "GETJSON";              // answer: path of the job document
constexpr const char* kCmdMetrics = "BRELMOMETRICS";        // answer: "left,top,width,height"
constexpr const char* kCmdVersion = "VERSION";              // answer: the host's version text
constexpr const char* kCmdCanPostJson = "CANPOSTJSON";      // answer: "1" when results may be written
constexpr const char* kCmdAnyQuery = "ANYQUERY";            // data: a query request (UQueryClient.h)
constexpr const char* kCmdGetJson2 = "GETJSON2";            // data: an order-documents request
constexpr const char* kCmdPartPayments = "PARTPAYMENTS";    // data: the transfer document
constexpr const char* kCmdPrintName = "PrintName";          // data: the document's new print name
constexpr const char* kCmdGotoOrder = "GOTOORDER";          // data: "OrderID=" + id; answer not read

// Names of the request's values and of the answer's text.
constexpr const char* kValueCommand = "COMMAND";
constexpr const char* kValueIndex = "INDEX";
constexpr const char* kValueData = "DATA";
constexpr const char* kValueSync = "SYNC";
// Separates server name and process id in the answer to SERVERPROCESS.
constexpr char kServerProcessSeparator = '\b';
// Pause after a failed attempt of the synchronous and asynchronous requests, and their number of attempts.
// Only attempts that could not deliver the request are repeated: one that the host received but never
// answered (TIPCResult::NoAnswer) ends the request at once.
constexpr int kRequestRetryPauseMs = 50;
constexpr int kRequestAttempts = 3;

// Reads the exchange-service file (temporary root + "BLX-EXCHANGELOCALSERVICE.TXT") into `lines` when
// given (a missing file gives no lines) and returns its first line (empty when there is none). Reading
// is retried while it fails, up to 100 times 100 ms apart; the last failure is thrown.
std::string ReadExchangeServiceFile(std::vector<std::string>* lines);

// The process-wide current server, read and written under a lock. Empty at start.
std::string GetCurrentServer();
void SetCurrentServer(const std::string& server);

// The request body: COMMAND, INDEX, DATA (left out when empty) and SYNC (true, only when `sync`).
void BuildRequest(TMessageData& request, const std::string& command, int index, const std::string& data,
                  bool sync);

// One synchronous request to `server`, no retry. Answers the "DATA" text of a complete answer, else empty;
// `result` (when given) receives success, error text, computer and server name.
std::string ReadIPCValueFrom(const std::string& command, const std::string& server,
                             const std::string& data = {}, TIPCResult* result = nullptr);
// Synchronous request to the default server (current server, else the file's first line, determined
// once), up to three attempts each followed by a 50 ms pause when it failed (none after NoAnswer). With
// `raiseOnError`, the first failure throws TIPCClientException "Named Pipe Error [ReadIPCValueSync]" +
// details. `result` (when given) receives the outcome of the last attempt.
std::string ReadIPCValueSync(const std::string& command, bool raiseOnError = false, const std::string& data = {},
                             TIPCResult* result = nullptr);
// As ReadIPCValueSync with `index` and the default server determined anew per attempt; sends nothing and
// answers empty when `data` is empty. Raises "WriteIPCValueSync: Der Server S antwortet nicht" when asked.
std::string WriteIPCValueSync(const std::string& data, int index, bool raiseOnError, const std::string& command);
// Asynchronous request (no SYNC value, answer text not read): true once an attempt got a complete answer,
// false after three failures or at once when `data` is empty. Raises "WriteIPCValueASync: ..." when asked.
bool WriteIPCValueASync(const std::string& data, int index, bool raiseOnError, const std::string& command);

// The process that started this program; 0 when it cannot be found.
uint32_t GetParentProcessID();
// Asks every listed server for SERVERPROCESS and makes the one naming our parent process the current
// server; see the fallback for exactly one answer in the source. Returns the server found, or empty.
std::string FindServerByParentProcess();
// Makes the first listed server whose DBPATH equals `path` (both normalised: full path, network form of a
// mapped drive, lower case) the current server. Returns it, or empty leaving the current server alone.
std::string FindServerByDBPath(const std::string& path);
// The normalised form FindServerByDBPath compares.
std::string NormalizeDBPath(const std::string& path);

}  // namespace zr
