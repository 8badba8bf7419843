/*
 * Turns keyboard state into named game commands. RegisterCommands fills the command set, a binding
 * file may then change keys in place, and PollCommands asks the keyboard of gInput which commands
 * fire and runs their callbacks. Registering clears the set, so bindings have to be read after it.
 * ExecuteCommand runs a command by key code without looking at the keyboard. The escape callback
 * leads to the pause menu, which is created through a hook.
 */
#include "app/Commands.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

#include "app/Application.h"
#include "app/InputManager.h"
#include "base/Debug.h"
#include "base/Hooks.h"
#include "base/Services.h"
#include "base/Timer.h"
#include "platform/api/Files.h"
#include "ui/screens/LevelFlow.h"
#include "world/PlayerState.h"

namespace {

struct KeyName {
    const char* name;
    int32_t code;
};

constexpr KeyName kKeyNames[] = {
    {"DIK_A", 30},        {"DIK_B", 48},         {"DIK_C", 46},          {"DIK_D", 32},
    {"DIK_E", 18},        {"DIK_F", 33},         {"DIK_G", 34},          {"DIK_H", 35},
    {"DIK_I", 23},        {"DIK_J", 36},         {"DIK_K", 37},          {"DIK_L", 38},
    {"DIK_M", 50},        {"DIK_N", 49},         {"DIK_O", 24},          {"DIK_P", 25},
    {"DIK_Q", 16},        {"DIK_R", 19},         {"DIK_S", 31},          {"DIK_T", 20},
    {"DIK_U", 22},        {"DIK_V", 47},         {"DIK_W", 17},          {"DIK_X", 45},
    {"DIK_Y", 21},        {"DIK_Z", 44},         {"DIK_1", 2},           {"DIK_2", 3},
    {"DIK_3", 4},         {"DIK_4", 5},          {"DIK_5", 6},           {"DIK_6", 7},
    {"DIK_7", 8},         {"DIK_8", 9},          {"DIK_9", 10},          {"DIK_0", 11},
    {"DIK_SLASH", 53},    {"DIK_BACKSLASH", 43}, {"DIK_BACK", 14},       {"DIK_SPACE", 57},
    {"DIK_PERIOD", 52},   {"DIK_COMMA", 51},     {"DIK_APOSTROPHE", 40}, {"DIK_ESCAPE", 1},
    {"DIK_MINUS", 12},    {"DIK_EQUALS", 13},    {"DIK_TAB", 15},        {"DIK_LBRACKET", 26},
    {"DIK_RBRACKET", 27}, {"DIK_RETURN", 28},    {"DIK_LCONTROL", 29},   {"DIK_SEMICOLON", 39},
    {"DIK_GRAVE", 41},    {"DIK_LSHIFT", 42},    {"DIK_RSHIFT", 54},     {"DIK_MULTIPLY", 55},
    {"DIK_LMENU", 56},    {"DIK_CAPITAL", 58},   {"DIK_F1", 59},         {"DIK_F2", 60},
    {"DIK_F3", 61},       {"DIK_F4", 62},        {"DIK_F5", 63},         {"DIK_F6", 64},
    {"DIK_F7", 65},       {"DIK_F8", 66},        {"DIK_F9", 67},         {"DIK_F10", 68},
    {"DIK_NUMLOCK", 69},  {"DIK_SCROLL", 70},    {"DIK_NUMPAD7", 71},    {"DIK_NUMPAD8", 72},
    {"DIK_NUMPAD9", 73},  {"DIK_SUBTRACT", 74},  {"DIK_NUMPAD4", 75},    {"DIK_NUMPAD5", 76},
    {"DIK_NUMPAD6", 77},  {"DIK_ADD", 78},       {"DIK_NUMPAD1", 79},    {"DIK_NUMPAD2", 80},
    {"DIK_NUMPAD3", 81},  {"DIK_NUMPAD0", 82},   {"DIK_DECIMAL", 83},    {"DIK_F11", 87},
    {"DIK_F12", 88},      {"DIK_RCONTROL", 157}, {"DIK_PAUSE", 197},     {"DIK_HOME", 199},
    {"DIK_UP", 200},      {"DIK_PRIOR", 201},    {"DIK_LEFT", 203},      {"DIK_RIGHT", 205},
    {"DIK_END", 207},     {"DIK_DOWN", 208},     {"DIK_NEXT", 209},      {"DIK_INSERT", 210},
    {"DIK_DELETE", 211},
};
// Adding or removing a name must change this count too, so an accidental edit of the table fails
// to build.
static_assert(std::size(kKeyNames) == 97);

// The longest text Command::name can hold beside its terminator; a longer word could never match a
// command.
constexpr size_t kMaxWord = 127;

// The next white-space separated word; words too long for a name are passed over.
bool ReadWord(std::istream& in, std::string& word) {
    while (in >> word) {
        if (word.size() <= kMaxWord) {
            return true;
        }
    }
    // A read at the end of input can leave the previous word in place. Without the clear, a last
    // name with no key would take the key of the pair before it.
    word.clear();
    return false;
}

}  // namespace

