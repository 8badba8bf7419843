// The game's fixed step (entity update, both collisions with the veto callback, quick step) against
// a bare ODE loop over the same spheres, measured side by side in one run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "base/Random.h"
#include "world/Entity.h"
#include "world/EntityManager.h"
#include "world/PhysicsBody.h"
#include "world/PhysicsWorld.h"

namespace {

constexpr int kSpheres = 300;
constexpr int kSteps = 300;
constexpr float kStep = 0.016666f;

struct Start {
    float x, y, vx, vy;
};

std::vector<Start> Starts() {
    Random::SeedWith(99);
    std::vector<Start> s;
    for (int i = 0; i < kSpheres; ++i) {
        s.push_back({static_cast<float>(Random::Range(0, 800)), static_cast<float>(Random::Range(0, 800)),
                     static_cast<float>(Random::Range(-80, 80)), static_cast<float>(Random::Range(-80, 80))});
    }
    return s;
}

// A swimming thing as the game has them: it reads its body back every step and asks for contact.
class Swimmer : public Entity {
  public:
    Swimmer() {
        phys.Create(0, false);
        phys.SetUserData(this);
    }
    int GetCategory() override { return kCategoryHostile; }
    bool OnCollide(Entity*) override { return true; }
    void Update(float) override { phys.GetPosition(position); }
    Vec3* GetPosition() override { return &position; }

    PhysicsBody phys;
    Vec3 position;
};

double GameSeconds(const std::vector<Start>& starts) {
    PhysicsWorld world;
    EntityManager manager;
    world.Init();
    for (const Start& s : starts) {
        auto* e = new Swimmer();
        e->phys.SetPosition(Vec3(s.x, s.y, 0));
        e->phys.SetLinearVelocity(Vec3(s.vx, s.vy, 0));
        manager.Add(e);
    }
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kSteps; ++i) {
        manager.Update(kStep);
        world.Step(kStep);
    }
    auto t1 = std::chrono::steady_clock::now();
    manager.DeleteAll();
    world.Destroy();
    return std::chrono::duration<double>(t1 - t0).count();
}

struct Bare {
    dWorldID world;
    dJointGroupID group;
};

void BareNear(void* data, dGeomID o1, dGeomID o2) {
    auto* bare = static_cast<Bare*>(data);
    dBodyID b1 = dGeomGetBody(o1);
    dBodyID b2 = dGeomGetBody(o2);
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
        dJointAttach(dJointCreateContact(bare->world, bare->group, &c), b1, b2);
    }
}

double BareSeconds(const std::vector<Start>& starts) {
    dRandSetSeed(kPhysicsRandSeed);
    Bare bare{dWorldCreate(), dJointGroupCreate(0)};
    dWorldSetGravity(bare.world, 0, 0, 0);
    dWorldSetContactMaxCorrectingVel(bare.world, 100);
    dWorldSetContactSurfaceLayer(bare.world, 0.001);
    dSpaceID space = dHashSpaceCreate(nullptr);
    dHashSpaceSetLevels(space, 8, 11);
    for (const Start& s : starts) {
        dBodyID b = dBodyCreate(bare.world);
        dMass m;
        dMassSetSphere(&m, 5.0, 1.0);
        dBodySetMass(b, &m);
        dGeomID g = dCreateSphere(space, 6.0);
        dGeomSetBody(g, b);
        dBodySetPosition(b, s.x, s.y, 0);
        dBodySetLinearVel(b, s.vx, s.vy, 0);
    }
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kSteps; ++i) {
        dSpaceCollide(space, &bare, &BareNear);
        dWorldQuickStep(bare.world, static_cast<double>(kStep));
        dJointGroupEmpty(bare.group);
    }
    auto t1 = std::chrono::steady_clock::now();
    dJointGroupDestroy(bare.group);
    dSpaceDestroy(space);
    dWorldDestroy(bare.world);
    return std::chrono::duration<double>(t1 - t0).count();
}

void BM_FixedStepAgainstBareOde(benchmark::State& state) {
    StartPhysicsEngine();
    std::vector<Start> starts = Starts();
    double game = 0.0;
    double bare = 0.0;
    int runs = 0;
    for (auto _ : state) {
        // Alternate so drift in the machine's load falls on both alike.
        bare += BareSeconds(starts);
        game += GameSeconds(starts);
        ++runs;
    }
    double steps = static_cast<double>(runs) * kSteps;
    state.counters["game_us_per_step"] = game / steps * 1e6;
    state.counters["bare_us_per_step"] = bare / steps * 1e6;
    state.counters["ratio"] = bare > 0 ? game / bare : 0.0;
    StopPhysicsEngine();
}

}  // namespace

BENCHMARK(BM_FixedStepAgainstBareOde)->Iterations(40)->Unit(benchmark::kMillisecond);
