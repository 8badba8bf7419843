// The fixed step with 300 creatures steering toward targets and playing their frame runs, against
// a bare ODE loop over the same spheres, measured side by side in one run.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchFixtures.h"
#include "base/Random.h"
#include "render/AnimationSheet.h"
#include "world/EntityManager.h"
#include "world/PhysicsBody.h"
#include "world/PhysicsWorld.h"
#include "world/creatures/Creature.h"

namespace {

constexpr int kCreatures = 300;
constexpr int kSteps = 300;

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
    return bench::GameStepSeconds(kSteps, [&](EntityManager& manager) {
        for (const Start& s : starts) {
            manager.Add(new Swimmer(sheet, s));
        }
    });
}

// The same spheres, sized as the creatures' are, pushed toward the same targets by plain forces.
double BareSeconds(const std::vector<Start>& starts) {
    bench::BareOde bare;
    std::vector<dBodyID> bodies;
    for (const Start& s : starts) {
        bodies.push_back(bare.AddSphere(s.x, s.y, 64.0 * 1.4142136 * 0.2857143));
    }
    return bench::SecondsFor(kSteps, [&] {
        for (size_t k = 0; k < bodies.size(); ++k) {
            const dReal* p = dBodyGetPosition(bodies[k]);
            dBodyAddForce(bodies[k], (starts[k].tx - p[0]) * 0.1, (starts[k].ty - p[1]) * 0.1, 0);
        }
        bare.Step(bench::kStep);
    });
}

void BM_CreatureStepAgainstBareOde(benchmark::State& state) {
    std::vector<Start> starts = Starts();
    std::unique_ptr<AnimationSheet> sheet = FrameSheet();
    bench::SideBySide(
        state, kSteps, [&] { return BareSeconds(starts); }, [&] { return GameSeconds(starts, sheet.get()); });
}

}  // namespace

BENCHMARK(BM_CreatureStepAgainstBareOde)->Iterations(20)->Unit(benchmark::kMillisecond);
