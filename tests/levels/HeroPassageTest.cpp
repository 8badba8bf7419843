// The hero swims from every walkable cell point of every shipped level to each neighbouring one,
// steered as the player steers him: the left button held and the cursor kept on the point he is
// sent to, through the real fixed step against the level's solid scenery, rocks drawn anew by
// several seeds and the hero setting off at several headings. A gap he swims into but not through
// shows here as a run that never arrives.
//
// One test per level, so ctest runs them side by side and names the level:
//   ctest --test-dir build/dev -R 'HeroPassage.*HomeBase' --output-on-failure
// lists every failing start cell and neighbour in the map's own rows and columns (the first row
// of the source's map is its north edge). BRINE_PASSAGE_REPORT, when set, prints the figures and
// the map with the failing cells marked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GameFolder.h"
#include "app/Application.h"
#include "app/InputManager.h"
#include "app/StartUp.h"
#include "base/Random.h"
#include "render/Camera.h"
#include "render/RenderFixture.h"
#include "ui/toolkit/ScreenQuad.h"
#include "world/NavGraph.h"
#include "world/PhysicsBody.h"
#include "world/PhysicsWorld.h"
#include "world/PlayerState.h"
#include "world/creatures/Creature.h"
#include "world/level/Level.h"
#include "world/level/LevelMaps.h"
#include "world/objects/Doodad.h"
#include "world/objects/Gateway.h"

namespace {

// Every level the build ships, each its own test.
const char* const kLevels[] = {"Default", "Grotto", "HomeBase", "Level1", "Level2",
                               "Level3",  "Level4", "Level5",   "Level6"};

// Rocks take their sizes from the generator: each seed draws the level anew. Each also starts
// the hero another way, as a player finds him after his last swim: facing the neighbour he is
// sent to, a quarter turn to its left or right, or his back to it.
struct Draw {
    int32_t seed;
    float turn;  // degrees from the neighbour's heading
};
constexpr Draw kDraws[] = {{11, 0.0f}, {2027, 90.0f}, {40961, -90.0f}, {777001, 180.0f}};

// A cell's width straight or across takes him well under a second in open water; the rest is
// room for a turn and a graze.
constexpr float kStraightSeconds = 2.5f;
constexpr float kDiagonalSeconds = 3.0f;
// The hero's own stop: within this of the point he was sent to he halts.
constexpr float kArrived = 60.0f;
// An arrival slower than this was held up on the way; the report lists it.
constexpr float kSlow = 1.2f;

float Point(int cell) {
    return static_cast<float>(cell * kCellSize);
}

// How far the point p is from the segment a-b.
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float length = dx * dx + dy * dy;
    const float t = length > 0.0f ? std::clamp(((px - ax) * dx + (py - ay) * dy) / length, 0.0f, 1.0f) : 0.0f;
    return std::hypot(ax + t * dx - px, ay + t * dy - py);
}

struct Ball {
    float x = 0.0f, y = 0.0f, radius = 0.0f;
    bool terrain = false;  // drawn by the terrain, not placed by the level file
};

// World units as cells, to two places.
std::string Cells(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v / kCellSize);
    return text;
}

struct Trip {
    int fromX = 0, fromY = 0, toX = 0, toY = 0;
    int32_t seed = 0;
    float turn = 0.0f;
    bool arrived = false;
    float seconds = 0.0f;
    Vec3 end;
    std::string note;  // the solid pieces round a failed run, for the report
};

}  // namespace

