#pragma once
#include <cstdint>

#include "base/SoundId.h"
#include "base/VecMath.h"

// What a defeated creature leaves at position: maybe a treasure chest with an item of the given
// level, maybe a fire shard or an ice crystal, else maybe a few rocks; always a sparkle and a
// sound. Elite creatures drop chests far more often; the loot tag goes with the chest's item.
void SpawnLoot(const Vec3& position, float lootTag, int32_t level, uint8_t elite);

constexpr int kLootSound = kSoundPowerUp;
constexpr int kFriendSavedSound = kSoundVictory1B;

class Creature;

// A creature's defeat: "Friend Saved!" over it, experience for the player by the creature's
// level and health, and its loot at position.
void GrantDefeatReward(Creature& creature, const Vec3& position, int32_t creatureLevel);
