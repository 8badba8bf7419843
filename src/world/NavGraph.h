#pragma once
#include <cstdint>
#include <map>
#include <unordered_map>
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
    // The neighbour map of a cell, or null when the cell is not present.
    const std::map<int32_t, int>* Neighbours(int32_t key) const;

    // The same links numbered for the search: every present cell has a place in 0..CellCount()-1
    // for as long as it is present, and its links in ascending key order, as Neighbours gives them.
    int32_t IndexOf(int32_t key) const;
    const std::vector<NavLink>& Links(int32_t index) const { return links[static_cast<size_t>(index)]; }

  private:
    void Link(int32_t from, int32_t toKey, int32_t toIndex, int cost);

    std::map<int32_t, std::map<int32_t, int>> cells;
    std::unordered_map<int32_t, int32_t> indices;
    std::vector<std::vector<NavLink>> links;
    PathService pathService;
};

extern NavGraph* gNavGraph;
