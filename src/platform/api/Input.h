#pragma once
#include <cstdint>
#include <memory>

// Keyboard, mouse and game controller, read as immediate state once per frame. Keys are numbered
// by the game's key codes (positional scan codes, extended keys with bit 7), so every keyboard
// layout plays alike.
namespace plat::input {

enum class Result { Ok, InputLost, NotAcquired, Failed };

inline bool Succeeded(Result r) {
    return r == Result::Ok;
}

// Relative motion and wheel, then four button bytes; 0x80 = held.
struct MouseState {
    int32_t dx = 0, dy = 0, dz = 0;
    uint8_t buttons[4] = {0, 0, 0, 0};
};

struct JoyState {
    int32_t axes[8] = {};
    uint32_t pov[4] = {};
    uint8_t buttons[128] = {};
};

class Keyboard {
  public:
    virtual ~Keyboard() = default;
    virtual Result Acquire() = 0;
    virtual Result Unacquire() = 0;
    // 256 bytes, bit 7 set = held.
    virtual Result GetState(uint8_t keys[256]) = 0;
};

class Mouse {
  public:
    virtual ~Mouse() = default;
    virtual Result Acquire() = 0;
    virtual Result Unacquire() = 0;
    virtual Result GetState(MouseState& state) = 0;
};

class Joystick {
  public:
    virtual ~Joystick() = default;
    virtual Result Poll() = 0;
    virtual Result Acquire() = 0;
    virtual Result Unacquire() = 0;
    virtual Result GetState(JoyState& state) = 0;
};

// Where the devices come from. The real one reads SDL; tests install a FakeInput.
class Backend {
  public:
    virtual ~Backend() = default;
    virtual Result Init() = 0;
    virtual Result CreateKeyboard(std::unique_ptr<Keyboard>& out) = 0;
    virtual Result CreateMouse(std::unique_ptr<Mouse>& out) = 0;
    // The first attached controller with its axes ranged to axisMin..axisMax; null when none.
    virtual std::unique_ptr<Joystick> OpenFirstJoystick(int axisMin, int axisMax) = 0;
};

// The installed drivers' backend (platform/api/Drivers.h).
Backend& CurrentBackend();

// Key codes the game refers to by name.
namespace key {
constexpr int Escape = 1, K1 = 2, K2 = 3, K9 = 10, K0 = 11, Minus = 12, Back = 14, Tab = 15;
constexpr int Q = 16, W = 17, E = 18, R = 19, T = 20, Y = 21, U = 22, I = 23, O = 24, P = 25;
constexpr int Return = 28, LControl = 29;
constexpr int A = 30, S = 31, D = 32, F = 33, G = 34, H = 35, J = 36, K = 37, L = 38;
constexpr int Apostrophe = 40, LShift = 42, Backslash = 43;
constexpr int Z = 44, X = 45, C = 46, V = 47, B = 48, N = 49, M = 50, Comma = 51, Period = 52;
constexpr int Slash = 53, RShift = 54, Space = 57;
constexpr int Up = 200, Left = 203, Right = 205, Down = 208, Delete = 211;
}  // namespace key

}  // namespace plat::input
