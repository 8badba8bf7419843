/*
 * Turns a charm id into a cast that makes projectiles and returns the cooldown before the next
 * one. CastFunctionOf finds the function in a table built at compile time. A cast first checks its
 * pointers and target, then passes HeroGate, and only then aims, spawns, sets up the projectile
 * and plays its sound. HeroGate both tests and charges the hero's temperature, so whatever else
 * can refuse a cast has to come before it. The sign of the result tells UseCharm whether the cast
 * happened and which complaint to show.
 */
#include "world/charms/CharmCasting.h"

#include <cmath>

#include "base/Hooks.h"
#include "base/Random.h"
#include "base/SoundId.h"
#include "render/AnimationSheet.h"
#include "render/Sprite.h"
#include "world/EntityManager.h"
#include "world/PhysicsBody.h"
#include "world/PlayerState.h"
#include "world/creatures/Creature.h"
#include "world/effects/FloatingText.h"
#include "world/effects/Projectile.h"

namespace {

// Vectors no longer than this count as having no direction, which keeps Normalize and the
// divisions below away from lengths near zero.
constexpr float kNoDirection = 1e-6f;
// A cast sound that ignores the caster's sound timer.
constexpr float kEveryCast = -1.0f;

// A hero without a player state has no temperature to test, so HeroGate lets it through free, like
// a creature.
bool CastByHero(const Creature* caster) {
    return caster->isHero && gPlayerState;
}

// The hero's temperature test and cost; creatures always pass and pay nothing.
bool HeroGate(const Creature* caster, bool warm, float threshold, float cost) {
    if (!CastByHero(caster)) {
        return true;
    }
    float t = gPlayerState->Temperature;
    // The negated comparisons refuse a temperature exactly at the threshold, and a NaN one too.
    // With a warm threshold of 0.05, 0.05 is refused and 0.06 passes.
    if (warm ? !(t > threshold) : !(t < threshold)) {
        return false;
    }
    // The cost is signed: warm charms pass a negative one and cold charms a positive one. The test
    // looks only at the threshold, so a temperature smaller than the cost still passes.
    gPlayerState->AddTemperature(cost);
    return true;
}

// GetCategory is not const, which is why the caster is taken as non-const here and in the
// functions that call this.
bool HostileCast(Creature* caster) {
    return !(caster->isHero || caster->GetCategory() == kCategoryFriend);
}

// Gives a unit vector in every case: a facing that is too short, or whose length is NaN, becomes
// +x.
Vec3 Facing(const Creature* caster) {
    Vec3 f = caster->GetFacing();
    if (!(f.Length() > kNoDirection)) {
        return Vec3(1.0f, 0.0f, 0.0f);
    }
    f.Normalize();
    return f;
}

// Ahead of (k > 0) or behind the caster by k of its drawn cell width.
Vec3 SpawnPoint(const Creature* caster, float k) {
    // Stays 0 without a sprite or sheet, which puts the shot at the caster's own position. With a
    // cell 64 wide at scale 1, k = 0.72 starts it 46.08 units ahead.
    float cell = 0.0f;
    if (const Sprite* s = caster->GetSprite(); s && s->sheet) {
        cell = s->sheet->cellWidth * s->scale[0];
    }
    const Vec3& f = caster->GetFacing();
    const Vec3& p = caster->position;
    return Vec3(p.x + f.x * k * cell, p.y + f.y * k * cell, p.z + f.z * k * cell);
}

// Toward the target; a target at the very caster, or none, gives the caster's facing.
Vec3 Aim(const Creature* caster, Entity* target) {
    if (target) {
        if (const Vec3* at = target->GetPosition()) {
            Vec3 d(at->x - caster->position.x, at->y - caster->position.y, at->z - caster->position.z);
            float length = d.Length();
            // A NaN length already fails the first comparison; isfinite also keeps out an infinite
            // one, which would divide the direction down to nothing.
            if (length > kNoDirection && std::isfinite(length)) {
                return Vec3(d.x / length, d.y / length, d.z / length);
            }
        }
    }
    return Facing(caster);
}

// Shifts each axis by a multiple of 0.02, at most 0.16, and makes the result unit length again.
// The whole shift is at most about 0.28 long, so it cannot cancel a unit direction; the length
// test matters for other input.
Vec3 Jittered(const Vec3& d) {
    float jx = static_cast<float>(Random::Range(-8, 8)) * 0.02f;
    float jy = static_cast<float>(Random::Range(-8, 8)) * 0.02f;
    float jz = static_cast<float>(Random::Range(-8, 8)) * 0.02f;
    Vec3 j(d.x + jx, d.y + jy, d.z + jz);
    if (!(j.Length() > kNoDirection)) {
        return d;
    }
    j.Normalize();
    return j;
}

void Play(int id) {
    if (gHooks.PlaySample) {
        gHooks.PlaySample(id);
    }
}

// A sound with a timer plays only once the caster's last one has run out, so rapid casts do
// not stack it.
void CastSound(Creature* caster, int id, float timer) {
    // This path neither reads nor sets the caster's timer, so it does not delay that caster's
    // timed sounds.
    if (timer == kEveryCast) {
        Play(id);
        return;
    }
    // Creature::Update counts this timer down. Fire breath recasts every 0.08 with a sound timer
    // of 1.4, so about one cast in eighteen is heard.
    if (caster->castSoundTimer <= 0.0f) {
        Play(id);
        caster->castSoundTimer = timer;
    }
}

// The common start of a shot: one depth step below the caster, on the caster's side, placed and
// textured. It uses the entity manager unchecked, so CanCast must have passed; the cast sets the
// remaining fields.
Projectile* Shot(Creature* caster, const char* sheetPath, const Vec3& at) {
    Projectile* p = gEntityManager->SpawnProjectile(caster->depth - 1.0f, HostileCast(caster));
    p->SetPosition(at);
    p->SetTexture(GetSheet(sheetPath, 1, 1, false));
    return p;
}

// Has to run before HeroGate and Shot, which dereference the caster and the manager.
bool CanCast(Creature* caster) {
    return caster && gEntityManager;
}

// What differs between the breaths. The initialisers below are positional, so a reordered field
// must be reordered in each of them.
struct Breath {
    const char* sheet;
    bool warm;
    bool jitter;
    int strongOneIn;  // the strong damage when Random::Range(0, strongOneIn) is 0
    float strong;
    float weak;
    float heat;
    StatusEffectCallback status;
    int sound;
    float soundTimer;
    float cooldown;
};

float CastBreath(Creature* caster, Entity* target, const Breath& b) {
    if (!CanCast(caster)) {
        return 0.0f;
    }
    // Warm needs more than 0.01 and adds -10.51; cold needs less than -0.01 and adds 10.51.
    // UseCharm compares the temperature before and after to choose the equipment bonus.
    if (!HeroGate(caster, b.warm, b.warm ? 0.01f : -0.01f, b.warm ? -10.51f : 10.51f)) {
        // UseCharm reads 0 as too cold and a negative value as too hot, so the two refusals must
        // stay distinct.
        return b.warm ? 0.0f : kColdRefusal;
    }
    Vec3 d = Aim(caster, target);
    if (b.jitter) {
        d = Jittered(d);
    }
    Projectile* p = Shot(caster, b.sheet, SpawnPoint(caster, 0.72f));
    p->life = 0.42f;
    p->damage = Random::Range(0, b.strongOneIn) == 0 ? b.strong : b.weak;
    p->stopsOnHit = false;
    p->bouncesOffWalls = true;
    p->heat = b.heat;
    p->statusEffect = b.status;
    p->SetDirection(d);
    CastSound(caster, b.sound, b.soundTimer);
    return b.cooldown;
}

struct Shard {
    const char* sheet;
    int castSound;
    float soundTimer;
};

// The shards of the warm kind: fire shard, spine and rock.
Projectile* CastWarmShard(Creature* caster, Entity* target, const Shard& s) {
    // The short circuit keeps an invalid cast from reaching the gate. Null stands for both
    // failures, and the callers turn it into 0.
    if (!CanCast(caster) || !HeroGate(caster, true, 0.05f, -0.05f)) {
        return nullptr;
    }
    Vec3 d = Aim(caster, target);
    Projectile* p = Shot(caster, s.sheet, SpawnPoint(caster, 0.5f));
    p->hitSound = kSoundFireFlesh;
    p->wallSound = kSoundFireRock;
    // A default that CastFireShard overwrites; spine and rock keep it.
    p->heat = 0.0f;
    p->SetDirection(d);
    CastSound(caster, s.castSound, s.soundTimer);
    return p;
}

}  // namespace

