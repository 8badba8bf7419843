#pragma once
#include <cstdint>
#include <vector>

#include "base/VecMath.h"
#include "world/charms/CharmTable.h"
#include "world/creatures/Creature.h"

enum class AIState : int { Fire = 0, Chase = 1, Wander = 2, Idle = 3, Flee = 4 };

// The corner of the 128-unit navigation cell holding a world point; false for a point that is
// not finite or too far out to be a cell, which then stands in no cell at all.
bool CellOf(const Vec3& p, int& cx, int& cy);

// A level record's range as a whole radius: negative, non-finite and huge values would hang or
// overflow the searches around it.
int ClampRange(float range);
// Resistances beyond 0..1 would turn damage into healing.
float ClampResistance(float r);

// A creature that thinks: it asks the path service for paths and follows them, scales with its
// level, may turn elite, and runs its kind's Think every step.
class AICreature : public Creature {
  public:
    explicit AICreature(float depth);
    ~AICreature() override;

    int GetCategory() override { return kCategoryHostile; }
    bool OnCollide(Entity* other) override;
    void Update(float dt) override;

    virtual void SetLevel(int level);
    virtual void TryBecomeElite();
    virtual void Think(float dt) = 0;

    void RequestPath(float x, float y, float z);
    // Drops the current path and stops. A request already out stays with the service; its answer
    // is taken when it comes.
    void ResetAI();
    void SetResistances(float cold, float heat);

    // Whether a request of this creature is queued or searching in the path service.
    bool RequestLive() const { return requestLive; }

    bool contactNow = false;
    bool contactLastStep = false;
    bool repathRequested = false;
    bool pathPending = false;
    Vec3 pathGoal;
    std::vector<Vec3> pathPoints;
    int pathPointCount = 0;
    int pathStatus = -1;
    int* pathSlot = nullptr;
    int lastWalkableCell[2] = {0, 0};
    bool skipPaths = false;
    int32_t attackCharm = ICE_SHARD;
    int level = 0;

  protected:
    // The common part of every kind's level rule.
    void ScaleForLevel(int level);
    // Casts attackCharm at the target; the cooldown it returns, 0 when nothing was cast.
    float CastAt(Entity* target);
    // Random offsets away from the hero until one is walkable; false after 22 unwalkable ones.
    bool FleeSearch(int range);
    // Random points within range of home until one is walkable, then a path there; at most 21
    // draws. False when none was walkable; the last point drawn is left in lastX, lastY.
    bool WanderDraw(const Vec3& home, int range, int& lastX, int& lastY);

  private:
    // Cleared once an answer came back or the request was withdrawn.
    bool requestLive = false;
};

// The hero distance the creatures judge by: the sum of the axis distances.
float HeroDistance(const Vec3& p);
// The unit vector from p to the hero, zero when there is no hero or it is at p.
Vec3 TowardHero(const Vec3& p);
void PlayCreatureSound(int id);
