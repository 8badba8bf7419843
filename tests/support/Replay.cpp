/*
 * Turns a session of input into text and back, records one from live drivers, plays one into the
 * fake drivers, and hashes the outcome. While recording, the shell and device proxies share one
 * Tape: an empty poll opens a turn, device reads fill it, and the next event or empty poll closes
 * it. While playing, the scripted shell's idle step loads a turn into the fakes and queues its
 * events, so the game's own loop sets the pace. RunReplay joins these parts: it builds the
 * drivers, then the program objects, then the feeder, runs the game, and takes the hashes before
 * the quit is posted.
 */
#include "support/Replay.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "app/InputManager.h"
#include "app/Program.h"
#include "app/SoundManager.h"
#include "app/Window.h"
#include "base/Random.h"
#include "platform/pure/Crt.h"
#include "platform/record/ScriptedShell.h"
#include "render/Renderer.h"
#include "support/TempFolder.h"
#include "world/Entity.h"

namespace {

using plat::EventType;

constexpr const char* kMagic = "brinehollow-replay";
constexpr int kVersion = 1;

struct EventName {
    EventType type;
    const char* name;
};
// NameOf and TypeOf both search this table, so a type written with a row here reads back as
// itself. A type without a row is written as "Other" and comes back as EventType::Other.
constexpr EventName kEventNames[] = {
    {EventType::Quit, "Quit"},
    {EventType::CloseRequested, "CloseRequested"},
    {EventType::FocusGained, "FocusGained"},
    {EventType::FocusLost, "FocusLost"},
    {EventType::Minimized, "Minimized"},
    {EventType::Restored, "Restored"},
    {EventType::CursorQuery, "CursorQuery"},
    {EventType::Other, "Other"},
};

const char* NameOf(EventType t) {
    for (const EventName& e : kEventNames) {
        if (e.type == t) {
            return e.name;
        }
    }
    return "Other";
}

// Leaves `out` untouched when the name is unknown; the match is exact, including case.
bool TypeOf(const std::string& name, EventType& out) {
    for (const EventName& e : kEventNames) {
        if (name == e.name) {
            out = e.type;
            return true;
        }
    }
    return false;
}

// Microseconds from the fine counter when it works, else from the millisecond clock. The product
// is taken in long double because ticks * 1000000 can overflow 64 bits on a fast counter. For
// example, 30000 ticks at 10000 per second give 3000000.
uint64_t Micros(plat::Clock& clock) {
    uint64_t ticks = 0, hz = 0;
    if (clock.Counter(ticks) && clock.CounterFrequency(hz) && hz > 0) {
        return static_cast<uint64_t>(static_cast<long double>(ticks) * 1000000.0L / hz);
    }
    return static_cast<uint64_t>(clock.Milliseconds()) * 1000u;
}

// FNV-1a, 64 bits.
class Hasher {
  public:
    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) {
            h = (h ^ p[i]) * 1099511628211ull;
        }
    }
    // Hashes the value's bytes as they lie in memory, so the result depends on the width and byte
    // order of the type. Changing a hashed field from int to int64_t moves the hash even when its
    // value stays the same.
    template <class T>
    void Value(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        Bytes(&v, sizeof v);
    }
    // The length goes in first so that neighbouring texts cannot run together: "ab" then "c"
    // hashes differently from "a" then "bc".
    void Text(const std::string& s) {
        Value(s.size());
        Bytes(s.data(), s.size());
    }
    uint64_t Get() const { return h; }
    uint64_t h = 1469598103934665603ull;
};

}  // namespace

// ---- the stream as text ---------------------------------------------------------------------

