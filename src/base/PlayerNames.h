#pragma once
#include <string>
#include <string_view>

// Player names become file and folder names (the save file, the per-player level copy), so one
// rule holds for every name, typed in or read from the player list.
constexpr size_t kLongestLevelPath = 64;  // no level folder of the game is longer
constexpr size_t kMaxPathLength = 260;

// True when the name may be used; otherwise why is filled with a short reason.
bool IsValidPlayerName(std::string_view name, std::string* why = nullptr);
size_t MaxPlayerNameLength();
// Two names that would name the same save file on a folder that ignores letter case.
bool IsSamePlayerName(std::string_view a, std::string_view b);
