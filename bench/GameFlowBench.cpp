// The game as a player meets it, under a display (xvfb-run) with the built game folder: start-up
// from an empty window to the title screen over the Default level, then whole frames of the
// title and of the running home base (the frame loop with its pacing, so the figure is the frame
// rate the player gets). Run alone: --benchmark_filter=GameFlow
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/Program.h"
#include "platform/api/Drivers.h"
#include "platform/api/Shell.h"
#include "ui/screens/LevelFlow.h"
#include "ui/screens/PauseMenu.h"

namespace fs = std::filesystem;

namespace {

// A working folder holding the game's data, as the installed game has it.
fs::path GameFolder() {
    const char* game = std::getenv("BRINE_GAME_DIR");
    const fs::path data = game ? fs::path(game) : fs::path(BRINE_BENCH_GAME_DIR);
    const fs::path folder = fs::temp_directory_path() / "brine_flow_bench";
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder / "Fonts");
    for (const char* d : {"Textures", "SFX", "Music"}) {
        fs::create_directory_symlink(data / d, folder / d, ec);
    }
    fs::copy(data / "Levels", folder / "Levels", fs::copy_options::recursive, ec);
    fs::copy_file(data / "Default.commands", folder / "Default.commands", ec);
    return folder;
}

struct Game {
    plat::Drivers drivers{"sdl"};
    std::unique_ptr<ProgramObjects> objects;

    bool Start() {
        objects = std::make_unique<ProgramObjects>(drivers);
        bool focused = false;
        plat::Shell& shell = plat::CurrentShell();
        if (!shell.CreateMainWindow("bench", 0, 0, 800, 600, true, focused)) {
            return false;
        }
        objects->app.OnFocusGained();
        return objects->app.Init();
    }
    void Stop() {
        if (objects) {
            objects->app.Shutdown();
            objects.reset();
        }
        plat::CurrentShell().DestroyMainWindow();
        PauseMenuOpen = false;
    }
};

Game& TheGame() {
    static Game game;
    return game;
}

void BM_GameFlowStartUpToTitle(benchmark::State& state) {
    const fs::path folder = GameFolder();
    fs::current_path(folder);
    Game& g = TheGame();
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        const bool ok = g.Start();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
        g.Stop();
        if (!ok) {
            state.SkipWithError("no window or device");
            return;
        }
    }
}
BENCHMARK(BM_GameFlowStartUpToTitle)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// Frames of a running game; the frames per second the pacing allows is the counter.
void RunFrames(benchmark::State& state, bool homeBase) {
    const fs::path folder = GameFolder();
    fs::current_path(folder);
    Game& g = TheGame();
    if (!g.Start()) {
        g.Stop();
        state.SkipWithError("no window or device");
        return;
    }
    if (homeBase) {
        StartAtHomeBase(nullptr);
        g.objects->app.Unpause();  // past the intro
    }
    for (int i = 0; i < 30; ++i) {
        g.objects->app.RunFrame();  // the pacing settles
    }
    for (auto _ : state) {
        g.objects->app.RunFrame();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    g.Stop();
}

void BM_GameFlowTitleFrame(benchmark::State& state) {
    RunFrames(state, false);
}
BENCHMARK(BM_GameFlowTitleFrame)->MinTime(3.0)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_GameFlowHomeBaseFrame(benchmark::State& state) {
    RunFrames(state, true);
}
BENCHMARK(BM_GameFlowHomeBaseFrame)->MinTime(3.0)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
