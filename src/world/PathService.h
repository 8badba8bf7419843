#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "base/VecMath.h"
#include "world/NavCell.h"

class NavGraph;

struct SearchNode {
    enum : uint8_t { kInNoList = 0, kInOpen = 1, kInClosed = 2 };

    SearchNode* parent = nullptr;
    SearchNode* child = nullptr;  // set only along a found path
    int g = 0;
    int h = 0;
    int f = 0;
    GridCell cell;
    int32_t cellIndex = -1;  // the cell's place in the graph, -1 when it is not there
    uint8_t list = kInNoList;
};

// An open list entry: the node's f, kept here for the heap's comparisons, and its cell's place
// in the graph, which finds the node (-1: the start node off the graph). A cell has at most one
// open node.
struct OpenEntry {
    int f;
    int32_t cell;
};

// The open list's binary heap, smallest f at the front. The tie rules are fixed here so the order
// of equal-f nodes, and with it the paths the creatures take, never depends on the library.
void HeapPush(std::vector<SearchNode*>& heap, SearchNode* node);
SearchNode* HeapPop(std::vector<SearchNode*>& heap);
void HeapMake(std::vector<SearchNode*>& heap);

// Twice the Chebyshev distance in cells: never more than the true cost with steps of 2 and 3.
int PathHeuristic(const GridCell& a, const GridCell& b);

// Search nodes live here for the whole search and go all at once when the next search starts,
// so a node dropped from the lists can never be freed twice or leave a dangling parent.
class NodeArena {
  public:
    SearchNode* New();
    void Recycle() { used = 0; }
    void Release();
    size_t Used() const { return used; }

  private:
    static constexpr size_t kBlockSize = 1024;
    std::vector<std::unique_ptr<SearchNode[]>> blocks;
    size_t used = 0;
};

// One A* search, advanced a node at a time.
class PathSearch {
  public:
    enum : int { kSearching = 1, kFound = 2, kFailedOpenEmpty = 3, kFailedDeadEnd = 4 };

    explicit PathSearch(const NavGraph& graph) : graph(graph) {}

    void Start(const GridCell& from, const GridCell& to);
    int Step();

    // List bookkeeping; the nodes themselves stay in the arena until the next start.
    void FreeAllNodes();
    void FreeUnusedNodes();
    void FreePath();
    // Drops the search and the memory of its nodes.
    void Abandon();

    SearchNode* NewNode(const GridCell& cell);
    void AddSuccessor(SearchNode* node) { successors.push_back(node); }

    int State() const { return state; }
    int Steps() const { return steps; }
    const SearchNode* StartNode() const { return start; }
    // What CollectNeighbours appended; a step reads the graph's links directly.
    const std::vector<SearchNode*>& Successors() const { return successors; }
    size_t OpenCount() const { return open.size(); }
    size_t ClosedCount() const { return closedCount; }

  private:
    // Per graph cell: the search's node there with its list and g, valid while the stamp is this
    // search's; read without touching the node.
    struct CellState {
        uint32_t stamp = 0;
        uint8_t list = SearchNode::kInNoList;
        int g = 0;
        SearchNode* node = nullptr;
    };

    void SetList(SearchNode* node, uint8_t list);

    const NavGraph& graph;
    std::vector<OpenEntry> open;
    size_t closedCount = 0;
    std::vector<SearchNode*> successors;
    std::vector<CellState> cells;
    uint32_t stamp = 0;
    int state = 0;
    int steps = 0;
    SearchNode* start = nullptr;
    SearchNode* goal = nullptr;
    NodeArena arena;
};

struct PathRequest {
    Vec3 from;
    Vec3 to;
    std::vector<Vec3>* waypoints = nullptr;
    int maxWaypoints = 0;
    int* resultSlot = nullptr;  // null once its requester has withdrawn
    int id = 0;
    bool reissued = false;
};

// Queues path requests, one per requester, and answers them one search at a time, a slice of
// the search each frame. A requester sets its result slot to -1; the service later writes the
// number of waypoints there, 0 for no path.
class PathService {
  public:
    static constexpr int kStepsPerTick = 50;
    static constexpr int kStatusSlots = 256;

    explicit PathService(const NavGraph& graph);
    ~PathService();
    PathService(const PathService&) = delete;
    PathService& operator=(const PathService&) = delete;

    void Reset();
    // Returns the request's status slot; slot 0, which belongs to no request, when every id is in
    // use. A requester with a live request gets that request updated instead.
    int* RequestPath(const Vec3& from, const Vec3& to, std::vector<Vec3>* waypoints, int maxWaypoints,
                     int* resultSlot);
    // Drops the requester's live request, if it has one; nothing is written to it afterwards.
    void Withdraw(int* resultSlot);
    void Tick();

    size_t LiveRequests() const { return owned.size(); }
    size_t QueuedRequests() const { return queue.size(); }
    bool Idle() const { return idle; }
    bool HasCurrent() const { return current != nullptr; }
    const PathSearch* Search() const { return search.get(); }
    int StatusOf(int id) const { return status[id]; }

  private:
    void TakeNextRequest();
    void FinishCurrent();
    void Deliver(PathRequest& request);
    void DeleteRequest(PathRequest* request);

    const NavGraph& graph;
    bool idle = true;
    PathRequest* current = nullptr;
    int nextId = 1;
    std::vector<int> freeIds;  // the most recently released is reused first
    std::vector<std::unique_ptr<PathRequest>> owned;
    std::unordered_map<int*, PathRequest*> requests;  // live requests by requester
    std::deque<PathRequest*> queue;
    int status[kStatusSlots] = {};
    std::unique_ptr<PathSearch> search;
};
