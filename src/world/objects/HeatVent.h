#pragma once
#include "base/VecMath.h"
#include "world/objects/PlacedObject.h"

class AnimationSheet;

// A vent in the sea floor that breathes out a drifting bubble of ice-life every few seconds.
// Nothing bumps into it; its sphere only lets the draw pass find it.
class HeatVent : public PlacedObject {
  public:
    static constexpr float kEmitInterval = 5.0f;
    static constexpr float kBubbleSpeed = 40.0f;
    static constexpr float kBubbleLife = 45.0f;

    explicit HeatVent(float depth);

    int GetTypeId() override { return SAVE_HEATVENT; }
    int GetCategory() override { return kCategoryHeatVent; }
    bool OnCollide(Entity*) override { return false; }
    void Update(float dt) override;

    // Frame 1 and a sphere of half the cell's diagonal; a null sheet leaves it unseen.
    void SetTexture(AnimationSheet* sheet);

    float emitTimer = kEmitInterval;

  private:
    void Emit();
};

// The heading of a new bubble from the two draws: the second gives x, the first y. Both 0 give
// +x rather than no heading at all.
Vec3 BubbleVelocity(int first, int second, float speed);
