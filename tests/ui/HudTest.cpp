// The in-game HUD from known player states, read back from the frame's queues.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/StartUp.h"
#include "base/Hooks.h"
#include "base/Timer.h"
#include "support/UiHarness.h"
#include "ui/hud/GameGUI.h"

namespace {

constexpr const char* kEnergyFill = "Textures\\GUI\\energy1.png";
constexpr const char* kHotFill = "Textures\\GUI\\energy_red.png";
constexpr const char* kColdFill = "Textures\\GUI\\energy_blue.png";
// The experience bar and the hover bar both draw with this texture, so the tests tell their fills
// apart by colour.
constexpr const char* kLifeBar = "Textures/GUI/LifeBar.tga";

// The fixture stops short of building the HUD. Tests call CreateGameGUI themselves, since some of
// them must set the level or the charm slots before the elements are created.
class Hud : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(ui.Ready());
        ui.MoveTo(400, 300);  // over the world, away from every HUD element
        // The player's rules hold still, so each frame shows exactly the state the test set;
        // the menus go on taking the mouse as they do over a paused game.
        ui.app.Pause();
    }
    // Gives null for no match and also for several, so one null check catches a missing element as
    // well as one that was drawn twice.
    const QuadRecord* Only(const FrameRecord& f, const char* texture) {
        auto q = f.QuadsWith(texture);
        return q.size() == 1 ? q[0] : nullptr;
    }
    // How far a bottom-anchored fill reaches above its quad's bottom (600 for the bars here).
    static float Reach(const QuadRecord& q, float bottom) { return bottom - q.top; }

    UiHarness ui;
};

}  // namespace

TEST_F(Hud, EnergyFillFollowsHealthOverTheMaximumAndStaysSaneOnADamagedSave) {
    struct Case {
        const char* name;
        float health;
        int level;
        float bonus;
        float reach;
    };
    // The maximum works out as 800 plus 25 per level plus the bonus. Level 2 with 200 gives 1050,
    // of which 525 is half. Level 0 with -800 gives exactly 0, a division to guard against. With
    // -5000 the maximum is negative, and a hero with health left is shown a full bar.
    const Case cases[] = {
        {"full health at level 1", 825.0f, 1, 0.0f, 0.56f * 128.0f},
        {"no health", 0.0f, 1, 0.0f, 0.0f},
        {"half of a bonus-raised maximum", 525.0f, 2, 200.0f, 0.5f * 0.56f * 128.0f},
        {"a bonus that sinks the maximum below zero", 100.0f, 1, -5000.0f, 0.56f * 128.0f},
        {"a maximum of exactly zero", 0.0f, 0, -800.0f, 0.0f},
    };
    CreateGameGUI();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.player.Health = c.health;
        ui.player.Level = c.level;
        ui.player.EquipmentBonus.Bonus5 = c.bonus;
        const QuadRecord* fill = Only(ui.Frame(), kEnergyFill);
        ASSERT_NE(fill, nullptr);
        // Zero health over a zero maximum would be 0/0. The check names that case directly instead
        // of leaving it to a failed comparison.
        EXPECT_FALSE(std::isnan(fill->top));
        EXPECT_NEAR(Reach(*fill, 600.0f), c.reach, 0.01f);
        // The image is cropped, not squeezed: its top texture coordinate moves down as the fill
        // sinks. A full bar reaches 0.56 of 128, or 71.68 pixels, so v starts at 0.44; an empty
        // one starts at 1.
        EXPECT_NEAR(fill->v[0], 1.0f - c.reach / 128.0f, 1e-4f) << "revealed from the image's bottom edge";
        EXPECT_FLOAT_EQ(fill->bottom, 600.0f);
    }
}

