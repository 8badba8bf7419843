// Sprites through the SpriteBatch against a bare single-buffer GL loop over the same sprites, in
// one run, under a display (xvfb-run). Prints both times and their ratio at the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Random.h"
#include "platform/api/Drivers.h"
#include "platform/api/Gfx.h"
#include "platform/formats/Image.h"
#include "platform/sdl/GlDevice.h"
#include "render/AnimationSheet.h"
#include "render/Camera.h"
#include "render/Renderer.h"
#include "render/Sprite.h"
#include "render/SpriteBatch.h"
#include "render/TextureManager.h"

using namespace plat::gfx;

namespace {

// Two benchmarks draw the same n sprites on one device, first through the game's batch and then
// through a bare loop fed with ready-made vertices. They share a scene that is built on first use
// and remakes its sprites when n changes. Each writes its half of the entry for n in a map of
// times, and a global object prints the pairs at exit. Nothing is presented, so waiting for the
// display does not enter the figures.
constexpr int kTextures = 8;

// One window, renderer and sprite set for the whole run.
struct Scene {
    plat::Drivers drivers{"sdl"};
    Renderer* renderer = nullptr;
    Camera camera;
    std::vector<std::unique_ptr<AnimationSheet>> sheets;
    std::vector<std::unique_ptr<Sprite>> sprites;
    std::unique_ptr<BareQuadLoop> bare;
    bool ok = false;