float CastFireBreath(Creature* caster, Entity* target, int32_t) {
    return CastBreath(caster, target,
                      {"Textures/firebreath.png", true, true, 8, 0.3f, 0.15f, 0.05f, nullptr,
                       kSoundFireBreath, 1.4f, 0.08f});
}

float CastBubbleBreath(Creature* caster, Entity* target, int32_t) {
    return CastBreath(caster, target,
                      {"Textures/bubble.png", true, true, 8, 0.5f, 0.25f, 0.05f, nullptr, kSoundBubblePopLoop,
                       1.0f, 0.12f});
}

// Damage and heat are negative for cold, as in Creature::TakeDamage, which sets a negative amount
// against the cold resistance.
float CastIceBreath(Creature* caster, Entity* target, int32_t) {
    return CastBreath(caster, target,
                      {"Textures/icebreath.png", false, false, 7, -0.5f, -0.23f, -0.07f, FreezeIceBreath,
                       kSoundIceBreath, 2.5f, 0.08f});
}

// Many ids in kCastRows share this cast, so a change here changes all of them.
float CastFireShard(Creature* caster, Entity* target, int32_t) {
    Projectile* p = CastWarmShard(caster, target, {"Textures/fireshard.png", kSoundExplosion2, 0.35f});
    if (!p) {
        return 0.0f;
    }
    p->heat = static_cast<float>(Random::Range(7, 15));
    return 0.35f;
}

