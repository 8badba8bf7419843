#pragma once
#include <cstdint>

#include "base/IdTable.h"

// The charms, one row each in id order: the name (also the stem of the icon file,
// Textures\Charms\<name>.png) and whether casting it spends warmth. Plain data with nothing but
// plain headers, so the asset generator and the tests share the game's own table. The cast of each
// charm is in the cast table, checked against this one.
enum CharmId : int32_t {
    FIRE_BREATH = 0,
    ICE_BREATH = 1,
    LAVA_BURST = 2,
    ICE_WALL = 3,
    FIRE_BALL = 4,
    ICE_SHARD = 5,
    HEAT_SHIELD = 6,
    NOVA_BLAST = 7,
    HIBERNATION_BLOCK = 8,
    SMOKY_DISCHARGE = 9,
    STONE_SKIN = 10,
    NOSE_BUTT = 11,
    ICE_FORM = 12,
    LAVA_FORM = 13,
    BUBBLE_BREATH = 14,
    STATIC_DISCHARGE = 15,
    MELEE_ATTACK = 16,
    POISON_DISCHARGE = 17,
    COLD_DISCHARGE = 18,
    FIRE_DISCHARGE = 19,
    SPINE_ATTACK = 20,
    ROCK_ATTACK = 21,
    HOMING_ICE = 22,
    HOMING_FIRE = 23,
};

constexpr int32_t kCharmCount = HOMING_FIRE + 1;
// A charm slot holding this id is empty; it has no cast.
constexpr int32_t kEmptyCharm = STONE_SKIN;

struct CharmRow {
    CharmId id;
    const char* name;
    bool warm;
};

inline constexpr CharmRow kCharmTable[] = {
    {FIRE_BREATH, "FIRE_BREATH", true},
    {ICE_BREATH, "ICE_BREATH", false},
    {LAVA_BURST, "LAVA_BURST", true},
    {ICE_WALL, "ICE_WALL", false},
    {FIRE_BALL, "FIRE_BALL", true},
    {ICE_SHARD, "ICE_SHARD", false},
    {HEAT_SHIELD, "HEAT_SHIELD", true},
    {NOVA_BLAST, "NOVA_BLAST", true},
    {HIBERNATION_BLOCK, "HIBERNATION_BLOCK", false},
    {SMOKY_DISCHARGE, "SMOKY_DISCHARGE", true},
    {STONE_SKIN, "STONE_SKIN", false},
    {NOSE_BUTT, "NOSE_BUTT", false},
    {ICE_FORM, "ICE_FORM", false},
    {LAVA_FORM, "LAVA_FORM", true},
    {BUBBLE_BREATH, "BUBBLE_BREATH", true},
    {STATIC_DISCHARGE, "STATIC_DISCHARGE", false},
    {MELEE_ATTACK, "MELEE_ATTACK", false},
    {POISON_DISCHARGE, "POISON_DISCHARGE", false},
    {COLD_DISCHARGE, "COLD_DISCHARGE", false},
    {FIRE_DISCHARGE, "FIRE_DISCHARGE", false},
    {SPINE_ATTACK, "SPINE_ATTACK", false},
    {ROCK_ATTACK, "ROCK_ATTACK", false},
    {HOMING_ICE, "HOMING_ICE", false},
    {HOMING_FIRE, "HOMING_FIRE", false},
};

static_assert(RowCount(kCharmTable) == kCharmCount);
static_assert(RowsInIdOrder(kCharmTable));

// The row of a charm id; null for any id outside the table.
constexpr const CharmRow* CharmRowOf(int32_t charm) {
    return charm >= 0 && charm < kCharmCount ? &kCharmTable[charm] : nullptr;
}

// Warm charms need warmth and spend it; every other id, the empty marker and ids outside the
// table included, counts as cold.
constexpr bool IsWarmCharm(int32_t charm) {
    const CharmRow* row = CharmRowOf(charm);
    return row && row->warm;
}
