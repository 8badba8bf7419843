// 500 live projectiles and 300 bubbles over a level-sized scene of rock: the fixed step, then the
// draw of what the probes find and the draw set, presented, under a display (xvfb-run). Prints
// the frame time and the frame rate it allows.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/Random.h"
#include "platform/api/Drivers.h"
#include "platform/api/Gfx.h"
#include "platform/formats/Image.h"
#include "render/AnimationSheet.h"
#include "render/Camera.h"
#include "render/Renderer.h"
#include "render/TextureManager.h"
#include "world/EntityManager.h"
#include "world/PhysicsBody.h"
#include "world/PhysicsWorld.h"
#include "world/PlayerState.h"
#include "world/WorldEffects.h"
#include "world/charms/CharmCasting.h"
#include "world/effects/FloatingText.h"
#include "world/effects/GameEffects.h"
#include "world/effects/Projectile.h"

using namespace plat::gfx;

namespace {

// One scene is built on the first call and kept until exit, and every timed iteration is one call
// of its Frame. Globals point at the scene's members while it lives and are cleared when it goes.
// Rocks and projectiles are made once, while bubbles are topped up at the start of each frame to
// keep the load even. The average is left in frameSeconds, which a global object prints as the
// program ends.
constexpr int kProjectiles = 500;
constexpr int kBubbles = 300;
constexpr int kRocks = 400;
constexpr float kLevelSize = 6400.0f;
constexpr float kStep = 0.016666f;
const Vec3 kHero(3200, 3200, 0);

// A boulder of the level: a parked sphere in the solid scene.
class Rock : public Entity {
  public:
    explicit Rock(const Vec3& at) : position(at) {
        phys.Create(kPhysicsKindScenery, false);
        phys.SetUserData(this);
        phys.SetRadius(60.0f);
        phys.SetPosition(at);
        phys.SetParked(true);
    }
    int GetCategory() override { return kCategoryScenery; }
    Vec3* GetPosition() override { return &position; }
    Vec3 position;
    PhysicsBody phys;
};

// Adds whole steps to the low edge of a span centred on around: Anywhere(3200, 1600) starts at
// 3200 - 800 = 2400 and adds 0 to 1600, so it stays within 2400 to 4000.
float Anywhere(float around, float span) {
    return around - span * 0.5f + static_cast<float>(Random::Range(0, static_cast<int>(span)));
}

struct Scene {
    plat::Drivers drivers{"sdl"};
    SheetCache sheets;
    Renderer* renderer = nullptr;
    Camera camera;
    PhysicsWorld world;
    EntityManager manager;
    PlayerState player;
    GameEffects effects;
    bool ok = false;

    Scene() {
        bool focused = false;
        if (!plat::CurrentShell().CreateMainWindow("bench", 0, 0, 800, 600, false, focused)) {
            return;
        }
        renderer = Renderer::Create();
        if (!renderer || !StartPhysicsEngine() || !world.Init()) {
            return;
        }
        gSheetCache = &sheets;
        gEntityManager = &manager;
        gPlayerState = &player;
        InstallWorldEffects(&effects);
        // Has to be set before GetSheet below: any name asked for gets the same one-colour 32 x 32
        // texture, so no picture file is needed.
        renderer->GetTextureManager()->SetLoader([](Device& d, const std::string&, Format f, Pool p, uint32_t,
                                                    plat::img::ImageInfo* info) -> std::unique_ptr<Texture> {
            std::vector<uint32_t> px(32 * 32, 0xC0FFA040u);
            info->width = info->height = 32;
            return d.CreateTexture(32, 32, f, p, px.data());
        });
        camera.Init(800, 600);
        camera.CenterOn(kHero);
        ActiveCamera = &camera;
        player.HeroPosition = kHero;
        // The fixed seed repeats the layout on each run. Rocks, projectiles and bubbles draw from
        // one sequence in that order, so changing kRocks moves the others too.
        Random::SeedWith(11);
        for (int i = 0; i < kRocks; ++i) {
            manager.Add(new Rock(
                Vec3(Anywhere(kLevelSize * 0.5f, kLevelSize), Anywhere(kLevelSize * 0.5f, kLevelSize), 0)));
        }
        AnimationSheet* sheet = GetSheet("Textures/fireshard.png", 1, 1, false);
        for (int i = 0; i < kProjectiles; ++i) {
            Projectile* p = manager.SpawnProjectile(20.0f, i % 2 == 0);
            p->SetPosition(Vec3(Anywhere(kHero.x, 1600), Anywhere(kHero.y, 1200), 0));
            p->SetTexture(sheet);
            p->bouncesOffWalls = true;
            p->stopsOnHit = false;
            p->life = 1e9f;
            // The added 0.5 keeps x off zero, so the direction has a length even when both draws
            // are 0.
            p->SetDirection(Vec3(static_cast<float>(Random::Range(-100, 100)) + 0.5f,
                                 static_cast<float>(Random::Range(-100, 100)), 0));
        }
        KeepBubbles();
        ok = true;
    }
    ~Scene() {
        // Entities go first, since each Rock owns a physics body that belongs to the world
        // destroyed next. The renderer is deleted here, before the drivers member goes.
        manager.DeleteAll();
        world.Destroy();
        StopPhysicsEngine();
        InstallWorldEffects(nullptr);
        ActiveCamera = nullptr;
        gPlayerState = nullptr;
        gEntityManager = nullptr;
        delete renderer;
        gSheetCache = nullptr;
    }
    // Swimmers leave bubbles all the time: the dead ones are made anew.
    void KeepBubbles() {
        int live = 0;
        manager.ForEach([&](Entity* e) {
            // Dead bubbles still held by the manager do not count: with 290 live ones, ten are
            // added. This walk is part of the timed frame.
            if (auto* b = dynamic_cast<BubbleParticle*>(e); b && !b->IsDead()) {
                ++live;
            }
        });
        for (; live < kBubbles; ++live) {
            effects.Bubble(20.0f, Vec3(Anywhere(kHero.x, 800), Anywhere(kHero.y, 600), 0));
        }
    }
    void Frame() {
        KeepBubbles();
        manager.Update(kStep);
        world.Step(kStep);
        world.MoveProbes(kHero);
        world.RenderNearby();
        manager.Render();
        renderer->RenderFrame();
    }
};

double frameSeconds = 0.0;

struct Report {
    ~Report() {
        // Zero means no frame was timed, and the test also guards the division: 0.004 s prints as
        // 4.000 ms and 250.0 frames a second.
        if (frameSeconds > 0.0) {
            std::printf("\n%d projectiles, %d bubbles, %d rocks: %.3f ms a frame, %.1f frames a second\n",
                        kProjectiles, kBubbles, kRocks, frameSeconds * 1e3, 1.0 / frameSeconds);
            std::fflush(stdout);
        }
    }
} report;

void BM_ProjectilesAndBubblesFrame(benchmark::State& state) {
    // Static because the library may call this function several times with growing iteration
    // counts. Building happens before the clock starts, later calls carry on with the same scene,
    // and the last call's average is the one that stays.
    static Scene scene;
    if (!scene.ok) {
        state.SkipWithError("no OpenGL display or physics");
        return;
    }
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        scene.Frame();
    }
    frameSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                   static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_ProjectilesAndBubblesFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);
