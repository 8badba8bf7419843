/*
 * Hands out keyboards, mice and joysticks that answer from the fields of the FakeInput that made
 * them. Each device keeps a reference to it, so a changed field shows at the next call. The
 * FakeInput must therefore outlive its devices, whose destructors still count down liveDevices.
 */
#include "platform/record/FakeInput.h"

#include <cstring>

namespace plat::input {

namespace {

class FakeKeyboard : public Keyboard {
  public:
    explicit FakeKeyboard(FakeInput& in) : source(in) { ++source.liveDevices; }
    ~FakeKeyboard() override { --source.liveDevices; }
    Result Acquire() override {
        // Counts attempts, including those answered with a failure.
        ++source.acquires;
        return source.acquireResult;
    }
    Result Unacquire() override { return Result::Ok; }
    Result GetState(uint8_t keys[256]) override {
        // While an error is set, the caller's buffer is left untouched.
        if (source.keyboardState != Result::Ok) {
            return source.keyboardState;
        }
        std::memcpy(keys, source.keys, 256);
        return Result::Ok;
    }

  private:
    FakeInput& source;
};

class FakeMouse : public Mouse {
  public:
    explicit FakeMouse(FakeInput& in) : source(in) { ++source.liveDevices; }
    ~FakeMouse() override { --source.liveDevices; }
    Result Acquire() override {
        ++source.acquires;
        return source.acquireResult;
    }
    Result Unacquire() override { return Result::Ok; }
    Result GetState(MouseState& state) override {
        if (source.mouseState != Result::Ok) {
            return source.mouseState;
        }
        state = source.mouse;
        return Result::Ok;
    }

  private:
    FakeInput& source;
};

// Here joystickAttached decides Poll and Acquire; acquireResult has no effect.
class FakeJoystick : public Joystick {
  public:
    explicit FakeJoystick(FakeInput& in) : source(in) { ++source.liveDevices; }
    ~FakeJoystick() override { --source.liveDevices; }
    Result Poll() override { return source.joystickAttached ? Result::Ok : Result::InputLost; }
    Result Acquire() override {
        ++source.acquires;
        return source.joystickAttached ? Result::Ok : Result::InputLost;
    }
    Result Unacquire() override { return Result::Ok; }
    // Succeeds even while detached, so a lost joystick shows only through Poll or Acquire.
    Result GetState(JoyState& state) override {
        state = source.joy;
        return Result::Ok;
    }

  private:
    FakeInput& source;
};

}  // namespace

// A set failure leaves out as it was and is not counted.
Result FakeInput::CreateKeyboard(std::unique_ptr<Keyboard>& out) {
    if (keyboardCreateResult != Result::Ok) {
        return keyboardCreateResult;
    }
    ++keyboardsCreated;
    // The new device is built before the one already in out is destroyed, so liveDevices briefly
    // counts both.
    out = std::make_unique<FakeKeyboard>(*this);
    return Result::Ok;
}

Result FakeInput::CreateMouse(std::unique_ptr<Mouse>& out) {
    if (mouseCreateResult != Result::Ok) {
        return mouseCreateResult;
    }
    ++miceCreated;
    out = std::make_unique<FakeMouse>(*this);
    return Result::Ok;
}

// The axis range is ignored: joy is handed out as set, so its values must already lie in the range
// the caller expects.
std::unique_ptr<Joystick> FakeInput::OpenFirstJoystick(int, int) {
    if (!joystickAttached) {
        return nullptr;
    }
    return std::make_unique<FakeJoystick>(*this);
}

}  // namespace plat::input
