/*
 * Implements the game's keyboard, mouse and joystick devices on SDL's polled state. The backend
 * makes the devices; keyboard and mouse need the main window and can be read only while acquired
 * and focused, whereas the joystick depends on being attached. Mouse wheel motion is the exception
 * to polling: an event observer gathers it between reads. A separate set of functions drives one
 * virtual controller through the same joystick path, sharing the SDL joystick subsystem with the
 * backend.
 */
#include "platform/sdl/SdlInput.h"

#include <algorithm>
#include <cstring>

#include "platform/sdl/SdlInternal.h"

namespace plat::input {

namespace {

// Game key codes by SDL scancode: the physical position of the key, as PC scan codes number it.
struct ScanPair {
    SDL_Scancode scancode;
    uint8_t code;
};

// Searched from the front by KeyCodeFromScancode and turned into a direct lookup by SdlKeyboard.
// Codes fit a byte and none is 0, which leaves 0 free to mean "no code". Two scancodes may share a
// code: BACKSLASH and NONUSHASH both give 43.
constexpr ScanPair kScanTable[] = {
    {SDL_SCANCODE_ESCAPE, 1},
    {SDL_SCANCODE_1, 2},
    {SDL_SCANCODE_2, 3},
    {SDL_SCANCODE_3, 4},
    {SDL_SCANCODE_4, 5},
    {SDL_SCANCODE_5, 6},
    {SDL_SCANCODE_6, 7},
    {SDL_SCANCODE_7, 8},
    {SDL_SCANCODE_8, 9},
    {SDL_SCANCODE_9, 10},
    {SDL_SCANCODE_0, 11},
    {SDL_SCANCODE_MINUS, 12},
    {SDL_SCANCODE_EQUALS, 13},
    {SDL_SCANCODE_BACKSPACE, 14},
    {SDL_SCANCODE_TAB, 15},
    {SDL_SCANCODE_Q, 16},
    {SDL_SCANCODE_W, 17},
    {SDL_SCANCODE_E, 18},
    {SDL_SCANCODE_R, 19},
    {SDL_SCANCODE_T, 20},
    {SDL_SCANCODE_Y, 21},
    {SDL_SCANCODE_U, 22},
    {SDL_SCANCODE_I, 23},
    {SDL_SCANCODE_O, 24},
    {SDL_SCANCODE_P, 25},
    {SDL_SCANCODE_LEFTBRACKET, 26},
    {SDL_SCANCODE_RIGHTBRACKET, 27},
    {SDL_SCANCODE_RETURN, 28},
    {SDL_SCANCODE_LCTRL, 29},
    {SDL_SCANCODE_A, 30},
    {SDL_SCANCODE_S, 31},
    {SDL_SCANCODE_D, 32},
    {SDL_SCANCODE_F, 33},
    {SDL_SCANCODE_G, 34},
    {SDL_SCANCODE_H, 35},
    {SDL_SCANCODE_J, 36},
    {SDL_SCANCODE_K, 37},
    {SDL_SCANCODE_L, 38},
    {SDL_SCANCODE_SEMICOLON, 39},
    {SDL_SCANCODE_APOSTROPHE, 40},
    {SDL_SCANCODE_GRAVE, 41},
    {SDL_SCANCODE_LSHIFT, 42},
    {SDL_SCANCODE_BACKSLASH, 43},
    {SDL_SCANCODE_NONUSHASH, 43},
    {SDL_SCANCODE_Z, 44},
    {SDL_SCANCODE_X, 45},
    {SDL_SCANCODE_C, 46},
    {SDL_SCANCODE_V, 47},
    {SDL_SCANCODE_B, 48},
    {SDL_SCANCODE_N, 49},
    {SDL_SCANCODE_M, 50},
    {SDL_SCANCODE_COMMA, 51},
    {SDL_SCANCODE_PERIOD, 52},
    {SDL_SCANCODE_SLASH, 53},
    {SDL_SCANCODE_RSHIFT, 54},
    {SDL_SCANCODE_KP_MULTIPLY, 55},
    {SDL_SCANCODE_LALT, 56},
    {SDL_SCANCODE_SPACE, 57},
    {SDL_SCANCODE_CAPSLOCK, 58},
    {SDL_SCANCODE_F1, 59},
    {SDL_SCANCODE_F2, 60},
    {SDL_SCANCODE_F3, 61},
    {SDL_SCANCODE_F4, 62},
    {SDL_SCANCODE_F5, 63},
    {SDL_SCANCODE_F6, 64},
    {SDL_SCANCODE_F7, 65},
    {SDL_SCANCODE_F8, 66},
    {SDL_SCANCODE_F9, 67},
    {SDL_SCANCODE_F10, 68},
    {SDL_SCANCODE_NUMLOCKCLEAR, 69},
    {SDL_SCANCODE_SCROLLLOCK, 70},
    {SDL_SCANCODE_KP_7, 71},
    {SDL_SCANCODE_KP_8, 72},
    {SDL_SCANCODE_KP_9, 73},
    {SDL_SCANCODE_KP_MINUS, 74},
    {SDL_SCANCODE_KP_4, 75},
    {SDL_SCANCODE_KP_5, 76},
    {SDL_SCANCODE_KP_6, 77},
    {SDL_SCANCODE_KP_PLUS, 78},
    {SDL_SCANCODE_KP_1, 79},
    {SDL_SCANCODE_KP_2, 80},
    {SDL_SCANCODE_KP_3, 81},
    {SDL_SCANCODE_KP_0, 82},
    {SDL_SCANCODE_KP_PERIOD, 83},
    {SDL_SCANCODE_NONUSBACKSLASH, 86},
    {SDL_SCANCODE_F11, 87},
    {SDL_SCANCODE_F12, 88},
    {SDL_SCANCODE_KP_ENTER, 156},
    {SDL_SCANCODE_RCTRL, 157},
    {SDL_SCANCODE_KP_DIVIDE, 181},
    {SDL_SCANCODE_PRINTSCREEN, 183},
    {SDL_SCANCODE_RALT, 184},
    {SDL_SCANCODE_PAUSE, 197},
    {SDL_SCANCODE_HOME, 199},
    {SDL_SCANCODE_UP, 200},
    {SDL_SCANCODE_PAGEUP, 201},
    {SDL_SCANCODE_LEFT, 203},
    {SDL_SCANCODE_RIGHT, 205},
    {SDL_SCANCODE_END, 207},
    {SDL_SCANCODE_DOWN, 208},
    {SDL_SCANCODE_PAGEDOWN, 209},
    {SDL_SCANCODE_INSERT, 210},
    {SDL_SCANCODE_DELETE, 211},
    {SDL_SCANCODE_LGUI, 219},
    {SDL_SCANCODE_RGUI, 220},
    {SDL_SCANCODE_APPLICATION, 221},
};

// ---- SDL devices --------------------------------------------------------------------------

bool MainWindowFocused() {
    SDL_Window* w = sdl::MainWindow();
    return w && SDL_GetKeyboardFocus() == w;
}

// A foreground device: acquisition is lost whenever the window loses the focus, and reading an
// unacquired device reports so. Acquiring succeeds while the window exists.
class SdlForeground {
  protected:
    // Focus is not tested here, so acquiring succeeds in an unfocused window and the next read
    // then reports NotAcquired.
    Result AcquireNow() {
        if (!sdl::MainWindow()) {
            return Result::Failed;
        }
        acquired = true;
        return Result::Ok;
    }
    // Focus is checked at the moment of reading. Once a read has found it missing, the flag stays
    // down after the focus returns, until the caller acquires again.
    bool Readable() {
        if (!MainWindowFocused()) {
            acquired = false;
        }
        return acquired;
    }
    bool acquired = false;
};

class SdlKeyboard : public Keyboard, SdlForeground {
  public:
    // Inverts the table once so that GetState needs no search; scancodes not listed keep 0.
    SdlKeyboard() {
        for (const ScanPair& p : kScanTable) {
            codeOf[p.scancode] = p.code;
        }
    }
    Result Acquire() override { return AcquireNow(); }
    Result Unacquire() override {
        acquired = false;
        return Result::Ok;
    }
    // Fills keys by game code, not by scancode: 0x80 for held, 0 for the rest. On NotAcquired the
    // caller's array is left untouched. SDL's key state moves only when events are pumped, so two
    // reads with no pump between them give the same answer.
    Result GetState(uint8_t keys[256]) override {
        if (!Readable()) {
            return Result::NotAcquired;
        }
        int count = 0;
        const Uint8* state = SDL_GetKeyboardState(&count);
        std::memset(keys, 0, 256);
        // Keys are only ever set in this loop, never cleared, so when two scancodes share a code,
        // either one held is enough. Scancodes without a code are skipped, which leaves keys[0] at
        // 0.
        for (int sc = 0; sc < count && sc < SDL_NUM_SCANCODES; ++sc) {
            if (state[sc] && codeOf[sc]) {
                keys[codeOf[sc]] = 0x80;
            }
        }
        return Result::Ok;
    }

