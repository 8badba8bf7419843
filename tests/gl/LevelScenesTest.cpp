// Every shipped level drawn by the OpenGL device under Xvfb, at its start, half-way across and in
// its narrowest passage, with the terrain's scenery made as doodads and the textures loaded in the
// game's own order. BRINE_SHOT_DIR, when set, keeps the pictures. One test per level, so that
// ctest runs them side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/StartUp.h"
#include "base/Random.h"
#include "render/Camera.h"
#include "render/Renderer.h"
#include "render/Sprite.h"
#include "support/UiHarness.h"
#include "world/EntityManager.h"
#include "world/NavGraph.h"
#include "world/PhysicsBody.h"
#include "world/PhysicsWorld.h"
#include "world/creatures/AICreature.h"
#include "world/creatures/Creature.h"
#include "world/level/Level.h"
#include "world/objects/Doodad.h"
#include "world/objects/Gateway.h"

namespace fs = std::filesystem;

namespace {

// The shipped levels; ShippedLevelsListed below keeps this list in step with the game folder.
const char* const kShippedLevels[] = {"Default", "HomeBase", "Grotto", "Level1", "Level2",
                                      "Level3",  "Level4",   "Level5", "Level6"};

std::vector<std::string> BuiltLevels(const fs::path& game) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(game / "Levels", ec)) {
        if (fs::exists(entry.path() / "data.map")) {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

const char* GameDir() {
    const char* game = std::getenv("BRINE_GAME_DIR");
    if (!game || !fs::exists(fs::path(game) / "Levels/HomeBase/data.map") ||
        !fs::exists(fs::path(game) / "Textures/undersea_boulder_1.tga")) {
        return nullptr;
    }
    return game;
}

class LevelScenes : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        const char* game = GameDir();
        if (!game) {
            GTEST_SKIP() << "no game art or levels built";
        }
        ASSERT_TRUE(ui.Ready());
        std::error_code ec;
        fs::create_directory_symlink(fs::path(game) / "Levels", "Levels", ec);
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
    // The walkable cell nearest the middle of the map's walkable cells.
    Vec3 MiddleCell() {
        NavGraph& graph = ui.objects.navGraph;
        float sx = 0, sy = 0, n = 0;
        for (int x = 0; x < 128; ++x) {
            for (int y = 0; y < 128; ++y) {
                if (graph.HasCell(CellKey(x, y))) {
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
                if (graph.HasCell(CellKey(x, y)) && dx * dx + dy * dy < bestDistance) {
                    bestDistance = dx * dx + dy * dy;
                    best = Vec3(static_cast<float>(x * 128 + 64), static_cast<float>(y * 128 + 64), 0.0f);
                }
            }
        }
        return best;
    }
    // The walkable cell with the most rock or ice around it, where scenery crowds the hero most.
    Vec3 CellBesideRock() {
        NavGraph& graph = ui.objects.navGraph;
        auto open = [&](int x, int y) { return graph.HasCell(CellKey(x, y)); };
        Vec3 best;
        int mostBlocked = -1;
        for (int x = 1; x < 127; ++x) {
            for (int y = 1; y < 127; ++y) {
                if (!open(x, y)) {
                    continue;
                }
                int blocked = 0;
                for (int dx = -1; dx <= 1; ++dx) {
                    for (int dy = -1; dy <= 1; ++dy) {
                        blocked += open(x + dx, y + dy) ? 0 : 1;
                    }
                }
                if (blocked > mostBlocked) {
                    mostBlocked = blocked;
                    best = Vec3(static_cast<float>(x * 128 + 64), static_cast<float>(y * 128 + 64), 0.0f);
                }
            }
        }
        return best;
    }
    // The picture drawn last, presented by the next frame, kept as a PNG under BRINE_SHOT_DIR when named.
    std::vector<uint32_t> Capture(const std::string& name) {
        std::string path;
        if (const char* dir = std::getenv("BRINE_SHOT_DIR"); dir && !name.empty()) {
            path = (fs::path(dir) / (name + ".png")).string();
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
    // Checks the picture where the hero is, drawn once as he is and once darkened: the scene is
    // more than one colour, and nothing lies over the hero's body at the screen centre.
    void CheckScene(const std::string& name) {
        Sprite* body = ui.objects.level.hero->GetSprite();
        // The probes that find the scenery follow the hero after the first frame has drawn.
        ui.Frames(2);
        body->SetColor(0xFF000000u);
        std::vector<uint32_t> plain = Capture(name);
        std::vector<uint32_t> dark = Capture("");
        body->SetColor(0xFFFFFFFFu);
        int differing = 0;
        for (uint32_t p : plain) {
            differing += p != plain[0] ? 1 : 0;
        }
        EXPECT_GT(differing, 800 * 600 / 10) << "the scene is more than one colour";
        int seen = 0, box = 0;
        for (int y = 296; y < 305; ++y) {
            for (int x = 380; x < 420; ++x) {
                auto at = static_cast<size_t>(y * 800 + x);
                box += 1;
                seen += plain[at] != dark[at] ? 1 : 0;
            }
        }
        EXPECT_GE(seen, box * 9 / 10) << "scenery is drawn over the hero";
    }

    UiHarness ui{UiHarness::Screen::Window};
};

}  // namespace

TEST_P(LevelScenes, DrawsAtItsStartHalfWayAcrossAndBetweenRocksWithTheHeroOnTop) {
    std::string name = GetParam();
    ASSERT_TRUE(ui.objects.level.LoadOrSave("Levels\\" + name, false, 0, nullptr));
    Creature* hero = ui.objects.level.hero;
    ASSERT_NE(hero, nullptr);
    ui.app.Pause();
    {
        SCOPED_TRACE("start");
        CheckScene(name + "_start");
    }
    hero->SetPositionKeepHome(MiddleCell());
    ui.renderer->UpdateBackdrop(hero->position, 0.0f, 0.0f);
    {
        SCOPED_TRACE("half-way across");
        CheckScene(name + "_middle");
    }
    hero->SetPositionKeepHome(CellBesideRock());
    ui.renderer->UpdateBackdrop(hero->position, 0.0f, 0.0f);
    {
        SCOPED_TRACE("in a narrow between rocks");
        CheckScene(name + "_narrow");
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

// A few seconds of play in the level: the creatures think, chase and follow paths, nothing goes
// bad, and none starts inside rock or leaves the level.
TEST_P(LevelScenes, PlaysAFewSecondsWithItsCreatures) {
    std::string name = GetParam();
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
            std::vector<uint32_t> picture = Capture(name + "_creature");
            EXPECT_GT(
                std::count_if(picture.begin(), picture.end(), [&](uint32_t p) { return p != picture[0]; }),
                800 * 600 / 10);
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

INSTANTIATE_TEST_SUITE_P(Shipped, LevelScenes, ::testing::ValuesIn(kShippedLevels),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

// Each clam gate as the player comes up its neck, shut and open: the clam is drawn, and the
// scenery framing the neck covers little of it, so it reads as the way through.
class GateNecks : public LevelScenes {
  protected:
    // Pixels of the box round the gate that its own picture decides: drawn plain, then darkened
    // (a capture shows the frame drawn before it).
    int GateSeen(Gateway& gate, const Vec3& hero, const std::string& name) {
        Sprite* s = gate.GetSprite();
        ui.Frame();
        s->SetColor(0xFF000000u);
        std::vector<uint32_t> plain = Capture(name);
        std::vector<uint32_t> dark = Capture("");
        s->SetColor(0xFFFFFFFFu);
        const int cx = 400 + static_cast<int>(gate.position.x - hero.x);
        const int cy = 300 - static_cast<int>(gate.position.y - hero.y);
        int seen = 0;
        for (int y = std::max(0, cy - 64); y < std::min(600, cy + 64); ++y) {
            for (int x = std::max(0, cx - 64); x < std::min(800, cx + 64); ++x) {
                const auto at = static_cast<size_t>(y * 800 + x);
                seen += plain[at] != dark[at] ? 1 : 0;
            }
        }
        return seen;
    }
};

TEST_P(GateNecks, EachGateIsSeenInItsNeckShutAndOpen) {
    const std::string name = GetParam();
    ASSERT_TRUE(ui.objects.level.LoadOrSave("Levels\\" + name, false, 0, nullptr));
    Creature* hero = ui.objects.level.hero;
    ASSERT_NE(hero, nullptr);
    ui.app.Pause();
    std::vector<Gateway*> gates;
    std::vector<std::pair<Sprite*, uint32_t>> scenery;
    ui.objects.entities.ForEach([&](Entity* e) {
        if (auto* g = dynamic_cast<Gateway*>(e)) {
            gates.push_back(g);
        } else if (auto* d = dynamic_cast<Doodad*>(e); d && d->GetSprite()) {
            scenery.emplace_back(d->GetSprite(), d->GetSprite()->GetVertices()[0].colour);
        }
    });
    ASSERT_FALSE(gates.empty());
    const NavGraph& nav = ui.objects.navGraph;
    for (size_t k = 0; k < gates.size(); ++k) {
        Gateway& gate = *gates[k];
        const Vec3 at = gate.position;
        const std::string shot = name + "_gate" + std::to_string(k + 1);
        SCOPED_TRACE(shot);
        // The hero a cell and a half down the neck, on its first open side.
        Vec3 place = at;
        for (const Vec3& step : {Vec3(0, -192, 0), Vec3(0, 192, 0), Vec3(-192, 0, 0), Vec3(192, 0, 0)}) {
            const Vec3 p(at.x + step.x, at.y + step.y, 0.0f);
            if (nav.IsWalkable(static_cast<int>(p.x), static_cast<int>(p.y))) {
                place = p;
                break;
            }
        }
        hero->SetPositionKeepHome(place);
        ui.renderer->UpdateBackdrop(hero->position, 0.0f, 0.0f);
        ui.Frames(2);
        const bool wasOpen = gate.open;
        gate.SetOpen(false);
        const int framed = GateSeen(gate, place, shot + "_shut");
        for (auto& [sprite, colour] : scenery) {
            sprite->SetColor(colour & 0x00FFFFFFu);
        }
        const int bare = GateSeen(gate, place, "");
        for (auto& [sprite, colour] : scenery) {
            sprite->SetColor(colour);
        }
        EXPECT_GT(bare, 128 * 128 / 4) << "the shut clam is drawn";
        EXPECT_GE(framed, bare * 3 / 4) << "scenery lies over the clam";
        gate.SetOpen(true);
        EXPECT_GT(GateSeen(gate, place, shot + "_open"), 128 * 128 / 8) << "the open clam is drawn";
        gate.SetOpen(wasOpen);
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, GateNecks, ::testing::Values("HomeBase", "Level2", "Level4", "Level6"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

TEST(ShippedLevelsListed, TheSceneTestDrawsEveryBuiltLevel) {
    const char* game = GameDir();
    if (!game) {
        GTEST_SKIP() << "no game art or levels built";
    }
    std::vector<std::string> listed(std::begin(kShippedLevels), std::end(kShippedLevels));
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(BuiltLevels(game), listed);
}
