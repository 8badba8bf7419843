/*
 * Turns a rectangle, a texture slot and a colour into four pre-transformed vertices and draws them
 * as a strip when the render queue runs the command. The vertices are a cache: after changing a
 * field directly, call UpdateVertices, or the old shape is drawn.
 */
#include "ui/toolkit/ScreenQuad.h"

#include "render/TextureManager.h"

using namespace plat::gfx;

ScreenQuad::ScreenQuad() {
    transient = false;
    for (XyzRhwVertex& v : vertices) {
        v = XyzRhwVertex{0.0f, 0.0f, 0.0f, 1.0f, 0xFFFF0000u, 0.0f, 0.0f};
    }
}

ScreenQuad* ScreenQuad::NewTransient() {
    auto* q = new ScreenQuad();
    q->transient = true;
    return q;
}

void ScreenQuad::Set(float l, float t, float r, float b, int slot, uint32_t argb) {
    left = l;
    top = t;
    right = r;
    bottom = b;
    texture = slot;
    colour = argb;
    UpdateVertices();
}

void ScreenQuad::UpdateVertices() {
    const float xs[4] = {left, left, right, right};
    // Entries 0 to 3 pair up by index: (left, top), (left, bottom), (right, top), (right, bottom).
    // Texture coordinates are reset to the whole image, so a caller showing part of it must set
    // them again afterwards.
    const float ys[4] = {top, bottom, top, bottom};
    const float us[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    const float vs[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        vertices[i].x = xs[i];
        vertices[i].y = ys[i];
        vertices[i].u = us[i];
        vertices[i].v = vs[i];
        vertices[i].colour = colour;
    }
}

void ScreenQuad::Draw(Device& device) {
    device.SetTextureStageState(0, TSS::AlphaOp, TexOp::Modulate);
    device.SetTextureStageState(0, TSS::AlphaArg1, TexArg::Diffuse);
    device.SetTextureStageState(0, TSS::AlphaArg2, TexArg::Texture);
    device.SetTextureStageState(0, TSS::ColorOp, TexOp::Modulate);
    device.SetTextureStageState(0, TSS::ColorArg1, TexArg::Diffuse);
    device.SetTextureStageState(0, TSS::ColorArg2, TexArg::Texture);
    if (additive) {
        device.SetRenderState(RS::SrcBlend, Blend::SrcAlpha);
        device.SetRenderState(RS::DestBlend, Blend::One);
    }
    device.SetRenderState(RS::CullMode, Cull::None);
    device.SetStreamSource(nullptr, 0);
    device.SetVertexFormat(VertexFormat::XyzRhwDiffuseTex1);
    // A negative slot, or no texture manager, binds null.
    Texture* t =
        texture >= 0 && TextureManagerInstance ? TextureManagerInstance->GetTexture(texture) : nullptr;
    device.SetTexture(0, t);
    device.DrawPrimitiveUP(Prim::TriangleStrip, 2, vertices, static_cast<int>(sizeof(XyzRhwVertex)));
    // Ordinary alpha blending is put back, so later draws that set no blend mode are not added to
    // the screen as well.
    if (additive) {
        device.SetRenderState(RS::SrcBlend, Blend::SrcAlpha);
        device.SetRenderState(RS::DestBlend, Blend::InvSrcAlpha);
    }
}

// The transient mark stays: a copy lives wherever this quad lives, not where the other one does.
void ScreenQuad::Assign(const ScreenQuad& other) {
    // Copied, not rebuilt, so texture coordinates the other quad had changed by hand survive.
    for (int i = 0; i < 4; ++i) {
        vertices[i] = other.vertices[i];
    }
    top = other.top;
    left = other.left;
    bottom = other.bottom;
    right = other.right;
    texture = other.texture;
    colour = other.colour;
    additive = other.additive;
}