  private:
    uint8_t codeOf[SDL_NUM_SCANCODES] = {};
};

class SdlMouse : public Mouse, SdlForeground {
  public:
    SdlMouse() {
        // The callback captures this, so the object must stay at its address and the destructor
        // has to remove the observer before the memory goes. Wheel steps add up at 120 each: two
        // events of +1 and one of -1 leave 120 for the next GetState.
        observer = sdl::AddEventObserver([this](const SDL_Event& ev) {
            if (ev.type == SDL_MOUSEWHEEL) {
                wheel += ev.wheel.y * 120;
            }
        });
    }
    ~SdlMouse() override { sdl::RemoveEventObserver(observer); }
    Result Acquire() override {
        Result r = AcquireNow();
        if (r == Result::Ok) {
            // SDL reports relative motion since the previous call, so this call throws away what
            // built up before. The wheel is cleared for the same reason, as its observer keeps
            // counting while the device is not acquired.
            SDL_GetRelativeMouseState(nullptr, nullptr);  // motion counts from here
            wheel = 0;
        }
        return r;
    }
    Result Unacquire() override {
        acquired = false;
        return Result::Ok;
    }
    // Reading consumes the motion: dx, dy and dz cover the time since the last successful read or
    // acquire, so a second reader would see only what is left. Buttons are the current state and
    // can be read repeatedly.
    Result GetState(MouseState& s) override {
        if (!Readable()) {
            return Result::NotAcquired;
        }
        int dx = 0, dy = 0;
        SDL_GetRelativeMouseState(&dx, &dy);
        Uint32 b = SDL_GetMouseState(nullptr, nullptr);
        s.dx = dx;
        s.dy = dy;
        s.dz = wheel;
        wheel = 0;
        s.buttons[0] = (b & SDL_BUTTON_LMASK) ? 0x80 : 0;
        s.buttons[1] = (b & SDL_BUTTON_RMASK) ? 0x80 : 0;
        s.buttons[2] = (b & SDL_BUTTON_MMASK) ? 0x80 : 0;
        s.buttons[3] = (b & SDL_BUTTON_X1MASK) ? 0x80 : 0;
        return Result::Ok;
    }