std::string ReplayStream::Format() const {
    // The order of records matters to Parse. The joystick line comes before the turns because it
    // decides whether a turn line has a "joy" part, and the events of a turn come before its line
    // because Parse gives them to the next turn it meets.
    std::ostringstream out;
    out << kMagic << ' ' << kVersion << '\n';
    out << "calendar " << calendarTime << '\n';
    out << "focused " << (focusedAtCreation ? 1 : 0) << '\n';
    out << "joystick " << (joystickAttached ? 1 : 0) << '\n';
    auto events = [&](const std::vector<std::pair<EventType, uint64_t>>& list) {
        for (const auto& [type, at] : list) {
            out << "event " << NameOf(type) << ' ' << at << '\n';
        }
    };
    for (const ReplayTurn& t : turns) {
        events(t.events);
        out << "turn " << t.micros << " cursor " << t.cursor.x << ' ' << t.cursor.y << " mouse " << t.mouse.dx
            << ' ' << t.mouse.dy << ' ' << t.mouse.dz;
        for (uint8_t b : t.mouse.buttons) {
            out << ' ' << static_cast<int>(b);
        }
        // Keys are written as a count and a list of codes, which keeps the line short. Just the
        // 0x80 bit counts as held; other bits of the state byte are dropped, and ParseTurn
        // restores a held key as exactly 0x80.
        std::vector<int> held;
        for (int k = 0; k < 256; ++k) {
            if (t.keys[k] & 0x80) {
                held.push_back(k);
            }
        }
        out << " keys " << held.size();
        for (int k : held) {
            out << ' ' << k;
        }
        if (joystickAttached) {
            out << " joy";
            for (int32_t a : t.joy.axes) {
                out << ' ' << a;
            }
            for (uint32_t p : t.joy.pov) {
                out << ' ' << p;
            }
            std::vector<int> pressed;
            for (int b = 0; b < 128; ++b) {
                if (t.joy.buttons[b] & 0x80) {
                    pressed.push_back(b);
                }
            }
            out << ' ' << pressed.size();
            for (int b : pressed) {
                out << ' ' << b;
            }
        }
        out << '\n';
    }
    // With no turn line after them, these events are what Parse puts back into trailingEvents.
    events(trailingEvents);
    return out.str();
}

namespace {

// Reads one line's words; every failure names what it expected.
class Words {
  public:
    explicit Words(const std::string& line) : in(line) {}
    bool Word(std::string& w) { return static_cast<bool>(in >> w); }
    bool Expect(const char* word, std::string& error) {
        std::string w;
        if (!Word(w) || w != word) {
            error = std::string("expected \"") + word + "\"";
            return false;
        }
        return true;
    }
    // Reads into a long long and checks the range before narrowing, so a value that does not fit
    // is refused instead of wrapped: 256 for a mouse button is an error, not 0. `out` is written
    // only on success.
    template <class T>
    bool Number(T& out, long long lo, long long hi, const char* what, std::string& error) {
        long long v = 0;
        if (!(in >> v) || v < lo || v > hi) {
            error = std::string("bad ") + what;
            return false;
        }
        out = static_cast<T>(v);
        return true;
    }
    // Takes a word off the line if there is one, so it is a last step and not a peek.
    bool AtEnd() {
        std::string rest;
        return !(in >> rest);
    }

