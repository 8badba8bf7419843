#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "platform/record/RecordingDevice.h"
#include "render/Font.h"
#include "render/FontManager.h"
#include "render/GlyphCache.h"
#include "support/TempFolder.h"

using plat::gfx::RecordingDevice;
using plat::gfx::XyzRhwVertex;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kGreen = 0xFF00FF00;  // -16711936 as a signed decimal

// A font with round numbers, loaded from a cache made for it: every glyph 10 x 16 pixels, 'i'
// 5 wide, character 127 empty; line height 16.
class TextDrawing : public InTempFolder {
  protected:
    void SetUp() override {
        glyphcache::Header h;
        h.surfaceWidth = h.surfaceHeight = h.textureWidth = h.textureHeight = 256;
        h.surfaceFormat = glyphcache::kFormatA4R4G4B4;
        std::snprintf(h.faceName, sizeof h.faceName, "Test");
        h.height = 12;
        h.scale = 1.0f;
        for (int i = 0; i < 95; ++i) {
            const float w = (i + 32 == 'i') ? 5.0f : 10.0f;
            h.glyphs[i] = {i / 256.0f, 0.5f, (i + w) / 256.0f, 0.5f + 16 / 256.0f};
        }
        std::string bytes;
        glyphcache::AppendHeader(bytes, h);
        bytes.append(256 * 256 * 2, '\0');
        folder.Write("Fonts/Test_12", bytes);
        font.InitDeviceObjects(&device);
        ASSERT_TRUE(font.RestoreDeviceObjects());
        ASSERT_EQ(font.GlyphWidth('A'), 10.0f);
        device.ClearLog();
    }

    // Glyph n of all draws so far: its top-left vertex (the second of six).
    XyzRhwVertex TopLeft(int n) const { return Vertex(n * 6 + 1); }
    XyzRhwVertex Vertex(int v) const {
        for (const auto& d : device.draws) {
            if (v < d.VertexCount()) {
                return d.XyzRhw(v);
            }
            v -= d.VertexCount();
        }
        ADD_FAILURE() << "no such vertex";
        return {};
    }
    int Glyphs() const {
        int n = 0;
        for (const auto& d : device.draws) {
            n += d.primCount / 2;
        }
        return n;
    }

    RecordingDevice device;
    Font font{"Test", 12, 0};
};

}  // namespace

TEST_F(TextDrawing, PlainTextIsOneQuadPerGlyph) {
    EXPECT_EQ(font.DrawText(100, 50, 0xFF112233, "Ai", 0), 15);
    ASSERT_EQ(device.draws.size(), 1u);
    const auto& d = device.draws[0];
    EXPECT_EQ(d.primCount, 4);
    EXPECT_EQ(d.format, plat::gfx::VertexFormat::XyzRhwDiffuseTex1);
    EXPECT_EQ(d.stride, 28);
    EXPECT_EQ(d.texture, font.GlyphTexture());
    // Bottom-left, top-left, bottom-right, top-right, bottom-right, top-left; half-pixel shift.
    const float xs[] = {99.5f, 99.5f, 109.5f, 109.5f, 109.5f, 99.5f};
    const float ys[] = {65.5f, 49.5f, 65.5f, 49.5f, 65.5f, 49.5f};
    const glyphcache::Rect& g = font.Glyph('A' - 32);
    const float us[] = {g.left, g.left, g.right, g.right, g.right, g.left};
    const float vs[] = {g.bottom, g.top, g.bottom, g.top, g.bottom, g.top};
    for (int i = 0; i < 6; ++i) {
        const XyzRhwVertex v = d.XyzRhw(i);
        EXPECT_EQ(v.x, xs[i]);
        EXPECT_EQ(v.y, ys[i]);
        EXPECT_EQ(v.z, 0.9f);
        EXPECT_EQ(v.rhw, 1.0f);
        EXPECT_EQ(v.colour, 0xFF112233u);
        EXPECT_EQ(v.u, us[i]);
        EXPECT_EQ(v.v, vs[i]);
    }
    EXPECT_EQ(d.XyzRhw(8).x, 114.5f);  // 'i' is 5 wide
    EXPECT_EQ(font.VertexCount(), 12);
}

