/*
 * Finds a font file for a face name through fontconfig and draws its characters with FreeType into
 * 32-bit pixels. Create runs Resolve, opens the file, sets the pixel size and works out the ascent
 * and descent that fix the cell height. TextExtent and DrawChar both go through LoadGlyph, which
 * fills the face's single glyph slot, so each load replaces the glyph before it. Although those
 * methods are const they change that slot, so one rasteriser must not be used from two threads at
 * once.
 */
#include "platform/freetype/FreeTypeRasterizer.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <strings.h>
#include <algorithm>
#include <cstring>

#include "platform/api/Debug.h"

namespace plat::glyph {

namespace {

struct Alias {
    const char* face;
    const char* family;
};

// "Arial" is the metric-compatible Liberation Sans so that every text width and line break
// stays where the layouts expect it; "Signboard" is the game's own display face for titles and
// buttons. Both are pinned here so that no system rule can send them elsewhere.
constexpr Alias kAliases[] = {
    {"Arial", "Liberation Sans"},
    {"Signboard", "Cherry Bomb"},
};

// Writes one fontconfig rule per alias, which replaces the matching family name in a request. The
// strong binding makes the new name count as firmly as one the caller asked for.
std::string AliasConfig() {
    std::string xml = "<?xml version=\"1.0\"?>\n<fontconfig>\n";
    for (const Alias& a : kAliases) {
        xml += "  <match target=\"pattern\">\n";
        xml += "    <test qual=\"any\" name=\"family\"><string>";
        xml += a.face;
        xml += "</string></test>\n";
        xml += "    <edit name=\"family\" mode=\"assign\" binding=\"strong\"><string>";
        xml += a.family;
        xml += "</string></edit>\n";
        xml += "  </match>\n";
    }
    xml += "</fontconfig>\n";
    return xml;
}

// The system's configuration with the game's aliases added last, built once.
class GameConfig {
  public:
    GameConfig() {
        config = FcInitLoadConfig();
        if (!config) {
            DebugOutput("Font configuration could not be loaded");
            return;
        }
        const std::string xml = AliasConfig();
        // A failure here is only logged: matching still works, but without the aliases.
        if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(xml.c_str()), FcTrue)) {
            DebugOutput("Font aliases could not be loaded");
        }
        // FcInitLoadConfig reads the rules without scanning for fonts, so the list must be built
        // before anything can be matched.
        if (!FcConfigBuildFonts(config)) {
            DebugOutput("Font list could not be built");
        }
    }
    ~GameConfig() {
        if (config) {
            FcConfigDestroy(config);
        }
    }
    GameConfig(const GameConfig&) = delete;
    GameConfig& operator=(const GameConfig&) = delete;

    FcConfig* Get() const { return config; }

  private:
    FcConfig* config = nullptr;
};

// Built on first use and kept until the program exits. The result is null when loading failed;
// fontconfig then uses its current default configuration.
FcConfig* Config() {
    static GameConfig config;
    return config.Get();
}

// A font can list several family names, for instance in different languages, so each is compared,
// ignoring case.
bool HasFamily(FcPattern* match, const char* family) {
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
        if (strcasecmp(reinterpret_cast<const char*>(value), family) == 0) {
            return true;
        }
    }
    return false;
}

// 26.6 fixed point to whole pixels, nearest.
int Round26(long v) {
    // 32 is half a pixel in 64ths: 95 (1.48 pixels) gives 127 >> 6 = 1, and 96 (1.5 pixels) gives
    // 2.
    return static_cast<int>((v + 32) >> 6);
}

}  // namespace

const char* AliasFor(const std::string& face) {
    for (const Alias& a : kAliases) {
        if (strcasecmp(a.face, face.c_str()) == 0) {
            return a.family;
        }
    }
    return nullptr;
}

