#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/CaveMap.h"
#include "world/NavGraph.h"

namespace {

// What a query gives, as the creatures and the benchmarks see it: the search's end state, its
// steps and the cost of its path, the path's cells, the open and closed list sizes after every
// step (the expansion order shows there), and the service's answer: the frames it took and the
// waypoints it wrote.
struct Outcome {
    int state = 0;
    int steps = 0;
    int cost = 0;
    int cells = 0;
    uint64_t pathHash = 0;
    uint64_t traceHash = 0;
    int frames = 0;
    std::vector<Vec3> waypoints;

    std::string Line(int side, size_t query) const {
        std::ostringstream s;
        s << side << ' ' << query << ' ' << state << ' ' << steps << ' ' << cost << ' ' << cells << ' '
          << std::hex << pathHash << ' ' << traceHash << std::dec << ' ' << frames << ' ' << waypoints.size();
        for (const Vec3& w : waypoints) {
            s << ' ' << w.x << ',' << w.y;
        }
        return s.str();
    }
};

uint64_t Mix(uint64_t h, uint64_t v) {
    return (h ^ v) * 1099511628211ull;
}

std::vector<std::string> Outcomes(int side) {
    const cave::CaveMap map = cave::BenchMap(side);
    const std::vector<cave::Query> queries = cave::BenchQueries(map);
    NavGraph graph;
    cave::LoadGraph(graph, map);
    PathSearch search(graph);
    std::vector<std::string> lines;
    for (size_t i = 0; i < queries.size(); ++i) {
        const cave::Query& q = queries[i];
        Outcome o;
        o.pathHash = o.traceHash = 14695981039346656037ull;
        search.Start(q.from, q.to);
        while (search.Step() == PathSearch::kSearching) {
            o.traceHash = Mix(Mix(o.traceHash, search.OpenCount()), search.ClosedCount());
        }
        o.state = search.State();
        o.steps = search.Steps();
        for (const SearchNode* n = search.StartNode(); n; n = n->child) {
            o.pathHash = Mix(Mix(o.pathHash, static_cast<uint64_t>(n->cell.x)), static_cast<uint64_t>(n->cell.y));
            ++o.cells;
            if (n->child) {
                o.cost += n->cell.EdgeCostTo(graph, n->child->cell);
            }
        }

        int result = -1;
        graph.Paths().RequestPath(cave::Centre(q.from), cave::Centre(q.to), &o.waypoints, 9, &result);
        while (result == -1) {
            graph.TickPathService();
            ++o.frames;
        }
        lines.push_back(o.Line(side, i));
    }
    return lines;
}

std::filesystem::path GoldenFile() {
    const char* source = std::getenv("BRINE_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / "tests" / "world" / "PathGolden.txt";
}

// The benchmarks' queries answer exactly as they always have: the same paths, costs, expansion
// order and frames. BRINE_WRITE_PATH_GOLDEN=1 writes the file anew from the search as it is.
TEST(PathGolden, BenchmarkQueriesAnswerAsRecorded) {
    std::vector<std::string> got;
    for (int side : {128, 256}) {
        for (std::string& line : Outcomes(side)) {
            got.push_back(std::move(line));
        }
    }
    if (std::getenv("BRINE_WRITE_PATH_GOLDEN")) {
        std::ofstream out(GoldenFile());
        for (const std::string& line : got) {
            out << line << '\n';
        }
        GTEST_SKIP() << "written " << GoldenFile();
    }
    std::ifstream in(GoldenFile());
    ASSERT_TRUE(in) << GoldenFile();
    std::vector<std::string> want;
    for (std::string line; std::getline(in, line);) {
        want.push_back(line);
    }
    ASSERT_EQ(want.size(), got.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i], want[i]);
    }
}

}  // namespace
