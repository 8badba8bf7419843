/*
 * Builds small cell graphs with AddCell and AddEdge and checks which points are walkable, how
 * cells are linked and at what cost, and in what order links and search successors come. Each test
 * makes its own graph and reads it back through the public calls. MapOf turns links into maps, so
 * comparing those ignores their order; the tests about order look at the link list or at
 * Successors() directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "world/NavGraph.h"

namespace {

using NeighbourMap = std::map<int32_t, int>;
using NeighbourSnapshot = std::map<int32_t, NeighbourMap>;

// Keys the costs by neighbour and drops order and index. Two links to the same cell would merge
// into one entry here, so a caller that must rule out repeats has to compare the link count as
// well.
NeighbourMap MapOf(std::span<const NavLink> links) {
    NeighbourMap out;
    for (const NavLink& link : links) {
        out[link.key] = link.cost;
    }
    return out;
}

NeighbourSnapshot Snapshot(const NavGraph& graph, const std::vector<std::pair<int, int>>& cells) {
    NeighbourSnapshot out;
    for (auto [x, y] : cells) {
        const int32_t key = CellKey(x, y);
        // A cell absent from the graph gets no entry, while one without links gets an empty map,
        // so the two stay distinct when snapshots are compared.
        if (graph.HasCell(key)) {
            out[key] = MapOf(graph.Neighbours(key));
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
    // A cell covers 128 units: x = 127 is still cell 0, 128 is cell 1, which was not added, and
    // 640 is cell 5. Plain integer division would turn -1 into cell 0, so negative points need
    // refusing separately. The far x lies in cell 65541, whose low 16 bits are 5.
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
    ASSERT_TRUE(graph.HasCell(CellKey(0, 0)));
    // The refused cells (-1, 0) and (0, -1) would touch this one, so the empty list shows that
    // they left no link behind.
    EXPECT_TRUE(graph.Neighbours(CellKey(0, 0)).empty());
    EXPECT_EQ(CellKey(kMaxCellCoord, kMaxCellCoord), 0x7FFF7FFF);
}

TEST(NavGraphTest, NeighboursAreLinkedBothWaysWithSideAndCornerCosts) {
    NavGraph graph;
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            graph.AddCell(x, y);
        }
    }
    const NeighbourMap centre = MapOf(graph.Neighbours(CellKey(1, 1)));
    ASSERT_EQ(centre.size(), 8u);
    for (const NeighbourOffset& o : NeighbourOffsets) {
        const int32_t other = CellKey(1 + o.dx, 1 + o.dy);
        EXPECT_EQ(centre.at(other), o.cost);
        EXPECT_EQ(MapOf(graph.Neighbours(other)).at(CellKey(1, 1)), o.cost);
    }
    EXPECT_EQ(graph.Neighbours(CellKey(0, 0)).size(), 3u);
}

// Cells (1, 0) and (0, 1) are missing, yet the corner link of cost 3 exists, so a path may pass
// between two rocks that meet at a corner. Whole maps are compared, so an extra link would fail
// too.
TEST(NavGraphTest, DiagonalCellsLinkEvenWithBothSidesBlocked) {
    NavGraph graph;
    graph.AddCell(0, 0);
    graph.AddCell(1, 1);
    const NeighbourMap toCorner = {{CellKey(1, 1), 3}};
    const NeighbourMap back = {{CellKey(0, 0), 3}};
    EXPECT_EQ(MapOf(graph.Neighbours(CellKey(0, 0))), toCorner);
    EXPECT_EQ(MapOf(graph.Neighbours(CellKey(1, 1))), back);
}

TEST(NavGraphTest, EdgesDoNotDependOnOrderOrRepeats) {
    std::vector<std::pair<int, int>> cells;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) {
            // Punches five holes into the 5 by 4 field, for example at (1, 3), where 7 + 9 = 16
            // divides by 4, so the 15 cells left have uneven neighbourhoods.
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
    // Adding in reverse and then forwards again gives each cell a different arrival order and a
    // repeat; neither may change the count or a link.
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
    // A GridCell is made from coordinates alone and need not be in the graph: (2, 2) was not
    // added. An unlinked pair and a missing start cell both give kMissingEdgeCost.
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
    // The centre has eight neighbours and the parent (0, 1) is left out, so seven remain. Key
    // order sorts by x first, then by y.
    const std::vector<std::pair<int, int>> expected = {{0, 0}, {0, 2}, {1, 0}, {1, 2},
                                                       {2, 0}, {2, 1}, {2, 2}};
    EXPECT_EQ(got, expected);

    // The call returns false when it has nothing to hand over: here the cell has no links, below
    // its one neighbour is the parent.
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

// The links are exactly the touching pairs of present cells, plus what AddEdge added, in key
// order and numbered consistently, whatever order the cells came in, also after a clear.
TEST(NavGraphTest, LinksAreTheTouchingPairsInKeyOrder) {
    NavGraph graph;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        graph.Clear();
        std::vector<std::pair<int, int>> cells;
        // Each round has its own fixed seed, so the second fills the cleared graph with other
        // cells, and a failure repeats on the next run.
        unsigned seed = 77u + static_cast<unsigned>(round);
        for (int i = 0; i < 300; ++i) {
            seed = seed * 1103515245u + 12345u;
            const int x = static_cast<int>((seed >> 16) % 24), y = static_cast<int>((seed >> 8) % 24);
            graph.AddCell(x, y);
            cells.push_back({x, y});
        }
        // A full neighbourhood, then a long link from its middle: nine links on one cell.
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 3; ++x) {
                graph.AddCell(40 + x, 40 + y);
                cells.push_back({40 + x, 40 + y});
            }
        }
        // The random cells stay within 0 to 23 and the block within 40 to 42, so a and b never
        // touch and the link between them can come from AddEdge alone.
        const int32_t a = CellKey(cells[0].first, cells[0].second), b = CellKey(41, 41);
        graph.AddEdge(a, b, 7);
        graph.AddEdge(b, a, 9);  // already linked: the cost stays

        NeighbourSnapshot expected;
        for (auto [x, y] : cells) {
            // Indexing creates the entry even for a cell without neighbours, so isolated cells are
            // checked as well. Repeated cells just write the same links again.
            NeighbourMap& links = expected[CellKey(x, y)];
            for (auto [ox, oy] : cells) {
                const int dx = ox - x, dy = oy - y;
                if ((dx != 0 || dy != 0) && std::abs(dx) <= 1 && std::abs(dy) <= 1) {
                    links[CellKey(ox, oy)] = dx != 0 && dy != 0 ? 3 : 2;
                }
            }
        }
        expected[a][b] = 7;
        expected[b][a] = 7;
        ASSERT_EQ(expected[b].size(), 9u);

        std::vector<int32_t> seen;
        for (const auto& [key, neighbours] : expected) {
            const int32_t index = graph.IndexOf(key);
            ASSERT_GE(index, 0);
            ASSERT_LT(static_cast<size_t>(index), graph.CellCount());
            seen.push_back(index);
            std::vector<int32_t> order;
            for (const NavLink& link : graph.Links(index)) {
                EXPECT_EQ(graph.IndexOf(link.key), link.index);
                order.push_back(link.key);
            }
            EXPECT_EQ(MapOf(graph.Links(index)), neighbours) << key;
            EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
            // MapOf merges repeats and is_sorted accepts equal keys, so this count is what catches
            // a cell linked twice.
            EXPECT_EQ(order.size(), neighbours.size());
        }
        // Each index lies in [0, CellCount()), none repeats and there are CellCount() of them, so
        // together they number the cells without a gap.
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
        EXPECT_EQ(seen.size(), graph.CellCount());
        EXPECT_EQ(graph.IndexOf(CellKey(30, 30)), -1);
        EXPECT_EQ(graph.IndexOf(kNoCellKey), -1);
        EXPECT_TRUE(graph.Neighbours(CellKey(30, 30)).empty());
    }
}

}  // namespace
