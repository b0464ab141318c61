// The program's start before any window exists: which host started us, which job it hands over, the job's
// identity, and whether this process is the first for that job or only wakes the one already running.
#pragma once

#include <memory>
#include <string>

namespace zr {

class TBLJSONObject;
class THostLink;
class TJobMutex;
class TWindowChannel;

// The identity of a start without a valid job (it holds no backslash).
constexpr const char* kNoJobIdentity = "{4FDE91A9-FBF0-45B5-8BE1-849EA19A3A87}";

// The one way a job comes from the host, at start and at re-activation alike: asks the host for the job
// ("GETJSON") and loads `job` from the file it names (LoadJobFile). Answers the host's answer (the path).
std::string LoadJobFromHost(THostLink& host, TBLJSONObject& job, bool alwaysDelete = false);
// The same through the process-wide exchange client.
std::string LoadJobFromHost(TBLJSONObject& job, bool alwaysDelete = false);
// Loads `job` from `file`; load errors are swallowed (the job stays invalid). Only a job file that the host
// wrote where it writes them, directly in the temporary root and no link, is ours to delete: it is deleted
// when it loaded, or with `alwaysDelete` in any case (the re-activation does so). Any other file (a wrong
// or hostile answer naming the user's own files) is only read and stays as it is.
void LoadJobFile(TBLJSONObject& job, const std::string& file, bool alwaysDelete);

// Order[0]."LUID" of a valid job without its backslashes (a mutex name must not contain one); the fixed
// kNoJobIdentity otherwise.
std::string JobIdentityOf(const TBLJSONObject& job);

// Discovery by the parent process, the job loaded from the host (LoadJobFromHost) and its identity.
std::string GetJobIdentity(TBLJSONObject& job);

// The folders of the single-instance stand-ins in the temporary root ("mutex/", "windows/"), created. Like
// every use of the temporary root they throw EOSError when it is not fit for use.
std::string JobMutexFolder();
std::string WindowChannelFolder();

// Where this process's window hears a second start: its socket in WindowChannelFolder(), on Windows its
// hidden window of the final-invoice window's class. Throws EOSError "Systemfehler:" + line break + why,
// when it cannot be made.
std::unique_ptr<TWindowChannel> OpenWindowChannel();

// Asks every running final-invoice window to reload its job and come to the front.
void ActivateRunningInstances();

enum class TStartDecision {
    FirstInstance,  // the mutex is ours: open the window
    Reactivated,    // another process holds the job: it was asked to come to the front; end now
};
// The mutex of the job with `identity`; its lock file is named by FileNameKey of the identity, as the job
// folder is, so one folder always has one lock.
std::unique_ptr<TJobMutex> NewJobMutex(const std::string& identity);
// Claims the job's mutex; when another process holds it, wakes the running instances. A lock that cannot be
// made at all throws EOSError ("Systemfehler:" and why): that is no second start.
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
