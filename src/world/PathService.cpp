#include "world/PathService.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

#include "platform/pure/Crt.h"
#include "world/NavGraph.h"

namespace {

// The heap works on SearchNode pointers (the shared functions below) and on the search's own
// entries that carry f beside the node, so that ordering them reads no node.
int FOf(const SearchNode* n) {
    return n->f;
}
int FOf(const OpenEntry& e) {
    return e.f;
}

// Moves node up from hole while its parent has a greater f, never above top; an equal f stops it.
template <class Entry>
void ClimbFrom(std::vector<Entry>& heap, size_t hole, size_t top, Entry node) {
    const int f = FOf(node);
    while (hole > top) {
        const size_t parent = (hole - 1) / 2;
        if (FOf(heap[parent]) <= f) {
            break;
        }
        heap[hole] = heap[parent];
        hole = parent;
    }
    heap[hole] = node;
}

// Places node at hole or below it in the first len entries, whose subtrees under hole are heaps
// already: the hole moves down into the child with the smaller f (the right one on a tie, a lone
// left child too) for as long as that child's f is no greater than node's. This is exactly where
// the classic algorithms put it (the hole sunk to the bottom, then node climbing back until an
// equal or smaller f stops it) without the walk down and up again.
template <class Entry>
void SinkHole(std::vector<Entry>& heap, size_t hole, size_t len, Entry node) {
    const int f = FOf(node);
    for (;;) {
        size_t child = 2 * hole + 2;
        if (child > len) {
            break;
        }
        if (child == len || FOf(heap[child]) > FOf(heap[child - 1])) {
            --child;
        }
        if (FOf(heap[child]) > f) {
            break;
        }
        heap[hole] = heap[child];
        hole = child;
    }
    heap[hole] = node;
}

template <class Entry>
void Push(std::vector<Entry>& heap, Entry node) {
    heap.push_back(node);
    ClimbFrom(heap, heap.size() - 1, 0, node);
}

template <class Entry>
Entry Pop(std::vector<Entry>& heap) {
    Entry root = heap.front();
    Entry last = heap.back();
    heap.pop_back();
    if (!heap.empty()) {
        SinkHole(heap, 0, heap.size(), last);
    }
    return root;
}

// Both entry kinds are eight bytes, moved about below as plain bits.
template <class Entry>
uint64_t BitsOf(Entry e) {
    return std::bit_cast<uint64_t>(e);
}
template <class Entry>
Entry EntryOf(uint64_t bits) {
    return std::bit_cast<Entry>(bits);
}

// The classic make-heap: every parent from the last down to the root sinks as in SinkHole.
template <class Entry>
void Make(std::vector<Entry>& heap) {
    const size_t len = heap.size();
    if (len < 2) {
        return;
    }
    size_t parent = len / 2;
    // From len / 4 up, a parent's children are leaves, so its sink is one exchange or none. With
    // many equal f which one is unforeseeable, so these are done with masks instead of branches
    // (half the parents, and no subtree shared); a lone left child goes the ordinary way.
    const size_t leafParents = len / 4;
    if (len % 2 == 0) {
        --parent;
        SinkHole(heap, parent, len, heap[parent]);
    }
    Entry* const at = heap.data();
    for (; parent-- > leafParents;) {
        const size_t left = 2 * parent + 1;
        const Entry x = at[parent], a = at[left], b = at[left + 1];
        const uint64_t right = 0 - static_cast<uint64_t>(FOf(b) <= FOf(a));
        const uint64_t down = 0 - static_cast<uint64_t>(std::min(FOf(a), FOf(b)) <= FOf(x));
        const uint64_t xb = BitsOf(x), ab = BitsOf(a), bb = BitsOf(b);
        const uint64_t child = (bb & right) | (ab & ~right);
        const uint64_t below = (xb & down) | (child & ~down);
        at[parent] = EntryOf<Entry>((child & down) | (xb & ~down));
        at[left] = EntryOf<Entry>((ab & right) | (below & ~right));
        at[left + 1] = EntryOf<Entry>((below & right) | (bb & ~right));
    }
    for (size_t upper = leafParents; upper-- > 0;) {
        SinkHole(heap, upper, len, heap[upper]);
    }
}

// Keeps world points far outside any map from overflowing on their way to a cell.
GridCell CellOfPoint(const Vec3& point) {
    static constexpr float kLimit = 1.0e9f;
    auto toCell = [](float v) {
        if (std::isnan(v)) {
            return -1;
        }
        const int whole = plat::RoundHalfEven(std::clamp(v, -kLimit, kLimit));
        return whole >> kCellShift;
    };
    return GridCell(toCell(point.x), toCell(point.y));
}

}  // namespace

void HeapPush(std::vector<SearchNode*>& heap, SearchNode* node) {
    Push(heap, node);
}

SearchNode* HeapPop(std::vector<SearchNode*>& heap) {
    return Pop(heap);
}

