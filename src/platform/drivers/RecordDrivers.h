#pragma once
#include <cstdint>
#include <memory>

#include "platform/api/Drivers.h"
#include "platform/record/FakeClock.h"
#include "platform/record/FakeInput.h"
#include "platform/record/RecordingDevice.h"
#include "platform/record/RecordingMixer.h"
#include "platform/record/ScriptedShell.h"

namespace plat {

// The "record" set: fakes a test sets before the game reads them and reads after. The shell
// plays a script of events, the clock and the calendar only move when told, the input holds what
// the test presses, the mixer and the graphics write down what they were asked.
class RecordDrivers : public DriverSet {
  public:
    Shell& GetShell() override { return shell; }
    Clock& GetClock() override { return clock; }
    int64_t CalendarTime() override { return calendarTime; }
    input::Backend& GetInput() override { return input; }
    audio::Mixer& GetMixer() override { return mixer; }
    // A copy of `graphics`, so every device the renderer makes starts from the same settings.
    std::unique_ptr<gfx::System> CreateGraphics() override;
    // The system's fonts, as the game draws them: the pictures tests compare hold text.
    std::unique_ptr<glyph::Rasterizer> CreateRasterizer(const glyph::Request& request) override;

    ScriptedShell shell;
    FakeClock clock;
    int64_t calendarTime = 0;
    input::FakeInput input;
    audio::RecordingMixer mixer;
    gfx::RecordingSystem graphics;
    gfx::RecordingSystem* lastGraphics = nullptr;  // the newest system made; owned by its renderer
};

}  // namespace plat
