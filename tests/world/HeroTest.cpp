/*
 * Checks the hero's drifting, casting, banking, calling and swimming. Each test places a hero
 * through the shared fixture, sets state on the hero, the player or the faked services, and
 * advances time in small steps. It then reads the velocity, sprite frame, move state, or the
 * recorded sounds and effects. Tests that loop over a table empty the manager first, so each row
 * begins with a new hero.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CreatureFixtures.h"

namespace {

int FrameOf(Creature& hero) {
    return hero.GetSprite()->frame;
}

struct DriftCase {
    const char* name;
    bool levelRunning;
    // Written to both the hero's busy flag and the player's casting flag, since the player's rules
    // copy the one into the other.
    bool busy;
    bool drifts;
};

TEST_F(CreatureTest, TheHeroDriftsDuringALevelAndRestsOnTheTitleBackdrop) {
    const DriftCase cases[] = {
        {"in a level it drifts along its facing", true, false, true},
        {"on the title backdrop it comes to rest", false, false, false},
        {"while casting it comes to rest", true, true, false},
    };
    for (const DriftCase& c : cases) {
        SCOPED_TRACE(c.name);
        manager.DeleteAll();
        Creature* hero = AddHero(Vec3(2000, 2000, 0));
        hero->orientation.FromAngle(90.0f);
        // Facing is brought in line with the new orientation here, because both the starting
        // velocity and the later direction checks read it.
        hero->facing = hero->orientation.ApplyToVector(Vec3(1, 0, 0));
        hero->Physics()->SetLinearVelocity(Vec3(hero->facing.x * 15.0f, hero->facing.y * 15.0f, 0));
        player.LevelRunning = c.levelRunning;
        hero->busy = c.busy;
        player.CastingFlag = c.busy;
        Step(120);
        hero->busy = c.busy;  // the cast run clears the player's flag; the rules would copy it
        Step(300);
        float speed = hero->velocity.Length();
        if (c.drifts) {
            // The hero starts at speed 15. Drifting must keep nearly all of that and never add to
            // it, while the resting rows must lose almost everything.
            EXPECT_GT(speed, 14.0f);
            EXPECT_LE(speed, 15.0f + 1e-3f);
            // Dividing by the speed leaves just the direction, so this shows the drift has not
            // turned. The resting rows skip it because their speed is close to zero.
            EXPECT_NEAR(hero->velocity.x / speed, hero->facing.x, 1e-4f);
            EXPECT_NEAR(hero->velocity.y / speed, hero->facing.y, 1e-4f);
        } else {
            EXPECT_LT(speed, 0.1f);
        }
        EXPECT_FLOAT_EQ(player.HeroPosition.x, hero->position.x) << "the player's state follows the hero";
        EXPECT_FLOAT_EQ(player.HeroPosition.y, hero->position.y);
    }
}

TEST_F(CreatureTest, TheCastWindsUpHoldsAndReleasesOverItsFrames) {
    Creature* hero = AddHero(Vec3(500, 500, 0));
    player.CastingFlag = true;
    player.Update(0.016666f);  // the rules copy the cast into the hero
    ASSERT_TRUE(hero->busy);
    // One entry for each change of frame, with the time it was first seen. Repeated frames are
    // folded together, so the checks below are about order and not about how many steps a frame
    // lasted.
    struct Shown {
        float time;
        int frame;
    };
    std::vector<Shown> shown;
    float flagClearedAt = -1.0f;
    // 40 steps of 0.016666 s cover about 0.67 s, well beyond the 0.2 s cast and the release frames
    // that follow it.
    for (int i = 1; i <= 40; ++i) {
        Frame(0.016666f);
        float t = static_cast<float>(i) * 0.016666f;
        // A negative time means the flag has not been seen cleared yet, so only the first such
        // step is recorded.
        if (flagClearedAt < 0.0f && !player.CastingFlag) {
            flagClearedAt = t;
        }
        if (shown.empty() || shown.back().frame != FrameOf(*hero)) {
            shown.push_back({t, FrameOf(*hero)});
        }
    }
    EXPECT_NEAR(flagClearedAt, 0.2f, 0.02f) << "the cast is over 0.2 s in";
    EXPECT_FALSE(hero->busy);
    ASSERT_GE(shown.size(), 10u);
    EXPECT_GE(shown.front().frame, 16);
    EXPECT_LE(shown.front().frame, 17) << "the first step already counts twice";
    EXPECT_EQ(shown.back().frame, 33) << "ends on the neutral frame";
    size_t held = 0;
    // Frame 24 is the hold. Everything before it belongs to the wind-up, and the loop leaves held
    // at the index of the hold itself.
    while (held < shown.size() && shown[held].frame != 24) {
        EXPECT_GE(shown[held].frame, 16);
        EXPECT_LE(shown[held].frame, 23);
        EXPECT_LE(shown[held].time, 0.15f + 0.02f) << "wind-up over the first 0.15 s";
        ++held;
    }
    // Stops the test if the hold never appeared, since the range and the loop below both start
    // from its index.
    ASSERT_LT(held, shown.size());
    // The wind-up may skip frames when a step is long, but it must not go back to an earlier one.
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.begin() + static_cast<long>(held),
                               [](const Shown& a, const Shown& b) { return a.frame < b.frame; }));
    // After the hold: the release frames, rising, then 33, within about 0.075 s of the cast end.
    for (size_t i = held + 1; i + 1 < shown.size(); ++i) {
        EXPECT_GT(shown[i].frame, shown[i - 1].frame);
        EXPECT_LE(shown[i].frame, 31);
    }
    EXPECT_LT(shown.back().time - flagClearedAt, 0.075f + 0.06f);
}

struct BankCase {
    const char* name;
    float lagAhead;  // lagAngle - orientation angle, degrees
    float lastBank;
    int shownBefore;
    int frame;
    int bubbles;
};

// The rows write the lag as 5 plus the bank, because the first 5 degrees do not count. With a lag
// of 25 and a last bank of 18 the bank is 20, a change of 2, so the frame stays. The left side
// uses the right side's frames plus 8: 1 becomes 9 and 7 becomes 15.
TEST_F(CreatureTest, BankFramesFollowTheLagAngle) {
    const BankCase cases[] = {
        {"right side, just banked", 5.0f + 5.0f, 0.0f, 0, 1, 0},
        {"right side, deepest bank", 5.0f + 33.0f, 0.0f, 0, 7, 1},
        {"right side at the limit falls back", 5.0f + 80.0f, 0.0f, 0, 3, 0},
        {"left side, just banked", -(5.0f + 5.0f), 0.0f, 0, 9, 0},
        {"left side, deepest bank", -(5.0f + 33.0f), 0.0f, 8, 15, 1},
        {"left side at the limit falls back", -(5.0f + 80.0f), 0.0f, 8, 11, 0},
        {"nearly straight shows the side's rest", 5.0f + 2.0f, 10.0f, 5, 0, 0},
        {"nearly straight on the left", -(5.0f + 2.0f), 10.0f, 12, 8, 0},
        {"nearly straight keeps a cast frame", 5.0f + 2.0f, 10.0f, 20, 20, 0},
        {"a change of 3 degrees or less keeps the frame", 5.0f + 20.0f, 18.0f, 2, 2, 0},
    };
    for (const BankCase& c : cases) {
        SCOPED_TRACE(c.name);
        manager.DeleteAll();
        effects.calls.clear();
        Creature* hero = AddHero(Vec3(800, 800, 0));
        hero->orientation.FromAngle(100.0f);
        hero->lagAngle = 100.0f + c.lagAhead;
        hero->lastBank = c.lastBank;
        // The frame already on show matters in the nearly straight rows: 5 goes to 0, 12 goes to
        // 8, and the cast frame 20 is left as it is.
        hero->GetSprite()->SetFrame(c.shownBefore, false);
        // A single direct update, so the result depends only on the values set above and not on a
        // run of earlier steps.
        hero->Update(0.016666f);
        EXPECT_EQ(FrameOf(*hero), c.frame);
        EXPECT_EQ(effects.Count("bubble"), c.bubbles);
    }
}

// The cursor and held lists run side by side with one entry per step, so they need the same
// length.
struct CallCase {
    const char* name;
    std::vector<std::pair<int, int>> cursor;
    std::vector<bool> held;
    int calls;
};

TEST_F(CreatureTest, ReleasingTheButtonOnTheHeroMakesItCall) {
    // What counts is where the cursor is when the button comes up. A press at x 100 dragged to 399
    // still makes the hero call, while a release at 432, exactly on the edge of the box, does not.
    const CallCase cases[] = {
        {"press and release on the hero", {{400, 300}, {400, 300}, {400, 300}}, {true, true, false}, 1},
        {"holding on the hero", {{400, 300}, {400, 300}, {400, 300}}, {true, true, true}, 0},
        {"press and release elsewhere", {{100, 300}, {100, 300}, {100, 300}}, {true, true, false}, 0},
        {"released on the box edge", {{432, 300}, {432, 300}}, {true, false}, 0},
        {"dragged onto the hero and released", {{100, 300}, {399, 301}, {399, 301}}, {true, true, false}, 1},
    };
    for (const CallCase& c : cases) {
        SCOPED_TRACE(c.name);
        manager.DeleteAll();
        // Sounds pile up across rows, so they are cleared to keep the count to this row alone.
        sounds().clear();
        AddHero(Vec3(0, 0, 0));
        for (size_t i = 0; i < c.held.size(); ++i) {
            services.cursorX = c.cursor[i].first;
            services.cursorY = c.cursor[i].second;
            services.left = c.held[i];
            Step();
        }
        ASSERT_EQ(static_cast<int>(sounds().size()), c.calls);
        for (int id : sounds()) {
            EXPECT_GE(id, 47);
            EXPECT_LE(id, 51);
        }
    }
}

TEST_F(CreatureTest, TheHeroTurnsSwimsInStrokesAndStopsNearTheTarget) {
    Creature* hero = AddHero(Vec3(1000, 1000, 0));
    hero->MoveTo(Vec3(1000, 1400, 0));  // a quarter turn to the left, 400 away
    ASSERT_EQ(hero->moveState, MoveState::Turning);
    bool cruised = false;
    int steps = 0;
    // The step limit turns a hero that never stops into a failed check below instead of an endless
    // loop.
    for (; steps < 400 && hero->moveState != MoveState::Stopped; ++steps) {
        Step();
        // Cruising is over by the time the hero has stopped, so it has to be noted while it
        // happens.
        cruised = cruised || hero->moveState == MoveState::Cruising;
        ASSERT_LT(hero->velocity.Length(), 600.0f + 1e-3f);
    }
    EXPECT_TRUE(cruised);
    ASSERT_EQ(hero->moveState, MoveState::Stopped);
    float d = Vec3(1000 - hero->position.x, 1400 - hero->position.y, 0).Length();
    EXPECT_GT(d, 20.0f);
    EXPECT_LE(d, 60.0f) << "arrives within 20 to 60 units";
    // 3.7 s is about 222 steps. Stopping sooner shows that the hero stopped by arriving and not
    // because its time was up.
    EXPECT_LT(steps, 3.7f / 0.016666f) << "before the command ran out";
    EXPECT_GT(effects.Count("bubble"), 0);
    EXPECT_GE(FrameOf(*hero), 0);
}

TEST_F(CreatureTest, TheHeroCommandRunsOutForATargetTooClose) {
    Creature* hero = AddHero(Vec3(1000, 1000, 0));
    hero->Physics()->SetParked(true);  // held where it is, so it cannot swim past the point
    // The point is 10 units away, closer than the 20 at which arrival begins to count, so only the
    // timer can end this command.
    hero->MoveTo(Vec3(1010, 1000, 0));
    int steps = 0;
    for (; steps < 400 && hero->moveState != MoveState::Stopped; ++steps) {
        Step();
    }
    EXPECT_EQ(hero->moveState, MoveState::Stopped);
    EXPECT_NEAR(steps * 0.016666f, 3.7f, 0.1f) << "stopped by the command timer, not by arriving";
}

TEST_F(CreatureTest, AForcedMoveTurnsTheHeroToFaceThePointAndStops) {
    Creature* hero = AddHero(Vec3(1000, 1000, 0));
    // With no command time left the rules renew a forced move every update, as the button-up
    // handler asks them to.
    int stops = 0;
    for (int i = 0; i < 120; ++i) {
        hero->ForceMoveTo(Vec3(1000, 700, 0));  // a quarter turn to the right
        Step();
        stops += hero->moveState == MoveState::Stopped ? 1 : 0;
        ASSERT_NE(hero->moveState, MoveState::Cruising);
    }
    EXPECT_EQ(stops, 120) << "each forced move ends in its own step";
    // The point lies straight towards smaller y, so a hero that has finished turning has a facing
    // y close to -1.
    EXPECT_LT(hero->facing.y, -0.99f) << "faces the point";
    EXPECT_LT(Vec3(hero->position.x - 1000, hero->position.y - 1000, 0).Length(), 40.0f) << "without going";
}

}  // namespace
