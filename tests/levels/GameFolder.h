#pragma once
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "render/RenderFixture.h"
#include "world/PhysicsWorld.h"
#include "world/level/Level.h"
#include "world/level/LevelMaps.h"

// The game folder the build made, and the levels in it.
namespace gamefolder {

inline std::filesystem::path GameDir() {
    const char* dir = std::getenv("BRINE_GAME_DIR");
    return dir ? std::filesystem::path(dir) : std::filesystem::path(".");
}

// Every level folder the build put into the game folder.
inline std::vector<std::string> ShippedLevelNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(GameDir() / "Levels")) {
        if (entry.is_directory() && std::filesystem::exists(entry.path() / "data.map")) {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace gamefolder

// A renderer and the physics engine over the game folder, which is the working folder meanwhile;
// whatever a load made goes at the end.
class InGameFolder : public RendererFixture {
  protected:
    void SetUp() override {
        RendererFixture::SetUp();
        previous = std::filesystem::current_path();
        std::filesystem::current_path(gamefolder::GameDir());
        renderer = Renderer::Create();
        ASSERT_NE(renderer, nullptr);
        ASSERT_TRUE(StartPhysicsEngine());
    }
    void TearDown() override {
        objects.entities.DeleteAll();
        objects.physics.Destroy();
        HeatMap.clear();
        gSceneryMaker = SceneryMaker{};
        StopPhysicsEngine();
        std::filesystem::current_path(previous);
        RendererFixture::TearDown();
    }

    std::filesystem::path previous;
};
