#pragma once
// A thread about to sleep first watches for a while: the work it waits for (the next stream, or
// the one being finished) is usually a few tens of microseconds away, and a thread that stayed
// awake takes it at once, where a sleep and a wake each cost a trip through the scheduler.
#include <chrono>

inline constexpr auto kWatchBeforeSleep = std::chrono::microseconds(150);

// Spins until ready() or the watch is over; tells whether ready() was seen.
template <typename Ready>
bool WatchFor(Ready ready)
{
    const auto until = std::chrono::steady_clock::now() + kWatchBeforeSleep;
    for (unsigned n = 1;; ++n) {
        if (ready())
            return true;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
        if (n % 64 == 0 && std::chrono::steady_clock::now() >= until)
            return ready();
    }
}
