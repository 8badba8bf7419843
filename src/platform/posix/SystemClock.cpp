/*
 * Reads the monotonic clock, which setting the time of day does not move.
 */
#include "platform/posix/SystemClock.h"

#include <ctime>

namespace plat {

bool SystemClock::Counter(uint64_t& ticks) {
    timespec ts{};
    if (clock_gettime(CLOCK_MONOTONIC, &ts) != 0) {
        return false;
    }
    ticks = static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
    return true;
}

bool SystemClock::CounterFrequency(uint64_t& hz) {
    hz = 1000000000ull;
    return true;
}

// Keeps the low 32 bits, so the count wraps to 0 after about 49.7 days; compare times by unsigned
// difference.
uint32_t SystemClock::Milliseconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u +
                                 static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
}

}  // namespace plat
