// The inventory, the skills screen and the charm slot chooser, played through the interface
// the way a player plays them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "render/Renderer.h"
#include "support/UiHarness.h"
#include "ui/hud/GameGUI.h"
#include "ui/screens/InventoryMenu.h"
#include "ui/screens/SkillsMenu.h"

namespace {

constexpr const char* kIcons = "Textures/creatures/treasure.png";
constexpr const char* kEnergyFill = "Textures\\GUI\\energy1.png";

// A place on the screen in pixels, used as the target of clicks and drags.
struct Point {
    int x, y;
};

// Centre of a cell in the grid of six columns, which repeats every 58 pixels from 426,40. Cell 8
// is column 2, row 1: 426 + 116 + 27 gives 569, and 40 + 58 + 27 gives 125.
Point InventoryCell(int i) {
    return {426 + 58 * (i % 6) + 27, 40 + 58 * (i / 6) + 27};
}

// These cells follow no regular grid, so their centres are listed. The index is not checked and
// must be from 0 to below kEquipmentSlots. Icons start 32 left of and above these points.
Point EquipmentCell(int e) {
    const Point centres[kEquipmentSlots] = {{202, 61},  {102, 122}, {300, 122}, {102, 222},
                                            {300, 222}, {102, 322}, {300, 322}, {202, 383}};
    return centres[e];
}

// Three columns, 128 apart both ways. Skill 4 is column 1, row 1, so its centre is 392,224, and
// its icon's corner lies 32 before that at 360,192.
Point SkillCell(int i) {
    return {200 + 64 + 128 * (i % 3), 96 + 128 * (i / 3)};
}

// The fixture opens no screen and builds no HUD. Tests fill the player's store first, then open
// what they need and work it with the mouse.
class ItemScreens : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(ui.Ready());
        ui.MoveTo(5, 5);
    }
    // Asking for the store makes one if the player has none, as the drag test relies on after
    // freeing it. Give, NameIn and NameOn go through here, so they would spoil a check that no
    // store exists.
    ItemStorage& Store() { return ui.player.GetItemStorage(); }
    // Overwrites the slot with a fresh record, so nothing of an earlier item stays behind. The
    // free flag must be cleared as well, or the cell would still count as empty. The type also
    // picks the icon's frame.
    void Give(int slot, const char* name, float quality, int type, float maxHealthBonus = 0.0f) {
        ItemRecord& item = Store().Inventory[slot];
        item = ItemRecord();
        item.SetName(name);
        item.Stats.Quality = quality;
        item.Stats.Bonus5 = maxHealthBonus;
        item.BaseType = type;
        Store().InventoryFree[slot] = false;
    }
    void OpenInventory() {
        OpenInventoryMenu(nullptr);
        ui.Frame();
        ASSERT_NE(CurrentInventoryMenu, nullptr);
    }
    // Press over one point, move to another, release there.
    void Drag(Point from, Point to) {
        // Frames run between the steps so that the screen sees hover, press, carry and release one
        // after another. The item is lifted in the frames after Hold and dropped in those after
        // Free.
        ui.MoveTo(from.x, from.y);
        ui.Frame();
        ui.Hold();
        ui.Frames(2);
        ui.MoveTo(to.x, to.y);
        ui.Frame();
        ui.Free();
        ui.Frames(2);
    }
    // Counts how often sound 1 was played, the one heard when an item lands. Tests that compare
    // the count clear the list first.
    int Drops() const { return static_cast<int>(std::count(ui.sounds.begin(), ui.sounds.end(), 1)); }
    std::string NameIn(int slot) {
        // The free flag is asked first, because a slot that has been given up may still hold the
        // record of its former item.
        return Store().InventoryFree[slot] ? "" : std::string(Store().Inventory[slot].NameText());
    }
    std::string NameOn(int e) {
        return Store().EquipmentFree[e] ? "" : std::string(Store().Equipment[e].NameText());
    }
    // The quad drawn at a cell's corner with that texture, or null.
    static const QuadRecord* QuadAt(const FrameRecord& f, const std::string& texture, float left, float top) {
        for (const QuadRecord* q : f.QuadsWith(texture)) {
            // Exact comparison is meant here: cells begin at whole pixels, which a float holds
            // without rounding.
            if (q->left == left && q->top == top) {
                return q;
            }
        }
        return nullptr;
    }
    int TextWidth(const std::string& text) {
        int w = 0, h = 0;
        // Measured with font 0, the one the item names are drawn in, so the tests need not know
        // the width of a letter.
        ui.renderer->MeasureText(0, text.c_str(), &w, &h);
        return w;
    }

    UiHarness ui;
};

}  // namespace

