// Every shipped level drawn by the OpenGL device under Xvfb, at its start and half-way across,
// with the terrain's scenery made as doodads. BRINE_SHOT_DIR, when set, keeps the pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Random.h"
#include "render/AnimationSheet.h"
#include "render/Camera.h"
#include "render/Renderer.h"
#include "support/UiHarness.h"
#include "world/EntityManager.h"
#include "world/NavGraph.h"
#include "world/PhysicsBody.h"
#include "world/PhysicsWorld.h"
#include "world/creatures/AICreature.h"
#include "world/creatures/Creature.h"
#include "world/level/Level.h"
#include "world/objects/Doodad.h"

namespace fs = std::filesystem;

namespace {

class LevelScenes : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* game = std::getenv("BRINE_GAME_DIR");
        if (!game || !fs::exists(fs::path(game) / "Levels/HomeBase/data.map") ||
            !fs::exists(fs::path(game) / "Textures/undersea_boulder_1.tga")) {
            GTEST_SKIP() << "no game art or levels built";
        }
        gameDir = game;
        ASSERT_TRUE(ui.Ready());
        std::error_code ec;
        fs::create_directory_symlink(gameDir / "Levels", "Levels", ec);
        ASSERT_TRUE(StartPhysicsEngine());
        // The scenery sheets and the grids the level records rely on, as the game has them.
        ui.LoadStartUpAssets();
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
    // The walkable cell nearest the middle of the map's walkable cells.
    Vec3 MiddleCell() {
        NavGraph& graph = ui.objects.navGraph;
        float sx = 0, sy = 0, n = 0;
        for (int x = 0; x < 128; ++x) {
            for (int y = 0; y < 128; ++y) {
                if (graph.Neighbours(CellKey(x, y))) {
                    sx += static_cast<float>(x);
                    sy += static_cast<float>(y);
                    n += 1;
                }
            }
        }
        Vec3 best;
        float bestDistance = 1e30f;
        for (int x = 0; x < 128; ++x) {
            for (int y = 0; y < 128; ++y) {
                float dx = static_cast<float>(x) - sx / n, dy = static_cast<float>(y) - sy / n;
                if (graph.Neighbours(CellKey(x, y)) && dx * dx + dy * dy < bestDistance) {
                    bestDistance = dx * dx + dy * dy;
                    best = Vec3(static_cast<float>(x * 128 + 64), static_cast<float>(y * 128 + 64), 0.0f);
                }
            }
        }
        return best;
    }
    // The next presented picture; how many of its pixels differ from the first one.
    int Shot(const std::string& name) {
        std::vector<uint32_t> argb;
        int w = 0, h = 0;
        ui.renderer->CaptureNextPresent();
        ui.Frames(2);
        EXPECT_TRUE(ui.renderer->TakeCapture(argb, w, h));
        if (const char* dir = std::getenv("BRINE_SHOT_DIR")) {
            EXPECT_TRUE(ui.Capture((fs::path(dir) / (name + ".png")).string()));
        }
        int differing = 0;
        for (uint32_t p : argb) {
            differing += p != argb[0] ? 1 : 0;
        }
        return differing;
    }

    std::vector<std::string> LevelNames() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(gameDir / "Levels")) {
            if (fs::exists(entry.path() / "data.map")) {
                names.push_back(entry.path().filename().string());
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    UiHarness ui{UiHarness::Screen::Window};
    fs::path gameDir;
};

}  // namespace

TEST_F(LevelScenes, EveryLevelDrawsAtItsStartAndHalfWayAcross) {
    std::vector<std::string> names = LevelNames();
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(ui.objects.level.LoadOrSave("Levels\\" + name, false, 0, nullptr));
        Creature* hero = ui.objects.level.hero;
        ASSERT_NE(hero, nullptr);
        ui.app.Pause();
        ui.Frames(3);
        EXPECT_GT(Shot(name + "_start"), 800 * 600 / 10) << "the scene is more than one colour";
        hero->SetPositionKeepHome(MiddleCell());
        ui.renderer->UpdateBackdrop(hero->position, 0.0f, 0.0f);
        ui.Frames(3);
        EXPECT_GT(Shot(name + "_middle"), 800 * 600 / 10);
    }
}

