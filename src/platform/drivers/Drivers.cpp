/*
 * Builds driver sets by name and keeps the installed ones on a stack, whose top answers every
 * CurrentDrivers call. A Drivers object owns its set, pushes a plain pointer to it when
 * constructed and takes that pointer out again when destroyed. With nothing installed, a shared
 * null set answers instead, so callers get a usable reference either way. Audio is freed whenever
 * the top of the stack is about to change.
 */
#include "platform/api/Drivers.h"

#include <algorithm>
#include <ctime>
#include <vector>

#include "platform/api/Debug.h"
#include "platform/drivers/RecordDrivers.h"
#include "platform/freetype/FreeTypeRasterizer.h"
#include "platform/null/NullMixer.h"
#include "platform/null/NullShell.h"
#include "platform/posix/SystemClock.h"
#include "platform/record/FakeClock.h"
#include "platform/record/FakeInput.h"
#include "platform/sdl/GlDevice.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SdlMixer.h"
#include "platform/sdl/SdlShell.h"

namespace plat {

namespace {

class NullDrivers : public DriverSet {
  public:
    Shell& GetShell() override { return shell; }
    Clock& GetClock() override { return clock; }
    int64_t CalendarTime() override { return 0; }
    input::Backend& GetInput() override { return input; }
    audio::Mixer& GetMixer() override { return mixer; }
    std::unique_ptr<gfx::System> CreateGraphics() override { return nullptr; }
    std::unique_ptr<glyph::Rasterizer> CreateRasterizer(const glyph::Request& request) override {
        return glyph::FreeTypeRasterizer::Create(request);
    }

  private:
    // These live by value in the set, so references handed out last as long as the set does.
    NullShell shell;
    FakeClock clock;
    input::FakeInput input;
    audio::NullMixer mixer;
};

// The game's own. The shell is first so it goes last: it shuts SDL down.
class SdlDrivers : public DriverSet {
  public:
    Shell& GetShell() override { return *shell; }
    Clock& GetClock() override { return clock; }
    int64_t CalendarTime() override { return static_cast<int64_t>(std::time(nullptr)); }
    input::Backend& GetInput() override { return *input; }
    audio::Mixer& GetMixer() override { return *mixer; }
    std::unique_ptr<gfx::System> CreateGraphics() override { return gfx::CreateGlSystem(); }
    std::unique_ptr<glyph::Rasterizer> CreateRasterizer(const glyph::Request& request) override {
        return glyph::FreeTypeRasterizer::Create(request);
    }

  private:
    std::unique_ptr<Shell> shell{CreateSdlShell()};
    SystemClock clock;
    std::unique_ptr<input::Backend> input = input::CreateSdlBackend();
    std::unique_ptr<audio::Mixer> mixer = audio::CreateSdlMixer();
};

// Installed sets, the newest last; the newest is the one the game talks to.
std::vector<DriverSet*>& Stack() {
    static std::vector<DriverSet*> sets;
    return sets;
}

// Built on first use and then kept, so state left in its fakes carries over to the next time the
// stack is empty.
DriverSet& NullSet() {
    static NullDrivers set;
    return set;
}

}  // namespace

std::unique_ptr<gfx::System> RecordDrivers::CreateGraphics() {
    auto system = std::make_unique<gfx::RecordingSystem>(graphics);
    // Taken before ownership leaves with the return, so the pointer is good only while the caller
    // keeps the system.
    lastGraphics = system.get();
    return system;
}

std::unique_ptr<glyph::Rasterizer> RecordDrivers::CreateRasterizer(const glyph::Request& request) {
    return glyph::FreeTypeRasterizer::Create(request);
}

// Names match exactly, case included; any other name gives null, which the Drivers constructor
// reports.
std::unique_ptr<DriverSet> MakeDriverSet(std::string_view name) {
    if (name == "sdl") {
        return std::make_unique<SdlDrivers>();
    }
    if (name == "null") {
        return std::make_unique<NullDrivers>();
    }
    if (name == "record") {
        return std::make_unique<RecordDrivers>();
    }
    return nullptr;
}

// The reference follows the top of the stack at the time of the call, so it should not be kept
// across an install or removal.
DriverSet& CurrentDrivers() {
    return Stack().empty() ? NullSet() : *Stack().back();
}

Drivers::Drivers(std::string_view name) : set(MakeDriverSet(name)) {
    if (!set) {
        DebugOutput(("No drivers are called \"" + std::string(name) + "\"").c_str());
        return;
    }
    Install();
}

Drivers::Drivers(std::unique_ptr<DriverSet> s) : set(std::move(s)) {
    if (set) {
        Install();
    }
}

void Drivers::Install() {
    // Stays null unless the set is the recording one.
    record = dynamic_cast<RecordDrivers*>(set.get());
    // The audio layer keeps handles of the mixer it opened; they go with it.
    audio::Free();
    // Pushed after the audio is freed, so the previous set is still current during that call.
    Stack().push_back(set.get());
}

Drivers::~Drivers() {
    if (!set) {
        return;
    }
    std::vector<DriverSet*>& sets = Stack();
    // A set that was installed is still on the stack here, so back() has an element to read.
    if (sets.back() == set.get()) {
        audio::Free();
        sets.pop_back();
        return;
    }
    // Let go under a newer set: that one stays in use.
    DebugOutput("Drivers let go while newer ones are installed; the newer ones stay in use");
    // The audio is left alone, because the set in use does not change.
    sets.erase(std::find(sets.begin(), sets.end(), set.get()));
}

}  // namespace plat
