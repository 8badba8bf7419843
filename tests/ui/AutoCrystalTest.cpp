// The automatic crystal screen opened from the gauge's dial: the mode buttons, the threshold
// dragged on the meter, and the player's rules spending crystals by what was set.
#include <gtest/gtest.h>

#include <string>

#include "support/UiHarness.h"
#include "ui/hud/GameGUI.h"
#include "ui/screens/AutoCrystalMenu.h"

namespace {

constexpr const char* kFill = "Textures\\GUI\\autopotion.png";
constexpr const char* kMeter = "Textures\\GUI\\autopotion_meter.png";
constexpr const char* kLine = "Textures\\GUI\\autopotion_line.png";
// The screen at (250, 150): its meter covers x 420..500, y 310..390.
constexpr int kMeterLeft = 420, kMeterTop = 310;

// Each test gets its own harness with a level marked as running, the cursor parked clear of the
// meter and one frame already played. Results are read in two places: the fields of ui.player, and
// the quads and texts recorded for a frame.
class AutoCrystal : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(ui.Ready());
        ui.player.LevelRunning = true;
        ui.MoveTo(400, 100);
        ui.Frame();
    }
    // Runs after each test, including the two that do not call CreateGameGUI themselves.
    void TearDown() override { DeleteGameGUI(); }
    // Null stands for none as well as for several, so an ASSERT_NE on the result also fails when a
    // texture is drawn twice in the frame.
    const QuadRecord* Only(const FrameRecord& f, const char* texture) {
        auto q = f.QuadsWith(texture);
        return q.size() == 1 ? q[0] : nullptr;
    }
    // A hold that starts above the meter and slides in: no click needed.
    void DragTo(int y) {
        ui.MoveTo(kMeterLeft + 40, 290);
        ui.Hold();
        ui.Frame();
        ui.MoveTo(kMeterLeft + 40, y);
        ui.Frame();
        // The button is released before the cursor leaves, and (400, 170) lies left of the meter
        // and above it, so the threshold read afterwards is the one set at y.
        ui.Free();
        ui.MoveTo(400, 170);
        ui.Frame();
    }

    UiHarness ui;
};

}  // namespace

TEST_F(AutoCrystal, TheDialOpensItOverTheHudAndItsButtonsAndMeterSetThePlayersUse) {
    CreateGameGUI();
    ui.Frame();
    ui.Click(760, 560);  // the gauge's dial
    ASSERT_NE(ui.FindMenu("PLAY!"), nullptr) << ui.DumpMenus();
    EXPECT_TRUE(ui.app.IsPaused());
    const FrameRecord& f = ui.Frame();
    EXPECT_TRUE(f.QuadsWith("Textures\\GUI\\temperature.png").empty()) << "the screen hides the HUD";
    const TextRecord* help = nullptr;
    for (const TextRecord& t : f.texts) {
        if (t.text.find("Auto crystal consumption") != std::string::npos) {
            help = &t;
        }
    }
    ASSERT_NE(help, nullptr);
    EXPECT_FLOAT_EQ(help->x, 265.0f);
    EXPECT_FLOAT_EQ(help->y, 155.0f);
    EXPECT_EQ(help->wrapWidth, 250);
    ASSERT_NE(Only(f, kFill), nullptr);
    // The top byte of a colour is its alpha, and 0 there makes the quad invisible.
    EXPECT_EQ(Only(f, kFill)->colours[0] >> 24, 0u) << "no mode yet: no fill";

    struct ModeCase {
        const char* button;
        int mode;
        bool on;
        uint32_t fill;
    };
    // The order matters: "Don't Manage" comes last and leaves mode 0 with the use switched off,
    // which is the state the drags below start from. Its fill still has red bits, but alpha 0
    // hides them.
    const ModeCase modes[] = {
        {"Lava Mode", 1, true, 0xFFFF0000u},
        {"Ice Mode", 2, true, 0xFF0000FFu},
        {"Don't Manage", 0, false, 0x00FF0000u},
    };
    for (const ModeCase& c : modes) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(ui.ClickOn(c.button));
        EXPECT_EQ(ui.player.AutoConsumeMode, c.mode);
        EXPECT_EQ(ui.player.AutoConsumeOn, c.on);
        const QuadRecord* fill = Only(ui.Frame(), kFill);
        ASSERT_NE(fill, nullptr);
        for (uint32_t corner : fill->colours) {
            EXPECT_EQ(corner, c.fill);
        }
    }

    struct DragCase {
        int y;
        float factor;
    };
    // The meter is 80 high, so one pixel is worth 1/80 = 0.0125 and the factor is (390 - y) *
    // 0.0125: y 311 gives 0.9875, y 350 gives 0.5 and y 389 gives 0.0125.
    const DragCase drags[] = {
        {kMeterTop + 1, 79 * 0.0125f}, {kMeterTop + 79, 0.0125f}, {kMeterTop + 40, 0.5f}};
    for (const DragCase& c : drags) {
        SCOPED_TRACE(c.y);
        DragTo(c.y);
        EXPECT_FLOAT_EQ(ui.player.AutoConsumeFactor, c.factor);
        // The first drag is the one that proves this, as the later ones start with the use already
        // on.
        EXPECT_TRUE(ui.player.AutoConsumeOn) << "a drag turns the use on, even with no mode chosen";
        EXPECT_EQ(ui.player.AutoConsumeMode, 0);
        const FrameRecord& shown = ui.Frame();
        const QuadRecord* line = Only(shown, kLine);
        const QuadRecord* meter = Only(shown, kMeter);
        ASSERT_NE(line, nullptr);
        ASSERT_NE(meter, nullptr);
        EXPECT_FLOAT_EQ(line->top, static_cast<float>(c.y));
        EXPECT_FLOAT_EQ(line->left, static_cast<float>(kMeterLeft));
        // The picture is cropped, not squeezed: its top edge and its top v move together. At
        // factor 0.5 the top is 350 and v is 0.5, so the lower half of the texture fills the lower
        // 40 pixels.
        EXPECT_NEAR(meter->top, 390.0f - c.factor * 80.0f, 1e-3f) << "the meter shows up to the threshold";
        EXPECT_NEAR(meter->v[0], 1.0f - c.factor, 1e-5f);
        EXPECT_FLOAT_EQ(meter->bottom, 390.0f);
    }

    ASSERT_TRUE(ui.ClickOn("PLAY!"));
    ui.Frames(2);
    EXPECT_FALSE(ui.app.IsPaused());
    EXPECT_EQ(ui.FindMenu("PLAY!"), nullptr);
    EXPECT_FALSE(ui.Frame().QuadsWith("Textures\\GUI\\temperature.png").empty()) << "the HUD is back";
}

