#pragma once
#include <cstdint>

// Seconds since the Timer was made, the delta between updates and a twice-a-second fps sample.
// Times are kept in double and handed out as float, so long sessions keep fine deltas.
class Timer {
  public:
    Timer();

    float Update();
    float GetTime() const { return static_cast<float>(now); }
    float GetDelta() const { return delta; }
    void SampleFps();
    float GetFps() const { return fps; }

  private:
    double ReadClockSeconds() const;

    double start = 0.0;
    uint64_t frequency = 0;
    double lastSample = 0.0;
    float sampleInterval = 0.5f;
    uint32_t framesSinceSample = 0;
    float fps = 0.0f;
    double now = 0.0;
    float delta = 0.0f;
    double last = 0.0;
};
