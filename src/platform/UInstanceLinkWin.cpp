// Windows side of the single-instance link: the named mutex and WM_COPYDATA to every top-level window of
// the final-invoice window's class. A window receives the message in its own window procedure, so there is
// no channel object here.
#ifdef _WIN32

#include "UInstanceLink.h"

#include "UPlatformFiles.h"

#include <windows.h>

namespace zr {
namespace {

struct TBroadcast {
    std::string windowClass;
    COPYDATASTRUCT copyData{};
    int answered = 0;
};

BOOL CALLBACK SendToWindow(HWND window, LPARAM parameter) {
    auto* broadcast = reinterpret_cast<TBroadcast*>(parameter);
    char className[256] = {};
    if (GetClassNameA(window, className, 255) > 0 && broadcast->windowClass == className) {
        SendMessageA(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&broadcast->copyData));
        ++broadcast->answered;
    }
    // Every window gets the message: each instance decides for itself whether the job is its own.
    return TRUE;
}

}  // namespace

TJobMutex::TJobMutex(std::string folder, std::string identity)
    : folder_(std::move(folder)), identity_(std::move(identity)) {}

TJobMutex::~TJobMutex() {
    if (handle_ != nullptr) CloseHandle(static_cast<HANDLE>(handle_));
}

std::string TJobMutex::LockFile() const { return {}; }

TMutexClaim TJobMutex::Claim() {
    if (owned_) return TMutexClaim::Owned;
    HANDLE handle = CreateMutexW(nullptr, TRUE, Cp1252ToWide(identity_).c_str());
    if (handle == nullptr) {
        failure_ = "Fehler " + std::to_string(GetLastError());
        return TMutexClaim::Failed;
    }
    if (GetLastError() != 0) {
        CloseHandle(handle);
        return TMutexClaim::AlreadyExists;
    }
    handle_ = handle;
    owned_ = true;
    return TMutexClaim::Owned;
}

int BroadcastCopyData(const std::string&, const std::string& windowClass, uint64_t dwData,
                      const std::string& data) {
    TBroadcast broadcast;
    broadcast.windowClass = windowClass;
    broadcast.copyData.dwData = static_cast<ULONG_PTR>(dwData);
    broadcast.copyData.cbData = static_cast<DWORD>(data.size());
    broadcast.copyData.lpData = data.empty() ? nullptr : const_cast<char*>(data.data());
    EnumWindows(SendToWindow, reinterpret_cast<LPARAM>(&broadcast));
    return broadcast.answered;
}

}  // namespace zr

#endif  // _WIN32