TEST_F(ItemScreens, TheHudButtonOpensOnePausedInventoryAndCancelReturnsToTheGame) {
    CreateGameGUI();
    ui.Frame();
    ASSERT_FALSE(ui.app.IsPaused());
    ui.Click(97, 552);
    ASSERT_NE(CurrentInventoryMenu, nullptr);
    EXPECT_TRUE(ui.app.IsPaused());
    EXPECT_EQ(ui.app.GetCursor(), 2);
    const FrameRecord& open = ui.Frame();
    EXPECT_TRUE(open.QuadsWith(kEnergyFill).empty()) << "the HUD is hidden under the screen";
    EXPECT_EQ(open.QuadsWith("Textures/GUI/equipmentback.tga").size(), 1u);
    EXPECT_EQ(open.QuadsWith("Textures/GUI/inventoryback.tga").size(), 1u);

    // A second request while the screen is open must not stack another one on top, so the menu
    // tree is counted for it.
    OpenInventoryMenu(nullptr);
    int screens = 0;
    for (const MenuInfo& m : ui.MenuTree()) {
        screens += m.className == "InventoryMenu" ? 1 : 0;
    }
    EXPECT_EQ(screens, 1);

    // The middle of the cancel button, whose corner is at 440,530.
    ui.Click(440 + 22, 530 + 22);
    ui.Frames(2);
    EXPECT_EQ(CurrentInventoryMenu, nullptr);
    EXPECT_FALSE(ui.app.IsPaused());
    EXPECT_EQ(ui.Frame().QuadsWith(kEnergyFill).size(), 1u);
}

TEST_F(ItemScreens, DraggingMovesSwapsOrEquipsAndTheBonusFollowsTheItem) {
    struct Case {
        const char* name;
        bool fromEquipment;
        int from;
        bool toEquipment;
        int to;
        std::vector<std::string> inventory;  // slots 0..3 after
        std::vector<std::string> equipment;  // slots 0..3 after
        float bonus;
        int drops;
    };
    // Each case starts from Pearl in slot 0, Shell in 1, Trident (Bonus5 40) in 2, Crown
    // (Bonus5 10) worn in equipment 3.
    const Case cases[] = {
        {"onto an empty cell it moves",
         false,
         0,
         false,
         3,
         {"", "Shell", "Trident", "Pearl"},
         {"", "", "", "Crown"},
         10,
         1},
        {"onto a filled cell they swap",
         false,
         0,
         false,
         1,
         {"Shell", "Pearl", "Trident", ""},
         {"", "", "", "Crown"},
         10,
         1},
        {"onto its own cell nothing happens",
         false,
         1,
         false,
         1,
         {"Pearl", "Shell", "Trident", ""},
         {"", "", "", "Crown"},
         10,
         0},
        {"item 2 onto equipment 2 is worn",
         false,
         2,
         true,
         2,
         {"Pearl", "Shell", "", ""},
         {"", "", "Trident", "Crown"},
         50,
         1},
        {"onto a worn item they trade places",
         false,
         2,
         true,
         3,
         {"Pearl", "Shell", "Crown", ""},
         {"", "", "", "Trident"},
         40,
         1},
        {"taken off into the inventory",
         true,
         3,
         false,
         3,
         {"Pearl", "Shell", "Trident", "Crown"},
         {"", "", "", ""},
         0,
         1},
        {"between equipment cells",
         true,
         3,
         true,
         0,
         {"Pearl", "Shell", "Trident", ""},
         {"Crown", "", "", ""},
         10,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Dropping the store takes the items of the last round away. The bonus lives with the
        // player and not in the store, so it is reset on its own.
        ui.player.FreeItemStorage();
        ui.player.EquipmentBonus = ItemStats();
        Give(0, "Pearl", 30, 1);
        Give(1, "Shell", 30, 2);
        Give(2, "Trident", 30, 3, 40.0f);
        Give(4, "Crown", 30, 4, 10.0f);
        // The Crown is worn through the game's own swap instead of being written into the slot, so
        // that its 10 is counted in the bonus. The swap also leaves inventory slot 4 empty.
        ASSERT_TRUE(Store().SwapWithEquipment(3, 4));
        ui.sounds.clear();
        OpenInventory();
        Drag(c.fromEquipment ? EquipmentCell(c.from) : InventoryCell(c.from),
             c.toEquipment ? EquipmentCell(c.to) : InventoryCell(c.to));
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(NameIn(i), c.inventory[static_cast<size_t>(i)]) << "inventory " << i;
            EXPECT_EQ(NameOn(i), c.equipment[static_cast<size_t>(i)]) << "equipment " << i;
        }
        // Trading the Trident for the worn Crown takes 10 off and puts 40 on, which leaves 40. A
        // maximum that only ever added would read 50.
        EXPECT_FLOAT_EQ(ui.player.EquipmentBonus.Bonus5, c.bonus);
        EXPECT_FLOAT_EQ(ui.player.MaxHealth(), 825.0f + c.bonus);
        EXPECT_EQ(Drops(), c.drops);
        // The screen is closed and reaped before the next round frees the store it was showing.
        CurrentInventoryMenu->Close();
        ui.Frames(2);
    }
}

