#pragma once
#include <cstdint>

#include "platform/api/Gfx.h"
#include "render/RenderCommand.h"

// A textured, coloured rectangle in screen pixels, drawn from the renderer's command queue above
// the world and below the text.
//
// A quad made as a member or on the stack stays with its maker: the queue only borrows it. A
// quad the queue should delete once drawn is made with NewTransient, so nothing but a heap quad
// can ever be handed over.
class ScreenQuad : public RenderCommand {
  public:
    ScreenQuad();
    static ScreenQuad* NewTransient();
    // The rectangle, texture and colour at once, with the vertices rebuilt.
    void Set(float l, float t, float r, float b, int slot, uint32_t argb = 0xFFFFFFFFu);

    void Execute(plat::gfx::Device& device) override { Draw(device); }
    // Positions from the rectangle, the whole texture, the colour on all four corners.
    void UpdateVertices();
    void Draw(plat::gfx::Device& device);
    void Assign(const ScreenQuad& other);

    // Triangle-strip order: left-top, left-bottom, right-top, right-bottom.
    plat::gfx::XyzRhwVertex vertices[4];
    float top = 0.0f, left = 0.0f, bottom = 0.0f, right = 0.0f;
    int texture = -1;
    uint32_t colour = 0xFFFFFF00u;
    bool additive = false;
};
