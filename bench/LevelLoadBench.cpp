// A whole level load: a 256 x 256-cell terrain with its colour and heat maps and a data file of
// 2,000 records and a few conversations, from clearing the old world to the last record.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchFixtures.h"

namespace {

constexpr int kSide = 256;
constexpr int kRecords = 2000;

std::string Le16(unsigned v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}
std::string Le32(uint32_t v) {
    return Le16(v & 0xFFFF) + Le16(v >> 16);
}

// A 24-bit BMP whose pixel (c, r) is colour(c, r).
template <typename F>
std::string Bmp(F colour) {
    int stride = (kSide * 3 + 3) & ~3;
    std::string pixels;
    for (int i = 0; i < kSide; ++i) {
        int r = kSide - 1 - i;
        std::string line;
        for (int c = 0; c < kSide; ++c) {
            uint32_t v = colour(c, r);
            line += static_cast<char>(v & 0xFF);
            line += static_cast<char>((v >> 8) & 0xFF);
            line += static_cast<char>((v >> 16) & 0xFF);
        }
        line.resize(static_cast<size_t>(stride), '\0');
        pixels += line;
    }
    std::string info = Le32(40) + Le32(kSide) + Le32(kSide) + Le16(1) + Le16(24) + Le32(0) +
                       Le32(static_cast<uint32_t>(pixels.size())) + Le32(2835) + Le32(2835) + Le32(0) +
                       Le32(0);
    return "BM" + Le32(static_cast<uint32_t>(54 + pixels.size())) + Le32(0) + Le32(54) + info + pixels;
}

// Open water inside a ring of rock, with scattered scenery cells and a start in the middle; or
// the same with grey in place of the water, which leaves out the walkable cells and their links.
bool gWater = true;
uint32_t TerrainAt(int c, int r) {
    if (c == 0 || r == 0 || c == kSide - 1 || r == kSide - 1) {
        return 0xFF000000u;
    }
    if (c == kSide / 2 && r == kSide / 2) {
        return 0xFF0000FFu;
    }
    uint32_t h = static_cast<uint32_t>(c * 73856093) ^ static_cast<uint32_t>(r * 19349663);
    switch (h % 23) {
        case 0:
            return 0xFF000000u;
        case 1:
            return 0xFF00FFFFu;
        case 2:
            return 0xFFFFFF00u;
        case 3:
            return 0xFFC0C0C0u;
        default:
            return gWater ? 0xFFFFFFFFu : 0xFFC0C0C0u;
    }
}

std::string DataMap() {
    std::string text = "128 sA large reef for the benchmark.\r\n";
    for (int id = 1; id <= 5; ++id) {
        text +=
            "130 " + std::to_string(id) +
            "\r\nh 1 sHello there, swimmer!\r\nc 2 sTell me more.\r\nc 0 qFind my pearl.\r\nsThe Pearl\r\n7 "
            "sBring it back.\r\nh 2 sThe reef is wide.\r\np 0 sTextures/GUI/portrait_penguin.png\r\nx\r\n";
    }
    const char* const records[] = {
        "1 %X %Y 0 1 82\r\n",
        "16 %X %Y\r\n",
        "15 %X %Y 0.6 180 1 8 1 0 0 sTextures/temple/temple.tga\r\n",
        "6 %X %Y 250 30\r\n",
        "5 %X %Y 500 0.7\r\nn sPenguin\r\nx\r\n",
        "31 %X %Y 1 0 0.5 x\r\n",
        "12 %X %Y 1 0 1 0 255 0 0 255\r\n0\r\n",
        "18 %X %Y 8 3 sTextures/sandyhole.tga\r\n",
    };
    for (int i = 0; i < kRecords; ++i) {
        std::string record = records[i % 8];
        std::string x = std::to_string(128 + (i * 37) % (kSide * 120));
        std::string y = std::to_string(128 + (i * 91) % (kSide * 120));
        record.replace(record.find("%X"), 2, x);
        record.replace(record.find("%Y"), 2, y);
        text += record;
    }
    return text;
}

void Write(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Argument 1: with the walkable cells; 0: without them.
void BM_LoadLevel(benchmark::State& state) {
    gWater = state.range(0) != 0;
    std::string tmpl = (std::filesystem::temp_directory_path() / "brine-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::filesystem::path folder = tmpl;
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    Write("Levels/Big/terrain.bmp", Bmp(TerrainAt));
    Write("Levels/Big/colormap.bmp",
          Bmp([](int c, int r) { return 0xFF000000u | (c << 16) | (r << 8) | 0xCF; }));
    Write("Levels/Big/heatmap.bmp",
          Bmp([](int c, int r) { return (c + r) % 7 == 0 ? 0xFF0000FFu : 0xFF000000u; }));
    Write("Levels/Big/data.map", DataMap());
    bench::TimeLevelLoads(state, "Levels\\Big", 3);
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LoadLevel)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
