#pragma once
#include <cstdint>
#include <memory>

#include "platform/api/Input.h"

namespace plat::input {

// The SDL backend over the shell's main window.
std::unique_ptr<Backend> CreateSdlBackend();

// Test aid: an SDL virtual controller, so the joystick path runs with no device attached.
bool AttachVirtualJoystick(int axes, int buttons, int hats);
bool SetVirtualJoystickAxis(int axis, int16_t value);
void DetachVirtualJoystick();

// The key code of an SDL scancode number, or 0 for keys the game has no code for.
int KeyCodeFromScancode(int scancode);

}  // namespace plat::input
