/*
 * Pins which font file a face leads to, how large its characters come out and which pixels
 * DrawChar touches. Resolve reports the choice of file without drawing, while Make builds a
 * rasterizer that measures and draws. The expected extents hold only for the pinned font files, so
 * a failing face test can explain failing metrics. The drawing tests pass DrawChar a smaller size
 * than the bitmap really has, so that writes past the clip area show up in the surplus.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/freetype/FreeTypeRasterizer.h"

using namespace plat::glyph;

namespace {

// Create can give null, so callers check the result before they use it.
std::unique_ptr<FreeTypeRasterizer> Make(const char* face, int ppem, bool bold) {
    Request r;
    r.face = face;
    r.ppem = ppem;
    r.bold = bold;
    return FreeTypeRasterizer::Create(r);
}

// The length test comes first because s.size() - tail.size() is unsigned and would wrap for a
// shorter s. Comparing only the end leaves open which folder the font file lies in.
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// The game's two faces must never drift to whatever the system would pick instead.
TEST(GlyphFaces, GameFacesResolveToTheirPinnedFiles) {
    struct Case {
        const char* face;
        bool bold;
        const char* family;
        const char* file;
    } cases[] = {
        {"Arial", true, "Liberation Sans", "LiberationSans-Bold.ttf"},
        {"Arial", false, "Liberation Sans", "LiberationSans-Regular.ttf"},
        {"Signboard", false, "Cherry Bomb", "CherryBomb-Regular.otf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + (c.bold ? " bold" : ""));
        Resolution r = Resolve(c.face, c.bold, false);
        EXPECT_EQ(r.family, c.family);
        EXPECT_TRUE(EndsWith(r.file, c.file)) << r.file;
        EXPECT_FALSE(r.fellBack);
        EXPECT_FALSE(r.synthetic);
    }
}

TEST(GlyphFaces, UnknownFaceFallsBackButStillDraws) {
    Resolution r = Resolve("No Such Face Anywhere", false, false);
    EXPECT_TRUE(r.fellBack);
    EXPECT_FALSE(r.file.empty());
    // A substitute is flagged by fellBack but is still a real file, so a rasterizer can be made
    // from it.
    EXPECT_NE(Make("No Such Face Anywhere", 16, false), nullptr);
}

TEST(GlyphFaces, BoldOfAFaceWithoutBoldIsSynthesised) {
    Resolution r = Resolve("Signboard", true, false);
    EXPECT_EQ(r.family, "Cherry Bomb");
    EXPECT_TRUE(r.synthetic);
    auto plain = Make("Signboard", 29, false);
    auto bold = Make("Signboard", 29, true);
    ASSERT_TRUE(plain && bold);
    // Synthetic bold has to widen the advance too: the plain W at this size takes 26 pixels, so
    // the bold one needs at least 27.
    EXPECT_GT(bold->TextExtent('W').cx, plain->TextExtent('W').cx);
}

// Every width and line height of the interface comes from these numbers; they are pinned so a
// change of face or of rasterising shows up here rather than as shifted layouts.
TEST(GlyphMetrics, GameFontsKeepTheirExtents) {
    struct Case {
        const char* face;
        int ppem;
        bool bold;
        int cy, space, A, i, W, m, zero;
    } cases[] = {
        {"Arial", 16, true, 17, 4, 12, 4, 15, 14, 9},
        {"Signboard", 29, false, 39, 9, 20, 8, 26, 21, 18},
        {"Arial", 11, true, 12, 3, 8, 3, 10, 10, 6},
        {"Signboard", 13, false, 18, 4, 9, 4, 12, 9, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.ppem));
        auto r = Make(c.face, c.ppem, c.bold);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->TextExtent('A').cy, c.cy);
        // The cell is exactly ascent plus descent, with no extra gap counted in: 17 rows for Arial
        // at 16.
        EXPECT_EQ(r->Ascent() + r->Descent(), c.cy);
        EXPECT_EQ(r->TextExtent(' ').cx, c.space);
        EXPECT_EQ(r->TextExtent('A').cx, c.A);
        EXPECT_EQ(r->TextExtent('i').cx, c.i);
        EXPECT_EQ(r->TextExtent('W').cx, c.W);
        EXPECT_EQ(r->TextExtent('m').cx, c.m);
        EXPECT_EQ(r->TextExtent('0').cx, c.zero);
    }
}

// The bitmap is 80 by 56 pixels but DrawChar is told 64 by 48, which leaves 16 columns at the
// right and 8 rows below holding a marker value. From row 1 on, a stray write left of the bitmap
// is caught as well: x = -7 would land in column 73 of the row above.
class GlyphDrawing : public ::testing::Test {
  protected:
    static constexpr int kW = 64, kH = 48, kPitch = 80;  // columns past kW are a guard band
    std::vector<uint32_t> bitmap = std::vector<uint32_t>(kPitch * (kH + 8), 0xDEADBEEF);
    std::unique_ptr<FreeTypeRasterizer> arial = Make("Arial", 16, true);

    uint32_t At(int x, int y) const { return bitmap[y * kPitch + x]; }
    // Sets the visible part only, so the marker around it survives for GuardIntact.
    void Fill(uint32_t v) {
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                bitmap[y * kPitch + x] = v;
            }
        }
    }
    bool GuardIntact() const {
        for (int y = 0; y < kH + 8; ++y) {
            // Visible rows are checked from column 64 on, the 8 rows below them from column 0.
            for (int x = (y < kH ? kW : 0); x < kPitch; ++x) {
                if (bitmap[y * kPitch + x] != 0xDEADBEEF) {
                    return false;
                }
            }
        }
        return true;
    }
};

TEST_F(GlyphDrawing, CellIsPaintedBlackAndCoverageIsWhiteInsideIt) {
    ASSERT_NE(arial, nullptr);
    // Mid grey differs from the black of the cell and from the white of full coverage, so an
    // unpainted pixel can be told from either.
    Fill(0x00808080);
    const Extent e = arial->TextExtent('H');
    arial->DrawChar(bitmap.data(), kPitch, kW, kH, 10, 5, 'H');
    int lit = 0;
    for (int y = 5; y < 5 + e.cy; ++y) {
        for (int x = 10; x < 10 + e.cx; ++x) {
            const uint32_t p = At(x, y);
            const uint32_t b = p & 0xFF;
            // Equal colour channels mean plain grey coverage; the top byte is left out of the
            // comparison.
            EXPECT_EQ(p & 0x00FFFFFF, b | (b << 8) | (b << 16)) << x << "," << y;
            EXPECT_NE(p, 0x00808080u) << "cell not painted at " << x << "," << y;
            if (b == 255) {
                ++lit;
            }
        }
    }
    EXPECT_GT(lit, 20);
    // 'H' sits on the baseline: nothing lit in the descent rows, its stems reach the rows above.
    for (int y = 5 + arial->Ascent(); y < 5 + e.cy; ++y) {
        for (int x = 10; x < 10 + e.cx; ++x) {
            EXPECT_EQ(At(x, y) & 0xFF, 0u);
        }
    }
    // Outside the cell nothing changed.
    EXPECT_EQ(At(9, 5), 0x00808080u);
    EXPECT_EQ(At(10, 4), 0x00808080u);
    EXPECT_EQ(At(10 + e.cx + 1, 5 + e.cy), 0x00808080u);
    EXPECT_TRUE(GuardIntact());
}

TEST_F(GlyphDrawing, SpaceOnlyClearsItsCell) {
    ASSERT_NE(arial, nullptr);
    Fill(0x00FFFFFF);
    const Extent e = arial->TextExtent(' ');
    arial->DrawChar(bitmap.data(), kPitch, kW, kH, 0, 0, ' ');
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            // The whole visible bitmap is compared, so clearing too much fails just like clearing
            // too little. For this font the space cell is 4 by 17 pixels.
            EXPECT_EQ(At(x, y), (x < e.cx && y < e.cy) ? 0u : 0x00FFFFFFu) << x << "," << y;
        }
    }
}

TEST_F(GlyphDrawing, CharactersAtOrPastTheEdgesAreClipped) {
    ASSERT_NE(arial, nullptr);
    Fill(0);
    // The first spot leaves 4 columns and 6 rows visible. At (-7, -9) the 15 by 17 cell of W keeps
    // its lower right 8 by 8 pixels. The other three put the W wholly outside, to the right, below
    // and to the left.
    const struct { int x, y; } spots[] = {{kW - 4, kH - 6}, {-7, -9}, {kW + 3, 0}, {0, kH + 2}, {-40, 10}};
    for (const auto& s : spots) {
        for (char c : std::string("Wg@|")) {
            arial->DrawChar(bitmap.data(), kPitch, kW, kH, s.x, s.y, c);
        }
    }
    EXPECT_TRUE(GuardIntact());
    // A glyph half off the right edge still leaves its left part.
    int lit = 0;
    // Of the five spots only the first reaches this corner. Each character clears its own cell, so
    // the count is of what the later ones left standing.
    for (int y = kH - 6; y < kH; ++y) {
        for (int x = kW - 4; x < kW; ++x) {
            lit += (At(x, y) & 0xFF) != 0;
        }
    }
    EXPECT_GT(lit, 0);
}
