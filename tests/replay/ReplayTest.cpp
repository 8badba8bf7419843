/*
 * Plays input streams through the whole program and compares the hashes of the runs: the same
 * input has to give the same hash, and a slight change to a step, the clock, the world or the
 * input has to give another. The hash tests start from the stored start-up replay; the recorder
 * and round-trip tests start from the script behind it. A run is varied through ReplayOptions, by
 * a data folder, a hook called before a turn or a stream to record into. The stored replay and the
 * golden hash belong together, so rewriting one means updating the other.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

#include "app/Application.h"
#include "app/Program.h"
#include "platform/api/Clock.h"
#include "platform/api/Input.h"
#include "support/Replay.h"
#include "world/Entity.h"
#include "world/EntityManager.h"

namespace {

namespace key = plat::input::key;
using plat::EventType;

// What the start-up replay hashes to. A change to what the game does in its first seconds (a
// step, a draw, a random draw, a frame figure) moves it: regenerate it only for a change that
// is meant, and say so in the commit.
constexpr const char* kStartUpHash = "27d70df9b0ba4f51-24eaaa2477160a6e";

std::filesystem::path StartUpReplay() {
    // Without the variable the path is relative to the current directory, so the tests then have
    // to be started from the top of the source tree.
    const char* source = std::getenv("BRINE_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / "tests/replay/data/startup.replay";
}

// Start-up, then three seconds of play: the window gains the focus, the cursor sweeps the
// screen, the left button is held a while, W is held, Escape goes down and up.
ReplayStream StartUpScript() {
    // The turn counts add up to the 180 that the golden test asks of the stored file: 20 + 40 + 40
    // + 20 + 30 + 30. A change here reaches that file only when the disabled test at the end is
    // run.
    ReplayScript s;
    s.Event(EventType::FocusGained).MouseTo(400, 300).Turns(20);
    for (int i = 0; i < 40; ++i) {
        // One turn per position, so the sweep arrives as 40 separate moves, from (400, 300) to
        // (712, 144).
        s.MouseTo(400 + 8 * i, 300 - 4 * i).Event(EventType::CursorQuery).Turns(1);
    }
    s.Button(0, true).Turns(30).Button(0, false).Turns(10);
    s.Key(key::W, true).Turns(20).Key(key::W, false);
    s.Key(key::Escape, true).Turns(5).Key(key::Escape, false).Turns(25);
    s.MouseTo(100, 500).Button(1, true).Turns(15).Button(1, false).Turns(15);
    return s.Stream();
}

// An entity with a step simple enough to alter by one number. It exists so that a test can change
// how a world object moves without touching the game's own entities.
class Drifter : public Entity {
  public:
    explicit Drifter(float s) : speed(s) {}
    int GetCategory() override { return 3; }
    void Update(float dt) override { position.x += speed * dt; }
    Vec3* GetPosition() override { return &position; }
    float speed;
    Vec3 position;
};

ReplayStream LoadStartUp() {
    ReplayStream stream;
    std::string error;
    // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a value.
    // After a failed load the caller still gets a stream and carries on with it.
    EXPECT_TRUE(stream.Load(StartUpReplay(), error)) << error;
    return stream;
}

TEST(Replay, StartUpPlaysToItsGoldenHashEveryTime) {
    ReplayStream stream = LoadStartUp();
    ASSERT_EQ(stream.turns.size(), 180u);
    ReplayResult first = RunReplay(stream);
    ASSERT_TRUE(first.ran);
    EXPECT_EQ(first.turns, 180);
    EXPECT_GE(first.frames, 180);
    EXPECT_EQ(first.Hash(), kStartUpHash);
    // A second run in the same process shows up state that the first one left behind in globals or
    // statics, which a single run against the constant would miss.
    ReplayResult second = RunReplay(stream);
    EXPECT_EQ(second.Hash(), first.Hash()) << "the same input played twice in one process";
}

TEST(Replay, OnTheGamesOwnDataTheSameInputPlaysTheSameRun) {
    const char* game = std::getenv("BRINE_GAME_DIR");
    // The null test has to come first, since a path can't be built from a null pointer. The one
    // sprite stands for the whole set of built art.
    if (!game ||
        !std::filesystem::exists(std::filesystem::path(game) / "Textures/creatures/dolphinsprite.tga")) {
        GTEST_SKIP() << "no game art built";
    }
    ReplayStream stream = LoadStartUp();
    ReplayOptions options;
    options.gameFolder = game;
    ReplayResult first = RunReplay(stream, options);
    ASSERT_TRUE(first.ran);
    // No constant is compared here, as the hash depends on the art that was built. Differing from
    // the run without a game folder shows that the data reached the run; the repeat below shows
    // that it plays the same each time.
    EXPECT_NE(first.Hash(), RunReplay(stream).Hash())
        << "the textures, sheets and sounds are drawn and played";
    EXPECT_EQ(RunReplay(stream, options).Hash(), first.Hash());
}

TEST(Replay, AChangedStepOfTheWorldChangesTheHash) {
    ReplayStream stream = LoadStartUp();
    const std::string golden = RunReplay(stream).Hash();
    struct Case {
        const char* name;
        std::function<void(int, ProgramObjects&)> change;
    };
    // Each change is made through the hook before a single turn and is small, so a hash that
    // overlooked that part of the program would still equal the golden one and fail the case.
    const Case cases[] = {
        {"one fixed step more in the middle",
         [](int turn, ProgramObjects& o) {
             if (turn == 90) {
                 // One and a half steps of time is clearly more than one step and less than two,
                 // so rounding in the float can't turn it into none.
                 o.app.RunFixedSteps(kPhysicsStep * 1.5f);
             }
         }},
        {"the player state's health a hair lower after one step",
         [](int turn, ProgramObjects& o) {
             if (turn == 120) {
                 o.playerState.Health -= 0.001f;
             }
         }},
        {"one frame stalled a tenth of a second",
         [](int turn, ProgramObjects&) {
             if (turn == 60) {
                 plat::CurrentClock().Sleep(100);
             }
         }},
        {"an entity joins the world for the last steps",
         [](int turn, ProgramObjects& o) {
             // Turn 170 of 180 leaves the entity only the last few turns in which to show in the
             // hash.
             if (turn == 170) {
                 o.entities.Add(new Drifter(1.0f));
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh options for each case, so that no hook carries over from the case before.
        ReplayOptions options;
        options.beforeTurn = c.change;
        ReplayResult changed = RunReplay(stream, options);
        ASSERT_TRUE(changed.ran);
        EXPECT_NE(changed.Hash(), golden);
    }
}

TEST(Replay, TheInputReachesTheHash) {
    ReplayStream stream = LoadStartUp();
    const std::string golden = RunReplay(stream).Hash();
    // The stream is edited in place, so the golden hash has to be taken before this line. Changing
    // the last turn is the hardest case: no later turn is left to magnify the difference.
    stream.turns.back().cursor.x += 1;
    EXPECT_NE(RunReplay(stream).Hash(), golden) << "the cursor one pixel to the right in the last turn";
}

// A world object whose step is one line: it drifts along x.
TEST(Replay, AWorldObjectsChangedStepChangesTheHash) {
    ReplayStream stream = LoadStartUp();
    auto drift = [](float laterSpeed) {
        ReplayOptions options;
        // The speed is captured by value because the hook runs after drift has returned; a
        // reference to the parameter would dangle by then.
        options.beforeTurn = [laterSpeed](int turn, ProgramObjects& o) {
            if (turn == 10) {
                o.entities.Add(new Drifter(30.0f));
            }
            // Both variants run this same code and differ in the number alone. With 30.0 the
            // assignment changes nothing, which makes that run the baseline; with 30.001 the
            // Drifter moves a trace faster from turn 150 on.
            if (turn == 150) {
                o.entities.ForEach([&](Entity* e) {
                    if (auto* d = dynamic_cast<Drifter*>(e)) {
                        d->speed = laterSpeed;
                    }
                });
            }
        };
        return options;
    };
    const std::string same = RunReplay(stream, drift(30.0f)).Hash();
    EXPECT_NE(same, RunReplay(stream).Hash());
    EXPECT_EQ(RunReplay(stream, drift(30.0f)).Hash(), same);
    EXPECT_NE(RunReplay(stream, drift(30.001f)).Hash(), same);
}

TEST(Replay, WhatTheRecorderWroteDownPlaysTheSameRunAgain) {
    ReplayStream script = StartUpScript();
    ReplayStream recorded;
    ReplayOptions options;
    options.recorded = &recorded;
    ReplayResult live = RunReplay(script, options);
    ASSERT_TRUE(live.ran);

    // Has to stop the test on a mismatch, because the loop below indexes both streams by the
    // script's length. The event count inside the loop is asserted for the same reason.
    ASSERT_EQ(recorded.turns.size(), script.turns.size());
    for (size_t i = 0; i < script.turns.size(); ++i) {
        SCOPED_TRACE("turn " + std::to_string(i));
        const ReplayTurn& a = script.turns[i];
        const ReplayTurn& b = recorded.turns[i];
        EXPECT_EQ(b.cursor.x, a.cursor.x);
        EXPECT_EQ(b.cursor.y, a.cursor.y);
        EXPECT_EQ(b.mouse.dx, a.mouse.dx);
        EXPECT_EQ(std::memcmp(b.mouse.buttons, a.mouse.buttons, sizeof a.mouse.buttons), 0);
        EXPECT_EQ(std::memcmp(b.keys, a.keys, sizeof a.keys), 0);
        ASSERT_EQ(b.events.size(), a.events.size());
        for (size_t e = 0; e < a.events.size(); ++e) {
            // Only the event's type is compared, not the number stored with it.
            EXPECT_EQ(b.events[e].first, a.events[e].first);
        }
        // The recorded time may be later than the scripted one, but not earlier.
        EXPECT_GE(b.micros, a.micros);
    }
    EXPECT_EQ(recorded.calendarTime, script.calendarTime);

    std::string error;
    ReplayStream reread;
    // The recording goes through its text form before it is played, so the last check covers
    // Format and Parse as well as the recorder.
    ASSERT_TRUE(reread.Parse(recorded.Format(), error)) << error;
    EXPECT_EQ(RunReplay(reread).Hash(), live.Hash());
}

TEST(Replay, TheTextReadsBackAsWritten) {
    ReplayStream s = StartUpScript();
    // A turn line carries joystick state when a joystick is attached, so this has to be set for
    // the joystick values below to reach the text. They include a negative number, and the Quit
    // event comes after the last turn.
    s.joystickAttached = true;
    s.turns[3].joy.axes[1] = -1000;
    s.turns[3].joy.pov[0] = 9000;
    s.turns[3].joy.buttons[5] = 0x80;
    s.trailingEvents.emplace_back(EventType::Quit, 99);
    ReplayStream back;
    std::string error;
    ASSERT_TRUE(back.Parse(s.Format(), error)) << error;
    EXPECT_EQ(back.Format(), s.Format());
}

TEST(Replay, DamagedTextIsRefusedWithItsLine) {
    const std::string head = "brinehollow-replay 1\ncalendar 5\n";
    // The number after "keys" is a count and the key codes follow it: "keys 1 17" is one held key,
    // 17. In "keys 0 9" the count is zero, so the 9 is left over and refused.
    const std::string turn = "turn 10 cursor 1 2 mouse 0 0 0 0 0 0 0 keys 1 17\n";
    struct Case {
        const char* name;
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {"empty", "", "empty: not a replay"},
        {"another file", "P5 800 600\n", "line 1: not a replay"},
        {"a later version", "brinehollow-replay 2\n", "line 1: replay version 2 is not known"},
        {"an unknown record", head + "jump 3\n", "line 3: unknown record \"jump\""},
        {"an unknown event", head + "event Explode 3\n", "line 3: unknown event \"Explode\""},
        {"a key out of range", head + "turn 10 cursor 1 2 mouse 0 0 0 0 0 0 0 keys 1 300\n",
         "line 3: bad key"},
        {"more keys than there are", head + "turn 10 cursor 1 2 mouse 0 0 0 0 0 0 0 keys 999\n",
         "line 3: bad key count"},
        {"a cut turn", head + "turn 10 cursor 1\n", "line 3: bad cursor y"},
        {"junk after a turn", head + turn + "turn 11 cursor 1 2 mouse 0 0 0 0 0 0 0 keys 0 9\n",
         "line 4: more on the line than a turn holds"},
        {"a joystick turn without its state", "brinehollow-replay 1\njoystick 1\n" + turn,
         "line 3: expected \"joy\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReplayStream s;
        // A marker that differs from the 5 in the head. Several cases fail after the calendar line
        // has been read, so finding 77 afterwards shows that Parse hands over nothing until the
        // whole text is good.
        s.calendarTime = 77;
        std::string error;
        EXPECT_FALSE(s.Parse(c.text, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(s.calendarTime, 77) << "a refused text leaves the stream alone";
    }
    ReplayStream s;
    std::string error;
    // Comment lines and blank lines are skipped. An event with no turn after it lands in
    // trailingEvents, and a listed key reads back as 0x80 in the key table.
    ASSERT_TRUE(s.Parse(head + "# a comment\n\n" + turn + "event Quit 12\n", error)) << error;
    ASSERT_EQ(s.turns.size(), 1u);
    EXPECT_EQ(s.turns[0].keys[17], 0x80);
    EXPECT_EQ(s.trailingEvents.size(), 1u);
}

// Writes the start-up replay again from its script, through the recorder. Run by hand:
//   test_replay --gtest_also_run_disabled_tests --gtest_filter='*WriteTheStartUpReplay'
TEST(Replay, DISABLED_WriteTheStartUpReplay) {
    ReplayStream recorded;
    ReplayOptions options;
    options.recorded = &recorded;
    ASSERT_TRUE(RunReplay(StartUpScript(), options).ran);
    ASSERT_TRUE(recorded.Save(StartUpReplay()));
    // The hash printed is that of the recorded stream, the one just saved, and not of the script.
    // It is the value to put into kStartUpHash.
    std::cout << "wrote " << StartUpReplay() << "; its hash: " << RunReplay(recorded).Hash() << "\n";
}

}  // namespace
