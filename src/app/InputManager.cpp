/*
 * Reads the keyboard, the mouse and an optional joystick through the platform backend, and answers
 * queries about keys, typed text and clicks. Setup creates the devices, Update polls them, and the
 * queries work on the state last copied. Key releases and clicks are found by noting a press in
 * one query and reporting its end in a later one, so the queries must be repeated, and a reported
 * release is used up. The cursor and pending clicks live in globals, with the cursor scaled to the
 * logical screen.
 */
#include "app/InputManager.h"

#include <cstring>

#include "app/Application.h"
#include "app/Window.h"
#include "base/Debug.h"
#include "platform/api/Shell.h"

using plat::input::Result;
namespace key = plat::input::key;

InputManager* gInput = nullptr;
// Starts outside the logical screen, so it points at nothing there until a first position is
// stored.
ScreenPoint CursorPosition{-99, -99};
ScreenPoint ClickPressPosition{0, 0};
bool ClickPending[2] = {false, false};

int InputResultCode(Result r) {
    switch (r) {
        case Result::Ok:
            return 0;
        case Result::InputLost:
            return -3;
        case Result::NotAcquired:
            return -2;
        case Result::Failed:
            return -1;
    }
    // Reached only by a value outside the enumeration, which counts as a plain failure.
    return -1;
}

// ---- keyboard -----------------------------------------------------------------------------

void KeyboardInput::Poll() {
    if (!device) {
        return;
    }
    // Read into a local buffer first, so a failed read leaves the last good key state untouched.
    uint8_t fresh[256];
    Result r = device->GetState(fresh);
    if (r == Result::InputLost) {
        if (device->Acquire() != Result::Ok) {
            return;
        }
        r = device->GetState(fresh);
    } else if (r == Result::NotAcquired) {
        // Without input focus no acquire is tried. Otherwise the device is acquired and read once
        // more, with a single retry per poll.
        if (!HasInputFocus() || device->Acquire() != Result::Ok) {
            return;
        }
        r = device->GetState(fresh);
    }
    if (r == Result::Ok) {
        std::memcpy(keys, fresh, sizeof keys);
    }
}

bool KeyboardInput::IsKeyDown(int key) const {
    // The high bit marks a key as down. The range check lets callers pass -1 for no key.
    return key >= 0 && key < 256 && (keys[key] & 0x80);
}

bool KeyboardInput::WasKeyReleased(int key) {
    if (key < 0 || key >= 256) {
        return false;
    }
    if (keys[key] & 0x80) {
        // The press is noted only when a query sees it. The latch belongs to the key, not the
        // caller, so the first query after the release gets the true result and later ones get
        // false.
        releaseLatch[key] = 1;
        return false;
    }
    if (releaseLatch[key] == 1) {
        releaseLatch[key] = 0;
        return true;
    }
    return false;
}

// False means the text is full, not that the key was idle, so callers can stop at once. The limit
// is tested before the key, which leaves a release pending when there is no room.
bool KeyboardInput::Append(int k, char c, size_t& length) {
    if (length >= static_cast<size_t>(kTextLimit)) {
        return false;
    }
    if (WasKeyReleased(k)) {
        text[length++] = c;
        text[length] = '\0';
    }
    return true;
}

namespace {
// A..Z in letter order, as the text entry tests them.
constexpr int kLetterKeys[26] = {key::A, key::B, key::C, key::D, key::E, key::F, key::G, key::H, key::I,
                                 key::J, key::K, key::L, key::M, key::N, key::O, key::P, key::Q, key::R,
                                 key::S, key::T, key::U, key::V, key::W, key::X, key::Y, key::Z};
}  // namespace

