/*
 * Gives the creature kinds their stats, tints, charms and behaviour, builds most of them from a
 * type id, and assigns their sheets and frame runs. Most kinds think by calling Prologue, which
 * handles defeat and hovering and advances thinkTimer, and then acting on aiState; the friend and
 * the food fish do this groundwork themselves. States hand over by setting the next state and
 * often a starting thinkTimer, so a value written in one state shortens or lengthens the wait in
 * the next. NewCreatureKind only constructs: level, home and appearance are set by separate calls.
 */
#include "world/creatures/Kinds.h"

#include <cmath>

#include "base/Hooks.h"
#include "base/Random.h"
#include "base/Services.h"
#include "base/SoundId.h"
#include "render/AnimationSheet.h"
#include "render/Renderer.h"
#include "render/Sprite.h"
#include "render/SpriteBatch.h"
#include "world/NavGraph.h"
#include "world/PhysicsBody.h"
#include "world/PlayerState.h"
#include "world/WorldMouse.h"
#include "world/objects/Loot.h"

namespace {

constexpr float kAimThreshold = 0.98f;
constexpr float kBarDepthOffset = 0.01f;
constexpr float kBarBackDepthOffset = 0.005f;
constexpr float kFriendHealth = 500.0f;

const uint32_t kMantaTints[3] = {0xFFFFDCFFu, 0xFFFFDCDCu, 0xFFDCDCFFu};
const uint32_t kCommonTints[3] = {0xFFFFFFDCu, 0xFFFFFFFFu, 0xFFDCDCFFu};
const uint32_t kTurtleTints[3] = {0xFFFFDCDCu, 0xFFFFDCC8u, 0xFFFFFFFFu};

// Whether a kind's first Think has preloaded its sheets, by type id.
bool preloaded[kSaveTypeCount] = {};

// Called on every think step, so the flag makes the loading happen once per type id, when the
// first creature of that type thinks. The range test keeps an unknown type id from indexing
// outside the array.
void Preload(int typeId, bool iceShard) {
    if (typeId < 0 || typeId >= kSaveTypeCount || preloaded[typeId]) {
        return;
    }
    preloaded[typeId] = true;
    GetSheet("Textures/score_composite.png", 8, 2, false);
    if (iceShard) {
        GetSheet("Textures/iceshard.png", 1, 1, false);
    }
}

Vec3 Rounded(const Vec3& p) {
    return Vec3(std::nearbyint(p.x), std::nearbyint(p.y), 0.0f);
}

// The attack charm of a level below 20: one of three, by two draws.
int32_t LevelCharm(int l, int32_t first, int32_t second, int32_t third) {
    // Both ends of a draw can come up. At level 4 the first draw spans 16 to 20, so one value in
    // five gives the first charm; the second spans 1 to 11, where 11 gives the second charm. At
    // level 0 the first draw is always 20 and cannot give the first charm. From level 5 on the
    // second draw spans 5 to 11.
    int r1 = Random::Range(20 - l, 20);
    if (r1 == 19) {
        return first;
    }
    int r2 = Random::Range(l < 5 ? 5 - l : 5, 11);
    return r2 == 11 ? second : third;
}

// Health and maxHealth start equal, so the life bar begins full. Code that changes one of them
// later has to keep the ratio in mind, because LifeBarFrame divides one by the other.
void SetStats(Creature& c, const char* name, float health, float speed, float turnRate, float thrust,
              bool swimsWhileTurning, float cold, float heat) {
    c.name = name;
    c.health = health;
    c.maxHealth = health;
    c.speed = speed;
    c.turnRate = turnRate;
    c.thrust = thrust;
    c.swimsWhileTurning = swimsWhileTurning;
    c.coldResistance = cold;
    c.heatResistance = heat;
}

}  // namespace

// --- shared ---

CreatureKind::CreatureKind(float d, float r, int idleLow, int idleHigh) : AICreature(d) {
    // The bounds are tenths of a second: 300 to 400 gives an idle wait of 30 to 40 seconds. The
    // draw is made per creature, so neighbours of one kind do not all wake on the same step.
    idleInterval = static_cast<float>(Random::Range(idleLow, idleHigh)) * 0.1f;
    range = ClampRange(r);
    if (AnimationSheet* bars = GetSheet("Textures/LifeComposite.png", 8, 1, false)) {
        // Both bars come from one sheet, with frame 0 as the back and the other frames as fill. If
        // the sheet is not available both pointers stay null, which is why the code that uses them
        // tests them first.
        lifeBar = CreateSprite(Vec3(), bars);
        lifeBar->SetFrame(1, false);
        lifeBar->position.z = depth + kBarDepthOffset;
        lifeBar->ApplyDepth();
        lifeBarBack = CreateSprite(Vec3(), bars);
        lifeBarBack->SetFrame(0, false);
        lifeBarBack->position.z = depth + kBarBackDepthOffset;
        lifeBarBack->ApplyDepth();
    }
}

CreatureKind::~CreatureKind() {
    lifeBar.reset();
    lifeBarBack.reset();
}

void CreatureKind::UseBarSheet(const char* file) {
    AnimationSheet* bars = GetSheet(file, 8, 1, false);
    if (!bars) {
        return;
    }
    // Swaps the sheet under the existing sprites instead of making new ones, so their position,
    // depth and scale survive. The frame is set again so that it is taken from the new sheet.
    for (Sprite* s : {lifeBar.get(), lifeBarBack.get()}) {
        if (s) {
            int frame = s->frame;
            s->sheet = bars;
            s->SetFrame(frame, false);
        }
    }
}

bool CreatureKind::OnCollide(Entity* other) {
    // The hero swims through a defeated creature.
    if (health <= 0.0f && other && other->GetCategory() == kCategoryHero) {
        return false;
    }
    return AICreature::OnCollide(other);
}

// Maps health to frames 1 (full) to 7 (empty). With 45 of 80 left, 6 * 45 / 80 is 3.375, which
// rounds to 3 and gives frame 4. The test on maxHealth avoids a division by zero and shows the
// empty bar.
int CreatureKind::LifeBarFrame() const {
    if (!(maxHealth > 0.0f)) {
        return 7;
    }
    return 7 - static_cast<int>(std::nearbyint(6.0f * health / maxHealth));
}