// Asks fontconfig for the closest scalable font and copies out what it found. An empty file name
// in the result means that nothing matched.
Resolution Resolve(const std::string& face, bool bold, bool italic) {
    Resolution out;
    FcConfig* config = Config();
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) {
        return out;
    }
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // The rules and then the defaults must be applied before FcFontMatch, which expects a
    // completed pattern.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) {
        return out;
    }

    // The strings read here belong to the match, so they are copied before it is destroyed.
    FcChar8* value = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &value) == FcResultMatch) {
        out.file = reinterpret_cast<const char*>(value);
    }
    if (FcPatternGetString(match, FC_FAMILY, 0, &value) == FcResultMatch) {
        out.family = reinterpret_cast<const char*>(value);
    }
    FcPatternGetInteger(match, FC_INDEX, 0, &out.index);
    // Set by the system rules when bold was asked of a face that has no bold of its own.
    FcBool embolden = FcFalse;
    FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden);
    out.synthetic = bold && embolden;
    const char* alias = AliasFor(face);
    // Fontconfig offers its nearest font even when the family is absent, so the name has to be
    // checked. "Arial" answered by Liberation Sans is no fallback, because the alias target is
    // what gets compared.
    out.fellBack = !HasFamily(match, alias ? alias : face.c_str());
    FcPatternDestroy(match);
    return out;
}

struct FreeTypeRasterizer::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FT_Int32 loadFlags = FT_LOAD_DEFAULT;
    FT_Render_Mode renderMode = FT_RENDER_MODE_NORMAL;
    bool embolden = false;
    bool oblique = false;

    // The face goes first: closing the library also destroys its faces and would leave the handle
    // dangling. Either may still be null when Create gives up halfway.
    ~Impl() {
        if (face) {
            FT_Done_Face(face);
        }
        if (library) {
            FT_Done_FreeType(library);
        }
    }
};

FreeTypeRasterizer::FreeTypeRasterizer(std::unique_ptr<Impl> i) : impl(std::move(i)) {}
// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares it.
FreeTypeRasterizer::~FreeTypeRasterizer() = default;

std::unique_ptr<FreeTypeRasterizer> FreeTypeRasterizer::Create(const Request& request) {
    Resolution res = Resolve(request.face, request.bold, request.italic);
    if (res.file.empty()) {
        DebugOutput(("No font file for face " + request.face).c_str());
        return nullptr;
    }
    if (res.fellBack) {
        DebugOutput(("Font face " + request.face + " is not installed, using " + res.family).c_str());
    }
    auto impl = std::make_unique<Impl>();
    if (FT_Init_FreeType(&impl->library) != 0) {
        return nullptr;
    }
    if (FT_New_Face(impl->library, res.file.c_str(), res.index, &impl->face) != 0) {
        DebugOutput(("Font file could not be opened: " + res.file).c_str());
        return nullptr;
    }
    FT_Face face = impl->face;
    const int ppem = std::max(1, request.ppem);
    // A width of 0 means the same as the height. This must come before y_scale is read below,
    // since it sets the scale.
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(ppem)) != 0) {
        return nullptr;
    }

    // Greyscale smoothing at every size: at the game's sizes it reads better than bi-level
    // glyphs once cut to four bits of alpha.
    impl->loadFlags = FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL;
    impl->embolden = res.synthetic;
    // Slant the outlines only when the font found is not italic itself.
    impl->oblique = request.italic && !(face->style_flags & FT_STYLE_FLAG_ITALIC);

    // Cell height as the Windows text metrics give it: the OS/2 clipping ascent and descent,
    // each scaled and rounded; the horizontal header where that table is missing or empty.
    long asc = face->ascender;
    // The header's descender is negative below the baseline, while the OS/2 one is positive, so
    // only this one is negated. FreeType marks an absent OS/2 table with version 0xFFFF.
    long desc = -face->descender;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        asc = os2->usWinAscent;
        desc = os2->usWinDescent;
    }
    const FT_Fixed yScale = face->size->metrics.y_scale;

    // The constructor is private, so make_unique cannot reach it. From here on impl is empty; the
    // face and scale were taken from it beforehand.
    std::unique_ptr<FreeTypeRasterizer> r(new FreeTypeRasterizer(std::move(impl)));
    r->resolution = std::move(res);
    // Font units times the 16.16 scale give 26.6 pixels. At 16 pixels and 2048 units per em the
    // scale is 0.5: an ascent of 1854 becomes 927, or 14 pixels, and a descent of 434 becomes 217,
    // or 3. The cell is 17 high, though the unrounded sum of 17.9 would round to 18.
    r->ascent = Round26(FT_MulFix(asc, yScale));
    r->descent = Round26(FT_MulFix(desc, yScale));
    return r;
}

