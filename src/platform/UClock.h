// The one clock behind every retry pause. Tests replace it so that no test sleeps for seconds.
#pragma once

#include <cstdint>
#include <functional>

namespace zr {

// Pauses the calling thread for `ms` milliseconds through the installed sleeper.
void SleepMs(int ms);
// Milliseconds from a monotonic clock (not affected by the sleeper).
int64_t MonotonicMs();

// Installs a sleeper (nullptr restores the real one). Returns the previous one.
using Sleeper = std::function<void(int ms)>;
Sleeper SetSleeper(Sleeper sleeper);

// Replaces the sleeper while in scope; records the requested pauses without waiting.
class ScopedFakeSleeper {
public:
    ScopedFakeSleeper();
    ~ScopedFakeSleeper();
    ScopedFakeSleeper(const ScopedFakeSleeper&) = delete;
    ScopedFakeSleeper& operator=(const ScopedFakeSleeper&) = delete;
    int64_t TotalMs() const { return total_; }
    int Calls() const { return calls_; }

private:
    Sleeper previous_;
    int64_t total_ = 0;
    int calls_ = 0;
};

}  // namespace zr
