#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/VecMath.h"
#include "world/Entity.h"

class AnimationSheet;
class Sprite;

// Longest text a floating text takes; a longer one is ignored.
constexpr size_t kMaxFloatingText = 1023;

// A rising speech bubble or score sprite with optional words, drawn from the draw set. The
// sprite lives in the world; the words go on the screen relative to the hero at its centre.
class FloatingText : public Entity {
  public:
    FloatingText(float life, bool fades);
    ~FloatingText() override;

    int GetCategory() override { return kCategoryFloatingText; }
    bool OnCollide(Entity*) override { return false; }
    void Update(float dt) override;
    bool Render() override;
    Vec3* GetPosition() override { return &position; }
    void Kill() override { dead = true; }
    bool IsDead() override { return dead; }
    virtual void SetPosition(const Vec3& p) { position = p; }

    // The sprite on frame 0 of the sheet, drawn at depth 35; null keeps the old one.
    void SetTexture(AnimationSheet* sheet);
    // Ignored when empty or longer than kMaxFloatingText; otherwise replaces the old text and
    // widens the sprite to fit it.
    void SetText(std::string_view text);

    // The opacity it draws at now: 255 for a text that does not fade.
    int Alpha() const;

    Sprite* GetSprite() const { return sprite.get(); }
    const std::string& Text() const { return text; }
    bool Fades() const { return fades; }

    Vec3 position;
    float lifeLeft = 0.0f;
    float initialLife = 0.0f;
    bool dead = false;
    float halfTextWidth = 0.0f;

  private:
    std::unique_ptr<Sprite> sprite;
    bool fades = false;
    std::string text;
};

// An air bubble left behind a swimmer, or a lava bubble over hot water; it grows and fades over
// its 1.5 s.
class BubbleParticle : public Entity {
  public:
    explicit BubbleParticle(float layer);
    ~BubbleParticle() override;

    int GetCategory() override { return kCategoryEffect; }
    bool OnCollide(Entity*) override { return false; }
    void Update(float dt) override { life -= dt; }
    bool Render() override;
    Vec3* GetPosition() override { return &position; }
    void Kill() override { life = 0.0f; }
    bool IsDead() override { return life <= 0.0f; }
    // Places the bubble and picks its look from the heat of the water there.
    virtual void SetPosition(const Vec3& p);
    void SetTexture(AnimationSheet* sheet);

    Sprite* GetSprite() const { return sprite.get(); }
    // Whether it took the lava look.
    bool IsLava() const { return lava; }

    Vec3 position;
    float life = 1.5f;

  private:
    std::unique_ptr<Sprite> sprite;
    bool lava = false;
};

// The eight compass points, east first and counter-clockwise; not normalised.
extern const Vec3 CompassDirections[8];

// Eight small harmless projectiles flying out from position, each tinted, on the sheet (which
// turns additive), living life seconds; hostile when not friendly.
void SpawnParticleBurst(const Vec3& position, uint32_t colour, AnimationSheet* sheet, float life,
                        bool friendly);
