#pragma once
// The world under the game's own art, set up the way a level load does it, drawn by the OpenGL
// device under Xvfb: the hero on its sheet at (3000, 3000), the camera on it, the backdrop tinted.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/api/Drivers.h"
#include "platform/api/Shell.h"
#include "render/AnimationSheet.h"
#include "render/Camera.h"
#include "render/Renderer.h"
#include "render/Sprite.h"
#include "support/StandIns.h"
#include "support/TempFolder.h"
#include "world/EntityManager.h"
#include "world/PhysicsWorld.h"
#include "world/PlayerState.h"
#include "world/creatures/Creature.h"

class GameArtScene : public InTempFolder {
  protected:
    // Skips when the art is not built; needed names a file the test's own scene uses.
    void SetUpScene(const char* needed) {
        const char* game = std::getenv("BRINE_GAME_DIR");
        if (!game ||
            !std::filesystem::exists(std::filesystem::path(game) / "Textures/creatures/dolphinsprite.tga") ||
            !std::filesystem::exists(std::filesystem::path(game) / needed)) {
            GTEST_SKIP() << "no game art built";
        }
        std::filesystem::current_path(game);
        bool focused = false;
        ASSERT_TRUE(plat::CurrentShell().CreateMainWindow("scene", 0, 0, 800, 600, false, focused));
        standIns.Use(sheets).Use(manager).Use(player);
        renderer = Renderer::Create();
        ASSERT_NE(renderer, nullptr);
        ASSERT_TRUE(StartPhysicsEngine());

        AnimationSheet* heroSheet = GetSheet("Textures/creatures/dolphinsprite.tga", 8, 8, false);
        ASSERT_NE(heroSheet, nullptr);
        ASSERT_TRUE(world.Init());
        hero = manager.CreatePlayer(33.0f);
        hero->isHero = true;
        hero->SetTexture(heroSheet);
        hero->GetSprite()->turned = true;
        hero->GetSprite()->SetFrame(0, false);
        CreateCamera(camera, 800, 600);
        ActiveCamera = camera;
        hero->SetCamera(camera);
        hero->SetTurnRate(450.0f);
        hero->SetSpeed(280.0f);
        player.Hero = hero;
        renderer->UpdateBackdrop(Vec3(0, 0, 0), 0.0f, 0.0f);
        renderer->SetTintColor(0xCFFF);
        hero->SetPositionKeepHome(Vec3(3000, 3000, 0));
        player.HeroPosition = hero->position;
    }
    void TearDown() override {
        manager.DeleteAll();
        world.Destroy();
        StopPhysicsEngine();
        ActiveCamera = nullptr;
        delete camera;
        delete renderer;
    }
    // The world part of one frame, as the frame loop draws it: what the probes find, the draw
    // set, then the hero's body; presented.
    void DrawWorld() {
        player.HeroPosition = hero->position;
        camera->CenterOn(hero->position);
        world.MoveProbes(hero->position);
        world.RenderNearby();
        manager.Render();
        hero->DrawBody();
        Present();
    }
    // Presents the frame and reads it back into picture.
    void Present() {
        renderer->RenderFrame();
        int w = 0, h = 0;
        ASSERT_TRUE(renderer->GetDevice()->ReadBackBuffer(picture, w, h));
        ASSERT_EQ(w, 800);
        ASSERT_EQ(h, 600);
    }
    uint32_t Pixel(int x, int y) const {
        return picture[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)];
    }

    plat::Drivers drivers{"sdl"};
    SheetCache sheets;
    Renderer* renderer = nullptr;
    PhysicsWorld world;
    EntityManager manager;
    PlayerState player;
    StandIns standIns;
    Creature* hero = nullptr;
    Camera* camera = nullptr;
    std::vector<uint32_t> picture;
};
