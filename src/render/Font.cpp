/*
 * Draws and measures text with glyphs packed into one texture. InitDeviceObjects fills that
 * texture and the glyph rectangles from a cache file, or rasterizes the face and writes the file;
 * RestoreDeviceObjects then makes the vertex buffer, and until both have run the draw calls return
 * 0. Drawing reads the text step by step, since it may hold line breaks and colour codes, and
 * turns each glyph into two triangles. Wrapped drawing and line counting share one layout routine,
 * so they break lines at the same places.
 */
#include "render/Font.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string_view>
#include <vector>

#include "base/Debug.h"
#include "platform/api/Files.h"
#include "platform/api/Glyphs.h"
#include "platform/pure/Crt.h"

using plat::gfx::Format;
using plat::gfx::Pool;

namespace {

// Where plain text gathers its quads before they go to the font's buffer in one piece.
TextVertex TextVertexScratch[kTextVertexCapacity];

// Glyph rectangles are indexed by character minus this, so the table is read from index 0 to 95.
constexpr int kFirstChar = 32;
constexpr int kLastGlyph = 127;
// Characters of a colour code past this many are skipped without being read as part of the number.
constexpr int kColourCodeDigits = 15;

// Whole pixels toward zero; values a damaged font could produce saturate instead of
// overflowing.
int SafeTrunc(double v) {
    // Only NaN differs from itself. It has to be caught first, because both range tests below are
    // false for it and the cast would be undefined.
    if (!(v == v)) {
        return 0;
    }
    if (v >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (v <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(v);
}

// Width totals are summed in 64 bits and narrowed here once, so a very long text cannot overflow
// the int result.
int ClampSum(long long v) {
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// A TAB opens a colour code: up to the next TAB (or the end), read like atoi from its first
// characters. Returns the position after the code.
size_t ReadColourCode(const unsigned char* s, size_t len, size_t tab, uint32_t& colour) {
    const size_t start = tab + 1;
    size_t end = start;
    while (end < len && s[end] != '\t') {
        ++end;
    }
    const size_t n = std::min<size_t>(end - start, kColourCodeDigits);
    const std::string_view code(reinterpret_cast<const char*>(s) + start, n);
    // The number may be negative: -1 becomes 0xFFFFFFFF, opaque white.
    colour = static_cast<uint32_t>(plat::AtoiSaturating(code));
    // For a TAB, "255", a TAB and "Hi", the code starts at 1 and ends at 4, the colour is 255 and
    // the result is 5, the index of the H. A code that is never closed returns len, which ends the
    // caller's loop.
    return end < len ? end + 1 : end;
}

// Six vertices of one glyph: left edge from yl, right edge from yr (equal without the wave).
void WriteQuad(TextVertex* v, const glyphcache::Rect& g, float px, float w, float yl, float yr, float h,
               uint32_t colour) {
    // All four edges move by the same half pixel, so the size is unchanged: a glyph 8 wide at 10
    // spans 9.5 to 17.5.
    const float x0 = px - 0.5f, x1 = px + w - 0.5f;
    const float tl = yl - 0.5f, bl = yl + h - 0.5f;
    const float tr = yr - 0.5f, br = yr + h - 0.5f;
    // Two triangles, bottom-left, top-left, bottom-right and top-right, bottom-right, top-left.
    // Both run clockwise on screen; the counter-clockwise culling set in SetRenderStates would
    // drop one wound the other way.
    v[0] = {x0, bl, 0.9f, 1.0f, colour, g.left, g.bottom};
    v[1] = {x0, tl, 0.9f, 1.0f, colour, g.left, g.top};
    v[2] = {x1, br, 0.9f, 1.0f, colour, g.right, g.bottom};
    v[3] = {x1, tr, 0.9f, 1.0f, colour, g.right, g.top};
    v[4] = {x1, br, 0.9f, 1.0f, colour, g.right, g.bottom};
    v[5] = {x0, tl, 0.9f, 1.0f, colour, g.left, g.top};
}

// What one character of a text is: a glyph to draw, a line break, or a control (a colour code,
// a colour reset, a character without a glyph) that changes only the pen's colour.
enum class TextStep { Glyph, LineBreak, Control };

// Reads the character at i, a colour code whole, and moves i past it.
TextStep ReadTextStep(const unsigned char* s, size_t len, size_t& i, uint32_t baseColour, uint32_t& colour) {
    const unsigned char c = s[i];
    if (c == '\t') {
        // The colour code sets the pen's colour directly and stays in force until another code or
        // a carriage return, across line breaks too.
        i = ReadColourCode(s, len, i, colour);
        return TextStep::Control;
    }
    ++i;
    if (c == '\n') {
        return TextStep::LineBreak;
    }
    if (c == '\r') {
        colour = baseColour;
        return TextStep::Control;
    }
    // Bytes above 127 land here as controls, so the bytes of a multi-byte UTF-8 character are
    // passed over without drawing.
    return c < kFirstChar || c > kLastGlyph ? TextStep::Control : TextStep::Glyph;
}

}  // namespace

// Appends one glyph at the pen and moves the pen on. The character must be one that ReadTextStep
// called a glyph, since the table is indexed without a check, and v needs room for six vertices.
void Font::EmitGlyph(TextVertex* v, unsigned char c, float& px, float yl, float yr, uint32_t colour,
                     long long& widthSum) const {
    const float w = GlyphWidth(c);
    WriteQuad(v, glyphs[c - kFirstChar], px, w, yl, yr, GlyphHeight(c), colour);
    // The returned total adds whole pixels per glyph while the pen keeps the fractions: two glyphs
    // of 7.6 add 14 to the sum but move the pen 15.2.
    widthSum += SafeTrunc(w);
    px += w;
}

Font::Font(const char* face, int h, int f) : height(h), flags(f) {
    if (face) {
        // A longer face name is cut to fit and still ends in a zero; CachePath, the cache header
        // and the rasterizer request all use the cut name.
        std::snprintf(faceName, sizeof faceName, "%s", face);
    }
    // The wave's swing grows with the font: height 12 gives about 0.92 pixels, height 30 gives 2.
    waveAmplitude = static_cast<float>(height) / (height < 13 ? 13.0f : 15.0f);
}

Font::~Font() = default;

// The name is made from face and height alone; the style flags are stored inside the file and
// LoadCache takes them from there.
std::string Font::CachePath() const {
    char path[128];
    std::snprintf(path, sizeof path, "Fonts\\%s_%i", faceName, height);
    return path;
}

// Width on screen in pixels, recovered from the texture rectangle. Dividing by scale undoes a
// shrunken texture: 8 texels at scale 0.5 give 16 pixels. Characters without a glyph measure 0, so
// control bytes take no room.
float Font::GlyphWidth(unsigned char c) const {
    if (c < kFirstChar || c > kLastGlyph) {
        return 0.0f;
    }
    const glyphcache::Rect& g = glyphs[c - kFirstChar];
    return (g.right - g.left) * static_cast<float>(textureWidth) / scale;
}

float Font::GlyphHeight(unsigned char c) const {
    if (c < kFirstChar || c > kLastGlyph) {
        return 0.0f;
    }
    const glyphcache::Rect& g = glyphs[c - kFirstChar];
    return (g.bottom - g.top) * static_cast<float>(textureHeight) / scale;
}

// Taken from the rectangle of the space, the first glyph. It is zero until the glyph table is
// filled.
float Font::LineHeight() const {
    return (glyphs[0].bottom - glyphs[0].top) * static_cast<float>(textureHeight);
}

// Prefers the cache file and rasterizes only when LoadCache refuses it for whatever reason, so a
// damaged or outdated file is replaced by a new one.
bool Font::InitDeviceObjects(plat::gfx::Device* d) {
    device = d;
    const std::string path = CachePath();
    if (LoadCache(path)) {
        return true;
    }
    if (!Rasterize()) {
        return false;
    }
    // A failed save makes the whole call fail, although the glyph texture and rectangles are
    // already in place by then.
    if (!SaveCache(path)) {
        DebugPrint(("Glyph cache " + path + " could not be written").c_str());
        return false;
    }
    return true;
}

// Needs the device that InitDeviceObjects stored. It can be called repeatedly, as the old buffer
// is released before the new one is made.
bool Font::RestoreDeviceObjects() {
    vertexBuffer.reset();
    if (!device) {
        return false;
    }
    vertexBuffer = device->CreateVertexBuffer(sizeof(TextVertex) * kTextVertexCapacity);
    if (!vertexBuffer) {
        return false;
    }
    SetRenderStates();
    return true;
}

// Releases the vertex buffer alone; the glyph texture sits in the managed pool and is kept. Draw
// calls return 0 until RestoreDeviceObjects succeeds again.
void Font::InvalidateDeviceObjects() {
    vertexBuffer.reset();
}

// The draw calls set just the stream, vertex format and texture, so they rely on the blend, alpha
// test and cull states set here still being in force.
void Font::SetRenderStates() {
    if (!device) {
        return;
    }
    using namespace plat::gfx;
    Device& d = *device;
    d.SetTexture(0, glyphTexture.get());
    d.SetRenderState(RS::AlphaBlendEnable, true);
    d.SetRenderState(RS::SrcBlend, Blend::SrcAlpha);
    d.SetRenderState(RS::DestBlend, Blend::InvSrcAlpha);
    d.SetRenderState(RS::AlphaTestEnable, true);
    // Glyph alpha has 4 bits, so its lowest non-zero step is 17 of 255: with an opaque colour this
    // drops the empty texels and keeps every faint edge.
    d.SetRenderState(RS::AlphaRef, 8u);
    d.SetRenderState(RS::AlphaFunc, Cmp::GreaterEqual);
    d.SetRenderState(RS::FillMode, Fill::Solid);
    d.SetRenderState(RS::CullMode, Cull::CCW);
    // The glyph texels are white, so modulating takes the colour from the vertex and uses the
    // texture's alpha as the letter's shape.
    d.SetTextureStageState(0, TSS::ColorOp, TexOp::Modulate);
    d.SetTextureStageState(0, TSS::ColorArg1, TexArg::Texture);
    d.SetTextureStageState(0, TSS::ColorArg2, TexArg::Diffuse);
    d.SetTextureStageState(0, TSS::AlphaOp, TexOp::Modulate);
    d.SetTextureStageState(0, TSS::AlphaArg1, TexArg::Texture);
    d.SetTextureStageState(0, TSS::AlphaArg2, TexArg::Diffuse);
    d.SetRenderState(RS::ZFunc, Cmp::Always);
}

// Draws the characters into a plain bitmap, records each one's rectangle, then copies the bitmap
// into the glyph texture. False can leave the members partly updated, since they are set along the
// way.
bool Font::Rasterize() {
    // Without a device the font keeps the metrics it has.
    if (!device) {
        return false;
    }
    scale = 1.0f;
    // Larger fonts get a larger square: height 20 uses 256, 21 to 40 use 512, and 41 upwards uses
    // 1024.
    const int size = height > 40 ? 1024 : (height > 20 ? 512 : 256);
    textureWidth = textureHeight = size;
    const uint32_t maxWidth = device->GetCaps().maxTextureWidth;
    // A device that cannot hold the square gets a smaller texture and smaller glyphs: a limit of
    // 512 against 1024 gives scale 0.5, which GlyphWidth and GlyphHeight divide out again.
    if (maxWidth < static_cast<uint32_t>(size)) {
        scale = static_cast<float>(maxWidth) / static_cast<float>(size);
        textureWidth = textureHeight = static_cast<int>(maxWidth);
    }
    auto texture = device->CreateTexture(textureWidth, textureHeight, Format::A4R4G4B4, Pool::Managed);
    if (!texture) {
        return false;
    }
    glyphTexture = std::move(texture);

    plat::glyph::Request request;
    request.face = faceName;
    // Turns a height in points, 72 to the inch, into pixels, reduced by scale so that the glyphs
    // fit a shrunken texture.
    request.ppem = plat::MulDiv(height, static_cast<int>(plat::glyph::kLogPixelsY * scale), 72);
    request.bold = (flags & kFontBold) != 0;
    request.italic = (flags & kFontItalic) != 0;
    auto rasterizer = plat::glyph::CreateRasterizer(request);
    if (!rasterizer) {
        return false;
    }

    const int tw = textureWidth, th = textureHeight;
    std::vector<uint32_t> bitmap(static_cast<size_t>(tw) * th, 0);
    int x = 0, y = 0;
    // Fills 32 to 126; the rectangle of 127 is not written here, though ReadTextStep counts 127 as
    // a glyph.
    for (int c = kFirstChar; c < kLastGlyph; ++c) {
        const plat::glyph::Extent e = rasterizer->TextExtent(static_cast<char>(c));
        // Glyphs fill the texture from left to right in rows. When the next one with its gap would
        // pass the right edge, it starts a new row.
        if (x + e.cx + 2 > tw) {
            y += e.cy + 2;
            x = 0;
        }
        rasterizer->DrawChar(bitmap.data(), tw, tw, th, x, y, static_cast<char>(c));
        // The rectangle takes one texel more than the glyph and the next glyph starts two further
        // on. A glyph 8 wide at x 0 covers 0 to 9 and its neighbour begins at 10, which leaves a
        // free column between their rectangles.
        glyphs[c - kFirstChar] = {static_cast<float>(x) / tw, static_cast<float>(y) / th,
                                  static_cast<float>(x + e.cx + 1) / tw,
                                  static_cast<float>(y + e.cy + 1) / th};
        x += e.cx + 2;
    }

    plat::gfx::LockedRect locked;
    if (!glyphTexture->LockRect(locked, false)) {
        return false;
    }
    auto* bits = static_cast<uint8_t*>(locked.bits);
    for (int row = 0; row < th; ++row) {
        // Rows are stepped by the pitch, which may be larger than two bytes per texel times the
        // width.
        uint8_t* out = bits + static_cast<ptrdiff_t>(row) * locked.pitch;
        for (int col = 0; col < tw; ++col) {
            // Keeps the top four bits of the low byte as alpha over white: 0x80 becomes 8 and the
            // texel 0x8FFF. The texel is then stored low byte first.
            const uint32_t a = (bitmap[static_cast<size_t>(row) * tw + col] >> 4) & 15;
            const uint16_t texel = static_cast<uint16_t>((a << 12) | 0x0FFF);
            out[col * 2] = static_cast<uint8_t>(texel & 0xFF);
            out[col * 2 + 1] = static_cast<uint8_t>(texel >> 8);
        }
    }
    glyphTexture->UnlockRect();
    return true;
}

// Writes the header followed by the texture rows without their pitch padding, the layout LoadCache
// reads back.
bool Font::SaveCache(const std::string& path) const {
    if (!glyphTexture) {
        return false;
    }
    const plat::gfx::LevelDesc desc = glyphTexture->GetLevelDesc();
    if (desc.width == 0 || desc.height == 0) {
        return false;
    }
    glyphcache::Header h;
    h.surfaceWidth = desc.width;
    h.surfaceHeight = desc.height;
    h.surfaceFormat = static_cast<uint32_t>(desc.format);
    std::memcpy(h.faceName, faceName, sizeof faceName);
    h.height = height;
    h.flags = static_cast<uint32_t>(flags);
    h.textureWidth = static_cast<uint32_t>(textureWidth);
    h.textureHeight = static_cast<uint32_t>(textureHeight);
    h.scale = scale;
    std::copy(std::begin(glyphs), std::end(glyphs), std::begin(h.glyphs));

    const size_t rowSize = glyphcache::RowSize(desc.width, h.surfaceFormat);
    std::string bytes;
    bytes.reserve(glyphcache::kHeaderSize + rowSize * desc.height);
    glyphcache::AppendHeader(bytes, h);

    plat::gfx::LockedRect locked;
    if (!glyphTexture->LockRect(locked, true)) {
        return false;
    }
    // A pitch below the row size would make the copy read past the end of a row, and past the
    // texture on the last one.
    if (static_cast<size_t>(locked.pitch) < rowSize) {
        glyphTexture->UnlockRect();
        return false;
    }
    const auto* bits = static_cast<const char*>(locked.bits);
    for (uint32_t row = 0; row < desc.height; ++row) {
        bytes.append(bits + static_cast<ptrdiff_t>(row) * locked.pitch, rowSize);
    }
    glyphTexture->UnlockRect();
    // Through a temporary file: a write cut short must never leave a cache later starts trust.
    return plat::WriteFileAtomic(path, bytes);
}

// Reads everything into locals and a new texture and changes the font's members only at the end. A
// refusal at any point therefore leaves the font as it was, ready for Rasterize.
bool Font::LoadCache(const std::string& path) {
    std::ifstream in;
    if (!plat::OpenRead(in, path)) {
        return false;
    }
    char raw[glyphcache::kHeaderSize];
    in.read(raw, sizeof raw);
    if (static_cast<size_t>(in.gcount()) != sizeof raw) {
        DebugPrint(("Glyph cache " + path + " not used: too short").c_str());
        return false;
    }
    // The real file size goes to the check together with the header, and a failed tellg counts as
    // size 0.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    const glyphcache::Header h = glyphcache::ParseHeader(raw);
    if (const char* why =
            glyphcache::Refusal(h, faceName, height, size < 0 ? 0 : static_cast<uint64_t>(size))) {
        DebugPrint(("Glyph cache " + path + " not used: " + why).c_str());
        return false;
    }
    if (!device) {
        return false;
    }
    auto texture = device->CreateTexture(h.surfaceWidth, h.surfaceHeight, Format::A4R4G4B4, Pool::Managed);
    if (!texture) {
        return false;
    }
    plat::gfx::LockedRect locked;
    if (!texture->LockRect(locked, false)) {
        return false;
    }
    // Measuring the size left the stream at its end, so it goes back to the first row behind the
    // header.
    in.seekg(static_cast<std::streamoff>(glyphcache::kHeaderSize));
    const size_t rowSize = glyphcache::RowSize(h.surfaceWidth, h.surfaceFormat);
    auto* bits = static_cast<char*>(locked.bits);
    bool complete = true;
    for (uint32_t row = 0; row < h.surfaceHeight && complete; ++row) {
        in.read(bits + static_cast<ptrdiff_t>(row) * locked.pitch, static_cast<std::streamsize>(rowSize));
        // A short read ends the loop; the texture is still unlocked below before it is dropped.
        complete = static_cast<size_t>(in.gcount()) == rowSize;
    }
    texture->UnlockRect();
    if (!complete) {
        DebugPrint(("Glyph cache " + path + " not used: rows missing").c_str());
        return false;
    }
    glyphTexture = std::move(texture);
    // The file's flags replace those given to the constructor.
    flags = static_cast<int>(h.flags);
    textureWidth = static_cast<int>(h.textureWidth);
    textureHeight = static_cast<int>(h.textureHeight);
    scale = h.scale;
    std::copy(std::begin(h.glyphs), std::end(h.glyphs), std::begin(glyphs));
    return true;
}

// Uses the device unchecked, so callers test it first.
void Font::SetUpStream() {
    device->SetStreamSource(vertexBuffer.get(), sizeof(TextVertex));
    device->SetVertexFormat(plat::gfx::VertexFormat::XyzRhwDiffuseTex1);
    device->SetTexture(0, glyphTexture.get());
}

// Draws without wrapping. The result is the sum of glyph widths over all lines, not the width of
// the longest one.
int Font::DrawText(float x, float y, uint32_t colour, const char* text, int /*flags*/) {
    if (!device || !text || !vertexBuffer) {
        return 0;
    }
    SetUpStream();
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    const size_t len = std::strlen(text);
    float px = x, py = y;
    uint32_t current = colour;
    long long widthSum = 0;
    int gathered = 0;  // triangles in the scratch array

    // Copies the gathered triangles, three vertices each, to the start of the buffer and draws
    // them. If the buffer cannot be locked, this batch is not drawn and the text goes on.
    auto flush = [&]() {
        void* dst = vertexBuffer->LockDiscard();
        if (!dst) {
            return;
        }
        std::memcpy(dst, TextVertexScratch, sizeof(TextVertex) * static_cast<size_t>(gathered) * 3);
        vertexBuffer->Unlock();
        device->DrawPrimitive(plat::gfx::Prim::TriangleList, 0, gathered);
    };

    for (size_t i = 0; i < len;) {
        // Read before ReadTextStep, which moves i past the character.
        const unsigned char c = s[i];
        const TextStep step = ReadTextStep(s, len, i, colour, current);
        if (step == TextStep::LineBreak) {
            px = x;
            py += LineHeight();
        }
        if (step != TextStep::Glyph) {
            continue;
        }
        EmitGlyph(&TextVertexScratch[gathered * 3], c, px, py, py, current, widthSum);
        gathered += 2;
        // The test comes after the glyph is written, so kTextVertexCapacity must leave room for
        // six vertices beyond kTextVertexFlush. vertexCount carries over from earlier calls and
        // can only bring the flush forward.
        if (gathered * 3 + vertexCount > kTextVertexFlush) {
            flush();
            vertexCount = 0;
            gathered = 0;
        }
    }
    if (gathered > 0) {
        flush();
        vertexCount += gathered * 3;
    }
    return ClampSum(widthSum);
}

// Greedy word wrap that draws nothing itself: it calls place with the character, its byte offset,
// its line and the colour for each glyph, and stops when place returns false. Each pass takes one
// word and the character after it. maxWidth must not be negative.
template <class Place>
void Font::LayOutWrapped(const unsigned char* s, size_t len, int maxWidth, int maxChars, uint32_t colour,
                         Place&& place) const {
    const float limit = static_cast<float>(maxWidth);
    int line = 0;
    float lineWidth = 0.0f;
    int drawn = 0;
    bool stop = false;
    size_t i = 0;
    uint32_t current = colour;

    auto lineBreak = [&]() {
        ++line;
        lineWidth = 0.0f;
    };

    while (i < len) {
        // The limit is tested between words, so a word once begun is finished: with maxChars 3,
        // "Hello there" places "Hello" and its space, six characters. Zero or less means no limit.
        if (stop || (maxChars > 0 && drawn >= maxChars)) {
            break;
        }
        // Spaces met here, at the start of the text, after a line break or after the first space
        // of a run, widen the line but are not handed to place.
        while (i < len && s[i] == ' ') {
            lineWidth += GlyphWidth(' ');
            ++i;
        }
        if (i >= len) {
            break;
        }
        size_t j = i;
        float wordWidth = 0.0f;
        while (j < len && s[j] != ' ' && s[j] != '\n') {
            const float cw = GlyphWidth(s[j]);
            // Cuts only at the start of a line; elsewhere the whole word is measured and moved to
            // the next line if it does not fit.
            if (lineWidth == 0.0f && wordWidth + cw > limit) {
                break;  // a word longer than a whole line is cut here
            }
            wordWidth += cw;
            ++j;
        }
        // The word is tried again on the new line: at width 100, a line of 70 and a word of 40
        // make 110, so the word starts over from 0. This cannot repeat for ever, because at width
        // 0 the cut above keeps the word within the limit.
        if (lineWidth + wordWidth > limit) {
            lineBreak();
            continue;
        }
        // The word reaches the end of the text, so this is the last pass.
        if (j >= len) {
            stop = true;
        }
        lineWidth += wordWidth;

        // The word and the one character after it.
        size_t k = i;
        // Taking the character at j as well moves the layout on by at least one character even
        // when the cut left an empty word, as with maxWidth 0.
        while (k <= j && k < len) {
            const unsigned char c = s[k];
            const size_t pos = k;
            const TextStep step = ReadTextStep(s, len, k, colour, current);
            if (step == TextStep::LineBreak) {
                lineBreak();
            }
            if (step != TextStep::Glyph) {
                continue;
            }
            // The space after a word moves the pen, so the line's width holds it too; otherwise
            // every line runs past the width by its spaces.
            if (pos == j && c == ' ') {
                lineWidth += GlyphWidth(' ');
            }
            ++drawn;
            if (!place(c, pos, line, current)) {
                return;
            }
        }
        // Continues from k rather than j + 1, since a colour code is read whole and may end beyond
        // j.
        i = k;
    }
}

// Writes its vertices straight into the locked buffer, unlike DrawText, and leaves the line
// breaking to LayOutWrapped. With kTextWave the glyph edges follow a sine curve.
int Font::DrawTextWrapped(float x, float y, uint32_t colour, const char* text, int maxWidth, int maxChars,
                          int flags) {
    // A negative width never fits a word, so the layout would never advance.
    if (maxWidth < 0) {
        return DrawText(x, y, colour, text, flags);
    }
    if (!device || !text || !vertexBuffer) {
        return 0;
    }
    SetUpStream();
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    const size_t len = std::strlen(text);
    const bool wave = (flags & kTextWave) != 0;
    const float lineHeight = LineHeight();

    auto* out = static_cast<TextVertex*>(vertexBuffer->LockDiscard());
    if (!out) {
        return 0;
    }
    int triangles = 0;
    float px = x, py = y;
    int penLine = 0;
    long long widthSum = 0;
    bool lost = false;
    // Holds the height of the last right edge, which becomes the next glyph's left edge so that
    // the letters join into one curve.
    float prevWaveY = wave ? y + waveAmplitude * std::sin(wavePhase) : y;

    LayOutWrapped(s, len, maxWidth, maxChars, colour,
                  [&](unsigned char c, size_t pos, int line, uint32_t current) {
                      // Catches up with the layout's line number, which can rise by more than one
                      // between two glyphs when the text has empty lines.
                      for (; penLine < line; ++penLine) {
                          px = x;
                          py += lineHeight;
                      }
                      float waveY = py;
                      if (wave) {
                          // The phase moves by one radian per byte of text: with phase 0 and
                          // amplitude 2, the right edge of the glyph at offset 0 lies about 1.82
                          // pixels lower.
                          waveY = py + waveAmplitude * std::sin(wavePhase + static_cast<float>(pos) + 2.0f);
                      }
                      EmitGlyph(out + triangles * 3, c, px, wave ? prevWaveY : py, waveY, current, widthSum);
                      prevWaveY = waveY;
                      triangles += 2;
                      // The buffer has to be unlocked before it is drawn, then locked again for
                      // the rest. As in DrawText, six vertices must fit beyond the threshold.
                      if (triangles * 3 > kTextVertexFlush) {
                          vertexBuffer->Unlock();
                          device->DrawPrimitive(plat::gfx::Prim::TriangleList, 0, triangles);
                          triangles = 0;
                          out = static_cast<TextVertex*>(vertexBuffer->LockDiscard());
                          if (!out) {
                              lost = true;
                              return false;
                          }
                      }
                      return true;
                  });
    // The relock failed, so nothing is locked and the final unlock and draw must not run; the
    // batches before it have been drawn.
    if (lost) {
        return ClampSum(widthSum);
    }
    vertexBuffer->Unlock();
    if (triangles > 0) {
        device->DrawPrimitive(plat::gfx::Prim::TriangleList, 0, triangles);
    }
    return ClampSum(widthSum);
}

// Counts up to the line of the last glyph, so breaks at the end add nothing: "A" with two line
// breaks after it is 1 line, but 3 once a "B" follows them.
int Font::WrappedLineCount(const char* text, int maxWidth) const {
    if (!text) {
        return 0;
    }
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    const size_t len = std::strlen(text);
    int lines = 0;
    // DrawTextWrapped falls back to DrawText for a negative width, and the count follows the same
    // rule.
    if (maxWidth < 0) {
        // Drawn as plain text: only line breaks start a line.
        int line = 0;
        uint32_t current = 0;
        for (size_t i = 0; i < len;) {
            const TextStep step = ReadTextStep(s, len, i, 0, current);
            line += step == TextStep::LineBreak ? 1 : 0;
            lines = step == TextStep::Glyph ? line + 1 : lines;
        }
        return lines;
    }
    // The zero for maxChars lifts the character limit, so the whole text is counted.
    LayOutWrapped(s, len, maxWidth, 0, 0, [&](unsigned char, size_t, int line, uint32_t) {
        lines = line + 1;
        return true;
    });
    return lines;
}

// Adds up the whole text as a single line and reports the height of one line. Fractions are cut
// once at the end, so two glyphs of 7.6 measure 15 where DrawText returns 14. Null text has width
// 0, either output may be null, and the result is always 0.
int Font::MeasureText(const char* text, int* width, int* heightOut) const {
    float sum = 0.0f;
    if (text) {
        for (const auto* s = reinterpret_cast<const unsigned char*>(text); *s; ++s) {
            sum += GlyphWidth(*s);
        }
    }
    if (width) {
        *width = SafeTrunc(sum);
    }
    if (heightOut) {
        *heightOut = SafeTrunc(LineHeight());
    }
    return 0;
}