  private:
    int observer = 0;
    int32_t wheel = 0;
};

// Owns the opened SDL handle and closes it on destruction. It has no acquired flag or focus test
// of its own; calls report InputLost once the device is detached.
class SdlJoystick : public Joystick {
  public:
    SdlJoystick(SDL_Joystick* j, int lo, int hi) : joy(j), axisMin(lo), axisMax(hi) {}
    ~SdlJoystick() override { SDL_JoystickClose(joy); }
    // Refreshes SDL's joystick state. GetState does no update itself, so call this first to read
    // fresh values.
    Result Poll() override {
        SDL_JoystickUpdate();
        return SDL_JoystickGetAttached(joy) ? Result::Ok : Result::InputLost;
    }
    Result Acquire() override { return SDL_JoystickGetAttached(joy) ? Result::Ok : Result::InputLost; }
    Result Unacquire() override { return Result::Ok; }
    Result GetState(JoyState& s) override {
        if (!SDL_JoystickGetAttached(joy)) {
            return Result::InputLost;
        }
        // Starting from a default JoyState means axes, hats and buttons the device lacks do not
        // keep values from an earlier read. The counts below are capped so that a device with more
        // controls cannot write past the limits used here.
        s = JoyState{};
        int axes = std::min(SDL_JoystickNumAxes(joy), 8);
        for (int i = 0; i < axes; ++i) {
            s.axes[i] = Scale(SDL_JoystickGetAxis(joy, i));
        }
        int hats = std::min(SDL_JoystickNumHats(joy), 4);
        for (int i = 0; i < hats; ++i) {
            s.pov[i] = HatToPov(SDL_JoystickGetHat(joy, i));
        }
        int buttons = std::min(SDL_JoystickNumButtons(joy), 128);
        for (int i = 0; i < buttons; ++i) {
            s.buttons[i] = SDL_JoystickGetButton(joy, i) ? 0x80 : 0;
        }
        return Result::Ok;
    }