void CreatureKind::QueueBars(bool back) {
    // The bars sit half a sheet cell from the creature's centre along y. The cell height is taken
    // unscaled, so shrinking a creature does not pull its bars closer.
    float half = sprite && sprite->sheet ? sprite->sheet->cellHeight * 0.5f : 0.0f;
    Vec3 at(position.x, position.y + half, 0.0f);
    SpriteBatch* batch = RendererInstance ? RendererInstance->GetSpriteBatch() : nullptr;
    if (back && lifeBarBack) {
        lifeBarBack->SetPosition(at);
        if (batch) {
            batch->AddSorted(lifeBarBack.get());
        }
    }
    if (lifeBar) {
        lifeBar->SetPosition(at);
        if (batch) {
            batch->AddSorted(lifeBar.get());
        }
    }
}

bool CreatureKind::Render() {
    bool drawn = Creature::Render();
    // Bars are queued only for a living creature whose body was drawn, so they disappear together
    // with a culled or defeated one.
    if (drawn && health > 0.0f) {
        if (lifeBar) {
            lifeBar->SetFrame(LifeBarFrame(), false);
        }
        QueueBars(true);
    }
    return drawn;
}

// The bars copy the sprite's own scale after the base call has run, instead of using s directly.
// Without a sprite there is nothing to copy and they keep their size.
void CreatureKind::SetScale(float s) {
    Creature::SetScale(s);
    if (!sprite) {
        return;
    }
    for (Sprite* bar : {lifeBar.get(), lifeBarBack.get()}) {
        if (bar) {
            bar->SetScaleRaw(sprite->scale[0], sprite->scale[1]);
        }
    }
}

Entity* CreatureKind::HeroEntity() const {
    return gPlayerState ? gPlayerState->Hero : nullptr;
}

bool CreatureKind::LeftHeld() const {
    return gServices && gServices->IsMouseButtonHeld(0);
}

// Runs at the start of a think step and returns the distance to the hero. The caller must read
// thinkTimer after this call, because the step's time is added here.
float CreatureKind::Prologue(float dt, float hoverRange) {
    int type = GetTypeId();
    Preload(type, type == SAVE_PENGUIN1 || type == SAVE_AITOWER);
    // DefeatWith clears rewardPending, which keeps the reward from being granted again on the
    // following steps while the defeated creature goes on thinking.
    if (rewardPending && health < 0.0f) {
        Defeat();
    }
    float d = HeroDistance(position);
    // Hovering needs the hero within hoverRange and the cursor within 64 units of the creature.
    // While the button is held, UseCharm is called again on each step.
    if (d < hoverRange && gPlayerState) {
        Vec3 m(WorldMouse.x - position.x, WorldMouse.y - position.y, WorldMouse.z - position.z);
        if (m.Length() < 64.0f) {
            gPlayerState->OnHoverEntity(this);
            if (LeftHeld()) {
                gPlayerState->UseCharm(this);
            }
        }
    }
    thinkTimer += dt;
    return d;
}

// From level 20 on no charm is drawn and attackCharm keeps the value it already has.
void CreatureKind::ScaleWithCharms(int l, int32_t first, int32_t second, int32_t third) {
    ScaleForLevel(l);
    if (l < 20) {
        attackCharm = LevelCharm(l, first, second, third);
    }
}

void CreatureKind::DefeatWith(float shrink) {
    GrantDefeatReward(*this, position, level);
    SetScale(shrink);
    rewardPending = false;
}

// The tint is drawn anew on each call, so giving a creature a new home can also change its colour.
// A kind with a fixed colour has to set it after this.
void CreatureKind::HomeAt(const Vec3& p, const uint32_t tints[3]) {
    SetPositionKeepHome(p);
    home = p;
    ResetAI();
    int t = Random::Range(0, 2);
    if (sprite) {
        sprite->SetColor(tints[t]);
    }
}

// The result of the draw is ignored: a creature that finds no spot still counts as wandering until
// WanderStep times it out. IdleDue has zeroed thinkTimer just before, so that time is counted from
// here.
void CreatureKind::WanderSearch() {
    aiState = AIState::Wander;
    int x = 0;
    int y = 0;
    WanderDraw(home, range, x, y);
}

// Asks for a path to the hero's current position and sets how soon the chase decides again.
// ChaseHeld waits until thinkTimer passes 1.0, so a start of 0.4 means about 0.6 seconds and a
// start of 0 a full second; a path still pending can stretch the wait to 5 seconds on the timer.
void CreatureKind::ChaseStep(float timer) {
    ResetAI();
    aiState = AIState::Chase;
    Vec3 goal = Rounded(gPlayerState ? gPlayerState->HeroPosition : Vec3());
    RequestPath(goal.x, goal.y, 0.0f);
    thinkTimer = timer;
}

// True means the chase step has nothing more to do: either the creature is defeated and has been
// sent to Idle, or the hold of one second is not over yet.
bool CreatureKind::ChaseHeld(float t) {
    if (health <= 0.0f) {
        aiState = AIState::Idle;
        return true;
    }
    return t <= 1.0f;
}

// Near the hero an idle creature decides every half second; from 4200 units on it waits out its
// whole idleInterval, so distant creatures do little work. The timer is zeroed only when the wait
// is over.
bool CreatureKind::IdleDue(float d, float t) {
    if (!((d < 4200.0f && t > 0.5f) || t > idleInterval)) {
        return false;
    }
    thinkTimer = 0.0f;
    return true;
}

// Kinds that pass spotsHero as false wander for the full time even with the hero close by; the
// others break off for a chase within 600 units.
void CreatureKind::WanderStep(float d, float t, float wanderFor, bool spotsHero) {
    if (spotsHero && d < 600.0f && health > 0.0f) {
        ResetAI();
        aiState = AIState::Chase;
    } else if (t > wanderFor) {
        aiState = AIState::Idle;
    }
}

// Both steps are needed: a stopped creature takes its next waypoint when there is one, so leaving
// the queue filled would set it moving again.
void CreatureKind::StopMoving() {
    waypoints.clear();
    moveState = MoveState::Stopped;
}

// --- lobster, bear, jellyfish ---

