/*
 * Covers the text buffer of a TextRequest and the list of fonts in a FontManager, on a device that
 * records buffers and draws. A device is set before fonts are added, since AddFont does nothing
 * without one. Fonts are then addressed by the order of adding, from 0.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/record/RecordingDevice.h"
#include "render/FontManager.h"
#include "support/TempFolder.h"

using plat::gfx::RecordingDevice;

TEST(TextRequest, TextsOfTheBufferSizeOrMoreBecomeOneSpace) {
    TextRequest r;
    // 1023 characters and the terminator fill 1024 bytes exactly. One character more is not cut
    // off but turns the whole text into a space, while null gives an empty text.
    const std::string fits(1023, 'x');
    r.Set(0, 1, 2.0f, 3.0f, 0xFF00FF00, fits.c_str(), 8);
    EXPECT_EQ(std::string(r.text), fits);
    EXPECT_EQ(r.font, 1);
    EXPECT_EQ(r.flags, 8);
    const std::string tooLong(1024, 'x');
    r.Set(0, 1, 2.0f, 3.0f, 0xFF00FF00, tooLong.c_str(), 0);
    EXPECT_EQ(std::string(r.text), " ");
    r.Set(0, 1, 2.0f, 3.0f, 0xFF00FF00, nullptr, 0);
    EXPECT_EQ(std::string(r.text), "");
}

class FontManagerTest : public InTempFolder {
  protected:
    // Fonts save their glyph caches in this folder, by a relative path.
    void SetUp() override { std::filesystem::create_directory("Fonts"); }
    RecordingDevice device;
};

TEST_F(FontManagerTest, AddingAFontRebuildsEveryBuffer) {
    FontManager m;
    EXPECT_EQ(m.AddFont("Arial", 12, 1), 0);  // no device yet: nothing happens
    EXPECT_EQ(m.Count(), 0);
    EXPECT_FALSE(m.SetDevice(nullptr));
    ASSERT_TRUE(m.SetDevice(&device));
    int restores[2] = {};
    for (int i = 0; i < 2; ++i) {
        m.AddFont("Arial", 8 + i, 1);
        restores[i] = m.RestoreAll();
    }
    EXPECT_EQ(restores[0], 1);
    EXPECT_EQ(restores[1], 2);
    EXPECT_EQ(device.LogLines("CreateVertexBuffer").size(), 3u);  // 1 + 2
    EXPECT_EQ(device.LogLines("CreateVertexBuffer")[0], "CreateVertexBuffer 458640");
}

TEST_F(FontManagerTest, FontWhoseSetUpFailedIsStillAdded) {
    plat::gfx::Caps caps;
    caps.maxTextureWidth = 0;  // no glyph texture can be made
    RecordingDevice broken(caps);
    FontManager m;
    m.SetDevice(&broken);
    m.AddFont("Arial", 12, 1);
    // A font that failed still takes an index, but it leaves no cache and drawing with it returns
    // 0.
    EXPECT_EQ(m.Count(), 1);
    EXPECT_FALSE(std::filesystem::exists("Fonts/Arial_12"));
    EXPECT_EQ(m.DrawText(0, 0, 0, 0xFFFFFFFF, "text", 0), 0);
}

TEST_F(FontManagerTest, InvalidIndicesDoNothing) {
    FontManager m;
    m.SetDevice(&device);
    m.AddFont("Arial", 12, 1);
    m.RestoreAll();
    device.ClearLog();
    // With one font added, 1 is the first index past the end and 4 lies further out.
    for (int bad : {-1, 1, 4}) {
        SCOPED_TRACE(bad);
        // Starting values other than 0 show that the outputs are left alone and not zeroed.
        int w = 123, h = 456;
        m.MeasureText(bad, "text", &w, &h);
        EXPECT_EQ(w, 123);
        EXPECT_EQ(h, 456);
        EXPECT_EQ(m.DrawText(bad, 0, 0, 0xFFFFFFFF, "text", 0), 0);
        EXPECT_EQ(m.DrawTextWrapped(bad, 0, 0, 0xFFFFFFFF, "text", 100, 0, 0), 0);
        EXPECT_EQ(m.GetFlags(bad), 0);
    }
    EXPECT_TRUE(device.draws.empty());
    // Index 0 shows that the calls above were refused for their index and not for want of a
    // working font.
    int w = 0, h = 0;
    m.MeasureText(0, "text", &w, &h);
    EXPECT_GT(w, 0);
    EXPECT_EQ(m.GetFlags(0), 1);
}

TEST_F(FontManagerTest, TimeAdvancesEveryFontsWave) {
    FontManager m;
    m.SetDevice(&device);
    m.AddFont("Arial", 12, 1);
    m.AddFont("Arial", 8, 1);
    m.AdvanceTime(0.25f);
    m.AdvanceTime(0.5f);
    EXPECT_FLOAT_EQ(m.Get(0)->WavePhase(), 0.75f);
    EXPECT_FLOAT_EQ(m.Get(1)->WavePhase(), 0.75f);
    EXPECT_FLOAT_EQ(m.Get(0)->WaveAmplitude(), 12.0f / 13.0f);
    EXPECT_FLOAT_EQ(m.Get(1)->WaveAmplitude(), 8.0f / 13.0f);
    // Neither manager nor device is involved, so the amplitude is already set at construction. The
    // divisor is 15 here, against 13 for the two fonts above.
    Font big("Signboard", 22, 0);
    EXPECT_FLOAT_EQ(big.WaveAmplitude(), 22.0f / 15.0f);
}