float CastSpine(Creature* caster, Entity* target, int32_t) {
    return CastWarmShard(caster, target, {"Textures/spine.png", kSoundIceFlesh, kEveryCast}) ? 0.35f : 0.0f;
}

float CastRock(Creature* caster, Entity* target, int32_t) {
    return CastWarmShard(caster, target, {"Textures/rock.png", kSoundIceFlesh, kEveryCast}) ? 0.35f : 0.0f;
}

float CastIceShard(Creature* caster, Entity* target, int32_t) {
    if (!CanCast(caster)) {
        return 0.0f;
    }
    // Kept apart from the pointer check because this refusal returns the cold value.
    if (!HeroGate(caster, false, -0.05f, 0.05f)) {
        return kColdRefusal;
    }
    Vec3 d = Aim(caster, target);
    Projectile* p = Shot(caster, "Textures/iceshard.png", SpawnPoint(caster, 0.5f));
    // A lighter ball: density 0.75 rather than 5.
    if (p->Physics()) {
        p->Physics()->SetMassScale(0.15f);
    }
    p->heat = -static_cast<float>(Random::Range(7, 20));
    p->statusEffect = FreezeIceShard;
    p->hitSound = kSoundIceFlesh;
    p->wallSound = kSoundIceRock;
    p->SetDirection(d);
    CastSound(caster, kSoundIcicleR, kEveryCast);
    return 0.55f;
}

float CastStaticDischarge(Creature* caster, Entity*, int32_t) {
    if (!CanCast(caster)) {
        return 0.0f;
    }
    // Tested once before the loop, so the hero pays for the whole volley and not for each shot.
    if (!HeroGate(caster, true, 0.05f, -0.05f)) {
        return 0.0f;
    }
    for (const Vec3& compass : CompassDirections) {
        Projectile* p = Shot(caster, "Textures/static.png", caster->position);
        p->speed = 100.0f;
        p->life = 3.0f;
        p->bouncesOffWalls = true;
        p->heat = 0.0f;
        p->hitSound = kSoundElectric1;
        p->wallSound = kSoundElectric3;
        // A copy, because Normalize works in place and the compass entries are const.
        Vec3 d = compass;
        d.Normalize();
        p->SetDirection(d);
    }
    CastSound(caster, kSoundElectric1, 0.75f);
    return 0.75f;
}