void HeapMake(std::vector<SearchNode*>& heap) {
    Make(heap);
}

int PathHeuristic(const GridCell& a, const GridCell& b) {
    return std::max(2 * std::abs(a.x - b.x), 2 * std::abs(a.y - b.y));
}

SearchNode* NodeArena::New() {
    const size_t block = used / kBlockSize;
    if (block == blocks.size()) {
        blocks.push_back(std::make_unique<SearchNode[]>(kBlockSize));
    }
    SearchNode* node = &blocks[block][used % kBlockSize];
    *node = SearchNode{};
    ++used;
    return node;
}

void NodeArena::Release() {
    blocks.clear();
    blocks.shrink_to_fit();
    used = 0;
}

SearchNode* PathSearch::NewNode(const GridCell& cell) {
    SearchNode* node = arena.New();
    node->cell = cell;
    return node;
}

// The node's list, mirrored in its cell's state while it is the cell's node.
void PathSearch::SetList(SearchNode* node, uint8_t list) {
    node->list = list;
    if (node->cellIndex >= 0) {
        CellState& cell = cells[static_cast<size_t>(node->cellIndex)];
        if (cell.node == node) {
            cell.list = list;
        }
    }
}

void PathSearch::Start(const GridCell& from, const GridCell& to) {
    FreeAllNodes();
    arena.Recycle();
    if (cells.size() < graph.CellCount()) {
        cells.resize(graph.CellCount());
    }
    start = NewNode(from);
    start->cellIndex = graph.IndexOf(from.key);
    goal = NewNode(to);
    state = kSearching;
    start->g = 0;
    start->h = PathHeuristic(start->cell, goal->cell);
    start->f = start->h;
    Push(open, OpenEntry{start->f, start->cellIndex});
    start->list = SearchNode::kInOpen;
    if (start->cellIndex >= 0) {
        cells[static_cast<size_t>(start->cellIndex)] = CellState{stamp, SearchNode::kInOpen, 0, start};
    }
    steps = 0;
}

int PathSearch::Step() {
    if (state != kSearching) {
        return state;
    }
    if (open.empty()) {
        FreeAllNodes();
        state = kFailedOpenEmpty;
        return state;
    }
    ++steps;
    const OpenEntry top = Pop(open);
    SearchNode* n = top.cell < 0 ? start : cells[static_cast<size_t>(top.cell)].node;
    SetList(n, SearchNode::kInNoList);

    if (n->cell.key == goal->cell.key) {
        // The goal node takes n's place in the path.
        goal->parent = n->parent;
        if (n != start) {
            for (SearchNode* node = goal; node != start && node->parent; node = node->parent) {
                node->parent->child = node;
            }
        }
        FreeUnusedNodes();
        state = kFound;
        return state;
    }

    // The neighbours but the parent's cell, in ascending key order. A neighbour that does not
    // beat the node already on its cell never gets one of its own.
    const int32_t parentKey = n->parent ? n->parent->cell.key : kNoCellKey;
    if (n->cellIndex >= 0) {
        const GridCell goalCell = goal->cell;
        for (const NavLink& link : graph.Links(n->cellIndex)) {
            if (link.key == parentKey) {
                continue;
            }
            const int g = n->g + link.cost;
            CellState& cell = cells[static_cast<size_t>(link.index)];
            const bool known = cell.stamp == stamp && cell.list != SearchNode::kInNoList;
            if (known && cell.g <= g) {
                continue;
            }
            SearchNode* s = NewNode(GridCell::FromKey(link.key));
            s->cellIndex = link.index;
            s->parent = n;
            s->g = g;
            s->h = PathHeuristic(s->cell, goalCell);
            s->f = g + s->h;
            if (known) {
                if (cell.list == SearchNode::kInClosed) {
                    --closedCount;
                } else {
                    // Out of the heap keeping the others' order, then the heap made anew: the
                    // rebuild moves equal-f nodes about, and with them which of them comes out
                    // first.
                    open.erase(std::find_if(open.begin(), open.end(),
                                            [&link](const OpenEntry& e) { return e.cell == link.index; }));
                    Make(open);
                }
                cell.node->list = SearchNode::kInNoList;
            }
            Push(open, OpenEntry{s->f, link.index});
            s->list = SearchNode::kInOpen;
            cell = CellState{stamp, SearchNode::kInOpen, g, s};
        }
    }
    // A dead end is closed like any other cell; only an empty open list ends the search.
    SetList(n, SearchNode::kInClosed);
    ++closedCount;
    return state;
}

void PathSearch::FreeAllNodes() {
    open.clear();
    closedCount = 0;
    successors.clear();
    // A new stamp forgets every cell's node at once; on wrapping round, the old stamps go too.
    if (++stamp == 0) {
        for (CellState& cell : cells) {
            cell.stamp = 0;
        }
        stamp = 1;
    }
}