void KeyboardInput::UpdateTextEntry() {
    // This mode wipes the text at every call until someone changes textMode; it does not reset
    // itself.
    if (textMode == TextModeClear) {
        std::memset(text, 0, sizeof text);
        return;
    }
    if (textMode != TextModeAppend) {
        return;
    }
    size_t length = strnlen(text, kTextLimit);
    text[length] = '\0';
    // Every character checks the limit: several keys may be released in one frame.
    if (IsKeyDown(key::LShift) || IsKeyDown(key::RShift)) {
        if (!Append(key::Apostrophe, '"', length) || !Append(key::Slash, '?', length) ||
            !Append(key::K1, '!', length)) {
            return;
        }
        for (int i = 0; i < 26; ++i) {
            if (!Append(kLetterKeys[i], static_cast<char>('A' + i), length)) {
                return;
            }
        }
        Append(key::Space, ' ', length);
        return;
    }
    for (int i = 0; i < 26; ++i) {
        if (!Append(kLetterKeys[i], static_cast<char>('a' + i), length)) {
            return;
        }
    }
    for (int d = 1; d <= 10; ++d) {  // 1..9 then 0, codes 2..11
        // For d = 10 the code is K1 + 9 and the character is '0' + 10 % 10, which is '0'.
        if (!Append(key::K1 + d - 1, static_cast<char>('0' + d % 10), length)) {
            return;
        }
    }
    if (length >= static_cast<size_t>(kTextLimit)) {
        return;
    }
    // When the slash counts, the backslash is not queried, so its own pending release waits for
    // the next call.
    if (WasKeyReleased(key::Slash) || WasKeyReleased(key::Backslash)) {
        text[length++] = '/';
        text[length] = '\0';
    }
    if (length >= static_cast<size_t>(kTextLimit)) {
        return;
    }
    // The key is queried before the length, so a release on empty text is still used up. The other
    // order would keep it pending and delete a character typed later.
    if (WasKeyReleased(key::Back) && length > 0) {
        text[--length] = '\0';
    }
    if (!Append(key::Space, ' ', length) || !Append(key::Period, '.', length) ||
        !Append(key::Comma, ',', length)) {
        return;
    }
    Append(key::Apostrophe, '\'', length);
}

void KeyboardInput::SetText(const char* s) {
    if (!s) {
        s = "";
    }
    // Longer text is cut to 2048 characters, leaving the array's last byte for the terminator.
    size_t n = strnlen(s, kTextLimit);
    std::memcpy(text, s, n);
    text[n] = '\0';
}

// ---- mouse --------------------------------------------------------------------------------

void MouseInput::Poll() {
    if (!device) {
        return;
    }
    plat::input::MouseState fresh = state;
    Result r = device->GetState(fresh);
    switch (r) {
        case Result::Ok:
            state = fresh;
            UpdateCursorPosition();
            break;
        case Result::InputLost:
            if (device->Acquire() == Result::Ok && device->GetState(fresh) == Result::Ok) {
                state = fresh;
            }
            break;
        case Result::NotAcquired:
            // Out of focus, or focus back but not re-acquired: only the cursor is refreshed.
            if (!HasInputFocus() || device->Acquire() != Result::Ok) {
                UpdateCursorPosition();
            } else if (device->GetState(fresh) == Result::Ok) {
                state = fresh;
            }
            break;
        case Result::Failed:
            break;
    }
}

bool MouseInput::WasClicked(int b) {
    // Only these two buttons have an entry in ClickPending.
    if (b != 0 && b != 1) {
        return false;
    }
    if (IsHeld(b)) {
        // Only the first query of a hold stores the position; later ones must not move it, or a
        // drag would pass as a click.
        if (!ClickPending[b]) {
            ClickPending[b] = true;
            ClickPressPosition = CursorPosition;
        }
        return false;
    }
    if (ClickPending[b]) {
        // Cleared before the distance test, so a release too far away is dropped rather than
        // reported later.
        ClickPending[b] = false;
        ScreenPoint p = ClickPressPosition;
        ScreenPoint c = CursorPosition;
        // Both bounds are strict: a press at x = 100 counts for a release from 81 to 119, but not
        // at 80 or 120.
        return p.x > c.x - ClickTolerance && p.x < c.x + ClickTolerance && p.y > c.y - ClickTolerance &&
               p.y < c.y + ClickTolerance;
    }
    return false;
}

ScreenPoint GetMousePosition() {
    return CursorPosition;
}

// Changes only the stored position; the next cursor refresh overwrites it.
void SetMousePosition(int x, int y) {
    CursorPosition = ScreenPoint{x, y};
}

