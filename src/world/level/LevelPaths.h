#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// A file path is at most 259 characters; a level folder leaves room for "\colormap.bmp", a data
// folder for "\data.map".
constexpr size_t kMaxFilePath = 259;
constexpr size_t kMaxLevelFolder = 246;
constexpr size_t kMaxDataFolder = 250;

// The first run of decimal digits of the path, weighted from the right 1, 2, 3...; 0 without a
// digit. "7" is 7, "12" is 4, "123" is 10.
int LevelNumberFromPath(std::string_view path);

// What a level's folder says about the level. Only the level folder counts, never the player's
// copy folder inside it: a player's name must not turn a level into a grotto, change how hard
// its creatures are, or mark it as the title backdrop.
struct LevelFolderFacts {
    bool grotto = false;     // holds "Grotto"
    bool isDefault = false;  // holds "default" or "Default": the title backdrop, no save point
    int levelNumber = 0;     // LevelNumberFromPath of the folder
};
LevelFolderFacts DescribeLevelFolder(std::string_view levelFolder);

// "Levels\<one folder>", as the game writes it: the only form a level the game goes to takes (a
// zone's target, a saved level), so a level file cannot lead the game outside its folder.
bool IsLevelFolderPath(std::string_view path);

// A path read from a level file may only name a file under the game folder: relative, no ".."
// component, no drive, within maxLength characters and free of control characters. Either
// separator counts.
bool IsSafeLevelFilePath(std::string_view path, size_t maxLength = kMaxFilePath);
