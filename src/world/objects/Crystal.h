#pragma once
#include "base/VecMath.h"
#include "world/objects/PlacedObject.h"

class AnimationSheet;

// A spinning crystal. Red and blue ones warm or cool a hero within reach for a while after each
// touch; fire and ice ones are picked up for a shard or a crystal and grow back later.
class Crystal : public PlacedObject {
  public:
    static constexpr float kReach = 320.0f;
    static constexpr float kWarmingTime = 8.0f;
    static constexpr float kRegrowTime = 120.0f;

    explicit Crystal(float depth);

    // From the frame: 0 red, 1 blue, 2 fire, anything else ice.
    int GetTypeId() override;
    int GetCategory() override { return kCategoryCrystal; }
    bool OnCollide(Entity* other) override;
    void Update(float dt) override;
    // Not while it is collected.
    bool Render() override;

    // Frame 0 and a sphere of half the cell's diagonal; a null sheet leaves it unseen.
    void SetTexture(AnimationSheet* sheet);
    void Spin(float dt);

    Orientation orientation;
    float spinRate = 118.5f;
    float timer = 2.0f;
    bool collected = false;
    float fireKind = 1.0f;
    float temperatureRate = 2.0f;
    float heatSource = 0.0f;
};
