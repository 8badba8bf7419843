#pragma once
#include <memory>

#include "world/creatures/AICreature.h"

class Sprite;

// What every kind but the food fish shares: the life bars, the behaviour state and its timer,
// the home it wanders around and the defeat that runs once.
class CreatureKind : public AICreature {
  public:
    CreatureKind(float depth, float range, int idleLow, int idleHigh);
    ~CreatureKind() override;

    bool OnCollide(Entity* other) override;
    bool Render() override;
    void SetScale(float s) override;
    virtual void SetHome(const Vec3& p) = 0;

    // The fill frame the life bar shows at this health: 1 full, 7 nearly empty.
    int LifeBarFrame() const;

    std::unique_ptr<Sprite> lifeBarBack;
    std::unique_ptr<Sprite> lifeBar;
    AIState aiState = AIState::Idle;
    Vec3 home;
    float idleInterval = 0.0f;
    float thinkTimer = 0.0f;
    bool rewardPending = true;
    int range = 0;

  protected:
    // Preload, defeat, hover and click within hoverRange, the timer; returns the hero distance.
    float Prologue(float dt, float hoverRange);
    virtual void Defeat() = 0;
    // The level's health, then below level 20 the attack charm drawn among three.
    void ScaleWithCharms(int level, int32_t first, int32_t second, int32_t third);
    // Reward, shrink and bars; the kinds add their sounds around it.
    void DefeatWith(float shrink);
    void HomeAt(const Vec3& p, const uint32_t tints[3]);
    void WanderSearch();
    // A fresh path to the hero, then the timer set.
    void ChaseStep(float timer);
    // The chase waits a second between steps; a defeated creature stops chasing.
    bool ChaseHeld(float t);
    // Whether the idle wait is over (the hero near, or the interval gone); restarts the timer.
    bool IdleDue(float d, float t);
    // Back to idle after wanderFor; one that spots the hero within 600 chases instead.
    void WanderStep(float d, float t, float wanderFor, bool spotsHero);
    void StopMoving();
    // Places and queues both bars at the body.
    void QueueBars(bool back);
    void UseBarSheet(const char* file);
    Entity* HeroEntity() const;
    bool LeftHeld() const;
};

// The three chasers share one machine; the bear and the jellyfish vary it.
class ChasingKind : public CreatureKind {
  public:
    using CreatureKind::CreatureKind;
    void Think(float dt) override;

  protected:
    virtual void FireStep(float d, float dt) = 0;
    virtual bool ChaseEngages(float d) const { return d < 250.0f; }
    virtual void OnChaseEngage() {}
    virtual void IdleEngage() {
        ResetAI();
        aiState = AIState::Fire;
    }
};

class LavaLobster : public ChasingKind {
  public:
    LavaLobster(float depth, float range);
    int GetTypeId() override { return SAVE_LOBSTER; }
    void SetLevel(int level) override;
    void SetHome(const Vec3& p) override;

  protected:
    void FireStep(float d, float dt) override;
    void Defeat() override { DefeatWith(0.37f); }
};

class PolarBear : public ChasingKind {
  public:
    PolarBear(float depth, float range);
    int GetTypeId() override { return SAVE_BEAR; }
    void SetLevel(int level) override;
    void SetHome(const Vec3& p) override;

  protected:
    void FireStep(float d, float dt) override;
    bool ChaseEngages(float d) const override;
    void OnChaseEngage() override;
    void IdleEngage() override;
    void Defeat() override;
};

class ElectricJellyfish : public ChasingKind {
  public:
    ElectricJellyfish(float depth, float range);
    int GetTypeId() override { return SAVE_JELLY; }
    void SetLevel(int level) override;
    void SetHome(const Vec3& p) override;

  protected:
    void FireStep(float d, float dt) override;
    void IdleEngage() override;
    void Defeat() override;
};

// The manta and the penguin keep their distance: they fire from afar and flee when the hero
// comes close.
class KeepingKind : public CreatureKind {
  public:
    using CreatureKind::CreatureKind;
    void Think(float dt) override;

