/*
 * Checks the search's open-list heap, the path service that answers requests over several frames,
 * and the frame loop that drives it. The heap functions run side by side with the standard
 * library's. For the service, a test loads a map into the graph, lets a FakeRequester ask, ticks
 * the graph, and reads the answer from the requester's result and points. Path costs are compared
 * with a separate cheapest-path search over the same links.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <queue>
#include <string>
#include <utility>
#include <vector>

#include "app/Application.h"
#include "app/Program.h"
#include "support/ProgramFixture.h"
#include "world/NavGraph.h"

namespace {

// ----- the open-list heap -----

// The heap must order ties exactly as the classic push/pop/make-heap algorithms with the smallest f
// at the front; the library's own versions serve as the oracle.
bool LibraryOrder(const SearchNode* a, const SearchNode* b) {
    // The library keeps the largest entry at the front, so greater-than turns the order round. It
    // must stay strict: entries with equal f count as equivalent, which is what leaves their order
    // to the algorithm.
    return a->f > b->f;
}

TEST(OpenHeapTest, MatchesTheClassicAlgorithmsTieForTie) {
    // Sized once and never grown, because both heaps hold pointers into it. Each push takes an
    // unused node, and the loop ends when none are left.
    std::vector<SearchNode> nodes(400);
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    for (size_t i = 0; i < nodes.size(); ++i) {
        nodes[i].f = static_cast<int>(next() % 6);  // many ties
    }
    std::vector<SearchNode*> ours, theirs;
    size_t used = 0;
    for (int op = 0; op < 2000 && used < nodes.size(); ++op) {
        // Of ten values, 0 to 5 push, 6 to 8 pop and 9 removes from the middle. An empty heap
        // always pushes, so the other two branches have an entry to work on.
        const unsigned r = next() % 10;
        if (r < 6 || ours.empty()) {
            SearchNode* n = &nodes[used++];
            HeapPush(ours, n);
            theirs.push_back(n);
            std::push_heap(theirs.begin(), theirs.end(), LibraryOrder);
        } else if (r < 9) {
            SearchNode* a = HeapPop(ours);
            // pop_heap merely moves the front entry to the back of the vector; the two lines after
            // it read and remove it.
            std::pop_heap(theirs.begin(), theirs.end(), LibraryOrder);
            SearchNode* b = theirs.back();
            theirs.pop_back();
            ASSERT_EQ(a, b) << "pop " << op;
        } else {
            // Remove one entry keeping the others' order, then rebuild, as a better route does.
            const size_t at = next() % ours.size();
            ours.erase(ours.begin() + static_cast<long>(at));
            theirs.erase(theirs.begin() + static_cast<long>(at));
            HeapMake(ours);
            std::make_heap(theirs.begin(), theirs.end(), LibraryOrder);
        }
        // Compares the whole arrays, not just the popped entries, so a tie placed differently
        // fails at the operation that caused it and not many pops later.
        ASSERT_EQ(ours, theirs) << "after op " << op;
    }
}

// A rebuild of any order, at every size up to a few full levels (the bottom row half filled, a
// lone left child, one entry) and with few distinct f, as the library builds it.
TEST(OpenHeapTest, MakeMatchesTheClassicAlgorithmAtEverySize) {
    std::vector<SearchNode> nodes(140);
    unsigned seed = 99;
    for (size_t size = 0; size <= nodes.size(); ++size) {
        SCOPED_TRACE(size);
        // With one distinct value all entries tie, and the result depends purely on how the
        // algorithm moves equal entries.
        for (int distinct : {1, 2, 3, 7}) {
            std::vector<SearchNode*> ours, theirs;
            for (size_t i = 0; i < size; ++i) {
                seed = seed * 1103515245u + 12345u;
                nodes[i].f = static_cast<int>((seed >> 16) % static_cast<unsigned>(distinct));
                ours.push_back(&nodes[i]);
            }
            theirs = ours;
            HeapMake(ours);
            std::make_heap(theirs.begin(), theirs.end(), LibraryOrder);
            ASSERT_EQ(ours, theirs) << distinct << " distinct f";
        }
    }
}

// After a leaves, b and c are the front's children with f 5 each. The right one, c, moves up and d
// fills the gap, giving c, b, d; so c is popped before b although b was pushed first.
TEST(OpenHeapTest, EqualChildrenGiveWayToTheRightOne) {
    SearchNode a, b, c, d;
    a.f = 1;
    b.f = 5;
    c.f = 5;
    d.f = 9;
    std::vector<SearchNode*> heap;
    for (SearchNode* n : {&a, &b, &c, &d}) {
        HeapPush(heap, n);
    }
    ASSERT_EQ(heap, (std::vector<SearchNode*>{&a, &b, &c, &d}));
    EXPECT_EQ(HeapPop(heap), &a);
    EXPECT_EQ(HeapPop(heap), &c);
    EXPECT_EQ(HeapPop(heap), &b);
    EXPECT_EQ(HeapPop(heap), &d);
    EXPECT_TRUE(heap.empty());
}

// ----- maps and a requester -----

// Rows are cell rows (y), columns cell columns (x); '.' is open water, anything else rock.
void LoadMap(NavGraph& graph, const std::vector<std::string>& rows) {
    for (size_t y = 0; y < rows.size(); ++y) {
        for (size_t x = 0; x < rows[y].size(); ++x) {
            // Any character other than '#' becomes a cell, so letters that mark a place on a map
            // are open as well. Cells are added to what the graph already holds; a test that wants
            // a new map clears the graph first.
            if (rows[y][x] != '#') {
                graph.AddCell(static_cast<int>(x), static_cast<int>(y));
            }
        }
    }
}

Vec3 Centre(int cx, int cy) {
    // The middle of the cell stays clear of its borders, so rounding cannot move the point into a
    // neighbour: cell 3 gives 448, between 384 and 512.
    return Vec3(cx * 128.0f + 64.0f, cy * 128.0f + 64.0f, 0.0f);
}

// Stands in for a creature: a result slot it watches and a list the service fills. It withdraws
// its request when it goes away.
struct FakeRequester {
    explicit FakeRequester(PathService& service) : service(service) {}
    // The service is given the addresses of result and points, so the request has to go before
    // they do. The service must therefore outlive the requester.
    ~FakeRequester() { service.Withdraw(&result); }
    // A copy would have its own result and points while the request still named those of the first
    // object.
    FakeRequester(const FakeRequester&) = delete;
    FakeRequester& operator=(const FakeRequester&) = delete;

    int* Ask(Vec3 from, Vec3 to, int maxWaypoints = 9) {
        // -1 means no answer yet. It is set before the request, so that an old answer is not taken
        // for the new one.
        result = -1;
        slot = service.RequestPath(from, to, &points, maxWaypoints, &result);
        return slot;
    }

    PathService& service;
    int result = -1;
    std::vector<Vec3> points;
    // Points at the service's entry for this request: 1 while the request is live, 0 once it is
    // released. Writing 0 through it cancels the request.
    int* slot = nullptr;
};

// Ticks until the requester's result arrives; returns the frames that took, or -1.
int TickUntilAnswered(NavGraph& graph, const FakeRequester& r, int limit = 10000) {
    // The tick comes before the check, so an answer given in the very first tick counts as frame
    // 1.
    for (int frame = 1; frame <= limit; ++frame) {
        graph.TickPathService();
        if (r.result != -1) {
            return frame;
        }
    }
    return -1;
}

void TickUntilIdle(NavGraph& graph, int limit = 10000) {
    PathService& paths = graph.Paths();
    // Waits until no request is live and no search is held as current. The limit keeps a request
    // that never finishes from hanging the test.
    for (int i = 0; i < limit && (paths.LiveRequests() > 0 || paths.HasCurrent()); ++i) {
        graph.TickPathService();
    }
}

// The cheapest cost between two cells over the graph's own edges.
int CheapestCost(const NavGraph& graph, const GridCell& from, const GridCell& to) {
    // Dijkstra's algorithm, with no estimate and none of the search's own code, so that it can
    // serve as an independent check. Returns -1 if the goal cannot be reached.
    std::map<int32_t, int> best;
    using Entry = std::pair<int, int32_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    best[from.key] = 0;
    open.push({0, from.key});
    while (!open.empty()) {
        auto [g, key] = open.top();
        open.pop();
        // Entries leave the queue in order of cost, so the first time the goal comes out its cost
        // is final.
        if (key == to.key) {
            return g;
        }
        // A cell is queued again when a cheaper way to it turns up, and its older entry stays in
        // the queue; this skips that entry.
        if (g > best[key]) {
            continue;
        }
        for (const NavLink& link : graph.Neighbours(key)) {
            auto it = best.find(link.key);
            if (it == best.end() || g + link.cost < it->second) {
                best[link.key] = g + link.cost;
                open.push({g + link.cost, link.key});
            }
        }
    }
    return -1;
}

// Checks the delivered points form a chain of touching cells from the start and returns its cost.
int ChainCost(const NavGraph& graph, const GridCell& from, const std::vector<Vec3>& points) {
    int cost = 0;
    // The service leaves the start cell out of its waypoints, so the first step goes from the
    // start to points[0].
    GridCell at = from;
    for (const Vec3& p : points) {
        EXPECT_EQ(std::fmod(p.x, 128.0f), 0.0f);
        EXPECT_EQ(std::fmod(p.y, 128.0f), 0.0f);
        // Waypoints are cell corners, multiples of 128, so the division is exact: x = 384 is cell
        // 3.
        const GridCell next(static_cast<int>(p.x) / 128, static_cast<int>(p.y) / 128);
        const int step = at.EdgeCostTo(graph, next);
        // A side step costs 2 and a corner step 3; anything dearer means that the two cells are
        // not linked.
        EXPECT_LE(step, 3) << "points do not touch";
        cost += step;
        at = next;
    }
    return cost;
}

class PathServiceTest : public ::testing::Test {
  protected:
    NavGraph graph;
    // Bound to the graph's own service, so graph has to be declared before it.
    PathService& paths = graph.Paths();
};

TEST_F(PathServiceTest, StartInTheGoalCellAnswersNoWaypointsOnTheThirdFrame) {
    LoadMap(graph, {"..."});
    FakeRequester r(paths);
    r.points = {Vec3(1, 2, 3)};
    // The goal point differs from the start point, but x = 200 also lies in cell 1. The answer is
    // 0 with the old points removed, whereas a request without a path answers 0 and keeps them.
    r.Ask(Centre(1, 0), Vec3(200.0f, 10.0f, 0.0f));
    graph.TickPathService();  // taken and started
    graph.TickPathService();  // the start is the goal
    EXPECT_EQ(r.result, -1);
    graph.TickPathService();  // delivered
    EXPECT_EQ(r.result, 0);
    EXPECT_TRUE(r.points.empty());
    EXPECT_EQ(paths.LiveRequests(), 0u);
}

TEST_F(PathServiceTest, LongStraightLineIsCutAfterNineCells) {
    LoadMap(graph, {"............."});
    FakeRequester r(paths);
    r.Ask(Centre(0, 0), Centre(12, 0));
    ASSERT_GT(TickUntilAnswered(graph, r), 0);
    // The goal is twelve steps away, but Ask allows nine waypoints by default. The answer is the
    // first part of the path, cells 1 to 9, and not a failure.
    ASSERT_EQ(r.result, 9);
    ASSERT_EQ(r.points.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(r.points[i].x, 128.0f * (i + 1));
        EXPECT_EQ(r.points[i].y, 0.0f);
        EXPECT_EQ(r.points[i].z, 0.0f);
    }
}

TEST_F(PathServiceTest, FoundPathsAreCheapestChains) {
    struct Case {
        const char* name;
        std::vector<std::string> map;
        std::pair<int, int> from, to;
    };
    const std::vector<Case> cases = {
        {"open field diagonal", {"......", "......", "......", "......"}, {0, 0}, {5, 3}},
        {"corner cut between rocks", {".#", "#."}, {0, 0}, {1, 1}},
        {"wall with a gap", {"...#...", "...#...", ".......", "...#..."}, {0, 0}, {6, 0}},
        {"winding corridor", {"..#.....", ".##.###.", ".#..#...", ".#.##.##", "...#...."}, {0, 0}, {7, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        graph.Clear();
        LoadMap(graph, c.map);
        FakeRequester r(paths);
        const GridCell from(c.from.first, c.from.second), to(c.to.first, c.to.second);
        // The limit of 100 keeps these paths whole; a cut one would not end in the goal cell.
        r.Ask(Centre(from.x, from.y), Centre(to.x, to.y), 100);
        ASSERT_GT(TickUntilAnswered(graph, r), 0);
        ASSERT_GT(r.result, 0);
        ASSERT_EQ(static_cast<size_t>(r.result), r.points.size());
        EXPECT_EQ(r.points.back().x, to.x * 128.0f);
        EXPECT_EQ(r.points.back().y, to.y * 128.0f);
        // Costs are compared, not cells, because several chains can be equally cheap. In the open
        // field the best is three corner steps and two side steps, 3 * 3 + 2 * 2 = 13.
        EXPECT_EQ(ChainCost(graph, from, r.points), CheapestCost(graph, from, to));
    }
}

TEST_F(PathServiceTest, DeadEndPocketBeforeTheRouteStillFindsTheRoute) {
    // From S the search first walks into the pocket P, whose only neighbour is the cell it came
    // from; the way to G goes round underneath.
    LoadMap(graph, {
                       "G#P.S",
                       ".###.",
                       ".....",
                   });
    // A pocket gives no successors once its parent is left out, and the search must then go on
    // with the other open cells. The way round takes four side steps and two corner steps, 4 * 2 +
    // 2 * 3 = 14.
    FakeRequester r(paths);
    r.Ask(Centre(4, 0), Centre(0, 0), 100);
    ASSERT_GT(TickUntilAnswered(graph, r), 0);
    ASSERT_GT(r.result, 0);
    EXPECT_EQ(ChainCost(graph, GridCell(4, 0), r.points),
              CheapestCost(graph, GridCell(4, 0), GridCell(0, 0)));
}

TEST_F(PathServiceTest, NoPathAnswersZeroAndKeepsTheOldList) {
    struct Case {
        const char* name;
        Vec3 from, to;
        // A start outside the map is answered in the first tick, without a search. -1 here means
        // that the number of frames is not checked.
        int frames;  // until the answer
    };
    const Case cases[] = {
        {"goal walled off", Centre(0, 0), Centre(4, 0), -1},
        {"goal cell not in the graph", Centre(0, 0), Centre(9, 9), -1},
        {"goal far outside the map", Centre(0, 0), Vec3(1e30f, 64.0f, 0.0f), -1},
        {"goal not a number", Centre(0, 0), Vec3(std::nanf(""), 0.0f, 0.0f), -1},
        {"start left of the map", Vec3(-1.0f, 64.0f, 0.0f), Centre(1, 0), 1},
        {"start below the map", Vec3(64.0f, -200.0f, 0.0f), Centre(1, 0), 1},
        {"start at minus infinity", Vec3(-INFINITY, 64.0f, 0.0f), Centre(1, 0), 1},
        {"start not a number", Vec3(std::nanf(""), 64.0f, 0.0f), Centre(1, 0), 1},
    };
    LoadMap(graph, {"..#..", "..#.."});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeRequester r(paths);
        // A marker: a request without a path must leave the list as it was, so this point has to
        // survive.
        r.points = {Vec3(7, 7, 7)};
        r.Ask(c.from, c.to);
        const int frames = TickUntilAnswered(graph, r);
        EXPECT_EQ(r.result, 0);
        if (c.frames > 0) {
            EXPECT_EQ(frames, c.frames);
        }
        ASSERT_EQ(r.points.size(), 1u);
        EXPECT_EQ(r.points[0].x, 7.0f);
        EXPECT_EQ(paths.LiveRequests(), 0u);
    }
}

TEST_F(PathServiceTest, StartRoundsHalvesToEvenBeforeFindingItsCell) {
    LoadMap(graph, {"...."});
    struct Case {
        float x;
        int waypoints;  // to cell 1
    };
    // The cases tell rounding to even from its neighbours: truncation would put 127.5 in cell 0,
    // and rounding halves away from zero would put -0.5 left of the map. The two zeros differ in
    // cause: one start is already in the goal cell, the other has no path.
    const Case cases[] = {
        {126.5f, 1},  // 126: cell 0
        {127.5f, 0},  // 128: already in cell 1
        {-0.5f, 1},   // 0, not -1: cell 0
        {-1.5f, 0},   // -2: left of the map, no path
    };
    for (const Case& c : cases) {
        FakeRequester r(paths);
        r.Ask(Vec3(c.x, 0.0f, 0.0f), Centre(1, 0));
        ASSERT_GT(TickUntilAnswered(graph, r), 0);
        EXPECT_EQ(r.result, c.waypoints) << c.x;
    }
}

TEST_F(PathServiceTest, SearchRunsFiftyExpansionsAFrame) {
    // In a single row the search can only move on cell by cell, so the goal, 199 cells away, is
    // still far off after 100 expansions.
    LoadMap(graph, {std::string(200, '.')});
    FakeRequester r(paths);
    r.Ask(Centre(0, 0), Centre(199, 0));
    // The first tick takes the request and sets up the search without expanding anything, hence 0
    // steps here and 50 after the next tick.
    graph.TickPathService();
    ASSERT_NE(paths.Search(), nullptr);
    EXPECT_EQ(paths.Search()->Steps(), 0);
    graph.TickPathService();
    EXPECT_EQ(paths.Search()->Steps(), 50);
    graph.TickPathService();
    EXPECT_EQ(paths.Search()->Steps(), 100);
    EXPECT_EQ(r.result, -1);
    ASSERT_GT(TickUntilAnswered(graph, r), 0);
    EXPECT_EQ(r.result, 9);
}

TEST_F(PathServiceTest, AskingTwiceBeforeTheSearchKeepsOneRequestWithTheNewValues) {
    LoadMap(graph, {"........."});
    FakeRequester r(paths);
    int* first = r.Ask(Centre(4, 0), Centre(8, 0));
    // Same result and list, other goal. The goals lie on opposite sides of the start, so the first
    // waypoint tells which request was served: cell 3 for the new one, cell 5 for the old.
    int* second = r.Ask(Centre(4, 0), Centre(0, 0));
    EXPECT_EQ(first, second);
    EXPECT_EQ(paths.LiveRequests(), 1u);
    EXPECT_EQ(paths.QueuedRequests(), 1u);
    ASSERT_GT(TickUntilAnswered(graph, r), 0);
    ASSERT_EQ(r.result, 4);
    EXPECT_EQ(r.points.front().x, 3 * 128.0f);
    EXPECT_EQ(paths.LiveRequests(), 0u);
}

TEST_F(PathServiceTest, RequestAskedAgainDuringItsSearchIsSearchedAgain) {
    LoadMap(graph, {std::string(160, '.')});
    FakeRequester r(paths);
    r.Ask(Centre(80, 0), Centre(159, 0));
    graph.TickPathService();
    graph.TickPathService();
    ASSERT_TRUE(paths.HasCurrent());
    // Asks again while the search for cell 159 is under way, and sets result back to -1. The new
    // goal lies to the left, so a first waypoint in cell 79 proves that the answer belongs to the
    // second request.
    r.Ask(Centre(80, 0), Centre(0, 0));
    // The first search runs out and its answer is dropped; only the second one arrives.
    int answers = 0;
    int last = -1;
    for (int frame = 0; frame < 100; ++frame) {
        graph.TickPathService();
        // Counts changes of the result, so an answer from the dropped search would show as an
        // extra one.
        if (r.result != last) {
            ++answers;
            last = r.result;
        }
    }
    EXPECT_EQ(answers, 1);
    ASSERT_EQ(r.result, 9);
    EXPECT_EQ(r.points.front().x, 79 * 128.0f);
    EXPECT_EQ(paths.LiveRequests(), 0u);
}

TEST_F(PathServiceTest, WithdrawnRequestIsNeverWritten) {
    enum class How { kWithdraw, kZeroSlot };
    enum class When { kQueued, kSearching, kAwaitingDelivery };
    struct Case {
        const char* name;
        How how;
        When when;
    };
    const Case cases[] = {
        {"withdrawn while queued", How::kWithdraw, When::kQueued},
        {"withdrawn while searching", How::kWithdraw, When::kSearching},
        {"withdrawn with the answer ready", How::kWithdraw, When::kAwaitingDelivery},
        {"slot cleared while queued", How::kZeroSlot, When::kQueued},
        {"slot cleared while searching", How::kZeroSlot, When::kSearching},
        {"slot cleared with the answer ready", How::kZeroSlot, When::kAwaitingDelivery},
    };
    LoadMap(graph, {std::string(120, '.')});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeRequester other(paths);
        FakeRequester r(paths);
        // Asked first, so it is served first and r waits in the queue behind it. Once other is
        // answered, the next ticks work on r.
        other.Ask(Centre(0, 0), Centre(3, 0));
        r.Ask(Centre(0, 0), Centre(119, 0));
        const int marker = 4242;
        r.points = {Vec3(5, 5, 5)};
        if (c.when != When::kQueued) {
            ASSERT_GT(TickUntilAnswered(graph, other), 0);
            graph.TickPathService();  // r's search starts
            graph.TickPathService();
            // The goal is 119 cells away and a frame expands 50, so after two ticks the search is
            // still running.
            ASSERT_TRUE(paths.HasCurrent());
            if (c.when == When::kAwaitingDelivery) {
                // Idle() turns true when the search has ended, one tick before the answer is
                // delivered; HasCurrent() still holds then. This is the last moment at which a
                // request can be withdrawn.
                while (!paths.Idle()) {
                    graph.TickPathService();
                }
            }
        }
        // Any later write by the service would replace this value, and the single point set above
        // would change with it.
        r.result = marker;
        if (c.how == How::kWithdraw) {
            paths.Withdraw(&r.result);
        } else {
            *r.slot = 0;
        }
        // Runs the service until it has nothing left, so that a late delivery would have happened
        // before the checks.
        TickUntilIdle(graph);
        EXPECT_EQ(r.result, marker);
        ASSERT_EQ(r.points.size(), 1u);
        EXPECT_EQ(r.points[0].x, 5.0f);
        EXPECT_EQ(paths.LiveRequests(), 0u);
        EXPECT_FALSE(paths.HasCurrent());
        // The requester may ask again and is served as new.
        r.Ask(Centre(0, 0), Centre(2, 0));
        ASSERT_GT(TickUntilAnswered(graph, r), 0);
        EXPECT_EQ(r.result, 2);
    }
}

TEST_F(PathServiceTest, ReleasedIdsAreReusedNewestFirst) {
    LoadMap(graph, {"....."});
    FakeRequester a(paths), b(paths), c(paths);
    int* slotA = a.Ask(Centre(0, 0), Centre(1, 0));
    int* slotB = b.Ask(Centre(0, 0), Centre(2, 0));
    // Fresh ids are handed out in rising order, so the two slots are neighbours.
    EXPECT_EQ(slotB, slotA + 1);
    EXPECT_EQ(*slotA, 1);
    TickUntilIdle(graph);
    EXPECT_EQ(*slotA, 0);
    EXPECT_EQ(*slotB, 0);
    // Requests are served in the order asked, so a's id is released first and b's last; the one
    // released last is the first to be given out again.
    EXPECT_EQ(c.Ask(Centre(0, 0), Centre(1, 0)), slotB);
}

TEST_F(PathServiceTest, RunningOutOfIdsNeverCostsALiveRequestItsSlot) {
    LoadMap(graph, {"........"});
    std::vector<std::unique_ptr<FakeRequester>> crowd;
    // 255 live requests use up the ids. The next one gets a slot that holds 0 and is not counted
    // as live.
    for (int i = 0; i < 255; ++i) {
        crowd.push_back(std::make_unique<FakeRequester>(paths));
        int* slot = crowd.back()->Ask(Centre(0, 0), Centre(7, 0));
        ASSERT_EQ(*slot, 1);
    }
    FakeRequester late(paths);
    int* reserved = late.Ask(Centre(0, 0), Centre(7, 0));
    EXPECT_EQ(*reserved, 0);
    EXPECT_EQ(paths.LiveRequests(), 255u);

    // One of the crowd asks again while every id is taken: it keeps its own slot.
    int* own = crowd[100]->slot;
    // A known requester has to be found before a free id is looked for; otherwise it would lose
    // its slot here, where no id is free.
    EXPECT_EQ(crowd[100]->Ask(Centre(0, 0), Centre(5, 0)), own);
    EXPECT_NE(own, reserved);
    // ...and then goes away; nothing may be written into it after that.
    crowd[100].reset();
    EXPECT_EQ(paths.LiveRequests(), 254u);
    TickUntilIdle(graph, 100000);
    for (size_t i = 0; i < crowd.size(); ++i) {
        if (crowd[i]) {
            // The remaining 254 are all answered in full, seven steps to cell 7, though the ids
            // had run out.
            EXPECT_EQ(crowd[i]->result, 7) << i;
        }
    }
    // The request made without an id was never taken up, so its result stays at -1; such a
    // requester has to ask again.
    EXPECT_EQ(late.result, -1);
    EXPECT_EQ(*reserved, 0);
}

TEST_F(PathServiceTest, LevelReloadDuringASearchStartsOverFromNothing) {
    LoadMap(graph, {std::string(150, '.')});
    FakeRequester r(paths), waiting(paths);
    r.Ask(Centre(0, 0), Centre(149, 0));
    waiting.Ask(Centre(0, 0), Centre(3, 0));
    graph.TickPathService();
    graph.TickPathService();
    ASSERT_TRUE(paths.HasCurrent());
    // Clearing the graph also drops the queue, the running search and all requests. None of them
    // is answered, so the results stay at -1.
    graph.Clear();
    EXPECT_EQ(graph.CellCount(), 0u);
    EXPECT_EQ(paths.LiveRequests(), 0u);
    EXPECT_EQ(paths.QueuedRequests(), 0u);
    EXPECT_TRUE(paths.Idle());
    EXPECT_FALSE(paths.HasCurrent());
    // Ticking the emptied service must do nothing, least of all write to the two requesters that
    // still exist.
    for (int i = 0; i < 10; ++i) {
        graph.TickPathService();
    }
    EXPECT_EQ(r.result, -1);
    EXPECT_EQ(waiting.result, -1);

    LoadMap(graph, {"....", "...."});
    FakeRequester fresh(paths);
    int* slot = fresh.Ask(Centre(0, 0), Centre(3, 1));
    EXPECT_EQ(slot, r.slot);  // ids start again at 1
    graph.TickPathService();
    // The new search has been started but not stepped: its open list holds the start cell and
    // nothing remains from the search that was cut off.
    EXPECT_EQ(paths.Search()->OpenCount(), 1u);
    EXPECT_EQ(paths.Search()->ClosedCount(), 0u);
    ASSERT_GT(TickUntilAnswered(graph, fresh), 0);
    EXPECT_EQ(fresh.result, 3);
}

TEST_F(PathServiceTest, ReloadWithAnAnswerReadyDeliversNothing) {
    LoadMap(graph, {"....."});
    FakeRequester r(paths);
    r.Ask(Centre(0, 0), Centre(4, 0));
    graph.TickPathService();
    graph.TickPathService();
    // The search is over after the second tick and its answer would go out with the third.
    // Clearing in between must drop that answer as well.
    ASSERT_TRUE(paths.Idle());
    ASSERT_TRUE(paths.HasCurrent());
    graph.Clear();
    graph.TickPathService();
    EXPECT_EQ(r.result, -1);
}

// ----- the frame loop -----

class PathFrameTest : public OnRecordDrivers {};

TEST_F(PathFrameTest, EachFrameTicksTheProgramPathService) {
    ProgramObjects objects(drivers);
    // The objects make their own graph the global one, which is the graph that the map and the
    // request below go to.
    ASSERT_EQ(gNavGraph, &objects.navGraph);
    LoadMap(objects.navGraph, {"...."});
    FakeRequester r(objects.navGraph.Paths());
    r.Ask(Centre(0, 0), Centre(3, 0));
    for (int frame = 0; frame < 3; ++frame) {
        // The test never ticks the service itself, so an answer proves that the frame loop does.
        // Three frames suffice for this short way: one to start the search, one to run it, one to
        // deliver.
        objects.app.RunFrame();
    }
    EXPECT_EQ(r.result, 3);
}

}  // namespace