TEST_F(ItemScreens, WearingAndTakingOffAnItemMovesTheEnergyBarsMaximum) {
    Give(2, "Trident", 30, 3, 400.0f);
    ui.player.Health = 825.0f;
    OpenInventory();
    Drag(InventoryCell(2), EquipmentCell(2));
    // The level 1 maximum of 825 plus the Trident's 400. Taking it off must bring back exactly
    // 825, with nothing of the bonus left over.
    EXPECT_FLOAT_EQ(ui.player.MaxHealth(), 1225.0f);
    Drag(EquipmentCell(2), InventoryCell(20));
    EXPECT_EQ(NameIn(20), "Trident");
    EXPECT_FLOAT_EQ(ui.player.EquipmentBonus.Bonus5, 0.0f);
    EXPECT_FLOAT_EQ(ui.player.MaxHealth(), 825.0f);
}

TEST_F(ItemScreens, ALiftedItemFollowsTheMouseHidesTheNamesAndAReleaseOutsideEveryCellLeavesIt) {
    Give(7, "Pearl", 30, 5);
    Give(8, "Shell", 30, 6);
    OpenInventory();
    const Point cell = InventoryCell(7), other = InventoryCell(8);
    ui.MoveTo(cell.x, cell.y);
    ui.Frame();
    ui.Hold();
    ui.Frames(2);
    // The cursor now rests on Shell, whose name would normally appear.
    ui.MoveTo(other.x, other.y);
    EXPECT_EQ(ui.Frame().FindText("Shell"), nullptr) << "no name while an item is lifted";
    // A point below the grid and outside the cells, where a release must not drop the item.
    ui.MoveTo(600, 500);
    const FrameRecord& held = ui.Frame();
    const auto icons = held.QuadsWith(kIcons);
    ASSERT_EQ(icons.size(), 2u) << "the lifted icon and Shell, not Pearl's cell";
    // The lifted icon is centred on the cursor and 54 wide: 27 either side of 600 gives 573 to
    // 627, and 500 less 27 gives 473.
    EXPECT_FLOAT_EQ(icons[0]->left, 573.0f);
    EXPECT_FLOAT_EQ(icons[0]->top, 473.0f);
    EXPECT_FLOAT_EQ(icons[0]->right, 627.0f);
    ui.Free();
    const FrameRecord& after = ui.Frames(2);
    EXPECT_EQ(NameIn(7), "Pearl");
    // Cell 7 is column 1, row 1, so its corner is one step of 58 from the grid's corner both ways.
    EXPECT_NE(QuadAt(after, kIcons, 426.0f + 58.0f, 40.0f + 58.0f), nullptr) << "back in its cell";
    // The item never changed its slot, so the sound of a landing item must not be heard.
    EXPECT_TRUE(ui.sounds.empty());
}