  private:
    std::istringstream in;
};

constexpr long long kI32Min = INT32_MIN, kI32Max = INT32_MAX;
// 2^50 microseconds is about 35 years, far beyond a session, and fits easily in the long long that
// Number checks against.
constexpr long long kMaxMicros = 1ll << 50;

// Reads the fields in the order Format writes them and stops at the first that is wrong, with `t`
// then partly filled. The caller must pass a fresh turn: held keys and buttons are set here, but
// nothing clears those not listed.
bool ParseTurn(Words& w, bool joystick, ReplayTurn& t, std::string& error) {
    if (!w.Number(t.micros, 0, kMaxMicros, "time", error) || !w.Expect("cursor", error) ||
        !w.Number(t.cursor.x, kI32Min, kI32Max, "cursor x", error) ||
        !w.Number(t.cursor.y, kI32Min, kI32Max, "cursor y", error) || !w.Expect("mouse", error) ||
        !w.Number(t.mouse.dx, kI32Min, kI32Max, "mouse dx", error) ||
        !w.Number(t.mouse.dy, kI32Min, kI32Max, "mouse dy", error) ||
        !w.Number(t.mouse.dz, kI32Min, kI32Max, "mouse dz", error)) {
        return false;
    }
    for (uint8_t& b : t.mouse.buttons) {
        if (!w.Number(b, 0, 255, "mouse button", error)) {
            return false;
        }
    }
    int count = 0;
    if (!w.Expect("keys", error) || !w.Number(count, 0, 256, "key count", error)) {
        return false;
    }
    // A code listed twice is harmless, since it sets the same byte again. The range check keeps
    // the index inside the 256 entries.
    for (int i = 0; i < count; ++i) {
        int key = 0;
        if (!w.Number(key, 0, 255, "key", error)) {
            return false;
        }
        t.keys[key] = 0x80;
    }
    if (joystick) {
        if (!w.Expect("joy", error)) {
            return false;
        }
        for (int32_t& a : t.joy.axes) {
            if (!w.Number(a, kI32Min, kI32Max, "axis", error)) {
                return false;
            }
        }
        for (uint32_t& p : t.joy.pov) {
            if (!w.Number(p, 0, UINT32_MAX, "hat", error)) {
                return false;
            }
        }
        if (!w.Number(count, 0, 128, "button count", error)) {
            return false;
        }
        for (int i = 0; i < count; ++i) {
            int b = 0;
            if (!w.Number(b, 0, 127, "button", error)) {
                return false;
            }
            t.joy.buttons[b] = 0x80;
        }
    }
    // Catches a count that is too small. "keys 1 30 31" reads key 30 and leaves 31 over. With a
    // joystick the same slip shows earlier, when "joy" is expected.
    if (!w.AtEnd()) {
        error = "more on the line than a turn holds";
        return false;
    }
    return true;
}

}  // namespace

// Works on a local stream and moves it into this one at the very end, so a failure halfway leaves
// the old contents whole. Events gather in `events` until a turn line takes them.
bool ReplayStream::Parse(const std::string& text, std::string& error) {
    ReplayStream s;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    bool headed = false;
    std::vector<std::pair<EventType, uint64_t>> events;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(lines, line)) {
        // Counts blank and comment lines too, so the number in an error matches what an editor
        // shows.
        ++number;
        size_t hash = line.find('#');
        if (hash != std::string::npos) {
            line.resize(hash);
        }
        Words w(line);
        std::string word;
        if (!w.Word(word)) {
            continue;
        }
        std::string why;
        // The first line with any words must be the header. Blank and comment lines may stand
        // before it.
        if (!headed) {
            int version = 0;
            if (word != kMagic || !w.Number(version, 0, 1000, "version", why)) {
                return fail("not a replay");
            }
            if (version != kVersion) {
                return fail("replay version " + std::to_string(version) + " is not known");
            }
            headed = true;
        } else if (word == "calendar") {
            if (!w.Number(s.calendarTime, 0, 1ll << 40, "calendar time", why)) {
                return fail(why);
            }
        } else if (word == "focused" || word == "joystick") {
            int on = 0;
            if (!w.Number(on, 0, 1, word.c_str(), why)) {
                return fail(why);
            }
            (word == "focused" ? s.focusedAtCreation : s.joystickAttached) = on != 0;
        } else if (word == "event") {
            std::string name;
            EventType type{};
            uint64_t at = 0;
            if (!w.Word(name) || !TypeOf(name, type)) {
                return fail("unknown event \"" + name + "\"");
            }
            if (!w.Number(at, 0, kMaxMicros, "event time", why)) {
                return fail(why);
            }
            events.emplace_back(type, at);
        } else if (word == "turn") {
            ReplayTurn t;
            // Uses the joystick setting read so far, so that line must stand before the first turn
            // in the text.
            if (!ParseTurn(w, s.joystickAttached, t, why)) {
                return fail(why);
            }
            t.events = std::move(events);
            // A moved-from vector is valid but its contents are unspecified; clearing it makes
            // sure the next turn starts with no events.
            events.clear();
            s.turns.push_back(std::move(t));
        } else {
            return fail("unknown record \"" + word + "\"");
        }
    }
    if (!headed) {
        error = "empty: not a replay";
        return false;
    }
    s.trailingEvents = std::move(events);
    *this = std::move(s);
    return true;
}

