#pragma once
#include "base/VecMath.h"
#include "world/objects/PlacedObject.h"

class AnimationSheet;

// A loose object in the water: a rock, a gate key, a bubble of ice-life. It drifts and slows,
// bounces off scenery and gates, and the hero can carry it in his mouth and spit it out.
class Movable : public PlacedObject {
  public:
    static constexpr float kPickReach = 32.0f;
    static constexpr float kSpitSpeed = 420.0f;
    static constexpr float kDrag = 0.95f;
    static constexpr float kFadeTime = 3.0f;

    explicit Movable(float depth);

    // A drifting bubble or a key fading on a gate is gone within seconds: neither is written back
    // to the level, where it would come back as a loose object on every visit.
    int GetTypeId() override { return cruising || lifetime > 0.0f ? SAVE_NONE : SAVE_MOVABLE; }
    int GetCategory() override { return kCategoryMovable; }
    bool OnCollide(Entity* other) override;
    void Update(float dt) override;
    // Carried, at its depth wherever the hero is; loose, faded while the hero is near.
    bool Render() override;
    // Ignored while carried or released; sets the cruising speed to the length of v.
    virtual void SetVelocity(const Vec3& v);
    virtual void Use() {}
    // Given up to a gate at point: the object that stays there, or null when it fades away.
    virtual Movable* Release(const Vec3& point);

    // Frame 0 and a sphere of half the cell's diagonal; a null sheet leaves it unseen.
    void SetTexture(AnimationSheet* sheet);

    Vec3 velocity;
    bool heroTouched = false;
    bool carried = false;
    bool rightLatch = false;
    bool released = false;
    float cruiseSpeed = 0.0f;
    bool cruising = false;
    float lifetime = 0.0f;
    bool expires = true;
    int keyKind = 0;

  protected:
    // Only a live body is set there; a parked one stays.
    void PlaceBody(const Vec3& p) override;
    // Lifetime, following the body and the drag or the cruise; false when the object died.
    bool StepLifetime(float dt);
    void FollowBody();
    // Takes the object into the hero's mouth.
    void PickUp();
    // The carrying step: spitting on a fresh right press, then sitting in the hero's mouth.
    void Carry();
    void Spit();
    // Moves to the hero's mouth and takes his turn; false when there is no hero.
    bool SitInMouth();
    void QueueFaded();
};

// The drag callback of a carried object: Use, and 0.
float UseCarriedItem(Entity* item);
