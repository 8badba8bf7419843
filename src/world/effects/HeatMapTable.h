#pragma once
#include <cstdint>
#include <vector>

// Heat per 128-unit cell, [column][row], filled by the level load; empty without a map.
extern std::vector<std::vector<uint8_t>> HeatMap;
