// The level designer's windows played through the harness: the folder list, the type choice and
// placing every kind into a running world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/Random.h"
#include "render/AnimationSheet.h"
#include "render/Camera.h"
#include "render/Sprite.h"
#include "support/UiHarness.h"
#include "ui/editor/EditorWindows.h"
#include "world/Entity.h"
#include "world/EntityManager.h"
#include "world/PhysicsBody.h"
#include "world/PhysicsWorld.h"
#include "world/WorldMouse.h"
#include "world/creatures/Creature.h"
#include "world/creatures/Kinds.h"
#include "world/level/DataMap.h"
#include "world/objects/Crystal.h"
#include "world/objects/Doodad.h"
#include "world/objects/TriggerZone.h"

namespace fs = std::filesystem;

namespace {

// The fixture joins the harness to a real physics world and camera, which placing needs. Tests
// drive the menus through ui or call PlaceEntity directly, then look at the entity manager, the
// recorded frame or the files under Levels. Those paths are relative, so everything is read and
// written below the current working directory.
class Editor : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(ui.Ready());
        // LastPlacedType is a global that placing changes and that decides where the placer opens,
        // so a value left by an earlier test would shift the first type shown.
        LastPlacedType = 0;
        StartWorld();
    }
    // The order matters. Entities can hold physics bodies, so they go while the physics world
    // still exists, and the engine stops after its world. The worldStarted flag keeps this from
    // destroying a world that SetUp did not get as far as creating. ActiveCamera is cleared before
    // the camera it points to is deleted.
    void TearDown() override {
        ui.objects.entities.DeleteAll();
        if (worldStarted) {
            ui.objects.physics.Destroy();
            StopPhysicsEngine();
        }
        ActiveCamera = nullptr;
        delete camera;
    }
    // A running world with the camera centred on (1000, 1000).
    void StartWorld() {
        ASSERT_TRUE(StartPhysicsEngine());
        ASSERT_TRUE(ui.objects.physics.Init());
        worldStarted = true;
        // The view is 800 x 600, which is where the 400 and 300 in the click test's world
        // coordinates come from. The fixture owns the camera; ActiveCamera and the app share the
        // same pointer.
        CreateCamera(camera, 800, 600);
        ActiveCamera = camera;
        camera->CenterOn(Vec3(1000, 1000, 0));
        ui.app.camera = camera;
    }
    // A level folder of the test's own with a data file.
    static void MakeLevel(const std::string& name, const std::string& dataMap) {
        MakeFolder("Levels/" + name);
        // The unnamed stream is closed at the end of the statement, so the file is complete before
        // a test reads it. Binary mode keeps the bytes exact for the comparisons with ReadAll.
        std::ofstream("Levels/" + name + "/data.map", std::ios::binary) << dataMap;
    }
    static std::string ReadAll(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void MakeFolder(const std::string& p) { fs::create_directories(p); }
    // The hero is left out, so an empty result means that nothing but the hero is in the world.
    // The pointers are const, which is why callers cast before GetPosition and GetTypeId. They
    // dangle once the entities are deleted or the level is reloaded.
    std::vector<const Entity*> Entities() const {
        std::vector<const Entity*> out;
        ui.objects.entities.ForEach([&](Entity* e) {
            if (e != ui.app.GetHero()) {
                out.push_back(e);
            }
        });
        return out;
    }
    // Finds the current choice by its colour, opaque red, rather than by its words, so a test can
    // then compare the words. The first match wins, and null means that no red text was drawn.
    const TextRecord* RedText(const FrameRecord& f) const {
        for (const TextRecord& t : f.texts) {
            if (t.colour == 0xFFFF0000u) {
                return &t;
            }
        }
        return nullptr;
    }

    UiHarness ui;
    Camera* camera = nullptr;
    bool worldStarted = false;
};

