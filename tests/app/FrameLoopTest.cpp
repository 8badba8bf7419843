/*
 * Checks the frame loop, its timer and its window events against a fake clock and a scripted
 * shell, so time passes and events arrive only when a test says so. Some tests call the
 * application, the timer or WindowProc directly; others run the whole of GameMain and steer it
 * through queued events and the shell's idle callback. The fixture starts each test with an active
 * window that has no focus, and the loop tests count on that or ask for focus at creation.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Application.h"
#include "app/Window.h"
#include "base/Timer.h"
#include "platform/api/Clock.h"
#include "platform/api/Debug.h"
#include "platform/record/FakeClock.h"
#include "platform/record/RecordingDevice.h"
#include "platform/record/ScriptedShell.h"
#include "support/ProgramFixture.h"

namespace {

class FrameLoop : public OnRecordDrivers {
  protected:
    void SetUp() override {
        plat::CaptureDebugOutput(&debugLines);
        SetWindowActive(true);
        SetWindowFocused(false);
        SetInputFocus(false);
    }
    // Capture was given the address of debugLines, so it is switched off before the fixture and
    // its vector go away.
    void TearDown() override { plat::CaptureDebugOutput(nullptr); }
    plat::FakeClock& clock = fakes.clock;
    std::vector<std::string> debugLines;
};

// One row: the frame lengths fed in, the steps expected from each, and the time left in the
// accumulator at the end.
struct StepCase {
    const char* name;
    std::vector<float> deltas;
    std::vector<int> steps;
    float remainder;
};

TEST_F(FrameLoop, FixedStepsFollowTheAccumulatorRules) {
    // The step is 0.016666. In the first row 0.03 runs one step and leaves 0.013334; the next 0.03
    // makes 0.043334, which runs two and leaves 0.010002. In the stall row three steps plus the
    // remainder come to 0.058, so the rest of the 0.2 is dropped rather than caught up later. The
    // third row shows that the accumulator must exceed a step, not just equal it.
    const StepCase cases[] = {
        {"two frames of 0.03", {0.03f, 0.03f}, {1, 2}, 0.03f + 0.03f - 3 * kPhysicsStep},
        {"a stall of 0.2 runs three steps", {0.2f}, {3}, 0.008002f},
        {"exactly one step length runs none", {0.016666f}, {0}, 0.016666f},
        {"a tiny frame runs none", {0.001f}, {0}, 0.001f},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new application for each row, so that no remainder carries over from the row before.
        Application app;
        for (size_t i = 0; i < c.deltas.size(); ++i) {
            EXPECT_EQ(app.RunFixedSteps(c.deltas[i]), c.steps[i]) << "frame " << i;
        }
        EXPECT_NEAR(app.GetPhysicsAccumulator(), c.remainder, 1e-6f);
    }
}

TEST_F(FrameLoop, FirstFrameOfPointZeroThreeLeavesItsRemainder) {
    Application app;
    EXPECT_EQ(app.RunFixedSteps(0.03f), 1);
    EXPECT_NEAR(app.GetPhysicsAccumulator(), 0.013334f, 1e-6f);
}

TEST_F(FrameLoop, PausedFramesRunNoStepAndKeepTheRemainder) {
    Application app;
    Timer timer;
    app.timer = &timer;
    clock.Advance(0.03);
    app.RunFrame();
    EXPECT_EQ(app.stepsThisFrame, 1);
    float kept = app.GetPhysicsAccumulator();

    app.Pause();
    EXPECT_EQ(CurrentCursor, 2);
    // The paused frame still takes this 0.2 off the timer. Otherwise it would land in the first
    // frame after Unpause and the step count there would differ.
    clock.Advance(0.2);
    app.RunFrame();
    EXPECT_EQ(app.stepsThisFrame, 0);
    EXPECT_FLOAT_EQ(app.GetPhysicsAccumulator(), kept);

    app.Unpause();
    clock.Advance(0.02);
    app.RunFrame();
    // 0.033334 less one step leaves 0.016668, just over a step, so the second one runs. The count
    // of three below includes the paused frame.
    EXPECT_EQ(app.stepsThisFrame, 2);  // 0.013334 carried + 0.02
    EXPECT_EQ(app.frameCount, 3);
}

// Sampling before updating means that each sample sees the time of the update before it, so the
// rate appears one call later than in the next test.
TEST_F(FrameLoop, TimerSamplesFpsOnThePreviousUpdate) {
    Timer timer;
    for (int i = 0; i < 4; ++i) {
        clock.Advance(0.12);
        timer.SampleFps();
        timer.Update();
        EXPECT_EQ(timer.GetFps(), 0.0f) << i;
    }
    clock.Advance(0.12);
    timer.SampleFps();  // sees now = 0.48, not yet past the interval
    timer.Update();
    EXPECT_EQ(timer.GetFps(), 0.0f);
    timer.SampleFps();  // now = 0.6: six frames counted over 0.6 s
    EXPECT_NEAR(timer.GetFps(), 6 / 0.6f, 1e-3f);
}

// With the update first, the fifth sample already sees 0.6 and divides five counted frames by it,
// where the opposite order counts six.
TEST_F(FrameLoop, FifthFrameOfPointOneTwoSetsTheSample) {
    Timer timer;
    for (int i = 0; i < 5; ++i) {
        clock.Advance(0.12);
        timer.Update();
        timer.SampleFps();
    }
    EXPECT_NEAR(timer.GetFps(), 5 / 0.6f, 1e-3f);
}

TEST_F(FrameLoop, TimerFallsBackToMillisecondsWithoutCounter) {
    clock.SetCounterAvailable(false);
    Timer timer;
    clock.Advance(0.25);
    timer.Update();
    EXPECT_NEAR(timer.GetDelta(), 0.25f, 1e-3f);
}

// At 32400 seconds neighbouring float values lie about 0.002 apart, so a delta taken from float
// times would miss this tolerance by far. The test holds the timer to a finer way of keeping time.
TEST_F(FrameLoop, DeltasStayFineAfterHoursOfPlay) {
    clock.SetSeconds(0);
    Timer timer;
    clock.SetSeconds(9 * 3600.0);
    timer.Update();
    clock.Advance(0.0166);
    timer.Update();
    EXPECT_NEAR(timer.GetDelta(), 0.0166f, 1e-5f);
}

TEST_F(FrameLoop, FramesRunOnlyWhileActiveAndFocused) {
    Application app;
    plat::ScriptedShell shell;
    int idle = 0;
    std::vector<int32_t> frames;
    // Called when the loop finds no event, before that turn's frame. A turn in which the callback
    // queues an event runs no frame, which is why the count of 2 is seen twice around the
    // minimise.
    shell.onIdle = [&](plat::ScriptedShell& s) {
        frames.push_back(app.frameCount);
        switch (idle++) {
            case 0:  // no focus yet: no frame has run
                s.Queue(plat::EventType::FocusGained);
                break;
            case 3:  // two frames later, minimise
                s.Queue(plat::EventType::Minimized);
                // Queued together with the minimise, because the idle callback gets no turn while
                // the loop sits in the blocking wait.
                s.Queue(plat::EventType::Restored);  // taken by the blocking wait
                break;
            case 5:
                s.Queue(plat::EventType::FocusLost);
                break;
            case 8:
                s.Queue(plat::EventType::CloseRequested);
                break;
            default:
                break;
        }
    };
    EXPECT_EQ(GameMain(app, shell), 0);
    // Frames counted each time the loop found no event waiting.
    EXPECT_EQ(frames, (std::vector<int32_t>{0, 0, 1, 2, 2, 3, 3, 3, 3}));
    EXPECT_EQ(shell.waits, 1);  // the minimised window blocked in the wait, running nothing
    EXPECT_EQ(shell.quitsPosted, 1);
    EXPECT_FALSE(shell.windowVisible);
    EXPECT_EQ(app.frameCount, 3);
}

// Active but without the focus, the loop runs no frame and waits for the next event with a
// short timeout instead of polling in a tight loop; with the focus back it polls again.
TEST_F(FrameLoop, AnUnfocusedLoopWaitsForEventsInsteadOfSpinning) {
    Application app;
    plat::ScriptedShell shell;
    shell.focusAtCreation = true;
    int idle = 0, polls = 0, timedWaits = 0;
    // Per turn: how the loop asked (P poll, W timed wait) and the frames run so far.
    std::string asked;
    std::vector<int32_t> frames;
    shell.onIdle = [&](plat::ScriptedShell& s) {
        // Compares the shell's counters with those of the last turn. Exactly one of them must have
        // risen; a question mark stands for both or neither and fails the string comparison.
        asked += s.polls > polls && s.timedWaits == timedWaits   ? 'P'
                 : s.timedWaits > timedWaits && s.polls == polls ? 'W'
                                                                 : '?';
        polls = s.polls;
        timedWaits = s.timedWaits;
        frames.push_back(app.frameCount);
        switch (idle++) {
            case 2:
                s.Queue(plat::EventType::FocusLost);
                break;
            case 8:
                s.Queue(plat::EventType::FocusGained);
                break;
            case 10:
                s.Queue(plat::EventType::CloseRequested);
                break;
            default:
                break;
        }
    };
    GameMain(app, shell);
    // The focus is lost in turn 2 and returns in turn 8, so turns 3 to 8 are timed waits and
    // polling resumes in turn 9.
    EXPECT_EQ(asked, "PPPWWWWWWPP");
    EXPECT_EQ(frames, (std::vector<int32_t>{0, 1, 2, 2, 2, 2, 2, 2, 2, 2, 3}));
    EXPECT_GT(shell.lastTimeoutMs, 0u);
    EXPECT_LE(shell.lastTimeoutMs, 20u) << "short, so the shell's upkeep goes on";
    EXPECT_EQ(shell.waits, 0) << "the blocking wait is the minimised window's";
}

TEST_F(FrameLoop, WindowIsCentredForItsDrawingArea) {
    Application app;
    plat::ScriptedShell shell;
    // The desktop is smaller than the 800 by 600 window, so centring gives (700 - 800) / 2 = -50
    // and (500 - 600) / 2 = -50: the corner may be negative and is not held at 0.
    shell.desktop = plat::Rect{0, 0, 700, 500};
    shell.Queue(plat::EventType::Quit);
    GameMain(app, shell);
    EXPECT_EQ(shell.created.left, -50);
    EXPECT_EQ(shell.created.top, -50);
}

TEST_F(FrameLoop, TheWindowHasAMaximiseBoxAndOtherwiseItsFixedSize) {
    Application app;
    plat::ScriptedShell shell;
    // Queued before the start, so the loop ends at once and only the window's creation is looked
    // at.
    shell.Queue(plat::EventType::Quit);
    GameMain(app, shell);
    EXPECT_TRUE(shell.maximiseBox);
    EXPECT_EQ(shell.created.right - shell.created.left, 800);
    EXPECT_EQ(shell.created.bottom - shell.created.top, 600);
}

TEST_F(FrameLoop, FailedWindowEndsTheEntryWithoutStartUp) {
    Application app;
    plat::ScriptedShell shell;
    shell.failCreate = true;
    EXPECT_EQ(GameMain(app, shell), 0);
    // No poll at all shows that the event loop was never entered, though the entry still returns
    // 0.
    EXPECT_EQ(shell.polls, 0);
}

TEST_F(FrameLoop, FocusReturnGivesAShortDelta) {
    Application app;
    Timer timer;
    app.timer = &timer;
    plat::ScriptedShell shell;
    WindowProc(app, shell, plat::Event{plat::EventType::FocusGained});
    clock.Advance(0.016);
    app.RunFrame();
    WindowProc(app, shell, plat::Event{plat::EventType::FocusLost});
    // Ten seconds pass without focus. Regaining it must restart the timer's measure, or the next
    // delta would be 10.016 instead of 0.016.
    clock.Advance(10.0);
    WindowProc(app, shell, plat::Event{plat::EventType::FocusGained});
    clock.Advance(0.016);
    app.RunFrame();
    EXPECT_NEAR(timer.GetDelta(), 0.016f, 1e-4f);
    EXPECT_EQ(debugLines, (std::vector<std::string>{"Received FOCUS", "Lost FOCUS", "Received FOCUS"}));
}

// app.timer is left unset here, so the focus events must update the focus flags without relying on
// a timer.
TEST_F(FrameLoop, FocusChangesBeforeTheTimerExistsAreHarmless) {
    Application app;
    plat::ScriptedShell shell;
    WindowProc(app, shell, plat::Event{plat::EventType::FocusGained});
    EXPECT_TRUE(IsWindowFocused());
    EXPECT_TRUE(HasInputFocus());
    WindowProc(app, shell, plat::Event{plat::EventType::FocusLost});
    EXPECT_FALSE(IsWindowFocused());
    EXPECT_FALSE(HasInputFocus());
}

TEST_F(FrameLoop, CursorQueryShowsTheCurrentCursor) {
    Application app;
    plat::ScriptedShell shell;
    // Made-up addresses that stand for cursors: they may be compared but never dereferenced.
    plat::Cursor* fake[3] = {reinterpret_cast<plat::Cursor*>(0x10), reinterpret_cast<plat::Cursor*>(0x20),
                             reinterpret_cast<plat::Cursor*>(0x30)};
    for (int i = 0; i < 3; ++i) {
        CursorTable[i] = fake[i];
    }
    CurrentCursor = 1;
    WindowProc(app, shell, plat::Event{plat::EventType::CursorQuery});
    EXPECT_EQ(shell.shownCursor, fake[1]);
    // The table and the current cursor are globals that outlive the test, so the made-up pointers
    // must not be left for the next one.
    for (auto& c : CursorTable) {
        c = nullptr;
    }
    CurrentCursor = 2;
}

}  // namespace
