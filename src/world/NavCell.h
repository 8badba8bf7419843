#pragma once
#include <cstdint>

class NavGraph;
class PathSearch;

// Cells are 128 world units square; a world coordinate's cell is the coordinate shifted right by 7.
constexpr int kCellShift = 7;
constexpr int kCellSize = 1 << kCellShift;
// Cell coordinates the key can hold without two cells sharing a key. Anything outside is never
// present, so a stray point cannot alias a cell on the far side of the map.
constexpr int kMaxCellCoord = 0x7FFF;
// The key of a cell that is never present.
constexpr int32_t kNoCellKey = -1;
// What a step costs when the graph holds no edge for it.
constexpr int kMissingEdgeCost = 2000;

// cx << 16 | cy, computed unsigned; kNoCellKey for a cell outside the key's range.
int32_t CellKey(int cx, int cy);

// A cell as the path search carries it.
struct GridCell {
    int x = -1;
    int y = -1;
    int32_t key = kNoCellKey;

    GridCell() = default;
    GridCell(int cx, int cy) : x(cx), y(cy), key(CellKey(cx, cy)) {}
    static GridCell FromKey(int32_t key);

    int EdgeCostTo(const NavGraph& graph, const GridCell& other) const;
    // Appends this cell's neighbours but the parent's cell to the search's successors, in
    // ascending key order; true when at least one was appended.
    bool CollectNeighbours(const NavGraph& graph, PathSearch& search, const GridCell* parent) const;
};