    Scene() {
        bool focused = false;
        if (!plat::CurrentShell().CreateMainWindow("bench", 0, 0, 800, 600, false, focused)) {
            return;
        }
        renderer = Renderer::Create();
        if (!renderer) {
            return;
        }
        camera.Init(800, 600);
        camera.CenterOn(Vec3(0, 0, 0));
        ActiveCamera = &camera;
        camera.Apply(*renderer->GetDevice());
        TextureManager* tm = renderer->GetTextureManager();
        tm->SetLoader([](Device& d, const std::string& name, Format f, Pool p, uint32_t,
                         plat::img::ImageInfo* info) -> std::unique_ptr<Texture> {
            std::vector<uint32_t> px(32 * 32, 0x80FFFFFFu | static_cast<uint32_t>(name.size() * 40) << 8);
            info->width = info->height = 32;
            return d.CreateTexture(32, 32, f, p, px.data());
        });
        for (int i = 0; i < kTextures; ++i) {
            auto s = std::make_unique<AnimationSheet>();
            // Each name is one letter longer than the last ("t", "tt" and so on), so the manager
            // sees eight different textures. BM_BareGl relies on the slots returned here lying in
            // 0 to kTextures - 1.
            s->currentTexture = tm->Load(std::string(static_cast<size_t>(i + 1), 't'), Format::DXT3);
            s->cellWidth = s->cellHeight = 32;
            s->frameCount = 1;
            s->frames.resize(1);
            sheets.push_back(std::move(s));
        }
        bare = CreateBareQuadLoop(*renderer->GetDevice());
        ok = bare != nullptr;
    }
    ~Scene() {
        sprites.clear();
        ActiveCamera = nullptr;
        delete renderer;
    }
    void MakeSprites(int n) {
        // The same count keeps the sprites, so repeated calls for one size skip the work.
        // Otherwise the reseeding matters: BM_BareGl at 500 runs after the batch at 8000 and still
        // gets the sprites the batch drew at 500.
        if (static_cast<int>(sprites.size()) == n) {
            return;
        }
        sprites.clear();
        Random::SeedWith(7);
        for (int i = 0; i < n; ++i) {
            AnimationSheet* sheet = sheets[static_cast<size_t>(Random::Range(0, kTextures - 1))].get();
            // The ranges keep sprites inside the 800 x 600 view centred on the origin: even a full
            // 16 px beyond 380 and 280 gives 396 and 296, within 400 and 300.
            sprites.push_back(CreateSprite(Vec3(static_cast<float>(Random::Range(-380, 380)),
                                                static_cast<float>(Random::Range(-280, 280)), 0),
                                           sheet));
            sprites.back()->SetScaleRaw(0.5f, 0.5f);  // 16 px quads
        }
    }
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

// N -> (batch, bare) seconds per frame; defined before the report so it outlives it.
std::map<int, std::pair<double, double>> times;
std::map<int, std::pair<double, double>>& Times() {
    return times;
}

struct Report {
    ~Report() {
        if (Times().empty()) {
            return;
        }
        std::printf("\n%8s %14s %14s %8s\n", "sprites", "batch ms", "bare GL ms", "ratio");
        for (const auto& [n, t] : Times()) {
            // A half that was not measured, as when a filter picks one benchmark, is still 0; its
            // row is left out, which also avoids dividing by zero. A ratio above 1 means the batch
            // took longer.
            if (t.first > 0 && t.second > 0) {
                std::printf("%8d %14.3f %14.3f %8.3f\n", n, t.first * 1e3, t.second * 1e3,
                            t.first / t.second);
            }
        }
        std::fflush(stdout);
    }
} report;

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_SpriteBatch(benchmark::State& state) {
    Scene& scene = TheScene();
    if (!scene.ok) {
        state.SkipWithError("no OpenGL display");
        return;
    }
    int n = static_cast<int>(state.range(0));
    scene.MakeSprites(n);
    Device& d = *scene.renderer->GetDevice();
    SpriteBatch& batch = *scene.renderer->GetSpriteBatch();
    d.SetRenderState(RS::ZEnable, false);
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        d.Clear(true, true, 0xFF000000u, 1.0f);
        // Queueing is inside the timed loop on purpose of comparison: the ratio includes what the
        // batch spends on taking in and ordering sprites, which the bare loop does beforehand.
        for (auto& s : scene.sprites) {
            batch.AddSorted(s.get());
        }
        batch.Render();
        // Empties the queue so that the next iteration starts again from n sprites instead of
        // adding to these.
        batch.Clear();
        d.Finish();
    }
    Times()[n].first = Seconds(start) / static_cast<double>(state.iterations());
}

void BM_BareGl(benchmark::State& state) {
    Scene& scene = TheScene();
    if (!scene.ok) {
        state.SkipWithError("no OpenGL display");
        return;
    }
    int n = static_cast<int>(state.range(0));
    scene.MakeSprites(n);
    Device& d = *scene.renderer->GetDevice();
    TextureManager& tm = *scene.renderer->GetTextureManager();
    // The same quads, already in draw order: highest slot first, queue order within a slot.
    std::vector<XyzVertex> vertices;
    std::vector<BareQuadLoop::Run> runs;
    for (int slot = kTextures - 1; slot >= 0; --slot) {
        int count = 0;
        for (auto& s : scene.sprites) {
            if (s->sheet->currentTexture != slot) {
                continue;
            }
            s->UpdateVertices();
            const SpriteVertex* v = s->GetVertices();
            // Turns four corners into two triangles that share the edge between corners 1 and 2,
            // so 500 sprites become 3000 vertices.
            for (int k : {0, 1, 2, 1, 2, 3}) {
                vertices.push_back(XyzVertex{v[k].x, v[k].y, v[k].z, v[k].colour, v[k].u, v[k].v});
            }
            count += 6;
        }
        // The runs divide the vertex array in order, so their counts must add up to its size. A
        // slot without sprites adds no vertices and gets no run.
        if (count > 0) {
            runs.push_back({tm.GetTexture(slot), count});
        }
    }
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        d.Clear(true, true, 0xFF000000u, 1.0f);
        scene.bare->Draw(vertices.data(), runs);
        d.Finish();
    }
    Times()[n].second = Seconds(start) / static_cast<double>(state.iterations());
}

}  // namespace

// Both lists need the same counts, because a size measured by one benchmark alone gets no row in
// the report.
BENCHMARK(BM_SpriteBatch)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BareGl)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
