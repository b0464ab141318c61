/*
 * Converts paths between Windows-1252 and native UTF-8, sorts errno values by whether retrying
 * helps, and runs the test fault seam: a ScopedFileFaults publishes its State through gFaults
 * under gFaultLock and raises gFaultsActive, and InjectedFileFault uses up that state's count on
 * matching operations.
 */
#include "UPlatformFiles.h"

#include "text/UCodePage.h"

#include <atomic>
#include <cerrno>
#include <mutex>

namespace zr {

std::string ToNativePath(std::string_view path) { return Cp1252ToUtf8(path); }

std::string FromNativePath(std::string_view nativePath) { return Utf8ToCp1252(nativePath); }

struct ScopedFileFaults::State {
    FileOp op;
    int remaining;
    std::string pathPart;
    int errorNumber;
    int injected = 0;
};

namespace {

std::atomic<bool> gFaultsActive{false};
std::mutex gFaultLock;
ScopedFileFaults::State* gFaults = nullptr;

}  // namespace

TFileFailure FailureOfErrno(int error) {
    switch (error) {
        case 0: return TFileFailure::None;
        case EBUSY:
        case EAGAIN:
        case EINTR:
        case EMFILE:
        case ENFILE:
#if defined(ETXTBSY)
        case ETXTBSY:
#endif
            return TFileFailure::Busy;
        case EISDIR: return TFileFailure::NotAFile;
        default: return TFileFailure::Lasting;
    }
}

TNativeFile TNativeFile::Failed(TFileFailure* failure, TFileFailure reason) {
    if (failure != nullptr) *failure = reason;
    return TNativeFile();
}

int InjectedFileFault(FileOp op, const std::string& path) {
    // The atomic flag skips the lock when no fault scope exists; gFaults is checked again under
    // the lock because the scope may end in between.
    if (!gFaultsActive.load(std::memory_order_acquire)) return 0;
    std::lock_guard<std::mutex> guard(gFaultLock);
    if (gFaults == nullptr || gFaults->op != op || gFaults->remaining <= 0) return 0;
    // An empty pathPart matches every path; otherwise this is a plain substring test, so "log"
    // also matches "catalog".
    if (!gFaults->pathPart.empty() && path.find(gFaults->pathPart) == std::string::npos) return 0;
    --gFaults->remaining;
    ++gFaults->injected;
    return gFaults->errorNumber;
}

ScopedFileFaults::ScopedFileFaults(FileOp op, int count, std::string pathPart, int errorNumber)
    : state_(std::make_unique<State>(State{op, count, std::move(pathPart), errorNumber != 0 ? errorNumber : EBUSY})) {
    std::lock_guard<std::mutex> guard(gFaultLock);
    gFaults = state_.get();
    gFaultsActive.store(true, std::memory_order_release);
}

ScopedFileFaults::~ScopedFileFaults() {
    {
        std::lock_guard<std::mutex> guard(gFaultLock);
        // Clearing under the lock means no InjectedFileFault call can still be using the State
        // that state_ frees once this body ends.
        gFaults = nullptr;
        gFaultsActive.store(false, std::memory_order_release);
    }
}

int ScopedFileFaults::Injected() const {
    std::lock_guard<std::mutex> guard(gFaultLock);
    return state_->injected;
}

}  // namespace zr
