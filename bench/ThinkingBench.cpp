// The fixed step with 150 thinking creatures of every kind chasing, fleeing and wandering around
// the hero on a 128 x 128 cell level, asking the path service for their paths.
#include <benchmark/benchmark.h>

#include <cmath>

#include "base/Random.h"
#include "world/EntityManager.h"
#include "world/NavGraph.h"
#include "world/PhysicsWorld.h"
#include "world/PlayerState.h"
#include "world/WorldMouse.h"
#include "world/creatures/Kinds.h"

namespace {

constexpr float kStep = 0.016666f;
constexpr int kCreatures = 150;
constexpr int kCells = 128;

// Cycles through eight kinds. Of 150 creatures the first six kinds get 19 each and the last two
// 18. The caller takes over the new object.
CreatureKind* Make(int i) {
    switch (i % 8) {
        case 0:
            return new LavaLobster(22.0f, 600.0f);
        case 1:
            return new PolarBear(22.0f, 600.0f);
        case 2:
            return new ElectricJellyfish(22.0f, 600.0f);
        case 3:
            return new FrozenManta(22.0f, 600.0f);
        case 4:
            return new FrozenPenguin(22.0f, 600.0f);
        case 5:
            return new DragonTurtle(22.0f, 600.0f);
        case 6:
            return new AngryAnenome(10.0f, 600.0f, 3.0f);
        default:
            return new FriendPenguin(22.0f, 600.0f);
    }
}

void BM_ThinkingStep(benchmark::State& state) {
    StartPhysicsEngine();
    Random::SeedWith(17);
    PhysicsWorld world;
    world.Init();
    EntityManager manager;
    PlayerState player;
    NavGraph graph;
    // The globals point at locals of this function, so they are set before any creature exists and
    // cleared again before the locals go.
    gEntityManager = &manager;
    gPlayerState = &player;
    gNavGraph = &graph;
    WorldMouse = Vec3(-1e5f, -1e5f, 0.0f);
    // Open water with a pillar of rock every few cells.
    for (int y = 0; y < kCells; ++y) {
        for (int x = 0; x < kCells; ++x) {
            // Columns and rows 3, 9, ... 123 are 21 each, so 441 of the 16384 cells stay rock.
            if (!((x % 6 == 3) && (y % 6 == 3))) {
                graph.AddCell(x, y);
            }
        }
    }
    const Vec3 centre(kCells * 64.0f, kCells * 64.0f, 0.0f);
    Creature* hero = manager.CreatePlayer(33.0f);
    hero->isHero = true;
    hero->SetPositionKeepHome(centre);
    player.Hero = hero;
    for (int i = 0; i < kCreatures; ++i) {
        CreatureKind* c = Make(i);
        manager.Add(c);
        float a = static_cast<float>(i) * 0.9f;
        // Creatures stand on 20 rings, 300 to 3150 from the centre. The level below uses the same
        // i % 20, so outer rings hold higher levels.
        float r = 300.0f + static_cast<float>(i % 20) * 150.0f;
        c->SetHome(Vec3(centre.x + r * std::cos(a), centre.y + r * std::sin(a), 0.0f));
        c->SetLevel(i % 20);
        if (auto* pal = dynamic_cast<FriendPenguin*>(c)) {
            pal->friendMode = 0;
        }
    }
    float t = 0.0f;
    for (auto _ : state) {
        t += kStep;
        // The hero circles at radius 1500 and 0.1 radians per simulated second, about 150 units a
        // second, so the creatures' target keeps moving.
        Vec3 at(centre.x + 1500.0f * std::cos(t * 0.1f), centre.y + 1500.0f * std::sin(t * 0.1f), 0.0f);
        hero->SetPositionKeepHome(at);
        player.HeroPosition = at;
        // Refilled before each step, so damage cannot add up and change the work being measured.
        player.Health = player.MaxHealth();
        manager.Update(kStep);
        world.Step(kStep);
        graph.TickPathService();
    }
    state.counters["steps_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Entities go first, while the globals and the physics world they may refer to still exist;
    // the engine stops last. The function can then run again from nothing.
    manager.DeleteAll();
    gNavGraph = nullptr;
    gPlayerState = nullptr;
    gEntityManager = nullptr;
    world.Destroy();
    StopPhysicsEngine();
}
BENCHMARK(BM_ThinkingStep)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace
