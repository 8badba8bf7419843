// The whole game from a clean folder, played with the mouse and the keys as a player does, on the
// shipped levels: the title, options, a new player, the home base, pause, the level chain, the
// grotto, changing back, quitting and starting again. The files are checked after each step.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/pure/ByteIo.h"
#include "render/Camera.h"
#include "support/ShippedGame.h"
#include "support/UiHarness.h"
#include "ui/hud/GameGUI.h"
#include "ui/screens/LevelFlow.h"
#include "ui/screens/PauseMenu.h"
#include "world/Items.h"
#include "world/creatures/Creature.h"
#include "world/creatures/Kinds.h"
#include "world/level/Level.h"
#include "world/objects/TreasureChest.h"

namespace fs = std::filesystem;

namespace {

// A player's save file as the game reads it.
struct SaveView {
    bool read = false;
    PlayerState state;
};

std::unique_ptr<SaveView> ReadSave(const std::string& player) {
    auto view = std::make_unique<SaveView>();
    std::vector<std::string> notes;
    view->read = view->state.DecodeSave(OnShippedGame::ReadAll(player), notes);
    return view;
}

class PlayThrough : public OnShippedGame {
  protected:
    bool HasOpen(const std::string& className) const {
        for (const MenuInfo& m : ui->MenuTree()) {
            if (m.level == 0 && !m.closed && m.className.find(className) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    void AddUser(const std::string& name) {
        Click("Change Player");
        Click("Add New User");
        TypeIntoTheNameBox(name);
        Click("Ok");
    }
    // The first entity of type T for which pick says yes, or null.
    template <class T, class Pick>
    T* Find(Pick pick) const {
        T* found = nullptr;
        ui->objects.entities.ForEach([&](Entity* e) {
            auto* t = dynamic_cast<T*>(e);
            if (!found && t && pick(*t)) {
                found = t;
            }
        });
        return found;
    }
    // Where a world point is drawn: the camera keeps its centre mid-screen, y grows upwards.
    static void ScreenOf(const Vec3& p, int& x, int& y) {
        x = 400 + static_cast<int>(p.x - ActiveCamera->centre.x);
        y = 300 - static_cast<int>(p.y - ActiveCamera->centre.y);
    }
    // The hero is put beside the entity and the player presses and lets go on it.
    void ClickOn(Entity& e, float dx) {
        Hero()->SetPositionKeepHome(Vec3(e.GetPosition()->x + dx, e.GetPosition()->y, 0.0f));
        ui->Frames(3);
        int x = 0, y = 0;
        ScreenOf(*e.GetPosition(), x, y);
        ui->Click(x, y);
    }
    // The hero is put a little behind the first fish not yet eaten and swims at it, until one is
    // eaten.
    void SwimOntoAFish() {
        FoodFish* fish = Find<FoodFish>([&](FoodFish& f) { return !f.eaten; });
        ASSERT_NE(fish, nullptr);
        const float meals = ui->player.MealsEaten;
        for (int tries = 0; tries < 10 && ui->player.MealsEaten == meals; ++tries) {
            Hero()->SetPositionKeepHome(Vec3(fish->GetPosition()->x - 90.0f, fish->GetPosition()->y, 0.0f));
            ui->Frames(2);
            int x = 0, y = 0;
            ScreenOf(*fish->GetPosition(), x, y);
            ui->MoveTo(x + 20, y);
            ui->Hold();
            ui->Frames(20);
            ui->Free();
            ui->Frames(2);
        }
    }
    // A level copy's intro changed on disk, so a load shows which file it read.
    static void MarkCopy(const fs::path& dataMap, const std::string& intro) {
        std::string text = ReadAll(dataMap);
        ASSERT_EQ(text.rfind("128 s", 0), 0u);
        text = "128 s" + intro + text.substr(text.find('\n'));
        std::ofstream(dataMap, std::ios::binary) << text;
    }
};

TEST_F(PlayThrough, TheWholeGameFromACleanFolder) {
    // 1. The first start: the player list and Player1's save are made, and the title greets over
    //    the Default level, which runs no game.
    const std::string ini = ReadAll("init.ini");
    ASSERT_EQ(ini.size(), 267u);
    EXPECT_EQ(ini.substr(11, 8), std::string("Player1\0", 8));
    EXPECT_EQ(fs::file_size("Player1"), 30460u);
    EXPECT_TRUE(Shows("Welcome, Player1!"));
    EXPECT_EQ(LevelPath(), "Levels\\Default");
    ASSERT_NE(Hero(), nullptr) << "the title's world has its hero";
    EXPECT_FALSE(ui->player.LevelRunning);
    EXPECT_FALSE(ui->app.gameMouseEnabled);
    EXPECT_EQ(gGameGUI.charmBar, nullptr);

    // 2. Escape on the title opens nothing.
    PressEscape();
    EXPECT_FALSE(HasMenu("Resume Game"));

    // 3. Options: sound two steps up, music one down.
    Click("Options");
    ASSERT_TRUE(HasMenu("+"));
    ui->Click(250 + 227 + 12, 200 + 40 + 12);
    ui->Click(250 + 227 + 12, 200 + 40 + 12);
    ui->Click(250 + 40 + 12, 200 + 103 + 12);
    std::vector<float> fills;
    for (const QuadRecord& q : ui->Frame().quads) {
        if (q.colours[0] == 0xC85A005Au) {
            fills.push_back(q.right - q.left);
        }
    }
    EXPECT_EQ(fills, (std::vector<float>{112.0f, 64.0f}));
    Click("Ok");
    EXPECT_FALSE(Shows("Sound Volume"));

    // 4. A new player by name: selected, written to the list, given a save; Player1 keeps the
    //    volumes it set.
    AddUser("tester");
    EXPECT_TRUE(HasMenu("Select")) << "the list opens again";
    EXPECT_EQ(ui->app.GetPlayerName(), "tester");
    {
        const std::string list = ReadAll("init.ini");
        const plat::ByteReader r(list);
        EXPECT_EQ(r.I32(3), 1);
        EXPECT_EQ(r.I32(7), 2);
    }
    EXPECT_TRUE(fs::exists("tester"));
    {
        auto p1 = ReadSave("Player1");
        ASSERT_TRUE(p1->read);
        EXPECT_EQ(p1->state.SoundVolume, 7);
        EXPECT_EQ(p1->state.MusicVolume, 4);
    }

    // 5. Names that cannot be a player change nothing.
    const std::string listBefore = ReadAll("init.ini");
    for (const char* bad : {"init.ini", "levels", "tester"}) {
        SCOPED_TRACE(bad);
        Click("Add New User");
        TypeIntoTheNameBox(bad);
        Click("Ok");
        EXPECT_EQ(ui->app.GetPlayerNames().size(), 2u);
        EXPECT_EQ(ReadAll("init.ini"), listBefore);
        if (!HasMenu("Select")) {
            Click("Cancel");
        }
    }

    // 6. Select the new player: the title greets them.
    if (!HasMenu("Select")) {
        Click("Change Player");
    }
    ClickListRow("tester");
    Click("Select");
    EXPECT_TRUE(Shows("Welcome, tester!"));

    // 7. "Play Game!" without a saved point: the home base from its own folder, paused by its
    //    intro, with the HUD and the game mouse; Escape opens nothing over the intro.
    Click("Play Game!");
    EXPECT_EQ(LevelPath(), "Levels\\HomeBase");
    EXPECT_TRUE(ui->player.LevelRunning);
    EXPECT_TRUE(ui->app.gameMouseEnabled);
    EXPECT_NE(gGameGUI.charmBar, nullptr);
    EXPECT_FALSE(fs::exists("Levels/HomeBase/tester/data.map"));
    PressEscape();
    EXPECT_FALSE(HasMenu("Resume Game"));
    PlayPastTheIntro("Welcome home, little dolphin!");

    // 8. Swim: the held left button draws the hero toward the cursor.
    const Vec3 start = HeroAt();
    ui->MoveTo(400, 120);
    ui->Hold();
    ui->Frames(90);
    ui->Free();
    ui->Frames(2);
    const Vec3 swum = HeroAt();
    EXPECT_GT((swum.x - start.x) * (swum.x - start.x) + (swum.y - start.y) * (swum.y - start.y),
              60.0f * 60.0f);

    // 9. The gauge's dial opens the automatic crystal screen, paused; "Lava Mode", then "PLAY!".
    ui->Click(760, 560);
    ASSERT_TRUE(HasMenu("Lava Mode")) << ui->DumpMenus();
    EXPECT_TRUE(ui->app.IsPaused());
    Click("Lava Mode");
    EXPECT_EQ(ui->player.AutoConsumeMode, 1);
    Click("PLAY!");
    EXPECT_FALSE(HasMenu("Lava Mode"));
    EXPECT_FALSE(ui->app.IsPaused());

    // 10 and 13. The inventory from its HUD button pauses the game, and Escape opens nothing over
    //     it; its cancel button closes it. 11. The same for the skills screen.
    struct Screen {
        int openX, openY, cancelX, cancelY;
        const char* className;
    };
    for (const Screen& screen :
         {Screen{97, 552, 462, 552, "InventoryMenu"}, Screen{95, 582, 547, 552, "SkillsMenu"}}) {
        SCOPED_TRACE(screen.className);
        ui->Click(screen.openX, screen.openY);
        ASSERT_TRUE(HasOpen(screen.className)) << ui->DumpMenus();
        EXPECT_TRUE(ui->app.IsPaused());
        PressEscape();
        EXPECT_FALSE(HasMenu("Resume Game"));
        ui->Click(screen.cancelX, screen.cancelY);
        ui->Frames(2);
        EXPECT_FALSE(HasOpen(screen.className));
        EXPECT_FALSE(ui->app.IsPaused());
    }

    // 12. Pip, clicked, opens the dialogue at its first node; a choice leads on, and the quest
    //     choice puts the quest into the player's list.
    FriendPenguin* pip = nullptr;
    ui->objects.entities.ForEach([&](Entity* e) {
        if (auto* f = dynamic_cast<FriendPenguin*>(e)) {
            pip = f;
        }
    });
    ASSERT_NE(pip, nullptr);
    const Vec3 beforeTalk = HeroAt();
    Hero()->SetPositionKeepHome(Vec3(pip->GetPosition()->x + 100.0f, pip->GetPosition()->y, 0.0f));
    ui->Frames(3);
    ui->Click(400 - 100, 300);
    ASSERT_TRUE(HasMenu("Who are you?")) << ui->DumpMenus();
    EXPECT_TRUE(ui->app.IsPaused());
    PressEscape();
    EXPECT_FALSE(HasMenu("Resume Game"));
    Click("Who are you?");
    Click("I will find the way onward.");
    bool quest = false;
    for (int i = 0; i < ui->player.QuestCount; ++i) {
        quest = quest || ui->player.Quests[i].Id == 1;
    }
    EXPECT_TRUE(quest);
    if (HasMenu("Ok")) {
        Click("Ok");
    }
    ui->Frames(2);
    EXPECT_FALSE(ui->app.IsPaused());
    Hero()->SetPositionKeepHome(beforeTalk);
    ui->Frames(2);

    // 14. Pause, resume, pause again and save: the player's copy and the saved point are written.
    PressEscape();
    EXPECT_TRUE(HasMenu("Resume Game"));
    EXPECT_TRUE(ui->app.IsPaused());
    Click("Resume Game");
    EXPECT_FALSE(ui->app.IsPaused());
    EXPECT_FALSE(PauseMenuOpen);
    const Vec3 leftAt = SaveAndExit();
    EXPECT_TRUE(fs::exists("Levels/HomeBase/tester/data.map"));
    {
        auto t = ReadSave("tester");
        ASSERT_TRUE(t->read);
        EXPECT_TRUE(t->state.HasSavedPosition);
        EXPECT_STREQ(t->state.SavedLevelPath, "Levels\\HomeBase");
        EXPECT_NEAR(t->state.SavedX, leftAt.x, 1.0f);
        EXPECT_NEAR(t->state.SavedY, leftAt.y, 1.0f);
    }

    // 15. "Play Game!" resumes from the player's copy at the saved point; the great whirlpool's
    //     panel leads on to Level1 at its entry 1, and Escape opens nothing over the panel.
    MarkCopy("Levels/HomeBase/tester/data.map", "Back in the home base.");
    Click("Play Game!");
    EXPECT_EQ(LevelPath(), "Levels\\HomeBase");
    PlayPastTheIntro("Back in the home base.");
    EXPECT_NEAR(HeroAt().x, leftAt.x, 1.0f);
    EXPECT_NEAR(HeroAt().y, leftAt.y, 1.0f);
    ClickTheZoneTo("Levels\\Level1");
    const std::string whirlpool = "The great whirlpool carries you out to the Kelp Shallows.";
    ASSERT_TRUE(HasMenu(whirlpool));
    EXPECT_TRUE(ui->app.IsPaused());
    PressEscape();
    EXPECT_FALSE(HasMenu("Resume Game"));
    Click("PLAY!");
    EXPECT_EQ(LevelPath(), "Levels\\Level1");
    EXPECT_FALSE(HasMenu(whirlpool));
    ASSERT_TRUE(gLevel->hasStartCell);
    EXPECT_NE(HeroAt().x, gLevel->startCell.x) << "entry 1's spawn point, beside the start";
    PlayPastTheIntro("The Kelp Shallows.");
    {
        auto t = ReadSave("tester");
        EXPECT_STREQ(t->state.SavedLevelPath, "Levels\\HomeBase") << "the point where the level was left";
    }

    // 16. The meal zone fires once enough is eaten, and leads on at entry 0: Level2's start.
    ui->player.MealsEaten = 40.0f;
    ui->Frames(90);
    const std::string meal = "Full of kelp-fed fish, you ride the tide to the Turtle Reef.";
    ASSERT_TRUE(HasMenu(meal)) << ui->DumpMenus();
    Click("PLAY!");
    EXPECT_EQ(LevelPath(), "Levels\\Level2");
    EXPECT_EQ(HeroAt().x, gLevel->startCell.x);
    EXPECT_EQ(HeroAt().y, gLevel->startCell.y);
    PlayPastTheIntro("The Turtle Reef.");
    const Vec3 reefAt = SaveAndExit();

    // 17. The grotto: what is gained there is kept by "Save and Exit", which records no saved
    //     point in it.
    Click("My Grotto");
    EXPECT_EQ(LevelPath(), "Levels\\Grotto");
    EXPECT_TRUE(ui->player.GrottoFlag);
    PlayPastTheIntro("My Grotto.");
    const int experience = ui->player.Experience + 5;
    ui->player.Experience = experience;
    SaveAndExit();
    EXPECT_TRUE(fs::exists("Levels/Grotto/tester/data.map"));
    {
        auto t = ReadSave("tester");
        EXPECT_EQ(t->state.Experience, experience);
        EXPECT_STREQ(t->state.SavedLevelPath, "Levels\\Level2");
        EXPECT_NEAR(t->state.SavedX, reefAt.x, 1.0f);
    }

    // 18. "My Grotto" again reads the player's copy; its exit leads home to entry 3.
    MarkCopy("Levels/Grotto/tester/data.map", "My Grotto, as I left it.");
    Click("My Grotto");
    PlayPastTheIntro("My Grotto, as I left it.");
    ClickTheZoneTo("Levels\\HomeBase");
    ASSERT_TRUE(HasMenu("The current carries you home."));
    Click("PLAY!");
    EXPECT_EQ(LevelPath(), "Levels\\HomeBase");
    EXPECT_NE(HeroAt().x, gLevel->startCell.x) << "entry 3's spawn point by the hidden pool";
    PlayPastTheIntro("Back in the home base.");
    const Vec3 homeAt = SaveAndExit();

    // 19. Back to Player1, who has never played: the home base from its own folder.
    Click("Change Player");
    ClickListRow("Player1");
    Click("Select");
    EXPECT_TRUE(Shows("Welcome, Player1!"));
    Click("Play Game!");
    PlayPastTheIntro("Welcome home, little dolphin!");
    SaveAndExit();

    // 20. Quit: Player1's title level copy is written and the game asks to close.
    Click("Quit");
    EXPECT_EQ(ui->scriptedShell.quitsPosted, 1);
    EXPECT_TRUE(fs::exists("Levels/Default/Player1/data.map"));
    Stop();
    EXPECT_EQ(ReadAll("logout.txt").find('\n'), ReadAll("logout.txt").size() - 1) << "one statistics line";
    EXPECT_NE(ReadAll("Program.log").find("------ ENDING"), std::string::npos);

    // 21. Starting again greets the player the list names as current, and "Play Game!" resumes
    //     where that player saved.
    Start();
    EXPECT_TRUE(Shows("Welcome, tester!"));
    Click("Play Game!");
    EXPECT_EQ(LevelPath(), "Levels\\HomeBase");
    PlayPastTheIntro("Back in the home base.");
    EXPECT_NEAR(HeroAt().x, homeAt.x, 1.0f);
    EXPECT_NEAR(HeroAt().y, homeAt.y, 1.0f);
}

// What a player does by hand in the home base: a charm, a fish, a chest and its item worn, a charm
// placed in a slot, a skill bought, and the friend asked to follow.
TEST_F(PlayThrough, TheHomeBaseByHand) {
    Click("Play Game!");
    PlayPastTheIntro("Welcome home, little dolphin!");
    PlayerState& p = ui->player;

    // The held right button casts the active slot's charm, and held on it casts again only once
    // the cooldown has run out.
    ASSERT_NE(p.CharmSlots[p.SelectedSlot], kEmptyCharm);
    EXPECT_EQ(p.CharmCooldown, 0.0f);
    ui->MoveTo(520, 300);
    ui->Hold(1);
    int casts = 0;
    float before = p.CharmCooldown;
    for (int frame = 0; frame < 150; ++frame) {
        ui->Frame();
        if (p.CharmCooldown > before) {
            ++casts;
            EXPECT_LE(before, 2.0f / 60.0f)
                << "cast again at frame " << frame << " before the cooldown ran out";
        }
        before = p.CharmCooldown;
    }
    ui->Free(1);
    ui->Frames(2);
    EXPECT_GE(casts, 2);

    // Swimming mouth first onto a fish eats it: a meal more, health back.
    p.Health = p.MaxHealth() - 100.0f;
    const float meals = p.MealsEaten;
    SwimOntoAFish();
    EXPECT_EQ(p.MealsEaten, meals + 1.0f);
    EXPECT_GT(p.Health, p.MaxHealth() - 100.0f);

    // Pip's chest, touched and clicked: "Treasure!!" and the shell in the first inventory cell.
    TreasureChest* chest =
        Find<TreasureChest>([](TreasureChest& c) { return c.item.NameText() == "Pip's Lucky Shell"; });
    ASSERT_NE(chest, nullptr);
    ClickOn(*chest, 0.0f);
    ui->Frames(2);
    ASSERT_EQ(p.Storage->Inventory[0].NameText(), "Pip's Lucky Shell");
    EXPECT_TRUE(Shows("Treasure!!"));

    // The inventory: the shell dragged onto the first equipment cell raises the maximum health;
    // charm cell 1's chooser puts the first skill's charm into slot 1.
    const float maxHealth = p.MaxHealth();
    ui->Click(97, 552);
    ASSERT_TRUE(HasOpen("InventoryMenu")) << ui->DumpMenus();
    ui->MoveTo(426 + 27, 40 + 27);
    ui->Hold();
    ui->Frames(3);
    ui->MoveTo(202, 61);
    ui->Frames(3);
    ui->Free();
    ui->Frames(2);
    EXPECT_EQ(p.Storage->Equipment[0].NameText(), "Pip's Lucky Shell");
    EXPECT_EQ(p.MaxHealth(), maxHealth + 5.0f);
    ASSERT_EQ(p.CharmSlots[1], kEmptyCharm);
    ui->Click(148, 503);
    ASSERT_TRUE(HasMenu("Select Skill for Slot 2") || HasOpen("SkillSlotMenu")) << ui->DumpMenus();
    ui->Click(264, 96);
    ui->Frames(2);
    EXPECT_FALSE(HasOpen("SkillSlotMenu"));
    EXPECT_EQ(p.CharmSlots[1], 14);
    bool iconInCell1 = false;
    for (const QuadRecord& q : ui->Frame().quads) {
        iconInCell1 = iconInCell1 || (q.left == 121.0f && q.top == 476.0f &&
                                      q.textureName.find("BUBBLE_BREATH") != std::string::npos);
    }
    EXPECT_TRUE(iconInCell1) << "the inventory's charm cell 1 shows the charm";
    ui->Click(462, 552);
    ui->Frames(2);
    EXPECT_FALSE(HasOpen("InventoryMenu"));

    // The skills screen: a point spent on the first cell.
    p.SkillPoints = 1;
    const int spent = p.SkillPointsSpent;
    const int level = p.SkillLevels[0];
    ui->Click(95, 582);
    ASSERT_TRUE(HasOpen("SkillsMenu")) << ui->DumpMenus();
    ui->Click(264, 96);
    EXPECT_EQ(p.SkillPoints, 0);
    EXPECT_EQ(p.SkillPointsSpent, spent + 1);
    EXPECT_EQ(p.SkillLevels[0], level + 1);
    ui->Click(547, 552);
    ui->Frames(2);
    EXPECT_FALSE(HasOpen("SkillsMenu"));

    // Pip asked to follow: the friend's mode turns, and it swims after the hero.
    FriendPenguin* pip = Find<FriendPenguin>([](FriendPenguin&) { return true; });
    ASSERT_NE(pip, nullptr);
    ClickOn(*pip, 100.0f);
    ASSERT_TRUE(HasMenu("Swim with me, Pip!")) << ui->DumpMenus();
    Click("Swim with me, Pip!");
    if (HasMenu("Ok")) {
        Click("Ok");
    }
    ui->Frames(2);
    EXPECT_EQ(pip->friendMode, 0);
    EXPECT_FALSE(ui->app.IsPaused());
    // The player swims off east and stops; Pip comes after and stays close.
    const float pipX = pip->GetPosition()->x;
    ui->MoveTo(700, 300);
    ui->Hold();
    ui->Frames(90);
    ui->Free();
    ui->Frames(150);
    EXPECT_GT(pip->GetPosition()->x - pipX, 300.0f) << "Pip swims after the hero";
    const float dx = HeroAt().x - pip->GetPosition()->x, dy = HeroAt().y - pip->GetPosition()->y;
    EXPECT_LT(dx * dx + dy * dy, 150.0f * 150.0f) << "and stays by him";
}

// The charm bar in the running home base: a click on a cell with a charm makes it the active slot,
// drawn lit among the others, and the hero does not swim to the bar.
TEST_F(PlayThrough, AClickOnACharmCellMakesItTheActiveSlot) {
    Click("Play Game!");
    PlayPastTheIntro("Welcome home, little dolphin!");
    PlayerState& p = ui->player;
    ASSERT_EQ(p.CharmSlots[0], 14);
    p.CharmSlots[1] = 3;
    const struct {
        const char* name;
        int x;
        int selected;
    } cases[] = {
        {"cell 1", 368, 1},       {"cell 0", 336, 0},       {"the empty cell 2 keeps cell 0", 400, 0},
        {"cell 1 again", 368, 1}, {"cell 0 again", 336, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec3 before = HeroAt();
        const FrameRecord& f = ui->Click(c.x, 566);
        EXPECT_EQ(p.SelectedSlot, c.selected);
        EXPECT_GT(p.CharmCooldown, 0.0f) << "a choice holds the charm back a moment";
        int lit = -1;
        for (const QuadRecord& q : f.quads) {
            if (q.top == 550.0f && q.left >= 320.0f && q.right <= 480.0f && q.colours[2] == 0xFFFFFFFFu) {
                lit = static_cast<int>(q.left - 320.0f) / 32;
            }
        }
        EXPECT_EQ(lit, c.selected) << "the chosen cell is drawn lit";
        const Vec3 after = HeroAt();
        EXPECT_LT(std::fabs(after.x - before.x) + std::fabs(after.y - before.y), 8.0f)
            << "the bar keeps the click from the game";
        ui->Frames(20);
    }
}

// In the grotto a chest is carried, not opened; spat out elsewhere, it is found there again after
// "Save and Exit" and a new start, and the grotto is never the saved point.
TEST_F(PlayThrough, TheGrottoKeepsAChestWhereItIsLeft) {
    const std::string pearl = "Grotto Pearl Charm";
    const auto isPearl = [&](TreasureChest& c) { return c.item.NameText() == pearl; };
    // The grotto opens once the player has a point saved to return to.
    Click("Play Game!");
    PlayPastTheIntro("Welcome home, little dolphin!");
    SaveAndExit();
    Click("My Grotto");
    ASSERT_EQ(LevelPath(), "Levels\\Grotto");
    PlayPastTheIntro("My Grotto.");
    PlayerState& p = ui->player;
    TreasureChest* chest = Find<TreasureChest>(isPearl);
    ASSERT_NE(chest, nullptr);
    const Vec3 home = *chest->GetPosition();
    ClickOn(*chest, 0.0f);
    ui->Frames(2);
    EXPECT_TRUE(chest->carried);
    EXPECT_TRUE(p.Dragging);
    EXPECT_EQ(p.Storage->Inventory[0].NameText(), "") << "carried, not stored";

    // Carried off a few body lengths, then spat out with the right button and left to settle.
    ui->MoveTo(400, 420);
    ui->Hold();
    ui->Frames(60);
    ui->Free();
    ui->MoveTo(400, 300);
    ui->Frames(2);
    ui->Hold(1);
    ui->Frames(3);
    ui->Free(1);
    ui->Frames(120);
    ASSERT_FALSE(chest->carried);
    const Vec3 left = *chest->GetPosition();
    ASSERT_GT(std::fabs(left.x - home.x) + std::fabs(left.y - home.y), 60.0f) << "moved away";

    // A fish eaten in the grotto is kept by "Save and Exit".
    const float meals = p.MealsEaten;
    SwimOntoAFish();
    ASSERT_EQ(p.MealsEaten, meals + 1.0f);
    SaveAndExit();
    EXPECT_TRUE(fs::exists("Levels/Grotto/Player1/data.map"));
    Stop();
    Start();
    {
        auto save = ReadSave("Player1");
        ASSERT_TRUE(save->read);
        EXPECT_EQ(save->state.MealsEaten, meals + 1.0f);
        EXPECT_FALSE(save->state.HasSavedPosition &&
                     std::string(save->state.SavedLevelPath) == "Levels\\Grotto");
    }
    Click("My Grotto");
    PlayPastTheIntro("My Grotto.");
    chest = Find<TreasureChest>(isPearl);
    ASSERT_NE(chest, nullptr);
    EXPECT_NEAR(chest->GetPosition()->x, left.x, 2.0f);
    EXPECT_NEAR(chest->GetPosition()->y, left.y, 2.0f);
    EXPECT_EQ(ui->player.Storage->Inventory[0].NameText(), "");
}

// Size and meals carry over from level to level. A hero who has eaten his way to the largest
// size at home, and eaten plenty, still plays the levels whose hidden zones he already passes;
// shrunk and grown back to the size in the level, he is carried on.
TEST_F(PlayThrough, AGrownHeroPlaysTheLevelsHeArrivesAt) {
    Click("Play Game!");
    PlayPastTheIntro("Welcome home, little dolphin!");
    PlayerState& p = ui->player;
    // Each fish eaten at full health is a size more, up to five.
    for (float size = 2.0f; size <= 5.0f; size += 1.0f) {
        SCOPED_TRACE(size);
        p.Health = p.MaxHealth();
        SwimOntoAFish();
        EXPECT_EQ(p.Size, size);
    }
    p.Health = p.MaxHealth();
    SwimOntoAFish();
    EXPECT_EQ(p.Size, 5.0f) << "five is the largest";
    p.MealsEaten = 45.0f;  // past Level1's meal zone

    struct Arrival {
        const char* via;  // the level the whirlpool of the level left leads to
        const char* intro;
        const char* hiddenZoneText;
    };
    const Arrival arrivals[] = {
        {"Levels\\Level1", "The Kelp Shallows.",
         "Full of kelp-fed fish, you ride the tide to the Turtle Reef."},
        {"Levels\\Level2", "The Turtle Reef.", nullptr},
        {"Levels\\Level3", "The Frozen Reach.", "Grown strong in the cold, you swim on to the Ember Trench."},
    };
    for (const Arrival& a : arrivals) {
        SCOPED_TRACE(a.via);
        ClickTheZoneTo(a.via);
        Click("PLAY!");
        ASSERT_EQ(LevelPath(), a.via);
        PlayPastTheIntro(a.intro);
        ui->Frames(120);
        if (a.hiddenZoneText) {
            EXPECT_FALSE(HasMenu(a.hiddenZoneText)) << "carried off before playing";
        }
        EXPECT_FALSE(ui->app.IsPaused());
        EXPECT_EQ(LevelPath(), a.via);
    }

    // In the Frozen Reach the hero loses sizes, then eats his way back to three: the cold current
    // takes him on to the Ember Trench.
    p.Size = 2.0f;
    ui->Frames(2);
    p.Health = p.MaxHealth();
    SwimOntoAFish();
    EXPECT_EQ(p.Size, 3.0f);
    ui->Frames(2);
    ASSERT_TRUE(HasMenu("Grown strong in the cold, you swim on to the Ember Trench.")) << ui->DumpMenus();
    Click("PLAY!");
    EXPECT_EQ(LevelPath(), "Levels\\Level4");
}

}  // namespace
