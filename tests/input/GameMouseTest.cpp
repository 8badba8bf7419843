/*
 * Checks how held and released mouse buttons turn into move requests, forced moves and charm
 * casts. Each Dispatch sets both buttons, polls the input, clears the two request flags, runs the
 * application's dispatcher once and adds what it raised to running totals. The expected numbers
 * are therefore sums over a whole test, not the result of the last call. The final tests replace
 * the handlers themselves to show which one is chosen.
 */
#include <string>

#include "InputFixture.h"
#include "app/Application.h"
#include "app/GameMouse.h"
#include "base/Hooks.h"
#include "world/PlayerState.h"

namespace {

int charms = 0;

class GameMouse : public InputFixture {
  protected:
    void SetUp() override {
        InputFixture::SetUp();
        charms = 0;
        gHooks.UseActiveCharm = [] { ++charms; };
        app.EnableGameMouse(true);
    }
    void TearDown() override {
        gHooks.UseActiveCharm = nullptr;
        InputFixture::TearDown();
    }
    void Dispatch(bool left, bool right) {
        // DirectInput marks a held button by the high bit, 0x80, of its byte.
        fake.mouse.buttons[0] = left ? 0x80 : 0;
        fake.mouse.buttons[1] = right ? 0x80 : 0;
        input.Update();
        // Cleared just before the dispatch, so each flag adds 1 only if this very call raised it.
        player.MoveRequest = player.ForceMoveRequest = false;
        app.DispatchGameMouse();
        moves += player.MoveRequest;
        forceMoves += player.ForceMoveRequest;
    }
    Application& app = objects.app;
    PlayerState& player = objects.playerState;
    int moves = 0, forceMoves = 0;
};

TEST_F(GameMouse, LeftButtonSwimsAndCastingForcesTheMove) {
    Dispatch(true, false);
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(forceMoves, 0);
    player.CastingFlag = true;
    Dispatch(true, false);
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(forceMoves, 1);
    // Not held: the up handler forces the move every frame.
    player.CastingFlag = false;
    Dispatch(false, false);
    Dispatch(false, false);
    // One forced move came from casting and two from the idle frames. The idle right button adds
    // none, as the first Dispatch showed with its count of 0.
    EXPECT_EQ(forceMoves, 3);
    EXPECT_EQ(charms, 0);
}

TEST_F(GameMouse, RightButtonCastsEveryFrameUnlessDragging) {
    Dispatch(false, true);
    Dispatch(false, true);
    EXPECT_EQ(charms, 2);
    EXPECT_EQ(moves, 2);
    // While dragging, the right button neither casts nor requests a move, so both totals stay at
    // 2.
    player.Dragging = true;
    Dispatch(false, true);
    EXPECT_EQ(charms, 2);
    EXPECT_EQ(moves, 2);
}

TEST_F(GameMouse, PausedHandlersDoNothing) {
    app.paused = true;
    Dispatch(true, true);
    Dispatch(false, false);
    // None of the counts can go below zero, so a sum of 0 means that each of them is 0.
    EXPECT_EQ(moves + forceMoves + charms, 0);
}

TEST_F(GameMouse, DisabledSlotsRunNoHandlerButKeepTheClickJudgement) {
    app.EnableGameMouse(false);
    EXPECT_FALSE(app.gameMouseEnabled);
    EXPECT_EQ(app.onLeftHeld, nullptr);
    Dispatch(true, true);
    Dispatch(false, false);
    EXPECT_EQ(moves + forceMoves + charms, 0);

    // Static so that the lambda can reach it without a capture, and set to 0 again in case the
    // test is repeated in one process.
    static int clicks = 0;
    clicks = 0;
    app.onLeftClick = [](Application&) { ++clicks; };
    Dispatch(true, false);
    Dispatch(false, false);
    EXPECT_EQ(clicks, 1);
}

// Which of a button's two handlers runs: the held one only when the button is held and there is
// one; otherwise the up handler.
std::string ran;

TEST_F(GameMouse, AHeldButtonWithoutAHeldHandlerRunsItsUpHandler) {
    struct Case {
        const char* what;
        bool held;
        bool heldHandler;
        const char* expected;
    };
    const Case cases[] = {
        {"held, with a held handler", true, true, "held"},
        {"held, no held handler", true, false, "up"},
        {"not held, with a held handler", false, true, "up"},
        {"not held, no held handler", false, false, "up"},
    };
    for (int button = 0; button < 2; ++button) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(button == 0 ? "left " : "right ") + c.what);
            MouseHandler heldHandler = nullptr;
            if (c.heldHandler) {
                heldHandler = [](Application&) { ran += "held"; };
            }
            MouseHandler upHandler = [](Application&) { ran += "up"; };
            // Empties the slots first, so the other button has no handler and cannot add to ran.
            app.EnableGameMouse(false);
            (button == 0 ? app.onLeftHeld : app.onRightHeld) = heldHandler;
            (button == 0 ? app.onLeftUp : app.onRightUp) = upHandler;
            ran.clear();
            Dispatch(button == 0 && c.held, button == 1 && c.held);
            EXPECT_EQ(ran, c.expected);
        }
    }
}

}  // namespace
