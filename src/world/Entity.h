#pragma once
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/VecMath.h"

class Entity;
class Creature;
class EntityManager;

// What an entity is to a colliding partner (GetCategory).
enum EntityCategory : int {
    kCategoryCrystal = 0,
    kCategoryHero = 1,
    kCategoryHostile = 2,
    kCategoryScenery = 3,
    kCategoryEffect = 4,
    kCategoryFoodFish = 5,
    kCategoryTriggerZone = 6,
    kCategoryFloatingText = 7,
    kCategoryMovable = 8,
    kCategoryGateway = 9,
    kCategoryHeatVent = 10,
    kCategoryFriend = 11,
    kCategoryTreasureChest = 12,
};

// Entity type ids as level files store them (GetTypeId).
enum SaveType : int {
    SAVE_NONE = 0,
    SAVE_CRYSTAL_RED,
    SAVE_CRYSTAL_BLUE,
    SAVE_CRYSTAL_FIRE,
    SAVE_CRYSTAL_ICE,
    SAVE_PENGUIN1,
    SAVE_FISHFOOD1,
    SAVE_LEVEL_END_GOAL,
    SAVE_LEVEL_END_GROWTH,
    SAVE_LEVEL_END_EATS,
    SAVE_LEVEL_END_CLEARKILLS,
    SAVE_MOVABLE,
    SAVE_GATEWAY_CLAM,
    SAVE_GATEWAY_ICE,
    SAVE_GATEWAY_FIRE,
    SAVE_CUSTOM_DOODAD,
    SAVE_HEATVENT,
    SAVE_AITOWER,
    SAVE_SPAWNPOINT,
    SAVE_DTURTLE,
    SAVE_MANTA,
    SAVE_FRIEND_PENGUIN,
    SAVE_LOBSTER,
    SAVE_CUSTOM_REEF,
    SAVE_CUSTOM_REEF2,
    SAVE_CUSTOM_REEF3,
    SAVE_CUSTOM_TEMPLE1,
    SAVE_CUSTOM_TEMPLE2,
    SAVE_CUSTOM_TEMPLE3,
    SAVE_BEAR,
    SAVE_JELLY,
    SAVE_TREASURE,
    SAVE_CUSTOM_ICE1,
    SAVE_CUSTOM_ICE2,
    SAVE_CUSTOM_ICE3,
    SAVE_CUSTOM_ICE4,
};

constexpr int kSaveTypeCount = SAVE_CUSTOM_ICE4 + 1;

// The name of a type id, or null when it is not one (zones use ids outside the table).
const char* SaveTypeName(int typeId);

// State a status effect keeps while it runs; the entity owns it and frees it with the entity.
struct StatusState {
    virtual ~StatusState() = default;
};

// Phase 0 starts the effect (it may fill the slot) and returns its duration; 1 is a tick of dt
// seconds; 2 ends it and frees the state.
using StatusEffectCallback = float (*)(Creature* creature, int unused, std::unique_ptr<StatusState>* slot,
                                       int32_t phase, float dt);

struct StatusEffect {
    std::unique_ptr<StatusState> state;
    float remaining = 0.0f;
};

struct TriggerAction {
    int code = 0;
    std::string text;
};

// A scripted rule: when every condition holds, its actions run in order.
struct TriggerRecord {
    bool once = false;
    int fireCount = 0;
    std::vector<int> conditions;
    std::vector<TriggerAction> actions;

    bool IsReady(Entity& owner) const;
    void Fire(Entity& owner);
};

// Longest free text a block line may hold; a longer one fails the read.
constexpr int kMaxBlockText = 1023;
// Largest condition or action count a "t" line may give.
constexpr int kMaxTriggerCodes = 4096;

// The root of every game object.
class Entity {
  public:
    Entity() = default;
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    virtual void Save(std::ostream& out);
    // Reads until the "x" line; stops at the first failed read and leaves the stream failed.
    virtual void Load(std::istream& in);
    virtual int GetTypeId() { return SAVE_NONE; }
    virtual ~Entity();
    virtual int GetCategory() = 0;
    virtual bool OnCollide(Entity* other);
    virtual void Update(float dt);
    virtual bool Render() { return false; }
    virtual void SetDepth(float d) { depth = d; }
    virtual Vec3* GetPosition() = 0;
    virtual void Kill() {}
    virtual bool IsDead() { return false; }

    // Tests the trigger records every 0.1 to 0.2 s and fires the ready ones.
    void UpdateTriggers(float dt);

    // The health that condition 1 reads and action 1 clears: creatures point it at theirs.
    float* TriggerHealth() const { return triggerHealth; }

    std::string name;
    float depth = 0.0f;
    float triggerTimer = 0.0f;
    std::map<StatusEffectCallback, StatusEffect> statusEffects;
    std::vector<TriggerRecord> triggers;
    bool noElite = false;
    int questId = 0;
    int id = -1;

  protected:
    float* triggerHealth = nullptr;

  private:
    friend class EntityManager;
    // The manager whose draw set holds this entity; the destructor leaves it.
    EntityManager* drawSetOwner = nullptr;
};