TEST_F(ItemScreens, APressOverAnEmptyCellThatSlidesOntoAnItemLiftsIt) {
    Give(1, "Shell", 30, 2);
    OpenInventory();
    Drag(InventoryCell(0), InventoryCell(1));  // lifted on arrival, released at once: stays
    EXPECT_EQ(NameIn(1), "Shell");
    const Point empty = InventoryCell(0), shell = InventoryCell(1), target = InventoryCell(9);
    ui.MoveTo(empty.x, empty.y);
    ui.Frame();
    ui.Hold();
    ui.Frames(2);
    ui.MoveTo(shell.x, shell.y);
    // The button has been down since the empty cell. These frames, spent over Shell with it still
    // held, are where the item is lifted.
    ui.Frames(2);
    ui.MoveTo(target.x, target.y);
    ui.Frame();
    ui.Free();
    ui.Frames(2);
    EXPECT_EQ(NameIn(9), "Shell");
    EXPECT_EQ(NameIn(1), "");
}

TEST_F(ItemScreens, HoveringAnItemShowsItsNameInTheColourOfItsQuality) {
    struct Case {
        float quality;
        uint32_t colour;
    };
    // The rows sit on the edges of the colour bands: 49.9 is still grey while 50 is white, and 60,
    // 80 and 90 each begin a new colour. 120 keeps the colour of 90.
    const Case cases[] = {
        {10, 0xFFFFFFFFu}, {20, 0xFFBEBEBEu}, {49.9f, 0xFFBEBEBEu}, {50, 0xFFFFFFFFu},
        {60, 0xFFFFEE7Cu}, {80, 0xFFFF3217u}, {90, 0xFFA10DFFu},    {120, 0xFFA10DFFu},
    };
    OpenInventory();
    const Point cell = InventoryCell(8);  // row 1, column 2
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quality);
        // The item is replaced while the screen is open, so the name and its colour have to be
        // read from the store as the frame is drawn.
        Give(8, "Coral Ring", c.quality, 6);
        ui.MoveTo(cell.x, cell.y);
        const TextRecord* name = ui.Frame().FindText("Coral Ring");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->colour, c.colour);
        EXPECT_EQ(name->font, 0);
        // Centred on the middle of cell 8 at x 569. The width is halved as a whole number, so an
        // odd width of 71 moves the text left by 35.
        EXPECT_FLOAT_EQ(name->x, 426.0f + 116.0f + 27.0f - static_cast<float>(TextWidth("Coral Ring") / 2));
        EXPECT_FLOAT_EQ(name->y, 40.0f + 58.0f + 7.0f);
    }
    ui.MoveTo(600, 500);
    EXPECT_EQ(ui.Frame().FindText("Coral Ring"), nullptr) << "only under the cursor";
}

TEST_F(ItemScreens, ALongNameNearAnEdgeIsKeptOnTheScreen) {
    const std::string name = "Barnacled Trident of the Deep Trench Kings";
    const int half = TextWidth(name) / 2;
    // Makes sure the name really runs over on both sides: centred on 743 it would end past 853,
    // and centred on 102 it would start left of 0.
    ASSERT_GT(half, 110);
    Give(5, name.c_str(), 30, 3);  // the grid's right-hand column
    Give(6, "x", 30, 3);
    ASSERT_TRUE(Store().SwapWithEquipment(1, 6));
    Store().Equipment[1].SetName(name);  // the equipment cell nearest the left edge
    OpenInventory();
    Point right = InventoryCell(5);
    ui.MoveTo(right.x, right.y);
    const TextRecord* atRight = ui.Frame().FindText(name);
    ASSERT_NE(atRight, nullptr);
    // The name is moved left as a whole, not cut, until its end meets 790.
    EXPECT_FLOAT_EQ(atRight->x, static_cast<float>(790 - 2 * half)) << "ends at 790";
    Point leftCell = EquipmentCell(1);
    ui.MoveTo(leftCell.x, leftCell.y);
    const TextRecord* atLeft = ui.Frame().FindText(name);
    ASSERT_NE(atLeft, nullptr);
    EXPECT_FLOAT_EQ(atLeft->x, 10.0f) << "starts at 10";
    // The cell's top is at 122 - 32 = 90, and the name starts 7 below it, as it does in the
    // inventory.
    EXPECT_FLOAT_EQ(atLeft->y, 97.0f);
}