bool ReplayStream::Save(const std::filesystem::path& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << Format();
    return static_cast<bool>(out);
}

// Returns false with `error` set both when the file cannot be opened and when its text does not
// parse; this stream keeps its contents either way.
bool ReplayStream::Load(const std::filesystem::path& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path.string();
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), error);
}

// ---- scripting ------------------------------------------------------------------------------

ReplayScript::ReplayScript(int64_t calendarTime) {
    stream.calendarTime = calendarTime;
}

// Stamped with the time of the last turn written, or 0 before the first one.
ReplayScript& ReplayScript::Event(EventType type) {
    next.events.emplace_back(type, micros);
    return *this;
}

// Motion adds up until the next turn is written. From (100, 50), moving to (130, 40) and then to
// (140, 40) gives dx 30 + 10 = 40 and dy -10.
ReplayScript& ReplayScript::MouseTo(int x, int y) {
    next.mouse.dx += x - next.cursor.x;
    next.mouse.dy += y - next.cursor.y;
    next.cursor = plat::Point{x, y};
    return *this;
}

// The mask keeps the index within the four buttons, so button 5 lands on button 1.
ReplayScript& ReplayScript::Button(int button, bool held) {
    next.mouse.buttons[button & 3] = held ? 0x80 : 0;
    return *this;
}

ReplayScript& ReplayScript::Key(int key, bool held) {
    next.keys[key & 0xFF] = held ? 0x80 : 0;
    return *this;
}

// Each step is rounded to whole microseconds before it is added: at 1/60 s a turn takes 16667, and
// 60 turns end at 1000020 rather than 1000000. With n of 0 or less nothing is written and pending
// events wait for the next call.
ReplayScript& ReplayScript::Turns(int n, double seconds) {
    for (int i = 0; i < n; ++i) {
        micros += static_cast<uint64_t>(std::llround(seconds * 1e6));
        next.micros = micros;
        stream.turns.push_back(next);
        // Events and motion belong to the first of the n turns alone. Keys, buttons and the cursor
        // stay in `next` and so repeat in the others.
        next.events.clear();
        next.mouse.dx = next.mouse.dy = next.mouse.dz = 0;
    }
    return *this;
}

// ---- recording --------------------------------------------------------------------------------

struct ReplayRecorder::Tape {
    explicit Tape(plat::Clock& c) : clock(c), start(Micros(c)) {}

    uint64_t Now() { return Micros(clock) - start; }
    void Close() {
        if (open) {
            stream.turns.push_back(current);
            open = false;
        }
    }
    // An event means the loop is polling again, so the turn under way is over and must be closed
    // before the event is filed for the next one.
    void Event(EventType type) {
        Close();
        nextEvents.emplace_back(type, Now());
    }
    // The loop found nothing waiting: a turn starts, and its frame reads the devices next.
    void Turn() {
        Close();
        ReplayTurn t;
        // Starts from what was held in the turn before, so a turn in which the game reads no
        // device, or a read fails, still shows those keys as held. Mouse motion is not carried
        // over, since it would be played twice.
        if (!stream.turns.empty()) {
            const ReplayTurn& last = stream.turns.back();
            t.cursor = last.cursor;
            std::memcpy(t.keys, last.keys, sizeof t.keys);
            std::memcpy(t.mouse.buttons, last.mouse.buttons, sizeof t.mouse.buttons);
            t.joy = last.joy;
        }
        t.events = std::move(nextEvents);
        nextEvents.clear();
        t.micros = Now();
        current = std::move(t);
        open = true;
    }

    plat::Clock& clock;
    uint64_t start;
    bool calendarRead = false;
    ReplayStream stream;
    bool open = false;
    ReplayTurn current;
    std::vector<std::pair<EventType, uint64_t>> nextEvents;
};