TEST_F(Editor, LoaderListsEveryLevelFolderInNameOrderAndNothingElse) {
    // The names are made out of order to show that the list is sorted. A dot or a backslash in the
    // name keeps a folder out of the list; the backslash is also the separator in the paths
    // listed.
    for (const char* name :
         {"Levels/HomeBase", "Levels/Alpha", "Levels/Grotto", "Levels/old.copy", "Levels/Back\\slash"}) {
        MakeFolder(name);
    }
    { std::ofstream("Levels/notes") << "a file, not a level"; }
    MakeFolder("elsewhere/Secret");
    // The target has to be absolute: a relative one would be looked up from inside Levels, where
    // there is no "elsewhere". The link leads to a real folder, so it is missing from the list for
    // being a link and not for being broken.
    fs::create_directory_symlink(fs::absolute("elsewhere"), "Levels/Outside");

    LevelLoaderMenu* loader = OpenLevelLoader();
    EXPECT_EQ(loader->folders,
              (std::vector<std::string>{"Levels\\Alpha", "Levels\\Grotto", "Levels\\HomeBase"}));
    EXPECT_TRUE(ui.app.IsPaused());

    const FrameRecord& first = ui.Frame();
    const TextRecord* shown = RedText(first);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text, "Levels\\Alpha");
    EXPECT_EQ(shown->x, 265.0f);
    EXPECT_EQ(shown->y, 315.0f);
    ASSERT_NE(first.FindText("\nLevel Loader\nChoose a Level:"), nullptr);
    EXPECT_EQ(first.FindText("\nLevel Loader\nChoose a Level:")->wrapWidth, 250);
    EXPECT_EQ(first.QuadsWith("Textures\\GUI\\menu_back.png").size(), 1u);

    struct Step {
        const char* button;
        const char* shows;
    };
    // The list opens on Alpha and wraps at both ends: Prev goes from Alpha to HomeBase, and Next
    // from HomeBase back to Alpha. The steps depend on each other, as each one starts from the
    // folder the last one left.
    const Step steps[] = {
        {"Prev", "Levels\\HomeBase"}, {"Prev", "Levels\\Grotto"}, {"Next", "Levels\\HomeBase"},
        {"Next", "Levels\\Alpha"},    {"Next", "Levels\\Grotto"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.button) + " -> " + s.shows);
        ASSERT_TRUE(ui.ClickOn(s.button));
        const TextRecord* red = RedText(ui.Frame());
        ASSERT_NE(red, nullptr);
        EXPECT_EQ(red->text, s.shows);
    }
}

TEST_F(Editor, LoaderWithoutLevelsShowsTheFolderAndOnlyClosesAndUnpauses) {
    MakeFolder("Levels");
    LevelLoaderMenu* loader = OpenLevelLoader();
    EXPECT_TRUE(loader->folders.empty());
    // With no folders there is nothing to step to, so both buttons have to leave the choice alone;
    // the red text then shows the bare prefix.
    ASSERT_TRUE(ui.ClickOn("Next"));
    ASSERT_TRUE(ui.ClickOn("Prev"));
    const TextRecord* red = RedText(ui.Frame());
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->text, "Levels\\");
    ASSERT_TRUE(ui.ClickOn("Load and Play!"));
    ui.Frame();
    EXPECT_FALSE(ui.app.IsPaused());
    // No menu at all is left, so neither the loader nor a HUD is up and no level was started.
    EXPECT_TRUE(ui.menus.Registered().empty());
}

TEST_F(Editor, LoaderListsTheShippedLevels) {
    // The test needs the game's own files and fails, rather than being skipped, when the variable
    // is not set.
    const char* game = std::getenv("BRINE_GAME_DIR");
    ASSERT_NE(game, nullptr);
    // Levels is itself a link here and still gets listed; links are left out when they are entries
    // inside it.
    fs::create_directory_symlink(fs::path(game) / "Levels", "Levels");
    std::vector<std::string> shipped;
    for (const auto& e : fs::directory_iterator(fs::path(game) / "Levels")) {
        const std::string name = e.path().filename().string();
        // The expected list is built by the same rule as the loader's: real folders whose names
        // have no dot. The sort below is needed because directory_iterator gives no fixed order.
        if (e.is_directory() && !e.is_symlink() && name.find('.') == std::string::npos) {
            shipped.push_back("Levels\\" + name);
        }
    }
    std::sort(shipped.begin(), shipped.end());
    EXPECT_EQ(OpenLevelLoader()->folders, shipped);
}

