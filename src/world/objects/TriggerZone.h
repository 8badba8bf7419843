#pragma once
#include <memory>
#include <string>
#include <vector>

#include "base/VecMath.h"
#include "world/objects/PlacedObject.h"

class AnimationSheet;
class TriggerZone;

// Where a level-end zone leads: the text shown to the player, the level and its entry point.
struct LevelExitRequest {
    std::string text;
    std::string targetLevel;
    int entryId = 0;
};

// A zone's condition or action. touchingCreatureId is the id of the hostile creature that
// touched the zone in the last collision pass, or -1: an identity only, since that creature may
// be gone by now. A condition holds when it returns more than 0.
using ZoneCallback = float (*)(TriggerZone* zone, int touchingCreatureId, void* data);

// The built-in tests a zone runs, by bit.
enum ZoneFlag : int {
    kZoneClicked = 2,          // the hero touches it and the left button is let go over it
    kZoneHeroLeaves = 4,       // accepted, never fires
    kZoneCreatureEnters = 8,   // a hostile creature starts touching it
    kZoneCreatureLeaves = 16,  // accepted, never fires
    kZoneHeroNear = 0x20,      // at a periodic test, the hero is within heroDistance
    kZoneCountdown = 0x40,     // the countdown total runs out at a periodic test
};

// A circle in the level that runs its actions when a test passes: the whirlpool at the end of a
// level, the hidden zones that end it once the hero has grown or eaten enough.
class TriggerZone : public PlacedObject {
  public:
    static constexpr float kDepth = 44.0f;
    static constexpr int kDefaultTypeId = 129;

    TriggerZone(bool oneShot, float periodScale);
    ~TriggerZone() override;

    int GetTypeId() override { return typeId; }
    int GetCategory() override { return kCategoryTriggerZone; }
    bool OnCollide(Entity* other) override;
    void Update(float dt) override;
    // At its point, without its depth, while the hero is near.
    bool Render() override;
    // The threshold is the zone's own and lives as long as it.
    virtual void AddCondition(ZoneCallback callback, float threshold);
    // data is not the zone's.
    virtual void AddAction(ZoneCallback callback, void* data);
    // The picture follows at the next draw.
    void SetPosition(const Vec3& p) override;

    // Turns on built-in tests. 0x20 takes value as the hero distance, 0x40 as the countdown
    // total; the touch tests (bits up to 16) give the zone its sphere.
    void SetFlags(int bits, float value);
    // Never below 0.
    void SetRadius(float r);
    void SetTypeId(int t) { typeId = t; }
    void SetTexture(AnimationSheet* sheet);
    // The level-end action, leading where the request says; the zone keeps the request.
    void AddLevelEndAction(LevelExitRequest request);

    // What the level writer writes back: the zone's first exit request (null without one) and
    // its first condition's threshold (false without one).
    const LevelExitRequest* ExitRequest() const;
    bool FirstThreshold(float& out) const;

    void RunActions();
    void CompleteQuest();

    float Radius() const { return radius; }

    float countdown = 0.0f;
    float period = 0.0f;
    int flags = 0;
    float heroDistance = 0.0f;
    float countdownTotal = 0.0f;
    bool oneShot = false;
    bool heroTouching = false;
    int touchingCreatureId = -1;
    bool touchedNow = false;
    bool touchedBefore = false;
    int typeId = kDefaultTypeId;
    bool leftWasHeld = false;
    float spinAngle = 0.0f;
    // The zone has offered its exit. It never offers it again in this level: a player who was
    // not taken on (the target was refused or missing) plays on instead of meeting the panel
    // again at every step.
    bool exitOffered = false;

  private:
    struct Action {
        ZoneCallback callback;
        void* data;
    };
    struct Condition {
        ZoneCallback callback;
        float threshold;
        // Set once the condition has been seen not to hold. A hero who arrives already grown or
        // fed enough is not carried off before he has played the level.
        bool armed = false;
    };

    float radius = 64.0f;
    std::vector<Action> actions;
    std::vector<std::unique_ptr<Condition>> conditions;
    std::vector<std::unique_ptr<LevelExitRequest>> exitRequests;
};

// 1 once the hero's size has reached the threshold data points to.
float LevelEndGrowthCondition(TriggerZone* zone, int touchingCreatureId, void* data);
// 1 once the hero has eaten as many meals as data points to.
float LevelEndEatsCondition(TriggerZone* zone, int touchingCreatureId, void* data);
// Pauses the game and asks the level flow to show the exit of the request data points to.
float LevelEndAction(TriggerZone* zone, int touchingCreatureId, void* data);
