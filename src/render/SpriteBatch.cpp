/*
 * Turns queued sprites into triangles in one vertex buffer and draws them in runs that share a
 * texture. Render draws the unsorted sprites first, then the sorted ones in the order OrderSorted
 * builds; FlushList draws the unsorted list alone and calls no draw hooks. Neither empties the
 * lists, so Clear has to be called between frames. The sprites are borrowed pointers and must live
 * as long as they are queued.
 */
#include "render/SpriteBatch.h"

#include <algorithm>
#include <cstring>

#include "render/AnimationSheet.h"
#include "render/TextureManager.h"

using namespace plat::gfx;

namespace {

int SlotOf(const Sprite* s) {
    return s->sheet ? s->sheet->currentTexture : -1;
}
bool AdditiveOf(const Sprite* s) {
    return s->sheet && s->sheet->additive;
}

// Triangles 0-1-2 and 1-2-3 share the diagonal but wind in opposite directions, which is why
// SetCommonStates turns culling off.
void CopyQuad(SpriteVertex* out, const Sprite* s) {
    const SpriteVertex* v = s->GetVertices();
    out[0] = v[0];
    out[1] = v[1];
    out[2] = v[2];
    out[3] = v[1];
    out[4] = v[2];
    out[5] = v[3];
}

}  // namespace

bool SpriteBatch::CreateVertexBuffer(Device& d, TextureManager* textures) {
    device = &d;
    textureManager = textures;
    vertexBuffer = d.CreateVertexBuffer(kBufferBytes);
    return vertexBuffer != nullptr;
}

// Relies on an earlier CreateVertexBuffer, which stored the device; before that it returns false.
// The old buffer is let go before the new one is asked for.
bool SpriteBatch::RestoreDeviceObjects() {
    vertexBuffer.reset();
    if (!device) {
        return false;
    }
    vertexBuffer = device->CreateVertexBuffer(kBufferBytes);
    return vertexBuffer != nullptr;
}

void SpriteBatch::AddSorted(Sprite* sprite) {
    if (!sprite) {
        return;
    }
    // Brings position and size up to date now, but CopyQuad reads the vertices at draw time: a
    // later SetColor still shows, a later SetPosition does not until the next UpdateVertices.
    sprite->UpdateVertices();
    // The key is taken now: a sheet that changes frame while queued must not reorder the set.
    sorted.push_back(Queued{static_cast<uint32_t>(SlotOf(sprite)), sprite});
}

void SpriteBatch::AddUnsorted(Sprite* sprite) {
    if (!sprite) {
        return;
    }
    sprite->UpdateVertices();
    unsorted.push_back(sprite);
}

void SpriteBatch::Clear() {
    sorted.clear();
    unsorted.clear();
}

// Highest key first, queue order within a key. The slots of a frame are few and close together,
// so a counting sort over their range does it in two passes; slot -1 (the highest) comes first
// and stays out of the range.
void SpriteBatch::OrderSorted() {
    ordered.clear();
    uint32_t lo = UINT32_MAX, hi = 0;
    size_t none = 0;
    for (const Queued& q : sorted) {
        if (q.key == UINT32_MAX) {
            ordered.push_back(q.sprite);
            ++none;
            continue;
        }
        lo = std::min(lo, q.key);
        hi = std::max(hi, q.key);
    }
    // With no real slot in the list, lo and hi still hold their starting values and their
    // difference would mean nothing.
    if (none == sorted.size()) {
        return;
    }
    constexpr uint32_t kDenseRange = 4096;
    // Slots far apart would need a large, mostly empty count array, so they are sorted by
    // comparison; stable_sort keeps queue order within a key.
    if (hi - lo >= kDenseRange) {
        std::vector<Queued> rest;
        for (const Queued& q : sorted) {
            if (q.key != UINT32_MAX) {
                rest.push_back(q);
            }
        }
        std::stable_sort(rest.begin(), rest.end(),
                         [](const Queued& a, const Queued& b) { return a.key > b.key; });
        for (const Queued& q : rest) {
            ordered.push_back(q.sprite);
        }
        return;
    }
    // Counted one place up, then summed: slotStarts[hi - key] is where that key's sprites start.
    slotStarts.assign(hi - lo + 2, 0);
    for (const Queued& q : sorted) {
        if (q.key != UINT32_MAX) {
            ++slotStarts[hi - q.key + 1];
        }
    }
    // Keys 7, 5, 7, 6 give counts 0, 2, 1, 1 and starts 0, 2, 3, 4: key 7 begins at 0, key 6 at 2,
    // key 5 at 3. Beginning at none leaves room for the slot -1 sprites already in front.
    uint32_t at = static_cast<uint32_t>(none);
    for (uint32_t& start : slotStarts) {
        at += start;
        start = at;
    }
    ordered.resize(sorted.size());
    for (const Queued& q : sorted) {
        if (q.key != UINT32_MAX) {
            ordered[slotStarts[hi - q.key]++] = q.sprite;
        }
    }
}

Texture* SpriteBatch::TextureOf(int slot) {
    return textureManager ? textureManager->GetTexture(slot) : nullptr;
}

