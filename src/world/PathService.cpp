#include "world/PathService.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/Crt.h"
#include "world/NavGraph.h"

namespace {

// Moves node up from hole while its parent has a greater f, never above top; an equal f stops it.
void ClimbFrom(std::vector<SearchNode*>& heap, size_t hole, size_t top, SearchNode* node) {
    while (hole > top) {
        const size_t parent = (hole - 1) / 2;
        if (heap[parent]->f <= node->f) {
            break;
        }
        heap[hole] = heap[parent];
        hole = parent;
    }
    heap[hole] = node;
}

// Lets the hole at `hole` sink to the bottom of the first len entries, each time into the child
// with the smaller f (the right one on a tie, a lone left child at the bottom too), then places
// node there and lets it climb back, no higher than where the hole started.
void SinkHole(std::vector<SearchNode*>& heap, size_t hole, size_t len, SearchNode* node) {
    const size_t top = hole;
    size_t child = hole;
    while (len >= 2 && child < (len - 1) / 2) {
        child = 2 * (child + 1);
        if (heap[child]->f > heap[child - 1]->f) {
            --child;
        }
        heap[hole] = heap[child];
        hole = child;
    }
    if (len >= 2 && (len & 1) == 0 && child == (len - 2) / 2) {
        child = 2 * (child + 1);
        heap[hole] = heap[child - 1];
        hole = child - 1;
    }
    ClimbFrom(heap, hole, top, node);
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
    heap.push_back(node);
    ClimbFrom(heap, heap.size() - 1, 0, node);
}

SearchNode* HeapPop(std::vector<SearchNode*>& heap) {
    SearchNode* root = heap.front();
    SearchNode* last = heap.back();
    heap.pop_back();
    if (!heap.empty()) {
        SinkHole(heap, 0, heap.size(), last);
    }
    return root;
}

void HeapMake(std::vector<SearchNode*>& heap) {
    const size_t len = heap.size();
    if (len < 2) {
        return;
    }
    for (size_t parent = (len - 2) / 2 + 1; parent-- > 0;) {
        SinkHole(heap, parent, len, heap[parent]);
    }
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

void PathSearch::Start(const GridCell& from, const GridCell& to) {
    open.clear();
    closed.clear();
    successors.clear();
    arena.Recycle();
    start = NewNode(from);
    goal = NewNode(to);
    state = kSearching;
    start->g = 0;
    start->h = PathHeuristic(start->cell, goal->cell);
    start->f = start->h;
    HeapPush(open, start);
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
    SearchNode* n = HeapPop(open);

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

    successors.clear();
    if (!n->cell.CollectNeighbours(graph, *this, n->parent ? &n->parent->cell : nullptr)) {
        // A dead end is closed like any other cell; only an empty open list ends the search.
        closed.push_back(n);
        return state;
    }

    for (SearchNode* s : successors) {
        const int g = n->g + n->cell.EdgeCostTo(graph, s->cell);
        auto sameCell = [s](const SearchNode* other) { return other->cell.key == s->cell.key; };
        auto inOpen = std::find_if(open.begin(), open.end(), sameCell);
        if (inOpen != open.end() && (*inOpen)->g <= g) {
            continue;
        }
        auto inClosed = std::find_if(closed.begin(), closed.end(), sameCell);
        if (inClosed != closed.end() && (*inClosed)->g <= g) {
            continue;
        }
        s->parent = n;
        s->g = g;
        s->h = PathHeuristic(s->cell, goal->cell);
        s->f = g + s->h;
        if (inClosed != closed.end()) {
            closed.erase(inClosed);
        }
        if (inOpen != open.end()) {
            open.erase(inOpen);
            if (open.size() >= 2) {
                HeapMake(open);
            }
        }
        HeapPush(open, s);
    }
    closed.push_back(n);
    return state;
}

void PathSearch::FreeAllNodes() {
    open.clear();
    closed.clear();
    successors.clear();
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
