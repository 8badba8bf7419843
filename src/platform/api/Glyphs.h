#pragma once
#include <cstdint>
#include <memory>
#include <string>

// Draws single characters of a named face into a CPU bitmap, white on black, the way the game's
// texture fonts were first made: one cell per character, the cell's top-left at the pen.
namespace plat::glyph {

struct Request {
    std::string face;  // the game's face name: "Arial", "Signboard" or any installed family
    int ppem = 0;      // em height in pixels
    bool bold = false;
    bool italic = false;
};

struct Extent {
    int cx = 0;  // advance width in whole pixels
    int cy = 0;  // cell height: ascent + descent
};

// Dots per inch the game's font heights are converted at.
constexpr int kLogPixelsY = 96;

class Rasterizer {
  public:
    virtual ~Rasterizer() = default;

    // Extent of the character alone; characters without an outline still have their advance.
    virtual Extent TextExtent(char c) const = 0;

    // Paints the cell [x, x+cx) x [y, y+cy) black, then the character's coverage in the blue,
    // green and red bytes with its baseline at y + ascent. Everything is clipped to the w x h
    // bitmap; pixels that overhang the cell are kept.
    virtual void DrawChar(uint32_t* bgra, int pitchPixels, int w, int h, int x, int y, char c) const = 0;
};

// A rasteriser of the installed drivers (platform/api/Drivers.h); null only when no font at all can
// be opened.
std::unique_ptr<Rasterizer> CreateRasterizer(const Request& request);

}  // namespace plat::glyph
