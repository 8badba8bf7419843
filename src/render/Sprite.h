#pragma once
#include <cstdint>
#include <memory>

#include "base/VecMath.h"
#include "platform/api/Gfx.h"

class AnimationSheet;

// The vertex layout of sprites: position, colour, uv (24 bytes).
struct SpriteVertex {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    uint32_t colour = 0xFFFFFFFFu;
    float u = 0.0f, v = 0.0f;

    SpriteVertex() = default;
    SpriteVertex(float x_, float y_, float z_, uint32_t c) : x(x_), y(y_), z(z_), colour(c) {}
};
static_assert(sizeof(SpriteVertex) == 24);

using DrawHook = void (*)();

// A textured, coloured world-space quad. Setters mark what changed; the vertices catch up when
// the sprite is queued. Vertex 0 is (-w, -h), 1 (-w, +h), 2 (+w, -h), 3 (+w, +h) before rotation.
class Sprite {
  public:
    static constexpr uint16_t kOrientationChanged = 2;
    static constexpr uint16_t kPositionChanged = 4;
    static constexpr uint16_t kSizeChanged = 8;

    Sprite();
    ~Sprite();
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    void SetScale(float x, float y);     // stores 0.75 of the request
    void SetScaleRaw(float x, float y);  // stores the request
    void SetPosition(const Vec3& p);     // x and y only; z holds the depth
    void SetOrientation(const Orientation& o);
    void SetColor(uint32_t argb);
    void SetDepth(float z);
    void ApplyDepth();  // vertex z = 45 - position z
    void SetFrame(int index, bool textureOnly);
    void FlipHorizontal();
    void SetTileUV(const Vec3& p);
    void UpdateVertices();
    Vec3* GetPosition() { return &position; }
    SpriteVertex* GetVertices() { return vertices; }
    const SpriteVertex* GetVertices() const { return vertices; }

    float scale[2] = {0.0f, 0.0f};
    Vec3 position;
    SpriteVertex* vertices;
    Orientation orientation;
    float halfWidth = 0.0f, halfHeight = 0.0f;
    uint16_t dirty = kOrientationChanged | kPositionChanged | kSizeChanged;
    float corners[4][3] = {};
    bool turned = false;
    int frame = 0;
    DrawHook drawHook = nullptr;
    AnimationSheet* sheet = nullptr;

  private:
    void ApplySize();
};

// A sprite at the position showing the whole texture of the sheet, at scale 1. The sheet must
// not be null.
std::unique_ptr<Sprite> CreateSprite(const Vec3& position, AnimationSheet* sheet);
