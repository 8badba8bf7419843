// The HUD over a level-like scene with the game's own art, drawn by the OpenGL device under Xvfb
// and played through the interface harness. BRINE_SHOT_DIR, when set, keeps the picture.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "HarnessScene.h"
#include "ui/hud/GameGUI.h"
#include "world/objects/Crystal.h"
#include "world/objects/Doodad.h"

namespace {

const Vec3 kHome = kSceneHome;

class HudScene : public HarnessScene {
  protected:
    void SetUp() override {
        SetUpScene("Textures/GUI/temperature.png");
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        EntityManager& manager = ui.objects.entities;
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
};

}  // namespace

TEST_F(HudScene, EveryHudElementShowsOverTheSea) {
    ui.app.Pause();  // the scene holds still; the HUD still draws and takes the mouse
    MidGame();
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
        EXPECT_GT(Changed(bare, withHud, a.x0, a.y0, a.x1, a.y1), area / 10);
    }
}
