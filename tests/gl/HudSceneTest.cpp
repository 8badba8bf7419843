// The HUD over a level-like scene with the game's own art, drawn by the OpenGL device under Xvfb
// and played through the interface harness. BRINE_SHOT_DIR, when set, keeps the picture.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "HarnessScene.h"
#include "base/Random.h"
#include "platform/pure/Crt.h"
#include "ui/hud/GameGUI.h"
#include "ui/screens/InventoryMenu.h"
#include "ui/screens/SkillsMenu.h"
#include "world/ItemGenerator.h"
#include "world/objects/Crystal.h"
#include "world/objects/Doodad.h"

namespace {

// Takes pictures of a furnished sea scene and counts differing pixels to prove that interface
// elements really appear. The fixture adds corals, a boulder and crystals around the hero, and a
// helper fills the player state with values that give the HUD something to show. One test compares
// the same screen areas before and after the HUD is created; the other opens the inventory, the
// skill chooser and the skills screen in turn and compares filled cells with empty ones. The
// checks count changes and do not fix exact colours, so they depend on pictures of the same size
// taken in a set order.
const Vec3 kHome = kSceneHome;

class HudScene : public HarnessScene {
  protected:
    void SetUp() override {
        // A skip or a fatal failure inside SetUpScene returns from that method alone, so it is
        // checked here before the world is touched.
        SetUpScene("Textures/GUI/temperature.png");
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        EntityManager& manager = ui.objects.entities;
        // Offsets are relative to the hero's home, with positive y upwards, so a scene moved
        // elsewhere keeps its layout.
        auto doodad = [&](const char* file, float depth, float dx, float dy, float scale) {
            Doodad* d = manager.SpawnDoodad(depth, true);
            d->SetTexture(GetSheet(file, 1, 1, false));
            d->SetFrame(0);
            d->SetPosition(Vec3(kHome.x + dx, kHome.y + dy, 0));
            d->SetRotation(180.0f);
            d->SetScale(scale);
        };
        doodad("Textures/antler_coral.tga", 12.0f, -260, 120, 0.6f);
        doodad("Textures/undersea_boulder_1.tga", 7.0f, 250, -60, 0.5f);
        doodad("Textures/tree_coral.tga", 12.0f, 230, 170, 0.5f);
        AnimationSheet* crystals = GetSheet("Textures/crystals.png", 2, 2, false);
        for (int frame = 0; frame < 2; ++frame) {
            Crystal* c = manager.SpawnCrystal(0.0f);
            c->SetTexture(crystals);
            c->GetSprite()->SetFrame(frame, false);
            // The two crystals show frames 0 and 1 of one sheet, 120 to the left and 120 to the
            // right of home, both 150 below it.
            c->SetPosition(Vec3(kHome.x - 120.0f + 240.0f * static_cast<float>(frame), kHome.y - 150.0f, 0));
        }
    }
    // A player part way through the game, hovering a creature, the cursor on the experience bar.
    void MidGame() {
        PlayerState& p = ui.player;
        p.Health = 640.0f;
        p.Level = 7;
        p.Experience = 900;
        p.Temperature = 260.0f;
        p.FireShards = 3;
        p.IceCrystals = 12;
        const int slots[5] = {14, 3, 0, 21, 10};
        // Copies exactly five ints, so CharmSlots must have room for at least that many.
        std::memcpy(p.CharmSlots, slots, sizeof slots);
        p.SelectedSlot = 1;
        std::strcpy(p.HoverLabel, "Lava Lobster");
        p.HoverHealthRatio = 0.6f;
        p.HoverIsElite = false;
        p.HoverIsFriend = false;
        // The point lies within the experience bar's area, x 272 to 528 and y 587 to 599, so the
        // bar is hovered when the pictures are taken.
        ui.MoveTo(400, 593);
    }
};

}  // namespace

TEST_F(HudScene, EveryHudElementShowsOverTheSea) {
    ui.app.Pause();  // the scene holds still; the HUD still draws and takes the mouse
    MidGame();
    // Taken after the cursor was placed and before the HUD exists, so the HUD is what separates
    // this picture from the next.
    const std::vector<uint32_t> bare = Picture();
    CreateGameGUI();
    ui.Frames(3);
    const std::vector<uint32_t> withHud = Picture("hud_over_level.png");
    struct Area {
        const char* what;
        int x0, y0, x1, y1;
    };
    const Area areas[] = {
        {"energy bar", 0, 472, 128, 600},        {"temperature gauge", 672, 472, 800, 600},
        {"charm bar", 320, 550, 480, 582},       {"inventory button", 82, 537, 112, 567},
        {"character button", 80, 567, 110, 597}, {"hover bar and name", 272, 2, 528, 27},
        {"experience bar", 272, 587, 528, 599},  {"experience numbers", 360, 575, 440, 587},
        {"level counter", 15, 0, 100, 34},
    };
    for (const Area& a : areas) {
        SCOPED_TRACE(a.what);
        const int area = (a.x1 - a.x0) * (a.y1 - a.y0);
        // A tenth is enough because much of an area may still show the sea: the 128 x 128 energy
        // bar needs more than 1638 changed pixels, the 256 x 12 experience bar more than 307.
        EXPECT_GT(Changed(bare, withHud, a.x0, a.y0, a.x1, a.y1), area / 10);
    }
}

