#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The picture decoder and encoder under the image and cursor readers, made by the SDL_image
// backend (sdl/ImageCodec.cpp).
namespace plat::img {

// Decodes a whole file held in memory ("PNG", "JPG", "BMP" or "TGA") into 0xAARRGGBB rows, top
// down. False when it does not decode or either side is outside 1..maxSide.
bool DecodePicture(std::string_view bytes, const char* type, uint32_t maxSide, uint32_t& w, uint32_t& h,
                   std::vector<uint32_t>& argb);

// Writes 0xAARRGGBB rows (top-down) to a resolved path: a JPEG when jpegQuality > 0, else a PNG.
bool EncodePicture(const std::string& path, const uint32_t* argb, int w, int h, int jpegQuality);

}  // namespace plat::img
