#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/api/Gfx.h"
#include "render/GlyphCache.h"

// Pre-transformed text vertex: pixel x, y, z 0.9, rhw 1, colour, uv.
using TextVertex = plat::gfx::XyzRhwVertex;

// Vertices a font's buffer holds, and how many one draw may use before it is flushed.
constexpr int kTextVertexCapacity = 16380;
constexpr int kTextVertexFlush = 16374;

// Text flags of the drawing calls.
constexpr int kTextWave = 8;

// Font flags.
constexpr int kFontBold = 1;
constexpr int kFontItalic = 2;

// A texture font: the printable characters of one face and height rasterised once into a glyph
// texture (or loaded from the glyph cache) and drawn as one textured quad per character, in
// pixels of the back buffer.
class Font {
  public:
    Font(const char* faceName, int height, int flags);
    virtual ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Loads the glyph cache, or rasterises and writes it. The result of the load or the save.
    bool InitDeviceObjects(plat::gfx::Device* device);
    // (Re)creates the vertex buffer and sets the text states; false when the buffer fails.
    bool RestoreDeviceObjects();
    void InvalidateDeviceObjects();
    void SetRenderStates();
    void EndText() {}

    // Both return the drawn width in whole pixels.
    int DrawText(float x, float y, uint32_t colour, const char* text, int flags);
    int DrawTextWrapped(float x, float y, uint32_t colour, const char* text, int maxWidth, int maxChars,
                        int flags);
    // Width of all characters (control characters have none) and the line height. Returns 0.
    int MeasureText(const char* text, int* width, int* height) const;
    // How many lines DrawTextWrapped lays the text out on at this width; 0 for a text without glyphs.
    int WrappedLineCount(const char* text, int maxWidth) const;
    void AdvanceTime(float seconds) { wavePhase += seconds; }
    int GetFlags() const { return flags; }

    bool Rasterize();
    bool SaveCache(const std::string& path) const;
    bool LoadCache(const std::string& path);
    // "Fonts\<face>_<height>"
    std::string CachePath() const;

    // Glyph metrics: width and height of a character in pixels, 0 without a glyph.
    float GlyphWidth(unsigned char c) const;
    float GlyphHeight(unsigned char c) const;
    float LineHeight() const;

    int Height() const { return height; }
    int VertexCount() const { return vertexCount; }
    int TextureWidth() const { return textureWidth; }
    int TextureHeight() const { return textureHeight; }
    float Scale() const { return scale; }
    const glyphcache::Rect& Glyph(int index) const { return glyphs[index]; }
    const char* FaceName() const { return faceName; }
    float WavePhase() const { return wavePhase; }
    float WaveAmplitude() const { return waveAmplitude; }
    plat::gfx::Texture* GlyphTexture() const { return glyphTexture.get(); }
    plat::gfx::VertexBuffer* Buffer() const { return vertexBuffer.get(); }

  private:
    void SetUpStream();
    // The wrapped layout that drawing and counting share: place(c, pos, line, colour) for every
    // glyph in order, line 0 first, until it returns false.
    template <class Place>
    void LayOutWrapped(const unsigned char* s, size_t len, int maxWidth, int maxChars, uint32_t colour,
                       Place&& place) const;
    // One glyph's quad at the pen, left edge from yl and right edge from yr; the pen moves on by
    // the glyph's width, which joins the drawn width.
    void EmitGlyph(TextVertex* v, unsigned char c, float& px, float yl, float yr, uint32_t colour,
                   long long& widthSum) const;

    int height;
    int vertexCount = 0;
    int textureWidth = 0;
    int textureHeight = 0;
    float scale = 1.0f;
    glyphcache::Rect glyphs[glyphcache::kGlyphCount];
    int flags;
    plat::gfx::Device* device = nullptr;
    std::unique_ptr<plat::gfx::Texture> glyphTexture;
    std::unique_ptr<plat::gfx::VertexBuffer> vertexBuffer;
    char faceName[glyphcache::kFaceNameSize] = {};
    float wavePhase = 0.0f;
    float waveAmplitude;
};
