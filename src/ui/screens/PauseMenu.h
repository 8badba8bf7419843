#pragma once
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/ScreenQuad.h"

class Panel;

// Set while a pause menu is up, so Escape opens no second one.
extern bool PauseMenuOpen;

// Holds the pause panel; the panel itself belongs to the MenuManager.
struct PauseMenu {
    PauseMenu();
    Panel* panel = nullptr;
};

// Builds the pause menu, pausing the game.
void CreatePauseMenu();
// Closes the pause menu's holder (user: the holder) and clears PauseMenuOpen.
float ClosePauseMenu(void* holder);
float UnpauseGame(void* user);
// Closes a menu (user: the Menu) at the MenuManager's next reaping.
float CloseMenu(void* menu);

// The sound and music volume steps of the player, each 0..10.
class OptionsMenu : public Menu {
  public:
    OptionsMenu(const char* title, int x, int y);
    bool OnMouseInside(float dt, const int point[2]) override;
    bool Draw() override;

    ScreenQuad background, soundFill, musicFill, soundTrack, musicTrack;
};

float ShowOptionsMenu(void* user);
float SoundVolumeUp(void* user);
float SoundVolumeDown(void* user);
float MusicVolumeUp(void* user);
float MusicVolumeDown(void* user);
