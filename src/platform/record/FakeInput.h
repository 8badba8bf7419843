#pragma once
#include <cstdint>
#include <memory>

#include "platform/api/Input.h"

namespace plat::input {

// Backend for tests: state and results set by hand. Devices read it live.
class FakeInput : public Backend {
  public:
    Result Init() override { return initResult; }
    Result CreateKeyboard(std::unique_ptr<Keyboard>& out) override;
    Result CreateMouse(std::unique_ptr<Mouse>& out) override;
    std::unique_ptr<Joystick> OpenFirstJoystick(int axisMin, int axisMax) override;

    void Press(int key) { keys[key & 0xFF] = 0x80; }
    void Release(int key) { keys[key & 0xFF] = 0; }

    Result initResult = Result::Ok;
    Result keyboardCreateResult = Result::Ok;
    Result mouseCreateResult = Result::Ok;
    // Answers of GetState and Acquire while set; Ok reads the state below.
    Result keyboardState = Result::Ok;
    Result mouseState = Result::Ok;
    Result acquireResult = Result::Ok;
    bool joystickAttached = false;
    uint8_t keys[256] = {};
    MouseState mouse;
    JoyState joy;
    int keyboardsCreated = 0, miceCreated = 0, liveDevices = 0, acquires = 0;
};

}  // namespace plat::input