class HeroPassage : public InGameFolder, public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        InGameFolder::SetUp();
        ScreenQuad loading;
        PreloadStartUpAssets(*renderer, loading);
        gSceneryMaker = DoodadSceneryMaker();
    }
    void TearDown() override {
        gInput->mouse.state.buttons[0] = 0;
        InGameFolder::TearDown();
    }

    // The level as a player meets it: its scenery and every clam gate open; whatever else has a
    // body (creatures, fish, chests, crystals, zones, the draw probes) parked out of the step.
    bool Build(const std::string& name, int32_t seed) {
        Random::SeedWith(seed);
        if (!objects.level.LoadOrSave("Levels\\" + name, false, 0, nullptr) || !objects.level.hero) {
            return false;
        }
        hero = objects.level.hero;
        objects.entities.ForEach([](Entity* e) {
            if (auto* gate = dynamic_cast<Gateway*>(e)) {
                gate->SetOpen(true);
            }
        });
        // Taken out of the space as well: a space's box spans even its disabled geoms, and the
        // solid scenery would be searched against the whole level at every step.
        std::vector<dGeomID> parked;
        for (int i = 0; i < dSpaceGetNumGeoms(DynamicSpace); ++i) {
            dGeomID geom = dSpaceGetGeom(DynamicSpace, i);
            if (dGeomGetData(geom) != hero) {
                parked.push_back(geom);
            }
        }
        for (dGeomID geom : parked) {
            dGeomDisable(geom);
            if (dBodyID body = dGeomGetBody(geom)) {
                dBodyDisable(body);
            }
            dSpaceRemove(DynamicSpace, geom);
        }
        dGeomDisable(objects.physics.probeSolid->Geom());
        // The solid pieces, by the cell they stand in, for what lies on a straight line.
        solids.clear();
        objects.entities.ForEach([&](Entity* e) {
            auto* d = dynamic_cast<Doodad*>(e);
            if (d && d->solid && d->Physics()) {
                dGeomID geom = d->Physics()->Geom();
                const dReal* p = dGeomGetPosition(geom);
                Ball b{static_cast<float>(p[0]), static_cast<float>(p[1]),
                       static_cast<float>(dGeomSphereGetRadius(geom)), d->GetTypeId() == SAVE_NONE};
                solids[{static_cast<int>(std::floor(b.x / kCellSize)),
                        static_cast<int>(std::floor(b.y / kCellSize))}]
                    .push_back(b);
            }
        });
        objects.playerState.LevelRunning = true;
        objects.app.EnableGameMouse(true);
        return hero->Physics() && hero->Physics()->OdeBody();
    }

    // The hero at rest on a cell point, facing the way he is sent, and swum there with the left
    // button held and the cursor on the target, a frame at a time as the game runs one.
    Trip Swim(const Vec3& from, const Vec3& to, float turn, float limit) {
        Reset(from, to, turn);
        Trip run;
        const int frames = static_cast<int>(limit * 60.0f);
        for (int frame = 1; frame <= frames; ++frame) {
            Frame(to);
            Vec3 at = *hero->GetPosition();
            if (std::hypot(at.x - to.x, at.y - to.y) < kArrived) {
                run.arrived = true;
                run.seconds = static_cast<float>(frame) / 60.0f;
                run.end = at;
                return run;
            }
        }
        run.seconds = limit;
        run.end = *hero->GetPosition();
        return run;
    }

    void Reset(const Vec3& from, const Vec3& to, float turn) {
        dBodyID body = hero->Physics()->OdeBody();
        hero->SetPositionKeepHome(from);
        dBodySetLinearVel(body, 0, 0, 0);
        dBodySetAngularVel(body, 0, 0, 0);
        const dReal still[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
        dBodySetRotation(body, still);
        dBodySetForce(body, 0, 0, 0);
        dBodySetTorque(body, 0, 0, 0);
        const float heading = std::atan2(to.y - from.y, to.x - from.x) * 57.29578f + turn;
        hero->orientation.FromAngle(-heading);
        hero->facing = hero->orientation.ApplyToVector(Vec3(1.0f, 0.0f, 0.0f));
        hero->lagAngle = hero->orientation.angle;
        hero->velocity = Vec3();
        hero->moveState = MoveState::Stopped;
        hero->waypoints.clear();
        hero->moveTarget = from;
        hero->commandTimer = 0.0f;
        hero->knockTimer = 0.0f;
        hero->stopOnArrival = false;
        hero->currentThrust = 0.0f;
        hero->heroControl = HeroControl{};
        objects.playerState.Temperature = 0.0f;
        if (hero->camera) {
            hero->camera->CenterOn(from);
        }
    }

    // What a frame of the game does to the hero: the fixed step (his update, then the world's),
    // the rules, the mouse's request and the rules again, then the camera on him.
    void Frame(const Vec3& target) {
        Camera* camera = hero->camera;
        const int x = static_cast<int>(std::lround(target.x - camera->centre.x + camera->halfWidth));
        const int y = static_cast<int>(std::lround(camera->centre.y - target.y + camera->halfHeight));
        SetMousePosition(x, y);
        gInput->mouse.state.buttons[0] = 0x80;
        hero->Update(kPhysicsStep);
        objects.physics.Step(kPhysicsStep);
        objects.playerState.Update(kPhysicsStep);
        objects.app.DispatchGameMouse();
        objects.playerState.Update(kPhysicsStep);
        camera->CenterOn(*hero->GetPosition());
    }

    // Whether the straight line between two cell points a cell apart runs through no solid
    // piece: a stone standing on it is one the player sees and swims round.
    bool LineIsOpen(const Vec3& a, const Vec3& b) const {
        const int cx = static_cast<int>(std::floor(std::min(a.x, b.x) / kCellSize));
        const int cy = static_cast<int>(std::floor(std::min(a.y, b.y) / kCellSize));
        // No piece is wider than a cell, so those standing within two cells are all that can reach.
        for (int x = cx - 2; x <= cx + 2; ++x) {
            for (int y = cy - 2; y <= cy + 2; ++y) {
                auto it = solids.find({x, y});
                if (it == solids.end()) {
                    continue;
                }
                for (const Ball& s : it->second) {
                    if (SegmentDistance(s.x, s.y, a.x, a.y, b.x, b.y) < s.radius) {
                        return false;
                    }
                }
            }
        }
        return true;
    }

    // The solid pieces within two cells of a line's middle, in the map's columns and rows.
    std::string Around(const Vec3& a, const Vec3& b, int height) const {
        std::ostringstream out;
        const float mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
        for (const auto& [cell, balls] : solids) {
            for (const Ball& s : balls) {
                if (std::hypot(s.x - mx, s.y - my) < 2.0f * kCellSize) {
                    char text[96];
                    std::snprintf(text, sizeof text, " %s(%.2f,%.2f) r%.0f", s.terrain ? "rock" : "piece",
                                  s.x / kCellSize, static_cast<float>(height - 1) - s.y / kCellSize,
                                  s.radius);
                    out << text;
                }
            }
        }
        return out.str();
    }

    Creature* hero = nullptr;
    std::map<std::pair<int, int>, std::vector<Ball>> solids;
};

