/*
 * Checks how trigger zones decide to fire and what follows when they do: a click, a player value
 * reaching a threshold, a countdown or a creature entering leads to the zone's actions, which may
 * end the level or complete a quest. Zones belong to the manager once added, and the exit requests
 * they raise are recorded in calls for the tests to read. Some tests step the whole world, while
 * others call a zone's own methods to control its time exactly. Firing an exit also pauses the
 * game, so tests that loop over exits clear that flag and the record for each case.
 */
#include <cmath>
#include <cstring>

#include "ObjectsFixture.h"
#include "world/objects/TriggerZone.h"

namespace {

// Reads the collision shape itself and not the zone's position, so a shape left behind when the
// zone moves is noticed. The values are converted because dReal may be double.
Vec3 GeomAt(PhysicsBody* p) {
    const dReal* g = dGeomGetPosition(p->Geom());
    return Vec3(static_cast<float>(g[0]), static_cast<float>(g[1]), static_cast<float>(g[2]));
}

class ZoneTest : public ObjectsTest {
  protected:
    // The goal zone as the level reader makes it.
    TriggerZone* Goal(const Vec3& at) {
        auto* z = new TriggerZone(false, 0.5f);
        manager.Add(z);
        z->SetPosition(at);
        z->SetFlags(kZoneClicked, 0.0f);
        z->SetTexture(Sheet(1, 1, 128, 128));
        z->AddLevelEndAction(LevelExitRequest{"Onward!", "Levels\\Level2", 3});
        return z;
    }
    // Built without a position or texture; a test that needs the zone somewhere places it
    // afterwards. The condition and its threshold decide when the exit action runs.
    TriggerZone* Hidden(ZoneCallback condition, float threshold) {
        auto* z = new TriggerZone(true, 0.5f);
        manager.Add(z);
        z->AddCondition(condition, threshold);
        z->AddLevelEndAction(LevelExitRequest{"Grown!", "Levels\\Level3", 1});
        return z;
    }
};

TEST_F(ZoneTest, GoalZoneGeomSitsWhereTheZoneIs) {
    // Away from the origin on both axes, so a shape left at its default place would fail.
    TriggerZone* placedFirst = Goal(Vec3(1000, 2000, 0));
    ASSERT_NE(placedFirst->Physics(), nullptr);
    EXPECT_TRUE(placedFirst->Physics()->IsParked());
    Vec3 g = GeomAt(placedFirst->Physics());
    EXPECT_FLOAT_EQ(g.x, 1000.0f);
    EXPECT_FLOAT_EQ(g.y, 2000.0f);
    // Moved after its sphere was made, the parked geom follows.
    placedFirst->SetPosition(Vec3(-300, 700, 0));
    // The shape is read again after a step, once the world has had a pass in which to move it.
    Step(1);
    g = GeomAt(placedFirst->Physics());
    EXPECT_FLOAT_EQ(g.x, -300.0f);
    EXPECT_FLOAT_EQ(g.y, 700.0f);
}

TEST_F(ZoneTest, ReleasingTheButtonOverATouchedGoalFiresIt) {
    TriggerZone* z = Goal(Vec3(1000, 2000, 0));
    AddHero(Vec3(1010, 2000, 0));
    // The phases run in order on one zone, and the exit count is cumulative. Letting go outside
    // uses up the first press, so a second press is needed before a release can fire.
    struct Phase {
        const char* what;
        bool left;
        Vec3 mouse;
        size_t exits;
    };
    const Phase phases[] = {
        {"pressed over it: nothing", true, Vec3(1000, 1990, 0), 0},
        {"held: nothing", true, Vec3(1000, 1990, 0), 0},
        {"let go outside the radius: nothing", false, Vec3(1100, 2000, 0), 0},
        {"pressed again", true, Vec3(1000, 1990, 0), 0},
        {"let go over it: fires", false, Vec3(1000, 1990, 0), 1},
    };
    for (const Phase& p : phases) {
        SCOPED_TRACE(p.what);
        services.left = p.left;
        WorldMouse = p.mouse;
        for (int i = 0; i < 2 && !services.paused; ++i) {
            Step(1);  // no step runs once the exit has paused the game
        }
        EXPECT_EQ(calls.exits.size(), p.exits);
    }
    // Stops the test here if nothing was recorded, since the lines below index the first entry.
    ASSERT_EQ(calls.exits.size(), 1u);
    EXPECT_EQ(calls.exits[0].text, "Onward!");
    EXPECT_EQ(calls.exits[0].targetLevel, "Levels\\Level2");
    EXPECT_EQ(calls.exits[0].entryId, 3);
    EXPECT_TRUE(services.paused);
    // Firing leaves cursor 2, although hovering over a zone sets it to 1.
    EXPECT_EQ(services.cursor, 2);
    EXPECT_FALSE(z->IsDead());  // a goal zone stays
}

TEST_F(ZoneTest, HoverShowsTheWaterGateForEveryZone) {
    TriggerZone* marked = Goal(Vec3(0, 0, 0));
    TriggerZone* hidden = Hidden(LevelEndGrowthCondition, 5.0f);
    hidden->SetPosition(Vec3(500, 0, 0));
    for (TriggerZone* z : {marked, hidden}) {
        SCOPED_TRACE(z == marked ? "marked" : "hidden");
        services.cursor = 2;
        // Wiped for each zone, so the text left by the first cannot pass for the second's.
        std::memset(player.HoverLabel, 0, sizeof player.HoverLabel);
        WorldMouse = Vec3(z->position.x + 40, 0, 0);
        // Updated directly, one zone at a time, so the label and cursor can only come from this
        // zone.
        z->Update(0.016666f);
        EXPECT_STREQ(player.HoverLabel, "Water Gate");
        EXPECT_EQ(services.cursor, 1);
        EXPECT_TRUE(player.HoverIsFriend);
        EXPECT_FALSE(player.HoverIsElite);
    }
    services.cursor = 2;
    // 40 from the centre counts as hovering and 70 does not, so the cursor value set just before
    // must survive.
    WorldMouse = Vec3(70, 0, 0);
    marked->Update(0.016666f);
    EXPECT_EQ(services.cursor, 2);
}

TEST_F(ZoneTest, GrowthAndMealZonesFireOnceAndDie) {
    struct Case {
        const char* what;
        ZoneCallback condition;
        // Points at the player value that the condition reads, so one loop serves both kinds of
        // zone.
        float* field;
    };
    const Case cases[] = {
        {"growth", LevelEndGrowthCondition, &player.Size},
        {"meals", LevelEndEatsCondition, &player.MealsEaten},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calls.exits.clear();
        // The exit in the previous case set this flag.
        services.paused = false;
        *c.field = 2.0f;
        TriggerZone* z = Hidden(c.condition, 3.0f);
        EXPECT_EQ(z->Physics(), nullptr);
        // These steps do more than show that 2 is too little: the zone has to see the value below
        // 3 before reaching it can count.
        Step(10);
        EXPECT_TRUE(calls.exits.empty());
        *c.field = 3.0f;
        // The threshold is inclusive, so exactly 3 fires, and within one step.
        Step(1);
        EXPECT_EQ(calls.exits.size(), 1u);
        EXPECT_TRUE(z->IsDead());
        // The dead zone is still counted here. It goes during the next steps, after which z must
        // not be used.
        size_t count = manager.Count();
        Step(5);
        EXPECT_EQ(calls.exits.size(), 1u);
        EXPECT_EQ(manager.Count(), count - 1);
        *c.field = 1.0f;
    }
}

// Size and meals carry over from level to level: a hero who arrives already past the threshold
// plays the level; the zone waits until he has fallen below it and reached it again here.
TEST_F(ZoneTest, GrowthAndMealZonesWaitWhenTheHeroArrivesPastThem) {
    struct Case {
        const char* what;
        ZoneCallback condition;
        float* field;
        // The value on arrival, then one under the threshold of 3, then one that reaches it.
        // Arriving with exactly 3 counts as already past, and going from 2 to 4 fires although 3
        // itself is skipped.
        float arrival, below, reached;
    };
    const Case cases[] = {
        {"growth: arrives at the largest size", LevelEndGrowthCondition, &player.Size, 5.0f, 2.0f, 3.0f},
        {"growth: arrives exactly at it", LevelEndGrowthCondition, &player.Size, 3.0f, 2.0f, 4.0f},
        {"meals: arrives well fed", LevelEndEatsCondition, &player.MealsEaten, 70.0f, 2.0f, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calls.exits.clear();
        services.paused = false;
        *c.field = c.arrival;
        // Made after the arrival value is set, so the zone has no chance to see a lower one first.
        TriggerZone* z = Hidden(c.condition, 3.0f);
        Step(30);
        EXPECT_TRUE(calls.exits.empty()) << "carried off on arrival";
        EXPECT_FALSE(z->IsDead());
        *c.field = c.below;
        Step(2);
        EXPECT_TRUE(calls.exits.empty());
        *c.field = c.reached;
        Step(1);
        EXPECT_EQ(calls.exits.size(), 1u);
        EXPECT_TRUE(z->IsDead());
        // Lets the manager delete the dead zone before the player's value changes for the next
        // case.
        Step(1);
        *c.field = 1.0f;
    }
}

TEST_F(ZoneTest, CountdownFiresAtTheTestWhereItsTotalRunsOut) {
    auto* z = new TriggerZone(true, 1.0f);
    manager.Add(z);
    int fired = 0;
    // The lambda captures nothing, so the counter's address travels through the data pointer;
    // fired must stay alive as long as the zone can run.
    z->AddAction(
        [](TriggerZone*, int, void* data) {
            ++*static_cast<int*>(data);
            return 0.0f;
        },
        &fired);
    // Each test takes a whole period off the total, not the frame time. From 2.5 the total goes to
    // 1.5, 0.5 and then -0.5, so the zone fires after about 2.1 s of updates and not 2.5.
    z->period = 1.0f;
    z->SetFlags(kZoneCountdown, 2.5f);
    EXPECT_EQ(z->Physics(), nullptr);
    z->Update(0.1f);  // the first test comes at once: 1.5 left
    EXPECT_EQ(fired, 0);
    for (int i = 0; i < 10; ++i) {
        z->Update(0.1f);  // the second: 0.5 left
    }
    EXPECT_EQ(fired, 0);
    for (int i = 0; i < 10; ++i) {
        z->Update(0.1f);  // the third: run out
    }
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(z->IsDead());
}

// Completing a quest looks through the counted part of the log, takes the quest out and records
// its id as completed.
TEST_F(ZoneTest, FiringCompletesItsQuestWithinTheLog) {
    struct Case {
        const char* what;
        int32_t questCount;
        int32_t questId;
        int32_t countAfter;
        bool completed;
    };
    const Case cases[] = {
        {"in the log", 3, 22, 2, true},
        {"not in the log", 3, 99, 3, false},
        {"a damaged count is kept within the log", 4000, 33, 11, true},
        {"a negative count searches nothing", -5, 11, -5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player.Reset();
        for (int i = 0; i < kMaxQuests; ++i) {
            // Every slot is filled whatever the count says, so an oversized count finds real
            // entries. For 4000 the count is first held to the log's size and then drops by one,
            // giving 11.
            player.Quests[i].Set("q", "t", 11 * (i + 1));
        }
        player.QuestCount = c.questCount;
        auto* z = new TriggerZone(true, 1.0f);
        manager.Add(z);
        z->questId = c.questId;
        // No actions were added, so the quest is completed by the firing itself.
        z->RunActions();
        EXPECT_EQ(player.QuestCount, c.countAfter);
        // The negative count leaves id 11 uncompleted although it stands in the very first slot.
        EXPECT_EQ(player.CompletedQuests.count(c.questId), c.completed ? 1u : 0u);
        if (c.completed && c.questId == 22) {
            EXPECT_EQ(player.Quests[0].Id, 11);
            EXPECT_EQ(player.Quests[1].Id, 33);  // the later ones moved down
        }
        z->Kill();
    }
}

TEST_F(ZoneTest, CreatureEnteringFiresWithoutTheZoneReadingIt) {
    auto* z = new TriggerZone(false, 1.0f);
    manager.Add(z);
    z->SetFlags(kZoneCreatureEnters, 0.0f);
    z->SetPosition(Vec3(0, 0, 0));
    static int seenId;
    // Set on each run because a static is initialised only once. The static is what lets a lambda
    // without captures report the id.
    seenId = -2;
    z->AddAction(
        [](TriggerZone*, int creature, void*) {
            seenId = creature;
            return 0.0f;
        },
        nullptr);
    Ball* crab = AddBall(Vec3(10, 0, 0), kCategoryHostile);
    // Read now, because the crab has been deleted by the time the ids are compared.
    int crabId = crab->id;
    size_t count = manager.Count();
    // Killed in the step that it touches: the zone only knows its id by the time it looks.
    crab->onUpdate = [](Ball& b, float) { b.Kill(); };
    Step(3);
    EXPECT_EQ(seenId, crabId);
    // One object fewer is the crab; the zone itself is still held after firing.
    EXPECT_EQ(manager.Count(), count - 1);
}

TEST_F(ZoneTest, ZoneShowsTheLevelWriterWhatItWasMadeWith) {
    TriggerZone* goal = Goal(Vec3(0, 0, 0));
    ASSERT_NE(goal->ExitRequest(), nullptr);
    EXPECT_EQ(goal->ExitRequest()->targetLevel, "Levels\\Level2");
    float threshold = -1.0f;
    // The goal zone fires on a click and has no condition, so there is no threshold to report.
    EXPECT_FALSE(goal->FirstThreshold(threshold));
    TriggerZone* eats = Hidden(LevelEndEatsCondition, 12.5f);
    ASSERT_TRUE(eats->FirstThreshold(threshold));
    EXPECT_FLOAT_EQ(threshold, 12.5f);
    EXPECT_EQ(eats->ExitRequest()->text, "Grown!");
    auto* bare = new TriggerZone(true, 1.0f);
    manager.Add(bare);
    // Without a level-end action the request is null, so callers have to check before reading it.
    EXPECT_EQ(bare->ExitRequest(), nullptr);
}

TEST_F(ZoneTest, NegativeRadiusBecomesZero) {
    TriggerZone* z = Goal(Vec3(0, 0, 0));
    z->SetRadius(-40.0f);
    EXPECT_FLOAT_EQ(z->Radius(), 0.0f);
    // The zone's own radius and the collision sphere are both checked, since the two are stored
    // separately.
    EXPECT_FLOAT_EQ(static_cast<float>(dGeomSphereGetRadius(z->Physics()->Geom())), 0.0f);
    // Shows that the world still steps with a sphere of zero size in it.
    Step(2);
}

TEST_F(ZoneTest, ZonesAndTheirRequestsGoAwayWithTheLevel) {
    for (int i = 0; i < 5; ++i) {
        Goal(Vec3(100.0f * static_cast<float>(i), 0, 0));
        // Held by the manager like the others but not drawn, so ten zones give a render count of
        // five. No step runs, so none of them fires.
        Hidden(LevelEndEatsCondition, 10.0f);
    }
    EXPECT_EQ(manager.Render(), 5);  // the marked ones near the player
    manager.DeleteAll();             // the leak check at exit sees every request freed, once
    EXPECT_EQ(manager.Render(), 0);
}

}  // namespace