  protected:
    struct Rules {
        float giveUp;
        float fleeWithin;
        float wanderFor;
        float engageTimes;
        float chaseTimer;
        bool penguinSounds;
    };
    virtual Rules GetRules() const = 0;
    void Flee();
};

class FrozenManta : public KeepingKind {
  public:
    FrozenManta(float depth, float range);
    int GetTypeId() override { return SAVE_MANTA; }
    void SetLevel(int level) override;
    void SetHome(const Vec3& p) override;

  protected:
    Rules GetRules() const override { return {1100.0f, 80.0f, 4.0f, 1.0f, 0.0f, false}; }
    void Defeat() override { DefeatWith(0.75f); }
};

class FrozenPenguin : public KeepingKind {
  public:
    FrozenPenguin(float depth, float range);
    int GetTypeId() override { return SAVE_PENGUIN1; }
    void SetLevel(int level) override;
    void SetHome(const Vec3& p) override;

  protected:
    FrozenPenguin(float depth, float range, int idleLow, int idleHigh);
    Rules GetRules() const override { return {4100.0f, 180.0f, 8.0f, 2.0f, 0.4f, true}; }
    void Defeat() override;
};

class DragonTurtle : public CreatureKind {
  public:
    DragonTurtle(float depth, float range);
    int GetTypeId() override { return SAVE_DTURTLE; }
    void SetLevel(int level) override;
    void SetHome(const Vec3& p) override;
    void Think(float dt) override;

    float attackCooldown = 0.0f;

  protected:
    void Defeat() override { DefeatWith(0.6f); }
};

// A fixed tower: its sphere is parked at its home and it fires at the hero at an interval.
class AngryAnenome : public CreatureKind {
  public:
    AngryAnenome(float depth, float range, float fireInterval);
    int GetTypeId() override { return SAVE_AITOWER; }
    void SetLevel(int level) override;
    void SetHome(const Vec3& p) override;
    void Think(float dt) override;

    float fireInterval = 0.0f;

  protected:
    void Defeat() override { DefeatWith(0.6f); }
};

// A rescued penguin: waits with a question mark until the hero talks to it, then follows him and
// attacks what he last targeted.
class FriendPenguin : public FrozenPenguin {
  public:
    FriendPenguin(float depth, float range);
    int GetTypeId() override { return SAVE_FRIEND_PENGUIN; }
    int GetCategory() override { return kCategoryFriend; }
    bool OnCollide(Entity* other) override;
    void Update(float dt) override;
    bool Render() override;
    void Think(float dt) override;
    void SetHome(const Vec3& p) override;

    int friendMode = 1;
    bool pressed = false;
    bool dialogueOpened = false;
    float bobPhase = 0.0f;
};

// The friend's own colour over its hostile cousins' tints; the freeze effect puts it back.
constexpr uint32_t kFriendTint = 0xFFFFE080u;

// Edible fish: idles, wanders and flees the hero, is eaten from the front, and comes back at home
// once the hero has gone.
class FoodFish : public AICreature {
  public:
    FoodFish(float depth, float range, float respawnTime);
    int GetTypeId() override { return SAVE_FISHFOOD1; }
    int GetCategory() override { return kCategoryFoodFish; }
    bool OnCollide(Entity* other) override;
    bool Render() override;
    void Think(float dt) override;
    virtual void SetHome(const Vec3& p);

    AIState fishState = AIState::Idle;
    Vec3 home;
    float thinkTimer = 0.0f;
    int range = 0;
    float respawnTime = 0.0f;
    float respawnTimer = 0.0f;
    bool eaten = false;
    float idleInterval = 0.0f;

  private:
    void Wander();
    void FleeSearchHere();
};

// A new creature of a hostile kind but the anemone, or the friend, by its type id, not yet in
// the manager; null for any other id.
CreatureKind* NewCreatureKind(int typeId, float depth, float range);

// The frames and frame runs a level load gives each kind on the sheet it already has; the fish
// also gets its species. The anemone keeps its constructor's.
void ApplyKindFrames(AICreature& creature);
// The kind's sheet, then its frames.
void ApplyKindAppearance(AICreature& creature);
