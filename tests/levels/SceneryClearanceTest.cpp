// The sea of every shipped level against its solid scenery, loaded by the game's own loader with
// the rock and ice of the terrain made as doodads. Terrain rocks are random in size, so each is
// judged at the largest size it can draw. BRINE_CLEARANCE_REPORT, when set, prints the figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "GameFolder.h"
#include "app/StartUp.h"
#include "render/RenderFixture.h"
#include "ui/toolkit/ScreenQuad.h"
#include "world/NavGraph.h"
#include "world/PhysicsBody.h"
#include "world/PhysicsWorld.h"
#include "world/creatures/AICreature.h"
#include "world/creatures/Creature.h"
#include "world/level/Level.h"
#include "world/level/LevelMaps.h"
#include "world/objects/Doodad.h"

namespace fs = std::filesystem;

namespace {

struct Ball {
    float x = 0.0f, y = 0.0f, radius = 0.0f;
};

Ball BallOf(const PhysicsBody* body) {
    Ball b;
    if (body && body->Geom()) {
        const dReal* p = dGeomGetPosition(body->Geom());
        b.x = static_cast<float>(p[0]);
        b.y = static_cast<float>(p[1]);
        b.radius = static_cast<float>(dGeomSphereGetRadius(body->Geom()));
    }
    return b;
}

// How far the point (px, py) is from the segment a-b.
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    float dx = bx - ax, dy = by - ay;
    float length = dx * dx + dy * dy;
    float t = length > 0.0f ? ((px - ax) * dx + (py - ay) * dy) / length : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    float cx = ax + t * dx - px, cy = ay + t * dy - py;
    return std::sqrt(cx * cx + cy * cy);
}

// A cell's point, and a point of the half-cell grid, in world units.
float Point(int cell) {
    return static_cast<float>(cell * kCellSize);
}
float Half(int step) {
    return static_cast<float>(step) * 0.5f * kCellSize;
}

int CellOf(float v) {
    return static_cast<int>(std::floor(v)) >> kCellShift;
}

// Something the hero must be able to swim to.
struct Goal {
    std::string what;
    float x = 0.0f, y = 0.0f;
};

// Figures of one level.
struct Sea {
    int walkable = 0;
    int touched = 0;  // centre nearer the scenery than the hero's radius
    int covered = 0;  // centre inside the scenery
};

}  // namespace

class SceneryClearance : public InGameFolder {
  protected:
    void SetUp() override {
        InGameFolder::SetUp();
        ScreenQuad loading;
        PreloadStartUpAssets(*renderer, loading);
        ASSERT_FALSE(objects.level.boulders.empty());
        ASSERT_FALSE(objects.level.iceBlocks.empty());
        gSceneryMaker = DoodadSceneryMaker();
    }
    // The solid scenery of the loaded level, every terrain rock at its largest.
    std::vector<Ball> SolidScenery() {
        std::vector<Ball> balls;
        objects.entities.ForEach([&](Entity* e) {
            auto* d = dynamic_cast<Doodad*>(e);
            if (!d || !d->solid || !d->GetSprite()) {
                return;
            }
            if (d->GetTypeId() == SAVE_NONE) {
                d->SetScale(static_cast<float>(kSceneryMainTenthsHi) * 0.1f);
            }
            balls.push_back(BallOf(d->Physics()));
        });
        return balls;
    }

    // The scenery near a point: every ball that can come within a cell of it.
    class Nearby {
      public:
        explicit Nearby(const std::vector<Ball>& balls) {
            for (const Ball& b : balls) {
                buckets[Bucket(b.x, b.y)].push_back(b);
            }
        }
        template <class F>
        void Each(float x, float y, F f) const {
            auto [bx, by] = Bucket(x, y);
            for (int dx = -1; dx <= 1; ++dx) {
                for (int dy = -1; dy <= 1; ++dy) {
                    auto it = buckets.find({bx + dx, by + dy});
                    if (it != buckets.end()) {
                        for (const Ball& b : it->second) {
                            f(b);
                        }
                    }
                }
            }
        }
        // How far the point is from the nearest ball's surface; anything past two cells is far.
        float Room(float x, float y) const {
            float least = 2.0f * kCellSize;
            Each(x, y,
                 [&](const Ball& b) { least = std::min(least, std::hypot(x - b.x, y - b.y) - b.radius); });
            return least;
        }
        // Whether a body of this radius moving from a to b (under a cell apart) keeps clear.
        bool Clear(float ax, float ay, float bx, float by, float radius) const {
            bool clear = true;
            Each((ax + bx) / 2, (ay + by) / 2, [&](const Ball& b) {
                clear = clear && SegmentDistance(b.x, b.y, ax, ay, bx, by) >= b.radius + radius;
            });
            return clear;
        }

