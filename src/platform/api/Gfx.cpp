/*
 * Keeps the shared side of textures, vertex buffers and the device: memory copies of the contents
 * and tables of the current state. The Device setters store a value first and then call the
 * matching On hook, so the hook finds the new state in place. Locking hands out the memory copy;
 * unlocking a texture uploads it, and unlocking a vertex buffer reports through OnUnlock.
 */
#include "platform/api/Gfx.h"

#include <algorithm>

#include <cstring>

#include "platform/api/Drivers.h"

namespace plat::gfx {

int BytesPerTexel(Format f) {
    return f == Format::A4R4G4B4 ? 2 : 4;
}

Texture::Texture(uint32_t w, uint32_t h, Format f, Pool p) : width(w), height(h), format(f), pool(p) {}

void Texture::SetInitial(const uint8_t* data) {
    if (!data) {
        if (pool == Pool::Managed) {
            // A managed texture starts out transparent black.
            const std::vector<uint8_t> zeros(static_cast<size_t>(Pitch()) * height, 0);
            Upload(zeros.data());
        }
        // Outside the managed pool, a texture given no data gets no upload at all.
        return;
    }
    Upload(data);
}

const std::vector<uint8_t>& Texture::Texels() const {
    const size_t bytes = static_cast<size_t>(Pitch()) * height;
    // A size mismatch means the copy has not been fetched yet. Once it matches, later calls return
    // it without another download; textures of other pools are never downloaded here.
    if (pool == Pool::Managed && texels.size() != bytes) {
        texels.assign(bytes, 0);
        Download(texels.data());
    }
    return texels;
}

bool Texture::LockRect(LockedRect& out, bool readOnly) {
    if (pool != Pool::Managed || locked) {
        return false;
    }
    // Fetched before the pointer is handed out, so a caller that changes only some texels keeps
    // the rest when UnlockRect uploads the whole copy.
    Texels();
    locked = true;
    lockedReadOnly = readOnly;
    out.bits = texels.data();
    out.pitch = Pitch();
    return true;
}

void Texture::UnlockRect() {
    if (!locked) {
        return;
    }
    locked = false;
    // A read-only lock skips the upload, so changes made under one do not reach the texture.
    if (!lockedReadOnly) {
        Upload(texels.data());
    }
}

// Returns null while a lock is already held, so each successful lock needs its Unlock before the
// next.
void* VertexBuffer::LockDiscard() {
    if (locked) {
        return nullptr;
    }
    locked = true;
    OnLock();
    return shadow.data();
}

void VertexBuffer::Unlock(size_t written) {
    if (!locked) {
        return;
    }
    locked = false;
    // Capped at the buffer's size and set before OnUnlock, so the hook sees the new amount.
    filled = std::min(written, shadow.size());
    OnUnlock();
}

// Writes the default states straight into the tables instead of through the setters, so no hook is
// called for them.
Device::Device() {
    auto rs = [this](RS s, uint32_t v) { renderStates[static_cast<int>(s)] = v; };
    auto e = [](auto v) { return static_cast<uint32_t>(v); };
    rs(RS::ZEnable, 1);
    rs(RS::ZFunc, e(Cmp::LessEqual));
    rs(RS::ZWriteEnable, 1);
    rs(RS::AlphaTestEnable, 0);
    rs(RS::AlphaFunc, e(Cmp::Always));
    rs(RS::AlphaRef, 0);
    rs(RS::AlphaBlendEnable, 0);
    rs(RS::SrcBlend, e(Blend::One));
    rs(RS::DestBlend, e(Blend::Zero));
    rs(RS::CullMode, e(Cull::CCW));
    rs(RS::FillMode, e(Fill::Solid));
    rs(RS::ShadeMode, e(Shade::Gouraud));
    rs(RS::StencilEnable, 0);
    rs(RS::Clipping, 1);
    rs(RS::Lighting, 1);
    rs(RS::Ambient, 0);
    rs(RS::AmbientMaterialSource, e(MaterialSource::Material));
    rs(RS::SpecularEnable, 0);
    auto ts = [this](TSS s, uint32_t v) { stageStates[static_cast<int>(s)] = v; };
    ts(TSS::ColorOp, e(TexOp::Modulate));
    ts(TSS::ColorArg1, e(TexArg::Texture));
    ts(TSS::ColorArg2, e(TexArg::Current));
    ts(TSS::AlphaOp, e(TexOp::SelectArg1));
    ts(TSS::AlphaArg1, e(TexArg::Texture));
    ts(TSS::AlphaArg2, e(TexArg::Current));
    ts(TSS::MinFilter, e(TexFilter::Point));
    ts(TSS::MagFilter, e(TexFilter::Point));
    for (Matrix& m : transforms) {
        m = MatrixIdentity();
    }
}

void Device::SetRenderState(RS s, uint32_t value) {
    if (s >= RS::Count) {
        return;
    }
    renderStates[static_cast<int>(s)] = value;
    OnRenderState(s, value);
}

void Device::SetTextureStageState(int stage, TSS s, uint32_t value) {
    // Only stage 0 is tracked; calls for other stages are dropped without a hook call, as in
    // SetTexture.
    if (stage != 0 || s >= TSS::Count) {
        return;
    }
    stageStates[static_cast<int>(s)] = value;
    OnTextureStageState(s, value);
}

void Device::SetTransform(TransformType t, const Matrix& m) {
    if (t >= TransformType::Count) {
        return;
    }
    transforms[static_cast<int>(t)] = m;
    OnTransform(t, m);
}

void Device::SetStreamSource(VertexBuffer* vb, int stride) {
    stream = vb;
    streamStride = stride;
    OnStreamSource(vb, stride);
}

void Device::SetVertexFormat(VertexFormat f) {
    vertexFormat = f;
    OnVertexFormat(f);
}

void Device::SetTexture(int stage, Texture* t) {
    if (stage != 0) {
        return;
    }
    texture = t;
    OnTexture(t);
}

std::unique_ptr<System> CreateSystem() {
    return CurrentDrivers().CreateGraphics();
}

}  // namespace plat::gfx