TEST_F(HudScene, TheInventorySkillsAndChooserShowTheirIconsOverTheSea) {
    MidGame();
    ui.MoveTo(700, 300);
    CreateGameGUI();
    // Both generators are seeded with fixed values so that each run creates the same items and
    // icons.
    plat::Srand(7);
    Random::SeedWith(20261219);
    ItemStorage& store = ui.player.GetItemStorage();
    for (int i = 0; i < 14; ++i) {
        // Leaves gaps on purpose: the items go to 0, 2, 4 up to 10, then 13, 15 up to 23, then 24
        // and 26. Filled cells thus have empty neighbours to be compared with, and index 35 stays
        // free for the next loop.
        ItemRecord& item = store.Inventory[i * 2 + (i / 6) % 2];
        item.BaseType = GenerateRandomItem(12, 0, item.Stats, item.Name);
        store.InventoryFree[i * 2 + (i / 6) % 2] = false;
    }
    for (int e : {0, 2, 3, 6, 7}) {
        store.Inventory[35].BaseType =
            GenerateRandomItem(20, 0, store.Inventory[35].Stats, store.Inventory[35].Name);
        store.InventoryFree[35] = false;
        // Index 35 is a staging place: each item is generated there, marked as taken and swapped
        // into equipment slot e, then the next pass overwrites what came back.
        store.SwapWithEquipment(e, 35);
    }
    OpenInventoryMenu(nullptr);
    // Cells are 58 pixels apart, so 116 is two cells along, at index 2 where the second item was
    // put, and 27 reaches the middle of a 55 pixel cell.
    ui.MoveTo(426 + 116 + 27, 40 + 27);  // over the second item of the grid: its name shows
    ui.Frames(3);
    const std::vector<uint32_t> inventory = Picture("inventory.png");
    ui.player.SkillPoints = 3;
    ui.player.SkillPointsSpent = 9;
    const int levels[kSkillCellCount] = {3, 2, 1, 0, 2, 0, 1, 0, 0, 0, 0, 0};
    std::memcpy(ui.player.SkillLevels, levels, sizeof levels);
    const int slot = 1;
    OpenSkillSlotMenu(&slot);
    // Moves the cursor off the grid so the item name shown for the previous picture is not in this
    // one.
    ui.MoveTo(700, 300);
    ui.Frames(3);
    const std::vector<uint32_t> chooser = Picture("charm-slots.png");
    // The chooser was opened over the inventory and is closed first; two frames then run before
    // the skills screen opens.
    CurrentSkillSlotMenu->Close();
    CurrentInventoryMenu->Close();
    ui.Frames(2);
    OpenSkillsMenu(nullptr);
    ui.Frames(3);
    const std::vector<uint32_t> skills = Picture("skills.png");
    // A filled cell against an empty cell of the same picture.
    struct Pair {
        const char* what;
        const std::vector<uint32_t>* picture;
        int x, y, emptyX, emptyY, size;
    };
    // The first pair starts one cell below the top of the grid: (426, 98) holds index 6, which is
    // filled, and (484, 98) is the empty cell 58 pixels to its right.
    const Pair pairs[] = {
        {"an item icon in the grid", &inventory, 426, 98, 484, 98, 55},
        {"an item icon worn", &inventory, 170, 29, 268, 190, 64},
        {"a learned skill", &skills, 232, 64, 360, 448, 64},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.what);
        const std::vector<uint32_t>& pic = *p.picture;
        int differ = 0;
        for (int y = 0; y < p.size; ++y) {
            for (int x = 0; x < p.size; ++x) {
                differ +=
                    pic[static_cast<size_t>(p.y + y) * 800 + static_cast<size_t>(p.x + x)] !=
                            pic[static_cast<size_t>(p.emptyY + y) * 800 + static_cast<size_t>(p.emptyX + x)]
                        ? 1
                        : 0;
            }
        }
        // More than an eighth of the cell must differ: 378 pixels of a 55 x 55 cell, 512 of a 64 x
        // 64 one. Small differences in the background alone should stay below that.
        EXPECT_GT(differ, p.size * p.size / 8);
    }
    EXPECT_GT(Changed(chooser, skills, 200, 0, 600, 60), 100) << "the two headings differ";
}