void PathSearch::FreeUnusedNodes() {
    // The path's nodes are kept by the arena, so this is the same bookkeeping.
    FreeAllNodes();
}

void PathSearch::FreePath() {
    start = nullptr;
    goal = nullptr;
}

void PathSearch::Abandon() {
    FreeAllNodes();
    FreePath();
    state = 0;
    steps = 0;
    arena.Release();
    cells = {};
}

PathService::PathService(const NavGraph& graph) : graph(graph) {
    Reset();
}

PathService::~PathService() = default;

void PathService::Reset() {
    queue.clear();
    requests.clear();
    owned.clear();
    freeIds.clear();
    nextId = 1;
    std::fill(std::begin(status), std::end(status), 0);
    idle = true;
    current = nullptr;
    if (search) {
        search->Abandon();
    }
}

int* PathService::RequestPath(const Vec3& from, const Vec3& to, std::vector<Vec3>* waypoints,
                              int maxWaypoints, int* resultSlot) {
    if (!resultSlot) {
        return &status[0];
    }
    // A requester that already has a request keeps it, also when every id is taken; a queued
    // request keeps its place.
    PathRequest* request = nullptr;
    auto live = requests.find(resultSlot);
    if (live != requests.end()) {
        request = live->second;
    } else {
        if (nextId >= kStatusSlots && freeIds.empty()) {
            return &status[0];
        }
        auto made = std::make_unique<PathRequest>();
        request = made.get();
        request->resultSlot = resultSlot;
        if (!freeIds.empty()) {
            request->id = freeIds.back();
            freeIds.pop_back();
        } else {
            request->id = nextId++;
        }
        owned.push_back(std::move(made));
        requests[resultSlot] = request;
        queue.push_back(request);
    }
    request->from = from;
    request->to = to;
    request->waypoints = waypoints;
    request->maxWaypoints = maxWaypoints;
    request->reissued = true;
    status[request->id] = 1;
    return &status[request->id];
}

void PathService::Withdraw(int* resultSlot) {
    auto live = requests.find(resultSlot);
    if (live == requests.end()) {
        return;
    }
    PathRequest* request = live->second;
    if (request == current) {
        // Its search runs out and is dropped; the id stays taken until then.
        requests.erase(live);
        request->resultSlot = nullptr;
        request->waypoints = nullptr;
        status[request->id] = 0;
        return;
    }
    auto queued = std::find(queue.begin(), queue.end(), request);
    if (queued != queue.end()) {
        queue.erase(queued);
    }
    DeleteRequest(request);
}

void PathService::Tick() {
    if (!search) {
        search = std::make_unique<PathSearch>(graph);
    }
    if (!current && idle) {
        TakeNextRequest();
    } else if (!idle) {
        for (int i = 0; i < kStepsPerTick; ++i) {
            if (search->Step() != PathSearch::kSearching) {
                idle = true;
                break;
            }
        }
    } else {
        FinishCurrent();
    }
}

void PathService::TakeNextRequest() {
    if (queue.empty()) {
        return;
    }
    PathRequest* request = queue.front();
    queue.pop_front();
    request->reissued = false;
    if (status[request->id] == 0) {
        DeleteRequest(request);
        return;
    }
    const GridCell from = CellOfPoint(request->from);
    if (from.x < 0 || from.y < 0) {
        *request->resultSlot = 0;
        DeleteRequest(request);
        return;
    }
    search->Start(from, CellOfPoint(request->to));
    current = request;
    idle = false;
}

void PathService::FinishCurrent() {
    PathRequest* request = current;
    current = nullptr;
    if (status[request->id] == 0 || !request->resultSlot) {
        search->FreeAllNodes();
        search->FreePath();
        DeleteRequest(request);
    } else if (request->reissued) {
        search->FreeAllNodes();
        search->FreePath();
        queue.push_back(request);
    } else if (search->State() == PathSearch::kFound) {
        Deliver(*request);
        DeleteRequest(request);
    } else {
        *request->resultSlot = 0;
        DeleteRequest(request);
    }
}

void PathService::Deliver(PathRequest& request) {
    if (request.waypoints) {
        request.waypoints->clear();
    }
    int count = 0;
    const SearchNode* node = search->StartNode();
    for (node = node ? node->child : nullptr; node && count < request.maxWaypoints; node = node->child) {
        if (request.waypoints) {
            request.waypoints->push_back(Vec3(static_cast<float>(node->cell.x * kCellSize),
                                              static_cast<float>(node->cell.y * kCellSize), 0.0f));
        }
        ++count;
    }
    search->FreePath();
    *request.resultSlot = count;
}

void PathService::DeleteRequest(PathRequest* request) {
    if (request->resultSlot) {
        requests.erase(request->resultSlot);
    }
    status[request->id] = 0;
    freeIds.push_back(request->id);
    auto it = std::find_if(owned.begin(), owned.end(),
                           [request](const std::unique_ptr<PathRequest>& r) { return r.get() == request; });
    owned.erase(it);
}