namespace {

struct Ball {
    Vec3 at;
    float radius = 0.0f;
};

Ball BallOf(const PhysicsBody* body) {
    Ball b;
    if (body && body->Geom()) {
        const dReal* p = dGeomGetPosition(body->Geom());
        b.at = Vec3(static_cast<float>(p[0]), static_cast<float>(p[1]), 0.0f);
        b.radius = static_cast<float>(dGeomSphereGetRadius(body->Geom()));
    }
    return b;
}

}  // namespace

// A few seconds of play in every level: the creatures think, chase and follow paths, nothing goes
// bad, and none starts inside rock or leaves the level.
TEST_F(LevelScenes, EveryLevelPlaysAFewSecondsWithItsCreatures) {
    for (const std::string& name : LevelNames()) {
        SCOPED_TRACE(name);
        // Each level's scenery as one seed makes it, whatever the levels before it drew.
        Random::SeedWith(20261219);
        ASSERT_TRUE(ui.objects.level.LoadOrSave("Levels\\" + name, false, 0, nullptr));
        ASSERT_NE(ui.objects.level.hero, nullptr);
        std::vector<Ball> rocks;
        std::vector<AICreature*> creatures;
        ui.objects.entities.ForEach([&](Entity* e) {
            if (auto* d = dynamic_cast<Doodad*>(e); d && d->solid) {
                rocks.push_back(BallOf(d->Physics()));
            } else if (auto* c = dynamic_cast<AICreature*>(e)) {
                creatures.push_back(c);
            }
        });
        for (AICreature* c : creatures) {
            Ball body = BallOf(c->Physics());
            for (const Ball& rock : rocks) {
                float dx = body.at.x - rock.at.x, dy = body.at.y - rock.at.y;
                EXPECT_GT(std::sqrt(dx * dx + dy * dy), rock.radius)
                    << c->name << " at " << body.at.x << "," << body.at.y << " starts inside rock at "
                    << rock.at.x << "," << rock.at.y;
            }
        }
        const int ids = static_cast<int>(creatures.size());
        // A look at the level's first hostile creature, as the player meets it.
        Creature* hero = ui.objects.level.hero;
        const Vec3 start = hero->position;
        for (AICreature* c : creatures) {
            if (c->GetCategory() == kCategoryHostile) {
                hero->SetPositionKeepHome(Vec3(c->position.x - 200.0f, c->position.y, 0.0f));
                ui.renderer->UpdateBackdrop(hero->position, 0.0f, 0.0f);
                ui.app.Pause();
                ui.Frames(2);
                EXPECT_GT(Shot(name + "_creature"), 800 * 600 / 10);
                ui.app.Unpause();
                hero->SetPositionKeepHome(start);
                break;
            }
        }
        // Four seconds of fixed steps, the hero swimming a slow circle round the start so the
        // creatures near it engage; a drawn frame each second.
        for (int step = 1; step <= 240; ++step) {
            float t = static_cast<float>(step) / 60.0f;
            hero->SetPositionKeepHome(
                Vec3(start.x + 300.0f * std::sin(t), start.y + 300.0f * (1.0f - std::cos(t)), 0.0f));
            ui.player.HeroPosition = hero->position;
            ui.app.RunFixedSteps(1.0f / 60.0f + 1e-4f);
            ui.player.Update(1.0f / 60.0f);
            ui.objects.navGraph.TickPathService();
            if (step % 60 == 0) {
                ui.Frame();
            }
        }
        int alive = 0;
        ui.objects.entities.ForEach([&](Entity* e) {
            Vec3* p = e->GetPosition();
            ASSERT_TRUE(p && std::isfinite(p->x) && std::isfinite(p->y) && std::isfinite(p->z))
                << SaveTypeName(e->GetTypeId()) << " " << e->id;
            if (auto* c = dynamic_cast<AICreature*>(e)) {
                EXPECT_TRUE(std::isfinite(c->health) && std::isfinite(c->maxHealth)) << c->name;
                alive += c->IsDead() ? 0 : 1;
            }
        });
        EXPECT_EQ(alive, ids) << "no creature left the level";
    }
}
