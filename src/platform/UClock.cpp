#include "UClock.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <ctime>
#endif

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

TLocalClockTime LocalTimeNow() {
    TLocalClockTime now;
#ifdef _WIN32
    SYSTEMTIME local{};
    GetLocalTime(&local);
    now.year = local.wYear;
    now.month = local.wMonth;
    now.day = local.wDay;
    now.hour = local.wHour;
    now.minute = local.wMinute;
    now.second = local.wSecond;
    now.msec = local.wMilliseconds;
#else
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    now.year = local.tm_year + 1900;
    now.month = local.tm_mon + 1;
    now.day = local.tm_mday;
    now.hour = local.tm_hour;
    now.minute = local.tm_min;
    now.second = local.tm_sec;
    now.msec = static_cast<int>(ts.tv_nsec / 1000000);
#endif
    // A leap second (second 60) counts as the last second of its minute.
    now.second = std::min(now.second, 59);
    return now;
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
