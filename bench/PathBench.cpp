// Path finding on generated cave maps: frames from request to answer through the time-sliced
// service, and raw search speed against a plain flat-array A* on the same queries.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <queue>
#include <utility>
#include <vector>

#include "support/CaveMap.h"
#include "world/NavGraph.h"

namespace {

using cave::CaveMap;
using cave::Query;

// Plain A*: flat g and closed arrays, a binary heap of (f, cell) with stale entries skipped.
struct ReferenceAStar {
    explicit ReferenceAStar(const CaveMap& map) : map(map) {}

    // Returns the path cost, -1 for none; counts expansions.
    int Run(const GridCell& from, const GridCell& to, long& expansions) {
        const int n = map.size * map.size;
        // Both arrays are reset in full for each query, and that is part of the measured time: at
        // size 256 it is 65,536 entries each, however short the path.
        g.assign(static_cast<size_t>(n), INT32_MAX);
        closed.assign(static_cast<size_t>(n), 0);
        using Entry = std::pair<int, int>;
        // std::greater puts the smallest f on top; equal f values are settled by the lower cell
        // index.
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
        // Twice the larger of the two distances: 3 across and 5 down gives 10. It never
        // overestimates as long as a step to a neighbouring cell costs at least 2, and the answer
        // is the cheapest path only under that condition.
        auto h = [&to](int x, int y) { return std::max(2 * std::abs(x - to.x), 2 * std::abs(y - to.y)); };
        const int start = from.y * map.size + from.x;
        g[static_cast<size_t>(start)] = 0;
        open.push({h(from.x, from.y), start});
        while (!open.empty()) {
            const int at = open.top().second;
            open.pop();
            // A cell is pushed again whenever its cost drops, so older entries stay in the heap.
            // The first one popped has the best cost; skipping the rest counts each cell once at
            // most.
            if (closed[static_cast<size_t>(at)]) {
                continue;
            }
            closed[static_cast<size_t>(at)] = 1;
            ++expansions;
            const int x = at % map.size, y = at / map.size;
            // The goal is tested when popped, not when pushed, because a cheaper way to it may
            // still turn up while it waits in the heap.
            if (x == to.x && y == to.y) {
                return g[static_cast<size_t>(at)];
            }
            for (const NeighbourOffset& o : NeighbourOffsets) {
                const int nx = x + o.dx, ny = y + o.dy;
                // This test has to come before the index is built: nx = -1 would otherwise turn
                // into the last cell of the previous row.
                if (!map.IsOpen(nx, ny)) {
                    continue;
                }
                const size_t next = static_cast<size_t>(ny * map.size + nx);
                const int ng = g[static_cast<size_t>(at)] + o.cost;
                if (!closed[next] && ng < g[next]) {
                    g[next] = ng;
                    open.push({ng + h(nx, ny), static_cast<int>(next)});
                }
            }
        }
        // The heap ran dry, so every cell reachable from the start was expanded without meeting
        // the goal.
        return -1;
    }

