#pragma once
#include <string>
#include <string_view>

struct LevelExitRequest;

// The title screen and every path that starts, leaves or changes a level. All are button
// callbacks; the results say whether a saved position was at hand and are not read.
float ShowMainMenu(void* user);
float QuitGame(void* user);
float StartAtHomeBase(void* user);
// -1 when the player has no saved position.
float ResumeSavedLevel(void* user);
// Writes the player's copy of the running level and the player's state; -1 when no saved
// position was recorded (the grotto and the title level record none).
float SaveCurrentLevel(void* user);
float EnterGrotto(void* user);
// user: a LevelExitRequest the callee owns and deletes.
float ProgressToLevel(void* request);

// Every level load first closes the screens of the level being left; the HUD is rebuilt by the
// start itself, and a menu whose button runs the load is only flagged, so it goes after its
// callbacks.
void CloseLeftoverScreens();
// A screen other than the HUD is up, one the player can click to go on.
bool AnyScreenOpen();
// The steps after a level has loaded: the backdrop on the hero, the game mouse, the HUD, the
// level's intro panel (pausing) when it has intro text, and the running level's path.
void EnterLoadedLevel(const std::string& levelPath);

// The level-end zone's request: a panel with its text and a button leading on to its level.
void ShowLevelExitPanel(const LevelExitRequest& request);

constexpr const char* kTitleLevel = "Levels\\Default";
constexpr const char* kHomeBase = "Levels\\HomeBase";
constexpr const char* kGrotto = "Levels\\Grotto";