TEST_F(ItemScreens, IconsSitInTheirCellsFromTheirFrameAndABadFrameShowsNone) {
    Give(0, "Pearl", 30, 17);  // column 1, row 1 of the 16 x 16 sheet
    Give(1, "Bent", 30, 256);  // a chest from a level file may carry any number
    Give(2, "Sunk", 30, -3);
    Give(3, "Crown", 30, 255);
    // Frame 255 is the last one on the sheet, in column 15, row 15, so the ends of its texture
    // coordinates must be exactly 1.
    ASSERT_TRUE(Store().SwapWithEquipment(7, 3));
    ui.debugLines.clear();
    OpenInventory();
    const FrameRecord& f = ui.Frames(3);
    // Pearl and Crown are drawn. Frames 256 and -3 lie just past the end and before the start of
    // the sheet, and show nothing.
    EXPECT_EQ(f.QuadsWith(kIcons).size(), 2u);
    const QuadRecord* pearl = QuadAt(f, kIcons, 426.0f, 40.0f);
    ASSERT_NE(pearl, nullptr);
    EXPECT_FLOAT_EQ(pearl->right, 481.0f);
    EXPECT_FLOAT_EQ(pearl->bottom, 95.0f);
    // Frame 17 is 16 + 1, so it starts one sixteenth in from the left and from the top, and ends
    // at two sixteenths.
    EXPECT_NEAR(pearl->u[0], 1.0f / 16.0f, 1e-5f);
    EXPECT_NEAR(pearl->v[0], 1.0f / 16.0f, 1e-5f);
    EXPECT_NEAR(pearl->u[3], 2.0f / 16.0f, 1e-5f);
    // Equipment cell 7 is centred on 202,383, and its icon starts 32 before that both ways.
    const QuadRecord* crown = QuadAt(f, kIcons, 170.0f, 351.0f);
    ASSERT_NE(crown, nullptr);
    EXPECT_NEAR(crown->u[3], 1.0f, 1e-5f);
    EXPECT_NEAR(crown->v[3], 1.0f, 1e-5f);
    int told = 0;
    for (const std::string& line : ui.debugLines) {
        told += line.find("outside its sheet") != std::string::npos ? 1 : 0;
    }
    // Two items with bad frames were drawn over three frames, and still one line is written in
    // all.
    EXPECT_EQ(told, 1) << "said once, not every frame";
    // The item without an icon is still there to be moved.
    Drag(InventoryCell(1), InventoryCell(30));
    EXPECT_EQ(NameIn(30), "Bent");
}

TEST_F(ItemScreens, WithoutAStoreTheCellsAreEmptyAndNothingLifts) {
    ui.player.FreeItemStorage();
    OpenInventory();
    Drag(InventoryCell(0), InventoryCell(1));
    // Opening the screen and dragging across it must not create a store as a side effect. The
    // pointer is read directly, because Store() would make one.
    EXPECT_EQ(ui.player.Storage, nullptr);
    EXPECT_TRUE(ui.Frame().QuadsWith(kIcons).empty());
    EXPECT_TRUE(ui.sounds.empty());
}

TEST_F(ItemScreens, CharmCellsShowTheSlotsAndUnknownCharmsShowAsEmpty) {
    const int32_t slots[kCharmSlotCount] = {99, 3, 10, -4, 5};
    std::memcpy(ui.player.CharmSlots, slots, sizeof slots);
    OpenInventory();
    const FrameRecord& f = ui.Frame();
    std::vector<const QuadRecord*> charms;
    for (const QuadRecord& q : f.quads) {
        // The charm row is recognised by its top and bottom, since no other property sets these
        // quads apart.
        if (q.top == 476.0f && q.bottom == 530.0f) {
            charms.push_back(&q);
        }
    }
    // One icon is expected from five slots: 99 and -4 count as empty, 10 is the empty charm, and
    // the last slot's 5 is not drawn in this row.
    ASSERT_EQ(charms.size(), 1u);
    // Slot 1 begins 102 right of slot 0, whose icon starts at 19.
    EXPECT_FLOAT_EQ(charms[0]->left, 121.0f);
    EXPECT_EQ(charms[0]->texture, ui.app.GetCharmIcon(3));
    EXPECT_NE(charms[0]->texture, -1);
}

