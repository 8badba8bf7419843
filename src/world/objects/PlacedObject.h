#pragma once
#include <memory>

#include "base/VecMath.h"
#include "world/Entity.h"

class PhysicsBody;
class Sprite;

// A level object put at one point: its picture, its sphere when it has one, and its end. What
// the crystals, gates, vents, loose objects, zones and scenery share.
class PlacedObject : public Entity {
  public:
    PlacedObject() = default;
    // The picture goes before the sphere.
    ~PlacedObject() override;

    // Drawn at its depth, with the sorted batch, while the hero is near on y.
    bool Render() override;
    Vec3* GetPosition() override { return &position; }
    void Kill() override { dead = true; }
    bool IsDead() override { return dead; }
    // Moves the point, the sphere and the picture, whichever the object has.
    virtual void SetPosition(const Vec3& p);

    Sprite* GetSprite() const { return sprite.get(); }
    // Null while the object has no sphere.
    PhysicsBody* Physics() const { return physics.get(); }

    Vec3 position;
    bool dead = false;

  protected:
    // How SetPosition takes the sphere along: moved as it is, parked or not.
    virtual void PlaceBody(const Vec3& p);

    std::unique_ptr<PhysicsBody> physics;
    std::unique_ptr<Sprite> sprite;
};
