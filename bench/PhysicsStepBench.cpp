// The game's fixed step (entity update, both collisions with the veto callback, quick step) against
// a bare ODE loop over the same spheres, measured side by side in one run.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchFixtures.h"
#include "base/Random.h"
#include "world/Entity.h"
#include "world/EntityManager.h"
#include "world/PhysicsBody.h"
#include "world/PhysicsWorld.h"

namespace {

constexpr int kSpheres = 300;
constexpr int kSteps = 300;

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
    return bench::GameStepSeconds(kSteps, [&](EntityManager& manager) {
        for (const Start& s : starts) {
            auto* e = new Swimmer();
            e->phys.SetPosition(Vec3(s.x, s.y, 0));
            e->phys.SetLinearVelocity(Vec3(s.vx, s.vy, 0));
            manager.Add(e);
        }
    });
}

double BareSeconds(const std::vector<Start>& starts) {
    bench::BareOde bare;
    for (const Start& s : starts) {
        dBodySetLinearVel(bare.AddSphere(s.x, s.y, 6.0), s.vx, s.vy, 0);
    }
    return bench::SecondsFor(kSteps, [&] { bare.Step(bench::kStep); });
}

void BM_FixedStepAgainstBareOde(benchmark::State& state) {
    std::vector<Start> starts = Starts();
    bench::SideBySide(
        state, kSteps, [&] { return BareSeconds(starts); }, [&] { return GameSeconds(starts); });
}

}  // namespace

BENCHMARK(BM_FixedStepAgainstBareOde)->Iterations(40)->Unit(benchmark::kMillisecond);
