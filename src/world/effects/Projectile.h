#pragma once
#include <cstdint>
#include <memory>

#include "base/VecMath.h"
#include "world/Entity.h"

class AnimationSheet;
class PhysicsBody;
class Sprite;

// Every charm effect in the world: a small sprite on a sphere that flies at a constant speed,
// bounces off or dies at rock, hurts what it hits, heats or cools the hero, may leave a status
// effect on its target, and fades out.
class Projectile : public Entity {
  public:
    Projectile(float layer, bool hostile);
    ~Projectile() override;

    int GetCategory() override { return kCategoryEffect; }
    bool OnCollide(Entity* other) override;
    void Update(float dt) override;
    bool Render() override;
    Vec3* GetPosition() override { return &position; }
    void Kill() override;
    bool IsDead() override { return fading && fadeTimer <= 0.0f; }
    virtual void SetPosition(const Vec3& p);
    // Projectiles steer themselves; a velocity from outside is not taken.
    virtual void SetVelocity(const Vec3&) {}

    // A new sprite on frame 0 of the sheet, the sphere sized from its cell. Null keeps the old.
    void SetTexture(AnimationSheet* sheet);
    // Unit direction of flight; the body moves along it at speed. A zero vector keeps the old one.
    void SetDirection(const Vec3& d);
    // Drops the body: the sphere stays where the projectile is as a fixed collider.
    void MakeStatic();

    Sprite* GetSprite() const { return sprite.get(); }
    PhysicsBody* Physics() const { return phys.get(); }

    Vec3 position;
    Vec3 direction{1.0f, 0.0f, 0.0f};
    Vec3 velocity;
    float speed = 415.3f;
    float life = 1.5f;
    float damage = 0.0f;
    bool fading = false;
    bool hostile = false;
    bool stopsOnHit = true;
    bool solidOnHit = false;
    bool bouncesOffWalls = false;
    bool solidToOthers = false;
    bool isStatic = false;
    Vec3 lastDirection;
    StatusEffectCallback statusEffect = nullptr;
    float heat = 0.0f;
    float fadeTimer = 0.0f;
    float fadeTime = 0.0f;
    int32_t wallSound = -1;
    int32_t hitSound = -1;

  private:
    bool IsTarget(int category) const;
    void TurnSpriteTo(const Vec3& d);

    std::unique_ptr<Sprite> sprite;
    std::unique_ptr<PhysicsBody> phys;
};

// The slowing, blue-tinting freezes of the ice breath and the ice shard.
float FreezeIceBreath(Creature* creature, int unused, std::unique_ptr<StatusState>* slot, int32_t phase,
                      float dt);
float FreezeIceShard(Creature* creature, int unused, std::unique_ptr<StatusState>* slot, int32_t phase,
                     float dt);

// The colour a frozen creature is tinted while the freeze lasts.
constexpr uint32_t kFrozenTint = 0xFF003CFFu;
