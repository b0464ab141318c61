/*
 * Routes every pause through a replaceable sleeper guarded by a mutex. SleepMs copies the sleeper
 * under the lock and calls it outside the lock, so a sleeping thread never blocks SetSleeper. With
 * no sleeper installed it really sleeps. ScopedFakeSleeper installs a counting sleeper and
 * restores the previous one when it is destroyed.
 */
#include "UClock.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace zr {
namespace {

std::mutex gSleeperLock;
Sleeper gSleeper;

}  // namespace

void SleepMs(int ms) {
    Sleeper sleeper;
    {
        std::lock_guard<std::mutex> lock(gSleeperLock);
        sleeper = gSleeper;
    }
    if (sleeper) {
        sleeper(ms);
        return;
    }
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int64_t MonotonicMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

Sleeper SetSleeper(Sleeper sleeper) {
    std::lock_guard<std::mutex> lock(gSleeperLock);
    Sleeper previous = std::move(gSleeper);
    gSleeper = std::move(sleeper);
    return previous;
}

ScopedFakeSleeper::ScopedFakeSleeper() {
    previous_ = SetSleeper([this](int ms) {
        total_ += ms;
        ++calls_;
    });
}

ScopedFakeSleeper::~ScopedFakeSleeper() { SetSleeper(std::move(previous_)); }

}  // namespace zr
