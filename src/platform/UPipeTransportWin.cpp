// Windows side of the pipe: the host's real named pipe. Handles are opened overlapped only so that a read
// or write can be abandoned after the I/O bound; the bytes on the pipe are the same either way.
#ifdef _WIN32

#include "UPipeTransport.h"

#include "UOSError.h"
#include "UPlatformFiles.h"

#include <windows.h>

#include <vector>

namespace zr {
namespace {

// Whether the process serving the pipe runs as the same user as this one; a pipe name squatted by
// another user's process must not receive our requests.
bool ServerIsSameUser(HANDLE pipe) {
    ULONG serverPid = 0;
    if (!GetNamedPipeServerProcessId(pipe, &serverPid)) return false;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, serverPid);
    if (process == nullptr) return false;
    auto userSid = [](HANDLE processHandle, std::vector<BYTE>& buffer) -> PSID {
        HANDLE token = nullptr;
        if (!OpenProcessToken(processHandle, TOKEN_QUERY, &token)) return nullptr;
        DWORD size = 0;
        GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        buffer.resize(size);
        PSID sid = nullptr;
        if (size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size))
            sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
        CloseHandle(token);
        return sid;
    };
    std::vector<BYTE> ownBuffer, serverBuffer;
    PSID own = userSid(GetCurrentProcess(), ownBuffer);
    PSID server = userSid(process, serverBuffer);
    CloseHandle(process);
    return own != nullptr && server != nullptr && EqualSid(own, server);
}

// Both ends of a connection, client and server: reads and writes share one deadline from the open on.
class TNamedPipeConnection final : public IPipeConnection {
public:
    TNamedPipeConnection(HANDLE pipe, int ioTimeoutMs)
        : pipe_(pipe), event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)), ioTimeoutMs_(ioTimeoutMs),
          deadline_(GetTickCount64() + static_cast<ULONGLONG>(ioTimeoutMs > 0 ? ioTimeoutMs : 0)) {}
    ~TNamedPipeConnection() override {
        CloseHandle(pipe_);
        if (event_ != nullptr) CloseHandle(event_);
    }
    TNamedPipeConnection(const TNamedPipeConnection&) = delete;
    TNamedPipeConnection& operator=(const TNamedPipeConnection&) = delete;

    bool Write(const void* data, size_t size, uint32_t& error) override {
        const char* bytes = static_cast<const char*>(data);
        while (size > 0) {
            DWORD piece = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
            DWORD done = 0;
            if (!Transfer(true, const_cast<char*>(bytes), piece, done, error)) return false;
            bytes += done;
            size -= done;
        }
        return true;
    }

    bool Read(void* data, size_t size, size_t& got, uint32_t& error) override {
        DWORD piece = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
        DWORD done = 0;
        bool ok = Transfer(false, data, piece, done, error);
        got = done;
        return ok;
    }

private:
    // What is left of the I/O bound, as a wait for WaitForSingleObject.
    DWORD RemainingWait() const {
        if (ioTimeoutMs_ == kPipeNoWait) return 0;
        if (ioTimeoutMs_ <= 0) return INFINITE;
        const ULONGLONG now = GetTickCount64();
        return now >= deadline_ ? 0 : static_cast<DWORD>(deadline_ - now);
    }

    // One overlapped ReadFile or WriteFile, waited for at most what is left of the I/O bound.
    bool Transfer(bool write, void* buffer, DWORD size, DWORD& done, uint32_t& error) {
        done = 0;
        if (event_ == nullptr) {
            error = GetLastError();
            return false;
        }
        OVERLAPPED overlapped{};
        overlapped.hEvent = event_;
        ResetEvent(event_);
        BOOL started = write ? WriteFile(pipe_, buffer, size, nullptr, &overlapped)
                             : ReadFile(pipe_, buffer, size, nullptr, &overlapped);
        if (!started && GetLastError() != ERROR_IO_PENDING) {
            error = GetLastError();
            return false;
        }
        DWORD wait = WaitForSingleObject(event_, RemainingWait());
        if (wait == WAIT_TIMEOUT) {
            CancelIoEx(pipe_, &overlapped);
            GetOverlappedResult(pipe_, &overlapped, &done, TRUE);
            error = kPipeErrTimeout;
            return false;
        }
        if (!GetOverlappedResult(pipe_, &overlapped, &done, FALSE)) {
            error = GetLastError();
            return false;
        }
        return true;
    }

    HANDLE pipe_;
    HANDLE event_;
    int ioTimeoutMs_;
    ULONGLONG deadline_;
};

