#include "world/NavGraph.h"

#include <algorithm>

const NeighbourOffset NeighbourOffsets[8] = {
    {-1, -1, 3}, {-1, 0, 2}, {-1, 1, 3}, {1, -1, 3}, {1, 0, 2}, {1, 1, 3}, {0, -1, 2}, {0, 1, 2},
};

int32_t CellKey(int cx, int cy) {
    if (cx < 0 || cy < 0 || cx > kMaxCellCoord || cy > kMaxCellCoord) {
        return kNoCellKey;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(cx) << 16 | (static_cast<uint32_t>(cy) & 0xFFFFu));
}

GridCell GridCell::FromKey(int32_t key) {
    GridCell cell;
    const uint32_t bits = static_cast<uint32_t>(key);
    cell.x = static_cast<int>(bits >> 16);
    cell.y = static_cast<int>(bits & 0xFFFFu);
    cell.key = key;
    return cell;
}

int GridCell::EdgeCostTo(const NavGraph& graph, const GridCell& other) const {
    const std::map<int32_t, int>* neighbours = graph.Neighbours(key);
    if (!neighbours) {
        return kMissingEdgeCost;
    }
    auto it = neighbours->find(other.key);
    return it == neighbours->end() ? kMissingEdgeCost : it->second;
}

bool GridCell::CollectNeighbours(const NavGraph& graph, PathSearch& search, const GridCell* parent) const {
    const int32_t parentKey = parent ? parent->key : kNoCellKey;
    const std::map<int32_t, int>* neighbours = graph.Neighbours(key);
    if (!neighbours) {
        return false;
    }
    bool added = false;
    for (const auto& entry : *neighbours) {
        if (entry.first == parentKey) {
            continue;
        }
        search.AddSuccessor(search.NewNode(GridCell::FromKey(entry.first)));
        added = true;
    }
    return added;
}

NavGraph::NavGraph() : pathService(*this) {}

NavGraph::~NavGraph() = default;

void NavGraph::AddCell(int cx, int cy) {
    const int32_t key = CellKey(cx, cy);
    if (key == kNoCellKey) {
        return;
    }
    if (cells.try_emplace(key).second) {
        indices.emplace(key, static_cast<int32_t>(links.size()));
        links.emplace_back();
    }
    for (const NeighbourOffset& offset : NeighbourOffsets) {
        AddEdge(CellKey(cx + offset.dx, cy + offset.dy), key, offset.cost);
    }
}

void NavGraph::AddEdge(int32_t neighbourKey, int32_t key, int cost) {
    auto neighbour = cells.find(neighbourKey);
    auto cell = cells.find(key);
    if (neighbour == cells.end() || cell == cells.end()) {
        return;
    }
    if (neighbour->second.count(key) != 0) {
        return;
    }
    neighbour->second[key] = cost;
    cell->second[neighbourKey] = cost;
    const int32_t neighbourIndex = indices.at(neighbourKey), cellIndex = indices.at(key);
    Link(neighbourIndex, key, cellIndex, cost);
    Link(cellIndex, neighbourKey, neighbourIndex, cost);
}

// Sets the link's cost, adding it in key order when it is new, as the neighbour map does.
void NavGraph::Link(int32_t from, int32_t toKey, int32_t toIndex, int cost) {
    std::vector<NavLink>& list = links[static_cast<size_t>(from)];
    auto at = std::lower_bound(list.begin(), list.end(), toKey,
                               [](const NavLink& l, int32_t k) { return l.key < k; });
    if (at != list.end() && at->key == toKey) {
        at->cost = cost;
    } else {
        list.insert(at, NavLink{toKey, toIndex, cost});
    }
}

int32_t NavGraph::IndexOf(int32_t key) const {
    auto it = indices.find(key);
    return it == indices.end() ? -1 : it->second;
}

bool NavGraph::IsWalkable(int x, int y) const {
    // Arithmetic shifts: floor division, so every negative point lands in a negative cell.
    const int32_t key = CellKey(x >> kCellShift, y >> kCellShift);
    return key != kNoCellKey && cells.count(key) != 0;
}

void NavGraph::Clear() {
    cells.clear();
    indices.clear();
    links.clear();
    pathService.Reset();
}

void NavGraph::TickPathService() {
    pathService.Tick();
}

const std::map<int32_t, int>* NavGraph::Neighbours(int32_t key) const {
    auto it = cells.find(key);
    return it == cells.end() ? nullptr : &it->second;
}
