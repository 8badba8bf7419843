#pragma once
#include <cstdint>
#include <string_view>

#include "world/Items.h"

constexpr int kBaseItemTypeCount = 101;
constexpr int kDroppableItemTypeCount = 74;

// Base item names by type; the type is also the icon frame on the treasure sheet.
extern const char* const BaseItemTypes[kBaseItemTypeCount];
// The types the generator may pick.
extern const int DroppableItemTypes[kDroppableItemTypeCount];

// Fills a zeroed stat block with a fresh item for level L and writes its name; returns the base
// type. Levels below 1 are treated as 1 (level 0 would give a 0 / 0 quality). The second
// argument is not used.
int32_t GenerateRandomItem(int32_t level, int32_t unused, ItemStats& stats, char (&name)[kItemNameSize]);

// The name of an item of that base: quality prefix, adjectives, base, suffix. Without stats the
// base alone. Always cut to fit the buffer.
void BuildItemName(std::string_view base, const ItemStats* stats, char (&out)[kItemNameSize]);

// 0 for the item's largest bonus in magnitude (ties count in its favour), 1 for the next, and
// 19 for a value of exactly 0.
int32_t RankItemBonus(float value, const ItemStats& stats);

// a + rand() x (b - a) / 32767 with the runtime's 15-bit rand.
float RandomFloat(float a, float b);
