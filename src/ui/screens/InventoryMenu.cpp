/*
 * Runs the full-screen inventory in two passes over the same cell geometry. The input pass,
 * OnMouseInside, finds the cell under the mouse, starts or finishes a drag and stores the tooltip;
 * Draw turns that state into queued quads and leaves the items alone. The drag fields link the two
 * passes, while the items themselves stay in the player's ItemStorage, which may be absent. The
 * constructor pauses the game and the cancel button's callbacks resume it; the destructor does not
 * touch the pause.
 */
#include "ui/screens/InventoryMenu.h"

#include <string>
#include <utility>

#include "base/Debug.h"
#include "base/Hooks.h"
#include "base/Services.h"
#include "base/SoundId.h"
#include "render/AnimationSheet.h"
#include "render/Renderer.h"
#include "ui/hud/GameGUI.h"
#include "ui/screens/PauseMenu.h"
#include "ui/screens/SkillsMenu.h"
#include "ui/toolkit/Widgets.h"
#include "world/PlayerState.h"
#include "world/objects/TreasureChest.h"

InventoryMenu* CurrentInventoryMenu = nullptr;

namespace {

constexpr int kSoundDrop = kSoundButtonPress;
// Cells are 55 wide on a step of 58, leaving gaps of 3. The right and bottom limits must not
// exceed 426 + 6 * 58 = 774 and 40 + 6 * 58 = 388, or InventoryCellAt could yield a seventh column
// or row.
constexpr int kGridLeft = 426, kGridTop = 40, kGridStep = 58, kGridCell = 55;
constexpr int kGridRight = 773, kGridBottom = 386;
constexpr float kDragHalf = 27.0f;
constexpr int kCharmCellTop = 476, kCharmCellSize = 54;
constexpr int kCharmCellLefts[InventoryMenu::kCharmCells] = {19, 121, 221, 321};
// A click opens a slot's chooser over a wider area than the cell shows.
constexpr int kCharmClickTop = 443, kCharmClickBottom = 557;
// Both ends count as inside. The click area starts at y 443, below the lowest equipment cell (415)
// and the grid (386), so one release cannot both drop an item on a cell and open a chooser.
constexpr int kCharmClickX[InventoryMenu::kCharmCells][2] = {{20, 76}, {122, 178}, {222, 278}, {321, 378}};
constexpr const char* kIconSheet = "Textures/creatures/treasure.png";

struct CellRect {
    int left, top, right, bottom;
};
constexpr CellRect kEquipmentRects[kEquipmentSlots] = {
    {170, 29, 234, 93},   {70, 90, 134, 154},  {268, 90, 332, 154},  {70, 190, 134, 254},
    {268, 190, 332, 254}, {70, 290, 134, 354}, {268, 290, 332, 354}, {170, 351, 234, 415},
};

float F(int v) {
    return static_cast<float>(v);
}

// The edges themselves are outside: the first equipment cell takes x from 171 to 233. The
// equipment rectangles do not overlap and end left of the grid, so a point hits at most one cell.
bool Inside(const CellRect& r, int x, int y) {
    return r.left < x && x < r.right && r.top < y && y < r.bottom;
}

// Null while there is no player state. The two Handle methods dereference the result unchecked,
// relying on OnMouseInside to have tested it.
ItemStorage* Store() {
    return gPlayerState ? gPlayerState->Storage.get() : nullptr;
}

void PlaySound(int id) {
    if (gHooks.PlaySample) {
        gHooks.PlaySample(id);
    }
}

}  // namespace

InventoryMenu::InventoryMenu() {
    CurrentInventoryMenu = this;
    const int equipmentTexture = LoadUiTexture("Textures/GUI/equipmentback.tga");
    const int inventoryTexture = LoadUiTexture("Textures/GUI/inventoryback.tga");
    Init(0, 0, 800, 600, nullptr, true);
    equipmentBack.Set(0, 0, 400, 600, equipmentTexture);
    inventoryBack.Set(400, 0, 800, 600, inventoryTexture);
    const float cancelSize[2] = {44.0f, 44.0f};
    auto* cancel = new Button(440, 530, "", 0, cancelSize, this, false, 0,
                              LoadUiTexture("Textures/GUI/cancelbutton.png", true));
    cancel->AddCallback(UnpauseGame, nullptr);
    cancel->AddCallback(CloseMenu, this);
    for (int i = 0; i < kInventorySlots; ++i) {
        // Cells run row by row: i = 8 is column 2, row 1, so its corner is at x 426 + 116 = 542, y
        // 40 + 58 = 98. InventoryCellAt inverts this and has to change with it.
        const int x = kGridLeft + kGridStep * (i % kColumns);
        const int y = kGridTop + kGridStep * (i / kColumns);
        inventoryCells[i].Set(F(x), F(y), F(x + kGridCell), F(y + kGridCell), -1);
    }
    dragQuad.Set(0, 0, 2 * kDragHalf, 2 * kDragHalf, -1);
    for (int c = 0; c < kCharmCells; ++c) {
        const int x = kCharmCellLefts[c];
        charmCells[c].Set(F(x), F(kCharmCellTop), F(x + kCharmCellSize), F(kCharmCellTop + kCharmCellSize),
                          -1);
    }
    for (int e = 0; e < kEquipmentSlots; ++e) {
        const CellRect& r = kEquipmentRects[e];
        equipmentCells[e].Set(F(r.left), F(r.top), F(r.right), F(r.bottom), -1);
    }
    icons = GetSheet(kIconSheet, 16, 16, false);
    if (gServices) {
        gServices->Pause();
    }
}

