#pragma once
#include <cstdint>

namespace plat {

// The high-resolution counter the game's timers read. Replaceable so tests drive time by hand.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual bool Counter(uint64_t& ticks) = 0;
    virtual bool CounterFrequency(uint64_t& hz) = 0;
    virtual uint32_t Milliseconds() = 0;
    // Waiting: a sleep of the thread, and one turn of a busy wait.
    virtual void Sleep(uint32_t ms);
    virtual void Idle() {}
};

// The clock every Timer reads: the installed drivers' (platform/api/Drivers.h).
Clock& CurrentClock();

// Calendar time in seconds, from the installed drivers (platform/api/Drivers.h).
int64_t Time();

// Sleeps on the current clock; the frame limiter uses it for the long part of its wait.
void SleepMilliseconds(uint32_t ms);

}  // namespace plat
