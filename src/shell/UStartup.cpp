#include "shell/UStartup.h"

#include "data/files/UFileServices.h"
#include "data/files/UFolders.h"
#include "data/json/UBLJSONObject.h"
#include "hostlink/UExchangeClient.h"
#include "hostlink/UHostLink.h"
#include "platform/UInstanceLink.h"

#include <algorithm>

namespace zr {

std::string LoadJobFromHost(TBLJSONObject& job, bool alwaysDelete) {
    return LoadJobFromHost(ProcessHostLink(), job, alwaysDelete);
}

std::string LoadJobFromHost(THostLink& host, TBLJSONObject& job, bool alwaysDelete) {
    std::string file = host.Read(kCmdGetJson);
    bool loaded = false;
    try {
        job.Load(file, false, true);
        loaded = true;
    } catch (const std::exception&) {
        // A missing or broken job leaves the object invalid; job loading reports it to the user.
    }
    // A file that did not load stays for inspection, unless the caller owns it in any case.
    if (!file.empty() && (loaded || alwaysDelete)) DeleteFileRetry(file);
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

void ActivateRunningInstances() {
    BroadcastCopyData(WindowChannelFolder(), kFinalInvoiceWindowClass, kReactivateCopyData);
}

TStartDecision ClaimJobOrActivate(TJobMutex& mutex) {
    if (mutex.Claim() == TMutexClaim::Owned) return TStartDecision::FirstInstance;
    ActivateRunningInstances();
    return TStartDecision::Reactivated;
}

TStartup RunStartup(TBLJSONObject& job) {
    TStartup startup;
    startup.identity = GetJobIdentity(job);
    auto mutex = std::make_unique<TJobMutex>(JobMutexFolder(), startup.identity);
    startup.decision = ClaimJobOrActivate(*mutex);
    if (startup.decision == TStartDecision::FirstInstance) startup.mutex = std::move(mutex);
    return startup;
}

}  // namespace zr