TEST_F(ItemScreens, AClickOnACharmCellOpensTheChooserForThatSlot) {
    struct Case {
        int x, y;
        int slot;  // -1: nothing opens
    };
    // The rows probe the edges by single pixels. 20,443 and 76,557 are still inside the first
    // cell, x 77 is just outside it, y 442 is just above the row, and 300 falls in the gap before
    // the fourth cell.
    const Case cases[] = {
        {20, 443, 0},   {76, 557, 0},  {77, 500, -1},  {150, 500, 1},
        {250, 442, -1}, {378, 500, 3}, {300, 500, -1},
    };
    OpenInventory();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        ui.Click(c.x, c.y);
        if (c.slot == -1) {
            EXPECT_EQ(CurrentSkillSlotMenu, nullptr);
            continue;
        }
        ASSERT_NE(CurrentSkillSlotMenu, nullptr);
        EXPECT_EQ(CurrentSkillSlotMenu->slot, c.slot);
        // Slots are counted from 0 in the code and from 1 in the heading.
        const std::string heading = "Select Skill for Slot " + std::to_string(c.slot + 1);
        EXPECT_NE(ui.Frame().FindText(heading), nullptr);
        ui.Click(525 + 22, 530 + 22);  // cancel
        ui.Frames(2);
        EXPECT_EQ(CurrentSkillSlotMenu, nullptr);
        EXPECT_NE(CurrentInventoryMenu, nullptr);
        EXPECT_TRUE(ui.app.IsPaused()) << "the inventory under it stays paused";
    }
}

TEST_F(ItemScreens, ChoosingALearnedSkillPutsItsCharmIntoTheSlotAndTheInventoryAndHudShowIt) {
    ui.player.SkillLevels[4] = 2;  // ICE_SHARD
    CreateGameGUI();
    OpenInventory();
    ui.Click(46, 503);
    ASSERT_NE(CurrentSkillSlotMenu, nullptr);
    const FrameRecord& chooser = ui.Frame();
    const QuadRecord* current = QuadAt(chooser, "Textures/Charms/BUBBLE_BREATH.png", 232.0f, 64.0f);
    ASSERT_NE(current, nullptr);
    // The chooser marks the charm already in the slot. Slot 0 holds 14, which is the skill in cell
    // 0.
    EXPECT_EQ(current->colours[0], 0xFFFF3C3Cu) << "the charm now in slot 1 is tinted";
    const QuadRecord* shard = QuadAt(chooser, "Textures/Charms/ICE_SHARD.png", 360.0f, 192.0f);
    ASSERT_NE(shard, nullptr);
    EXPECT_EQ(shard->colours[0], 0xFFFFFFFFu);
    EXPECT_NE(chooser.FindText("2"), nullptr);
    const QuadRecord* unlearned = QuadAt(chooser, "Textures/Charms/FIRE_BALL.png", 232.0f, 320.0f);
    ASSERT_NE(unlearned, nullptr);
    // Skill 6 has level 0, so its icon is drawn faded.
    EXPECT_EQ(unlearned->colours[0], 0x96969696u);

    const Point fireBall = SkillCell(6);
    ui.Click(fireBall.x, fireBall.y);
    EXPECT_EQ(ui.player.CharmSlots[0], 14) << "an unlearned skill is not chosen";
    // A refused click leaves the chooser open, so the player can pick another skill.
    ASSERT_NE(CurrentSkillSlotMenu, nullptr);

    const Point iceShard = SkillCell(4);
    ui.Click(iceShard.x, iceShard.y);
    // Skills and charms are numbered differently: the skill in cell 4 puts charm 5 into the slot,
    // so one number must not be used for the other.
    EXPECT_EQ(ui.player.CharmSlots[0], 5);
    const FrameRecord& back = ui.Frames(2);
    EXPECT_EQ(CurrentSkillSlotMenu, nullptr);
    const QuadRecord* cell = QuadAt(back, "Textures\\Charms\\ICE_SHARD.png", 19.0f, 476.0f);
    ASSERT_NE(cell, nullptr) << ui.DumpMenus();
    EXPECT_EQ(cell->texture, ui.app.GetCharmIcon(5));

    ui.Click(440 + 22, 530 + 22);
    const FrameRecord& game = ui.Frames(2);
    EXPECT_EQ(CurrentInventoryMenu, nullptr);
    EXPECT_NE(QuadAt(game, "Textures\\Charms\\ICE_SHARD.png", 320.0f, 550.0f), nullptr)
        << "the HUD's first charm cell";
}

