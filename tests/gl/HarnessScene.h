#pragma once
// A level-like scene with the game's own art, played through the interface harness on a real
// window under Xvfb: the hero on its sheet at kSceneHome, the camera on it, the backdrop tinted.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/StartUp.h"
#include "render/AnimationSheet.h"
#include "render/Camera.h"
#include "render/Renderer.h"
#include "render/Sprite.h"
#include "support/UiHarness.h"
#include "ui/hud/GameGUI.h"
#include "world/EntityManager.h"
#include "world/PhysicsWorld.h"
#include "world/creatures/Creature.h"

inline const Vec3 kSceneHome(3000, 3000, 0);

// Closes every screen and empties the world the scene ran in.
inline void EndHarnessWorld(UiHarness& ui) {
    DeleteGameGUI();
    ui.menus.DeleteAll();
    ui.objects.entities.DeleteAll();
    ui.objects.physics.Destroy();
    StopPhysicsEngine();
    ActiveCamera = nullptr;
}

// The next presented picture, 800 x 600; kept as name under BRINE_SHOT_DIR when set and a name
// is given.
inline std::vector<uint32_t> TakePicture(UiHarness& ui, const char* name = nullptr) {
    std::vector<uint32_t> argb;
    int w = 0, h = 0;
    ui.renderer->CaptureNextPresent();
    ui.Frames(2);
    EXPECT_TRUE(ui.renderer->TakeCapture(argb, w, h));
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    argb.resize(800 * 600);
    const char* dir = std::getenv("BRINE_SHOT_DIR");
    if (dir && name) {
        EXPECT_TRUE(ui.Capture((std::filesystem::path(dir) / name).string()));
    }
    return argb;
}

// How many pixels of the area differ between two pictures.
inline int ChangedPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int x0, int y0,
                         int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            size_t i = static_cast<size_t>(y) * 800 + static_cast<size_t>(x);
            n += a[i] != b[i] ? 1 : 0;
        }
    }
    return n;
}

class HarnessScene : public ::testing::Test {
  protected:
    // Skips when the art is not built; needed names a file the test's own scene uses. With
    // startUp, the textures are first loaded in the game's start-up order, so that their slots,
    // and with them what lies over what, are the game's.
    void SetUpScene(const char* needed, bool startUp = false) {
        const char* game = std::getenv("BRINE_GAME_DIR");
        if (!game || !std::filesystem::exists(std::filesystem::path(game) / needed)) {
            GTEST_SKIP() << "no game art built";
        }
        ASSERT_TRUE(ui.Ready());
        if (startUp) {
            SetFixedRenderStates(*ui.renderer);
            ui.LoadStartUpAssets();
        }
        ASSERT_TRUE(StartPhysicsEngine());
        started = true;
        ASSERT_TRUE(ui.objects.physics.Init());
        hero = ui.objects.entities.CreatePlayer(33.0f);
        hero->isHero = true;
        hero->SetTexture(GetSheet("Textures/creatures/dolphinsprite.tga", 8, 8, false));
        hero->GetSprite()->turned = true;
        hero->GetSprite()->SetFrame(0, false);
        CreateCamera(ui.app.camera, 800, 600);
        ActiveCamera = ui.app.camera;
        hero->SetCamera(ui.app.camera);
        ui.player.Hero = hero;
        ui.app.hero = hero;
        hero->SetPositionKeepHome(kSceneHome);
        ui.player.HeroPosition = hero->position;
        ui.renderer->UpdateBackdrop(kSceneHome, 0.0f, 0.0f);
        ui.renderer->SetTintColor(0x3C82B4);
    }
    void TearDown() override {
        if (!started) {
            return;
        }
        EndHarnessWorld(ui);
        delete ui.app.camera;
        ui.app.camera = nullptr;
        ui.app.hero = nullptr;
        ui.player.Hero = nullptr;
    }
    std::vector<uint32_t> Picture(const char* name = nullptr) { return TakePicture(ui, name); }
    static int Changed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int x0, int y0, int x1,
                       int y1) {
        return ChangedPixels(a, b, x0, y0, x1, y1);
    }

    UiHarness ui{UiHarness::Screen::Window};
    Creature* hero = nullptr;

  private:
    bool started = false;
};