TEST_F(Editor, PlacerCyclesTheTypesAndStartsAtTheLastPlaced) {
    MakeLevel("Work", "128 sWork\n");
    ui.app.SetLevelPath("Levels\\Work");
    EntityPlacerMenu* placer = ui.app.OpenEntityPlacer();
    EXPECT_EQ(placer->levelPath, ui.app.GetLevelPath());
    EXPECT_TRUE(ui.app.IsPaused());
    struct Step {
        const char* button;
        const char* shows;
    };
    // SAVE_NONE is shown on opening but is not part of the cycle. Prev from it goes to the last
    // type, SAVE_CUSTOM_ICE4, and Next from there goes straight to SAVE_CRYSTAL_RED, passing
    // SAVE_NONE by. The null button of the first row means look without clicking.
    const Step steps[] = {
        {nullptr, "SAVE_NONE"},       {"Prev", "SAVE_CUSTOM_ICE4"},  {"Next", "SAVE_CRYSTAL_RED"},
        {"Prev", "SAVE_CUSTOM_ICE4"}, {"Prev", "SAVE_CUSTOM_ICE3"},  {"Next", "SAVE_CUSTOM_ICE4"},
        {"Next", "SAVE_CRYSTAL_RED"}, {"Next", "SAVE_CRYSTAL_BLUE"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.button ? s.button : "open") + " -> " + s.shows);
        if (s.button) {
            ASSERT_TRUE(ui.ClickOn(s.button));
        }
        const FrameRecord& f = ui.Frame();
        const TextRecord* red = RedText(f);
        ASSERT_NE(red, nullptr);
        EXPECT_EQ(red->text, s.shows);
        EXPECT_EQ(red->x, 15.0f);
        EXPECT_EQ(red->y, 60.0f);
    }
    ASSERT_TRUE(ui.ClickOn("Nevermind"));
    ui.Frame();
    EXPECT_FALSE(ui.app.IsPaused());

    // A value other than 0 shows that the placer takes its start from the global and not from a
    // fixed first type.
    LastPlacedType = 24;
    EntityPlacerMenu* later = ui.app.OpenEntityPlacer();
    EXPECT_EQ(later->saveType, 24);
}

TEST_F(Editor, OnlyClicksThatNoButtonTookPlace) {
    MakeLevel("Work", "128 sWork\n");
    ui.app.SetLevelPath("Levels\\Work");
    EntityPlacerMenu* placer = ui.app.OpenEntityPlacer();
    ASSERT_NE(ui.app.GetCamera(), nullptr);
    // With a type chosen, a click that gets past the buttons would place a crystal and show up in
    // Entities().
    placer->saveType = SAVE_CRYSTAL_RED;
    ui.Frame();
    for (const char* label : {"Next", "Prev", "Properties"}) {
        SCOPED_TRACE(label);
        ASSERT_TRUE(ui.ClickOn(label));
        EXPECT_TRUE(Entities().empty());
        // Next and Prev change the type, so it is put back to red for the next label and for the
        // LastPlacedType check at the end.
        placer->saveType = SAVE_CRYSTAL_RED;
    }
    // The empty area of the window: placed at the world point under the cursor.
    ui.Click(250, 100);
    // The centre is read from the camera instead of being taken as (1000, 1000), as opening the
    // placer loads the level and may move the view.
    const Vec3 centre = ui.app.GetCamera()->centre;
    ASSERT_EQ(Entities().size(), 1u);
    const Vec3 inside = *const_cast<Entity*>(Entities()[0])->GetPosition();
    // Screen y grows downwards and world y upwards, so y is subtracted while x is added. For a
    // centre of (1000, 1000) the click at (250, 100) lands at (850, 1200), and the one at (600,
    // 450) below at (1200, 850).
    EXPECT_EQ(inside.x, 250.0f + centre.x - 400.0f);
    EXPECT_EQ(inside.y, centre.y - 100.0f + 300.0f);
    // A release over the world.
    ui.Click(600, 450);
    ASSERT_EQ(Entities().size(), 2u);
    const Vec3 outside = *const_cast<Entity*>(Entities()[1])->GetPosition();
    EXPECT_EQ(outside.x, 600.0f + centre.x - 400.0f);
    EXPECT_EQ(outside.y, centre.y - 450.0f + 300.0f);
    EXPECT_EQ(LastPlacedType, SAVE_CRYSTAL_RED);
}

