#pragma once
#include <cstdint>
#include <memory>

#include "base/VecMath.h"
#include "world/objects/PlacedObject.h"

class AnimationSheet;
class Sprite;

// The blue-green tint of a layer: A, R, G, B bytes from the depth, as the scenery shows it.
struct DepthTint {
    uint8_t i = 0;  // red, and the alpha of faded pieces
    uint8_t g = 0;
    static DepthTint Of(float depth);
};

// Static scenery: coral, rocks, ruins, ice. A solid piece is a parked sphere the moving objects
// bounce off; a non-solid one sits where only the draw pass looks.
class Doodad : public PlacedObject {
  public:
    Doodad(float depth, bool solid);

    int GetTypeId() override { return typeId; }
    int GetCategory() override { return kCategoryScenery; }
    bool OnCollide(Entity*) override { return false; }
    void Update(float) override {}
    // Queued as it stands: its depth was applied with its tint.
    bool Render() override;
    void SetDepth(float d) override;

    // A random frame of the sheet, the sphere a third of the cell's smaller side. A null sheet
    // (a texture that did not load) leaves the piece without a picture and without a collider.
    void SetTexture(AnimationSheet* sheet);
    // The picture's scale as given; the sphere follows its size.
    void SetScale(float s);
    // Turns by degrees from the current angle.
    void SetRotation(float degrees);
    // Mirrors the picture left to right; false does nothing.
    void SetFlipped(bool flipped);
    void SetFade(bool f) { fade = f; }
    void SetTypeId(int t) { typeId = t; }
    void SetFrame(int frame);

    Orientation orientation;
    int typeId = SAVE_NONE;
    bool fade = false;
    bool solid = false;
};

// An entry point of a level; the level reader puts the hero on the one whose id it was asked for.
class SpawnPoint : public Entity {
  public:
    explicit SpawnPoint(float depth);
    ~SpawnPoint() override;

    int GetTypeId() override { return SAVE_SPAWNPOINT; }
    int GetCategory() override { return kCategoryScenery; }
    bool OnCollide(Entity*) override { return false; }
    void Update(float) override {}
    bool Render() override;
    void SetDepth(float d) override;
    Vec3* GetPosition() override { return &position; }
    void Kill() override {}
    bool IsDead() override { return false; }
    virtual void SetPosition(const Vec3& p);

    // A random frame; the spawn point then joins the draw set.
    void SetTexture(AnimationSheet* sheet);

    Sprite* GetSprite() const { return sprite.get(); }

    Vec3 position;
    int spawnId = 1;

  private:
    std::unique_ptr<Sprite> sprite;
};

struct SceneryMaker;
// Terrain scenery made as doodads: what a level load uses to furnish its rock and ice.
SceneryMaker DoodadSceneryMaker();