    // Held by reference, so the map must outlive this object. The two arrays below keep their
    // storage between runs on the same map.
    const CaveMap& map;
    std::vector<int> g;
    std::vector<uint8_t> closed;
};

// Follows the child links from the start node and adds up the edge costs. A missing start node or
// a path of one cell gives 0, so the caller checks for kFound first.
int FoundCost(const NavGraph& graph, const PathSearch& search) {
    int cost = 0;
    for (const SearchNode* n = search.StartNode(); n && n->child; n = n->child) {
        cost += n->cell.EdgeCostTo(graph, n->child->cell);
    }
    return cost;
}

// Each query goes through the service alone: request, then one tick a frame until the answer.
void BM_PathServiceFramesToAnswer(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const CaveMap map = cave::BenchMap(size);
    const std::vector<Query> queries = cave::BenchQueries(map);
    NavGraph graph;
    cave::LoadGraph(graph, map);
    std::vector<int> frames;
    double tickMsTotal = 0, tickMsWorst = 0;
    long ticks = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        frames.clear();
        for (const Query& q : queries) {
            // -1 means still pending. The service is given pointers to result and points, and both
            // stay in scope until the loop below sees another value.
            int result = -1;
            std::vector<Vec3> points;
            graph.Paths().RequestPath(cave::Centre(q.from), cave::Centre(q.to), &points, 9, &result);
            int f = 0;
            while (result == -1) {
                // Only the tick is timed; the request itself is left out of the tick figures.
                auto t0 = Clock::now();
                graph.TickPathService();
                const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
                tickMsTotal += ms;
                tickMsWorst = std::max(tickMsWorst, ms);
                ++ticks;
                ++f;
            }
            frames.push_back(f);
        }
    }
    // The median and percentile are read by position, which needs sorted data and at least one
    // query. With 200 queries they are entries 100 and 180.
    std::sort(frames.begin(), frames.end());
    state.counters["cells"] = static_cast<double>(map.openCells.size());
    state.counters["frames_median"] = frames[frames.size() / 2];
    state.counters["frames_p90"] = frames[frames.size() * 9 / 10];
    state.counters["frames_worst"] = frames.back();
    state.counters["tick_ms_mean"] = tickMsTotal / static_cast<double>(ticks);
    state.counters["tick_ms_worst"] = tickMsWorst;
}
// The arguments are map sizes. One iteration is a full pass over all queries.
BENCHMARK(BM_PathServiceFramesToAnswer)->Arg(128)->Arg(256)->Iterations(1)->Unit(benchmark::kMillisecond);

// The game's search and the reference on the same queries, each run to the end without slicing.
void BM_SearchExpansionsPerMs(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const CaveMap map = cave::BenchMap(size);
    const std::vector<Query> queries = cave::BenchQueries(map);
    NavGraph graph;
    cave::LoadGraph(graph, map);
    PathSearch search(graph);
    ReferenceAStar reference(map);
    double oursMs = 0, refMs = 0;
    long oursExp = 0, refExp = 0, mismatches = 0;
    long bigExp = 0;
    double bigMs = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        for (const Query& q : queries) {
            auto t0 = Clock::now();
            search.Start(q.from, q.to);
            // Step does the work in its condition and the body stays empty; the loop ends on any
            // state other than kSearching.
            while (search.Step() == PathSearch::kSearching) {
            }
            // One reading ends the game's search and starts the reference's, so both are timed
            // back to back on the same query.
            auto t1 = Clock::now();
            long exp = 0;
            const int refCost = reference.Run(q.from, q.to, exp);
            auto t2 = Clock::now();
            const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
            oursMs += ms;
            refMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
            oursExp += search.Steps();
            refExp += exp;
            // Long searches are also summed apart, where the fixed cost of starting a query weighs
            // less: 2000 steps count, 1999 do not.
            if (search.Steps() >= 2000) {
                bigExp += search.Steps();
                bigMs += ms;
            }
            // The state is checked first, so the path is walked only when there is one. A search
            // that ends without a path counts as a mismatch too.
            if (search.State() != PathSearch::kFound || FoundCost(graph, search) != refCost) {
                ++mismatches;
            }
        }
    }
    state.counters["ours_exp_per_ms"] = oursExp / oursMs;
    state.counters["ref_exp_per_ms"] = refExp / refMs;
    // Small maps may have no search that long; the counter then reads 0 instead of dividing by
    // zero.
    state.counters["ours_exp_per_ms_2000plus"] = bigMs > 0 ? bigExp / bigMs : 0;
    state.counters["ours_expansions"] = static_cast<double>(oursExp);
    state.counters["ref_expansions"] = static_cast<double>(refExp);
    state.counters["cost_mismatches"] = static_cast<double>(mismatches);
}
BENCHMARK(BM_SearchExpansionsPerMs)->Arg(128)->Arg(256)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
