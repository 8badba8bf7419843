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

// CLOCK_MONOTONIC in nanoseconds.
class SystemClock : public Clock {
  public:
    bool Counter(uint64_t& ticks) override;
    bool CounterFrequency(uint64_t& hz) override;
    uint32_t Milliseconds() override;
};

// A clock that only moves when told to. Counts in microseconds.
class FakeClock : public Clock {
  public:
    bool Counter(uint64_t& ticks) override;
    bool CounterFrequency(uint64_t& hz) override;
    uint32_t Milliseconds() override;

    void Advance(double seconds);
    void SetSeconds(double seconds);
    void SetCounterAvailable(bool on) { counterAvailable = on; }
    // Waits move this clock instead of the thread: a sleep by its length, a busy-wait turn by
    // idleStep, so waits on a fake clock always end.
    void Sleep(uint32_t ms) override { Advance(ms / 1000.0); }
    void Idle() override { Advance(idleStep); }
    double idleStep = 0.00001;

  private:
    uint64_t micros = 0;
    bool counterAvailable = true;
};

// The clock every Timer reads: the installed drivers' (platform/Drivers.h).
Clock& CurrentClock();

// Sleeps on the current clock; the frame limiter uses it for the long part of its wait.
void SleepMilliseconds(uint32_t ms);

}  // namespace plat
