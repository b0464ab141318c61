// The program's start before any window exists: which host started us, which job it hands over, the job's
// identity, and whether this process is the first for that job or only wakes the one already running.
#pragma once

#include <memory>
#include <string>

namespace zr {

class TBLJSONObject;
class THostLink;
class TJobMutex;

// The identity of a start without a valid job (it holds no backslash).
constexpr const char* kNoJobIdentity = "{4FDE91A9-FBF0-45B5-8BE1-849EA19A3A87}";

// Asks the host for the job ("GETJSON") and loads `job` from the file it names. Load errors are swallowed
// (the job stays invalid). The file is deleted only when it was loaded; with `alwaysDelete` it is deleted
// whenever the host named one (the re-activation does so). Answers the host's answer (the path).
std::string LoadJobFromHost(THostLink& host, TBLJSONObject& job, bool alwaysDelete = false);
// The same through the process-wide exchange client.
std::string LoadJobFromHost(TBLJSONObject& job, bool alwaysDelete = false);

// Order[0]."LUID" of a valid job without its backslashes (a mutex name must not contain one); the fixed
// kNoJobIdentity otherwise.
std::string JobIdentityOf(const TBLJSONObject& job);

// Discovery by the parent process, the job loaded from the host (LoadJobFromHost) and its identity.
std::string GetJobIdentity(TBLJSONObject& job);

// The folders of the single-instance stand-ins in the temporary root ("mutex/", "windows/"), created. Like
// every use of the temporary root they throw EOSError when it is not fit for use.
std::string JobMutexFolder();
std::string WindowChannelFolder();

// Asks every running final-invoice window to reload its job and come to the front.
void ActivateRunningInstances();

enum class TStartDecision {
    FirstInstance,  // the mutex is ours: open the window
    Reactivated,    // another process holds the job: it was asked to come to the front; end now
};
// Claims the job's mutex; when it exists already or cannot be had, wakes the running instances.
TStartDecision ClaimJobOrActivate(TJobMutex& mutex);

struct TStartup {
    TStartDecision decision = TStartDecision::Reactivated;
    std::string identity;
    // Held by the first instance until its message loop has ended; null otherwise.
    std::unique_ptr<TJobMutex> mutex;
};
// The entry sequence up to the window: the job into `job` (GetJobIdentity), then the mutex of its identity
// claimed or the running instances woken.
TStartup RunStartup(TBLJSONObject& job);

}  // namespace zr
