#pragma once
#include <cstdint>
#include <string>

#include "ui/toolkit/Menu.h"
#include "ui/toolkit/ScreenQuad.h"
#include "world/Items.h"

class AnimationSheet;

// The full-screen inventory: the eight equipment cells and four charm-slot cells on the left,
// the 6 x 6 grid on the right. Items move by dragging one cell onto another; the game is paused
// while it is open.
class InventoryMenu : public Menu {
  public:
    static constexpr int kCharmCells = 4;
    static constexpr int kColumns = 6;

    InventoryMenu();
    ~InventoryMenu() override;

    bool OnMouseInside(float dt, const int point[2]) override;
    bool Draw() override;

    // Inventory cell under a screen point, or -1 outside the grid.
    static int InventoryCellAt(int x, int y);
    // Charm slot whose (widened) cell holds a screen point, or -1.
    static int CharmCellAt(int x, int y);

    ScreenQuad equipmentBack, inventoryBack;
    ScreenQuad inventoryCells[kInventorySlots];
    ScreenQuad dragQuad;  // the lifted icon, following the mouse
    ScreenQuad charmCells[kCharmCells];
    ScreenQuad equipmentCells[kEquipmentSlots];
    std::string tooltip;
    float tooltipX = 0.0f, tooltipY = 0.0f;
    uint32_t tooltipColour = 0xFFFFFFFFu;
    int dragSource = -1;
    bool dragging = false;
    int previousDragSource = -1;  // the drag source as the input pass found it
    bool sourceIsEquipment = false;

  private:
    void HandleEquipmentCell(int e, bool down);
    void HandleInventoryCell(int t, bool down);
    void Hover(const ItemRecord& item, float x, float y);
    // Puts the item's icon on its cell, or on the drag quad while it is the one lifted; false
    // when the item has no icon to show.
    bool ShowIcon(const ItemRecord& item, ScreenQuad& cell, bool lifted);

    AnimationSheet* icons = nullptr;
    bool toldBadFrame = false;
};

// Set while the inventory screen is open.
extern InventoryMenu* CurrentInventoryMenu;

// The HUD inventory button: opens the screen unless it is already open.
float OpenInventoryMenu(void* button);
