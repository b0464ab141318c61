// TIPCClient: one connection to the host's exchange pipe carrying exactly one request and one answer.
// The outcome (answer valid, error text, last error code) stays readable after the request.
#pragma once

#include "UMessageData.h"
#include "platform/UPipeTransport.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zr {

// Outcome of one request as the request layer keeps it.
struct TIPCResult {
    std::string ErrorText;
    std::string ComputerName;
    std::string ServerName;
    bool Succeeded = false;
    // Connected, but the host's whole answer was not there within the I/O bound (the request layer's
    // ErrorText is then kMsgServerNoAnswer). Such a request is not repeated: the host got it, and asking again would only
    // wait as long once more.
    bool NoAnswer = false;
};

// Time-out of one connection attempt, as every request of the program uses it.
constexpr int kPipeConnectTimeoutMs = 5000;
// The time the whole exchange of one request (its frame out, the complete answer in) may take once
// connected. The host answers at once; one that answers half a frame, or a byte now and then, must not
// hold the program longer than this.
constexpr int kPipeIoTimeoutMs = 30000;

// The silence bound of clients created from now on (kPipeIoTimeoutMs unless changed; tests lower it).
int PipeIoTimeoutMs();
void SetPipeIoTimeoutMs(int ms);

// The folder of the servers' sockets on POSIX: temporary root + "pipe/" (not created). Throws EOSError
// when the temporary root cannot be used.
std::string PipeSocketFolder();

class TIPCClient {
public:
    // Computer name ".", everything else empty; the platform's transport.
    TIPCClient();
    // The same over another transport.
    explicit TIPCClient(std::unique_ptr<IPipeTransport> transport);
    ~TIPCClient();
    TIPCClient(const TIPCClient&) = delete;
    TIPCClient& operator=(const TIPCClient&) = delete;

    // Stores the server name and recomputes the pipe name "\\<computer>\pipe\<server>".
    void SetServerName(const std::string& serverName);

    const std::string& ComputerName() const { return computerName_; }
    const std::string& ServerName() const { return serverName_; }
    const std::string& PipeName() const { return pipeName_; }
    bool Connected() const { return connection_ != nullptr; }
    bool AnswerValid() const { return answerValid_; }
    const std::string& ErrorText() const { return errorText_; }
    uint32_t LastError() const { return lastError_; }
    // The last request was connected but the peer's answer was not complete within the I/O bound.
    bool NoAnswer() const { return noAnswer_; }

    // Connects within `timeoutMs`, sends `request`, reads the answer and disconnects in every case. The
    // exchange runs even when connecting failed, so its first write then reports the failure. Returns the
    // answer, or null when no complete answer arrived (see ErrorText and LastError).
    IMessageData ExecuteRequest(const TMessageData& request, int timeoutMs);

private:
    void Connect(int timeoutMs);
    void Exchange(const TMessageData& request, IMessageData& answer);
    void Disconnect();

    std::string computerName_ = ".";
    std::string serverName_;
    std::string pipeName_;
    std::unique_ptr<IPipeTransport> transport_;
    std::unique_ptr<IPipeConnection> connection_;
    bool answerValid_ = false;
    std::string errorText_;
    uint32_t lastError_ = 0;
    bool noAnswer_ = false;
    int ioTimeoutMs_;
};

}  // namespace zr