void ChasingKind::Think(float dt) {
    float d = Prologue(dt, 900.0f);
    float t = thinkTimer;
    // A hero within 250 units overrides whatever the creature was doing, including the wait for a
    // path, because the path test is the other branch of this condition. The 0.8 seconds keep it
    // from returning to Fire right after a cast.
    if (aiState != AIState::Fire && health > 0.0f && d < 250.0f) {
        if (t > 0.8f) {
            ResetAI();
            aiState = AIState::Fire;
        }
    } else if (pathPending && t < 5.0f) {
        return;
    }
    switch (aiState) {
        case AIState::Fire:
            busy = true;
            if (health <= 0.0f || d > 4100.0f) {
                aiState = AIState::Idle;
                return;
            }
            // The creature holds still while attacking. FireStep then belongs to the kind: it
            // aims, casts and chooses the next state, and leaving the state unchanged means trying
            // again on the next step.
            StopMoving();
            FireStep(d, dt);
            return;
        case AIState::Chase:
            if (ChaseHeld(t)) {
                return;
            }
            if (ChaseEngages(d)) {
                ResetAI();
                OnChaseEngage();
                aiState = AIState::Fire;
                return;
            }
            // One draw in sixteen breaks off the chase. Idle starts at 0.4, so with the hero
            // within 4200 units it is due about 0.1 seconds later and chooses afresh between
            // engaging and wandering.
            if (Random::Range(0, 15) == 0) {
                aiState = AIState::Idle;
                thinkTimer = 0.4f;
            } else {
                ChaseStep(0.4f);
            }
            return;
        case AIState::Wander:
            WanderStep(d, t, 11.0f, false);
            return;
        case AIState::Idle:
            if (!IdleDue(d, t)) {
                return;
            }
            // The engage distance is twice the creature's own range, so a range of 400 reacts to a
            // hero closer than 800. What engaging means is left to the kind's IdleEngage.
            if (d < 2.0f * static_cast<float>(range) && health > 0.0f) {
                IdleEngage();
            } else {
                WanderSearch();
            }
            return;
        case AIState::Flee:
            return;
    }
}

LavaLobster::LavaLobster(float d, float r) : ChasingKind(d, r, 300, 400) {
    SetStats(*this, "Lava Lobster", 80.0f, 75.0f, 340.0f, 15000.0f, true, 0.0f, 0.7f);
}

void LavaLobster::SetLevel(int l) {
    ScaleWithCharms(l, FIRE_DISCHARGE, FIRE_BALL, MELEE_ATTACK);
}

void LavaLobster::SetHome(const Vec3& p) {
    HomeAt(p, kCommonTints);
}

void LavaLobster::FireStep(float d, float dt) {
    if (d > 250.0f) {
        aiState = AIState::Chase;
        return;
    }
    // The cast waits until SteerToward reports that the heading is reached, so a lobster facing
    // away spends several steps turning. Zeroing the timer then paces the attacks: with the hero
    // still close, Think allows the next Fire after 0.8 seconds.
    if (SteerToward(TowardHero(position), dt, turnRate, kAimThreshold, false, nullptr)) {
        CastAt(HeroEntity());
        thinkTimer = 0.0f;
        aiState = AIState::Chase;
    }
}

PolarBear::PolarBear(float d, float r) : ChasingKind(d, r, 300, 400) {
    SetStats(*this, "Polar Bear", 180.0f, 140.0f, 340.0f, 15000.0f, false, 0.7f, 0.0f);
}

void PolarBear::SetLevel(int l) {
    // The same charm fills the first two places, so MELEE_ATTACK comes up only when both draws of
    // LevelCharm miss.
    ScaleWithCharms(l, HOMING_ICE, HOMING_ICE, MELEE_ATTACK);
}

void PolarBear::SetHome(const Vec3& p) {
    HomeAt(p, kCommonTints);
}

void PolarBear::FireStep(float d, float dt) {
    if (d > 190.0f) {
        aiState = AIState::Chase;
        // Starting at 1.1 is already past the one second hold of ChaseHeld, so the chase can act
        // on the very next step.
        thinkTimer = 1.1f;
        return;
    }
    // A melee bear strikes without turning first; with another charm it has to face the hero
    // before casting. The timer of 0.3 set afterwards leaves about half a second until Think's 0.8
    // second limit lets it attack again.
    if (attackCharm != MELEE_ATTACK &&
        !SteerToward(TowardHero(position), dt, turnRate, kAimThreshold, false, nullptr)) {
        return;
    }
    CastAt(HeroEntity());
    PlayCreatureSound(kSoundBear1);
    thinkTimer = 0.3f;
    aiState = AIState::Chase;
}

bool PolarBear::ChaseEngages(float d) const {
    return (d < 250.0f && attackCharm != MELEE_ATTACK) || d < 190.0f;
}

void PolarBear::OnChaseEngage() {
    PlayCreatureSound(kSoundBear2);
}

void PolarBear::IdleEngage() {
    ResetAI();
    thinkTimer = 1.1f;
    aiState = AIState::Chase;
}

void PolarBear::Defeat() {
    DefeatWith(0.7f);
    PlayCreatureSound(kSoundBear3);
}

ElectricJellyfish::ElectricJellyfish(float d, float r) : ChasingKind(d, r, 300, 400) {
    SetStats(*this, "Electric Jellyfish", 110.0f, 60.0f, 130.0f, 15000.0f, true, 0.85f, 0.0f);
}

void ElectricJellyfish::SetLevel(int l) {
    ScaleWithCharms(l, STATIC_DISCHARGE, STATIC_DISCHARGE, ICE_BREATH);
}

void ElectricJellyfish::SetHome(const Vec3& p) {
    HomeAt(p, kCommonTints);
}

void ElectricJellyfish::FireStep(float d, float dt) {
    if (d > 250.0f) {
        aiState = AIState::Chase;
        return;
    }
    // With STATIC_DISCHARGE the jellyfish casts at once, whatever its heading. With another charm
    // it first turns its back: a hero along +x makes it steer toward -x, and the cast waits until
    // that heading is reached.
    if (attackCharm != STATIC_DISCHARGE) {
        Vec3 away = TowardHero(position);
        away = Vec3(-away.x, -away.y, -away.z);
        if (!SteerToward(away, dt, turnRate, kAimThreshold, false, nullptr)) {
            return;
        }
    }
    CastAt(HeroEntity());
    PlayCreatureSound(kSoundSquid1);
    thinkTimer = 0.0f;
    aiState = AIState::Chase;
}

