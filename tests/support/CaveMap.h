// Generated cave maps and random queries on them: the path benchmarks and the search's golden
// results share them, so that the golden covers exactly what is measured.
#pragma once
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "world/NavGraph.h"

namespace cave {

struct CaveMap {
    int size = 0;
    std::vector<uint8_t> open;  // size * size, row-major by y
    std::vector<std::pair<int, int>> openCells;

    bool IsOpen(int x, int y) const {
        return x >= 0 && y >= 0 && x < size && y < size && open[static_cast<size_t>(y * size + x)];
    }
};

struct Lcg {
    uint32_t state;
    int Next(int lo, int hi) {
        state = state * 1664525u + 1013904223u;
        return lo + static_cast<int>((state >> 8) % static_cast<uint32_t>(hi - lo + 1));
    }
};

// Rooms joined in a chain by bent corridors one or two cells wide, so every open cell is reachable.
inline CaveMap MakeCave(int size, uint32_t seed) {
    CaveMap map;
    map.size = size;
    map.open.assign(static_cast<size_t>(size * size), 0);
    Lcg rng{seed};
    auto carve = [&map](int x, int y) {
        if (x >= 0 && y >= 0 && x < map.size && y < map.size) {
            map.open[static_cast<size_t>(y * map.size + x)] = 1;
        }
    };
    const int rooms = size * size / 400;
    int px = -1, py = -1;
    for (int r = 0; r < rooms; ++r) {
        const int w = rng.Next(3, 12), h = rng.Next(3, 12);
        const int x0 = rng.Next(1, size - w - 2), y0 = rng.Next(1, size - h - 2);
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x) {
                carve(x, y);
            }
        }
        const int cx = x0 + w / 2, cy = y0 + h / 2;
        if (px >= 0) {
            const int width = rng.Next(1, 2);
            for (int x = std::min(px, cx); x <= std::max(px, cx); ++x) {
                for (int k = 0; k < width; ++k) {
                    carve(x, py + k);
                }
            }
            for (int y = std::min(py, cy); y <= std::max(py, cy); ++y) {
                for (int k = 0; k < width; ++k) {
                    carve(cx + k, y);
                }
            }
        }
        px = cx;
        py = cy;
    }
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (map.IsOpen(x, y)) {
                map.openCells.push_back({x, y});
            }
        }
    }
    return map;
}

struct Query {
    GridCell from, to;
};

inline std::vector<Query> MakeQueries(const CaveMap& map, int count, uint32_t seed) {
    Lcg rng{seed};
    std::vector<Query> out;
    const int n = static_cast<int>(map.openCells.size());
    for (int i = 0; i < count; ++i) {
        auto a = map.openCells[static_cast<size_t>(rng.Next(0, n - 1))];
        auto b = map.openCells[static_cast<size_t>(rng.Next(0, n - 1))];
        out.push_back({GridCell(a.first, a.second), GridCell(b.first, b.second)});
    }
    return out;
}

inline void LoadGraph(NavGraph& graph, const CaveMap& map) {
    for (auto [x, y] : map.openCells) {
        graph.AddCell(x, y);
    }
}

inline Vec3 Centre(const GridCell& c) {
    return Vec3(c.x * 128.0f + 64.0f, c.y * 128.0f + 64.0f, 0.0f);
}

// The benchmarks' maps: one per side, each with its own seed, and their queries.
constexpr int kQueries = 300;
inline CaveMap BenchMap(int size) {
    return MakeCave(size, 7u + static_cast<uint32_t>(size));
}
inline std::vector<Query> BenchQueries(const CaveMap& map) {
    return MakeQueries(map, kQueries, 99u);
}

}  // namespace cave