namespace {

using Tape = ReplayRecorder::Tape;
using plat::input::Result;

class RecordingShellProxy : public plat::Shell {
  public:
    using plat::Shell::CreateMainWindow;
    RecordingShellProxy(plat::Shell& s, Tape& t) : in(s), tape(t) {}
    plat::Rect DesktopRect() override { return in.DesktopRect(); }
    bool CreateMainWindow(const char* title, int x, int y, int w, int h, bool maximiseBox,
                          bool& focused) override {
        bool made = in.CreateMainWindow(title, x, y, w, h, maximiseBox, focused);
        // `focused` is filled in by the call above, so it is read afterwards, and counts as false
        // when no window was made.
        tape.stream.focusedAtCreation = made && focused;
        return made;
    }
    void SetMaximised(bool on) override { in.SetMaximised(on); }
    void DestroyMainWindow() override { in.DestroyMainWindow(); }
    bool PeekQuit() override { return in.PeekQuit(); }
    // An empty poll is what marks a turn: the loop runs its frame next, and the device reads in
    // that frame go into the turn opened here.
    bool PollEvent(plat::Event& e) override {
        if (in.PollEvent(e)) {
            tape.Event(e.type);
            return true;
        }
        tape.Turn();
        return false;
    }
    bool WaitEvent(plat::Event& e) override {
        bool taken = in.WaitEvent(e);
        if (taken) {
            tape.Event(e.type);
        }
        return taken;
    }
    // A wait that times out is a turn like an empty poll, so playing it back feeds the next one.
    bool WaitEventTimeout(plat::Event& e, uint32_t ms) override {
        if (in.WaitEventTimeout(e, ms)) {
            tape.Event(e.type);
            return true;
        }
        tape.Turn();
        return false;
    }
    void PostQuit(int code) override { in.PostQuit(code); }
    plat::Rect MainWindowRect() override { return in.MainWindowRect(); }
    // The game gets the screen point unchanged; the tape keeps it relative to the client area, so
    // a replay does not depend on where the window stood. With the window's left edge at 100, a
    // screen x of 250 is kept as 150. ReplayFeeder::Load does the reverse.
    plat::Point CursorPos() override {
        plat::Point p = in.CursorPos();
        if (tape.open) {
            plat::Rect r = in.MainWindowRect();
            tape.current.cursor = plat::Point{p.x - r.left, p.y - r.top - plat::kCaptionHeight};
        }
        return p;
    }
    void SetCursor(plat::Cursor* c) override { in.SetCursor(c); }
    void* NativeWindow() override { return in.NativeWindow(); }

  private:
    plat::Shell& in;
    Tape& tape;
};

class KeyboardProxy : public plat::input::Keyboard {
  public:
    KeyboardProxy(std::unique_ptr<plat::input::Keyboard> k, Tape& t) : in(std::move(k)), tape(t) {}
    Result Acquire() override { return in->Acquire(); }
    Result Unacquire() override { return in->Unacquire(); }
    // A failed read is passed on but not recorded. When the game reads more than once in a turn,
    // the last successful answer is the one kept.
    Result GetState(uint8_t keys[256]) override {
        Result r = in->GetState(keys);
        if (plat::input::Succeeded(r) && tape.open) {
            std::memcpy(tape.current.keys, keys, 256);
        }
        return r;
    }

  private:
    std::unique_ptr<plat::input::Keyboard> in;
    Tape& tape;
};

class MouseProxy : public plat::input::Mouse {
  public:
    MouseProxy(std::unique_ptr<plat::input::Mouse> m, Tape& t) : in(std::move(m)), tape(t) {}
    Result Acquire() override { return in->Acquire(); }
    Result Unacquire() override { return in->Unacquire(); }
    Result GetState(plat::input::MouseState& state) override {
        Result r = in->GetState(state);
        if (plat::input::Succeeded(r) && tape.open) {
            tape.current.mouse = state;
        }
        return r;
    }

  private:
    std::unique_ptr<plat::input::Mouse> in;
    Tape& tape;
};

class JoystickProxy : public plat::input::Joystick {
  public:
    JoystickProxy(std::unique_ptr<plat::input::Joystick> j, Tape& t) : in(std::move(j)), tape(t) {}
    Result Poll() override { return in->Poll(); }
    Result Acquire() override { return in->Acquire(); }
    Result Unacquire() override { return in->Unacquire(); }
    Result GetState(plat::input::JoyState& state) override {
        Result r = in->GetState(state);
        if (plat::input::Succeeded(r) && tape.open) {
            tape.current.joy = state;
        }
        return r;
    }