TEST_F(AutoCrystal, TheScreenOpensOnThePlayersModeAndThreshold) {
    struct Case {
        int mode;
        float factor;
        uint32_t fill;
        float lineTop;
    };
    // The line sits at 390 - factor * 80, so 0.25 gives 370. The rows include both ends of the
    // range, 310 for 1 and 390 for 0.
    const Case cases[] = {
        {0, 1.0f, 0x00FFFFFFu, 310.0f},
        {2, 0.0f, 0xFF0000FFu, 390.0f},
        {1, 0.25f, 0xFFFF0000u, 370.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The fields are set before the screen opens, and each pass closes it again, so every case
        // is read by a newly opened screen.
        ui.player.AutoConsumeMode = c.mode;
        ui.player.AutoConsumeFactor = c.factor;
        OpenAutoCrystalMenu();
        const FrameRecord& f = ui.Frame();
        ASSERT_NE(Only(f, kFill), nullptr);
        EXPECT_EQ(Only(f, kFill)->colours[3], c.fill);
        ASSERT_NE(Only(f, kLine), nullptr);
        EXPECT_FLOAT_EQ(Only(f, kLine)->top, c.lineTop);
        ASSERT_TRUE(ui.ClickOn("PLAY!"));
        ui.Frames(2);
    }
}

TEST_F(AutoCrystal, TheHeroSpendsCrystalsByTheModeAndThresholdChosenOnTheScreen) {
    struct Case {
        const char* button;
        int meterY;  // the threshold dragged to
        float temperature;
        int shards, crystals;  // carried before
        int shardsLeft, crystalsLeft;
    };
    // Each row starts with three of both kinds, so the counts left show which kind was spent and
    // that spending stopped before the stock ran out: two shards in the first row, one crystal in
    // the second.
    const Case cases[] = {
        // Half way: fire is spent while the warmth stays below 425 at level 1.
        {"Lava Mode", kMeterTop + 40, 0.0f, 3, 3, 1, 3},
        // A low threshold: ice is spent until the warmth falls to about -11.
        {"Ice Mode", kMeterTop + 79, 300.0f, 3, 3, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The player is shared by both rows, so the level, warmth and stock are set anew; the
        // expected counts hold for level 1.
        ui.player.Level = 1;
        ui.player.Temperature = c.temperature;
        ui.player.FireShards = c.shards;
        ui.player.IceCrystals = c.crystals;
        OpenAutoCrystalMenu();
        ui.Frame();
        ASSERT_TRUE(ui.ClickOn(c.button));
        DragTo(c.meterY);
        EXPECT_EQ(ui.player.FireShards, c.shards) << "nothing is spent while the screen pauses the game";
        ASSERT_TRUE(ui.ClickOn("PLAY!"));
        ui.Frames(10);
        EXPECT_EQ(ui.player.FireShards, c.shardsLeft);
        EXPECT_EQ(ui.player.IceCrystals, c.crystalsLeft);
    }
}
