/*
 * Runs two pop-up screens built on one grid of charm icons: one turns skill points into skill
 * levels, the other puts a learned skill's charm into a charm slot. The shared base lays out the
 * cells, finds the cell under the cursor and draws, while the derived screens decide what a click
 * does. Both work on gPlayerState directly, so a change shows at the next draw. A global pointer
 * per screen stops the open functions from building a second one, and the destructor clears it.
 */
#include "ui/screens/SkillsMenu.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/Debug.h"
#include "base/Services.h"
#include "render/Renderer.h"
#include "ui/screens/PauseMenu.h"
#include "ui/toolkit/Widgets.h"
#include "world/charms/CharmTable.h"

SkillsMenu* CurrentSkillsMenu = nullptr;
SkillSlotMenu* CurrentSkillSlotMenu = nullptr;

namespace {

constexpr int kLeft = 200;
// Points that must already be spent for each row above a cell: cell 7 is in row 7 / 3 = 2 and
// needs 10, cell 9 in row 3 needs 15.
constexpr int kPointsPerRow = 5;
constexpr uint32_t kUnlearned = 0x96969696u;
constexpr uint32_t kLearned = 0xFFFFFFFFu;
constexpr uint32_t kInSlot = 0xFFFF3C3Cu;

float F(int v) {
    return static_cast<float>(v);
}

void Text(float x, float y, const char* text) {
    if (RendererInstance) {
        RendererInstance->QueueText(1024, 0, x, y, 0xFFFFFFFFu, text, 0);
    }
}

// Writes the corners directly and leaves the quad's own colour field alone, so a later
// UpdateVertices would bring the old colour back.
void SetColour(ScreenQuad& q, uint32_t argb) {
    for (auto& v : q.vertices) {
        v.colour = argb;
    }
}

}  // namespace

SkillGridMenu::SkillGridMenu() {
    const int backTexture = LoadUiTexture("Textures/GUI/skillsback.png");
    Init(kLeft, 0, 400, 600, nullptr, true);
    background.Set(F(left), F(top), F(right), F(bottom), backTexture);
    // Cell 7 is column 1, row 2: its corner is (200 + 32 + 128, 0 + 64 + 256) = (360, 320) and it
    // ends at (424, 384).
    for (int i = 0; i < kSkillCellCount; ++i) {
        const int x = left + 32 + 128 * (i % kColumns);
        const int y = top + 64 + 128 * (i / kColumns);
        cells[i].Set(F(x), F(y), F(x + 64), F(y + 64), -1, kUnlearned);
    }
    // The cells from kIconCells on keep texture -1; DrawGrid and CellAt both stop before them.
    for (int i = 0; i < kIconCells; ++i) {
        iconTextures[i] =
            LoadUiTexture(std::string("Textures/Charms/") + kCharmTable[SkillCharmTable[i]].name + ".png");
        cells[i].texture = iconTextures[i];
    }
}

// The button is a child placed relative to the menu, so it starts at (525, 530) on screen. The
// last icon ends at y 512, so a click on the button cannot hit a cell as well.
void SkillGridMenu::AddCancelButton(bool unpauses) {
    const float size[2] = {44.0f, 44.0f};
    auto* cancel = new Button(325, 530, "", 0, size, this, false, 0,
                              LoadUiTexture("Textures/GUI/cancelbutton.png", true));
    if (unpauses) {
        cancel->AddCallback(UnpauseGame, nullptr);
    }
    // Only flags the menu for the next reaping, so the menu and this button outlive the running
    // callback.
    cancel->AddCallback(CloseMenu, this);
}

int SkillGridMenu::CellAt(const int point[2]) const {
    for (int i = 0; i < kIconCells; ++i) {
        const ScreenQuad& c = cells[i];
        const float x = F(point[0]), y = F(point[1]);
        if (c.left < x && x < c.right && c.top < y && y < c.bottom) {
            return i;
        }
    }
    return -1;
}

// Children are served before the click test, so the cancel button works whatever the caller does
// with the result.
bool SkillGridMenu::ChildrenThenClick(float dt, const int point[2]) {
    ReapClosedChildren();
    PassInputToChildren(dt, point);
    return wasDown != 0 && MenuButtonState() == 0;
}