void SpriteBatch::SetCommonStates(bool diffuseFirst) {
    device->SetRenderState(RS::CullMode, Cull::None);
    device->SetStreamSource(vertexBuffer.get(), sizeof(SpriteVertex));
    device->SetVertexFormat(VertexFormat::XyzDiffuseTex1);
    device->SetRenderState(RS::AlphaBlendEnable, true);
    device->SetTextureStageState(0, TSS::ColorOp, TexOp::Modulate);
    device->SetTextureStageState(0, TSS::ColorArg1, diffuseFirst ? TexArg::Diffuse : TexArg::Texture);
    device->SetTextureStageState(0, TSS::ColorArg2, diffuseFirst ? TexArg::Texture : TexArg::Diffuse);
    device->SetTextureStageState(0, TSS::AlphaOp, TexOp::Modulate);
    device->SetTextureStageState(0, TSS::AlphaArg1, TexArg::Texture);
    device->SetTextureStageState(0, TSS::AlphaArg2, TexArg::Diffuse);
}

void SpriteBatch::DrawRecordedCalls() {
    for (const DrawCall& call : drawCalls) {
        device->SetRenderState(RS::SrcBlend, Blend::SrcAlpha);
        device->SetRenderState(RS::DestBlend, call.additive ? Blend::One : Blend::InvSrcAlpha);
        // The hook runs after the blend states and before the texture, so it can change the
        // blending of its call but not the texture at stage 0.
        if (call.hook) {
            call.hook();
        }
        device->SetTexture(0, TextureOf(call.slot));
        device->DrawPrimitive(Prim::TriangleList, call.firstVertex, call.triangles);
    }
}

void SpriteBatch::Render() {
    if (!device || !vertexBuffer) {
        return;
    }
    SetCommonStates(true);
    drawCalls.clear();
    // Past this point ordered holds at least one sprite, so front() is valid.
    if (sorted.empty()) {
        return;
    }
    OrderSorted();
    const Sprite* first = unsorted.empty() ? ordered.front() : unsorted.front();
    DrawCall run;
    run.slot = SlotOf(first);
    run.hook = first->drawHook;
    auto* out = static_cast<SpriteVertex*>(vertexBuffer->LockDiscard());
    if (!out) {
        return;
    }
    int written = 0;
    auto close = [&]() {
        if (run.triangles > 0) {
            drawCalls.push_back(run);
        }
    };
    auto draw = [&](const Sprite* s) {
        int slot = SlotOf(s);
        // The vertices recorded so far must be drawn before LockDiscard drops them. With 8184
        // vertices written, 1364 sprites, the test 8184 + 6 >= 8190 holds and the next sprite
        // starts a new fill, so DrawCalls() afterwards shows only the last fill.
        if (written + 6 >= kVertexCapacity) {
            close();
            vertexBuffer->Unlock(static_cast<size_t>(written) * sizeof(SpriteVertex));
            DrawRecordedCalls();
            drawCalls.clear();
            out = static_cast<SpriteVertex*>(vertexBuffer->LockDiscard());
            written = 0;
            run = DrawCall{slot, 0, 0, s->drawHook, false};
        } else if (slot != run.slot) {
            close();
            run = DrawCall{slot, written, 0, s->drawHook, false};
        }
        // The last sprite of a run decides the blending of the whole run, the first one its hook.
        // Slots 5, 5, 7 give two calls: 4 triangles from vertex 0 and 2 from vertex 12.
        run.additive = AdditiveOf(s);
        CopyQuad(out + written, s);
        written += 6;
        run.triangles += 2;
    };
    for (const Sprite* s : unsorted) {
        draw(s);
    }
    for (const Sprite* s : ordered) {
        draw(s);
    }
    vertexBuffer->Unlock(static_cast<size_t>(written) * sizeof(SpriteVertex));
    close();
    DrawRecordedCalls();
    device->SetRenderState(RS::SrcBlend, Blend::SrcAlpha);
    device->SetRenderState(RS::DestBlend, Blend::InvSrcAlpha);
    device->SetTextureStageState(0, TSS::ColorOp, TexOp::Modulate);
    device->SetTextureStageState(0, TSS::AlphaOp, TexOp::Modulate);
}

void SpriteBatch::FlushList() {
    if (!device || !vertexBuffer) {
        return;
    }
    SetCommonStates(false);
    int slot = unsorted.empty() ? -1 : SlotOf(unsorted.front());
    bool additive = false;
    int written = 0;
    auto* out = static_cast<SpriteVertex*>(vertexBuffer->LockDiscard());
    // Here one additive sprite makes its whole run additive, and normal blending is put back right
    // after the run. Two sprites are 12 vertices, so 12 / 3 = 4 triangles.
    auto drawRun = [&]() {
        if (additive) {
            device->SetRenderState(RS::SrcBlend, Blend::SrcAlpha);
            device->SetRenderState(RS::DestBlend, Blend::One);
        }
        device->SetTexture(0, TextureOf(slot));
        device->DrawPrimitive(Prim::TriangleList, 0, written / 3);
        if (additive) {
            device->SetRenderState(RS::SrcBlend, Blend::SrcAlpha);
            device->SetRenderState(RS::DestBlend, Blend::InvSrcAlpha);
        }
    };
    for (const Sprite* s : unsorted) {
        int spriteSlot = SlotOf(s);
        if (written + 6 >= kVertexCapacity || spriteSlot != slot) {
            vertexBuffer->Unlock(static_cast<size_t>(written) * sizeof(SpriteVertex));
            drawRun();
            slot = spriteSlot;
            additive = false;
            out = static_cast<SpriteVertex*>(vertexBuffer->LockDiscard());
            written = 0;
        }
        if (AdditiveOf(s)) {
            additive = true;
        }
        CopyQuad(out + written, s);
        written += 6;
    }
    vertexBuffer->Unlock(static_cast<size_t>(written) * sizeof(SpriteVertex));
    if (written > 0) {
        drawRun();
    }
}
