#include "render/GlyphCache.h"

#include <cstring>

namespace glyphcache {

namespace {

void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

void PutF32(std::string& out, float f) {
    uint32_t v = 0;
    std::memcpy(&v, &f, 4);
    PutU32(out, v);
}

uint32_t GetU32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
           (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

float GetF32(const char* p) {
    const uint32_t v = GetU32(p);
    float f = 0;
    std::memcpy(&f, &v, 4);
    return f;
}

}  // namespace

size_t RowSize(uint32_t surfaceWidth, uint32_t surfaceFormat) {
    return static_cast<size_t>(surfaceWidth) * (surfaceFormat == kFormatA8R8G8B8 ? 4 : 2);
}

void AppendHeader(std::string& out, const Header& h) {
    PutU32(out, h.surfaceWidth);
    PutU32(out, h.surfaceHeight);
    PutU32(out, h.surfaceFormat);
    out.append(h.faceName, kFaceNameSize);
    PutU32(out, static_cast<uint32_t>(h.height));
    PutU32(out, h.flags);
    PutU32(out, h.textureWidth);
    PutU32(out, h.textureHeight);
    PutF32(out, h.scale);
    for (const Rect& g : h.glyphs) {
        PutF32(out, g.left);
        PutF32(out, g.top);
        PutF32(out, g.right);
        PutF32(out, g.bottom);
    }
}

Header ParseHeader(const char* p) {
    Header h;
    h.surfaceWidth = GetU32(p);
    h.surfaceHeight = GetU32(p + 4);
    h.surfaceFormat = GetU32(p + 8);
    std::memcpy(h.faceName, p + 12, kFaceNameSize);
    h.height = static_cast<int32_t>(GetU32(p + 92));
    h.flags = GetU32(p + 96);
    h.textureWidth = GetU32(p + 100);
    h.textureHeight = GetU32(p + 104);
    h.scale = GetF32(p + 108);
    const char* g = p + 112;
    for (Rect& r : h.glyphs) {
        r.left = GetF32(g);
        r.top = GetF32(g + 4);
        r.right = GetF32(g + 8);
        r.bottom = GetF32(g + 12);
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
    if (!(h.scale > 0.0f && h.scale <= 1.0f)) {
        return "a scale out of range";
    }
    if (std::memchr(h.faceName, 0, kFaceNameSize) == nullptr || std::strcmp(h.faceName, faceName) != 0) {
        return "another face";
    }
    if (h.height != height) {
        return "another height";
    }
    const uint64_t want =
        kHeaderSize + static_cast<uint64_t>(h.surfaceHeight) * RowSize(h.surfaceWidth, h.surfaceFormat);
    if (fileSize != want) {
        return "a length unlike its header";
    }
    return nullptr;
}

}  // namespace glyphcache