// Goes straight to Fire without a chase first. Idle can engage from as far as twice the range, and
// FireStep then hands over to Chase when the hero is beyond 250 units.
void ElectricJellyfish::IdleEngage() {
    PlayCreatureSound(kSoundSquid1);
    ResetAI();
    aiState = AIState::Fire;
}

void ElectricJellyfish::Defeat() {
    DefeatWith(0.7f);
    PlayCreatureSound(kSoundJelly2);
}

// --- manta, penguin ---

void KeepingKind::Flee() {
    // When no escape is found the timer is not restarted, so the Flee state tries again as soon as
    // its 0.75 seconds have passed, or on the next step if they already have.
    if (FleeSearch(range)) {
        thinkTimer = 0.0f;
    }
}

// One state machine serves both kinds; GetRules supplies the distances, the timers and the choice
// of sounds. Unlike ChasingKind, a hero close by does not cut short the wait for a pending path.
void KeepingKind::Think(float dt) {
    const Rules rules = GetRules();
    float d = Prologue(dt, 900.0f);
    float t = thinkTimer;
    if (pathPending && t < 5.0f) {
        return;
    }
    switch (aiState) {
        case AIState::Fire:
            busy = true;
            if (health <= 0.0f || d > rules.giveUp) {
                aiState = AIState::Idle;
            } else {
                StopMoving();
                // Beyond fleeWithin the creature aims and casts; at or inside it, it gives up the
                // attack and swims away, which is how these kinds keep their distance.
                if (d > rules.fleeWithin) {
                    if (SteerToward(TowardHero(position), dt, turnRate, kAimThreshold, false, nullptr)) {
                        CastAt(HeroEntity());
                        thinkTimer = 0.0f;
                        aiState = AIState::Chase;
                        if (!rules.penguinSounds) {
                            PlayCreatureSound(kSoundManta);
                        }
                    }
                } else {
                    aiState = AIState::Flee;
                    if (rules.penguinSounds) {
                        PlayCreatureSound(kSoundPenguin1);
                    }
                    Flee();
                }
            }
            // No attack run clears busy for these kinds: leaving the step does.
            if (aiState != AIState::Fire) {
                busy = false;
            }
            return;
        case AIState::Flee: {
            if (t <= 0.75f) {
                return;
            }
            if (rules.penguinSounds) {
                PlayCreatureSound(kSoundPenguin2);
            }
            Vec3 toward = TowardHero(position);
            // The dot product is positive while the creature still faces the hero's side. Facing
            // (1, 0) with the hero toward (0.6, 0.8) gives 0.6, so at under 150 units it flees
            // again; once it has turned away or gained distance it returns to Fire.
            if (d < 150.0f && facing.x * toward.x + facing.y * toward.y + facing.z * toward.z > 0.0f) {
                Flee();
            } else {
                ResetAI();
                aiState = AIState::Fire;
            }
            return;
        }
        case AIState::Chase:
            if (ChaseHeld(t)) {
                return;
            }
            if (d < static_cast<float>(range)) {
                if (!rules.penguinSounds) {
                    PlayCreatureSound(kSoundManta);
                }
                ResetAI();
                aiState = AIState::Fire;
            } else if (Random::Range(0, 15) == 0) {
                thinkTimer = rules.chaseTimer;
                aiState = AIState::Idle;
            } else {
                ChaseStep(rules.chaseTimer);
            }
            return;
        case AIState::Wander:
            WanderStep(d, t, rules.wanderFor, true);
            return;
        case AIState::Idle:
            if (!IdleDue(d, t)) {
                return;
            }
            if (d < rules.engageTimes * static_cast<float>(range) && health > 0.0f) {
                ResetAI();
                if (rules.penguinSounds) {
                    PlayCreatureSound(kSoundPenguin1);
                }
                aiState = AIState::Fire;
            } else {
                WanderSearch();
            }
            return;
    }
}

FrozenManta::FrozenManta(float d, float r) : KeepingKind(d, r, 300, 400) {
    SetStats(*this, "Frozen Manta", 80.0f, 100.0f, 90.0f, 15000.0f, true, 0.5f, 0.0f);
}

void FrozenManta::SetLevel(int l) {
    // SPINE_ATTACK fills the first and third places, so COLD_DISCHARGE needs the first draw to
    // miss and the second to hit.
    ScaleWithCharms(l, SPINE_ATTACK, COLD_DISCHARGE, SPINE_ATTACK);
}

void FrozenManta::SetHome(const Vec3& p) {
    HomeAt(p, kMantaTints);
}

FrozenPenguin::FrozenPenguin(float d, float r) : FrozenPenguin(d, r, 300, 400) {}

// Takes the idle bounds as parameters so that a derived kind can keep the penguin's stats and
// charms and still idle on a different rhythm.
FrozenPenguin::FrozenPenguin(float d, float r, int idleLow, int idleHigh)
    : KeepingKind(d, r, idleLow, idleHigh) {
    SetStats(*this, "Frozen Penguin", 80.0f, 140.0f, 340.0f, 15000.0f, false, 0.7f, 0.0f);
}

void FrozenPenguin::SetLevel(int l) {
    ScaleWithCharms(l, ICE_SHARD, ICE_SHARD, ROCK_ATTACK);
}

void FrozenPenguin::SetHome(const Vec3& p) {
    HomeAt(p, kCommonTints);
}

void FrozenPenguin::Defeat() {
    PlayCreatureSound(Random::Range(0, 1) == 0 ? kSoundPenguin3 : kSoundPenguin5);
    DefeatWith(0.6f);
    // Only the default name is replaced, so a penguin that was given a name of its own keeps it
    // after defeat.
    if (name == "Frozen Penguin") {
        name = "Penguin";
    }
}

// --- turtle ---

DragonTurtle::DragonTurtle(float d, float r) : CreatureKind(d, r, 300, 400) {
    SetStats(*this, "Dragon Turtle", 210.0f, 70.0f, 140.0f, 15000.0f, false, 0.0f, 0.23f);
}

