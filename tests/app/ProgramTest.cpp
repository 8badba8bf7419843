/*
 * Builds the whole set of program objects and checks what exists during their life and what is
 * left after it. Construction sets the global pointers and hooks, and destruction must clear them,
 * since they reach into the objects. The tests therefore put the objects in an inner block where
 * they look at the globals afterwards. Folder and drivers are declared before the objects, so they
 * outlive them.
 */
#include <gtest/gtest.h>

#include "app/Program.h"
#include "app/SoundManager.h"
#include "base/Hooks.h"
#include "base/Random.h"
#include "base/Services.h"
#include "support/TempFolder.h"
#include "support/UiHarness.h"
#include "world/WorldEffects.h"
#include "world/creatures/Creature.h"
#include "world/effects/GameEffects.h"
#include "world/level/Level.h"

namespace {

TEST(ProgramObjectsTest, FileEffectsKeepTheirOrder) {
    TempFolder folder;
    plat::Drivers drivers("record");
    {
        ProgramObjects objects(drivers);
        EXPECT_EQ(gApp, &objects.app);
        EXPECT_TRUE(folder.Exists("init.ini"));
        EXPECT_NE(folder.Read("Program.log").find("Beginning Log"), std::string::npos);
        // The statistics line is written at shutdown, so the file must not exist yet.
        EXPECT_FALSE(folder.Exists("logout.txt"));
    }
    EXPECT_EQ(gApp, nullptr);
    EXPECT_NE(folder.Read("Program.log").find("ENDING SUCCESSFULLY"), std::string::npos);
    EXPECT_EQ(folder.Read("logout.txt"), "0 TOTAL FPS: 0 FPS:0\r\n");
}

TEST(ProgramObjectsTest, EveryHookIsInstalledOnceTheGameIsBuilt) {
    TempFolder folder;
    plat::Drivers drivers("record");
    {
        ProgramObjects objects(drivers);
        std::vector<std::string_view> unset = UnsetHooks(gHooks);
        std::string names;
        for (std::string_view name : unset) {
            // The names are joined so that a failure says which hooks were forgotten.
            names += std::string(name) + " ";
        }
        EXPECT_TRUE(unset.empty()) << "left empty: " << names;
        EXPECT_EQ(gServices, &objects.app);
    }
    EXPECT_EQ(gServices, nullptr);
    EXPECT_EQ(gHooks.CreatePauseMenu, nullptr) << "no hook outlives the objects it reaches";
}

TEST(ProgramObjectsTest, TheHeldRightButtonCastsTheActiveCharmAndTheGameShowsItsEffects) {
    TempFolder folder;
    plat::Drivers drivers("record");
    ProgramObjects objects(drivers);
    EXPECT_NE(dynamic_cast<GameEffects*>(&Effects()), nullptr);
    auto* hero = objects.entities.CreatePlayer(33.0f);
    hero->isHero = true;
    objects.playerState.Hero = hero;
    objects.playerState.Temperature = 200.0f;
    objects.playerState.CharmSlots[0] = 15;
    objects.playerState.SelectedSlot = 0;
    objects.playerState.CharmCooldown = 0.0f;
    // Counted after the hero is made, so the difference is the charm's sparks alone.
    size_t before = objects.entities.Count();
    gHooks.UseActiveCharm();
    EXPECT_EQ(objects.entities.Count(), before + 8) << "the static discharge's eight sparks";
    EXPECT_FLOAT_EQ(objects.playerState.CharmCooldown, 0.75f);
    // A friend whose conversation the level lacks opens nothing.
    gHooks.OpenFriendDialogue(3, hero);
    // Cleared before the entities are deleted, so that the player state keeps no pointer to a
    // deleted hero.
    objects.playerState.Hero = nullptr;
    objects.entities.DeleteAll();
}

TEST(ProgramObjectsTest, TheProgramForgetsAHeroOnceItIsDeleted) {
    TempFolder folder;
    plat::Drivers drivers("record");
    ProgramObjects objects(drivers);
    struct Case {
        const char* how;
        bool deleteAll;  // a level load clears the whole world; otherwise the hero dies alone
    };
    for (const Case& c : {Case{"the world cleared", true}, Case{"the hero killed", false}}) {
        SCOPED_TRACE(c.how);
        Creature* hero = objects.entities.CreatePlayer(33.0f);
        objects.app.SetHero(hero);
        // Made by the same call as the hero, so the program has to tell them apart by the object
        // itself and not by its kind.
        Creature* bystander = objects.entities.CreatePlayer(33.0f);
        bystander->Kill();
        // An update of zero seconds lets the world deal with the killed creature without moving
        // time on.
        objects.entities.Update(0.0f);
        EXPECT_EQ(gServices->GetHero(), hero) << "another entity's end leaves the hero";
        if (c.deleteAll) {
            objects.entities.DeleteAll();
        } else {
            hero->Kill();
            objects.entities.Update(0.0f);
        }
        EXPECT_EQ(gServices->GetHero(), nullptr);
        // In the second case the bystander and hero were only killed; this leaves an empty world
        // either way.
        objects.entities.DeleteAll();
    }
}

}  // namespace

TEST(ProgramObjectsTest, LevelsFurnishTheirRockWithDoodads) {
    TempFolder folder;
    plat::Drivers drivers("record");
    {
        ProgramObjects objects(drivers);
        ASSERT_NE(gSceneryMaker.make, nullptr) << "a level load would make no terrain scenery";
        ASSERT_NE(gSceneryMaker.shape, nullptr);
        Entity* piece = gSceneryMaker.make(12.0f, false, nullptr);
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->GetCategory(), kCategoryScenery);
        SceneryShape shape;
        shape.position = Vec3(300.0f, 400.0f, 0.0f);
        gSceneryMaker.shape(piece, shape);
        EXPECT_FLOAT_EQ(piece->GetPosition()->x, 300.0f);
        EXPECT_FLOAT_EQ(piece->GetPosition()->y, 400.0f);
        objects.entities.DeleteAll();
    }
    // The pair of scenery functions must not stay set once the program objects are gone.
    EXPECT_EQ(gSceneryMaker.make, nullptr);
}

// A run with no music playing draws the next track every frame until it differs from the last:
// a second run in the same process, seeded alike, draws the same numbers as the first.
TEST(ProgramObjectsTest, ARunPlaysTheSameWhateverRanBeforeItInTheProcess) {
    // Seeding comes before the harness is built, so draws made during its setup count too. The
    // number returned is a fingerprint: one draw more or less during the ten frames would change
    // it.
    auto framesThenRandom = [] {
        Random::SeedWith(77);
        UiHarness ui;
        // An ASSERT can't be used here, because it returns without a value and the lambda returns
        // a number.
        EXPECT_TRUE(ui.Ready());
        ui.Frames(10);
        return Random::Next();
    };
    const int first = framesThenRandom();
    CurrentMusicTrack = 2;  // as the run before left it
    EXPECT_EQ(framesThenRandom(), first);
}