  private:
    std::unique_ptr<plat::input::Joystick> in;
    Tape& tape;
};

// Wraps each device as the game opens it. The proxies own the real device but only refer to the
// tape, so the devices must be gone before the recorder is.
class BackendProxy : public plat::input::Backend {
  public:
    BackendProxy(plat::input::Backend& b, Tape& t) : in(b), tape(t) {}
    Result Init() override { return in.Init(); }
    Result CreateKeyboard(std::unique_ptr<plat::input::Keyboard>& out) override {
        std::unique_ptr<plat::input::Keyboard> k;
        Result r = in.CreateKeyboard(k);
        // Without a device `out` is left alone, and the inner result goes back unchanged so the
        // game sees the same failure.
        if (k) {
            out = std::make_unique<KeyboardProxy>(std::move(k), tape);
        }
        return r;
    }
    Result CreateMouse(std::unique_ptr<plat::input::Mouse>& out) override {
        std::unique_ptr<plat::input::Mouse> m;
        Result r = in.CreateMouse(m);
        if (m) {
            out = std::make_unique<MouseProxy>(std::move(m), tape);
        }
        return r;
    }
    std::unique_ptr<plat::input::Joystick> OpenFirstJoystick(int axisMin, int axisMax) override {
        std::unique_ptr<plat::input::Joystick> j = in.OpenFirstJoystick(axisMin, axisMax);
        if (!j) {
            return nullptr;
        }
        // Makes Format write the "joy" part of each turn, and a replay start with a controller
        // attached.
        tape.stream.joystickAttached = true;
        return std::make_unique<JoystickProxy>(std::move(j), tape);
    }

  private:
    plat::input::Backend& in;
    Tape& tape;
};

}  // namespace

// `inner` is declared before `tape` in the class and so is built first, which the tape needs
// because it reads the clock at once to fix time zero.
ReplayRecorder::ReplayRecorder(std::unique_ptr<plat::DriverSet> set)
    : inner(std::move(set)), tape(std::make_unique<Tape>(inner->GetClock())) {
    shell = std::make_unique<RecordingShellProxy>(inner->GetShell(), *tape);
    input = std::make_unique<BackendProxy>(inner->GetInput(), *tape);
}

// Defined here because Tape is incomplete in the header, and unique_ptr needs the full type to
// delete it.
ReplayRecorder::~ReplayRecorder() = default;

int64_t ReplayRecorder::CalendarTime() {
    int64_t t = inner->CalendarTime();
    // Keeps the first reading, the one from start-up; later readings reach the game but do not
    // change the stream.
    if (!tape->calendarRead) {
        tape->stream.calendarTime = t;
        tape->calendarRead = true;
    }
    return t;
}

// Works on a copy and leaves the tape open, so it can be called in the middle of a recording.
ReplayStream ReplayRecorder::Stream() const {
    ReplayStream s = tape->stream;
    if (tape->open) {
        s.turns.push_back(tape->current);
    }
    s.trailingEvents = tape->nextEvents;
    return s;
}

// ---- playing ----------------------------------------------------------------------------------

ReplayFeeder::ReplayFeeder(const ReplayStream& s, plat::RecordDrivers& f) : stream(s), fakes(f) {
    fakes.input.joystickAttached = stream.joystickAttached;
    fakes.shell.onIdle = [this](plat::ScriptedShell& shell) { Idle(shell); };
}