float CastClaws(Creature* caster, Entity* target, int32_t) {
    // Claws appear on the target itself, so its position is needed, and it is checked before the
    // gate can charge for it.
    const Vec3* at = target ? target->GetPosition() : nullptr;
    if (!CanCast(caster) || !at) {
        return 0.0f;
    }
    if (!HeroGate(caster, true, 0.05f, -0.05f)) {
        return 0.0f;
    }
    Projectile* p = Shot(caster, "Textures/claws.png", *at);
    p->speed = 0.0f;
    p->life = 0.4f;
    p->fadeTime = 0.4f;
    p->heat = 0.0f;
    p->hitSound = kSoundNoseButt;
    p->wallSound = kSoundNoseButt;
    p->SetDirection(Vec3(0.0f, 0.0f, 1.0f));
    CastSound(caster, kSoundNoseButt, 0.35f);
    return 0.35f;
}

float CastIceWall(Creature* caster, Entity* target, int32_t) {
    if (!CanCast(caster)) {
        return 0.0f;
    }
    // A wall needs no target; asked at one it makes nothing.
    if (target) {
        // Returned before the gate, so nothing is spent. Being positive, it counts as a cast in
        // UseCharm: a tiny cooldown and no complaint.
        return 0.01f;
    }
    if (!HeroGate(caster, false, -1.0f, 1.0f)) {
        return kColdRefusal;
    }
    // Shot would place the projectile before giving it a sheet, so the wall is spawned directly.
    Projectile* p = gEntityManager->SpawnProjectile(caster->depth - 1.0f, !caster->isHero);
    p->SetTexture(GetSheet("Textures/iceblock.png", 1, 1, false));
    // Turned before it is placed; it keeps that point for its whole life.
    if (Sprite* s = p->GetSprite()) {
        Orientation half;
        half.FromAngle(180.0f);
        s->SetOrientation(half);
    }
    p->SetPosition(SpawnPoint(caster, -0.6f));
    p->speed = 0.0f;
    p->MakeStatic();
    p->solidToOthers = true;
    p->stopsOnHit = false;
    p->life = 3.0f;
    p->damage = 0.0f;
    p->heat = -3.0f;
    CastSound(caster, kSoundIceForm, kEveryCast);
    return 5.0f;
}

namespace {

struct CastRow {
    CharmId id;
    CastFunction cast;
};

constexpr CastRow kCastRows[] = {
    {FIRE_BREATH, CastFireBreath},
    {ICE_BREATH, CastIceBreath},
    {LAVA_BURST, CastFireShard},
    {ICE_WALL, CastIceWall},
    {FIRE_BALL, CastFireShard},
    {ICE_SHARD, CastIceShard},
    {HEAT_SHIELD, CastFireShard},
    {NOVA_BLAST, CastFireShard},
    {HIBERNATION_BLOCK, CastFireShard},
    {SMOKY_DISCHARGE, CastFireShard},
    {STONE_SKIN, nullptr},
    {NOSE_BUTT, CastFireShard},
    {ICE_FORM, CastFireShard},
    {LAVA_FORM, CastFireShard},
    {BUBBLE_BREATH, CastBubbleBreath},
    {STATIC_DISCHARGE, CastStaticDischarge},
    {MELEE_ATTACK, CastClaws},
    {POISON_DISCHARGE, CastFireShard},
    {COLD_DISCHARGE, CastFireShard},
    {FIRE_DISCHARGE, CastFireShard},
    {SPINE_ATTACK, CastSpine},
    {ROCK_ATTACK, CastRock},
    {HOMING_ICE, CastFireShard},
    {HOMING_FIRE, CastFireShard},
};
// A charm id added without a row here, or with its row out of order, stops the build.
static_assert(RowCount(kCastRows) == kCharmCount);
static_assert(RowsInIdOrder(kCastRows));
static_assert(kCastRows[kEmptyCharm].cast == nullptr);

constexpr std::array<CastFunction, kCharmCount> CastColumn() {
    std::array<CastFunction, kCharmCount> column{};
    for (const CastRow& row : kCastRows) {
        column[row.id] = row.cast;
    }
    return column;
}

}  // namespace

// The initialiser is a constant expression, so the table is filled before any dynamic
// initialisation runs.
const std::array<CastFunction, kCharmCount> CharmCastTable = CastColumn();

CastFunction CastFunctionOf(int32_t charm) {
    // The range test must precede the indexing: UseCharm passes -1 for an invalid slot and gets
    // null back.
    if (charm < 0 || charm >= kCharmCount || charm == kEmptyCharm) {
        return nullptr;
    }
    return CharmCastTable[charm];
}