TEST_F(ItemScreens, SkillsAreBoughtByTierOneLevelAClick) {
    struct Case {
        const char* name;
        int cell;
        int points, spent;
        int32_t level;  // the cell's level before the click
        bool bought;
    };
    // Row r of the grid opens at 5 * r points spent, and the pairs test one below and exactly at
    // that limit: cell 8 is in row 2, refused at 9 and bought at 10. The last two rows hold a
    // counter at INT32_MAX, where adding one would overflow a signed number, so the purchase is
    // refused as a whole.
    const Case cases[] = {
        {"row 0 always", 1, 1, 1, 0, true},
        {"no points buys nothing", 1, 0, 1, 0, false},
        {"row 1 refused at 4 spent", 3, 2, 4, 0, false},
        {"row 1 at 5 spent", 3, 2, 5, 0, true},
        {"row 2 refused at 9 spent", 8, 2, 9, 0, false},
        {"row 2 at 10 spent", 8, 2, 10, 0, true},
        {"row 3 refused at 14 spent", 9, 2, 14, 0, false},
        {"row 3 at 15 spent", 9, 2, 15, 0, true},
        {"cell 10 teaches nothing", 10, 2, 20, 0, false},
        {"cell 11 teaches nothing", 11, 2, 20, 0, false},
        {"a level at the top of its range takes no more", 0, 2, 1, INT32_MAX, false},
        {"nor does a spent count at the top of its range", 0, 2, INT32_MAX, 1, false},
    };
    CreateGameGUI();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.player.SkillPoints = c.points;
        ui.player.SkillPointsSpent = c.spent;
        // Clears skill 0 too, which otherwise starts learned, so that the clicked cell alone has a
        // level.
        std::fill(std::begin(ui.player.SkillLevels), std::end(ui.player.SkillLevels), 0);
        ui.player.SkillLevels[c.cell] = c.level;
        ui.Click(95, 582);  // the HUD's character button
        ASSERT_NE(CurrentSkillsMenu, nullptr);
        EXPECT_TRUE(ui.app.IsPaused());
        EXPECT_NE(ui.Frame().FindText("Skill Points: " + std::to_string(c.points)), nullptr);
        const Point cell = SkillCell(c.cell);
        ui.Click(cell.x, cell.y);
        // The three counters move together or not at all. For row 1 at 5 spent, the level goes
        // from 0 to 1, the points from 2 to 1 and the spent count from 5 to 6.
        EXPECT_EQ(ui.player.SkillLevels[c.cell], c.bought ? c.level + 1 : c.level);
        EXPECT_EQ(ui.player.SkillPoints, c.bought ? c.points - 1 : c.points);
        EXPECT_EQ(ui.player.SkillPointsSpent, c.bought ? c.spent + 1 : c.spent);
        // Cancelled in each round, because the HUD button that opens the screen is hidden while
        // the screen is up.
        ui.Click(525 + 22, 530 + 22);
        ui.Frames(2);
        EXPECT_EQ(CurrentSkillsMenu, nullptr);
        EXPECT_FALSE(ui.app.IsPaused());
    }
}