void DragonTurtle::SetLevel(int l) {
    ScaleWithCharms(l, FIRE_DISCHARGE, FIRE_BREATH, FIRE_BREATH);
}

void DragonTurtle::SetHome(const Vec3& p) {
    HomeAt(p, kTurtleTints);
}

void DragonTurtle::Think(float dt) {
    float d = Prologue(dt, 900.0f);
    float t = thinkTimer;
    if (pathPending && t < 5.0f) {
        return;
    }
    switch (aiState) {
        case AIState::Fire:
            // The cooldown runs down only in the Fire state, so time spent chasing or idling does
            // not shorten it.
            attackCooldown -= dt;
            if (health <= 0.0f || d > 1100.0f) {
                aiState = AIState::Idle;
                return;
            }
            StopMoving();
            if (d < 350.0f) {
                if (!SteerToward(TowardHero(position), dt, turnRate, kAimThreshold, false, nullptr)) {
                    return;
                }
                if (attackCooldown <= 0.0f) {
                    // The next cast waits half of the time that CastAt returns. The turtle stays
                    // in Fire meanwhile and keeps facing the hero.
                    attackCooldown = 0.5f * CastAt(HeroEntity());
                }
                busy = true;
                // Prologue has added dt to the timer and this takes off four, so it falls by three
                // times the elapsed time: from the 2.5 set by the chase, an aimed turtle attacks
                // for about 0.83 seconds. While it is still turning, the return above is taken and
                // the timer grows instead.
                thinkTimer -= 4.0f * dt;
                if (thinkTimer < 0.0f) {
                    thinkTimer = 0.0f;
                    aiState = AIState::Chase;
                }
            } else {
                PlayCreatureSound(kSoundTurtle1);
                busy = false;
                thinkTimer = 0.0f;
                aiState = AIState::Chase;
            }
            return;
        case AIState::Chase:
            if (ChaseHeld(t)) {
                return;
            }
            if (d < 250.0f) {
                ResetAI();
                PlayCreatureSound(kSoundTurtle2);
                thinkTimer = 2.5f;
                busy = true;
                aiState = AIState::Fire;
            } else if (Random::Range(0, 15) == 0) {
                thinkTimer = 0.0f;
                aiState = AIState::Idle;
            } else {
                ChaseStep(0.0f);
            }
            return;
        case AIState::Wander:
            WanderStep(d, t, 9.0f, true);
            return;
        case AIState::Idle:
            if (!IdleDue(d, t)) {
                return;
            }
            // Three distances decide: under 350 the turtle attacks at once, under 800 it chases,
            // and farther out it wanders. A defeated turtle skips the attack, and ChaseHeld sends
            // it back to Idle.
            if (d < 350.0f && health > 0.0f) {
                ResetAI();
                busy = true;
                aiState = AIState::Fire;
                PlayCreatureSound(Random::Range(0, 1) == 0 ? kSoundTurtle1 : kSoundTurtle2);
                thinkTimer = 0.0f;
            } else if (d < 800.0f) {
                aiState = AIState::Chase;
            } else {
                WanderSearch();
            }
            return;
        case AIState::Flee:
            return;
    }
}

// --- anemone ---

AngryAnenome::AngryAnenome(float d, float r, float interval) : CreatureKind(d, r, 300, 400) {
    name = "Angry Anenome";
    health = maxHealth = 80.0f;
    skipPaths = true;
    fireInterval = interval;
}

// Draws no charm: the anemone has the same attack at every level, and only its scaling changes.
void AngryAnenome::SetLevel(int l) {
    ScaleForLevel(l);
    attackCharm = SPINE_ATTACK;
}

void AngryAnenome::SetHome(const Vec3& p) {
    // The position is written directly. A parked sphere has no ODE body and is moved with
    // MoveParked; an unparked one is placed first and parked afterwards.
    position = p;
    // The sphere it was made with stays, parked at home as a fixed collider.
    if (phys) {
        if (phys->IsParked()) {
            phys->MoveParked(p);
        } else {
            phys->SetPosition(p);
            phys->SetParked(true);
        }
    }
    home = p;
    ResetAI();
}

void AngryAnenome::Think(float dt) {
    float d = Prologue(dt, static_cast<float>(range));
    float t = thinkTimer;
    if (aiState == AIState::Fire) {
        if (health <= 0.0f || d > 1100.0f) {
            aiState = AIState::Idle;
            return;
        }
        Vec3 toward = TowardHero(position);
        // The anemone faces the hero at once, without a turn rate. With the hero exactly on top of
        // it there is no direction to take, and the old facing stays.
        if (toward.Length() > 0.0f) {
            facing = toward;
        }
        CastAt(HeroEntity());
        // Each Fire state makes a single cast. Idle then waits fireInterval if the hero is within
        // 2200 units, or idleInterval otherwise, and returns to Fire only for a hero closer than
        // 800.
        aiState = AIState::Idle;
        thinkTimer = 0.0f;
    } else if (aiState == AIState::Idle) {
        if (!((d < 2200.0f && t > fireInterval) || t > idleInterval)) {
            return;
        }
        thinkTimer = 0.0f;
        if (d < 800.0f && health > 0.0f) {
            aiState = AIState::Fire;
        }
    }
}

// --- friend ---

FriendPenguin::FriendPenguin(float d, float r) : FrozenPenguin(d, r, 100, 200) {
    // These replace the stats set by the FrozenPenguin constructor, which has already run; the
    // penguin's turn rate, thrust and resistances remain.
    health = maxHealth = kFriendHealth;
    speed = 200.0f;
    conversationId = -1;
    UseBarSheet("Textures/LifeComposite2.png");
}

bool FriendPenguin::OnCollide(Entity* other) {
    // Only the scenery's heading test; the kind's contact rules make no sense for a friend.
    if (other && other->GetCategory() == kCategoryScenery) {
        return Creature::OnCollide(other);  // NOLINT(bugprone-parent-virtual-call)
    }
    return false;
}

void FriendPenguin::SetHome(const Vec3& p) {
    FrozenPenguin::SetHome(p);
    if (sprite) {
        // Has to follow the penguin's SetHome, which has just given the sprite a random tint.
        sprite->SetColor(kFriendTint);
    }
}

