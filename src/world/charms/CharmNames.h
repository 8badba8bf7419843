#pragma once

// The charms by id, as their icon files are named (Textures\\Charms\\<name>.png). Plain data with
// no includes, so the asset generator and the tests share the game's own table.
constexpr int kCharmNameCount = 24;
inline constexpr const char* kCharmNames[kCharmNameCount] = {
    "FIRE_BREATH",      "ICE_BREATH",   "LAVA_BURST",       "ICE_WALL",          "FIRE_BALL",
    "ICE_SHARD",        "HEAT_SHIELD",  "NOVA_BLAST",       "HIBERNATION_BLOCK", "SMOKY_DISCHARGE",
    "STONE_SKIN",       "NOSE_BUTT",    "ICE_FORM",         "LAVA_FORM",         "BUBBLE_BREATH",
    "STATIC_DISCHARGE", "MELEE_ATTACK", "POISON_DISCHARGE", "COLD_DISCHARGE",    "FIRE_DISCHARGE",
    "SPINE_ATTACK",     "ROCK_ATTACK",  "HOMING_ICE",       "HOMING_FIRE",
};
