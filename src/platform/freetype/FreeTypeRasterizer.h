#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/api/Glyphs.h"

// The rasteriser on FreeType, faces found through fontconfig.
namespace plat::glyph {

// Where a face name leads once the game's aliases are applied.
struct Resolution {
    std::string family;  // family of the font file found
    std::string file;
    int index = 0;
    bool synthetic = false;  // bold asked for but the face has none: the outlines are thickened
    bool fellBack = false;   // neither the face nor its alias is installed
};

// The game's own family aliases ("Arial", "Signboard"), applied ahead of the system's rules.
// Returns the alias target for a game face name, or null when the name is not aliased.
const char* AliasFor(const std::string& face);

Resolution Resolve(const std::string& face, bool bold, bool italic);

class FreeTypeRasterizer final : public Rasterizer {
  public:
    // Null only when no font at all can be opened.
    static std::unique_ptr<FreeTypeRasterizer> Create(const Request& request);

    ~FreeTypeRasterizer() override;
    FreeTypeRasterizer(const FreeTypeRasterizer&) = delete;
    FreeTypeRasterizer& operator=(const FreeTypeRasterizer&) = delete;

    Extent TextExtent(char c) const override;
    void DrawChar(uint32_t* bgra, int pitchPixels, int w, int h, int x, int y, char c) const override;

    int Ascent() const { return ascent; }
    int Descent() const { return descent; }
    const Resolution& Face() const { return resolution; }

  private:
    struct Impl;
    explicit FreeTypeRasterizer(std::unique_ptr<Impl> impl);
    bool LoadGlyph(char c) const;

    std::unique_ptr<Impl> impl;
    Resolution resolution;
    int ascent = 0;
    int descent = 0;
};

}  // namespace plat::glyph