void FriendPenguin::Update(float dt) {
    // The phase advances 6.5 radians per second, so the bobbing repeats after a little under one
    // second. Going back to zero after a full turn keeps the value small.
    bobPhase += dt * 6.5f;
    if (bobPhase > 6.283185f) {
        bobPhase = 0.0f;
    }
    // The friend follows the hero directly and asks for no paths.
    Creature::Update(dt);  // NOLINT(bugprone-parent-virtual-call)
    Think(dt);
}

bool FriendPenguin::Render() {
    // Its own bars, drawn by friendMode, in place of the hostile kinds'.
    if (!Creature::Render()) {  // NOLINT(bugprone-parent-virtual-call)
        return false;
    }
    if (friendMode == 0) {
        if (lifeBar && sprite) {
            // The scale is set again on each frame because the question mark of mode 1 uses the
            // same sprite with a scale of its own.
            lifeBar->SetScaleRaw(sprite->scale[0], sprite->scale[1]);
            lifeBar->SetFrame(LifeBarFrame(), false);
        }
        QueueBars(true);
        return true;
    }
    if (friendMode == 1 && lifeBar) {
        AnimationSheet* mark = GetSheet("Textures/QuestionMark.png", 1, 1, false);
        if (mark) {
            lifeBar->sheet = mark;
            lifeBar->SetFrame(0, false);
        }
        // The mark pulses between 0.18 and 0.26; while the friend is pressed it grows by half, to
        // between 0.27 and 0.39.
        float s = 0.22f + 0.04f * std::sin(bobPhase);
        if (pressed) {
            s *= 1.5f;
        }
        lifeBar->SetScale(s, s);
        float cell = sprite && sprite->sheet ? sprite->sheet->cellHeight : 0.0f;
        lifeBar->SetPosition(Vec3(position.x, position.y + 0.3f * cell, 0.0f));
        if (RendererInstance && RendererInstance->GetSpriteBatch()) {
            RendererInstance->GetSpriteBatch()->AddSorted(lifeBar.get());
        }
    }
    return false;
}

void FriendPenguin::Think(float dt) {
    Preload(SAVE_FRIEND_PENGUIN, true);
    if (friendMode == 1) {
        // Health is refilled on each step in this mode, so damage taken in between does not add
        // up.
        health = kFriendHealth;
    }
    PlayerState* player = gPlayerState;
    float d = HeroDistance(position);
    bool held = LeftHeld();
    if (d < 600.0f && player) {
        Vec3 m(WorldMouse.x - position.x, WorldMouse.y - position.y, WorldMouse.z - position.z);
        if (m.Length() < 35.0f) {
            player->OnHoverEntity(this);
            ForceMoveTo(player->HeroPosition);
            // A click is a hold followed by a release, both over the friend. The release opens the
            // conversation once, as dialogueOpened blocks a second time. Releasing elsewhere
            // clears pressed further down; that test has to come later, or it would wipe the press
            // before it is recognised here.
            if (held) {
                pressed = true;
            } else if (pressed && friendMode == 1 && !dialogueOpened) {
                dialogueOpened = true;
                player->UseCharm(this);
                pressed = false;
            } else {
                pressed = false;
            }
        }
        if (!held) {
            pressed = false;
        }
    }
    thinkTimer += dt;
    float t = thinkTimer;

    Creature* target = player ? player->LastTarget : nullptr;
    // Without a living target both parts stay at 5000, so their sum of 10000 fails the 700 and 800
    // tests below and no attack starts.
    float tx = 5000.0f;
    float ty = 5000.0f;
    Vec3 toward;
    if (target && target->health > 0.0f) {
        Vec3* at = target->GetPosition();
        Vec3 v(at->x - position.x, at->y - position.y, at->z - position.z);
        float length = v.Length();
        if (length > 0.0f) {
            toward = Vec3(v.x / length, v.y / length, v.z / length);
        }
        // The reach is measured as the sum of both axes: a target 500 across and 300 along counts
        // as 800, although it is only about 583 away in a straight line.
        tx = std::fabs(at->x - position.x);
        ty = std::fabs(at->y - position.y);
    }

    switch (aiState) {
        case AIState::Fire:
            if (!target || health <= 0.0f || d > 800.0f) {
                aiState = AIState::Chase;
                thinkTimer = 0.8f;
            } else if (friendMode != 0) {
                aiState = AIState::Idle;
                thinkTimer = 0.0f;
            } else {
                busy = true;
                StopMoving();
                if (tx + ty < 700.0f) {
                    if (SteerToward(toward, dt, turnRate, kAimThreshold, false, nullptr)) {
                        CastAt(target);
                        aiState = AIState::Chase;
                        thinkTimer = 0.0f;
                    }
                } else {
                    aiState = AIState::Chase;
                    thinkTimer = 0.9f;
                }
            }
            // Without an attack run only leaving the step frees it to follow again.
            if (aiState != AIState::Fire) {
                busy = false;
            }
            return;
        case AIState::Chase: {
            if (health <= 0.0f || friendMode != 0) {
                aiState = AIState::Idle;
                return;
            }
            if (t <= 1.1f) {
                return;
            }
            if (tx + ty < 800.0f && d < 800.0f) {
                aiState = AIState::Fire;
                return;
            }
            if (d <= 250.0f) {
                return;
            }
            Creature* hero = player ? player->Hero : nullptr;
            // Heads for the place the hero is swimming to, not for where it is, so the friend does
            // not trail behind. The random offset of up to 64 units on each axis keeps it from
            // aiming at exactly the same point.
            Vec3 goal = hero ? hero->moveTarget : (player ? player->HeroPosition : Vec3());
            float ox = static_cast<float>(Random::Range(-64, 64));
            float oy = static_cast<float>(Random::Range(-64, 64));
            MoveTo(Vec3(goal.x + ox, goal.y + oy, goal.z));
            aiState = AIState::Chase;
            // Chase acts once the timer passes 1.1, so starting at 0.4 gives a new movement order
            // about every 0.7 seconds while the hero is more than 250 units away.
            thinkTimer = 0.4f;
            return;
        }
        case AIState::Idle:
            if (d >= 2200.0f && t <= idleInterval) {
                return;
            }
            // A friend in mode 0 starts following as soon as the hero is within 2200 units,
            // without waiting for idleInterval. In mode 1 it stays where it is and drifts by up to
            // 10 units per axis at each interval.
            if (friendMode == 0) {
                aiState = AIState::Chase;
            }
            if (t <= idleInterval) {
                return;
            }
            if (friendMode == 1) {
                float ox = static_cast<float>(Random::Range(-10, 10));
                float oy = static_cast<float>(Random::Range(-10, 10));
                ForceMoveTo(Vec3(position.x + ox, position.y + oy, position.z));
            }
            thinkTimer = 0.0f;
            return;
        case AIState::Wander:
        case AIState::Flee:
            return;
    }
}

