#pragma once
// The game's start-up loads under the interface harness, drawn by the OpenGL device under Xvfb:
// the texture slots taken in the game's own order, the terrain's scenery made as doodads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/StartUp.h"
#include "base/Random.h"
#include "render/Camera.h"
#include "render/Renderer.h"
#include "support/UiHarness.h"
#include "world/EntityManager.h"
#include "world/PhysicsBody.h"
#include "world/PhysicsWorld.h"
#include "world/level/Level.h"
#include "world/objects/Doodad.h"

// The built game folder, or null when its art or levels are not built.
inline const char* GameDir() {
    const char* game = std::getenv("BRINE_GAME_DIR");
    if (!game || !std::filesystem::exists(std::filesystem::path(game) / "Levels/HomeBase/data.map") ||
        !std::filesystem::exists(std::filesystem::path(game) / "Textures/undersea_boulder_1.tga")) {
        return nullptr;
    }
    return game;
}

// A body's sphere where its geom lies.
struct Ball {
    Vec3 at;
    float radius = 0.0f;
};

inline Ball BallOf(const PhysicsBody* body) {
    Ball b;
    if (body && body->Geom()) {
        const dReal* p = dGeomGetPosition(body->Geom());
        b.at = Vec3(static_cast<float>(p[0]), static_cast<float>(p[1]), 0.0f);
        b.radius = static_cast<float>(dGeomSphereGetRadius(body->Geom()));
    }
    return b;
}

class LevelScene : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* game = GameDir();
        if (!game) {
            GTEST_SKIP() << "no game art or levels built";
        }
        ASSERT_TRUE(ui.Ready());
        std::error_code ec;
        std::filesystem::create_directory_symlink(std::filesystem::path(game) / "Levels", "Levels", ec);
        ASSERT_TRUE(StartPhysicsEngine());
        // The game's start-up loads: the texture slots they take decide what lies over what.
        SetFixedRenderStates(*ui.renderer);
        ui.LoadStartUpAssets();
        ASSERT_FALSE(ui.objects.level.boulders.empty());
        gSceneryMaker = DoodadSceneryMaker();
        // The game seeds at start-up; unseeded, every cluster would draw the same numbers.
        Random::SeedWith(20261219);
    }
    void TearDown() override {
        gSceneryMaker = SceneryMaker{};
        ui.objects.entities.DeleteAll();
        ui.objects.physics.Destroy();
        StopPhysicsEngine();
        ActiveCamera = nullptr;
    }
    // The picture drawn last, presented by the next frame, kept as a PNG under BRINE_SHOT_DIR when named.
    std::vector<uint32_t> Capture(const std::string& name) {
        std::string path;
        if (const char* dir = std::getenv("BRINE_SHOT_DIR"); dir && !name.empty()) {
            path = (std::filesystem::path(dir) / (name + ".png")).string();
        }
        ui.renderer->CaptureNextPresent(path);
        ui.Frame();
        std::vector<uint32_t> argb;
        int w = 0, h = 0;
        EXPECT_TRUE(ui.renderer->TakeCapture(argb, w, h));
        EXPECT_EQ(w * h, 800 * 600);
        argb.resize(800 * 600);
        return argb;
    }

    UiHarness ui{UiHarness::Screen::Window};
};
