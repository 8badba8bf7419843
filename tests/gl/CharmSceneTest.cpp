// A cast of each of the ten casts of the charm table by the hero, with the game's own art, drawn
// the way the frame draws the world. BRINE_SHOT_DIR, when set, keeps the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "GameArtScene.h"
#include "platform/formats/Image.h"
#include "render/Font.h"
#include "world/WorldEffects.h"
#include "world/charms/CharmCasting.h"
#include "world/effects/GameEffects.h"
#include "world/effects/Projectile.h"

namespace {

// Casts the ten charms of a table one after another from the hero and checks that each leaves live
// projectiles and visibly changes the picture; a second test levels the hero up and counts the
// entities. The fixture installs its own effects object for the world, and Step and Draw advance
// and picture the same manager and physics world. Each cast is compared with one picture taken
// before the first, so old shots have to be cleared between casts.
class CharmScene : public GameArtScene {
  protected:
    void SetUp() override {
        SetUpScene("Textures/firebreath.png");
        InstallWorldEffects(&effects);
    }
    void TearDown() override {
        // The installed pointer is global while effects is a member of this fixture, so it is
        // withdrawn before the fixture goes away.
        InstallWorldEffects(nullptr);
        GameArtScene::TearDown();
    }
    void Step() {
        manager.Update(0.016666f);
        world.Step(0.016666f);
    }
    void Draw() { DrawWorld(); }
    int Shots() const {
        int n = 0;
        manager.ForEach([&](Entity* e) { n += dynamic_cast<Projectile*>(e) ? 1 : 0; });
        return n;
    }
    // The loop only marks the shots, killed and with no fade left; the Step after it gives the
    // manager an update to act on that before the next cast.
    void ClearShots() {
        manager.ForEach([](Entity* e) {
            if (auto* p = dynamic_cast<Projectile*>(e)) {
                p->Kill();
                p->fadeTimer = 0.0f;
            }
        });
        Step();
    }
    void Keep(const std::string& name) {
        const char* dir = std::getenv("BRINE_SHOT_DIR");
        if (dir) {
            plat::img::SavePng((std::filesystem::path(dir) / name).string(), picture.data(), 800, 600);
        }
    }
    GameEffects effects;
};

TEST_F(CharmScene, EachCastShowsAroundTheHero) {
    struct Cast {
        const char* name;
        int32_t charm;
        bool cold;
        bool aimed;
        int castFrames;  // a breath is held: one cast a frame
        int flyFrames;
    };
    const Cast casts[] = {
        {"fire_breath", 0, false, false, 14, 1},
        {"ice_breath", 1, true, false, 14, 1},
        {"fire_shard", 4, false, false, 1, 12},
        {"ice_wall", 3, true, false, 1, 2},
        {"ice_shard", 5, true, false, 1, 12},
        {"bubble_breath", 14, false, false, 14, 1},
        {"static_discharge", 15, false, false, 1, 40},
        {"claws", 16, false, true, 1, 4},
        {"spine", 20, false, false, 1, 12},
        {"rock", 21, false, false, 1, 12},
    };
    // A target up and to the right, for the aimed casts.
    Creature* foe = manager.CreatePlayer(20.0f);
    foe->SetPositionKeepHome(Vec3(3160, 3090, 0));
    Step();
    Draw();
    // Taken with the target already in place, so the target standing there does not count as a
    // change.
    std::vector<uint32_t> empty = picture;
    for (const Cast& c : casts) {
        SCOPED_TRACE(c.name);
        ClearShots();
        for (int i = 0; i < c.castFrames; ++i) {
            // Set again before each cast, so all 14 casts of a held breath start from the same
            // temperature.
            player.Temperature = c.cold ? -200.0f : 200.0f;
            EXPECT_GT(CharmCastTable[c.charm](hero, c.aimed ? foe : nullptr, 0), 0.0f);
            Step();
        }
        for (int i = 0; i < c.flyFrames; ++i) {
            Step();
        }
        EXPECT_GT(Shots(), 0);
        Draw();
        int changed = 0;
        for (size_t i = 0; i < picture.size(); ++i) {
            changed += picture[i] != empty[i] ? 1 : 0;
        }
        EXPECT_GT(changed, 150) << "the cast draws over the scene";
        Keep(std::string("cast_") + c.name + ".png");
    }
}

TEST_F(CharmScene, TheHeroSpeaksAndALevelUpBursts) {
    renderer->AddFont("Arial", 12, kFontBold);
    player.AddExperience(ExperienceTable[1] + 1);
    for (int i = 0; i < 20; ++i) {
        Step();
    }
    Draw();
    Keep("level_up.png");
    // The hero is counted too: 1 hero, 8 sparks and 1 line make the 10.
    size_t count = manager.Count();
    EXPECT_GE(count, 10u) << "hero, eight sparks and the line";
}

}  // namespace