  private:
    int32_t Scale(Sint16 v) const {
        // -32768..32767 onto axisMin..axisMax, the centre on the middle of the range
        int64_t span = int64_t{axisMax} - axisMin;
        // With a range of -1000..1000 the span is 2000: -32768 gives 0 and so -1000, 0 gives 32768
        // * 2000 / 65535 = 1000 and so 0, and 32767 gives 2000 and so 1000. The product is taken
        // in 64 bits because a wide range would overflow 32. axisMin must not exceed axisMax, or
        // the clamp is undefined.
        int64_t scaled = (int64_t{v} + 32768) * span / 65535 + axisMin;
        return static_cast<int32_t>(std::clamp<int64_t>(scaled, axisMin, axisMax));
    }
    // Angles are in hundredths of a degree, clockwise from up, so right is 9000. A centred hat
    // falls to the default, since 0 already means up.
    static uint32_t HatToPov(Uint8 hat) {
        switch (hat) {
            case SDL_HAT_UP:
                return 0;
            case SDL_HAT_RIGHTUP:
                return 4500;
            case SDL_HAT_RIGHT:
                return 9000;
            case SDL_HAT_RIGHTDOWN:
                return 13500;
            case SDL_HAT_DOWN:
                return 18000;
            case SDL_HAT_LEFTDOWN:
                return 22500;
            case SDL_HAT_LEFT:
                return 27000;
            case SDL_HAT_LEFTUP:
                return 31500;
            default:
                return 0xFFFFFFFFu;
        }
    }

    SDL_Joystick* joy;
    int axisMin, axisMax;
};

class SdlBackend : public Backend {
  public:
    // Gives back the one subsystem reference Init took. The last such release closes SDL's open
    // joysticks, so devices from OpenFirstJoystick should be destroyed before the backend.
    ~SdlBackend() override {
        if (joystickReady) {
            SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        }
    }
    // A missing joystick subsystem is not an error: keyboard and mouse still work, and
    // OpenFirstJoystick returns null. Calling again retries after a failure but takes no second
    // reference after a success.
    Result Init() override {
        if (!joystickReady) {
            joystickReady = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
        }
        return Result::Ok;
    }
    Result CreateKeyboard(std::unique_ptr<Keyboard>& out) override {
        if (!sdl::MainWindow()) {
            return Result::Failed;
        }
        out = std::make_unique<SdlKeyboard>();
        return Result::Ok;
    }
    Result CreateMouse(std::unique_ptr<Mouse>& out) override {
        if (!sdl::MainWindow()) {
            return Result::Failed;
        }
        out = std::make_unique<SdlMouse>();
        return Result::Ok;
    }
    std::unique_ptr<Joystick> OpenFirstJoystick(int axisMin, int axisMax) override {
        if (!joystickReady) {
            return nullptr;
        }
        SDL_JoystickUpdate();
        int count = SDL_NumJoysticks();
        for (int i = 0; i < count; ++i) {
            // A device that will not open is passed over for the next one. The handle now belongs
            // to the SdlJoystick.
            if (SDL_Joystick* j = SDL_JoystickOpen(i)) {
                return std::make_unique<SdlJoystick>(j, axisMin, axisMax);
            }
        }
        return nullptr;
    }

  private:
    bool joystickReady = false;
};

}  // namespace

std::unique_ptr<Backend> CreateSdlBackend() {
    return std::make_unique<SdlBackend>();
}

namespace {
SDL_Joystick* virtualJoy = nullptr;
int virtualIndex = -1;
}  // namespace

bool AttachVirtualJoystick(int axes, int buttons, int hats) {
    // The order matters: with a controller already attached, the test stops before a second
    // subsystem reference is taken. The reference is kept until DetachVirtualJoystick.
    if (virtualJoy || SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        return false;
    }
    virtualIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, axes, buttons, hats);
    if (virtualIndex < 0) {
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        return false;
    }
    virtualJoy = SDL_JoystickOpen(virtualIndex);
    return virtualJoy != nullptr;
}

// SDL applies the value at its next joystick update, so Poll has to run before GetState shows it.
bool SetVirtualJoystickAxis(int axis, int16_t value) {
    return virtualJoy && SDL_JoystickSetVirtualAxis(virtualJoy, axis, value) == 0;
}

void DetachVirtualJoystick() {
    if (virtualJoy) {
        SDL_JoystickClose(virtualJoy);
        virtualJoy = nullptr;
    }
    // Tested apart from the handle because attaching can succeed where opening fails; the device
    // and the subsystem reference still have to be released then. Resetting the index makes a
    // second call do nothing.
    if (virtualIndex >= 0) {
        SDL_JoystickDetachVirtual(virtualIndex);
        virtualIndex = -1;
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
}

// Takes a plain int, and a number outside SDL's range simply matches nothing.
int KeyCodeFromScancode(int scancode) {
    for (const ScanPair& p : kScanTable) {
        if (p.scancode == scancode) {
            return p.code;
        }
    }
    return 0;
}

}  // namespace plat::input
