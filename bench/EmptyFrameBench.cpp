// An empty frame on the game's device (clear, begin, end, present) against a bare clear and
// present of the same 800 x 600 window, in one run, under a display (xvfb-run). The two take
// turns in rounds, so a busy machine slows both alike; the medians are printed at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/api/Drivers.h"
#include "platform/api/Gfx.h"
#include "platform/sdl/GlDevice.h"
#include "render/Renderer.h"

using namespace plat::gfx;

namespace {

constexpr int kRounds = 15;
constexpr int kFramesPerRound = 120;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

template <class Frame>
double MillisecondsPerFrame(Frame&& frame) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFramesPerRound; ++i) {
        frame(i);
    }
    std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    return took.count() / kFramesPerRound;
}

void BM_EmptyFramePresent(benchmark::State& state) {
    plat::Drivers drivers{"sdl"};
    bool focused = false;
    if (!plat::CurrentShell().CreateMainWindow("bench", 0, 0, 800, 600, false, focused)) {
        state.SkipWithError("no display");
        return;
    }
    std::unique_ptr<Renderer> renderer(Renderer::Create());
    std::unique_ptr<BareClearPresent> bare =
        renderer ? CreateBareClearPresent(*renderer->GetDevice()) : nullptr;
    if (!bare) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    Device& d = *renderer->GetDevice();
    // Alternating colours, so no frame can be skipped as a repeat of the one before.
    auto colour = [](int i) { return i % 2 ? 0xFF103050u : 0xFF205070u; };
    std::vector<double> device, plain;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            device.push_back(MillisecondsPerFrame([&](int i) {
                d.Clear(true, true, colour(i), 1.0f);
                d.BeginScene();
                d.EndScene();
                d.Present();
            }));
            plain.push_back(MillisecondsPerFrame([&](int i) { bare->Frame(colour(i)); }));
        }
    }
    double deviceMs = Median(device), bareMs = Median(plain);
    state.counters["device_ms"] = deviceMs;
    state.counters["bare_ms"] = bareMs;
    std::printf("\n%-34s %10s\n", "empty 800 x 600 frame", "ms (median)");
    std::printf("%-34s %10.3f\n", "game device: clear, scene, present", deviceMs);
    std::printf("%-34s %10.3f\n", "bare SDL2 + GL: clear, swap", bareMs);
    std::printf("%-34s %10.3f\n", "difference", deviceMs - bareMs);
    std::fflush(stdout);
}

}  // namespace

BENCHMARK(BM_EmptyFramePresent)->Iterations(1)->Unit(benchmark::kMillisecond);
