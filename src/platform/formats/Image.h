#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/api/Gfx.h"

// Image files into textures: PNG, JPEG, TGA and BMP, decoded into 0xAARRGGBB texels.
namespace plat::img {

// Larger images are refused before they are decoded.
constexpr uint32_t kMaxImageSide = 8192;
// So are images claiming more pixels than their file could hold: 8 one-bit pixels a byte, at the
// deflate limit of 1032 to 1.
constexpr uint64_t kMaxPixelsPerFileByte = 8 * 1032;

struct ImageInfo {
    uint32_t width = 0, height = 0;  // the file's size, which may be smaller than the texture's
};

struct Image {
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> argb;  // rows top-down
};

// True when every chunk of the PNG lies within the bytes. The decoder skips a chunk by its stated
// length whether or not the bytes are there, so a damaged length would have it churn through
// gigabytes of nothing.
bool PngChunksFit(std::string_view bytes);

// False for a missing, unreadable, oversized or undecodable file. BMP alpha is always 0xFF.
bool Decode(std::string_view gamePath, Image& out);
// The same for a file's bytes; the extension (without the dot, any case) tells TGA apart.
bool DecodeBytes(const std::string& bytes, std::string_view extension, Image& out);

// Textures are padded to the next power of two on each side, the image at the top-left and the
// rest transparent black, as the game's texture coordinates expect; on by default.
void SetPadToPowerOfTwo(bool on);
uint32_t NextPowerOfTwo(uint32_t v);

// Decodes a file into a texture of the requested format in the given pool. A DXT3 request keeps
// colour and cuts alpha to 4 bits; colorKey (non-zero) turns texels of exactly that value
// transparent black. Null on failure.
std::unique_ptr<gfx::Texture> LoadTexture(gfx::Device& device, std::string_view gamePath,
                                          gfx::Format requested, gfx::Pool pool, uint32_t colorKey,
                                          ImageInfo* info);

// The 4-bit alpha a DXT3 texel keeps, expanded back to 8 bits.
uint8_t QuantiseAlpha4(uint8_t a);

// Writes 0xAARRGGBB rows (top-down) as a PNG (alpha as stored) or a JPEG (alpha dropped).
bool SavePng(const std::string& path, const uint32_t* argb, int w, int h);
bool SaveJpeg(const std::string& path, const uint32_t* argb, int w, int h, int quality);

}  // namespace plat::img
