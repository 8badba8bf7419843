#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/api/Audio.h"
#include "platform/api/Clock.h"
#include "platform/api/Gfx.h"
#include "platform/api/Glyphs.h"
#include "platform/api/Input.h"
#include "platform/api/Shell.h"

// Everything the game asks of the machine, chosen as one set: the window, the clock, the
// calendar time, the input devices, the audio mixer, the graphics system and the glyph
// rasteriser. The game reaches them only through the installed set (CurrentShell, CurrentClock,
// Time, CurrentBackend, the audio layer, gfx::CreateSystem and glyph::CreateRasterizer).
namespace plat {

class RecordDrivers;  // platform/drivers/RecordDrivers.h

class DriverSet {
  public:
    virtual ~DriverSet() = default;
    virtual Shell& GetShell() = 0;
    virtual Clock& GetClock() = 0;
    // Seconds since 1970.
    virtual int64_t CalendarTime() = 0;
    virtual input::Backend& GetInput() = 0;
    virtual audio::Mixer& GetMixer() = 0;
    // A new system each time the renderer makes its device; null when there is no graphics.
    virtual std::unique_ptr<gfx::System> CreateGraphics() = 0;
    // A rasteriser for one face and size; null when no font at all can be opened.
    virtual std::unique_ptr<glyph::Rasterizer> CreateRasterizer(const glyph::Request& request) = 0;
};

// The set of the given name: "sdl" (the game: SDL2, OpenGL, SDL_mixer, the system clock,
// FreeType), "null" (no window, no sound, no graphics, a clock that only moves when waited on,
// the system's fonts, and nothing remembered) or "record" (RecordDrivers, the fakes tests read).
// Null for any other name.
std::unique_ptr<DriverSet> MakeDriverSet(std::string_view name);

// The installed set; the null set while none is installed.
DriverSet& CurrentDrivers();

// Installs a set for the whole program for as long as it lives, then puts back the one that was
// installed before. Install it before the program-wide objects are built and let it go after
// they are gone: they hold devices, sounds and windows of its drivers.
class Drivers {
  public:
    explicit Drivers(std::string_view name);
    // A set made elsewhere (a recorder wrapped around another set, say).
    explicit Drivers(std::unique_ptr<DriverSet> set);
    ~Drivers();
    Drivers(const Drivers&) = delete;
    Drivers& operator=(const Drivers&) = delete;

    // False for an unknown name; nothing was installed then.
    bool Installed() const { return set != nullptr; }
    DriverSet& Set() { return set ? *set : CurrentDrivers(); }
    // The fakes when this is the "record" set, else null.
    RecordDrivers* Record() { return record; }

  private:
    void Install();

    std::unique_ptr<DriverSet> set;
    RecordDrivers* record = nullptr;
};

}  // namespace plat