      private:
        // Buckets two cells wide: no ball is bigger than one cell across.
        static std::pair<int, int> Bucket(float x, float y) {
            return {static_cast<int>(std::floor(x / (2 * kCellSize))),
                    static_cast<int>(std::floor(y / (2 * kCellSize)))};
        }
        std::map<std::pair<int, int>, std::vector<Ball>> buckets;
    };

    std::vector<Goal> Goals() {
        std::vector<Goal> goals;
        objects.entities.ForEach([&](Entity* e) {
            int type = e->GetTypeId();
            if (type == SAVE_LEVEL_END_GOAL || type == SAVE_TREASURE || type == SAVE_MOVABLE ||
                type == SAVE_GATEWAY_CLAM || type == SAVE_FRIEND_PENGUIN || type == SAVE_SPAWNPOINT) {
                Vec3* p = e->GetPosition();
                goals.push_back(Goal{SaveTypeName(type), p->x, p->y});
            }
        });
        return goals;
    }
};

// A cell's point is its corner: the loader centres a rock cell's boulder there and starts the hero
// there, and paths run through it.
TEST_F(SceneryClearance, TheHeroAndEveryCreatureHaveRoomAmongTheRocks) {
    const bool report = std::getenv("BRINE_CLEARANCE_REPORT") != nullptr;
    for (const std::string& name : gamefolder::ShippedLevelNames()) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(objects.level.LoadOrSave("Levels\\" + name, false, 0, nullptr));
        ASSERT_NE(objects.level.hero, nullptr);
        ASSERT_TRUE(objects.level.hasStartCell);
        // The hero at his largest, as far as growth goes: the last of his five sizes, applied by
        // the player's update as after a meal past his health.
        objects.playerState.Size = 5;
        objects.playerState.Update(1.0f / 60.0f);
        ASSERT_EQ(objects.playerState.AppliedSize, 5);
        const float hero = BallOf(objects.level.hero->Physics()).radius;
        ASSERT_GT(hero, 0.0f);
        std::vector<Ball> balls = SolidScenery();
        NavGraph& graph = objects.navGraph;
        auto water = [&](int cx, int cy) { return graph.HasCell(CellKey(cx, cy)); };
        Nearby scenery(balls);
        auto room = [&](float x, float y) { return scenery.Room(x, y); };

        // Each walkable cell's point against the scenery.
        Sea sea;
        for (int cx = 0; cx < 128; ++cx) {
            for (int cy = 0; cy < 128; ++cy) {
                if (!water(cx, cy)) {
                    continue;
                }
                ++sea.walkable;
                float free = room(Point(cx), Point(cy));
                sea.covered += free < 0.0f ? 1 : 0;
                sea.touched += free < hero ? 1 : 0;
                EXPECT_GE(free, 0.0f) << "cell " << cx << "," << cy << " lies inside solid scenery";
            }
        }

        // No walkable cell is a one-cell neck between two rocks that can leave less than the hero's
        // width between them: creatures path through such a cell and wedge there.
        auto rockOn = [&](int cx, int cy) {
            float radius = -1.0f;
            if (!water(cx, cy)) {
                scenery.Each(Point(cx), Point(cy), [&](const Ball& b) {
                    if (std::hypot(b.x - Point(cx), b.y - Point(cy)) < 0.5f * kCellSize) {
                        radius = std::max(radius, b.radius);
                    }
                });
            }
            return radius;
        };
        for (int cx = 0; cx < 128; ++cx) {
            for (int cy = 0; cy < 128; ++cy) {
                if (!water(cx, cy)) {
                    continue;
                }
                for (auto [ax, ay] : {std::pair{1, 0}, std::pair{0, 1}}) {
                    float a = rockOn(cx - ax, cy - ay), b = rockOn(cx + ax, cy + ay);
                    EXPECT_FALSE(a >= 0.0f && b >= 0.0f && 2.0f * kCellSize - a - b < 2.0f * hero)
                        << "cell " << cx << "," << cy << " is a one-cell neck between rocks";
                }
            }
        }

        // The hero's swim from the start through the water between the rocks, traced at half a cell:
        // through cells' points, between two cells' points and amid four. A step between two points
        // of that grid counts when the water around both is walkable and the hero clears the rocks
        // all along it. Cell points alone would close every two-cell tunnel whose walls draw their
        // largest rocks, though the hero fits down its middle.
        auto swimmable = [&](int i, int j) {
            for (int cx = i >> 1; cx <= (i + 1) >> 1; ++cx) {
                for (int cy = j >> 1; cy <= (j + 1) >> 1; ++cy) {
                    if (!water(cx, cy)) {
                        return false;
                    }
                }
            }
            return room(Half(i), Half(j)) >= hero;
        };
        const int startI = 2 * CellOf(objects.level.startCell.x),
                  startJ = 2 * CellOf(objects.level.startCell.y);
        EXPECT_TRUE(swimmable(startI, startJ)) << "the hero has room at his start";
        std::set<std::pair<int, int>> reached{{startI, startJ}};
        std::vector<std::pair<int, int>> todo{{startI, startJ}};
        while (!todo.empty()) {
            auto [i, j] = todo.back();
            todo.pop_back();
            for (int di = -1; di <= 1; ++di) {
                for (int dj = -1; dj <= 1; ++dj) {
                    std::pair<int, int> to{i + di, j + dj};
                    if (to.first < 0 || to.second < 0 || reached.count(to) ||
                        !swimmable(to.first, to.second) ||
                        !scenery.Clear(Half(i), Half(j), Half(to.first), Half(to.second), hero)) {
                        continue;
                    }
                    reached.insert(to);
                    todo.push_back(to);
                }
            }
        }
        std::set<int32_t> cellsReached;
        for (auto [i, j] : reached) {
            cellsReached.insert(CellKey(i >> 1, j >> 1));
        }
        // An object is within the hero's reach when he can swim within a cell of it.
        for (const Goal& goal : Goals()) {
            bool near = false;
            for (auto [i, j] : reached) {
                near = near || std::hypot(Half(i) - goal.x, Half(j) - goal.y) <= kCellSize;
            }
            EXPECT_TRUE(near) << "the hero cannot swim to the " << goal.what << " at " << goal.x << ","
                              << goal.y;
        }

        // Every creature has its own body's room at home.
        objects.entities.ForEach([&](Entity* e) {
            auto* c = dynamic_cast<AICreature*>(e);
            if (!c) {
                return;
            }
            Ball body = BallOf(c->Physics());
            EXPECT_GE(room(body.x, body.y), body.radius) << SaveTypeName(c->GetTypeId()) << " at " << body.x
                                                         << "," << body.y << " has no room at home";
        });

        if (report) {
            // The map as its source draws it, north first: # not walkable, o walkable but out of the
            // hero's reach.
            LevelBitmap terrain;
            ASSERT_TRUE(LoadLevelBitmap("Levels\\" + name + "\\terrain.bmp", terrain));
            const int width = static_cast<int>(terrain.width), height = static_cast<int>(terrain.height);
            for (int cy = height - 1; cy >= 0; --cy) {
                std::string row;
                for (int cx = 0; cx < width; ++cx) {
                    row += !water(cx, cy) ? '#' : cellsReached.count(CellKey(cx, cy)) ? '.' : 'o';
                }
                std::printf("%3d %s\n", height - 1 - cy, row.c_str());
            }
            std::printf("%-9s hero %4.1f  walkable %4d  touched %5.1f%%  covered %5.1f%%  reached %5.1f%%\n",
                        name.c_str(), hero, sea.walkable, 100.0 * sea.touched / sea.walkable,
                        100.0 * sea.covered / sea.walkable,
                        100.0 * static_cast<double>(cellsReached.size()) / sea.walkable);
        }
    }
}