TEST_F(TextDrawing, ControlCharactersInPlainText) {
    struct Case {
        const char* name;
        std::string text;
        int glyphs;
        std::vector<uint32_t> colours;  // per glyph
        std::vector<float> xs, ys;      // top-left of each glyph
    } cases[] = {
        {"green code then CR", "\t-16711936\tAB\rC", 3, {kGreen, kGreen, kWhite}, {9.5f, 19.5f, 29.5f}, {}},
        {"code without closing TAB", "A\t-16711936", 1, {kWhite}, {9.5f}, {}},
        // Only the first 15 characters count: 123456789012345 saturates to INT_MAX.
        {"long code", "\t12345678901234567890\tX", 1, {0x7FFFFFFF}, {9.5f}, {}},
        {"overflowing negative code", "\t-99999999999999\tX", 1, {0x80000000}, {9.5f}, {}},
        {"newline", "AB\nC", 3, {kWhite, kWhite, kWhite}, {9.5f, 19.5f, 9.5f}, {19.5f, 19.5f, 35.5f}},
        {"character 127 is an empty quad",
         "A\x7f"
         "B",
         3,
         {},
         {9.5f, 19.5f, 19.5f},
         {}},
        {"128..255 and other controls draw nothing",
         "A\x80\xff\x01\x1f"
         "B",
         2,
         {},
         {9.5f, 19.5f},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.ClearLog();
        font.DrawText(10, 20, kWhite, c.text.c_str(), 0);
        ASSERT_EQ(Glyphs(), c.glyphs);
        for (size_t i = 0; i < c.colours.size(); ++i) {
            EXPECT_EQ(TopLeft(static_cast<int>(i)).colour, c.colours[i]) << i;
        }
        for (size_t i = 0; i < c.xs.size(); ++i) {
            EXPECT_EQ(TopLeft(static_cast<int>(i)).x, c.xs[i]) << i;
        }
        for (size_t i = 0; i < c.ys.size(); ++i) {
            EXPECT_EQ(TopLeft(static_cast<int>(i)).y, c.ys[i]) << i;
        }
    }
}

TEST_F(TextDrawing, LongPlainTextFlushesWhenTheBufferWouldOverflow) {
    const std::string text(3000, 'A');
    EXPECT_EQ(font.DrawText(0, 0, kWhite, text.c_str(), 0), 30000);
    ASSERT_EQ(device.draws.size(), 2u);
    EXPECT_EQ(device.draws[0].primCount, 5460);  // 2,730 glyphs: 16,380 vertices
    EXPECT_EQ(device.draws[1].primCount, 540);
    EXPECT_EQ(font.VertexCount(), 1620);
    // Vertices drawn earlier count toward the first flush.
    device.ClearLog();
    font.DrawText(0, 0, kWhite, text.c_str(), 0);
    ASSERT_EQ(device.draws.size(), 2u);
    EXPECT_EQ(device.draws[0].primCount, 2 * 2460);  // 6 x 2,460 + 1,620 > 16,374
    EXPECT_EQ(device.draws[1].primCount, 2 * 540);
    EXPECT_EQ(font.VertexCount(), 3240);
    EXPECT_EQ(device.LogLines("Lock").size(), 2u);
}

TEST_F(TextDrawing, WrappedWordsBreakAtTheWidth) {
    // Each word is drawn with the space after it.
    EXPECT_EQ(font.DrawTextWrapped(0, 0, kWhite, "AA AA AA", 50, 0, 0), 80);
    ASSERT_EQ(Glyphs(), 8);
    const float xs[] = {-0.5f, 9.5f, 19.5f, 29.5f, 39.5f, 49.5f, -0.5f, 9.5f};
    const float ys[] = {-0.5f, -0.5f, -0.5f, -0.5f, -0.5f, -0.5f, 15.5f, 15.5f};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(TopLeft(i).x, xs[i]) << i;
        EXPECT_EQ(TopLeft(i).y, ys[i]) << i;
    }
}

