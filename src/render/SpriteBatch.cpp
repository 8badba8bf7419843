#include "render/SpriteBatch.h"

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
    sprite->UpdateVertices();
    // The key is taken now: a sheet that changes frame while queued must not reorder the set.
    sorted.emplace(static_cast<uint32_t>(SlotOf(sprite)), sprite);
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
    if (sorted.empty()) {
        return;
    }
    const Sprite* first = unsorted.empty() ? sorted.begin()->second : unsorted.front();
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
        run.additive = AdditiveOf(s);
        CopyQuad(out + written, s);
        written += 6;
        run.triangles += 2;
    };
    for (const Sprite* s : unsorted) {
        draw(s);
    }
    for (const auto& [key, s] : sorted) {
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
