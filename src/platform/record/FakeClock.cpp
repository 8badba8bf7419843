/*
 * Reports time from a single microsecond count that moves only through Advance and SetSeconds.
 * Milliseconds keeps answering while the counter is switched off.
 */
#include "platform/record/FakeClock.h"

#include <cmath>

namespace plat {

bool FakeClock::Counter(uint64_t& ticks) {
    if (!counterAvailable) {
        return false;
    }
    ticks = micros;
    return true;
}

bool FakeClock::CounterFrequency(uint64_t& hz) {
    if (!counterAvailable) {
        return false;
    }
    hz = 1000000ull;
    return true;
}

uint32_t FakeClock::Milliseconds() {
    return static_cast<uint32_t>(micros / 1000u);
}

void FakeClock::Advance(double seconds) {
    // Rounds to the nearest microsecond, so a step below half of one adds nothing.
    micros += static_cast<uint64_t>(std::llround(seconds * 1e6));
}

void FakeClock::SetSeconds(double seconds) {
    micros = static_cast<uint64_t>(std::llround(seconds * 1e6));
}

}  // namespace plat