TEST_F(TextDrawing, WrappedLinesStayInsideTheWidthWithTheirSpaces) {
    // The words alone (60) would fit in 65; with the two spaces drawn between them they do not.
    font.DrawTextWrapped(0, 0, kWhite, "AA AA AA", 65, 0, 0);
    ASSERT_EQ(Glyphs(), 8);
    EXPECT_EQ(TopLeft(6).x, -0.5f);
    EXPECT_EQ(TopLeft(6).y, 15.5f);
    // A long text of short words: no letter of any line ends past the width (a space after the
    // last word of a line may, unseen).
    device.ClearLog();
    std::string words;
    for (int i = 0; i < 40; ++i) {
        words += i % 3 ? "AiA " : "A ";
    }
    font.DrawTextWrapped(20, 0, kWhite, words.c_str(), 100, 0, 0);
    ASSERT_EQ(Glyphs(), static_cast<int>(words.size()));
    for (int g = 0; g < Glyphs(); ++g) {
        if (words[static_cast<size_t>(g)] != ' ') {
            EXPECT_LE(Vertex(g * 6 + 2).x, 20.0f + 100.0f) << g;  // the right edge of glyph g
        }
    }
}

TEST_F(TextDrawing, OverLongWordIsCutAfterTheGlyphsThatFitPlusOne) {
    font.DrawTextWrapped(0, 0, kWhite, std::string(15, 'A').c_str(), 100, 0, 0);
    ASSERT_EQ(Glyphs(), 15);
    EXPECT_EQ(TopLeft(10).y, -0.5f);  // the eleventh still on the first line
    EXPECT_EQ(TopLeft(10).x, 99.5f);
    EXPECT_EQ(TopLeft(11).y, 15.5f);
    EXPECT_EQ(TopLeft(11).x, -0.5f);
}

TEST_F(TextDrawing, ColourCodeCharactersCountTowardTheWrap) {
    // Visible, "AB" would fit after the first word; with its code it is 110 wide and moves down.
    font.DrawTextWrapped(0, 0, kWhite, "XXXXXXXX \t-16711936\tAB", 150, 0, 0);
    ASSERT_EQ(Glyphs(), 11);
    EXPECT_EQ(TopLeft(9).y, 15.5f);
    EXPECT_EQ(TopLeft(9).x, -0.5f);
    EXPECT_EQ(TopLeft(9).colour, kGreen);
    EXPECT_EQ(TopLeft(10).colour, kGreen);
}

TEST_F(TextDrawing, NewlineInWrappedTextStartsAFreshLine) {
    font.DrawTextWrapped(30, 0, kWhite, "AAAA\nAAAA", 60, 0, 0);
    ASSERT_EQ(Glyphs(), 8);
    EXPECT_EQ(TopLeft(4).x, 29.5f);
    EXPECT_EQ(TopLeft(4).y, 15.5f);
    EXPECT_EQ(TopLeft(7).y, 15.5f);
}

TEST_F(TextDrawing, WrappedLineCountIsTheRowsTheDrawUses) {
    struct Case {
        const char* text;
        int width;
    };
    const Case cases[] = {
        {"", 100},
        {"   ", 100},
        {"AA", 100},
        {"AA AA AA", 50},
        {"AA AA AA", 65},          // the spaces push the last word down
        {"AAAAAAAAAAAAAAA", 100},  // a word longer than a line is cut
        {"AAAA\nAAAA", 60},
        {"AAAA\n", 60},  // a break with nothing after it
        {"\n\nA", 60},
        {"XXXXXXXX \t-16711936\tAB", 150},  // the colour code counts toward the wrap
        {"A  iii  AiA A AAAAAAAAAAAA AA i", 45},
        {"AB\nCD", -5},  // plain text: only the break
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.width));
        device.ClearLog();
        font.DrawTextWrapped(0, 0, kWhite, c.text, c.width, 0, 0);
        float lowest = -1.0f;
        for (int g = 0; g < Glyphs(); ++g) {
            lowest = std::max(lowest, TopLeft(g).y);
        }
        const int drawnLines = Glyphs() == 0 ? 0 : static_cast<int>((lowest + 0.5f) / 16.0f) + 1;
        EXPECT_EQ(font.WrappedLineCount(c.text, c.width), drawnLines);
    }
    EXPECT_EQ(font.WrappedLineCount(nullptr, 100), 0);
}

TEST_F(TextDrawing, NegativeWrapWidthDrawsPlainText) {
    EXPECT_EQ(font.DrawTextWrapped(0, 0, kWhite, "AB CD", -5, 0, 0), 50);
    ASSERT_EQ(Glyphs(), 5);
    EXPECT_EQ(TopLeft(4).y, -0.5f);
}