TEST_F(Hud, TemperatureGaugeFillsBlueOrRedAndShowsThePotsWithTheirCounts) {
    CreateGameGUI();
    struct Case {
        const char* name;
        float temperature;
        float bonus;
        const char* fill;
        float reach;
    };
    // The scale runs from -850 to 850, so the share is the temperature plus 850, over 1700. At 0
    // that is one half of the full 0.82 * 128, or 52.48 pixels; at -850 it is nothing. The -9000
    // bonus would push the share far past 1, and it is held there.
    const Case cases[] = {
        {"temperature 0 is blue and half way", 0.0f, 0.0f, kColdFill, 0.41f * 128.0f},
        {"any warmth turns it red", 1.0f, 0.0f, kHotFill, (851.0f / 1700.0f) * 0.82f * 128.0f},
        {"at the cold end it is empty", -850.0f, 0.0f, kColdFill, 0.0f},
        {"a damaged centre bonus is held to the scale", 400.0f, -9000.0f, kHotFill, 0.82f * 128.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.player.Temperature = c.temperature;
        ui.player.EquipmentBonus.Bonus6 = c.bonus;
        const FrameRecord& f = ui.Frame();
        const QuadRecord* fill = Only(f, c.fill);
        ASSERT_NE(fill, nullptr);
        EXPECT_NEAR(Reach(*fill, 600.0f), c.reach, 0.01f);
        EXPECT_TRUE(f.QuadsWith("Textures\\GUI\\firepot.png").empty()) << "no shards, no pot";
        EXPECT_EQ(f.FindText("0"), nullptr);
    }

    // The last case left its damaged bonus behind, so it is cleared before the pots are looked at.
    ui.player.EquipmentBonus.Bonus6 = 0.0f;
    ui.player.FireShards = 3;
    ui.player.IceCrystals = 12;
    const FrameRecord& f = ui.Frame();
    const QuadRecord* fire = Only(f, "Textures\\GUI\\firepot.png");
    const QuadRecord* ice = Only(f, "Textures\\GUI\\icepot.png");
    ASSERT_NE(fire, nullptr);
    ASSERT_NE(ice, nullptr);
    // The gauge's corner is at 672,472. The fire pot sits 22 right and 95 down from it, the ice
    // pot 65 down in the same column.
    EXPECT_FLOAT_EQ(fire->left, 694.0f);
    EXPECT_FLOAT_EQ(fire->top, 567.0f);
    EXPECT_FLOAT_EQ(ice->top, 537.0f);
    const TextRecord* shards = f.FindText("3");
    const TextRecord* crystals = f.FindText("12");
    ASSERT_NE(shards, nullptr);
    ASSERT_NE(crystals, nullptr);
    // The count is centred on x 707 by moving it 3 pixels left per digit: 3 for "3" and 6 for
    // "12".
    EXPECT_FLOAT_EQ(shards->x, 672.0f + 35.0f - 3.0f);
    EXPECT_FLOAT_EQ(shards->y, 472.0f + 106.0f);
    EXPECT_FLOAT_EQ(crystals->x, 672.0f + 35.0f - 6.0f);
    EXPECT_FLOAT_EQ(crystals->y, 472.0f + 74.0f);
    EXPECT_EQ(shards->colour, 0xFFFFFFE1u);
}

TEST_F(Hud, ClickingAPotUsesOneCrystalAndAnEmptyPotDoesNothing) {
    CreateGameGUI();
    ui.player.Temperature = 0.0f;
    ui.player.FireShards = 2;
    // This is 710,582, inside the fire pot, whose corner is at 694,567. The second click below
    // lands at 710,552, inside the ice pot that starts at y 537.
    ui.Click(672 + 38, 472 + 110);
    EXPECT_EQ(ui.player.FireShards, 1);
    // One shard is worth 375 degrees here. The same value after the second click shows that an
    // empty pot neither cools the hero nor takes the ice count below zero.
    EXPECT_FLOAT_EQ(ui.player.Temperature, 15.0f * 25.0f);
    ui.Click(672 + 38, 472 + 80);
    EXPECT_EQ(ui.player.IceCrystals, 0) << "no crystal carried";
    EXPECT_FLOAT_EQ(ui.player.Temperature, 15.0f * 25.0f);
}

TEST_F(Hud, ExperienceBarCropsToTheLevelsShareAndShowsTheNumbersOnlyUnderTheCursor) {
    CreateGameGUI();
    struct Case {
        const char* name;
        int level, experience;
        float share;
        const char* numbers;
    };
    // The share is experience over what the level needs, held between 0 and 1, while the printed
    // numbers are left as they are. At level 50, 20000 of 10300 fills the bar yet still reads
    // "20000/10300". Levels outside the table read its nearest end, so 0 needs 310 like level 1.
    const Case cases[] = {
        {"half of level 1", 1, 155, 0.5f, "155/310"},
        {"at the boundary of level 13", 13, 2900, 1.0f, "2900/2900"},
        {"past the table's end at 50", 50, 20000, 1.0f, "20000/10300"},
        {"a damaged level 0 reads level 1", 0, 31, 0.1f, "31/310"},
        {"a damaged level 99 reads level 50", 99, 5150, 0.5f, "5150/10300"},
        {"negative experience is an empty bar", 3, -40, 0.0f, "-40/650"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.player.Level = c.level;
        ui.player.Experience = c.experience;
        // The cursor first goes away from the bar, so the frame checked next proves that the
        // numbers are absent without a hover.
        ui.MoveTo(400, 300);
        const FrameRecord& away = ui.Frame();
        EXPECT_EQ(away.FindText(c.numbers), nullptr);
        ui.MoveTo(400, 593);
        const FrameRecord& f = ui.Frame();
        ASSERT_TRUE(f.menusTookMouse);
        const TextRecord* numbers = f.FindText(c.numbers);
        ASSERT_NE(numbers, nullptr);
        EXPECT_EQ(numbers->font, 2);
        EXPECT_FLOAT_EQ(numbers->y, 575.0f);
        const QuadRecord* fill = nullptr;
        for (const QuadRecord* q : f.QuadsWith(kLifeBar)) {
            // Other quads can share the bar's texture, so the fill is picked out by its violet
            // colour.
            if (q->colours[0] == 0xFF7307B0u) {
                fill = q;
            }
        }
        ASSERT_NE(fill, nullptr);
        // Width and texture coordinate shrink by the same share: one half is 128 of 256 pixels
        // showing the left half of the image, so the picture is not squashed.
        EXPECT_NEAR(fill->right - fill->left, 256.0f * c.share, 0.01f);
        EXPECT_NEAR(fill->u[3], c.share, 1e-5f);
    }
    ui.MoveTo(400, 587);
    EXPECT_FALSE(ui.Frame().menusTookMouse) << "the bar's top edge is outside it";
}

TEST_F(Hud, TheSelectedCharmSlotIsLitTheOthersTintedAndUnknownIdsShowTheEmptySlot) {
    ui.player.CharmSlots[0] = 14;
    ui.player.CharmSlots[1] = 3;
    ui.player.CharmSlots[2] = 99;
    ui.player.CharmSlots[3] = -5;
    ui.player.CharmSlots[4] = 10;
    ui.player.SelectedSlot = 1;
    CreateGameGUI();
    const FrameRecord& f = ui.Frame();
    struct Cell {
        int index;
        int shownCharm;
        uint32_t colour;
    };
    // Slots 2 and 3 hold 99 and -5, which are no known charms, and are expected to show charm 10,
    // the empty one, just like slot 4. Cell 1 is the selected one and stays white.
    const Cell cells[] = {
        {0, 14, 0x969696FFu}, {1, 3, 0xFFFFFFFFu},  {2, 10, 0x969696FFu},
        {3, 10, 0x969696FFu}, {4, 10, 0x969696FFu},
    };
    for (const Cell& c : cells) {
        SCOPED_TRACE(c.index);
        const QuadRecord* found = nullptr;
        for (const QuadRecord& q : f.quads) {
            // Cells are found by position because three of them show the same icon. Comparing
            // floats exactly works here, as small whole numbers are stored without rounding.
            if (q.left == 320.0f + 32.0f * static_cast<float>(c.index) && q.top == 550.0f) {
                found = &q;
            }
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->texture, CharmIconTextures[c.shownCharm]);
        // An icon that failed to load would be -1 in both places and still compare equal above, so
        // that value is ruled out separately.
        EXPECT_NE(found->texture, -1);
        EXPECT_EQ(found->colours[2], c.colour);
        EXPECT_FLOAT_EQ(found->right - found->left, 32.0f);
    }
}

TEST_F(Hud, AReleaseOnACharmCellSelectsItUnlessEmptyAndCellBordersSelectNothing) {
    ui.player.CharmSlots[0] = 14;
    ui.player.CharmSlots[1] = 3;
    ui.player.CharmSlots[2] = 10;
    ui.player.CharmSlots[3] = 77;
    CreateGameGUI();
    struct Case {
        const char* name;
        int x;
        int selected;
        bool cooldown;
    };
    // The selection carries over from row to row, so the order counts: the first row selects 1,
    // the next three must leave it there, and the last moves it to 0. A press inside an empty cell
    // still starts the cooldown; one on the border at 352 does not.
    const Case cases[] = {
        {"cell 1", 336 + 32, 1, true},
        {"the border of cells 0 and 1", 352, 1, false},
        {"an empty slot keeps the active one", 336 + 64, 1, true},
        {"an unknown id is an empty slot", 336 + 96, 1, true},
        {"cell 0", 330, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set back in each round so that a cooldown seen afterwards comes from this click.
        ui.player.CharmCooldown = 0.0f;
        ui.Click(c.x, 566);
        EXPECT_EQ(ui.player.SelectedSlot, c.selected);
        EXPECT_FLOAT_EQ(ui.player.CharmCooldown, c.cooldown ? 0.2f : 0.0f);
    }
}

TEST_F(Hud, TheHoverBarNamesWhatIsHoveredInItsColourAndFadesOverTwoSeconds) {
    CreateGameGUI();
    // Paused, no step runs, so the label set here is the frame's label.
    struct Case {
        const char* name;
        bool isFriend, isElite;
        uint32_t rgb;
    };
    // The last row is both friend and elite, and the elite colour wins.
    const Case cases[] = {
        {"Lava Lobster", false, false, 0xEF4949u},
        {"Friend Penguin", true, false, 0x3AC034u},
        {"Elite Manta", false, true, 0x580065u},
        {"Elite friend", true, true, 0x580065u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::strcpy(ui.player.HoverLabel, c.name);
        ui.player.HoverHealthRatio = 0.25f;
        ui.player.HoverIsFriend = c.isFriend;
        ui.player.HoverIsElite = c.isElite;
        const FrameRecord& f = ui.Frame();
        const float dt = ui.app.timer->GetDelta();
        const TextRecord* name = f.FindText(c.name);
        ASSERT_NE(name, nullptr);
        // The opacity is 120 for each second left of the two, and this frame's step has already
        // been taken off. With a step of 0.1 s, 1.9 * 120 gives 228, or 0xE4 in the top byte.
        const uint32_t alpha = static_cast<uint32_t>(std::trunc((2.0f - dt) * 120.0f));
        EXPECT_EQ(name->colour, alpha << 24 | 0xFFFFE6u);
        EXPECT_EQ(name->y, 5.0f);
        const QuadRecord* fill = nullptr;
        for (const QuadRecord* q : f.QuadsWith(kLifeBar)) {
            // The opacity sits in the top byte and changes with time, so only the lower three
            // bytes are compared.
            if ((q->colours[0] & 0xFFFFFFu) == c.rgb) {
                fill = q;
            }
        }
        ASSERT_NE(fill, nullptr);
        EXPECT_NEAR(fill->right - fill->left, 64.0f, 0.01f) << "a quarter of the 256-pixel bar";
        EXPECT_FLOAT_EQ(fill->u[2], 0.25f);
    }

    // An empty label means nothing is hovered. The bar goes on showing the last name, "Elite
    // friend", while it fades.
    std::memset(ui.player.HoverLabel, 0, sizeof ui.player.HoverLabel);
    ui.Frames(30, 1.0f / 30.0f);
    const TextRecord* fading = ui.Last().FindText("Elite friend");
    ASSERT_NE(fading, nullptr);
    // Thirty frames of 1/30 s use up one of the two seconds, which leaves 1 * 120. The tolerance
    // of 12 allows for a tenth of a second, or three such frames.
    EXPECT_NEAR(static_cast<double>(fading->colour >> 24), 120.0, 12.0)
        << "about half a second in, 1 s after";
    // Seventy frames in all come to about 2.33 s, past the end of the fade.
    ui.Frames(40, 1.0f / 30.0f);
    EXPECT_EQ(ui.Last().FindText("Elite friend"), nullptr) << "gone two seconds after the last hover";
}

TEST_F(Hud, AHoverFractionOutsideZeroToOneShowsAFullOrEmptyBar) {
    CreateGameGUI();
    for (float given : {1.5f, -0.2f}) {
        SCOPED_TRACE(given);
        // Calls the bar directly, which lets fractions in that are out of range. 1.5 must give the
        // full 256 pixels and -0.2 none.
        gGameGUI.hoverInfoBar->Show("Bear", given, false, false);
        const FrameRecord& f = ui.Frame();
        const QuadRecord* fill = nullptr;
        for (const QuadRecord* q : f.QuadsWith(kLifeBar)) {
            if ((q->colours[0] & 0xFFFFFFu) == 0xEF4949u) {
                fill = q;
            }
        }
        // Even an empty bar still queues its fill, with a width of zero, so a missing quad counts
        // as a failure.
        ASSERT_NE(fill, nullptr);
        EXPECT_FLOAT_EQ(fill->right - fill->left, given > 1.0f ? 256.0f : 0.0f);
    }
}

TEST_F(Hud, TheLevelCounterShowsTheStartLevelAndStepsOnEachLevelGained) {
    ui.player.Level = 7;
    CreateGameGUI();
    const FrameRecord& f = ui.Frame();
    const TextRecord* level = f.FindText("7");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->font, 1);
    EXPECT_FLOAT_EQ(level->x, 70.0f);
    EXPECT_FLOAT_EQ(level->y, -1.0f);
    const QuadRecord* fish = Only(f, "Textures\\smallfish.png");
    ASSERT_NE(fish, nullptr);
    EXPECT_FLOAT_EQ(fish->left, 15.0f);
    EXPECT_FLOAT_EQ(fish->top, 2.0f);
    ASSERT_NE(gHooks.LevelGained, nullptr);
    // The player's level stays at 7 throughout. The counter copied it when it was built and adds
    // one per call, so two calls show 9.
    gHooks.LevelGained();
    gHooks.LevelGained();
    EXPECT_NE(ui.Frame().FindText("9"), nullptr);

    // The hook can still be called after the HUD has been deleted, so it has to cope with a
    // counter that is null.
    DeleteGameGUI();
    gHooks.LevelGained();  // no HUD: nothing to step
    EXPECT_EQ(gGameGUI.levelCounter, nullptr);
}

TEST_F(Hud, EveryHudElementShieldsTheGameMouseEvenWhereItShowsNothing) {
    CreateGameGUI();
    struct Case {
        const char* name;
        int x, y;
        bool taken;
    };
    // Elements take the mouse by their area and not by what they draw, so the hover bar does so
    // with no label to show. Left edges lie outside: the charm bar begins at 320, and a cursor
    // exactly there is not taken.
    const Case cases[] = {
        {"open water", 400, 300, false},        {"the invisible hover bar", 400, 10, true},
        {"the experience bar", 300, 593, true}, {"the charm bar", 400, 560, true},
        {"the energy bar", 60, 540, true},      {"the temperature gauge", 740, 540, true},
        {"the level counter", 30, 10, true},    {"just left of the charm bar", 320, 560, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.MoveTo(c.x, c.y);
        EXPECT_EQ(ui.Frame().menusTookMouse, c.taken);
    }
}

TEST_F(Hud, BuildingTheHudTwiceLeavesOneAndDeletingItTwiceIsSilent) {
    CreateGameGUI();
    CreateGameGUI();
    // The second build replaces the first, so eight menus are registered and not sixteen.
    EXPECT_EQ(ui.menus.Registered().size(), 8u);
    for (Menu* m : ui.menus.Registered()) {
        EXPECT_EQ(m->depth, 0);
    }
    const std::string dump = ui.DumpMenus();
    // Five cells of 32 pixels make the bar 160 wide, from 320 to 480.
    EXPECT_NE(dump.find("CharmBar [320,550 - 480,582] depth 0"), std::string::npos) << dump;
    EXPECT_NE(dump.find("TemperatureGauge [672,472 - 800,600] depth 0"), std::string::npos) << dump;
    DeleteGameGUI();
    // Cleared between the two deletions, so the silence checked below is that of the second one.
    ui.debugLines.clear();
    DeleteGameGUI();
    EXPECT_TRUE(ui.debugLines.empty());
    EXPECT_TRUE(ui.menus.Registered().empty());
}

TEST_F(Hud, AScreenOpenedOverTheHudHidesItAndTakesTheMouse) {
    CreateGameGUI();
    const float size[2] = {300.0f, 300.0f};
    Panel* pause = new Panel(250, 150, "Paused", size, "Textures\\GUI\\menu_back.png", nullptr);
    // The panel covers 250 to 550 across and 150 to 450 down, so the cursor at y 560 is below it
    // and over the hidden charm bar.
    ui.MoveTo(400, 560);
    const FrameRecord& f = ui.Frame();
    EXPECT_TRUE(f.QuadsWith(kEnergyFill).empty());
    EXPECT_NE(f.FindText("Paused"), nullptr);
    EXPECT_FALSE(f.menusTookMouse) << "the charm bar under the cursor is hidden, the panel is elsewhere";
    pause->Close();
    ui.Frames(2);
    EXPECT_EQ(ui.Last().QuadsWith(kEnergyFill).size(), 1u);
}

TEST_F(Hud, ADamagedSavesSlotsAndLevelReachTheHudBoundedByTheReader) {
    PlayerState& p = ui.player;
    p.Level = 99;
    p.Experience = 200;
    const int32_t damaged[kCharmSlotCount] = {99, -3, 14, 24, 10};
    std::memcpy(p.CharmSlots, damaged, sizeof damaged);
    p.SelectedSlot = 7;
    // The damaged values are written out as they are, and it is reading them back that bounds
    // them: level 99 becomes 50, and the selected slot 7 becomes 0.
    const std::string bytes = p.EncodeSave();
    std::vector<std::string> notes;
    ASSERT_TRUE(p.DecodeSave(bytes, notes));
    EXPECT_EQ(p.Level, 50);
    EXPECT_EQ(p.SelectedSlot, 0);
    CreateGameGUI();
    ui.MoveTo(400, 593);
    const FrameRecord& f = ui.Frame();
    EXPECT_NE(f.FindText("50"), nullptr) << "the level counter";
    EXPECT_NE(f.FindText("200/10300"), nullptr);
    int emptyCells = 0;
    for (const QuadRecord& q : f.quads) {
        // Charm cells are recognised by their top at 550. Of the five slots, 99, -3 and 24 fall
        // back to the empty icon and 10 is the empty charm itself, so 14 alone shows a picture of
        // its own.
        if (q.top == 550.0f && q.texture == CharmIconTextures[kEmptyCharm]) {
            ++emptyCells;
        }
    }
    EXPECT_EQ(emptyCells, 4) << "three damaged slots and the empty one";
}