void ReplayFeeder::Load(const ReplayTurn& turn) {
    uint64_t now = Micros(fakes.clock);
    // The clock is only moved forward. If the game has already passed the turn's time, it stays
    // where it is, so time never runs backwards.
    if (now < turn.micros) {
        fakes.clock.SetSeconds(static_cast<double>(turn.micros) / 1e6);
    }
    std::memcpy(fakes.input.keys, turn.keys, sizeof turn.keys);
    fakes.input.mouse = turn.mouse;
    fakes.input.joy = turn.joy;
    plat::Rect r = fakes.shell.MainWindowRect();
    fakes.shell.cursor = plat::Point{r.left + turn.cursor.x, r.top + plat::kCaptionHeight + turn.cursor.y};
}

// Called when the shell has nothing to hand over. A turn without events is loaded and counted in
// one call. One with events takes two: the first loads it and queues them, the second finds
// `pending` set, counts the turn and queues nothing, so the poll comes back empty and the frame
// runs.
void ReplayFeeder::Idle(plat::ScriptedShell& shell) {
    if (finished) {
        return;
    }
    if (pending) {
        // The events of the turn are taken: the loop finds nothing waiting and runs its frame.
        pending = false;
        ++next;
        return;
    }
    if (next >= static_cast<int>(stream.turns.size())) {
        finished = true;
        // Runs before the trailing events are queued, so the hashes show the world as the last
        // frame left it.
        if (afterLast) {
            afterLast();
        }
        for (const auto& [type, at] : stream.trailingEvents) {
            // The quit is posted once below; queuing a recorded Quit as well would deliver it
            // twice.
            if (type != EventType::Quit) {
                shell.Queue(type);
            }
        }
        shell.PostQuit(0);
        return;
    }
    // Comes before Load, while the previous turn's frame is finished and its input still stands in
    // the fakes.
    if (beforeTurn) {
        beforeTurn(next);
    }
    const ReplayTurn& turn = stream.turns[static_cast<size_t>(next)];
    Load(turn);
    // The recorded event times are not used here: the clock already stands at the turn's time when
    // its events are handed over.
    for (const auto& [type, at] : turn.events) {
        shell.Queue(type);
    }
    if (turn.events.empty()) {
        ++next;
    } else {
        pending = true;
    }
}

// ---- running and hashing ------------------------------------------------------------------------

std::string ReplayResult::Hash() const {
    // Two numbers of 16 digits, a dash and the terminator take 34 characters. The zero padding
    // keeps the length fixed, so results compare as plain text.
    char text[40];
    std::snprintf(text, sizeof text, "%016" PRIx64 "-%016" PRIx64, worldHash, deviceHash);
    return text;
}

namespace {

// Folds what the device was asked since the last fold into the hash, and forgets it.
void FoldDevice(Renderer* renderer, Hasher& h) {
    if (!renderer) {
        return;
    }
    auto* device = dynamic_cast<plat::gfx::RecordingDevice*>(renderer->GetDevice());
    if (!device) {
        return;
    }
    for (const std::string& line : device->log) {
        h.Text(line);
    }
    for (const plat::gfx::DrawRecord& d : device->draws) {
        h.Value(d.prim);
        h.Value(d.fromUserMemory);
        h.Value(d.firstVertex);
        h.Value(d.primCount);
        h.Value(d.format);
        h.Value(d.stride);
        h.Value(d.renderStates);
        h.Value(d.stageStates);
        h.Value(d.transforms);
        // The texture's description is hashed rather than its pointer, because addresses change
        // from run to run.
        if (d.texture) {
            h.Value(d.texture->GetLevelDesc());
        }
        h.Value(d.vertices.size());
        h.Bytes(d.vertices.data(), d.vertices.size());
    }
    device->ClearLog();
}

}  // namespace

