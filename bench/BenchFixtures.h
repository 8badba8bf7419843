#pragma once
// What the benchmarks share: the game's fixed step against a bare ODE loop measured side by side,
// and timing a level load on the program's own objects.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <limits>
#include <string>

#include "app/Program.h"
#include "platform/api/Drivers.h"
#include "world/EntityManager.h"
#include "world/PhysicsWorld.h"
#include "world/level/Level.h"

namespace bench {

constexpr float kStep = 0.016666f;

// Seconds taken by `steps` calls of step().
template <class Step>
double SecondsFor(int steps, Step&& step) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < steps; ++i) {
        step();
    }
    auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(t1 - t0).count();
}

// Plain ODE with nothing of the game around it: no gravity, one hash space, and every touching
// pair bouncing with the surface the game gives its contacts.
class BareOde {
  public:
    BareOde() {
        dRandSetSeed(kPhysicsRandSeed);
        world = dWorldCreate();
        group = dJointGroupCreate(0);
        dWorldSetGravity(world, 0, 0, 0);
        dWorldSetContactMaxCorrectingVel(world, 100);
        dWorldSetContactSurfaceLayer(world, 0.001);
        space = dHashSpaceCreate(nullptr);
        dHashSpaceSetLevels(space, 8, 11);
    }
    ~BareOde() {
        dJointGroupDestroy(group);
        dSpaceDestroy(space);
        dWorldDestroy(world);
    }
    BareOde(const BareOde&) = delete;
    BareOde& operator=(const BareOde&) = delete;

    // A sphere of the game's density at (x, y).
    dBodyID AddSphere(double x, double y, double radius) {
        dBodyID b = dBodyCreate(world);
        dMass m;
        dMassSetSphere(&m, 5.0, 1.0);
        dBodySetMass(b, &m);
        dGeomID g = dCreateSphere(space, radius);
        dGeomSetBody(g, b);
        dBodySetPosition(b, x, y, 0);
        return b;
    }
    void Step(float dt) {
        dSpaceCollide(space, this, &Near);
        dWorldQuickStep(world, static_cast<double>(dt));
        dJointGroupEmpty(group);
    }

  private:
    static void Near(void* data, dGeomID o1, dGeomID o2) {
        auto* bare = static_cast<BareOde*>(data);
        dContact contacts[16];
        int n = dCollide(o1, o2, 16, &contacts[0].geom, sizeof(dContact));
        for (int i = 0; i < n; ++i) {
            dContact& c = contacts[i];
            c.surface = dSurfaceParameters{};
            c.surface.mode = dContactBounce | dContactSoftERP;
            c.surface.mu = std::numeric_limits<double>::max();
            c.surface.bounce = 0.3;
            c.surface.bounce_vel = 0.1;
            c.surface.soft_erp = 0.01;
            std::memset(c.fdir1, 0, sizeof c.fdir1);
            dJointAttach(dJointCreateContact(bare->world, bare->group, &c), dGeomGetBody(o1),
                         dGeomGetBody(o2));
        }
    }

    dWorldID world;
    dJointGroupID group;
    dSpaceID space;
};

// The game's fixed step over what populate adds: every entity's update, then the physics step.
template <class Populate>
double GameStepSeconds(int steps, Populate&& populate) {
    PhysicsWorld world;
    EntityManager manager;
    world.Init();
    populate(manager);
    double seconds = SecondsFor(steps, [&] {
        manager.Update(kStep);
        world.Step(kStep);
    });
    manager.DeleteAll();
    world.Destroy();
    return seconds;
}

// Each iteration runs the bare loop and then the game's; alternating lets drift in the machine's
// load fall on both alike. Reports microseconds per step of each and their ratio.
template <class Bare, class Game>
void SideBySide(benchmark::State& state, int steps, Bare&& bare, Game&& game) {
    StartPhysicsEngine();
    double gameSeconds = 0.0;
    double bareSeconds = 0.0;
    int runs = 0;
    for (auto _ : state) {
        bareSeconds += bare();
        gameSeconds += game();
        ++runs;
    }
    double total = static_cast<double>(runs) * steps;
    state.counters["game_us_per_step"] = gameSeconds / total * 1e6;
    state.counters["bare_us_per_step"] = bareSeconds / total * 1e6;
    state.counters["ratio"] = bareSeconds > 0 ? gameSeconds / bareSeconds : 0.0;
    StopPhysicsEngine();
}

// Loads the level folder again on every iteration with the program's objects on the null
// drivers, from the current folder; counts what the last load made.
inline void TimeLevelLoads(benchmark::State& state, const std::string& levelPath, int entry) {
    plat::Drivers drivers("null");
    ProgramObjects objects(drivers);
    StartPhysicsEngine();
    for (auto _ : state) {
        bool loaded = objects.level.LoadOrSave(levelPath, false, entry, nullptr);
        benchmark::DoNotOptimize(loaded);
    }
    state.counters["entities"] = static_cast<double>(objects.entities.Count());
    state.counters["cells"] = static_cast<double>(objects.navGraph.CellCount());
    objects.entities.DeleteAll();
    objects.physics.Destroy();
    StopPhysicsEngine();
}

}  // namespace bench