Command::Command(CommandCallback cb, int32_t k, const char* n, uint32_t f) : callback(cb), key(k), flags(f) {
    // strncpy writes no terminator when it cuts a long name; the zero fill supplies it, and leaves
    // a null name empty.
    std::memset(name, 0, sizeof name);
    if (n) {
        std::strncpy(name, n, sizeof name - 1);
    }
}

bool CommandSet::Insert(std::unique_ptr<Command> command) {
    // As unsigned, -1 becomes 4294967295, so a command without a key sorts last, and a second one
    // is refused as a duplicate.
    uint32_t key = static_cast<uint32_t>(command->key);
    for (const auto& c : items) {
        if (static_cast<uint32_t>(c->key) == key) {
            return false;
        }
    }
    // The first larger key marks the place: with 1 and 30 present, 18 goes in before 30.
    auto at = std::find_if(items.begin(), items.end(),
                           [key](const auto& c) { return static_cast<uint32_t>(c->key) > key; });
    items.insert(at, std::move(command));
    return true;
}

// The set keeps ownership; the pointer survives later inserts, since only the unique_ptrs move,
// but not Clear.
Command* CommandSet::Find(std::string_view name) const {
    for (const auto& c : items) {
        if (name == c->name) {
            return c.get();
        }
    }
    return nullptr;
}

int32_t KeyCodeFromName(std::string_view name) {
    for (const KeyName& k : kKeyNames) {
        if (name == k.name) {
            return k.code;
        }
    }
    return -1;
}

void Application::RegisterCommands() {
    commands.Clear();
    commands.Insert(std::make_unique<Command>(OnEscapeCommand, plat::input::key::Escape, "C_EscapeMenu", 0));
}

bool Application::LoadCommandBindings(const char* path) {
    std::ifstream in;
    if (!plat::OpenRead(in, path)) {
        DebugPrint((std::string(path) + (plat::FileExists(path) ? " cannot be read" : " is missing") +
                    "; the built-in keys stay")
                       .c_str());
        return false;
    }
    ReadCommandBindings(in);
    return true;
}

void Application::ReadCommandBindings(std::istream& in) {
    std::string name, keyName;
    while (ReadWord(in, name)) {
        bool more = ReadWord(in, keyName);
        if (Command* c = commands.Find(name)) {
            // An unknown key name gives -1, which switches the command off in PollCommands.
            // Writing the key directly bypasses Insert's duplicate check.
            c->key = KeyCodeFromName(keyName);
        }
        if (!more) {
            break;
        }
    }
}

void Application::PollCommands() {
    if (!timer || !gInput) {
        return;
    }
    float now = timer->GetTime();
    // The interval must be exceeded: after a poll at 1.000, a frame at 1.016 is skipped and one at
    // 1.033 polls.
    if (!(now - lastCommandPoll > CommandPollInterval)) {
        return;
    }
    lastCommandPoll = now;
    KeyboardInput& keyboard = gInput->keyboard;
    for (const auto& c : commands) {
        if (c->key == -1) {
            continue;
        }
        // WasKeyReleased also notes presses and uses up the release, so it has to run at each
        // poll, even for a command without a callback.
        bool fire =
            (c->flags & RepeatWhileHeld) ? keyboard.IsKeyDown(c->key) : keyboard.WasKeyReleased(c->key);
        if (fire && c->callback) {
            // The callback runs inside the loop over the set, so it must not insert or clear
            // commands.
            c->callback(*this);
        }
    }
}

void Application::ExecuteCommand(int32_t key) {
    for (const auto& c : commands) {
        if (c->key == key) {
            if (c->callback) {
                c->callback(*this);
            }
            return;
        }
    }
}

void OnEscapeCommand(Application&) {
    // Only a running level pauses this way, and never over another screen that paused it; a pause
    // with nothing on screen to end it is not left standing.
    const bool paused = gServices && gServices->IsPaused();
    if (gPlayerState && gPlayerState->LevelRunning && (!paused || !AnyScreenOpen())) {
        OpenEscapeMenu();
    }
}

void OpenEscapeMenu() {
    if (PauseMenuOpen || !gHooks.CreatePauseMenu) {
        return;
    }
    // Set before the hook runs, so a nested call during creation returns early instead of building
    // a second menu.
    PauseMenuOpen = true;
    gHooks.CreatePauseMenu();
}
