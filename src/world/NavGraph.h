#pragma once
#include <cstdint>
#include <map>

#include "world/NavCell.h"
#include "world/PathService.h"

struct NeighbourOffset {
    int dx;
    int dy;
    int cost;
};
extern const NeighbourOffset NeighbourOffsets[8];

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
    // The neighbour map of a cell, or null when the cell is not present.
    const std::map<int32_t, int>* Neighbours(int32_t key) const;

  private:
    std::map<int32_t, std::map<int32_t, int>> cells;
    PathService pathService;
};

extern NavGraph* gNavGraph;
