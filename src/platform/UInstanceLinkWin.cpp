// Windows side of the single-instance link: the named mutex, WM_COPYDATA to every top-level window of the
// final-invoice window's class, and the program's hidden window of that class that receives it.
#ifdef _WIN32

#include "UInstanceLink.h"

#include "UOSError.h"
#include "UPlatformFiles.h"

#include <windows.h>

namespace zr {
namespace {

// A window's handler asks the host for the job (three attempts of 5 s each at worst); a hung window must not
// hold the second start for good, as a plain SendMessage would.
constexpr UINT kAnswerTimeoutMs = 60000;

struct TBroadcast {
    std::wstring windowClass;
    COPYDATASTRUCT copyData{};
    int answered = 0;
};

BOOL CALLBACK SendToWindow(HWND window, LPARAM parameter) {
    auto* broadcast = reinterpret_cast<TBroadcast*>(parameter);
    wchar_t className[256] = {};
    if (GetClassNameW(window, className, 255) > 0 && broadcast->windowClass == className) {
        DWORD_PTR result = 0;
        if (SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&broadcast->copyData),
                                SMTO_NORMAL | SMTO_ABORTIFHUNG, kAnswerTimeoutMs, &result) != 0)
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

std::string TJobMutex::LockFile() const { return identity_; }

TMutexClaim TJobMutex::Claim() {
    if (owned_) return TMutexClaim::Owned;
    // The last error tells an existing mutex from a new one; it is cleared first so that an older error
    // cannot pass for it.
    SetLastError(0);
    HANDLE handle = CreateMutexW(nullptr, TRUE, Cp1252ToWide(identity_).c_str());
    const DWORD error = GetLastError();
    if (handle == nullptr) {
        failure_ = WindowsErrorText(error);
        return TMutexClaim::Failed;
    }
    if (error != 0) {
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
    broadcast.windowClass = Cp1252ToWide(windowClass);
    broadcast.copyData.dwData = static_cast<ULONG_PTR>(dwData);
    broadcast.copyData.cbData = static_cast<DWORD>(data.size());
    broadcast.copyData.lpData = data.empty() ? nullptr : const_cast<char*>(data.data());
    EnumWindows(SendToWindow, reinterpret_cast<LPARAM>(&broadcast));
    return broadcast.answered;
}

struct TWindowChannel::TState {
    std::wstring windowClass;
    THandler handler;
    // The handler of one ServePending call, ahead of the lasting one, and how many messages it answered.
    const THandler* serving = nullptr;
    int served = 0;
};

namespace {

LRESULT CALLBACK ChannelWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    } else if (message == WM_COPYDATA) {
        auto* state = reinterpret_cast<TWindowChannel::TState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        const auto* copyData = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (state == nullptr || copyData == nullptr) return 1;
        std::string data;
        if (copyData->lpData != nullptr && copyData->cbData > 0)
            data.assign(static_cast<const char*>(copyData->lpData), copyData->cbData);
        const TWindowChannel::THandler* handler = state->serving != nullptr ? state->serving : &state->handler;
        if (!*handler) return 1;
        ++state->served;
        return static_cast<LRESULT>((*handler)(static_cast<uint64_t>(copyData->dwData), data));
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

TWindowChannel::TWindowChannel(const std::string&, const std::string& windowClass)
    : state_(std::make_unique<TState>()) {
    state_->windowClass = Cp1252ToWide(windowClass);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClassInfo{};
    windowClassInfo.cbSize = sizeof windowClassInfo;
    windowClassInfo.lpfnWndProc = ChannelWindowProc;
    windowClassInfo.hInstance = instance;
    windowClassInfo.lpszClassName = state_->windowClass.c_str();
    // A second channel in the same process finds the class registered already.
    if (RegisterClassExW(&windowClassInfo) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw EOSError(kSystemErrorPrefix + WindowsErrorText(GetLastError()));
    // A top-level window (the broadcast enumerates those), never shown, and no taskbar entry.
    HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, state_->windowClass.c_str(), L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                                  nullptr, instance, state_.get());
    if (window == nullptr) throw EOSError(kSystemErrorPrefix + WindowsErrorText(GetLastError()));
    window_ = window;
}

TWindowChannel::~TWindowChannel() {
    if (window_ != nullptr) DestroyWindow(static_cast<HWND>(window_));
}

void TWindowChannel::SetHandler(THandler handler) { state_->handler = std::move(handler); }

int TWindowChannel::ServePending(const THandler& handler) {
    state_->serving = &handler;
    state_->served = 0;
    MSG message;
    // PeekMessage also delivers the messages other threads and processes send to this thread's windows.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    state_->serving = nullptr;
    return state_->served;
}

bool TWindowChannel::WaitForActivity(int timeoutMs) const {
    const DWORD wait = MsgWaitForMultipleObjectsEx(0, nullptr, timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs),
                                                   QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    return wait == WAIT_OBJECT_0;
}

}  // namespace zr

#endif  // _WIN32