void SkillGridMenu::DrawGrid(const char* heading, int32_t tintCharm) {
    Menu::Draw();
    int w = 0, h = 0;
    if (RendererInstance) {
        RendererInstance->MeasureText(0, heading, &w, &h);
    }
    Text(F(400 - (w >> 1)), 21.0f, heading);
    for (int i = 0; i < kIconCells; ++i) {
        // The queue holds a pointer to the cell, so the tint set below still reaches the screen.
        QueueQuad(cells[i]);
        const int32_t level = gPlayerState ? gPlayerState->SkillLevels[i] : 0;
        bool number = true;
        // Tested before the level, so the charm in the slot shows its number even at level 0.
        if (SkillCharmTable[i] == tintCharm) {
            SetColour(cells[i], kInSlot);
        } else if (level < 1) {
            SetColour(cells[i], kUnlearned);
            number = false;
        } else {
            SetColour(cells[i], kLearned);
        }
        if (number) {
            const std::string text = std::to_string(level);
            Text(F(left + 87 + 128 * (i % kColumns)), F(119 + 128 * (i / kColumns)), text.c_str());
        }
    }
    // The background covers the whole menu, icons included, and is queued after them.
    QueueQuad(background);
}

SkillsMenu::SkillsMenu() {
    CurrentSkillsMenu = this;
    AddCancelButton(true);
    // The resume is left to UnpauseGame on the cancel button; the destructor does not do it.
    if (gServices) {
        gServices->Pause();
    }
}

SkillsMenu::~SkillsMenu() {
    if (CurrentSkillsMenu == this) {
        CurrentSkillsMenu = nullptr;
    }
}

bool SkillsMenu::OnMouseInside(float dt, const int point[2]) {
    // ChildrenThenClick must stay first: with no points left, a test ahead of it would cut the
    // cancel button off from the mouse.
    if (!ChildrenThenClick(dt, point) || !gPlayerState || gPlayerState->SkillPoints <= 0) {
        return true;
    }
    PlayerState& p = *gPlayerState;
    const int i = CellAt(point);
    // A level or a count at the top of its range takes no more.
    if (i != -1 && p.SkillPointsSpent >= i / kColumns * kPointsPerRow && p.SkillLevels[i] < kMaxSkillLevel &&
        p.SkillPointsSpent < kMaxSkillLevel) {
        --p.SkillPoints;
        ++p.SkillLevels[i];
        ++p.SkillPointsSpent;
    }
    return true;
}

bool SkillsMenu::Draw() {
    char heading[64];
    std::snprintf(heading, sizeof heading, "Skill Points: %d", gPlayerState ? gPlayerState->SkillPoints : 0);
    DrawGrid(heading, -1);
    return true;
}

SkillSlotMenu::SkillSlotMenu(int charmSlot) : slot(charmSlot) {
    CurrentSkillSlotMenu = this;
    AddCancelButton(false);
}

SkillSlotMenu::~SkillSlotMenu() {
    if (CurrentSkillSlotMenu == this) {
        CurrentSkillSlotMenu = nullptr;
    }
}

bool SkillSlotMenu::OnMouseInside(float dt, const int point[2]) {
    if (!ChildrenThenClick(dt, point) || !gPlayerState) {
        return true;
    }
    const int i = CellAt(point);
    // The -1 test guards the index into SkillLevels. An unlearned skill leaves the chooser open.
    if (i != -1 && gPlayerState->SkillLevels[i] > 0) {
        gPlayerState->CharmSlots[slot] = SkillCharmTable[i];
        CloseMenu(this);
    }
    return true;
}

bool SkillSlotMenu::Draw() {
    char heading[64];
    std::snprintf(heading, sizeof heading, "Select Skill for Slot %d", slot + 1);
    DrawGrid(heading, gPlayerState ? gPlayerState->CharmSlots[slot] : -1);
    return true;
}

float OpenSkillsMenu(void*) {
    if (!CurrentSkillsMenu) {
        CurrentSkillsMenu = new SkillsMenu();
    }
    return 0.0f;
}

// The range is checked here because SkillSlotMenu indexes CharmSlots without a check. A chooser
// already open keeps its own slot, and the new request is dropped.
float OpenSkillSlotMenu(const int* slot) {
    if (!slot || *slot < 0 || *slot >= kCharmSlotCount) {
        DebugPrint("No such charm slot to choose a skill for");
        return 0.0f;
    }
    if (!CurrentSkillSlotMenu) {
        CurrentSkillSlotMenu = new SkillSlotMenu(*slot);
    }
    return 0.0f;
}
