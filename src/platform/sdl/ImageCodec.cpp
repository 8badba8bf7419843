/*
 * Turns image bytes into 32-bit ARGB pixels, and ARGB pixels into image files, through SDL_image.
 * Decoding goes from a memory stream to a surface, converts that to one pixel format, then copies
 * it into the caller's vector. Encoding wraps the pixels in a surface and saves it. The two
 * directions share no state.
 */
#include "platform/formats/ImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstring>

namespace plat::img {

bool DecodePicture(std::string_view bytes, const char* type, uint32_t maxSide, uint32_t& w, uint32_t& h,
                   std::vector<uint32_t>& argb) {
    // SDL takes the length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        return false;
    }
    // Only the decoder of the format the bytes were taken for: the generic loader sniffs every
    // format it knows first, so a damaged file holding "<svg" went to the drawing decoder.
    SDL_Surface* loaded = nullptr;
    if (std::strcmp(type, "PNG") == 0) {
        loaded = IMG_LoadPNG_RW(rw);
    } else if (std::strcmp(type, "JPG") == 0) {
        loaded = IMG_LoadJPG_RW(rw);
    } else if (std::strcmp(type, "BMP") == 0) {
        loaded = IMG_LoadBMP_RW(rw);
    } else if (std::strcmp(type, "TGA") == 0) {
        loaded = IMG_LoadTGA_RW(rw);
    }
    // Closed before the result is checked, so a failed decode or an unmatched type releases the
    // stream too.
    SDL_RWclose(rw);
    if (!loaded) {
        return false;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!s) {
        return false;
    }
    // The limit is inclusive: with maxSide 2048, a 2048-pixel side passes and 2049 fails. The
    // outputs are still untouched here.
    if (s->w <= 0 || s->h <= 0 || static_cast<uint32_t>(s->w) > maxSide ||
        static_cast<uint32_t>(s->h) > maxSide) {
        SDL_FreeSurface(s);
        return false;
    }
    w = static_cast<uint32_t>(s->w);
    h = static_cast<uint32_t>(s->h);
    argb.resize(static_cast<size_t>(w) * h);
    SDL_LockSurface(s);
    // Copied row by row because the surface's pitch may exceed w * 4 bytes, while the output is
    // tightly packed.
    for (uint32_t y = 0; y < h; ++y) {
        std::memcpy(
            argb.data() + static_cast<size_t>(y) * w,
            static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * static_cast<size_t>(s->pitch),
            static_cast<size_t>(w) * 4);
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return true;
}

bool EncodePicture(const std::string& path, const uint32_t* argb, int w, int h, int jpegQuality) {
    if (!argb || w <= 0 || h <= 0) {
        return false;
    }
    // The surface borrows these pixels through a non-const pointer, so the copy must outlive it.
    std::vector<uint32_t> copy(argb, argb + static_cast<size_t>(w) * static_cast<size_t>(h));
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(copy.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        return false;
    }
    bool ok =
        jpegQuality > 0 ? IMG_SaveJPG(s, path.c_str(), jpegQuality) == 0 : IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace plat::img
