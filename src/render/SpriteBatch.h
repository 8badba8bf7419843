#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/api/Gfx.h"
#include "render/Sprite.h"

class TextureManager;

// One run of equal texture.
struct DrawCall {
    int slot = -1;
    int firstVertex = 0;
    int triangles = 0;
    DrawHook hook = nullptr;
    bool additive = false;
};

// The sprites of a frame, drawn with one draw call per run of equal texture. The sorted list
// is ordered by texture slot as an unsigned number, highest first, in insertion order within a
// slot; the unsorted list keeps insertion order (the sea floor).
class SpriteBatch {
  public:
    static constexpr int kVertexCapacity = 8190;
    static constexpr size_t kBufferBytes = kVertexCapacity * sizeof(SpriteVertex);

    SpriteBatch() = default;

    // False when the buffer cannot be made.
    bool CreateVertexBuffer(plat::gfx::Device& device, TextureManager* textures);

    void AddSorted(Sprite* sprite);
    void AddUnsorted(Sprite* sprite);
    void Clear();
    void ClearUnsorted() { unsorted.clear(); }
    void Render();
    void FlushList();
    void InvalidateDeviceObjects() { vertexBuffer.reset(); }
    bool RestoreDeviceObjects();

    size_t SortedCount() const { return sorted.size(); }
    size_t UnsortedCount() const { return unsorted.size(); }
    const std::vector<DrawCall>& DrawCalls() const { return drawCalls; }

  private:
    // A sorted sprite with the slot it was queued under.
    struct Queued {
        uint32_t key;
        Sprite* sprite;
    };

    void SetCommonStates(bool diffuseFirst);
    void DrawRecordedCalls();
    void OrderSorted();
    plat::gfx::Texture* TextureOf(int slot);

    plat::gfx::Device* device = nullptr;
    TextureManager* textureManager = nullptr;
    std::unique_ptr<plat::gfx::VertexBuffer> vertexBuffer;
    // In queue order; ordered by key only when drawn, into the reused arrays below.
    std::vector<Queued> sorted;
    std::vector<Sprite*> unsorted;
    std::vector<DrawCall> drawCalls;
    std::vector<Sprite*> ordered;
    std::vector<uint32_t> slotStarts;
};
