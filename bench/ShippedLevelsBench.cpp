// Loading each level the game ships, from the game folder, as the game loads it at a level
// change: terrain, colour and heat maps, the data file and the hero.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchFixtures.h"

namespace {

void LoadShippedLevel(benchmark::State& state, const std::string& name) {
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(BRINE_BENCH_GAME_DIR);
    bench::TimeLevelLoads(state, "Levels\\" + name, 0);
    std::filesystem::current_path(previous);
}

const bool registered = [] {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(BRINE_BENCH_GAME_DIR "/Levels", ec)) {
        if (std::filesystem::exists(entry.path() / "data.map")) {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        benchmark::RegisterBenchmark(("BM_LoadShippedLevel/" + name).c_str(), LoadShippedLevel, name)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
