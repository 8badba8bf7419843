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

// Where a face name leads once the game's aliases are applied.
struct Resolution {
    std::string family;  // family of the font file found
    std::string file;
    int index = 0;
    bool synthetic = false;  // bold asked for but the face has none: the outlines are thickened
    bool fellBack = false;   // neither the face nor its alias is installed
};

// Dots per inch the game's font heights are converted at.
constexpr int kLogPixelsY = 96;

// The game's own family aliases ("Arial", "Signboard"), applied ahead of the system's rules.
// Returns the alias target for a game face name, or null when the name is not aliased.
const char* AliasFor(const std::string& face);

Resolution Resolve(const std::string& face, bool bold, bool italic);

class Rasterizer {
  public:
    // Null only when no font at all can be opened.
    static std::unique_ptr<Rasterizer> Create(const Request& request);
    static int LogPixelsY() { return kLogPixelsY; }

    ~Rasterizer();
    Rasterizer(const Rasterizer&) = delete;
    Rasterizer& operator=(const Rasterizer&) = delete;

    // Extent of the character alone; characters without an outline still have their advance.
    Extent TextExtent(char c) const;

    // Paints the cell [x, x+cx) x [y, y+cy) black, then the character's coverage in the blue,
    // green and red bytes with its baseline at y + ascent. Everything is clipped to the w x h
    // bitmap; pixels that overhang the cell are kept.
    void DrawChar(uint32_t* bgra, int pitchPixels, int w, int h, int x, int y, char c) const;

    int Ascent() const { return ascent; }
    int Descent() const { return descent; }
    const Resolution& Face() const { return resolution; }

  private:
    struct Impl;
    explicit Rasterizer(std::unique_ptr<Impl> impl);
    bool LoadGlyph(char c) const;

    std::unique_ptr<Impl> impl;
    Resolution resolution;
    int ascent = 0;
    int descent = 0;
};

}  // namespace plat::glyph