// --- food fish ---

FoodFish::FoodFish(float d, float r, float respawn) : AICreature(d) {
    SetStats(*this, "Red Snapper", 100.0f, 165.3f, 300.5f, 15000.0f, true, 0.0f, 0.0f);
    range = ClampRange(r);
    respawnTime = respawn;
    idleInterval = static_cast<float>(Random::Range(300, 400)) * 0.1f;
}

void FoodFish::SetHome(const Vec3& p) {
    SetPositionKeepHome(p);
    home = p;
    ResetAI();
}

bool FoodFish::OnCollide(Entity* other) {
    if (eaten || !other) {
        return false;
    }
    int category = other->GetCategory();
    if (category == kCategoryHero) {
        PlayerState* player = gPlayerState;
        Creature* hero = player ? player->Hero : nullptr;
        if (player && hero && player->LevelRunning) {
            Vec3 rel(position.x - player->HeroPosition.x, position.y - player->HeroPosition.y,
                     position.z - player->HeroPosition.z);
            const Vec3& f = hero->GetFacing();
            // The fish is eaten only when it lies ahead of the hero: 30 units straight ahead gives
            // 30, directly beside gives 0. The contact returns false in either case, and eaten
            // blocks a second helping until the fish is back.
            if (rel.x * f.x + rel.y * f.y + rel.z * f.z > 0.5f) {
                eaten = true;
                respawnTimer = respawnTime;
                player->ChangeHealth(35.0f, position, 0);
            }
        }
        return false;
    }
    if (category == kCategoryScenery) {
        float knock = knockTimer;
        bool contact = Creature::OnCollide(other);  // NOLINT(bugprone-parent-virtual-call)
        // Puts back the knock time from before the contact, so touching scenery does not leave the
        // fish knocked.
        knockTimer = knock;
        return contact;
    }
    return false;
}

bool FoodFish::Render() {
    if (eaten) {
        return false;
    }
    if (!Creature::Render()) {
        return false;
    }
    PlayerState* player = gPlayerState;
    Creature* hero = player ? player->Hero : nullptr;
    float s = 1.1f;
    if (player && hero && sprite) {
        float dx = position.x - player->HeroPosition.x;
        float dy = position.y - player->HeroPosition.y;
        float d2 = dx * dx + dy * dy;
        const Vec3& f = hero->GetFacing();
        float ahead = dx * f.x + dy * f.y + (position.z - player->HeroPosition.z) * f.z;
        if (d2 < 9300.0f && ahead > 0.5f) {
            // Shrinks the fish as it nears the hero's front; the factor is 1 / 9300, so the scale
            // meets 1.1 at the edge. At 50 units it is 2500 / 9300 * 1.1, about 0.3.
            s = d2 * 0.0001075269f * 1.1f;
        }
    }
    if (sprite) {
        sprite->SetScale(s, s);
    }
    return true;
}

void FoodFish::FleeSearchHere() {
    if (FleeSearch(range)) {
        thinkTimer = 0.0f;
    }
}

void FoodFish::Wander() {
    fishState = AIState::Wander;
    int x = 0;
    int y = 0;
    // Unlike the other kinds, which stay in Wander when the draw fails, the fish is removed.
    if (!WanderDraw(home, range, x, y)) {
        // Nowhere to swim: the fish goes; its last request is withdrawn when it is deleted.
        RequestPath(static_cast<float>(x), static_cast<float>(y), 0.0f);
        Kill();
    }
}

void FoodFish::Think(float dt) {
    PlayerState* player = gPlayerState;
    float d = HeroDistance(position);
    if (eaten) {
        // Coming back needs both the timer to run out and the hero to be more than 800 units from
        // where the fish was eaten. SetHome then moves it, so the distance is measured again
        // before the step goes on.
        respawnTimer -= dt;
        if (respawnTimer > 0.0f) {
            return;
        }
        if (d <= 800.0f) {
            return;
        }
        if (sprite) {
            sprite->SetScale(1.3f, 1.3f);
        }
        eaten = false;
        SetHome(home);
        fishState = AIState::Idle;
        d = HeroDistance(position);
    }
    if (d < 900.0f && player) {
        Vec3 m(WorldMouse.x - position.x, WorldMouse.y - position.y, WorldMouse.z - position.z);
        if (m.Length() < 64.0f) {
            player->OnHoverEntity(this);
        }
    }
    thinkTimer += dt;
    float t = thinkTimer;
    if (pathPending && t < 5.0f) {
        return;
    }
    bool running = player && player->LevelRunning;
    // The fish runs on fishState and not on aiState, so code that sets aiState from outside does
    // not steer it.
    switch (fishState) {
        case AIState::Flee: {
            if (!running) {
                fishState = AIState::Idle;
                thinkTimer = 0.0f;
                return;
            }
            if (t <= 0.75f) {
                return;
            }
            Vec3 toward = TowardHero(position);
            // Flees again only if the hero is within 400 units and the fish still faces its side;
            // a fish already heading away calms down to Idle.
            if (d < 400.0f && facing.x * toward.x + facing.y * toward.y + facing.z * toward.z > 0.0f) {
                FleeSearchHere();
            } else {
                ResetAI();
                fishState = AIState::Idle;
            }
            return;
        }
        case AIState::Wander:
            if (d < 600.0f && running) {
                fishState = AIState::Flee;
                FleeSearchHere();
            } else if (t > 7.0f) {
                fishState = AIState::Idle;
            }
            return;
        case AIState::Idle:
            if (!((d < 1500.0f && t > 0.5f) || t > idleInterval)) {
                return;
            }
            thinkTimer = 0.0f;
            if (d < 600.0f && running) {
                fishState = AIState::Flee;
                FleeSearchHere();
            } else {
                Wander();
            }
            return;
        default:
            return;
    }
}

