#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "ui/screens/PauseMenu.h"

class Application;

using CommandCallback = void (*)(Application&);

// Command flag: fire at every poll while the key is held (otherwise once, on release).
constexpr uint32_t RepeatWhileHeld = 1;

// A key command: a named action bound to one keyboard key.
struct Command {
    Command(CommandCallback cb, int32_t key, const char* name, uint32_t flags);

    CommandCallback callback;
    int32_t key;  // compared unsigned; -1 = no key
    uint32_t flags;
    char name[128];
};

// The commands, ordered by key code as registered, at most one per key code. A rebinding changes
// a command's key in place and keeps the order.
class CommandSet {
  public:
    // False (and nothing added) when a command already holds the key code.
    bool Insert(std::unique_ptr<Command> command);
    void Clear() { items.clear(); }
    size_t Size() const { return items.size(); }
    Command* Find(std::string_view name) const;

    auto begin() const { return items.begin(); }
    auto end() const { return items.end(); }

  private:
    std::vector<std::unique_ptr<Command>> items;
};

// The key code of a "DIK_" name (exact, with case), or -1.
int32_t KeyCodeFromName(std::string_view name);

constexpr float CommandPollInterval = 0.02f;

void OnEscapeCommand(Application& app);
void OpenEscapeMenu();