void UpdateCursorPosition() {
    plat::Shell& shell = plat::CurrentShell();
    plat::Point cursor = shell.CursorPos();
    plat::Rect rect = shell.MainWindowRect();
    // Desktop coordinates become relative to the window's corner, below its caption. Nothing is
    // clamped, so a cursor outside gives negative or large values.
    int x = cursor.x - rect.left;
    int y = cursor.y - rect.top - plat::kCaptionHeight;
    int w = rect.right - rect.left;
    int h = rect.bottom - rect.top - plat::kCaptionHeight;
    // A degenerate rectangle would divide by zero; keep the unscaled position then.
    if (!(w == 800 || h == 630) && w > 0 && h > 0) {
        // With w = 1600 and h = 1200, the point 400, 300 becomes 200, 150. The 64-bit product
        // cannot overflow before the division.
        x = static_cast<int>(int64_t{x} * 800 / w);
        y = static_cast<int>(int64_t{y} * 600 / h);
    }
    CursorPosition = ScreenPoint{x, y};
}

void ResetMouseGlobals() {
    CursorPosition = ScreenPoint{-99, -99};
    ClickPressPosition = ScreenPoint{0, 0};
    ClickPending[0] = ClickPending[1] = false;
}

// ---- joystick -----------------------------------------------------------------------------

void JoystickInput::Poll() {
    if (!device) {
        return;
    }
    // The state is fetched only after a successful poll; otherwise the last one stays.
    if (device->Poll() == Result::Ok) {
        device->GetState(state);
    } else {
        device->Acquire();  // once a frame; a lost controller is tried again next frame
    }
}

// ---- the manager --------------------------------------------------------------------------

InputManager::~InputManager() {
    Release();
}

void InputManager::Update() {
    keyboard.Poll();
    mouse.Poll();
    joystick.Poll();
}

void InputManager::Release() {
    // Each device is checked for null, so repeated calls do nothing more, and Setup and the
    // destructor can both rely on it.
    interfaceReady = false;
    if (joystick.device) {
        joystick.device->Unacquire();
        joystick.device.reset();
    }
    if (mouse.device) {
        mouse.device->Unacquire();
        mouse.device.reset();
    }
    if (keyboard.device) {
        keyboard.device->Unacquire();
        keyboard.device.reset();
    }
}

int InputManager::Setup() {
    plat::input::Backend& backend = plat::input::CurrentBackend();
    // A repeated set-up starts from nothing instead of holding old devices.
    Release();

    Result r = backend.Init();
    if (r != Result::Ok) {
        DebugPrint("Failed on DI Object Creation");
        DebugPrint("DirectInput setup failed");
        return InputResultCode(r);
    }
    interfaceReady = true;

    r = backend.CreateKeyboard(keyboard.device);
    if (r != Result::Ok) {
        DebugPrint("crashed on key device creation");
    } else if ((r = keyboard.device->Acquire()) != Result::Ok) {
        DebugPrint("crashed on acquire keyboard");
    }
    if (r != Result::Ok) {
        DebugPrint("Failed on Keyboard Setup");
        DebugPrint("DirectInput Keyboard setup failed");
        // Release leaves r alone, so the code returned is still that of the failing step.
        Release();
        return InputResultCode(r);
    }
    DebugPrint("INITIALIZED KEYBOARD SUPPORT");

    r = backend.CreateMouse(mouse.device);
    if (r == Result::Ok) {
        r = mouse.device->Acquire();
    }
    if (r != Result::Ok) {
        DebugPrint("Failed on Mouse Setup");
        DebugPrint("DirectInput Mouse setup failed");
        Release();
        return InputResultCode(r);
    }

    // The controller is optional: finding none still returns 0, and JoystickInput::Poll then does
    // nothing.
    joystick.device = backend.OpenFirstJoystick(-1000, 1000);
    if (joystick.device) {
        DebugPrint("INITIALIZED JOYSTICK SUPPORT");
    }
    return 0;
}

int Application::InitInput() {
    return gInput ? gInput->Setup() : -1;
}
