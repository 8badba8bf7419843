/*
 * Walkable cells sit in one vector, and a hash table maps each cell's packed key to its place
 * there. Adding a cell links it both ways with whichever of its eight neighbours are present, so
 * the order of adding does not matter. The path search walks those links by index, which is why
 * clearing the graph also resets the path service.
 */
#include "world/NavGraph.h"

#include <algorithm>
#include <bit>

// Straight steps cost 2 and diagonal ones 3. PathHeuristic counts 2 per cell along the longer
// axis, so it never exceeds the cost of these steps.
const NeighbourOffset NeighbourOffsets[8] = {
    {-1, -1, 3}, {-1, 0, 2}, {-1, 1, 3}, {1, -1, 3}, {1, 0, 2}, {1, 1, 3}, {0, -1, 2}, {0, 1, 2},
};

int32_t CellKey(int cx, int cy) {
    if (cx < 0 || cy < 0 || cx > kMaxCellCoord || cy > kMaxCellCoord) {
        return kNoCellKey;
    }
    // Cell (2, 3) gives 0x00020003. With cx at most 0x7FFF the key is never negative, so it cannot
    // equal kNoCellKey.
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
    for (const NavLink& link : graph.Neighbours(key)) {
        if (link.key == other.key) {
            return link.cost;
        }
    }
    return kMissingEdgeCost;
}

bool GridCell::CollectNeighbours(const NavGraph& graph, PathSearch& search, const GridCell* parent) const {
    const int32_t parentKey = parent ? parent->key : kNoCellKey;
    bool added = false;
    for (const NavLink& link : graph.Neighbours(key)) {
        if (link.key == parentKey) {
            continue;
        }
        search.AddSuccessor(search.NewNode(GridCell::FromKey(link.key)));
        added = true;
    }
    return added;
}

NavGraph::NavGraph() : pathService(*this) {}

NavGraph::~NavGraph() = default;

// The slot holding the key, or the empty slot where it would go. The table is never full.
size_t NavGraph::SlotOf(int32_t key) const {
    const size_t mask = table.size() - 1;
    // The product wraps at 32 bits and its top bits pick the slot: a table of 64 has a shift of
    // 26, leaving 0..63. The table must not be empty here.
    size_t at = (static_cast<uint32_t>(key) * 0x9E3779B1u) >> tableShift;
    while (table[at].key != key && table[at].key != kNoCellKey) {
        at = (at + 1) & mask;
    }
    return at;
}

void NavGraph::GrowTable() {
    const size_t size = table.empty() ? 64 : table.size() * 2;
    tableShift = 32 - std::countr_zero(size);
    table.assign(size, Slot{});
    // The shift has changed, so every key is placed anew; the indices stay as they were.
    for (size_t i = 0; i < cells.size(); ++i) {
        table[SlotOf(cells[i].key)] = Slot{cells[i].key, static_cast<int32_t>(i)};
    }
}

int32_t NavGraph::IndexOf(int32_t key) const {
    if (key == kNoCellKey || table.empty()) {
        return -1;
    }
    // An absent key ends at an empty slot, whose index is already -1.
    return table[SlotOf(key)].index;
}

std::span<const NavLink> NavGraph::Neighbours(int32_t key) const {
    const int32_t index = IndexOf(key);
    return index < 0 ? std::span<const NavLink>() : Links(index);
}

void NavGraph::AddCell(int cx, int cy) {
    const int32_t key = CellKey(cx, cy);
    if (key == kNoCellKey) {
        return;
    }
    // Grows before the slot is looked up, since growing moves the slots. Half full is the limit:
    // with 32 cells in 64 slots, the next call doubles the table.
    if ((cells.size() + 1) * 2 > table.size()) {
        GrowTable();
    }
    Slot& slot = table[SlotOf(key)];
    if (slot.key == kNoCellKey) {
        slot = Slot{key, static_cast<int32_t>(cells.size())};
        cells.emplace_back().key = key;
    }
    // Adding a present cell again keeps its index and its existing links.
    for (const NeighbourOffset& offset : NeighbourOffsets) {
        AddEdge(CellKey(cx + offset.dx, cy + offset.dy), key, offset.cost);
    }
}

void NavGraph::AddEdge(int32_t neighbourKey, int32_t key, int cost) {
    const int32_t neighbourIndex = IndexOf(neighbourKey);
    if (neighbourIndex < 0) {
        return;
    }
    const int32_t cellIndex = IndexOf(key);
    // Links are made in pairs, so looking from one side is enough. An existing link keeps its
    // first cost.
    if (cellIndex < 0 || Linked(neighbourIndex, key)) {
        return;
    }
    Link(neighbourIndex, key, cellIndex, cost);
    Link(cellIndex, neighbourKey, neighbourIndex, cost);
}

bool NavGraph::Linked(int32_t from, int32_t toKey) const {
    for (const NavLink& link : Links(from)) {
        if (link.key == toKey) {
            return true;
        }
    }
    return false;
}

// Sets the link's cost, adding it in key order when it is new.
void NavGraph::Link(int32_t from, int32_t toKey, int32_t toIndex, int cost) {
    Cell& cell = cells[static_cast<size_t>(from)];
    auto byKey = [](const NavLink& l, int32_t k) { return l.key < k; };
    if (cell.spill < 0) {
        NavLink* end = cell.links + cell.count;
        NavLink* at = std::lower_bound(cell.links, end, toKey, byKey);
        if (at != end && at->key == toKey) {
            at->cost = cost;
            return;
        }
        // The ninth link moves all eight to a spilled list and is then inserted there. From then
        // on Links reads that list and ignores the ones in place.
        if (cell.count < 8) {
            std::copy_backward(at, end, end + 1);
            *at = NavLink{toKey, toIndex, cost};
            ++cell.count;
            return;
        }
        cell.spill = static_cast<int32_t>(spilled.size());
        spilled.emplace_back(cell.links, end);
    }
    std::vector<NavLink>& list = spilled[static_cast<size_t>(cell.spill)];
    auto at = std::lower_bound(list.begin(), list.end(), toKey, byKey);
    if (at != list.end() && at->key == toKey) {
        at->cost = cost;
    } else {
        list.insert(at, NavLink{toKey, toIndex, cost});
    }
}

bool NavGraph::IsWalkable(int x, int y) const {
    // Arithmetic shifts: floor division, so every negative point lands in a negative cell.
    return HasCell(CellKey(x >> kCellShift, y >> kCellShift));
}

void NavGraph::Clear() {
    cells.clear();
    spilled.clear();
    // The table keeps its size, so tableShift still fits it.
    std::fill(table.begin(), table.end(), Slot{});
    // Pending requests are dropped without their result slots being written.
    pathService.Reset();
}

// One call takes a request, runs a batch of search steps or finishes the request, so a path needs
// at least three calls.
void NavGraph::TickPathService() {
    pathService.Tick();
}
