#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <utility>
#include <vector>

#include "world/NavGraph.h"

namespace {

using NeighbourSnapshot = std::map<int32_t, std::map<int32_t, int>>;

NeighbourSnapshot Snapshot(const NavGraph& graph, const std::vector<std::pair<int, int>>& cells) {
    NeighbourSnapshot out;
    for (auto [x, y] : cells) {
        const int32_t key = CellKey(x, y);
        if (const auto* neighbours = graph.Neighbours(key)) {
            out[key] = *neighbours;
        }
    }
    return out;
}

TEST(NavGraphTest, WorldPointsFallIntoTheirCells) {
    NavGraph graph;
    graph.AddCell(0, 0);
    graph.AddCell(5, 0);
    struct Case {
        int x, y;
        bool walkable;
    };
    const Case cases[] = {
        {0, 0, true},
        {127, 0, true},
        {127, 127, true},
        {128, 0, false},
        {0, 128, false},
        {5 * 128, 0, true},
        {-1, 5, false},
        {5, -1, false},
        {-128, -128, false},
        {INT_MIN, 0, false},
        // Far beyond the key's range; must not alias cell (5, 0).
        {(0x10000 + 5) * 128, 0, false},
        {INT_MAX, INT_MAX, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(graph.IsWalkable(c.x, c.y), c.walkable) << c.x << ", " << c.y;
    }
}

TEST(NavGraphTest, CellsOutsideTheKeyRangeAreNeverAdded) {
    NavGraph graph;
    graph.AddCell(-1, 0);
    graph.AddCell(0, -1);
    graph.AddCell(kMaxCellCoord + 1, 0);
    EXPECT_EQ(graph.CellCount(), 0u);
    graph.AddCell(0, 0);
    EXPECT_TRUE(graph.Neighbours(CellKey(0, 0))->empty());
    EXPECT_EQ(CellKey(kMaxCellCoord, kMaxCellCoord), 0x7FFF7FFF);
}

TEST(NavGraphTest, NeighboursAreLinkedBothWaysWithSideAndCornerCosts) {
    NavGraph graph;
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            graph.AddCell(x, y);
        }
    }
    const auto& centre = *graph.Neighbours(CellKey(1, 1));
    ASSERT_EQ(centre.size(), 8u);
    for (const NeighbourOffset& o : NeighbourOffsets) {
        const int32_t other = CellKey(1 + o.dx, 1 + o.dy);
        EXPECT_EQ(centre.at(other), o.cost);
        EXPECT_EQ(graph.Neighbours(other)->at(CellKey(1, 1)), o.cost);
    }
    EXPECT_EQ(graph.Neighbours(CellKey(0, 0))->size(), 3u);
}

TEST(NavGraphTest, DiagonalCellsLinkEvenWithBothSidesBlocked) {
    NavGraph graph;
    graph.AddCell(0, 0);
    graph.AddCell(1, 1);
    const std::map<int32_t, int> toCorner = {{CellKey(1, 1), 3}};
    const std::map<int32_t, int> back = {{CellKey(0, 0), 3}};
    EXPECT_EQ(*graph.Neighbours(CellKey(0, 0)), toCorner);
    EXPECT_EQ(*graph.Neighbours(CellKey(1, 1)), back);
}

TEST(NavGraphTest, EdgesDoNotDependOnOrderOrRepeats) {
    std::vector<std::pair<int, int>> cells;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) {
            if ((x * 7 + y * 3) % 4 != 0) {
                cells.push_back({x, y});
            }
        }
    }
    NavGraph forward;
    for (auto [x, y] : cells) {
        forward.AddCell(x, y);
    }
    const NeighbourSnapshot expected = Snapshot(forward, cells);

    NavGraph twice;
    std::vector<std::pair<int, int>> reversed(cells.rbegin(), cells.rend());
    for (auto [x, y] : reversed) {
        twice.AddCell(x, y);
    }
    for (auto [x, y] : cells) {
        twice.AddCell(x, y);
    }
    EXPECT_EQ(twice.CellCount(), cells.size());
    EXPECT_EQ(Snapshot(twice, cells), expected);
}

