#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The glyph-cache file a font is stored in after its first rasterising: a fixed little-endian
// header, then the glyph texture's rows, top row first.
namespace glyphcache {

constexpr size_t kHeaderSize = 1648;
constexpr size_t kFaceNameSize = 80;
constexpr int kGlyphCount = 96;
constexpr uint32_t kFormatA8R8G8B8 = 21;
constexpr uint32_t kFormatA4R4G4B4 = 26;
constexpr uint32_t kMaxSurfaceSize = 4096;

struct Rect {
    float left = 0, top = 0, right = 0, bottom = 0;
};

struct Header {
    uint32_t surfaceWidth = 0;
    uint32_t surfaceHeight = 0;
    uint32_t surfaceFormat = 0;
    char faceName[kFaceNameSize] = {};
    int32_t height = 0;
    uint32_t flags = 0;
    uint32_t textureWidth = 0;
    uint32_t textureHeight = 0;
    float scale = 0;
    Rect glyphs[kGlyphCount];
};

// Bytes of one stored texel row: 4 per texel for A8R8G8B8, otherwise 2.
size_t RowSize(uint32_t surfaceWidth, uint32_t surfaceFormat);

// Appends the header's kHeaderSize bytes.
void AppendHeader(std::string& out, const Header& h);
// Reads kHeaderSize bytes.
Header ParseHeader(const char* bytes);

// Whether a stored header may be used by the font of that face and height, for a file of
// fileSize bytes. Null when it holds up, otherwise why not.
const char* Refusal(const Header& h, const char* faceName, int height, uint64_t fileSize);

}  // namespace glyphcache