TEST_F(TextDrawing, WaveRipplesEachGlyphFromTheLastOne) {
    font.AdvanceTime(1.0f);
    const float amp = 12.0f / 13.0f;
    font.DrawTextWrapped(0, 100, kWhite, "AB", 500, 0, kTextWave);
    ASSERT_EQ(Glyphs(), 2);
    const float start = 100 + amp * std::sin(1.0f);
    const float w0 = 100 + amp * std::sin(1.0f + 0 + 2);
    const float w1 = 100 + amp * std::sin(1.0f + 1 + 2);
    EXPECT_FLOAT_EQ(Vertex(1).y, start - 0.5f);  // left edge of glyph 0
    EXPECT_FLOAT_EQ(Vertex(0).y, start + 16 - 0.5f);
    EXPECT_FLOAT_EQ(Vertex(3).y, w0 - 0.5f);  // right edge of glyph 0
    EXPECT_FLOAT_EQ(Vertex(7).y, w0 - 0.5f);  // left edge of glyph 1
    EXPECT_FLOAT_EQ(Vertex(9).y, w1 - 0.5f);

    // A line break keeps the last wave height for the next glyph's left edge.
    device.ClearLog();
    font.DrawTextWrapped(0, 100, kWhite, "A\nB", 500, 0, kTextWave);
    ASSERT_EQ(Glyphs(), 2);
    EXPECT_FLOAT_EQ(Vertex(7).y, w0 - 0.5f);
    EXPECT_FLOAT_EQ(Vertex(9).y, 116 + amp * std::sin(1.0f + 2 + 2) - 0.5f);
}

TEST_F(TextDrawing, LongWrappedTextFlushesAndRelocks) {
    const std::string text(3000, 'A');
    font.DrawTextWrapped(0, 0, kWhite, text.c_str(), 1000000, 0, 0);
    ASSERT_EQ(device.draws.size(), 2u);
    EXPECT_EQ(device.draws[0].primCount, 5460);
    EXPECT_EQ(device.draws[1].primCount, 540);
    EXPECT_EQ(font.VertexCount(), 0);
}

TEST_F(TextDrawing, MeasureCountsEveryCharacterWithAGlyph) {
    int w = -1, h = -1;
    font.MeasureText("", &w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 16);
    font.MeasureText("\t123\tAi\n", &w, &h);
    EXPECT_EQ(w, 45);  // the code's digits count, TAB and newline do not
}

TEST_F(TextDrawing, TextQueueDrawsNewestFirstWithFontZerosStates) {
    FontManager fonts;
    fonts.SetDevice(&device);
    std::filesystem::copy_file("Fonts/Test_12", "Fonts/Other_12");
    fonts.AddFont("Test", 12, 0);
    fonts.RestoreAll();
    device.ClearLog();

    TextQueue queue;
    queue.Queue(0, 0, 10, 10, 0xFF000001, "A", 0);
    queue.Queue(0, 0, 10, 10, 0xFF000002, "A", 0);
    queue.Queue(0, 4, 10, 10, kWhite, "bad index", 0);
    queue.Queue(0, -1, 10, 10, kWhite, "bad index", 0);
    queue.Queue(0, 0, 300, 10, 0xFF000003, "AB AB", kTextWave);  // no wrap: no wave
    queue.Queue(-5, 0, 300, 40, 0xFF000004, "AB AB", 0);         // negative wrap: plain
    queue.DrawAll(&fonts);
    EXPECT_EQ(queue.Size(), 0u);
    ASSERT_EQ(device.draws.size(), 4u);
    EXPECT_EQ(device.draws[0].XyzRhw(0).colour, 0xFF000004u);
    EXPECT_EQ(device.draws[0].primCount, 10);
    EXPECT_EQ(device.draws[1].XyzRhw(0).colour, 0xFF000003u);
    for (int v = 0; v < device.draws[1].VertexCount(); v += 6) {
        EXPECT_EQ(device.draws[1].XyzRhw(v + 1).y, 9.5f);
        EXPECT_EQ(device.draws[1].XyzRhw(v + 3).y, 9.5f);
    }
    EXPECT_EQ(device.draws[2].XyzRhw(0).colour, 0xFF000002u);
    EXPECT_EQ(device.draws[3].XyzRhw(0).colour, 0xFF000001u);  // queued first, drawn on top
    EXPECT_EQ(device.draws[0].State(plat::gfx::RS::AlphaRef), 8u);
    EXPECT_EQ(device.draws[0].State(plat::gfx::RS::ZFunc), static_cast<uint32_t>(plat::gfx::Cmp::Always));
}
