// The HUD over a level-like scene with the game's own art, drawn by the OpenGL device under Xvfb
// and played through the interface harness. BRINE_SHOT_DIR, when set, keeps the picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "render/AnimationSheet.h"
#include "render/Camera.h"
#include "render/Renderer.h"
#include "render/Sprite.h"
#include "support/UiHarness.h"
#include "ui/hud/GameGUI.h"
#include "world/EntityManager.h"
#include "world/PhysicsWorld.h"
#include "world/creatures/Creature.h"
#include "world/objects/Crystal.h"
#include "world/objects/Doodad.h"

namespace {

const Vec3 kHome(3000, 3000, 0);

class HudScene : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* game = std::getenv("BRINE_GAME_DIR");
        if (!game || !std::filesystem::exists(std::filesystem::path(game) / "Textures/GUI/temperature.png")) {
            GTEST_SKIP() << "no game art built";
        }
        ASSERT_TRUE(ui.Ready());
        ASSERT_TRUE(StartPhysicsEngine());
        ASSERT_TRUE(ui.objects.physics.Init());
        EntityManager& manager = ui.objects.entities;
        hero = manager.CreatePlayer(33.0f);
        hero->isHero = true;
        hero->SetTexture(GetSheet("Textures/creatures/dolphinsprite.tga", 8, 8, false));
        hero->GetSprite()->turned = true;
        hero->GetSprite()->SetFrame(0, false);
        CreateCamera(ui.app.camera, 800, 600);
        ActiveCamera = ui.app.camera;
        hero->SetCamera(ui.app.camera);
        ui.player.Hero = hero;
        ui.app.hero = hero;
        hero->SetPositionKeepHome(kHome);
        ui.player.HeroPosition = hero->position;
        ui.renderer->UpdateBackdrop(Vec3(0, 0, 0), 0.0f, 0.0f);
        ui.renderer->SetTintColor(0x3C82B4);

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
            c->SetPosition(Vec3(kHome.x - 120.0f + 240.0f * static_cast<float>(frame), kHome.y - 150.0f, 0));
        }
    }
    void TearDown() override {
        DeleteGameGUI();
        ui.objects.entities.DeleteAll();
        ui.objects.physics.Destroy();
        StopPhysicsEngine();
        ActiveCamera = nullptr;
        delete ui.app.camera;
        ui.app.camera = nullptr;
        ui.app.hero = nullptr;
        ui.player.Hero = nullptr;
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
        std::memcpy(p.CharmSlots, slots, sizeof slots);
        p.SelectedSlot = 1;
        std::strcpy(p.HoverLabel, "Lava Lobster");
        p.HoverHealthRatio = 0.6f;
        p.HoverIsElite = false;
        p.HoverIsFriend = false;
        ui.MoveTo(400, 593);
    }
    int Changed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int x0, int y0, int x1,
                int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                size_t i = static_cast<size_t>(y) * 800 + static_cast<size_t>(x);
                n += a[i] != b[i] ? 1 : 0;
            }
        }
        return n;
    }
    std::vector<uint32_t> Picture() {
        std::vector<uint32_t> argb;
        int w = 0, h = 0;
        ui.renderer->CaptureNextPresent();
        ui.Frames(2);
        EXPECT_TRUE(ui.renderer->TakeCapture(argb, w, h));
        EXPECT_EQ(w, 800);
        EXPECT_EQ(h, 600);
        argb.resize(800 * 600);
        return argb;
    }

    UiHarness ui{UiHarness::Screen::Window};
    Creature* hero = nullptr;
};

}  // namespace

TEST_F(HudScene, EveryHudElementShowsOverTheSea) {
    ui.app.Pause();  // the scene holds still; the HUD still draws and takes the mouse
    MidGame();
    const std::vector<uint32_t> bare = Picture();
    CreateGameGUI();
    ui.Frames(3);
    const std::vector<uint32_t> withHud = Picture();
    if (const char* dir = std::getenv("BRINE_SHOT_DIR")) {
        EXPECT_TRUE(ui.Capture((std::filesystem::path(dir) / "hud_over_level.png").string()));
    }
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
        EXPECT_GT(Changed(bare, withHud, a.x0, a.y0, a.x1, a.y1), area / 10);
    }
}