TEST_P(HeroPassage, SwimsFromEveryCellToEachNeighbour) {
    const std::string name = GetParam();
    const bool report = std::getenv("BRINE_PASSAGE_REPORT") != nullptr;
    std::vector<Trip> failed;
    std::vector<Trip> slow;  // arrived, but held up on the way
    int runs = 0;
    int blocked = 0;  // a solid piece stands on the line
    float slowest = 0.0f;
    LevelBitmap terrain;
    ASSERT_TRUE(LoadLevelBitmap("Levels\\" + name + "\\terrain.bmp", terrain));
    const int width = static_cast<int>(terrain.width), height = static_cast<int>(terrain.height);
    std::vector<int> failedPerSeed;
    for (const Draw& draw : kDraws) {
        const int32_t seed = draw.seed;
        ASSERT_TRUE(Build(name, seed)) << name << " seed " << seed;
        NavGraph& graph = objects.navGraph;
        auto water = [&](int cx, int cy) { return graph.HasCell(CellKey(cx, cy)); };
        const size_t before = failed.size();
        for (int cx = 0; cx < width; ++cx) {
            for (int cy = 0; cy < height; ++cy) {
                if (!water(cx, cy)) {
                    continue;
                }
                // The four sides, and a corner only where both cells beside it are open water too:
                // a player sees rock on either side of a corner as a wall that meets there.
                for (int dx = -1; dx <= 1; ++dx) {
                    for (int dy = -1; dy <= 1; ++dy) {
                        if ((dx == 0 && dy == 0) || !water(cx + dx, cy + dy)) {
                            continue;
                        }
                        const bool diagonal = dx != 0 && dy != 0;
                        if (diagonal && (!water(cx + dx, cy) || !water(cx, cy + dy))) {
                            continue;
                        }
                        const Vec3 from(Point(cx), Point(cy), 0.0f), to(Point(cx + dx), Point(cy + dy), 0.0f);
                        if (!LineIsOpen(from, to)) {
                            ++blocked;
                            continue;
                        }
                        Trip run = Swim(from, to, draw.turn, diagonal ? kDiagonalSeconds : kStraightSeconds);
                        ++runs;
                        run.fromX = cx;
                        run.fromY = cy;
                        run.toX = cx + dx;
                        run.toY = cy + dy;
                        run.seed = seed;
                        run.turn = draw.turn;
                        const bool held = !run.arrived || run.seconds > kSlow;
                        if (report && held) {
                            run.note = Around(from, to, height);
                        }
                        if (run.arrived) {
                            slowest = std::max(slowest, run.seconds);
                            if (report && held) {
                                slow.push_back(run);
                            }
                        } else {
                            failed.push_back(run);
                        }
                    }
                }
            }
        }
        failedPerSeed.push_back(static_cast<int>(failed.size() - before));
    }

    // Map rows as the source writes them: the first row is the north edge.
    auto row = [&](int cy) { return height - 1 - cy; };
    auto rowWorld = [&](float y) { return static_cast<float>(height - 1) * kCellSize - y; };
    std::ostringstream list;
    for (const Trip& r : failed) {
        list << "  seed " << r.seed << ", turned " << r.turn << ": (" << r.fromX << "," << row(r.fromY)
             << ") to (" << r.toX << "," << row(r.toY) << ") stopped at (" << Cells(r.end.x) << ","
             << Cells(rowWorld(r.end.y)) << ")" << r.note << "\n";
    }
    std::ostringstream perSeed;
    for (size_t i = 0; i < failedPerSeed.size(); ++i) {
        perSeed << " " << kDraws[i].seed << ":" << failedPerSeed[i];
    }
    EXPECT_TRUE(failed.empty()) << name << ": " << failed.size() << " of " << runs
                                << " swims never arrived (column,row of the map; per seed" << perSeed.str()
                                << ")\n"
                                << list.str();

    if (report) {
        for (const Trip& r : slow) {
            std::printf("  slow, %.2f s, seed %d: (%d,%d) to (%d,%d)%s\n", r.seconds, r.seed, r.fromX,
                        row(r.fromY), r.toX, row(r.toY), r.note.c_str());
        }
        std::set<std::pair<int, int>> from, to;
        for (const Trip& r : failed) {
            from.insert({r.fromX, r.fromY});
            to.insert({r.toX, r.toY});
        }
        NavGraph& graph = objects.navGraph;
        std::printf("     ");
        for (int cx = 0; cx < width; ++cx) {
            std::printf("%d", cx % 10);
        }
        std::printf("\n");
        for (int cy = height - 1; cy >= 0; --cy) {
            std::string line;
            for (int cx = 0; cx < width; ++cx) {
                const bool isWater = graph.HasCell(CellKey(cx, cy));
                const bool a = from.count({cx, cy}) > 0, b = to.count({cx, cy}) > 0;
                line += !isWater ? '#' : a && b ? 'X' : a ? 'F' : b ? 'T' : '.';
            }
            std::printf("%3d  %s\n", row(cy), line.c_str());
        }
        std::printf(
            "%-9s runs %d  lines through a piece %d  failed %zu (per seed%s)  slowest arrival %.2f s\n",
            name.c_str(), runs, blocked, failed.size(), perSeed.str().c_str(), slowest);
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, HeroPassage, ::testing::ValuesIn(kLevels),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

// The list above is every level the build ships, so none goes untested.
TEST(HeroPassageLevels, AreEveryShippedLevel) {
    std::vector<std::string> listed(std::begin(kLevels), std::end(kLevels));
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, gamefolder::ShippedLevelNames());
}
