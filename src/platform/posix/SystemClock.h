/*
 * Declares a Clock whose ticks, frequency and milliseconds come from the system's monotonic clock.
 */
#pragma once
#include <cstdint>

#include "platform/api/Clock.h"

namespace plat {

// CLOCK_MONOTONIC in nanoseconds.
class SystemClock : public Clock {
  public:
    bool Counter(uint64_t& ticks) override;
    bool CounterFrequency(uint64_t& hz) override;
    uint32_t Milliseconds() override;
};

}  // namespace plat
