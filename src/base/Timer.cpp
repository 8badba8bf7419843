/*
 * Turns clock readings into seconds since construction. Update moves the stored time on, and
 * SampleFps measures against that stored time, so it belongs after Update, once a frame.
 */
#include "base/Timer.h"

#include "platform/api/Clock.h"

Timer::Timer() {
    plat::Clock& clock = plat::CurrentClock();
    if (!clock.CounterFrequency(frequency)) {
        frequency = 0;
    }
    start = ReadClockSeconds();
}

double Timer::ReadClockSeconds() const {
    plat::Clock& clock = plat::CurrentClock();
    uint64_t ticks = 0;
    // A zero frequency marks the counter as unusable; a failed read also falls back to
    // milliseconds.
    if (frequency != 0 && clock.Counter(ticks)) {
        return static_cast<double>(static_cast<long double>(ticks) / static_cast<long double>(frequency));
    }
    return clock.Milliseconds() / 1000.0;
}

float Timer::Update() {
    now = ReadClockSeconds() - start;
    delta = static_cast<float>(now - last);
    last = now;
    return static_cast<float>(now);
}

void Timer::SampleFps() {
    framesSinceSample += 1;
    double since = now - lastSample;
    if (since > sampleInterval) {
        fps = static_cast<float>(framesSinceSample / since);
        framesSinceSample = 0;
        lastSample = now;
    }
}