TEST_F(Editor, EveryTypePlacesWhatItShould) {
    // Some kinds get a random scale; the fixed seed makes each run roll the same values.
    Random::SeedWith(1234);
    const Vec3 at(640.0f, 480.0f, 0.0f);
    enum Where { kAtPoint, kNoPosition, kNothing };
    struct Case {
        int type;
        Where where;
        int typeId;  // what the level writer files it under
    };
    // All types from 1 to 35 have a row. Types 10, 13 and 14 make nothing; 8 and 9 make an object
    // that ignores the point and stays at the origin. Types 23 to 28 and 32 to 35 are filed under
    // 15, so the id alone does not tell them apart after a reload.
    const Case cases[] = {
        {1, kAtPoint, 1},   {2, kAtPoint, 2},   {3, kAtPoint, 3},    {4, kAtPoint, 4},    {5, kAtPoint, 5},
        {6, kAtPoint, 6},   {7, kAtPoint, 7},   {8, kNoPosition, 8}, {9, kNoPosition, 9}, {10, kNothing, 0},
        {11, kAtPoint, 11}, {12, kAtPoint, 12}, {13, kNothing, 0},   {14, kNothing, 0},   {15, kAtPoint, 15},
        {16, kAtPoint, 16}, {17, kAtPoint, 17}, {18, kAtPoint, 18},  {19, kAtPoint, 19},  {20, kAtPoint, 20},
        {21, kAtPoint, 21}, {22, kAtPoint, 22}, {23, kAtPoint, 15},  {24, kAtPoint, 15},  {25, kAtPoint, 15},
        {26, kAtPoint, 15}, {27, kAtPoint, 15}, {28, kAtPoint, 15},  {29, kAtPoint, 29},  {30, kAtPoint, 30},
        {31, kAtPoint, 31}, {32, kAtPoint, 15}, {33, kAtPoint, 15},  {34, kAtPoint, 15},  {35, kAtPoint, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("SaveType " + std::to_string(c.type));
        const size_t before = ui.objects.entities.Count();
        Entity* made = PlaceEntity(c.type, at);
        // The last type is remembered even when nothing was made, so this check comes before the
        // branch for kNothing.
        EXPECT_EQ(LastPlacedType, c.type);
        if (c.where == kNothing) {
            EXPECT_EQ(made, nullptr);
            EXPECT_EQ(ui.objects.entities.Count(), before);
            continue;
        }
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(ui.objects.entities.Count(), before + 1);
        EXPECT_TRUE(ui.objects.entities.Contains(made));
        EXPECT_EQ(made->GetTypeId(), c.typeId);
        const Vec3 p = *made->GetPosition();
        if (c.where == kAtPoint) {
            EXPECT_EQ(p.x, at.x);
            EXPECT_EQ(p.y, at.y);
        } else {
            EXPECT_EQ(p.x, 0.0f);
            EXPECT_EQ(p.y, 0.0f);
        }
    }

    // Saved and read back, every placed object comes back under its id, the creatures at home.
    auto ids = [this] {
        std::vector<int> out;
        for (const Entity* e : Entities()) {
            out.push_back(const_cast<Entity*>(e)->GetTypeId());
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    const std::vector<int> placed = ids();
    // The round trip stays in memory and covers the 32 objects the loop left in the world.
    // Everything is deleted before the bytes are read, so whatever ids() then finds came from the
    // reader.
    const std::string bytes = EncodeDataMap("", ui.objects.conversations, ui.objects.entities);
    ui.objects.entities.DeleteAll();
    RecordSheets sheets = FetchRecordSheets();
    ReadTargets targets;
    // The targets hold a pointer to the local sheets, so sheets has to outlive the call to
    // ReadObjectList.
    targets.sheets = &sheets;
    EXPECT_FALSE(ReadObjectList(bytes, ReadOptions{}, targets).cut);
    EXPECT_EQ(ids(), placed);
    for (const Entity* e : Entities()) {
        if (auto* c = dynamic_cast<const AICreature*>(e)) {
            SCOPED_TRACE(c->name);
            EXPECT_EQ(c->position.x, at.x);
            EXPECT_EQ(c->position.y, at.y);
        }
    }
}

// The creature kinds come with the placer's range and scale, on their own sheets, and no more:
// no frame runs, level or elite roll until the level is saved and read back.
TEST_F(Editor, CreaturesGetTheirDefaults) {
    Random::SeedWith(1234);
    struct Creatures {
        int type;
        const char* sheet;
        int range;
        float lowScale, highScale;
    };
    // Equal low and high scales mean a fixed size, a pair such as 0.8 and 1.2 a random one within
    // those bounds, and 0 for both that the scale is not checked.
    const Creatures cases[] = {
        {SAVE_PENGUIN1, "Textures/creatures/penguin.tga", 500, 0.7f, 0.7f},
        {SAVE_FISHFOOD1, "Textures/creatures/fishcomposite.tga", 250, 0.0f, 0.0f},
        {SAVE_AITOWER, "Textures/creatures/spore.png", 900, 0.0f, 0.0f},
        {SAVE_DTURTLE, "Textures/creatures/turtlesprite.png", 500, 0.8f, 1.2f},
        {SAVE_MANTA, "Textures/creatures/manta.tga", 500, 0.8f, 1.0f},
        {SAVE_FRIEND_PENGUIN, "Textures/creatures/penguin.tga", 500, 0.8f, 0.8f},
        {SAVE_LOBSTER, "Textures/creatures/lobster.tga", 500, 0.4f, 0.6f},
        {SAVE_BEAR, "Textures/creatures/polarbear.tga", 400, 0.9f, 0.9f},
        {SAVE_JELLY, "Textures/creatures/jellyfish.tga", 400, 0.9f, 0.9f},
    };
    for (const Creatures& c : cases) {
        SCOPED_TRACE("SaveType " + std::to_string(c.type));
        auto* made = dynamic_cast<AICreature*>(PlaceEntity(c.type, Vec3(640, 480, 0)));
        ASSERT_NE(made, nullptr);
        ASSERT_NE(made->GetSprite(), nullptr);
        // The pointers are compared, not the paths: asking for the same sheet again returns the
        // object the creature already uses.
        EXPECT_EQ(made->GetSprite()->sheet, GetSheet(c.sheet, 1, 1, false));
        const float maxHealth = made->maxHealth;
        if (auto* kind = dynamic_cast<CreatureKind*>(made)) {
            EXPECT_EQ(kind->range, c.range);
            EXPECT_EQ(kind->home.x, 640.0f);
        } else {
            // Whatever is not a CreatureKind is taken to be a FoodFish without a check at run
            // time. A new row that is neither needs a branch of its own.
            auto* fish = static_cast<FoodFish*>(made);
            EXPECT_EQ(fish->range, c.range);
            EXPECT_EQ(fish->respawnTime, 30.0f);
            EXPECT_EQ(fish->home.x, 640.0f);
        }
        if (c.highScale > 0.0f) {
            // The sprite holds the placer's scale times 0.75: a scale of 0.7 is stored as 0.525,
            // and dividing gives 0.7 back. The small margin in the checks absorbs the rounding.
            const float scale = made->GetSprite()->scale[0] / 0.75f;
            EXPECT_GE(scale, c.lowScale - 1e-5f);
            EXPECT_LE(scale, c.highScale + 1e-5f);
        }
        EXPECT_EQ(made->level, 0);
        EXPECT_FALSE(made->elite);
        EXPECT_EQ(made->idleCount, 0);
        EXPECT_EQ(made->maxHealth, maxHealth);
    }
    auto* anemone = dynamic_cast<AngryAnenome*>(PlaceEntity(SAVE_AITOWER, Vec3(0, 0, 0)));
    ASSERT_NE(anemone, nullptr);
    EXPECT_EQ(anemone->fireInterval, 1.7f);
    // The anemone is placed once more on its own, for its firing interval and for its body, which
    // has to be parked as soon as it is placed.
    EXPECT_TRUE(anemone->Physics()->IsParked());
}

TEST_F(Editor, CrystalsAndZonesGetTheirDefaults) {
    struct Crystals {
        int type;
        float rate, heat, fire;
    };
    // Types 1 and 2 differ in the sign of the rate, types 3 and 4 in fireKind alone.
    for (const Crystals& c : {Crystals{1, 82.0f, 1.0f, 1.0f}, Crystals{2, -82.0f, 1.0f, 1.0f},
                              Crystals{3, 2.0f, 0.0f, 1.0f}, Crystals{4, 2.0f, 0.0f, 0.0f}}) {
        SCOPED_TRACE("SaveType " + std::to_string(c.type));
        auto* made = static_cast<Crystal*>(PlaceEntity(c.type, Vec3(5, 5, 0)));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->temperatureRate, c.rate);
        EXPECT_EQ(made->heatSource, c.heat);
        EXPECT_EQ(made->fireKind, c.fire);
    }
    struct Zones {
        int type;
        bool hasThreshold;
        float threshold;
        float radius;
    };
    // A radius of -1 marks the zones whose radius and flags are not checked; the test below looks
    // for a value above 0.
    for (const Zones& z :
         {Zones{7, false, 0.0f, 64.0f}, Zones{8, true, 3.0f, -1.0f}, Zones{9, true, 88.0f, -1.0f}}) {
        SCOPED_TRACE("SaveType " + std::to_string(z.type));
        auto* zone = static_cast<TriggerZone*>(PlaceEntity(z.type, Vec3(5, 5, 0)));
        ASSERT_NE(zone, nullptr);
        EXPECT_TRUE(zone->oneShot);
        EXPECT_EQ(zone->GetSprite(), nullptr);
        ASSERT_NE(zone->ExitRequest(), nullptr);
        EXPECT_EQ(zone->ExitRequest()->text, "Default End Goal Text");
        EXPECT_EQ(zone->ExitRequest()->targetLevel, "Levels\\Default");
        // The variable starts at 0 so that type 7, which has no threshold, also shows that
        // FirstThreshold leaves it alone when it returns false.
        float threshold = 0.0f;
        EXPECT_EQ(zone->FirstThreshold(threshold), z.hasThreshold);
        EXPECT_EQ(threshold, z.threshold);
        if (z.radius > 0.0f) {
            EXPECT_EQ(zone->Radius(), z.radius);
            EXPECT_EQ(zone->flags, kZoneClicked);
        }
    }
}

TEST_F(Editor, LoadAndPlayStartsTheChosenFolderFromItsOwnFile) {
    MakeLevel("Alpha", "128 sAlpha\n");
    MakeLevel("Beta", "128 sBeta\n");
    // A player copy that must not be read.
    MakeFolder("Levels/Beta/tester");
    // The copy sits in a folder named after the player and carries another level name, so the name
    // checked below tells the two files apart.
    std::ofstream("Levels/Beta/tester/data.map", std::ios::binary) << "128 sCopy\n";
    ui.app.playerName = "tester";
    OpenLevelLoader();
    // The list opens on Alpha, so one step reaches Beta; loading the second entry shows that the
    // choice, and not the first folder, is used.
    ASSERT_TRUE(ui.ClickOn("Next"));
    ASSERT_TRUE(ui.ClickOn("Load and Play!"));
    ui.Frame();
    EXPECT_EQ(ui.app.GetLevelPath(), "Levels\\Beta");
    EXPECT_EQ(ui.app.GetLevelName(), "Beta");
    // Its intro holds the game until "PLAY!", as every level start does.
    EXPECT_TRUE(ui.app.IsPaused());
    ASSERT_TRUE(ui.ClickOn("PLAY!"));
    ui.Frame();
    EXPECT_FALSE(ui.app.IsPaused());
    EXPECT_NE(ui.app.GetHero(), nullptr);
    EXPECT_TRUE(ui.player.LevelRunning);
    // The HUD is up and the loader gone.
    EXPECT_FALSE(ui.menus.Registered().empty());
    for (const MenuInfo& m : ui.MenuTree()) {
        EXPECT_NE(m.className, "LevelLoaderMenu");
    }
}

TEST_F(Editor, PlacerReloadsTheLevelAndKeepsTheHeroWhereItWas) {
    MakeLevel("Work", "128 sWork\n");
    ASSERT_TRUE(ui.objects.level.LoadOrSave("Levels\\Work", false, 0, nullptr));
    ASSERT_NE(ui.objects.level.hero, nullptr);
    // The hero is moved away from where the level put it, so finding it at (1234, 567) after the
    // reload means that the position was carried over.
    ui.objects.level.hero->SetPositionKeepHome(Vec3(1234, 567, 0));
    ASSERT_NE(PlaceEntity(SAVE_CRYSTAL_RED, Vec3(1, 1, 0)), nullptr);  // not saved: gone on reload

    ui.app.OpenEntityPlacer();
    // The hero is asked for again because the reload may have replaced the object; a pointer taken
    // earlier must not be used here.
    Entity* hero = ui.app.GetHero();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->GetPosition()->x, 1234.0f);
    EXPECT_EQ(hero->GetPosition()->y, 567.0f);
    EXPECT_TRUE(Entities().empty());
}

TEST_F(Editor, SaveAndPlayKeepsTheOldFileAndWritesEveryPlacedObject) {
    const std::string authored = "128 sWork\n";
    MakeLevel("Work", authored);
    ui.app.SetLevelPath("Levels\\Work");
    ui.app.OpenEntityPlacer();
    const Vec3 at(300, 300, 0);
    const int placed[] = {SAVE_CRYSTAL_BLUE,   SAVE_LEVEL_END_GOAL, SAVE_LEVEL_END_CLEARKILLS,
                          SAVE_CUSTOM_TEMPLE2, SAVE_HEATVENT,       SAVE_TREASURE};
    // The objects are placed after the placer has opened, since opening it reloads the level and
    // would drop them.
    for (int type : placed) {
        PlaceEntity(type, at);
    }
    ASSERT_TRUE(ui.ClickOn("Save and Play!"));
    ui.Frame();
    EXPECT_FALSE(ui.app.IsPaused());
    // The backup has to hold the bytes from before the save, so the old file is kept before the
    // new one is written.
    EXPECT_EQ(ReadAll("Levels/Work/data.map.bak"), authored);

    // Read back, the level holds one object per record written, under the same ids; the goal
    // zone now has the reader's sprite.
    ASSERT_TRUE(ui.objects.level.LoadOrSave("Levels\\Work", false, 0, nullptr));
    std::vector<int> tags;
    const TriggerZone* goal = nullptr;
    for (const Entity* e : Entities()) {
        Entity* entity = const_cast<Entity*>(e);
        tags.push_back(entity->GetTypeId());
        // The id is what makes the static_cast below valid. A newly placed zone has no sprite, so
        // finding one on the goal shows that it went through the reader.
        if (entity->GetTypeId() == SAVE_LEVEL_END_GOAL) {
            goal = static_cast<const TriggerZone*>(e);
        }
    }
    std::sort(tags.begin(), tags.end());
    ASSERT_NE(goal, nullptr);
    EXPECT_NE(goal->GetSprite(), nullptr);
    EXPECT_EQ(tags, (std::vector<int>{2, 7, 15, 16, 31}));
}

TEST_F(Editor, NevermindWritesNothing) {
    const std::string authored = "128 sWork\n";
    MakeLevel("Work", authored);
    ui.app.SetLevelPath("Levels\\Work");
    ui.app.OpenEntityPlacer();
    PlaceEntity(SAVE_CRYSTAL_BLUE, Vec3(300, 300, 0));
    ASSERT_TRUE(ui.ClickOn("Nevermind"));
    ui.Frame();
    EXPECT_EQ(ReadAll("Levels/Work/data.map"), authored);
    EXPECT_FALSE(fs::exists("Levels/Work/data.map.bak"));
    // Closing this way leaves the files alone but does not undo the placing: the crystal stays in
    // the running world.
    EXPECT_EQ(Entities().size(), 1u);
}

TEST_F(Editor, TempleStonesShowOneCellOfTheirSheet) {
    const char* game = std::getenv("BRINE_GAME_DIR");
    ASSERT_NE(game, nullptr);
    fs::create_directory_symlink(fs::path(game) / "Levels", "Levels");
    ui.LoadStartUpAssets();
    ui.app.SetLevelPath("Levels\\HomeBase");
    ui.app.OpenEntityPlacer();
    // The sheet is fetched after the level has loaded, so this is the object its stones already
    // use, and the pointer comparisons below can pick them out.
    AnimationSheet* temple = GetSheet("Textures/temple/temple.tga", 4, 4, false);
    ASSERT_NE(temple, nullptr);

    // One cell: a quarter of the texture each way, drawn at the cell's size times the scale.
    auto expectOneCell = [&](const Doodad& d, int frame) {
        Sprite* s = d.GetSprite();
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->sheet, temple);
        EXPECT_EQ(temple->columns, 4);
        EXPECT_EQ(temple->rows, 4);
        EXPECT_EQ(s->frame, frame);
        const SpriteVertex* v = s->GetVertices();
        // Cells are counted along the rows, four to a row: frame 5 is column 1, row 1, so u and v
        // both run from 0.25 to 0.5. Taking the smaller and larger corner makes the check hold
        // whichever way round the vertices lie.
        const float u0 = static_cast<float>(frame % 4) * 0.25f;
        const float v0 = static_cast<float>(frame / 4) * 0.25f;
        EXPECT_FLOAT_EQ(std::min(v[0].u, v[2].u), u0);
        EXPECT_FLOAT_EQ(std::max(v[0].u, v[2].u), u0 + 0.25f);
        EXPECT_FLOAT_EQ(std::min(v[0].v, v[1].v), v0);
        EXPECT_FLOAT_EQ(std::max(v[0].v, v[1].v), v0 + 0.25f);
        // A cell is 256 pixels wide, so a stone at scale 1 has a half width of 128.
        EXPECT_FLOAT_EQ(s->halfWidth, 256.0f * s->scale[0] * 0.5f);
    };
    int authored = 0;
    for (const Entity* e : Entities()) {
        const auto* d = dynamic_cast<const Doodad*>(e);
        if (d && d->GetSprite() && d->GetSprite()->sheet == temple) {
            SCOPED_TRACE("authored frame " + std::to_string(d->GetSprite()->frame));
            expectOneCell(*d, d->GetSprite()->frame);
            ++authored;
        }
    }
    // Without this count the loop above would pass even if it had found no stone to check.
    EXPECT_GT(authored, 0) << "the level has temple stones of its own";

    struct Placed {
        int type;
        int frame;
    };
    // The type numbers have a gap and the frames do not: 26 to 28 show frames 0 to 2, and 32 to 35
    // carry on with 3 to 6.
    for (const Placed& p : {Placed{26, 0}, Placed{27, 1}, Placed{28, 2}, Placed{32, 3}, Placed{33, 4},
                            Placed{34, 5}, Placed{35, 6}}) {
        SCOPED_TRACE("SaveType " + std::to_string(p.type));
        auto* d = dynamic_cast<Doodad*>(PlaceEntity(p.type, Vec3(300, 300, 0)));
        ASSERT_NE(d, nullptr);
        // No frame runs between placing and checking, so the corners are brought up to date here
        // before they are read.
        d->GetSprite()->UpdateVertices();
        expectOneCell(*d, p.frame);
    }
}