// The order of the values is part of the hash, so adding, removing or moving one changes every
// stored result. Call it last: drawing from the generators below moves them on, and the game would
// then play differently.
uint64_t HashWorld(ProgramObjects& o) {
    Hasher h;
    Application& app = o.app;
    h.Value(app.frameCount);
    h.Value(app.fpsSum);
    h.Value(app.paused);
    h.Value(app.currentPlayer);
    h.Value(app.playerCount);
    for (const std::string& name : app.playerNames) {
        h.Text(name);
    }
    h.Text(app.levelPath);
    h.Text(app.levelName);
    h.Text(app.playerName);
    h.Value(app.gameMouseEnabled);
    h.Value(app.mouseToGame);
    h.Value(app.stepsThisFrame);
    h.Text(app.frameHoverText);
    h.Value(app.GetPhysicsAccumulator());
    h.Value(CurrentCursor);
    h.Value(CurrentMusicTrack);
    ScreenPoint mouse = GetMousePosition();
    h.Value(mouse.x);
    h.Value(mouse.y);
    // Both generators, by what they give next.
    for (int i = 0; i < 4; ++i) {
        h.Value(Random::Next());
        h.Value(plat::Rand());
    }
    h.Text(o.playerState.EncodeSave());
    h.Value(o.playerState.HeroPosition);
    h.Bytes(o.playerState.HoverLabel, sizeof o.playerState.HoverLabel);
    h.Value(o.entities.Count());
    h.Value(o.entities.NextId());
    o.entities.ForEach([&](Entity* e) {
        h.Value(e->GetTypeId());
        h.Value(e->GetCategory());
        h.Value(e->IsDead());
        if (const Vec3* p = e->GetPosition()) {
            h.Value(*p);
        }
        std::ostringstream saved;
        // Whatever an entity saves enters the hash as text. State that is neither saved nor listed
        // above can change without the hash showing it.
        e->Save(saved);
        h.Text(saved.str());
    });
    return h.Get();
}

ReplayResult RunReplay(const ReplayStream& stream, const ReplayOptions& options) {
    ReplayResult result;
    TempFolder folder;
    if (!options.gameFolder.empty()) {
        for (const char* data : {"Textures", "SFX", "Music", "Levels", "Fonts"}) {
            std::error_code ec;
            // A data folder that does not exist is skipped, and the error code overloads keep a
            // failed check or link from throwing.
            if (std::filesystem::exists(options.gameFolder / data, ec)) {
                std::filesystem::create_directory_symlink(options.gameFolder / data, folder.Path() / data,
                                                          ec);
            }
        }
    }
    std::unique_ptr<plat::Drivers> drivers;
    ReplayRecorder* recorder = nullptr;
    if (options.recorded) {
        auto wrapped = std::make_unique<ReplayRecorder>(plat::MakeDriverSet("record"));
        // Taken before the move; `drivers` owns the recorder from then on, and this pointer is
        // just a view of it.
        recorder = wrapped.get();
        drivers = std::make_unique<plat::Drivers>(std::move(wrapped));
    } else {
        drivers = std::make_unique<plat::Drivers>("record");
    }
    auto& fakes = recorder ? static_cast<plat::RecordDrivers&>(recorder->Inner()) : *drivers->Record();
    // Set before the program objects are built, so start-up already sees the recorded calendar
    // time and focus.
    fakes.calendarTime = stream.calendarTime;
    fakes.shell.focusAtCreation = stream.focusedAtCreation;
    {
        ProgramObjects objects(*drivers);
        ReplayFeeder feeder(stream, fakes);
        Hasher device;
        // The fold before turn 0 takes in the start-up commands, and each later one the frame just
        // finished. It runs before the caller's hook, so commands caused by the hook count towards
        // the next fold.
        feeder.beforeTurn = [&](int turn) {
            FoldDevice(objects.app.renderer, device);
            if (options.beforeTurn) {
                options.beforeTurn(turn, objects);
            }
        };
        feeder.afterLast = [&] {
            FoldDevice(objects.app.renderer, device);
            result.deviceHash = device.Get();
            result.worldHash = HashWorld(objects);
            result.ran = true;
        };
        // Returns when the game's loop ends. If that happens before the stream runs out, afterLast
        // has not run: `ran` stays false, both hashes stay 0, and `turns` tells how far it got.
        GameMain(objects.app, plat::CurrentShell());
        result.turns = feeder.TurnsFed();
        result.frames = objects.app.frameCount;
    }
    // Read after the program objects are destroyed but while `drivers` still keeps the recorder
    // alive, so the stream also holds the events that came after the last turn.
    if (recorder) {
        *options.recorded = recorder->Stream();
    }
    return result;
}
