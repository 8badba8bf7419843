#pragma once
#include <memory>

#include "base/VecMath.h"
#include "world/Entity.h"

class AnimationSheet;
class PhysicsBody;
class Sprite;

// A vent in the sea floor that breathes out a drifting bubble of ice-life every few seconds.
// Nothing bumps into it; its sphere only lets the draw pass find it.
class HeatVent : public Entity {
  public:
    static constexpr float kEmitInterval = 5.0f;
    static constexpr float kBubbleSpeed = 40.0f;
    static constexpr float kBubbleLife = 45.0f;

    explicit HeatVent(float depth);
    ~HeatVent() override;

    int GetTypeId() override { return SAVE_HEATVENT; }
    int GetCategory() override { return kCategoryHeatVent; }
    bool OnCollide(Entity*) override { return false; }
    void Update(float dt) override;
    bool Render() override;
    Vec3* GetPosition() override { return &position; }
    void Kill() override { dead = true; }
    bool IsDead() override { return dead; }
    virtual void SetPosition(const Vec3& p);

    // Frame 1 and a sphere of half the cell's diagonal; a null sheet leaves it unseen.
    void SetTexture(AnimationSheet* sheet);

    Sprite* GetSprite() const { return sprite.get(); }

    Vec3 position;
    bool dead = false;
    float emitTimer = kEmitInterval;

  private:
    void Emit();

    std::unique_ptr<PhysicsBody> physics;
    std::unique_ptr<Sprite> sprite;
};

// The heading of a new bubble from the two draws: the second gives x, the first y. Both 0 give
// +x rather than no heading at all.
Vec3 BubbleVelocity(int first, int second, float speed);
