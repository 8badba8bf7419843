#pragma once
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/ScreenQuad.h"

// The player list: five names at a time with two arrows, a highlight on the chosen one.
class PlayerSelectMenu : public Menu {
  public:
    PlayerSelectMenu(const char* title, int x, int y);
    ~PlayerSelectMenu() override;
    bool OnMouseInside(float dt, const int point[2]) override;
    bool Draw() override;
    void UpdateHighlight();

    ScreenQuad background, highlight;
    int scroll = 0;
};

// The player chosen in the list; outlives the window.
extern int SelectedPlayerIndex;
extern PlayerSelectMenu* CurrentPlayerSelectMenu;

float ShowPlayerSelectMenu(void* user);
float ScrollPlayerListUp(void* user);
float ScrollPlayerListDown(void* user);
float DeletePlayer(void* user);
float SelectPlayer(void* user);
float ShowNameEntry(void* user);
// user: the name entry's TextBox.
float AddPlayer(void* textBox);
