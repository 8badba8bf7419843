/*
 * Defines the shared heat grid; while it is empty, bubbles read every cell as cold.
 */
#include "world/effects/HeatMapTable.h"

std::vector<std::vector<uint8_t>> HeatMap;
