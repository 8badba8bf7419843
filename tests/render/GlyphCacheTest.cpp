/*
 * Checks the glyph texture a Font builds and the cache file it keeps under Fonts, by the bytes on
 * disk as much as through the Font. Given a device, a Font loads its cache if that holds up;
 * otherwise it rasterises its glyphs and tries to save them. Several tests therefore start the
 * same font twice: the first start writes the file and the second meets it, changed or not. The
 * file has a header of 1648 bytes, with 96 glyph entries of 16 bytes from offset 112, and then the
 * texels at two bytes each.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/record/RecordingDevice.h"
#include "render/Font.h"
#include "render/FontManager.h"
#include "render/GlyphCache.h"
#include "support/TempFolder.h"

using plat::gfx::RecordingDevice;

namespace {

// memcpy copes with offsets that are not aligned and takes the value in the machine's own byte
// order. The four bytes from at on must lie inside b.
uint32_t U32At(const std::string& b, size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
// Overwrites in place and never grows b, so the four bytes have to exist already.
void PutU32At(std::string& b, size_t at, uint32_t v) {
    std::memcpy(b.data() + at, &v, 4);
}
void PutF32At(std::string& b, size_t at, float f) {
    std::memcpy(b.data() + at, &f, 4);
}

class GlyphCache : public InTempFolder {
  protected:
    void SetUp() override { std::filesystem::create_directory("Fonts"); }

    // The result of InitDeviceObjects is dropped, because it can be false for a font that works
    // but could not be saved.
    std::unique_ptr<Font> Start(const char* face, int height, int flags) {
        auto f = std::make_unique<Font>(face, height, flags);
        f->InitDeviceObjects(&device);
        return f;
    }

    RecordingDevice device;
};

}  // namespace

TEST_F(GlyphCache, GameFontsWriteTheirCachesAndTheNextStartLoadsThem) {
    struct Expect {
        const char* file;
        int size;
        // Follows from the texture size: 1648 + 256 * 256 * 2 = 132720 and 1648 + 512 * 512 * 2 =
        // 525936.
        size_t bytes;
    } expect[] = {{"Fonts/Arial_12", 256, 132720},
                  {"Fonts/Signboard_22", 512, 525936},
                  {"Fonts/Arial_8", 256, 132720},
                  {"Fonts/Signboard_10", 256, 132720}};
    // Adds the fonts in the order of expect[], because the loops below use one index for both.
    auto addGameFonts = [this](FontManager& m) {
        m.SetDevice(&device);
        m.AddFont("Arial", 12, kFontBold);
        m.AddFont("Signboard", 22, 0);
        m.AddFont("Arial", 8, kFontBold);
        m.AddFont("Signboard", 10, 0);
        m.RestoreAll();
    };
    {
        FontManager first;
        addGameFonts(first);
        ASSERT_EQ(first.Count(), 4);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(expect[i].file);
            EXPECT_EQ(first.Get(i)->TextureWidth(), expect[i].size);
            EXPECT_EQ(std::filesystem::file_size(expect[i].file), expect[i].bytes);
            EXPECT_EQ(U32At(folder.Read(expect[i].file), 8), 26u);
        }
    }
    // Only the four caches, no temporary files left over.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator("Fonts"), std::filesystem::directory_iterator()),
        4);

    // Mark the caches so that a font taken from them can be told from a rasterised one.
    for (const Expect& e : expect) {
        std::string bytes = folder.Read(e.file);
        // 'A' is entry 33, so its left edge lies at 112 + 16 * 33 = 640.
        PutF32At(bytes, 112 + 16 * ('A' - 32), 0.5f);
        folder.Write(e.file, bytes);
    }
    FontManager second;
    addGameFonts(second);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(expect[i].file);
        EXPECT_EQ(second.Get(i)->Glyph('A' - 32).left, 0.5f);
        // 0x3F000000 is the bit pattern of 0.5f. Finding the mark still in the file shows that
        // loading did not write a fresh cache over it.
        EXPECT_EQ(U32At(folder.Read(expect[i].file), 112 + 16 * ('A' - 32)), 0x3F000000u);
    }
}

TEST_F(GlyphCache, SavedCacheLoadsBackByteForByte) {
    auto original = Start("Arial", 12, kFontBold);
    ASSERT_NE(original->GlyphTexture(), nullptr);
    const std::string first = folder.Read("Fonts/Arial_12");

    auto loaded = std::make_unique<Font>("Arial", 12, kFontBold);
    loaded->InitDeviceObjects(&device);
    // The font has its device from InitDeviceObjects by now. Calling LoadCache directly makes its
    // result visible, and saving under another name keeps the first file out of the comparison.
    ASSERT_TRUE(loaded->LoadCache("Fonts\\Arial_12"));
    ASSERT_TRUE(loaded->SaveCache("Fonts\\Copy"));
    EXPECT_EQ(folder.Read("Fonts/Copy"), first);
    EXPECT_EQ(loaded->GlyphTexture()->Texels(), original->GlyphTexture()->Texels());
    for (int i = 0; i < 96; ++i) {
        EXPECT_EQ(loaded->Glyph(i).right, original->Glyph(i).right);
    }
}

TEST_F(GlyphCache, RasterisedLayoutFollowsTheCharacterCells) {
    auto f = Start("Arial", 12, kFontBold);
    // Space at the origin; each next glyph two pixels on; entry 95 (character 127) empty.
    EXPECT_EQ(f->Glyph(0).left, 0.0f);
    EXPECT_EQ(f->Glyph(0).top, 0.0f);
    EXPECT_EQ(f->Glyph(1).left, f->Glyph(0).right + 1.0f / 256);
    EXPECT_EQ(f->Glyph(95).right, 0.0f);
    EXPECT_EQ(f->Glyph(95).bottom, 0.0f);
    EXPECT_EQ(f->LineHeight(), 18.0f);  // cell height 17, plus one
    // The character cell of A is 12 pixels wide, so a glyph's rectangle takes one pixel more than
    // its cell. The one further pixel before the next glyph makes up the step of two.
    EXPECT_EQ(f->GlyphWidth('A'), 13.0f);
    // Texels are white with a 4-bit alpha; some glyph pixels are fully covered.
    const std::vector<uint8_t>& t = f->GlyphTexture()->Texels();
    int opaque = 0;
    for (size_t i = 0; i < t.size(); i += 2) {
        // Low byte first. 0x0FFF is a fully transparent white texel and 0xFFFF a fully covered
        // one.
        const uint16_t v = static_cast<uint16_t>(t[i] | (t[i + 1] << 8));
        ASSERT_EQ(v & 0x0FFF, 0x0FFF);
        opaque += (v >> 12) == 15;
    }
    EXPECT_GT(opaque, 500);
}

// A cache that does not hold up is never used: the font is rasterised again and the file
// rewritten whole.
TEST_F(GlyphCache, DamagedCachesAreRebuilt) {
    Start("Arial", 12, kFontBold);
    const std::string good = folder.Read("Fonts/Arial_12");
    ASSERT_EQ(good.size(), 132720u);

    // Offsets the cases write to: surface width 0, format 8, face 12 to 91, height 92, texture
    // width 100, scale 108.
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
    } cases[] = {
        {"empty", [](std::string& b) { b.clear(); }},
        {"short header", [](std::string& b) { b.resize(1000); }},
        {"header only", [](std::string& b) { b.resize(1648); }},
        {"rows cut short", [](std::string& b) { b.resize(b.size() - 1); }},
        {"bytes past the rows", [](std::string& b) { b.push_back('x'); }},
        {"format 21", [](std::string& b) { PutU32At(b, 8, 21); }},
        {"width 0", [](std::string& b) { PutU32At(b, 0, 0); }},
        {"width 5000 everywhere",
         [](std::string& b) {
             // Both widths change together, so that a mere mismatch between them cannot be what
             // turns the file down.
             PutU32At(b, 0, 5000);
             PutU32At(b, 100, 5000);
         }},
        {"texture width unlike surface", [](std::string& b) { PutU32At(b, 100, 512); }},
        {"scale 0", [](std::string& b) { PutF32At(b, 108, 0.0f); }},
        {"scale above 1", [](std::string& b) { PutF32At(b, 108, 1.5f); }},
        {"scale NaN", [](std::string& b) { PutF32At(b, 108, std::nanf("")); }},
        {"face without terminator", [](std::string& b) { std::memset(b.data() + 12, 'A', 80); }},
        {"another face", [](std::string& b) { std::memcpy(b.data() + 12, "Arian", 5); }},
        {"another height", [](std::string& b) { PutU32At(b, 92, 13); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bad = good;
        c.damage(bad);
        folder.Write("Fonts/Arial_12", bad);
        auto f = Start("Arial", 12, kFontBold);
        EXPECT_EQ(f->TextureWidth(), 256);
        EXPECT_EQ(f->Scale(), 1.0f);
        // Rasterising the same font again gives the same bytes, so equality with good proves a
        // full rewrite, with no tail left from a longer file.
        EXPECT_EQ(folder.Read("Fonts/Arial_12"), good);
    }
}

// The file name carries face and height but no flags, so a plain Arial 12 finds the bold cache and
// takes over its flags.
TEST_F(GlyphCache, CacheServesEveryFlagOfItsFaceAndHeight) {
    Start("Arial", 12, kFontBold);
    auto plain = Start("Arial", 12, 0);
    EXPECT_EQ(plain->GetFlags(), kFontBold);
}

TEST_F(GlyphCache, WithoutTheFontsFolderTheFontStillWorks) {
    // remove takes a folder only when it is empty, which holds here because no font has started
    // yet.
    std::filesystem::remove("Fonts");
    auto f = Start("Arial", 12, kFontBold);
    EXPECT_NE(f->GlyphTexture(), nullptr);
    EXPECT_GT(f->GlyphWidth('A'), 0.0f);
    EXPECT_FALSE(std::filesystem::exists("Fonts"));
    EXPECT_FALSE(f->InitDeviceObjects(&device));  // rasterised again, nothing saved
}

TEST_F(GlyphCache, TextureSizeFollowsTheHeightAndTheDeviceLimit) {
    // Height 20 still fits 256 and height 21 moves on to 512. Where the device allows less than
    // the height asks for, the scale makes up the difference: 512 / 1024 = 0.5.
    struct Case {
        int height;
        uint32_t maxWidth;
        int size;
        float scale;
    } cases[] = {{8, 2048, 256, 1.0f},  {12, 2048, 256, 1.0f},  {20, 2048, 256, 1.0f}, {21, 2048, 512, 1.0f},
                 {22, 2048, 512, 1.0f}, {41, 2048, 1024, 1.0f}, {41, 512, 512, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        plat::gfx::Caps caps;
        caps.maxTextureWidth = c.maxWidth;
        RecordingDevice limited(caps);
        Font f("Arial", c.height, 0);
        f.InitDeviceObjects(&limited);
        EXPECT_EQ(f.TextureWidth(), c.size);
        EXPECT_EQ(f.TextureHeight(), c.size);
        EXPECT_EQ(f.Scale(), c.scale);
        // The last two cases share the name Arial_41, so the second would otherwise meet the file
        // the first one saved at full size.
        std::filesystem::remove_all("Fonts");
        std::filesystem::create_directory("Fonts");
    }
    // At half scale the glyphs are drawn half size and widths scaled back up.
    plat::gfx::Caps caps;
    caps.maxTextureWidth = 512;
    RecordingDevice limited(caps);
    Font half("Arial", 41, 0);
    half.InitDeviceObjects(&limited);
    // At scale 0.5 a width is a whole number of texture pixels times 2, so half of it has no
    // fraction.
    EXPECT_EQ(half.GlyphWidth('W') / 2, std::trunc(half.GlyphWidth('W') / 2));
    // LineHeight stays in texture pixels while GlyphHeight is scaled back up, hence the factor 1 /
    // 0.5 = 2.
    EXPECT_EQ(half.LineHeight() * 2, half.GlyphHeight(' '));
}

TEST_F(GlyphCache, LongFaceNamesAreCut) {
    // 79 characters and a terminator make up the 80 bytes the cache header has for the face. The
    // path uses the cut name too, so at one height, names alike in their first 79 characters share
    // a file.
    const std::string longName(100, 'F');
    Font f(longName.c_str(), 12, 0);
    EXPECT_EQ(std::string(f.FaceName()), std::string(79, 'F'));
    EXPECT_EQ(f.CachePath(), "Fonts\\" + std::string(79, 'F') + "_12");
}