// The elkhorn coral is one picture, cut 1 x 1 as the terrain's branching corals have it; placed
// before anything else took its sheet, the coral still shows whole, and the terrain then gets
// the same uncut sheet.
TEST_F(Editor, PlacedElkhornCoralShowsThePictureWholeWhicheverTakesItsSheetFirst) {
    // Both types share one sheet. In the first pass the coral is the one that loads it; in the
    // second it is already there.
    for (int type : {SAVE_CUSTOM_REEF2, SAVE_CUSTOM_REEF3}) {
        SCOPED_TRACE("SaveType " + std::to_string(type));
        auto* d = dynamic_cast<Doodad*>(PlaceEntity(type, Vec3(300, 300, 0)));
        ASSERT_NE(d, nullptr);
        Sprite* s = d->GetSprite();
        ASSERT_NE(s, nullptr);
        ASSERT_NE(s->sheet, nullptr);
        EXPECT_EQ(s->sheet->columns, 1);
        EXPECT_EQ(s->sheet->rows, 1);
        s->UpdateVertices();
        const SpriteVertex* v = s->GetVertices();
        // A span of 1 in u and in v is the whole texture; a sheet cut into cells would give a
        // fraction. The absolute value allows for a mirrored picture.
        EXPECT_FLOAT_EQ(std::fabs(v[2].u - v[0].u), 1.0f);
        EXPECT_FLOAT_EQ(std::fabs(v[1].v - v[0].v), 1.0f);
        // This request has to come after the placing: made earlier, it would load the sheet itself
        // and hide a wrong cut chosen by the placer.
        EXPECT_EQ(GetSheet("Textures/elkhorn_coral.tga", 1, 1, false), s->sheet);
    }
}

}  // namespace
