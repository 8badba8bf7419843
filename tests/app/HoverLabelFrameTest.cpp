/*
 * Checks how one frame treats the label and cursor left by hovering, with a fake clock deciding
 * whether the frame holds a step. A frame with a step clears both before anything can set them
 * again; a frame without one keeps them. The frame's own copy of the text, frameHoverText, is
 * compared with the player state's field.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "app/Application.h"
#include "app/Window.h"
#include "base/Timer.h"
#include "platform/api/Clock.h"
#include "platform/record/FakeClock.h"
#include "support/ProgramFixture.h"
#include "world/PlayerState.h"

namespace {

class HoverFrame : public WithProgramObjects {
  protected:
    void SetUp() override {
        // Made here and not as a plain member, and handed to the application before any frame
        // runs.
        timer = std::make_unique<Timer>();  // reads the fake clock
        app.timer = timer.get();
    }
    void Hover(const char* label, int cursor) {
        std::memset(player.HoverLabel, 0, sizeof player.HoverLabel);
        std::strcpy(player.HoverLabel, label);
        CurrentCursor = cursor;
    }
    plat::FakeClock& clock = fakes.clock;
    PlayerState& player = objects.playerState;
    Application& app = objects.app;
    std::unique_ptr<Timer> timer;
};

TEST_F(HoverFrame, SteppedFrameStartsFromTheNormalCursorAndNoLabel) {
    Hover("Lobster", 0);
    clock.Advance(0.03);
    app.RunFrame();
    ASSERT_EQ(app.stepsThisFrame, 1);
    EXPECT_EQ(CurrentCursor, 2);
    EXPECT_EQ(player.HoverLabel[0], '\0');
    EXPECT_EQ(app.frameHoverText, "");
}

TEST_F(HoverFrame, FramesWithoutAStepKeepTheLastLabelAndCursor) {
    Hover("Lobster", 0);
    clock.Advance(0.005);
    app.RunFrame();
    ASSERT_EQ(app.stepsThisFrame, 0);
    EXPECT_EQ(CurrentCursor, 0);
    EXPECT_STREQ(player.HoverLabel, "Lobster");
    EXPECT_EQ(app.frameHoverText, "Lobster");

    app.Pause();
    Hover("Manta", 1);
    clock.Advance(0.2);
    app.RunFrame();
    EXPECT_EQ(app.stepsThisFrame, 0);
    EXPECT_EQ(CurrentCursor, 1);
    EXPECT_STREQ(player.HoverLabel, "Manta");
}

TEST_F(HoverFrame, ALabelWithoutItsEndIsCutToTheField) {
    // Fills the field to its last byte, leaving no terminator. The frame's copy must stop at the
    // 256 bytes of the field, and the field itself gets a zero in its last byte, which leaves 255
    // characters.
    std::memset(player.HoverLabel, 'x', sizeof player.HoverLabel);
    clock.Advance(0.005);
    app.RunFrame();
    EXPECT_EQ(app.frameHoverText, std::string(256, 'x'));
    EXPECT_EQ(std::string(player.HoverLabel), std::string(255, 'x'));
}

}  // namespace