TEST_F(ItemScreens, ALearnedSkillShowsItsLevelAndRisesOneLevelAClick) {
    ui.player.SkillPoints = 5;
    OpenSkillsMenu(nullptr);
    ui.Frame();
    const Point ice = SkillCell(1);
    for (int i = 0; i < 3; ++i) {
        ui.Click(ice.x, ice.y);
    }
    EXPECT_EQ(ui.player.SkillLevels[1], 3);
    EXPECT_EQ(ui.player.SkillPoints, 2);
    // Three clicks were spent, yet the count is 4: it starts at 1, for the skill that is learned
    // from the beginning.
    EXPECT_EQ(ui.player.SkillPointsSpent, 4);
    const FrameRecord& f = ui.Frame();
    EXPECT_NE(f.FindText("Skill Points: 2"), nullptr);
    const TextRecord* level = f.FindText("3");
    ASSERT_NE(level, nullptr);
    // The number stands 87 from the cell's left edge. Skill 1 is one column of 128 further right
    // than skill 0, whose number is at 287.
    EXPECT_FLOAT_EQ(level->x, 200.0f + 87.0f + 128.0f);
    EXPECT_FLOAT_EQ(level->y, 119.0f);
    const TextRecord* bubble = f.FindText("1");
    ASSERT_NE(bubble, nullptr) << "skill 0 starts learned";
    EXPECT_FLOAT_EQ(bubble->x, 287.0f);
    // Cell 2 is centred on 520,96, so its icon starts at 488,64. It has no level and is drawn
    // faded.
    const QuadRecord* spine = QuadAt(f, "Textures/Charms/SPINE_ATTACK.png", 488.0f, 64.0f);
    ASSERT_NE(spine, nullptr);
    EXPECT_EQ(spine->colours[3], 0x96969696u);
    EXPECT_EQ(f.FindText("0"), nullptr) << "an unlearned skill shows no number";
}

TEST_F(ItemScreens, TheChooserIgnoresTheTwoCellsThatTeachNothing) {
    // Both cells are given a level, so a refusal cannot come from their being unlearned.
    ui.player.SkillLevels[10] = 1;
    ui.player.SkillLevels[11] = 1;
    ui.player.CharmSlots[2] = 3;
    int slot = 2;
    OpenSkillSlotMenu(&slot);
    ui.Frame();
    for (int cell : {10, 11}) {
        const Point p = SkillCell(cell);
        ui.Click(p.x, p.y);
        EXPECT_EQ(ui.player.CharmSlots[2], 3);
        EXPECT_NE(CurrentSkillSlotMenu, nullptr);
    }
    CurrentSkillSlotMenu->Close();
    ui.Frames(2);
    // The five slots are numbered 0 to 4, so these are the nearest numbers outside on either side,
    // and no menu may open for them.
    for (int bad : {-1, 5}) {
        slot = bad;
        OpenSkillSlotMenu(&slot);
        EXPECT_EQ(CurrentSkillSlotMenu, nullptr);
    }
}

TEST_F(ItemScreens, NegativeSkillLevelsAndPointsFromAFileCountAsNothing) {
    PlayerState& p = ui.player;
    p.SkillPoints = -4;
    p.SkillPointsSpent = -9;
    p.SkillLevels[0] = -2;
    p.SkillLevels[1] = -7;
    std::vector<std::string> notes;
    // The negative numbers go through a save and come back from it, as they would from a damaged
    // file. The text is encoded before the same player is overwritten by the decoding.
    ASSERT_TRUE(p.DecodeSave(p.EncodeSave(), notes));
    OpenSkillsMenu(nullptr);
    const FrameRecord& f = ui.Frame();
    EXPECT_NE(f.FindText("Skill Points: 0"), nullptr);
    EXPECT_EQ(f.FindText("-2"), nullptr);
    EXPECT_EQ(f.FindText("-7"), nullptr);
    const QuadRecord* bubble = QuadAt(f, "Textures/Charms/BUBBLE_BREATH.png", 232.0f, 64.0f);
    ASSERT_NE(bubble, nullptr);
    // Skill 0 is normally learned from the start, but the level from the file wins, and a negative
    // one makes its icon fade like any unlearned skill.
    EXPECT_EQ(bubble->colours[0], 0x96969696u);
    const Point cell = SkillCell(0);
    ui.Click(cell.x, cell.y);
    // Both must read 0 and not -2 and -4: the values are raised to zero, and with no points the
    // click buys nothing.
    EXPECT_EQ(p.SkillLevels[0], 0);
    EXPECT_EQ(p.SkillPoints, 0);
    // The chooser finds nothing learned to choose.
    CurrentSkillsMenu->Close();
    ui.Frames(2);
    int slot = 0;
    OpenSkillSlotMenu(&slot);
    ui.Frame();
    ui.Click(cell.x, cell.y);
    EXPECT_EQ(p.CharmSlots[0], 14);
}
