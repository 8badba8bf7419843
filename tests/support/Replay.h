#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/drivers/RecordDrivers.h"
#include "platform/record/ScriptedShell.h"

struct ProgramObjects;

// The input that reached the game, turn by turn of the message loop, as one stream: the tests'
// way to play the same session again. A turn is one pass of the loop that found no event waiting
// (a frame runs then, if the window is active and focused); it carries the events the shell
// handed over before it, the clock at that moment and what the devices answered during it.
//
// Text, one record a line; '#' starts a comment:
//   brinehollow-replay 1
//   calendar <seconds>            the calendar time the game reads (it seeds Random)
//   focused <0|1>                 the window had the focus as it was created
//   joystick <0|1>                a controller was attached at start-up
//   event <Type> <microseconds>   an event the shell handed over (Type as in plat::EventType)
//   turn <microseconds> cursor <x> <y> mouse <dx> <dy> <dz> <b0> <b1> <b2> <b3> keys <n> <key>...
//        [joy <8 axes> <4 hats> <n> <button>...]
// Times are of the clock since the run began; the cursor is in client pixels of the window;
// keys and buttons are the game's codes of those held.
//
// A new replay: write the session with a ReplayScript (or play it by hand with `brine_replay
// record`), run it once through RunReplay with `recorded` set, Save what was recorded under
// tests/replay/data/, and have a test compare RunReplay's Hash() with the value it printed.
struct ReplayTurn {
    std::vector<std::pair<plat::EventType, uint64_t>> events;  // before the turn, with their times
    uint64_t micros = 0;
    plat::Point cursor{};
    plat::input::MouseState mouse;
    uint8_t keys[256] = {};
    plat::input::JoyState joy;
};

struct ReplayStream {
    int64_t calendarTime = 0;
    bool focusedAtCreation = false;
    bool joystickAttached = false;
    std::vector<ReplayTurn> turns;
    // Events handed over after the last turn (the quit, usually).
    std::vector<std::pair<plat::EventType, uint64_t>> trailingEvents;

    std::string Format() const;
    // False with the line and what is wrong in `error`; the stream is then left as it was.
    bool Parse(const std::string& text, std::string& error);
    bool Save(const std::filesystem::path& path) const;
    bool Load(const std::filesystem::path& path, std::string& error);
};

// Writes a session turn by turn, the way a player plays it: what is pressed stays held until it
// is let go, the cursor stays where it was moved.
class ReplayScript {
  public:
    explicit ReplayScript(int64_t calendarTime = 1766000000);
    // Handed over by the shell before the next turn.
    ReplayScript& Event(plat::EventType type);
    // The cursor in client pixels; the next turn's mouse reports the motion.
    ReplayScript& MouseTo(int x, int y);
    ReplayScript& Button(int button, bool held);
    ReplayScript& Key(int key, bool held);
    // n turns, each `seconds` after the one before.
    ReplayScript& Turns(int n, double seconds = 1.0 / 60.0);
    const ReplayStream& Stream() const { return stream; }

  private:
    ReplayStream stream;
    ReplayTurn next;
    uint64_t micros = 0;
};

// A set of drivers that hands everything through to another set and writes down, as a
// ReplayStream, the input that reached the game. Wrap the "sdl" set to record a session by
// hand, or the "record" set to record a scripted one.
class ReplayRecorder : public plat::DriverSet {
  public:
    explicit ReplayRecorder(std::unique_ptr<plat::DriverSet> inner);
    ~ReplayRecorder() override;

    plat::Shell& GetShell() override { return *shell; }
    plat::Clock& GetClock() override { return inner->GetClock(); }
    int64_t CalendarTime() override;
    plat::input::Backend& GetInput() override { return *input; }
    plat::audio::Mixer& GetMixer() override { return inner->GetMixer(); }
    std::unique_ptr<plat::gfx::System> CreateGraphics() override { return inner->CreateGraphics(); }
    std::unique_ptr<plat::glyph::Rasterizer> CreateRasterizer(const plat::glyph::Request& r) override {
        return inner->CreateRasterizer(r);
    }

    plat::DriverSet& Inner() { return *inner; }
    // What was recorded so far, the turn under way included.
    ReplayStream Stream() const;

    struct Tape;

  private:
    std::unique_ptr<plat::DriverSet> inner;
    std::unique_ptr<Tape> tape;
    std::unique_ptr<plat::Shell> shell;           // hands through, writing down the events
    std::unique_ptr<plat::input::Backend> input;  // devices that write down their answers
};

// Plays a stream into the record drivers' fakes: installs itself as the scripted shell's idle
// step, so the game's own message loop pulls the turns one by one; after the last one it posts
// the quit. beforeTurn, when set, runs as each turn begins (turn index, from 0); afterLast runs
// once the last turn's frame is over, before the quit.
class ReplayFeeder {
  public:
    ReplayFeeder(const ReplayStream& stream, plat::RecordDrivers& fakes);
    std::function<void(int)> beforeTurn;
    std::function<void()> afterLast;
    int TurnsFed() const { return next; }

  private:
    void Idle(plat::ScriptedShell& shell);
    void Load(const ReplayTurn& turn);

    const ReplayStream& stream;
    plat::RecordDrivers& fakes;
    int next = 0;
    bool pending = false;
    bool finished = false;
};

struct ReplayResult {
    bool ran = false;
    int turns = 0;
    int frames = 0;
    uint64_t worldHash = 0;
    uint64_t deviceHash = 0;
    // Both hashes, "world-device" in hex: what a golden test compares.
    std::string Hash() const;
};

struct ReplayOptions {
    // Runs at the start of each turn, with the program's objects: a test's way to change one
    // step of the world and see the hash move.
    std::function<void(int turn, ProgramObjects&)> beforeTurn;
    // A folder whose data folders (Textures, SFX, Music, Levels, Fonts) the run sees; empty runs
    // in an empty folder.
    std::filesystem::path gameFolder;
    // When set, the run goes through a recorder and what reached the game is written here.
    ReplayStream* recorded = nullptr;
};

// Runs the whole game headless on the record drivers in a fresh folder, fed by the stream, from
// start-up to the quit, and hashes the world and the graphics device's commands just before the
// quit. Every program-wide object is built and destroyed inside.
ReplayResult RunReplay(const ReplayStream& stream, const ReplayOptions& options = {});

// The world's state as the hash sees it: the Application's frame figures, the cursor shape and
// position, the random generators, the player state and every entity.
uint64_t HashWorld(ProgramObjects& objects);
