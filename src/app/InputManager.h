#pragma once
#include <cstdint>
#include <memory>

#include "platform/api/Input.h"

// Text-entry modes of the keyboard, set by text boxes.
constexpr int32_t TextModeOff = 0;
constexpr int32_t TextModeAppend = 1;
constexpr int32_t TextModeClear = 2;
constexpr int kTextLimit = 2048;

class KeyboardInput {
  public:
    void Poll();
    bool IsKeyDown(int key) const;
    // True once after a key that an earlier query saw held is no longer held.
    bool WasKeyReleased(int key);
    void UpdateTextEntry();
    void SetText(const char* s);

    std::unique_ptr<plat::input::Keyboard> device;
    uint8_t keys[256] = {};
    uint8_t releaseLatch[256] = {};
    int32_t textMode = TextModeOff;
    char text[kTextLimit + 1] = {};

  private:
    bool Append(int key, char c, size_t& length);
};

class MouseInput {
  public:
    void Poll();
    // True once when the button is released close to where it was pressed.
    bool WasClicked(int button);
    bool IsHeld(int button) const { return button >= 0 && button < 4 && (state.buttons[button] & 0x80); }

    plat::input::MouseState state;
    std::unique_ptr<plat::input::Mouse> device;
};

class JoystickInput {
  public:
    void Poll();

    std::unique_ptr<plat::input::Joystick> device;
    plat::input::JoyState state;
};

// Keyboard, mouse and the optional controller, polled once a frame.
class InputManager {
  public:
    InputManager() = default;
    ~InputManager();
    InputManager(const InputManager&) = delete;
    InputManager& operator=(const InputManager&) = delete;

    void Update();
    // Sets up the backend and the three devices; 0 or the negative result of the first failing step.
    int Setup();
    // Releases the devices: the interface, then the controller, the mouse and the keyboard.
    void Release();

    KeyboardInput keyboard;
    MouseInput mouse;
    JoystickInput joystick;
    bool interfaceReady = false;
};

extern InputManager* gInput;

struct ScreenPoint {
    int x = 0, y = 0;
};

// Cursor position in the 800 x 600 logical screen; outside it means outside the drawing area.
extern ScreenPoint CursorPosition;
extern ScreenPoint ClickPressPosition;
extern bool ClickPending[2];
constexpr int ClickTolerance = 20;

ScreenPoint GetMousePosition();
void SetMousePosition(int x, int y);
void UpdateCursorPosition();
// Back to the values of program start, for tests.
void ResetMouseGlobals();

// Negative results of the set-up steps.
int InputResultCode(plat::input::Result r);
