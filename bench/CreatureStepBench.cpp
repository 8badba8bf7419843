// The fixed step with 300 creatures steering toward targets and playing their frame runs, against
// a bare ODE loop over the same spheres, measured side by side in one run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "base/Random.h"
#include "render/AnimationSheet.h"
#include "world/EntityManager.h"
#include "world/PhysicsBody.h"
#include "world/PhysicsWorld.h"
#include "world/creatures/Creature.h"

namespace {

constexpr int kCreatures = 300;
constexpr int kSteps = 300;
constexpr float kStep = 0.016666f;

struct Start {
    float x, y, tx, ty;
};

std::vector<Start> Starts() {
    Random::SeedWith(7);
    std::vector<Start> s;
    for (int i = 0; i < kCreatures; ++i) {
        s.push_back({static_cast<float>(Random::Range(0, 3000)), static_cast<float>(Random::Range(0, 3000)),
                     static_cast<float>(Random::Range(0, 3000)), static_cast<float>(Random::Range(0, 3000))});
    }
    return s;
}

std::unique_ptr<AnimationSheet> FrameSheet() {
    auto sheet = std::make_unique<AnimationSheet>();
    sheet->columns = sheet->rows = 8;
    sheet->frameCount = 64;
    sheet->frames.resize(64);
    sheet->cellWidth = sheet->cellHeight = 64.0f;
    return sheet;
}

// A swimmer with the frame runs of a creature kind, always seen, always given somewhere to go.
class Swimmer : public Creature {
  public:
    Swimmer(AnimationSheet* sheet, const Start& s) : Creature(20.0f), a(s.x, s.y, 0), b(s.tx, s.ty, 0) {
        SetTexture(sheet);
        SetPositionKeepHome(a);
        restFrame = 0;
        strokeFirst = 1;
        strokeSecond = 12;
        strokeCount = 11;
        strokeRate = 1.5f;
        idleFirst = 24;
        idleCount = 8;
        idleRate = 1.0f;
        AddWaypoint(b);
        AddWaypoint(a);
    }
    void Update(float dt) override {
        drawnThisFrame = true;
        if (moveState == MoveState::Stopped && waypoints.empty()) {
            AddWaypoint(b);
            AddWaypoint(a);
        }
        Creature::Update(dt);
    }
    Vec3 a, b;
};

double GameSeconds(const std::vector<Start>& starts, AnimationSheet* sheet) {
    PhysicsWorld world;
    EntityManager manager;
    world.Init();
    for (const Start& s : starts) {
        manager.Add(new Swimmer(sheet, s));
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
        dJointAttach(dJointCreateContact(bare->world, bare->group, &c), dGeomGetBody(o1), dGeomGetBody(o2));
    }
}

// The same spheres, sized as the creatures' are, pushed toward the same targets by plain forces.
double BareSeconds(const std::vector<Start>& starts) {
    dRandSetSeed(kPhysicsRandSeed);
    Bare bare{dWorldCreate(), dJointGroupCreate(0)};
    dWorldSetGravity(bare.world, 0, 0, 0);
    dWorldSetContactMaxCorrectingVel(bare.world, 100);
    dWorldSetContactSurfaceLayer(bare.world, 0.001);
    dSpaceID space = dHashSpaceCreate(nullptr);
    dHashSpaceSetLevels(space, 8, 11);
    std::vector<dBodyID> bodies;
    for (const Start& s : starts) {
        dBodyID b = dBodyCreate(bare.world);
        dMass m;
        dMassSetSphere(&m, 5.0, 1.0);
        dBodySetMass(b, &m);
        dGeomID g = dCreateSphere(space, 64.0 * 1.4142136 * 0.2857143);
        dGeomSetBody(g, b);
        dBodySetPosition(b, s.x, s.y, 0);
        bodies.push_back(b);
    }
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kSteps; ++i) {
        for (size_t k = 0; k < bodies.size(); ++k) {
            const dReal* p = dBodyGetPosition(bodies[k]);
            dBodyAddForce(bodies[k], (starts[k].tx - p[0]) * 0.1, (starts[k].ty - p[1]) * 0.1, 0);
        }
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

void BM_CreatureStepAgainstBareOde(benchmark::State& state) {
    StartPhysicsEngine();
    std::vector<Start> starts = Starts();
    std::unique_ptr<AnimationSheet> sheet = FrameSheet();
    double game = 0.0;
    double bare = 0.0;
    int runs = 0;
    for (auto _ : state) {
        // Alternate so drift in the machine's load falls on both alike.
        bare += BareSeconds(starts);
        game += GameSeconds(starts, sheet.get());
        ++runs;
    }
    double steps = static_cast<double>(runs) * kSteps;
    state.counters["game_us_per_step"] = game / steps * 1e6;
    state.counters["bare_us_per_step"] = bare / steps * 1e6;
    state.counters["ratio"] = bare > 0 ? game / bare : 0.0;
    StopPhysicsEngine();
}

}  // namespace

BENCHMARK(BM_CreatureStepAgainstBareOde)->Iterations(20)->Unit(benchmark::kMillisecond);
