#pragma once
#include <array>
#include <cstdint>

#include "world/charms/CharmTable.h"

class Creature;
class Entity;

// A charm's cast: makes its projectiles and returns the cooldown before the next cast (> 0).
// When the hero's temperature refuses it, nothing is made and nothing charged: 0 for a warm
// charm, -0.1 for a cold one.
using CastFunction = float (*)(Creature* caster, Entity* target, int32_t flags);

float CastFireBreath(Creature* caster, Entity* target, int32_t flags);
float CastIceBreath(Creature* caster, Entity* target, int32_t flags);
float CastFireShard(Creature* caster, Entity* target, int32_t flags);
float CastIceWall(Creature* caster, Entity* target, int32_t flags);
float CastIceShard(Creature* caster, Entity* target, int32_t flags);
float CastBubbleBreath(Creature* caster, Entity* target, int32_t flags);
float CastStaticDischarge(Creature* caster, Entity* target, int32_t flags);
float CastClaws(Creature* caster, Entity* target, int32_t flags);
float CastSpine(Creature* caster, Entity* target, int32_t flags);
float CastRock(Creature* caster, Entity* target, int32_t flags);

// Indexed by charm id; the empty-slot marker has no entry.
extern const std::array<CastFunction, kCharmCount> CharmCastTable;

// The cast of a charm id, or null for the empty marker and any id outside the table.
CastFunction CastFunctionOf(int32_t charm);

// The cooldown a refusal returns for a cold charm.
constexpr float kColdRefusal = -0.1f;