// --- making ---

CreatureKind* NewCreatureKind(int typeId, float depth, float range) {
    // The caller owns the returned object and has to handle null for other type ids. The anemone
    // and the food fish are not made here; their constructors take a third value.
    switch (typeId) {
        case SAVE_PENGUIN1:
            return new FrozenPenguin(depth, range);
        case SAVE_DTURTLE:
            return new DragonTurtle(depth, range);
        case SAVE_MANTA:
            return new FrozenManta(depth, range);
        case SAVE_FRIEND_PENGUIN:
            return new FriendPenguin(depth, range);
        case SAVE_LOBSTER:
            return new LavaLobster(depth, range);
        case SAVE_BEAR:
            return new PolarBear(depth, range);
        case SAVE_JELLY:
            return new ElectricJellyfish(depth, range);
        default:
            return nullptr;
    }
}

// --- appearance ---

namespace {

// The rows below and the fish entry in ApplyKindFrames are filled by position, so adding or moving
// a member means changing all of them.
struct Look {
    int typeId;
    const char* sheet;
    int columns, rows;
    bool square;
    int firstFrame, restFrame;
    int idleFirst, idleCount;
    float idleRate;
    int strokeFirst, strokeSecond, strokeCount;
    float strokeRate;
    int attackFirst, attackSecond, attackCount;
    float attackRate;
    bool attackHold;
};

// The SAVE_DTURTLE row reads: a sheet of 8 by 4 cells, starting and resting on frame 0, idling
// from frame 8 for 16 frames, strokes from 0 with count 23, and attacks from 24 with count 8 and
// the hold flag set.
const Look kLooks[] = {
    {SAVE_PENGUIN1, "Textures/creatures/penguin.tga", 8, 5, true, 0, 0, 1, 7, 0.8f, 11, 11, 17, 0.4f, -1, 29,
     11, 0.4f, false},
    {SAVE_FRIEND_PENGUIN, "Textures/creatures/penguin.tga", 8, 5, true, 0, 0, 1, 7, 0.8f, 11, 11, 17, 0.4f,
     -1, 29, 11, 0.4f, false},
    {SAVE_MANTA, "Textures/creatures/manta.tga", 8, 5, true, 0, 0, 1, 16, 0.3f, 0, 0, 24, 0.4f, -1, 29, 10,
     1.0f, false},
    {SAVE_DTURTLE, "Textures/creatures/turtlesprite.png", 8, 4, false, 0, 0, 8, 16, 0.3f, 0, 0, 23, 0.25f, 24,
     24, 8, 1.5f, true},
    {SAVE_LOBSTER, "Textures/creatures/lobster.tga", 8, 8, false, 43, 43, 43, 20, 0.25f, 0, 0, 22, 0.4f, 22,
     22, 20, 1.0f, false},
    {SAVE_BEAR, "Textures/creatures/polarbear.tga", 8, 14, true, 41, 40, 40, 40, 0.23f, 0, 0, 40, 0.18f, 80,
     80, 30, 0.3f, false},
    {SAVE_JELLY, "Textures/creatures/jellyfish.tga", 16, 16, true, 44, 44, 44, 23, 0.13f, 0, 0, 43, 0.13f, 67,
     67, 28, 0.5f, false},
};

const char* const kFishSpecies[7] = {"Red Snapper", "Emperor Angelfish", "Yellow Tang", "Butterfly Fish",
                                     "Sea Bass",    "Sailfin",           "Clownfish"};

}  // namespace

namespace {

const Look* LookOf(int type) {
    for (const Look& look : kLooks) {
        if (look.typeId == type) {
            return &look;
        }
    }
    return nullptr;
}

}  // namespace

void ApplyKindFrames(AICreature& c) {
    int type = c.GetTypeId();
    Look look{};
    if (type == SAVE_FISHFOOD1) {
        // The species is a row of the fish sheet: swimming on its first half, idling on the rest.
        int row = Random::Range(0, 6);
        // Each species takes 32 frames, two lines of the 16 column sheet. Row 2, the Yellow Tang,
        // starts at frame 64 and idles from 80. The row is drawn on each call, so a repeated call
        // can change the species.
        int d = 32 * row;
        c.name = kFishSpecies[row];
        look =
            Look{type, nullptr, 16, 16, false, d, d, d + 16, 16, 0.5f, d, d, 32, 2.0f, -1, 0, 0, 0.0f, false};
    } else if (const Look* found = LookOf(type)) {
        look = *found;
    } else {
        // A type without a row keeps its frames and sprite as they were.
        return;
    }
    if (Sprite* s = c.GetSprite()) {
        s->turned = true;
        s->SetFrame(look.firstFrame, false);
    }
    c.restFrame = look.restFrame;
    c.idleFirst = look.idleFirst;
    c.idleCount = look.idleCount;
    c.idleRate = look.idleRate;
    c.strokeFirst = look.strokeFirst;
    c.strokeSecond = look.strokeSecond;
    c.strokeCount = look.strokeCount;
    c.strokeRate = look.strokeRate;
    c.attackFirst = look.attackFirst;
    c.attackSecond = look.attackSecond;
    c.attackCount = look.attackCount;
    c.attackRate = look.attackRate;
    c.attackHold = look.attackHold;
}

void ApplyKindAppearance(AICreature& c) {
    int type = c.GetTypeId();
    if (type == SAVE_FISHFOOD1) {
        c.SetTexture(GetSheet("Textures/creatures/fishcomposite.tga", 16, 16, false));
    } else if (const Look* look = LookOf(type)) {
        c.SetTexture(GetSheet(look->sheet, look->columns, look->rows, look->square));
    }
    // Must follow SetTexture, which makes a new sprite at frame 0; applied earlier, the starting
    // frame and the turned flag would be lost with the old sprite.
    ApplyKindFrames(c);
}
