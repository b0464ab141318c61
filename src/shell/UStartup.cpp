#include "shell/UStartup.h"

#include "data/files/UFileServices.h"
#include "data/files/UFolders.h"
#include "data/json/UBLJSONObject.h"
#include "hostlink/UExchangeClient.h"
#include "data/files/UFileNames.h"
#include "hostlink/UHostLink.h"
#include "platform/UInstanceLink.h"
#include "platform/UOSError.h"
#include "platform/UPlatformFiles.h"

#include <algorithm>

namespace zr {

namespace {

constexpr const char* kLockFailed = "Die Sperre des Auftrags ";
constexpr const char* kLockFailedWhy = " kann nicht angelegt werden: ";

// The host writes its job files into the temporary root; only such a file is ours to delete. A path that
// leads elsewhere (also through "..") or a link there is the user's, whatever the host answered.
bool IsHostJobFile(const std::string& file) {
    if (file.empty() || ExtractFilePath(file) != TempRootFolder()) return false;
    const TPathAttributes attributes = ReadPathAttributes(file);
    return attributes.status == TAttrStatus::Read && !attributes.link && !attributes.folder;
}

}  // namespace

void LoadJobFile(TBLJSONObject& job, const std::string& file, bool alwaysDelete) {
    bool loaded = false;
    try {
        job.Load(file, false, true);
        loaded = true;
    } catch (const std::exception&) {
        // A missing or broken job leaves the object invalid; job loading reports it to the user.
    }
    // A file that did not load stays for inspection, unless the caller owns it in any case.
    if ((loaded || alwaysDelete) && IsHostJobFile(file)) DeleteFileRetry(file);
}

std::string LoadJobFromHost(TBLJSONObject& job, bool alwaysDelete) {
    return LoadJobFromHost(ProcessHostLink(), job, alwaysDelete);
}

std::string LoadJobFromHost(THostLink& host, TBLJSONObject& job, bool alwaysDelete) {
    std::string file = host.Read(kCmdGetJson);
    LoadJobFile(job, file, alwaysDelete);
    return file;
}

std::string JobIdentityOf(const TBLJSONObject& job) {
    std::string identity = job.IsValid() ? OrderText(job, "LUID") : std::string(kNoJobIdentity);
    identity.erase(std::remove(identity.begin(), identity.end(), '\\'), identity.end());
    return identity;
}

std::string GetJobIdentity(TBLJSONObject& job) {
    try {
        FindServerByParentProcess();
        LoadJobFromHost(job);
    } catch (const std::exception&) {
        // No host: the job stays invalid, the window opens and says so.
    }
    return JobIdentityOf(job);
}

std::string JobMutexFolder() { return TempFolder("mutex"); }

std::string WindowChannelFolder() { return TempFolder("windows"); }

std::unique_ptr<TWindowChannel> OpenWindowChannel() {
    try {
        return std::make_unique<TWindowChannel>(WindowChannelFolder(), kFinalInvoiceWindowClass);
    } catch (const EOSError& e) {
        const std::string reason = e.what();
        if (reason.rfind(kSystemErrorPrefix, 0) == 0) throw;
        throw EOSError(kSystemErrorPrefix + reason);
    }
}

void ActivateRunningInstances() {
    BroadcastCopyData(WindowChannelFolder(), kFinalInvoiceWindowClass, kReactivateCopyData);
}

std::unique_ptr<TJobMutex> NewJobMutex(const std::string& identity) {
    return std::make_unique<TJobMutex>(JobMutexFolder(), FileNameKey(identity));
}

TStartDecision ClaimJobOrActivate(TJobMutex& mutex) {
    const TMutexClaim claim = mutex.Claim();
    if (claim == TMutexClaim::Owned) return TStartDecision::FirstInstance;
    // Without a lock no one can tell whether another window holds the job: waking the others and ending
    // would leave the user with nothing and no word.
    if (claim == TMutexClaim::Failed)
        throw EOSError(kSystemErrorPrefix + (kLockFailed + mutex.LockFile()) + kLockFailedWhy + mutex.FailureText());
    ActivateRunningInstances();
    return TStartDecision::Reactivated;
}

TStartup RunStartup(TBLJSONObject& job) {
    TStartup startup;
    startup.identity = GetJobIdentity(job);
    auto mutex = NewJobMutex(startup.identity);
    startup.decision = ClaimJobOrActivate(*mutex);
    if (startup.decision == TStartDecision::FirstInstance) startup.mutex = std::move(mutex);
    return startup;
}

}  // namespace zr
