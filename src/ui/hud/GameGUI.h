#pragma once
#include <string>

#include "ui/toolkit/Menu.h"
#include "ui/toolkit/ScreenQuad.h"
#include "ui/toolkit/Widgets.h"

// Health, filled up from the bottom of the bar.
class EnergyBar : public Menu {
  public:
    EnergyBar(int x, int y, Menu* parentMenu);
    bool OnMouseInside(float, const int*) override { return true; }
    bool Draw() override;

    int backTexture = -1;
    int fillTexture = -1;
    ScreenQuad fillQuad;
    ScreenQuad frameQuad;
};

// The five charm slots; a release on a cell makes it the active one.
class CharmBar : public Menu {
  public:
    static constexpr int kCells = 5;
    static constexpr int kCellSize = 32;

    CharmBar(int x, int y, Menu* parentMenu);
    bool OnMouseInside(float dt, const int point[2]) override;
    bool Draw() override;

    ScreenQuad cells[kCells];
};

// Body temperature, with the carried fire shards and ice crystals as pots that use one when
// clicked, and the dial that opens the automatic crystal use.
class TemperatureGauge : public Menu {
  public:
    TemperatureGauge(int x, int y, Menu* parentMenu);
    bool OnMouseInside(float dt, const int point[2]) override;
    bool Draw() override;

    int firePotTexture = -1;
    int icePotTexture = -1;
    int gaugeTexture = -1;
    ScreenQuad gaugeQuad;
    ScreenQuad fillQuad;
    int coldFillTexture = -1;
    int hotFillTexture = -1;
    ScreenQuad firePotQuad;
    ScreenQuad icePotQuad;
};

// The name and health of what is under the cursor, fading out over two seconds once nothing is.
class HoverInfoBar : public Menu {
  public:
    HoverInfoBar();
    void Show(const char* name, float healthFraction, bool friendly, bool elite);
    void OnMouseOutside(float dt, const int point[2]) override;
    bool OnMouseInside(float dt, const int point[2]) override;
    bool Draw() override;

    int texture = -1;
    ScreenQuad fillQuad;
    ScreenQuad frameQuad;
    std::string text;
    int halfTextWidth = 0;
    float fraction = 0.0f;
    float barWidth = 0.0f;
    float timer = 0.0f;
    bool isFriend = false;
    bool isElite = false;

  private:
    void CountDown(float dt);
};

// Progress through the current character level, with the numbers while the cursor is on it.
class ExperienceBar : public Menu {
  public:
    ExperienceBar();
    void OnMouseOutside(float, const int*) override { hovered = false; }
    bool OnMouseInside(float, const int*) override {
        hovered = true;
        return true;
    }
    bool Draw() override;

    int texture = -1;
    ScreenQuad fillQuad;
    ScreenQuad frameQuad;
    int halfTextWidth = 0;
    float fraction = 0.0f;
    float barWidth = 0.0f;
    bool hovered = false;
};

// A number beside an icon; the HUD's character level.
class IconCounter : public Menu {
  public:
    IconCounter(const char* labelText, int x, int y, int iconTexture);
    bool OnMouseInside(float, const int*) override { return true; }
    bool Draw() override;
    virtual void Add(int n) { total += n; }

    int texture = -1;
    ScreenQuad iconQuad;
    std::string label;
    int total = 0;
};

// The in-game HUD: each element a top-level menu of the bottom layer, each null when absent.
struct GameGUI {
    CharmBar* charmBar = nullptr;
    TemperatureGauge* temperatureGauge = nullptr;
    EnergyBar* energyBar = nullptr;
    HoverInfoBar* hoverInfoBar = nullptr;
    Menu* questLogMenu = nullptr;
    IconCounter* levelCounter = nullptr;
    ExperienceBar* experienceBar = nullptr;
    Button* inventoryButton = nullptr;
    Button* characterButton = nullptr;
};

extern GameGUI gGameGUI;

// Builds the HUD afresh (the old one goes first).
void CreateGameGUI();
// Removes and deletes every HUD element there is.
void DeleteGameGUI();
// A character level was gained while playing: the level counter steps on.
void OnHudLevelGained();

// The HUD's numbers from the player's state, bounded so that a damaged save draws sane bars.
float EnergyFraction(float health, int level, float healthBonus);
float TemperatureFraction(float temperature, int level, float centreBonus);
float ExperienceFraction(int experience, int level);
int ExperienceNeeded(int level);
// The icon shown for a slot's charm id: ids outside the table show as the empty slot.
int CharmForSlot(int charmId);
