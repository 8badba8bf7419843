/*
 * Rolls and places what a creature leaves behind, and pays out its defeat. GrantDefeatReward shows
 * the texts, grants experience and ends in SpawnLoot, which rolls for a chest and then separately
 * for a crystal; rocks are tried only when both fail. Chests and rocks are added to the entity
 * manager, then textured, placed and tossed, while a crystal gets no toss.
 */
#include "world/objects/Loot.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

#include "base/Random.h"
#include "render/AnimationSheet.h"
#include "render/Sprite.h"
#include "world/EntityManager.h"
#include "world/PlayerState.h"
#include "world/WorldEffects.h"
#include "world/creatures/Creature.h"
#include "world/objects/Crystal.h"
#include "world/objects/Movable.h"
#include "world/objects/ObjectCommon.h"
#include "world/objects/TreasureChest.h"

namespace {

constexpr float kLootDepth = 20.0f;

// A toss out of the creature: 120 to 180 each way, each sign at random.
Vec3 Toss() {
    float v[2];
    for (float& c : v) {
        c = static_cast<float>(Random::Range(120, 180));
        if (Random::Range(0, 1) == 1) {
            c = -c;
        }
    }
    return Vec3(v[0], v[1], 0.0f);
}

void DropChest(const Vec3& position, float lootTag, int32_t level, uint8_t elite) {
    AnimationSheet* sheet = GetSheet("Textures/creatures/treasure.png", 16, 16, false);
    auto* chest = new TreasureChest(kLootDepth, level, elite);
    gEntityManager->Add(chest);
    chest->SetTexture(sheet);
    if (Sprite* s = chest->GetSprite()) {
        s->SetFrame(chest->item.BaseType, false);
    }
    chest->SetPosition(position);
    // Keeps the tag's bits instead of its value: 1.0 is stored as 0x3F800000, not as 1.
    chest->item.LootTag = std::bit_cast<uint32_t>(lootTag);
    if (Sprite* s = chest->GetSprite()) {
        Orientation turned;
        turned.FromAngle(180.0f);
        s->SetOrientation(turned);
    }
    chest->SetVelocity(Toss());
}

void DropCrystal(const Vec3& position) {
    Crystal* crystal = gEntityManager->SpawnCrystal(0.0f);
    crystal->SetTexture(GetSheet("Textures/crystals.png", 2, 2, false));
    crystal->SetPosition(position);
    bool fire = Random::Range(0, 1) == 0;
    if (Sprite* s = crystal->GetSprite()) {
        // The frame decides the type that Crystal::GetTypeId reports and fireKind decides what the
        // hero receives, so the two must agree.
        s->SetFrame(fire ? 2 : 3, false);
    }
    crystal->fireKind = fire ? 1.0f : 0.0f;
    crystal->heatSource = 0.0f;
}

void DropRocks(const Vec3& position) {
    // Six of the nine possible draws are zero or below and leave no rock; the rest give one to
    // three.
    int count = Random::Range(-5, 3);
    for (int i = 0; i < count; ++i) {
        auto* rock = new Movable(kLootDepth);
        gEntityManager->Add(rock);
        rock->SetTexture(GetSheet("Textures/rock.png", 1, 1, false));
        rock->SetPosition(position);
        rock->SetVelocity(Toss());
    }
}

}  // namespace

void SpawnLoot(const Vec3& position, float lootTag, int32_t level, uint8_t elite) {
    if (!gEntityManager) {
        return;
    }
    float bonus = gPlayerState ? gPlayerState->EquipmentBonus.Bonus14 : 0.0f;
    // A sum of saved items may be NaN, which std::clamp lets through to the int: no bonus then.
    if (std::isnan(bonus)) {
        bonus = 0.0f;
    }
    // The bonus comes from saved items: keep the sum within what an int holds.
    float raw = elite ? bonus * 0.75f + 75.0f : bonus * 0.17f + 17.0f;
    // Without a bonus the chance is 17, or 75 for an elite; an elite with a bonus of 100 reaches
    // 150, and then every roll passes.
    int chance = static_cast<int>(std::clamp(raw, -1e6f, 1e6f));
    bool dropped = false;
    if (Random::Range(0, 100) < chance) {
        DropChest(position, lootTag, level, elite);
        dropped = true;
    }
    // Five of the 21 possible rolls give a crystal, whether or not a chest fell.
    if (Random::Range(0, 20) < 5) {
        DropCrystal(position);
        dropped = true;
    } else if (!dropped) {
        DropRocks(position);
    }
    objects::PlaySample(kLootSound);
    objects::ParticleBurst(position, dropped ? 0xFFFF00FFu : 0xFFFFFFFFu, "Textures/sparkle.png", 1.5f,
                           false);
}

void GrantDefeatReward(Creature& creature, const Vec3& position, int32_t creatureLevel) {
    creature.speechCooldown = 2.5f;
    // The set keeps the address of a field inside the creature, so the entry is good only while
    // the creature exists.
    SpeechCooldowns.insert(&creature.speechCooldown);
    const Vec3& at = creature.position;
    Effects().FloatingLine(Vec3(at.x, at.y + 50.0f, at.z), "Friend Saved!", 3.0f,
                           "Textures/gui/bubblecloud.png", 3);
    objects::PlaySample(kFriendSavedSound);
    // A creature's health comes from its level file: its worth is held to what an int can take.
    const float worth = static_cast<float>(creatureLevel) * 0.35f + 25.0f + creature.maxHealth * 0.01f;
    // Level 10 with 500 health is worth 33.5, cut to 33, so the player gets 29 to 37. Infinity and
    // NaN count as 0, and the cap leaves room for the extra 4 in an int32_t.
    int32_t xp = Random::Range(-4, 4) +
                 (std::isfinite(worth) ? static_cast<int32_t>(std::clamp(worth, 0.0f, 1.0e9f)) : 0);
    Effects().FloatingLine(at, std::to_string(xp), 3.0f, nullptr, 0);
    if (gPlayerState) {
        gPlayerState->AddExperience(xp);
    }
    SpawnLoot(position, 1.0f, creatureLevel, creature.elite ? 1 : 0);
}
