#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "world/NavCell.h"
#include "world/PathService.h"

struct NeighbourOffset {
    int dx;
    int dy;
    int cost;
};
extern const NeighbourOffset NeighbourOffsets[8];

// A cell's link to one neighbour, for the search: the neighbour's key, its place among the
// graph's cells, and the step's cost.
struct NavLink {
    int32_t key;
    int32_t index;
    int cost;
};

// The walkable cells of the level, each linked to its touching neighbours, and the path service
// that searches them.
class NavGraph {
  public:
    NavGraph();
    ~NavGraph();
    NavGraph(const NavGraph&) = delete;
    NavGraph& operator=(const NavGraph&) = delete;

    void AddCell(int cx, int cy);
    void AddEdge(int32_t neighbourKey, int32_t key, int cost);
    // For a world point in whole world units.
    bool IsWalkable(int x, int y) const;
    // Every cell goes, then the path service starts over.
    void Clear();
    void TickPathService();

    PathService& Paths() { return pathService; }
    size_t CellCount() const { return cells.size(); }
    bool HasCell(int32_t key) const { return IndexOf(key) >= 0; }
    // The cell's links in ascending key order; none when the cell is not present.
    std::span<const NavLink> Neighbours(int32_t key) const;

    // Every present cell has a place in 0..CellCount()-1 for as long as it is present, -1 for
    // any other key.
    int32_t IndexOf(int32_t key) const;
    std::span<const NavLink> Links(int32_t index) const {
        const Cell& cell = cells[static_cast<size_t>(index)];
        if (cell.spill >= 0) {
            return spilled[static_cast<size_t>(cell.spill)];
        }
        return {cell.links, static_cast<size_t>(cell.count)};
    }

  private:
    // A grid cell has at most eight links, kept in place; the rare cell given more through
    // AddEdge moves all of its links to a list of its own.
    struct Cell {
        NavLink links[8];
        int32_t key = kNoCellKey;
        int32_t count = 0;
        int32_t spill = -1;
    };
    struct Slot {
        int32_t key = kNoCellKey;
        int32_t index = -1;
    };

    void Link(int32_t from, int32_t toKey, int32_t toIndex, int cost);
    bool Linked(int32_t from, int32_t toKey) const;
    size_t SlotOf(int32_t key) const;
    void GrowTable();

    std::vector<Cell> cells;
    std::vector<std::vector<NavLink>> spilled;
    // Open addressing by key, a power of two in size and at most half full.
    std::vector<Slot> table;
    int tableShift = 32;
    PathService pathService;
};

extern NavGraph* gNavGraph;
