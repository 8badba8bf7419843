/*
 * Forwards time queries and waits to the installed driver set, looked up on each call; Clock's
 * default Sleep blocks the calling thread.
 */
#include "platform/api/Clock.h"

#include <thread>

#include "platform/api/Drivers.h"

namespace plat {

Clock& CurrentClock() {
    return CurrentDrivers().GetClock();
}

void Clock::Sleep(uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int64_t Time() {
    return CurrentDrivers().CalendarTime();
}

void SleepMilliseconds(uint32_t ms) {
    CurrentClock().Sleep(ms);
}

}  // namespace plat