InventoryMenu::~InventoryMenu() {
    // Clears the pointer only if it still names this menu, so deleting an older instance cannot
    // hide a newer one.
    if (CurrentInventoryMenu == this) {
        CurrentInventoryMenu = nullptr;
    }
}

// The strict bounds keep column and row within 0 to 5. For (500, 100) the row is 60 / 58 = 1 and
// the column 74 / 58 = 1, giving cell 7.
int InventoryMenu::InventoryCellAt(int x, int y) {
    if (!(kGridLeft < x && x < kGridRight && kGridTop < y && y < kGridBottom)) {
        return -1;
    }
    // The gaps between cells belong to the cell left of or above them.
    return (y - kGridTop) / kGridStep * kColumns + (x - kGridLeft) / kGridStep;
}

int InventoryMenu::CharmCellAt(int x, int y) {
    if (y < kCharmClickTop || y > kCharmClickBottom) {
        return -1;
    }
    for (int c = 0; c < kCharmCells; ++c) {
        if (kCharmClickX[c][0] <= x && x <= kCharmClickX[c][1]) {
            return c;
        }
    }
    return -1;
}

// Only stores the text and its place, because centring needs the measured width that Draw obtains.
// x is the middle of the text, so callers pass the middle of the cell: 32 into a 64-wide equipment
// cell, 27 into a 55-wide grid cell.
void InventoryMenu::Hover(const ItemRecord& item, float x, float y) {
    tooltipColour = QualityColour(item.Stats.Quality);
    tooltipX = x;
    tooltipY = y;
    tooltip = std::string(item.NameText());
}

void InventoryMenu::HandleEquipmentCell(int e, bool down) {
    ItemStorage& store = *Store();
    // A drop: the button is up and the previous pass still had a drag. The index alone cannot tell
    // source from target, since equipment cell 3 and grid cell 3 share a number; sourceIsEquipment
    // settles it. Releasing on the source cell changes nothing.
    if (!down && previousDragSource != -1 && (previousDragSource != e || !sourceIsEquipment)) {
        if (sourceIsEquipment) {
            store.SwapEquipment(e, previousDragSource);
        } else {
            // The equipment index comes first and the grid index second, whichever of them the
            // drag began on.
            store.SwapWithEquipment(e, previousDragSource);
        }
        PlaySound(kSoundDrop);
    }
    if (store.EquipmentFree[e]) {
        return;
    }
    const CellRect& r = kEquipmentRects[e];
    Hover(store.Equipment[e], F(r.left + 32), F(r.top + 7));
    // A held button is enough, not a fresh press: moving onto a filled cell with the button
    // already down lifts its item. While a drag runs, the cells passed over do not replace the
    // source.
    if (down && !dragging) {
        dragging = true;
        dragSource = e;
        sourceIsEquipment = true;
    }
}

void InventoryMenu::HandleInventoryCell(int t, bool down) {
    ItemStorage& store = *Store();
    if (!down && previousDragSource != -1 && (previousDragSource != t || sourceIsEquipment)) {
        if (sourceIsEquipment) {
            store.SwapWithEquipment(previousDragSource, t);
        } else {
            // The record and its free flag must move together. An empty target works the same way:
            // its true flag goes to the source cell, which then counts as empty.
            std::swap(store.Inventory[t], store.Inventory[previousDragSource]);
            std::swap(store.InventoryFree[t], store.InventoryFree[previousDragSource]);
        }
        PlaySound(kSoundDrop);
    }
    if (store.InventoryFree[t]) {
        return;
    }
    const int row = t / kColumns, column = t % kColumns;
    Hover(store.Inventory[t], F(kGridLeft + kGridStep * column + 27), F(kGridTop + kGridStep * row + 7));
    if (down && !dragging) {
        dragging = true;
        dragSource = t;
        sourceIsEquipment = false;
    }
}

