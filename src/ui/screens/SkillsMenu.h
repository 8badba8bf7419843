#pragma once
#include <cstdint>

#include "ui/toolkit/Menu.h"
#include "ui/toolkit/ScreenQuad.h"
#include "world/PlayerState.h"

// The charm each skill cell teaches; the last two cells teach nothing (the empty-slot marker).
inline constexpr int32_t SkillCharmTable[kSkillCellCount] = {
    BUBBLE_BREATH, ICE_BREATH, SPINE_ATTACK,     HEAT_SHIELD, ICE_SHARD,   ROCK_ATTACK,
    FIRE_BALL,     ICE_WALL,   STATIC_DISCHARGE, FIRE_BREATH, kEmptyCharm, kEmptyCharm,
};

// The column of skill cells both skill screens show: a charm icon per cell and, once learned,
// the skill's level.
class SkillGridMenu : public Menu {
  public:
    static constexpr int kColumns = 3;
    static constexpr int kIconCells = 10;  // the cells that teach a charm

    SkillGridMenu();
    // Skill cell strictly containing a screen point, -1 for none. Cells that teach no charm
    // take no clicks.
    int CellAt(const int point[2]) const;

  protected:
    // Reaps and feeds the children; true when this pass is a click.
    bool ChildrenThenClick(float dt, const int point[2]);
    // The heading, then cells 0..9; tintCharm names the charm whose cell shows red (-1 none).
    void DrawGrid(const char* heading, int32_t tintCharm);
    void AddCancelButton(bool unpauses);

  public:
    ScreenQuad background;
    ScreenQuad cells[kSkillCellCount];
    int iconTextures[kIconCells] = {};
};

// Spends skill points: a cell in row r gains a level only once 5 r points have been spent.
class SkillsMenu : public SkillGridMenu {
  public:
    SkillsMenu();
    ~SkillsMenu() override;
    bool OnMouseInside(float dt, const int point[2]) override;
    bool Draw() override;
};

// Puts the charm of a learned skill into one charm slot, then closes.
class SkillSlotMenu : public SkillGridMenu {
  public:
    explicit SkillSlotMenu(int charmSlot);
    ~SkillSlotMenu() override;
    bool OnMouseInside(float dt, const int point[2]) override;
    bool Draw() override;

    int slot = 0;
};

// Set while each screen is open.
extern SkillsMenu* CurrentSkillsMenu;
extern SkillSlotMenu* CurrentSkillSlotMenu;

// The HUD character button: opens the skills screen unless it is open.
float OpenSkillsMenu(void* button);
// Opens the chooser for charm slot *slot (0..4) unless one is open.
float OpenSkillSlotMenu(const int* slot);
