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

// The outcomes of queries [first, last) of the side's map.
std::vector<std::string> Outcomes(int side, size_t first, size_t last) {
    const cave::CaveMap map = cave::BenchMap(side);
    const std::vector<cave::Query> queries = cave::BenchQueries(map);
    NavGraph graph;
    cave::LoadGraph(graph, map);
    PathSearch search(graph);
    std::vector<std::string> lines;
    for (size_t i = first; i < last && i < queries.size(); ++i) {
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
            o.pathHash =
                Mix(Mix(o.pathHash, static_cast<uint64_t>(n->cell.x)), static_cast<uint64_t>(n->cell.y));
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

std::vector<std::string> GoldenLines() {
    std::ifstream in(GoldenFile());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// BRINE_WRITE_PATH_GOLDEN=1 writes the file anew from the search as it is.
TEST(PathGolden, WrittenOnRequest) {
    if (!std::getenv("BRINE_WRITE_PATH_GOLDEN")) {
        GTEST_SKIP() << "set BRINE_WRITE_PATH_GOLDEN=1 to write " << GoldenFile();
    }
    std::ofstream out(GoldenFile());
    for (int side : {128, 256}) {
        for (const std::string& line : Outcomes(side, 0, cave::kQueries)) {
            out << line << '\n';
        }
    }
}

// A share of the queries of one map, so that the shares run side by side.
struct Share {
    int side;
    size_t first, last;
};

class PathGolden : public ::testing::TestWithParam<Share> {};

// The benchmarks' queries answer exactly as they always have: the same paths, costs, expansion
// order and frames.
TEST_P(PathGolden, BenchmarkQueriesAnswerAsRecorded) {
    const Share share = GetParam();
    const std::vector<std::string> want = GoldenLines();
    ASSERT_EQ(want.size(), 2u * cave::kQueries) << GoldenFile();
    const size_t offset = share.side == 128 ? 0 : cave::kQueries;
    const std::vector<std::string> got = Outcomes(share.side, share.first, share.last);
    ASSERT_EQ(got.size(), share.last - share.first);
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i], want[offset + share.first + i]);
    }
}

INSTANTIATE_TEST_SUITE_P(Maps, PathGolden,
                         ::testing::Values(Share{128, 0, 300}, Share{256, 0, 75}, Share{256, 75, 150},
                                           Share{256, 150, 225}, Share{256, 225, 300}),
                         [](const ::testing::TestParamInfo<Share>& info) {
                             return "Side" + std::to_string(info.param.side) + "From" +
                                    std::to_string(info.param.first);
                         });

}  // namespace