bool InventoryMenu::OnMouseInside(float dt, const int point[2]) {
    ReapClosedChildren();
    PassInputToChildren(dt, point);
    const bool down = MenuButtonState() != 0;
    tooltip.clear();
    // Taken before the reset below, so the handlers can still see where the drag began in the pass
    // that finds the button up. The next pass copies -1, which makes a drop happen once. A release
    // outside the cells just ends the drag.
    previousDragSource = dragSource;
    if (!down) {
        dragging = false;
        dragSource = -1;
    }
    const int x = point[0] - left, y = point[1] - top;
    if (Store()) {
        for (int e = 0; e < kEquipmentSlots; ++e) {
            if (Inside(kEquipmentRects[e], x, y)) {
                HandleEquipmentCell(e, down);
            }
        }
        const int t = InventoryCellAt(x, y);
        if (t != -1) {
            HandleInventoryCell(t, down);
        }
    }
    if (wasDown && !down) {
        int slot = CharmCellAt(x, y);
        if (slot != -1) {
            OpenSkillSlotMenu(&slot);
        }
    }
    return true;
}

// The return value tells Draw whether to queue the item's own cell. A lifted item returns false
// even though its icon was set, because it goes on dragQuad, already queued, and its cell looks
// empty meanwhile.
bool InventoryMenu::ShowIcon(const ItemRecord& item, ScreenQuad& cell, bool lifted) {
    if (!icons) {
        return false;
    }
    const int frame = item.BaseType;
    // The negative test has to come before the cast, which would turn -1 into a huge index. The
    // message is printed once per menu, as Draw would otherwise repeat it each time.
    if (frame < 0 || static_cast<size_t>(frame) >= icons->frames.size()) {
        if (!toldBadFrame) {
            toldBadFrame = true;
            DebugPrint(
                ("An item's icon frame " + std::to_string(frame) + " lies outside its sheet; no icon shown")
                    .c_str());
        }
        return false;
    }
    ScreenQuad& quad = lifted ? dragQuad : cell;
    if (lifted) {
        int mx = 0, my = 0;
        if (gServices) {
            gServices->GetCursorPosition(mx, my);
        }
        quad.left = F(mx) - kDragHalf;
        quad.right = F(mx) + kDragHalf;
        quad.top = F(my) - kDragHalf;
        quad.bottom = F(my) + kDragHalf;
    }
    quad.texture = icons->currentTexture;
    quad.UpdateVertices();
    const FrameTexCoords& uv = icons->frames[static_cast<size_t>(frame)];
    for (int k = 0; k < 4; ++k) {
        quad.vertices[k].u = uv.uv[k][0];
        quad.vertices[k].v = uv.uv[k][1];
    }
    return !lifted;
}

bool InventoryMenu::Draw() {
    Menu::Draw();
    if (!tooltip.empty() && !dragging && RendererInstance) {
        int w = 0, h = 0;
        RendererInstance->MeasureText(0, tooltip.c_str(), &w, &h);
        const int half = w / 2;
        // Keeps the centred text on the 800-wide screen with a margin of 10. For a 200-wide name
        // over the last column, 743 + 100 passes 800, so the centre moves to 690 and the text
        // spans 590 to 790.
        if (tooltipX + F(half) > 800.0f) {
            tooltipX = F(790 - half);
        } else if (tooltipX - F(half) < 0.0f) {
            tooltipX = F(half + 10);
        }
        RendererInstance->QueueText(1024, 0, tooltipX - F(half), tooltipY, tooltipColour, tooltip.c_str(), 0);
    }
    if (dragging) {
        // Filled in below: the queue reads its quads only when it runs.
        QueueQuad(dragQuad);
    }
    if (const ItemStorage* store = Store()) {
        for (int i = 0; i < kInventorySlots; ++i) {
            const bool lifted = dragging && !sourceIsEquipment && i == dragSource;
            if (!store->InventoryFree[i] && ShowIcon(store->Inventory[i], inventoryCells[i], lifted)) {
                QueueQuad(inventoryCells[i]);
            }
        }
    }
    for (int c = 0; gPlayerState && c < kCharmCells; ++c) {
        // CharmForSlot turns an unknown id into the empty charm, so GetCharmIcon is not asked
        // about ids outside the table.
        const int charm = CharmForSlot(gPlayerState->CharmSlots[c]);
        const int icon = charm != kEmptyCharm && gServices ? gServices->GetCharmIcon(charm) : -1;
        if (icon != -1) {
            charmCells[c].texture = icon;
            charmCells[c].UpdateVertices();
            QueueQuad(charmCells[c]);
        }
    }
    if (const ItemStorage* store = Store()) {
        for (int e = 0; e < kEquipmentSlots; ++e) {
            const bool lifted = dragging && sourceIsEquipment && e == dragSource;
            if (!store->EquipmentFree[e] && ShowIcon(store->Equipment[e], equipmentCells[e], lifted)) {
                QueueQuad(equipmentCells[e]);
            }
        }
    }
    QueueQuad(equipmentBack);
    QueueQuad(inventoryBack);
    return true;
}

float OpenInventoryMenu(void*) {
    if (!CurrentInventoryMenu) {
        // The MenuManager owns it; the pointer goes when it is deleted.
        CurrentInventoryMenu = new InventoryMenu();
    }
    return 0.0f;
}
