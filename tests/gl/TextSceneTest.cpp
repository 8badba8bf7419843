// The four game fonts drawn by the OpenGL device under Xvfb: a picture to look at, and a check
// that glyphs land where the measured text says they do.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/api/Drivers.h"
#include "platform/formats/Image.h"
#include "render/Font.h"
#include "render/Renderer.h"
#include "support/TempFolder.h"

namespace {

constexpr uint32_t kBackground = 0xFF000000u;

class TextScene : public InTempFolder {
  protected:
    void SetUp() override {
        std::filesystem::create_directory("Fonts");
        bool focused = false;
        ASSERT_TRUE(plat::CurrentShell().CreateMainWindow("text", 0, 0, 800, 600, false, focused));
        renderer = Renderer::Create();
        ASSERT_NE(renderer, nullptr);
        renderer->AddFont("Arial", 12, kFontBold);
        renderer->AddFont("Signboard", 22, 0);
        renderer->AddFont("Arial", 8, kFontBold);
        ASSERT_EQ(renderer->AddFont("Signboard", 10, 0), 4);
    }
    void TearDown() override { delete renderer; }
    void Frame() {
        renderer->RenderFrame();
        int w = 0, h = 0;
        ASSERT_TRUE(renderer->GetDevice()->ReadBackBuffer(frame, w, h));
        ASSERT_EQ(w, 800);
        ASSERT_EQ(h, 600);
    }
    uint32_t Pixel(int x, int y) const {
        return frame[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)];
    }
    // Where the picture differs from the background inside a rectangle: left, top, right, bottom
    // (exclusive), or all -1 when nothing does.
    std::array<int, 4> LitBox(int x0, int y0, int x1, int y1) const {
        std::array<int, 4> box = {-1, -1, -1, -1};
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                if (Pixel(x, y) == kBackground) {
                    continue;
                }
                if (box[0] < 0) {
                    box = {x, y, x + 1, y + 1};
                }
                box[0] = std::min(box[0], x);
                box[1] = std::min(box[1], y);
                box[2] = std::max(box[2], x + 1);
                box[3] = std::max(box[3], y + 1);
            }
        }
        return box;
    }

    plat::Drivers drivers{"sdl"};
    Renderer* renderer = nullptr;
    std::vector<uint32_t> frame;
};

}  // namespace

TEST_F(TextScene, AllFourFontsColourCodesWrapAndWave) {
    Renderer& r = *renderer;
    r.QueueText(1024, 1, 40, 20, 0xFFE8C060, "Brinehollow", 0);
    r.QueueText(1024, 1, 40, 70, 0xFFFFFFFF, "Play Game!  Options  Quit", kTextWave);
    r.QueueText(1024, 0, 40, 130, 0xFFFFFFFF,
                "Health \t-16711936\t120\r of 200    Temperature \t-65536\tToo hot!\r    \t-16744193\tIce 3",
                0);
    r.QueueText(300, 0, 40, 170, 0xFFC8C8FF,
                "Welcome to the reef. Eat fish to heal and grow, keep your temperature in balance with fire "
                "shards and ice crystals, and find the goal zone that leads to the next level.",
                0);
    r.QueueText(0, 2, 420, 170, 0xFFFFFFFF, "Music Volume\nEffects Volume\nPlayer: Ann", 0);
    r.QueueText(1024, 3, 420, 230, 0xFFE8C060, "Signboard 10: the tide turns at dusk", 0);
    r.QueueText(0, 0, 500, 500, 0xFFFFFFFF, "Measure me", 0);
    r.AdvanceFontTime(1.3f);
    Frame();
    // BRINE_TEXT_SCENE_PNG names a file to keep the picture in, for a person to look at.
    if (const char* out = std::getenv("BRINE_TEXT_SCENE_PNG")) {
        EXPECT_TRUE(plat::img::SavePng(out, frame.data(), 800, 600));
    }

    int w = 0, h = 0;
    r.MeasureText(0, "Measure me", &w, &h);
    ASSERT_GT(w, 50);
    ASSERT_GT(h, 10);
    // Look a good margin around the measured box: every lit pixel lies inside it, and the
    // glyphs reach close to its edges.
    const auto box = LitBox(480, 480, 700, 560);
    EXPECT_GE(box[0], 500);
    EXPECT_LE(box[0], 502);
    EXPECT_GE(box[1], 500);
    EXPECT_LE(box[2], 500 + w);
    EXPECT_GE(box[2], 500 + w - 4);
    EXPECT_LE(box[3], 500 + h);
    EXPECT_GE(box[3], 500 + h - 6);

    // Colour codes: green digits, then the call's white again after the CR.
    bool green = false;
    const auto line = LitBox(40, 130, 400, 150);
    ASSERT_GE(line[0], 0);
    for (int y = 130; y < 150; ++y) {
        for (int x = 40; x < 400; ++x) {
            green = green || Pixel(x, y) == 0xFF00FF00u;
        }
    }
    EXPECT_TRUE(green);
    // The wrapped paragraph stays within its 300 pixels (plus the one glyph a cut may add).
    const auto para = LitBox(30, 165, 410, 320);
    EXPECT_LE(para[2], 40 + 300 + 20);
    EXPECT_GT(para[3], 170 + 3 * h);
}
