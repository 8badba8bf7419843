#pragma once
#include <cstdint>

#include "platform/api/Clock.h"

namespace plat {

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

}  // namespace plat