bool FreeTypeRasterizer::LoadGlyph(char c) const {
    FT_Face face = impl->face;
    // The cast keeps bytes from 128 up from turning negative. A character the font lacks gives
    // index 0, its missing-glyph shape, which is loaded like any other.
    const FT_UInt index = FT_Get_Char_Index(face, static_cast<unsigned char>(c));
    if (FT_Load_Glyph(face, index, impl->loadFlags) != 0) {
        return false;
    }
    if (impl->oblique) {
        FT_GlyphSlot_Oblique(face->glyph);
    }
    if (impl->embolden) {
        FT_GlyphSlot_Embolden(face->glyph);
    }
    return true;
}

Extent FreeTypeRasterizer::TextExtent(char c) const {
    Extent e;
    e.cy = ascent + descent;
    if (LoadGlyph(c)) {
        // Thickening widens the advance too, so the width is read after LoadGlyph has applied it.
        // A glyph that fails to load has width 0 but the full cell height.
        e.cx = std::max(0, Round26(impl->face->glyph->advance.x));
    }
    return e;
}

void FreeTypeRasterizer::DrawChar(uint32_t* bgra, int pitchPixels, int w, int h, int x, int y, char c) const {
    if (!bgra || w <= 0 || h <= 0) {
        return;
    }
    const Extent e = TextExtent(c);  // also loads the glyph

    // Opaque background: the cell is black first.
    const int x0 = std::max(0, x), x1 = std::min(w, x + e.cx);
    const int y0 = std::max(0, y), y1 = std::min(h, y + e.cy);
    for (int row = y0; row < y1; ++row) {
        for (int col = x0; col < x1; ++col) {
            bgra[static_cast<size_t>(row) * pitchPixels + col] = 0;
        }
    }

    FT_GlyphSlot slot = impl->face->glyph;
    // Loading leaves an outline; rendering turns it into a bitmap in the same slot.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, impl->renderMode) != 0) {
        return;
    }
    const FT_Bitmap& bm = slot->bitmap;
    // A space ends here, with its cell already blackened.
    if (bm.width == 0 || bm.rows == 0 || !bm.buffer) {
        return;
    }
    const int left = x + slot->bitmap_left;
    // The baseline lies ascent rows below y, and bitmap_top counts upwards from it: with y 0,
    // ascent 14 and bitmap_top 12 the first row is 2.
    const int top = y + ascent - slot->bitmap_top;
    const int rows = static_cast<int>(bm.rows), cols = static_cast<int>(bm.width);
    for (int r = 0; r < rows; ++r) {
        const int py = top + r;
        if (py < 0 || py >= h) {
            continue;
        }
        // With a negative pitch the rows lie bottom up in memory: for 3 rows at pitch -4, row 0
        // starts at byte 8.
        const unsigned char* src = bm.pitch >= 0
                                       ? bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch
                                       : bm.buffer + static_cast<ptrdiff_t>(rows - 1 - r) * -bm.pitch;
        for (int col = 0; col < cols; ++col) {
            const int px = left + col;
            if (px < 0 || px >= w) {
                continue;
            }
            unsigned cover = 0;
            if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
                // One bit per pixel, highest bit first: column 10 is mask 0x20 of byte 1.
                cover = (src[col >> 3] & (0x80 >> (col & 7))) ? 255u : 0u;
            } else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
                cover = bm.num_grays == 256 ? src[col] : src[col] * 255u / (bm.num_grays - 1u);
            }
            if (cover == 0) {
                continue;
            }
            uint32_t& dst = bgra[static_cast<size_t>(py) * pitchPixels + px];
            const unsigned have = dst & 0xFF;
            // Keeps the stronger coverage, so a glyph reaching outside its cell does not dim what
            // is already there. The three colour bytes are set equal and the top byte to 0:
            // coverage 128 is stored as 0x00808080.
            if (cover > have) {
                dst = cover | (cover << 8) | (cover << 16);
            }
        }
    }
}

}  // namespace plat::glyph