class TNamedPipeTransport final : public IPipeTransport {
public:
    std::unique_ptr<IPipeConnection> Open(const std::string& pipeName, int ioTimeoutMs,
                                          uint32_t& error) override {
        HANDLE pipe = CreateFileW(Cp1252ToWide(pipeName).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
        if (pipe == INVALID_HANDLE_VALUE) {
            error = GetLastError();
            return nullptr;
        }
        if (!ServerIsSameUser(pipe)) {
            CloseHandle(pipe);
            error = kPipeErrAccessDenied;
            return nullptr;
        }
        return std::make_unique<TNamedPipeConnection>(pipe, ioTimeoutMs);
    }

    bool Wait(const std::string& pipeName, int timeoutMs, uint32_t& error) override {
        if (WaitNamedPipeW(Cp1252ToWide(pipeName).c_str(), static_cast<DWORD>(timeoutMs < 0 ? 0 : timeoutMs)))
            return true;
        error = GetLastError();
        return false;
    }
};

}  // namespace

std::unique_ptr<IPipeTransport> CreatePipeTransport(const std::string&) {
    return std::make_unique<TNamedPipeTransport>();
}

TPipeListener::TPipeListener(const std::string& serverName, int maxInstances)
    : name_(Cp1252ToWide("\\\\.\\pipe\\" + serverName)),
      maxInstances_(maxInstances < 1 ? 1 : (maxInstances > PIPE_UNLIMITED_INSTANCES ? PIPE_UNLIMITED_INSTANCES
                                                                                     : maxInstances)),
      connected_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    if (connected_ == nullptr || stop_ == nullptr || !CreateInstance(true)) {
        const DWORD error = GetLastError();
        if (connected_ != nullptr) CloseHandle(connected_);
        if (stop_ != nullptr) CloseHandle(stop_);
        throw EOSError("Die Pipe " + serverName + " kann nicht angelegt werden: " + SystemErrorText(error));
    }
}

TPipeListener::~TPipeListener() {
    if (instance_ != nullptr) CloseHandle(instance_);
    CloseHandle(connected_);
    CloseHandle(stop_);
}

bool TPipeListener::CreateInstance(bool first) {
    // The first instance claims the name: a second server of the same name is refused, not joined.
    HANDLE pipe = CreateNamedPipeW(name_.c_str(),
                                   PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0),
                                   PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                                   static_cast<DWORD>(maxInstances_), 65536, 65536, 0, nullptr);
    if (pipe == INVALID_HANDLE_VALUE) return false;
    instance_ = pipe;
    return true;
}

std::unique_ptr<IPipeConnection> TPipeListener::Accept(int ioTimeoutMs, int waitMs) {
    if (WaitForSingleObject(stop_, 0) == WAIT_OBJECT_0) return nullptr;
    // While every instance is connected no new one can be made; the caller tries again later.
    if (instance_ == nullptr && !CreateInstance(false)) return nullptr;
    OVERLAPPED overlapped{};
    overlapped.hEvent = connected_;
    ResetEvent(connected_);
    bool connected = ConnectNamedPipe(instance_, &overlapped) != FALSE;
    if (!connected) {
        const DWORD error = GetLastError();
        if (error == ERROR_PIPE_CONNECTED) {
            connected = true;
        } else if (error == ERROR_IO_PENDING) {
            HANDLE events[2] = {connected_, stop_};
            const DWORD wait = WaitForMultipleObjects(2, events, FALSE, waitMs < 0 ? INFINITE : static_cast<DWORD>(waitMs));
            DWORD ignored = 0;
            if (wait == WAIT_OBJECT_0) {
                connected = GetOverlappedResult(instance_, &overlapped, &ignored, FALSE) != FALSE;
            } else {
                CancelIoEx(instance_, &overlapped);
                GetOverlappedResult(instance_, &overlapped, &ignored, TRUE);
                return nullptr;
            }
        }
    }
    if (!connected) {
        // A client that came and went before it was taken (ERROR_NO_DATA): the instance is spent.
        CloseHandle(instance_);
        instance_ = nullptr;
        return nullptr;
    }
    HANDLE pipe = instance_;
    instance_ = nullptr;
    // The next instance keeps the name served while this client is being answered; where the limit allows
    // none, clients find the pipe busy.
    CreateInstance(false);
    // The served instance is closed at the end, as the host closes it: the client still reads what was
    // sent, then finds the pipe broken.
    return std::make_unique<TNamedPipeConnection>(pipe, ioTimeoutMs);
}

void TPipeListener::Stop() { SetEvent(stop_); }

}  // namespace zr

#endif  // _WIN32
