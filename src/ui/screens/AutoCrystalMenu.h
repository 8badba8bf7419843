#pragma once
#include <cstdint>
#include <string>

#include "ui/toolkit/Menu.h"
#include "ui/toolkit/ScreenQuad.h"

class Panel;

// The automatic crystal use: which kind the player's state spends on its own (fire shards in
// lava mode, ice crystals in ice mode) and, on a vertical meter, the temperature share at which
// it does.
class AutoCrystalMenu : public Menu {
  public:
    // size: width and height.
    AutoCrystalMenu(int x, int y, const char* text, const float* size, Menu* parentMenu);
    ~AutoCrystalMenu() override = default;

    bool OnMouseInside(float dt, const int point[2]) override;
    bool Draw() override;

    void SetFillColour(uint32_t argb);

    ScreenQuad background;
    ScreenQuad meter;
    ScreenQuad fill;
    std::string helpText;
    int wrapWidth = 0;
    int mode = 0;
    Panel* hitPanel = nullptr;
    Panel* linePanel = nullptr;
    int lineX = 0, lineY = 0;
};

float OnIceMode(void* screen);
float OnLavaMode(void* screen);
float OnDontManage(void* screen);

// Opens the screen over the game from the temperature gauge's dial, with its "PLAY!" button,
// and pauses.
void OpenAutoCrystalMenu();
