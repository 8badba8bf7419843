/*
 * Converts the glyph cache's header between a struct and its stored bytes, and decides whether a
 * stored header fits the font that wants it. AppendHeader and ParseHeader spell out the same
 * offsets, so a changed field has to move in both. ParseHeader checks no values; that is left to
 * Refusal.
 */
#include "render/GlyphCache.h"

#include <cstring>
#include <string_view>

#include "platform/pure/ByteIo.h"

namespace glyphcache {

// The fixed fields, then four floats per glyph.
static_assert(112 + kGlyphCount * 16 == kHeaderSize);

// A row of 256 texels takes 1024 bytes in A8R8G8B8 and 512 in any other format.
size_t RowSize(uint32_t surfaceWidth, uint32_t surfaceFormat) {
    return static_cast<size_t>(surfaceWidth) * (surfaceFormat == kFormatA8R8G8B8 ? 4 : 2);
}

void AppendHeader(std::string& out, const Header& h) {
    const size_t base = out.size();
    // The room is made first because the fields go to fixed offsets from base; bytes already in
    // the string stay in front.
    out.resize(base + kHeaderSize);
    plat::ByteWriter w(out);
    w.PutU32(base, h.surfaceWidth);
    w.PutU32(base + 4, h.surfaceHeight);
    w.PutU32(base + 8, h.surfaceFormat);
    w.PutBytes(base + 12, h.faceName, kFaceNameSize);
    w.PutI32(base + 92, h.height);
    w.PutU32(base + 96, h.flags);
    w.PutU32(base + 100, h.textureWidth);
    w.PutU32(base + 104, h.textureHeight);
    w.PutF32(base + 108, h.scale);
    size_t g = base + 112;
    for (const Rect& r : h.glyphs) {
        w.PutF32(g, r.left);
        w.PutF32(g + 4, r.top);
        w.PutF32(g + 8, r.right);
        w.PutF32(g + 12, r.bottom);
        g += 16;
    }
}

Header ParseHeader(const char* p) {
    // The view takes kHeaderSize on trust, so the caller must have that many bytes at p.
    const plat::ByteReader r(std::string_view(p, kHeaderSize));
    Header h;
    h.surfaceWidth = r.U32(0);
    h.surfaceHeight = r.U32(4);
    h.surfaceFormat = r.U32(8);
    r.Bytes(12, h.faceName, kFaceNameSize);
    h.height = r.I32(92);
    h.flags = r.U32(96);
    h.textureWidth = r.U32(100);
    h.textureHeight = r.U32(104);
    h.scale = r.F32(108);
    size_t g = 112;
    for (Rect& rect : h.glyphs) {
        rect.left = r.F32(g);
        rect.top = r.F32(g + 4);
        rect.right = r.F32(g + 8);
        rect.bottom = r.F32(g + 12);
        g += 16;
    }
    return h;
}

const char* Refusal(const Header& h, const char* faceName, int height, uint64_t fileSize) {
    if (h.surfaceFormat != kFormatA4R4G4B4) {
        return "another texel format";
    }
    if (h.surfaceWidth < 1 || h.surfaceWidth > kMaxSurfaceSize || h.surfaceHeight < 1 ||
        h.surfaceHeight > kMaxSurfaceSize) {
        return "a surface size out of range";
    }
    if (h.textureWidth != h.surfaceWidth || h.textureHeight != h.surfaceHeight) {
        return "a texture size unlike its surface";
    }
    // Written as a negated range so that a NaN scale, which fails both comparisons, is refused
    // too.
    if (!(h.scale > 0.0f && h.scale <= 1.0f)) {
        return "a scale out of range";
    }
    // A terminator has to be found within the 80 bytes first, or strcmp could read past the field.
    if (std::memchr(h.faceName, 0, kFaceNameSize) == nullptr || std::strcmp(h.faceName, faceName) != 0) {
        return "another face";
    }
    if (h.height != height) {
        return "another height";
    }
    // A 256 by 256 surface at 2 bytes per texel wants 1648 + 256 * 512 = 132720 bytes, and the
    // file must match exactly.
    const uint64_t want =
        kHeaderSize + static_cast<uint64_t>(h.surfaceHeight) * RowSize(h.surfaceWidth, h.surfaceFormat);
    if (fileSize != want) {
        return "a length unlike its header";
    }
    return nullptr;
}

}  // namespace glyphcache