TEST(NavGraphTest, EdgeCostIsTheStoredCostOrTheMissingCost) {
    NavGraph graph;
    graph.AddCell(0, 0);
    graph.AddCell(1, 0);
    graph.AddCell(1, 1);
    graph.AddCell(4, 4);
    const GridCell a(0, 0), side(1, 0), corner(1, 1), far(4, 4), absent(2, 2);
    EXPECT_EQ(a.EdgeCostTo(graph, side), 2);
    EXPECT_EQ(a.EdgeCostTo(graph, corner), 3);
    EXPECT_EQ(a.EdgeCostTo(graph, far), kMissingEdgeCost);
    EXPECT_EQ(absent.EdgeCostTo(graph, a), kMissingEdgeCost);
}

TEST(NavGraphTest, SuccessorsComeInKeyOrderWithoutTheParent) {
    NavGraph graph;
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            graph.AddCell(x, y);
        }
    }
    PathSearch search(graph);
    search.Start(GridCell(1, 1), GridCell(2, 2));
    const GridCell parent(0, 1);
    ASSERT_TRUE(GridCell(1, 1).CollectNeighbours(graph, search, &parent));
    std::vector<std::pair<int, int>> got;
    for (const SearchNode* node : search.Successors()) {
        EXPECT_EQ(node->cell.key, CellKey(node->cell.x, node->cell.y));
        EXPECT_EQ(node->parent, nullptr);
        got.push_back({node->cell.x, node->cell.y});
    }
    const std::vector<std::pair<int, int>> expected = {{0, 0}, {0, 2}, {1, 0}, {1, 2},
                                                       {2, 0}, {2, 1}, {2, 2}};
    EXPECT_EQ(got, expected);

    NavGraph empty;
    EXPECT_FALSE(GridCell(1, 1).CollectNeighbours(empty, search, nullptr));
    NavGraph pair;
    pair.AddCell(0, 0);
    pair.AddCell(1, 0);
    const GridCell from(0, 0);
    EXPECT_FALSE(GridCell(1, 0).CollectNeighbours(pair, search, &from));
}

}  // namespace

namespace {

// The search reads the numbered links, the rest of the game the neighbour maps: both must say the
// same, whatever order the cells and edges came in, also after a clear.
TEST(NavGraphTest, NumberedLinksMatchTheNeighbourMaps) {
    NavGraph graph;
    std::vector<std::pair<int, int>> cells;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        graph.Clear();
        cells.clear();
        unsigned seed = 77u + static_cast<unsigned>(round);
        for (int i = 0; i < 300; ++i) {
            seed = seed * 1103515245u + 12345u;
            const int x = static_cast<int>((seed >> 16) % 24), y = static_cast<int>((seed >> 8) % 24);
            graph.AddCell(x, y);
            cells.push_back({x, y});
        }
        // A long link the grid never makes, and a changed cost on the way back of a known one.
        graph.AddEdge(CellKey(cells[0].first, cells[0].second), CellKey(cells[1].first, cells[1].second), 7);
        std::vector<int32_t> seen;
        for (const auto& [key, neighbours] : Snapshot(graph, cells)) {
            const int32_t index = graph.IndexOf(key);
            ASSERT_GE(index, 0);
            ASSERT_LT(static_cast<size_t>(index), graph.CellCount());
            seen.push_back(index);
            std::map<int32_t, int> fromLinks;
            std::vector<int32_t> order;
            for (const NavLink& link : graph.Links(index)) {
                EXPECT_EQ(graph.IndexOf(link.key), link.index);
                fromLinks[link.key] = link.cost;
                order.push_back(link.key);
            }
            EXPECT_EQ(fromLinks, neighbours);
            EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
            EXPECT_EQ(order.size(), neighbours.size());
        }
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
        EXPECT_EQ(seen.size(), graph.CellCount());
        EXPECT_EQ(graph.IndexOf(CellKey(30, 30)), -1);
    }
}

}  // namespace
