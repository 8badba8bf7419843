// The level designer's windows over a shipped level, drawn by the OpenGL device under Xvfb and
// played through the interface harness. BRINE_SHOT_DIR, when set, keeps the pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "HarnessScene.h"
#include "render/Camera.h"
#include "render/Renderer.h"
#include "support/UiHarness.h"
#include "ui/editor/EditorWindows.h"
#include "world/Entity.h"
#include "world/EntityManager.h"
#include "world/PhysicsWorld.h"
#include "world/level/Level.h"

namespace fs = std::filesystem;

namespace {

// The scene is a shipped level read as the game reads it, with its own hero and camera.
class EditorScene : public HarnessScene {
  protected:
    void SetUp() override {
        const char* game = std::getenv("BRINE_GAME_DIR");
        if (!game || !fs::exists(fs::path(game) / "Levels/HomeBase/data.map")) {
            GTEST_SKIP() << "no game art or levels built";
        }
        ASSERT_TRUE(ui.Ready());
        std::error_code ec;
        fs::create_directory_symlink(fs::path(game) / "Levels", "Levels", ec);
        ASSERT_TRUE(StartPhysicsEngine());
        worldStarted = true;
        ui.LoadStartUpAssets();
        LastPlacedType = 0;
        ASSERT_TRUE(ui.objects.level.LoadOrSave("Levels\\HomeBase", false, 0, nullptr));
        ASSERT_NE(ui.objects.level.hero, nullptr);
    }
    void TearDown() override {
        if (!worldStarted) {
            return;
        }
        ui.menus.DeleteAll();
        ui.objects.entities.DeleteAll();
        ui.objects.physics.Destroy();
        StopPhysicsEngine();
        ActiveCamera = nullptr;
    }
    // The box around the pixels that differ between two pictures, as {left, top, right, bottom};
    // all zero when none do.
    static std::vector<int> ChangedBox(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        int box[4] = {800, 600, 0, 0};
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 800; ++x) {
                const size_t i = static_cast<size_t>(y) * 800 + static_cast<size_t>(x);
                if (a[i] != b[i]) {
                    box[0] = std::min(box[0], x);
                    box[1] = std::min(box[1], y);
                    box[2] = std::max(box[2], x + 1);
                    box[3] = std::max(box[3], y + 1);
                }
            }
        }
        if (box[2] == 0) {
            return {0, 0, 0, 0};
        }
        return {box[0], box[1], box[2], box[3]};
    }

    bool worldStarted = false;
};

}  // namespace

TEST_F(EditorScene, TheLevelLoaderShowsOverTheLevel) {
    OpenLevelLoader();
    ui.Frames(3);
    ASSERT_TRUE(ui.ClickOn("Next"));
    const std::vector<uint32_t> shown = Picture("level-loader.png");
    // The window's own rectangle is drawn over the sea.
    ASSERT_NE(ui.FindMenu("Load and Play!"), nullptr);
    EXPECT_NE(shown[240 * 800 + 260], shown[200 * 800 + 200]);
}

TEST_F(EditorScene, APlacedTempleStoneIsOneStoneOfItsSheet) {
    EntityPlacerMenu* placer = ui.app.OpenEntityPlacer();
    ASSERT_NE(placer, nullptr);
    placer->saveType = SAVE_CUSTOM_TEMPLE1;
    ui.Frames(3);
    const std::vector<uint32_t> before = Picture("entity-placer-empty.png");

    // A temple stone released over the open water right of the window.

    ui.Click(600, 150);
    ui.Frames(2);
    const std::vector<uint32_t> after = Picture("entity-placer.png");
    const std::vector<int> box = ChangedBox(before, after);
    // One cell of 256 at scale 0.6 is about 154 across; the whole sheet would be about 614.
    EXPECT_GT(box[2] - box[0], 60);
    EXPECT_LE(box[2] - box[0], 160);
    EXPECT_LE(box[3] - box[1], 160);
    EXPECT_LE(box[0], 600);
    EXPECT_GE(box[2], 600);
}
