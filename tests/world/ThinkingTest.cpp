// Thinking creatures: paths, level scaling, the elite roll, life bars, defeat and each kind's
// state machine at its thresholds.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include <ode/ode.h>

#include "CreatureFixtures.h"
#include "world/NavGraph.h"
#include "world/PhysicsBody.h"
#include "world/WorldMouse.h"
#include "world/creatures/Kinds.h"

namespace {

constexpr float kStep = 0.016666f;

// Gives each test its own navigation graph behind the global pointer. The mouse is parked far off
// so that no creature counts as hovered, and LevelRunning is set because fish are neither eaten
// nor frightened without it.
class ThinkingTest : public CreatureTest {
  protected:
    void SetUp() override {
        CreatureTest::SetUp();
        before = gNavGraph;
        gNavGraph = &graph;
        WorldMouse = Vec3(-100000.0f, -100000.0f, 0.0f);
        player.LevelRunning = true;
    }
    void TearDown() override {
        // The base tears down while gNavGraph still points at this graph, so a creature deleted
        // there can still withdraw its path request. Only then does the old pointer return, before
        // the graph goes away with the fixture.
        CreatureTest::TearDown();
        gNavGraph = before;
        gHooks = Hooks{};
    }
    // Open water over cells [x0, x1] x [y0, y1].
    void Water(int x0, int y0, int x1, int y1) {
        // Both ends are included, so Water(0, 0, 9, 9) adds 100 cells. A cell is 128 units wide:
        // index 20 starts at 2560.
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                graph.AddCell(x, y);
            }
        }
    }
    template <class T>
    T* Place(T* c, const Vec3& at) {
        // The manager holds the creature from here on. Tests end it with Kill and an Update, not
        // with delete.
        manager.Add(c);
        c->SetHome(at);
        return c;
    }
    // The hero stands at p (the creatures read the player's copy of its position).
    void HeroAt(const Vec3& p) { player.HeroPosition = p; }
    // A fixed step: the entities, the physics and a slice of the path search.
    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            manager.Update(kStep);
            world.Step(kStep);
            graph.TickPathService();
        }
    }
    // Counts since the list was last cleared, so a test that loops over cases has to clear it or
    // allow for earlier sounds.
    int Count(int sound) const {
        int n = 0;
        for (int s : sounds()) {
            n += s == sound ? 1 : 0;
        }
        return n;
    }

    NavGraph graph;
    NavGraph* before = nullptr;
};

// ----- the base -----

TEST(CreatureCells, OnlyFiniteInRangePointsBecomeCells) {
    // A point is rounded to a whole number and then taken down to a multiple of 128. So 255.6
    // becomes 256 and falls into the next cell, 64.5 stays in cell 0, and -1 goes down to -128
    // rather than up to 0. Values that are not finite or are too large for the grid are refused
    // before they are converted to integers.
    struct Case {
        Vec3 p;
        bool ok;
        int cx, cy;
    } cases[] = {
        {Vec3(130.0f, 255.6f, 0.0f), true, 128, 256}, {Vec3(-1.0f, -129.0f, 0.0f), true, -128, -256},
        {Vec3(63.5f, 64.5f, 0.0f), true, 0, 0},       {Vec3(NAN, 0.0f, 0.0f), false, 0, 0},
        {Vec3(0.0f, INFINITY, 0.0f), false, 0, 0},    {Vec3(1e30f, 0.0f, 0.0f), false, 0, 0},
        {Vec3(0.0f, -1e9f, 0.0f), false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << ", " << c.p.y);
        int cx = 7;
        int cy = 7;
        ASSERT_EQ(CellOf(c.p, cx, cy), c.ok);
        if (c.ok) {
            EXPECT_EQ(cx, c.cx);
            EXPECT_EQ(cy, c.cy);
        }
    }
}

// The range drops its fraction and stays within 0..32767, while the resistance stays within 0..1;
// 0.4 is thus range 0 but resistance 0.4. NaN must give 0 for both, which comparisons alone would
// not ensure, as they are all false for it.
TEST(CreatureRecords, RangeAndResistancesAreClamped) {
    struct Case {
        float in;
        int range;
        float resistance;
    } cases[] = {
        {500.7f, 500, 1.0f}, {-5.0f, 0, 0.0f},        {NAN, 0, 0.0f},       {1e12f, 32767, 1.0f},
        {0.4f, 0, 0.4f},     {32767.9f, 32767, 1.0f}, {-INFINITY, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(ClampRange(c.in), c.range);
        EXPECT_FLOAT_EQ(ClampResistance(c.in), c.resistance);
    }
}

TEST_F(ThinkingTest, AResultIsTakenWhenOneAxisIsWithin200) {
    Water(0, 0, 9, 9);
    auto* lobster = Place(new LavaLobster(22.0f, 0.0f), Vec3(600.0f, 600.0f, 0.0f));
    HeroAt(Vec3(50000.0f, 50000.0f, 0.0f));
    Tick();
    // The offsets are taken from 512, the start of the cell that holds 600 (4 * 128). One axis
    // within 200 is enough; the last case misses on both.
    struct Case {
        Vec3 p0;
        bool taken;
    } cases[] = {
        {Vec3(512.0f + 150.0f, 512.0f + 500.0f, 0.0f), true},
        {Vec3(512.0f + 500.0f, 512.0f + 150.0f, 0.0f), true},
        {Vec3(512.0f + 300.0f, 512.0f + 300.0f, 0.0f), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p0.x);
        // Clears what the case before left, or a state of Turning could be carried over into a
        // case that must refuse its result.
        lobster->ResetAI();
        lobster->pathPoints = {c.p0, Vec3(100.0f, 100.0f, 0.0f)};
        lobster->pathStatus = 2;
        lobster->Update(kStep);
        EXPECT_EQ(lobster->moveState == MoveState::Turning, c.taken);
        // Of the two points in a result that is taken, one is left to swim to later. A refused
        // result leaves none, and either way the request is over.
        EXPECT_EQ(lobster->waypoints.size(), c.taken ? 1u : 0u);
        EXPECT_FALSE(lobster->pathPending);
    }
}

TEST_F(ThinkingTest, AnEndedContactResendsTheLastRequestOnceWithoutThinking) {
    Water(0, 0, 9, 9);
    auto* lobster = Place(new LavaLobster(22.0f, 0.0f), Vec3(300.0f, 300.0f, 0.0f));
    HeroAt(Vec3(50000.0f, 50000.0f, 0.0f));
    lobster->RequestPath(900.0f, 900.0f, 0.0f);
    // The limit turns a search that never answers into a failed assertion below instead of a hang.
    for (int i = 0; i < 200 && lobster->pathPending; ++i) {
        graph.TickPathService();
        lobster->Update(kStep);
    }
    ASSERT_FALSE(lobster->pathPending);
    Creature* hero = AddHero(Vec3(5000.0f, 5000.0f, 0.0f));
    float timer = lobster->thinkTimer;
    int resent = 0;
    // Contact lasts through steps 0 and 1 and is found ended in step 2, where the request goes out
    // again. The timer has then grown by the first two steps only, since the third does not think.
    for (int step = 0; step < 4; ++step) {
        if (step < 2) {
            lobster->OnCollide(hero);
        }
        lobster->Update(kStep);
        resent += lobster->pathPending ? 1 : 0;
        if (lobster->pathPending) {
            EXPECT_EQ(step, 2);
            EXPECT_FLOAT_EQ(lobster->thinkTimer, timer + 2 * kStep) << "no Think in the resending step";
            EXPECT_FLOAT_EQ(lobster->pathGoal.x, 900.0f);
            // Clears the pending flag, so that step 3 would be counted if it sent the request a
            // second time.
            lobster->ResetAI();
        }
    }
    EXPECT_EQ(resent, 1);
}

TEST_F(ThinkingTest, DeletingACreatureAfterItsAnswerLeavesAnotherRequestAlone) {
    Water(0, 0, 9, 9);
    HeroAt(Vec3(50000.0f, 50000.0f, 0.0f));
    auto* a = Place(new LavaLobster(22.0f, 0.0f), Vec3(200.0f, 200.0f, 0.0f));
    auto* b = Place(new LavaLobster(22.0f, 0.0f), Vec3(900.0f, 900.0f, 0.0f));
    a->RequestPath(1000.0f, 1000.0f, 0.0f);
    for (int i = 0; i < 500 && a->pathPending; ++i) {
        graph.TickPathService();
        a->Update(kStep);
    }
    ASSERT_FALSE(a->pathPending);
    ASSERT_FALSE(a->RequestLive());
    b->RequestPath(1000.0f, 100.0f, 0.0f);  // takes the id a's answer freed
    size_t count = manager.Count();
    // By now a's old id belongs to b. A deletion that cancelled by id without asking whether a's
    // request is still live would drop b's search, and the loop below would end with the status
    // still at -1.
    a->Kill();
    manager.Update(kStep);
    ASSERT_EQ(manager.Count(), count - 1);
    int status = -1;
    for (int i = 0; i < 500 && status < 0; ++i) {
        graph.TickPathService();
        status = b->pathStatus;
    }
    EXPECT_GT(status, 0) << "b's request must survive a's deletion";
}

TEST_F(ThinkingTest, SetLevelScalesHealthAndKeepsTheDefeatedAtZero) {
    auto* living = Place(new LavaLobster(22.0f, 0.0f), Vec3());
    // A living creature is refilled by the new level: 10 of 80 becomes the full 80 * 1.35 = 108.
    // At zero the health must stay as it is, or a level change would bring the defeated back.
    living->health = 10.0f;
    living->SetLevel(10);
    EXPECT_FLOAT_EQ(living->maxHealth, 80.0f * 1.35f);
    EXPECT_FLOAT_EQ(living->health, 80.0f * 1.35f);
    auto* defeated = Place(new LavaLobster(22.0f, 0.0f), Vec3());
    defeated->health = 0.0f;
    defeated->SetLevel(10);
    EXPECT_FLOAT_EQ(defeated->health, 0.0f);
    EXPECT_EQ(defeated->level, 10);
}

TEST_F(ThinkingTest, TheLevelRuleDrawsOverTheLevelsRange) {
    // The first draw spans 20 - L..20; from level 20 on nothing is drawn.
    struct Case {
        int level;
        bool draws;
    } cases[] = {{1, true}, {10, true}, {19, true}, {20, false}, {35, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        std::set<int32_t> charms;
        // The sets are compared whole, so 200 lobsters must bring up all three charms and no
        // fourth one.
        for (int i = 0; i < 200; ++i) {
            LavaLobster lobster(22.0f, 0.0f);
            lobster.SetLevel(c.level);
            charms.insert(lobster.attackCharm);
        }
        if (c.draws) {
            EXPECT_EQ(charms, (std::set<int32_t>{FIRE_DISCHARGE, FIRE_BALL, MELEE_ATTACK}));
        } else {
            EXPECT_EQ(charms, (std::set<int32_t>{ICE_SHARD}));
        }
    }
    // The level rule does not touch the anemone: at level 40 a lobster would have ICE_SHARD, but
    // this one keeps its spines.
    AngryAnenome anemone(10.0f, 300.0f, 3.0f);
    anemone.SetLevel(40);
    EXPECT_EQ(anemone.attackCharm, SPINE_ATTACK);
}

TEST_F(ThinkingTest, OneCreatureInSeventeenTurnsEliteAndNeverWithTheNoEliteFlag) {
    int elites = 0;
    const int n = 1700;
    const std::set<std::string> names = {"Tribal Leader", "Ice Wanderer", "Fire Rager"};
    for (int i = 0; i < n; ++i) {
        PolarBear bear(22.0f, 0.0f);
        bear.TryBecomeElite();
        if (bear.elite) {
            ++elites;
            EXPECT_EQ(names.count(bear.name), 1u) << bear.name;
            // An elite has 2.5 to 3.5 times the plain bear's 180, which is 450 to 630, and starts
            // with full health.
            EXPECT_GE(bear.maxHealth, 180.0f * 2.5f - 0.01f);
            EXPECT_LE(bear.maxHealth, 180.0f * 3.5f + 0.01f);
            EXPECT_FLOAT_EQ(bear.health, bear.maxHealth);
            EXPECT_GE(bear.coldResistance, 0.4f);
            EXPECT_LE(bear.coldResistance, 0.7f);
            EXPECT_EQ(bear.attackCharm == FIRE_BALL, bear.name == "Fire Rager");
        } else {
            EXPECT_EQ(bear.name, "Polar Bear");
        }
        PolarBear kept(22.0f, 0.0f);
        kept.noElite = true;
        kept.TryBecomeElite();
        EXPECT_FALSE(kept.elite);
    }
    // 1700 / 17 = 100 elites are expected. The bounds of 50 and 200 are wide enough for chance,
    // yet still catch a wrong rate such as one in five or one in fifty.
    EXPECT_GT(elites, n / 17 / 2);
    EXPECT_LT(elites, n / 17 * 2);
}

TEST_F(ThinkingTest, TheEliteRollFollowsTheGeneratorsOrder) {
    // The roll, then the name, then the tint come from the game's generator, in that order.
    for (int seed = 1; seed < 400; ++seed) {
        Random::SeedWith(seed);
        int roll = Random::Range(0, 16);
        if (roll != 0) {
            continue;
        }
        int name = Random::Range(0, 2);
        int tint = Random::Range(0, 2);
        Random::SeedWith(seed);
        FrozenManta manta(22.0f, 0.0f);
        // Seeded again after the construction, so that numbers drawn by the constructor cannot
        // shift the roll. TryBecomeElite then sees the same sequence as the draws above.
        Random::SeedWith(seed);
        manta.TryBecomeElite();
        ASSERT_TRUE(manta.elite);
        const char* names[3] = {"Far Caller", "Grumbling Eddie", "Flat Wing"};
        EXPECT_EQ(manta.name, names[name]);
        (void)tint;
        return;
    }
    FAIL() << "no seed rolled elite";
}

// With 80 as full health, frame 1 is a full bar and frame 7 the last sliver. Half the health gives
// the middle frame 4, and a loss of 7 is already enough to leave frame 1.
TEST_F(ThinkingTest, LifeBarFramesFollowHealth) {
    struct Case {
        float health;
        int frame;
    } cases[] = {{80.0f, 1}, {40.0f, 4}, {1.0f, 7}, {73.0f, 2}};
    auto* lobster = Place(new LavaLobster(22.0f, 0.0f), Vec3());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.health);
        lobster->health = c.health;
        EXPECT_EQ(lobster->LifeBarFrame(), c.frame);
    }
}

TEST_F(ThinkingTest, TheHeroPassesADefeatedCreatureAndBumpsALivingOne) {
    Creature* hero = AddHero(Vec3(1000.0f, 0.0f, 0.0f));
    auto* bear = Place(new PolarBear(22.0f, 0.0f), Vec3());
    // The return value decides whether the contact is solid. A health of exactly 0 counts as
    // defeated here, and then no knock is started either.
    EXPECT_TRUE(bear->OnCollide(hero));
    EXPECT_FLOAT_EQ(bear->knockTimer, 0.2f);
    bear->health = 0.0f;
    bear->knockTimer = 0.0f;
    EXPECT_FALSE(bear->OnCollide(hero));
    EXPECT_FLOAT_EQ(bear->knockTimer, 0.0f);
}

TEST_F(ThinkingTest, DefeatGivesItsRewardOnceAndOnlyBelowZero) {
    HeroAt(Vec3(50000.0f, 50000.0f, 0.0f));
    auto* zero = Place(new PolarBear(22.0f, 0.0f), Vec3(0.0f, 0.0f, 0.0f));
    zero->health = 0.0f;
    auto* below = Place(new PolarBear(22.0f, 0.0f), Vec3(3000.0f, 0.0f, 0.0f));
    below->health = -1.0f;
    zero->Think(kStep);
    // Exactly 0 is not yet below zero, so the reward is kept waiting. Just the creature at -1 pays
    // out, and clearing rewardPending keeps its second Think from paying again.
    EXPECT_TRUE(zero->rewardPending);
    EXPECT_EQ(Count(42), 0);
    int before = player.Experience;
    below->Think(kStep);
    below->Think(kStep);
    EXPECT_FALSE(below->rewardPending);
    EXPECT_EQ(Count(42), 1);
    EXPECT_NE(player.Experience, before);
    int saved = 0;
    for (const auto& call : effects.calls) {
        saved += call.text == "Friend Saved!" ? 1 : 0;
    }
    EXPECT_EQ(saved, 1);
}

// ----- lobster, bear, jellyfish -----

// The first state a creature takes from Idle, and whether it reached Fire (or cast, which leaves
// Fire in the same step) within n steps.
template <class T>
std::pair<AIState, bool> FromIdle(T* c, int n, const EntityManager* m = nullptr) {
    AIState first = AIState::Idle;
    bool fired = false;
    for (int i = 0; i < n; ++i) {
        int before = m ? m->NextId() : 0;
        c->Think(kStep);
        // A cast adds an entity, which moves NextId. This catches a creature that enters and
        // leaves Fire inside one Think, which its state afterwards would not show. Without a
        // manager, just the state is watched.
        fired = fired || (m && m->NextId() != before);
        if (first == AIState::Idle) {
            first = c->aiState;
        }
        fired = fired || c->aiState == AIState::Fire;
    }
    return {first, fired};
}

TEST_F(ThinkingTest, TheLobsterEngagesFromIdleBelowTwiceItsRange) {
    Water(-40, -40, 40, 40);
    // A range of 500 engages below 1000, so 999 fires and 1001 wanders. With a range of 0 the
    // doubled range is no help, but closer than 250 the lobster still fires after it has begun to
    // wander; 250 itself is too far.
    struct Case {
        float range;
        float d;
        AIState first;
        bool fires;
    } cases[] = {
        {500.0f, 999.0f, AIState::Fire, true},  {500.0f, 1001.0f, AIState::Wander, false},
        {0.0f, 300.0f, AIState::Wander, false}, {0.0f, 249.0f, AIState::Wander, true},  // the pre-check
        {0.0f, 250.0f, AIState::Wander, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.range << " at " << c.d);
        auto* lobster = Place(new LavaLobster(22.0f, c.range), Vec3());
        HeroAt(Vec3(c.d, 0.0f, 0.0f));
        auto [first, fired] = FromIdle(lobster, 300, &manager);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(fired, c.fires);
        lobster->Kill();
        // Removes the lobster before the next one is placed at the same spot.
        manager.Update(kStep);
    }
}

TEST_F(ThinkingTest, TheBearStrikesWithinReachWithoutTurningOnlyWithClaws) {
    struct Case {
        int32_t charm;
        float heroX;  // the bear faces +x
        bool strikes;
    } cases[] = {
        {MELEE_ATTACK, -150.0f, true},   // behind it, no turn needed
        {HOMING_ICE, -150.0f, false},    // must turn first: one step is not enough
        {HOMING_ICE, 150.0f, true},      // already facing
        {MELEE_ATTACK, -220.0f, false},  // between 190 and 250: back to Chase
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.charm << " at " << c.heroX);
        sounds().clear();
        auto* bear = Place(new PolarBear(22.0f, 0.0f), Vec3());
        bear->attackCharm = c.charm;
        bear->aiState = AIState::Fire;
        HeroAt(Vec3(c.heroX, 0.0f, 0.0f));
        float angle = bear->orientation.angle;
        // A single Think, so that a bear which has to turn first cannot finish the turn and strike
        // as well.
        bear->Think(kStep);
        EXPECT_EQ(Count(40), c.strikes ? 1 : 0);
        if (c.charm == MELEE_ATTACK) {
            EXPECT_FLOAT_EQ(bear->orientation.angle, angle);
        }
        bear->Kill();
        manager.Update(kStep);
    }
}

TEST_F(ThinkingTest, AJellyfishTurnsItsBackBeforeABreath) {
    auto* jelly = Place(new ElectricJellyfish(22.0f, 0.0f), Vec3());
    jelly->attackCharm = ICE_BREATH;
    jelly->aiState = AIState::Fire;
    HeroAt(Vec3(-200.0f, 0.0f, 0.0f));  // behind: its back is already turned
    jelly->Think(kStep);
    // The sounds are not cleared between the two halves: the count staying at 1 further down means
    // that the second Think gave no breath.
    EXPECT_EQ(Count(38), 1);
    jelly->aiState = AIState::Fire;
    HeroAt(Vec3(200.0f, 0.0f, 0.0f));  // in front: it must turn away first
    jelly->Think(kStep);
    EXPECT_EQ(Count(38), 1);
}

TEST_F(ThinkingTest, HoverAndAHeldButtonAimAtTheCreatureWithin900) {
    Creature* hero = AddHero(Vec3(0.0f, 0.0f, 0.0f));
    (void)hero;
    auto* lobster = Place(new LavaLobster(22.0f, 0.0f), Vec3(800.0f, 0.0f, 0.0f));
    // The mouse is about 36 from the lobster and the hero 800. In the second half the mouse is
    // exactly on the lobster, so the distance of 950 alone is what prevents the aim.
    WorldMouse = Vec3(830.0f, 20.0f, 0.0f);
    services.left = true;
    lobster->Think(kStep);
    EXPECT_EQ(player.LastTarget, lobster);
    player.LastTarget = nullptr;
    lobster->SetHome(Vec3(950.0f, 0.0f, 0.0f));
    WorldMouse = Vec3(950.0f, 0.0f, 0.0f);
    lobster->Think(kStep);
    EXPECT_EQ(player.LastTarget, nullptr);
    services.left = false;
}

// ----- manta, penguin, turtle -----

TEST_F(ThinkingTest, TheMantaFiresBetween80And1100AndFleesCloser) {
    Water(-40, -40, 40, 40);
    // Both limits belong to the nearer side: 80 still flees and 1100 still fires. After a shot the
    // manta goes to Chase; beyond 1100 it gives up and goes to Idle without one.
    struct Case {
        float d;
        AIState after;
        int sound29;
    } cases[] = {
        {60.0f, AIState::Flee, 0},    {80.0f, AIState::Flee, 0},   {81.0f, AIState::Chase, 1},
        {1100.0f, AIState::Chase, 1}, {1101.0f, AIState::Idle, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        sounds().clear();
        auto* manta = Place(new FrozenManta(22.0f, 300.0f), Vec3());
        manta->aiState = AIState::Fire;
        HeroAt(Vec3(c.d, 0.0f, 0.0f));
        manta->Think(kStep);
        EXPECT_EQ(manta->aiState, c.after);
        EXPECT_EQ(Count(29), c.sound29);
        EXPECT_FALSE(manta->busy) << "leaving Fire frees it";
        manta->Kill();
        manager.Update(kStep);
    }
}

TEST_F(ThinkingTest, IdleEngageDistanceOfMantaAndPenguin) {
    // Both have a range of 300, but the penguin engages at twice that: the manta's limit is 300
    // and the penguin's 600.
    struct Case {
        bool penguin;
        float d;
        bool engages;
    } cases[] = {{false, 299.0f, true}, {false, 301.0f, false}, {true, 599.0f, true}, {true, 601.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.penguin << " " << c.d);
        // The cast gives both arms of the conditional a common pointer type, as a manta and a
        // penguin pointer do not convert to each other.
        CreatureKind* k = c.penguin
                              ? static_cast<CreatureKind*>(Place(new FrozenPenguin(22.0f, 300.0f), Vec3()))
                              : Place(new FrozenManta(22.0f, 300.0f), Vec3());
        HeroAt(Vec3(c.d, 0.0f, 0.0f));
        EXPECT_EQ(FromIdle(k, 40).first, c.engages ? AIState::Fire : AIState::Wander);
        k->Kill();
        manager.Update(kStep);
    }
}

TEST_F(ThinkingTest, AFleeWithANegativeRecordRangeReturns) {
    Water(-4, -4, 4, 4);
    auto* manta = Place(new FrozenManta(22.0f, -5.0f), Vec3(100.0f, 100.0f, 0.0f));
    // The constructor has already clamped the -5 to 0. The one candidate left is then the manta's
    // own place, which lies on water, so a path is still asked for.
    EXPECT_EQ(manta->range, 0);
    manta->aiState = AIState::Fire;
    HeroAt(Vec3(130.0f, 100.0f, 0.0f));
    manta->Think(kStep);  // would spin forever on a redraw loop with a negative range
    EXPECT_EQ(manta->aiState, AIState::Flee);
    EXPECT_TRUE(manta->pathPending) << "the zero offset is accepted";
}

// There is no Water call, so no cell is walkable and every candidate is refused. The state changes
// and the sound plays all the same; just the path request is missing.
TEST_F(ThinkingTest, AFleeWithNoWalkableCandidateRequestsNothing) {
    auto* penguin = Place(new FrozenPenguin(22.0f, 300.0f), Vec3(100.0f, 100.0f, 0.0f));
    penguin->aiState = AIState::Fire;
    HeroAt(Vec3(150.0f, 100.0f, 0.0f));
    penguin->thinkTimer = 0.3f;
    penguin->Think(kStep);
    EXPECT_EQ(penguin->aiState, AIState::Flee);
    EXPECT_FALSE(penguin->pathPending);
    EXPECT_FLOAT_EQ(penguin->thinkTimer, 0.3f + kStep) << "the timer is left as it was";
    EXPECT_EQ(Count(24), 1);
}

TEST_F(ThinkingTest, TheTurtleKeepsCastingFromChaseButOnceFromIdle) {
    struct Case {
        float timer;
        int minCasts, maxCasts;
    } cases[] = {{2.5f, 4, 5}, {0.0f, 1, 1}};
    // Starting at 2.5, Fire lasts 2.5 / 3 = 0.83 s. That holds four full gaps of 0.175 s, so four
    // or five casts. With the timer at 0 the turtle casts once and leaves.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timer);
        auto* turtle = Place(new DragonTurtle(22.0f, 0.0f), Vec3());
        turtle->attackCharm = SPINE_ATTACK;  // cooldown 0.35: 0.175 s between casts
        HeroAt(Vec3(200.0f, 0.0f, 0.0f));
        turtle->aiState = AIState::Fire;
        turtle->thinkTimer = c.timer;
        sounds().clear();
        int steps = 0;
        // The step limit ends the loop if the turtle never leaves Fire; the state check below then
        // fails.
        while (turtle->aiState == AIState::Fire && steps < 600) {
            turtle->Think(kStep);
            ++steps;
        }
        EXPECT_GE(Count(52), c.minCasts);
        EXPECT_LE(Count(52), c.maxCasts);
        EXPECT_EQ(turtle->aiState, AIState::Chase);
        if (c.timer > 0.0f) {
            EXPECT_NEAR(steps * kStep, 2.5f / 3.0f, 0.05f);
        }
        turtle->Kill();
        manager.Update(kStep);
    }
}

TEST_F(ThinkingTest, ADefeatedTurtleNearTheHeroBouncesBetweenIdleAndChase) {
    auto* turtle = Place(new DragonTurtle(22.0f, 0.0f), Vec3());
    // No health does not keep the turtle out of Chase. The timer of 0.6 lets Idle end at once, and
    // the next Think in Chase sends it back.
    turtle->health = 0.0f;
    HeroAt(Vec3(500.0f, 0.0f, 0.0f));
    turtle->thinkTimer = 0.6f;
    turtle->Think(kStep);
    EXPECT_EQ(turtle->aiState, AIState::Chase);
    turtle->Think(kStep);
    EXPECT_EQ(turtle->aiState, AIState::Idle);
}

// ----- anemone, fish, friend -----

TEST_F(ThinkingTest, TheAnemoneFiresAtItsIntervalOnlyWithTheHeroNear) {
    // With an interval of 3 s, ten seconds hold three casts; a fourth would need 12. The hero at
    // 500 is beyond the range of 300 given above and still draws fire, but at 1000 he does not. A
    // defeated anemone stays quiet.
    struct Case {
        float d;
        float health;
        int minCasts, maxCasts;
    } cases[] = {{500.0f, 80.0f, 3, 3}, {1000.0f, 80.0f, 0, 0}, {500.0f, 0.0f, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.d << " " << c.health);
        sounds().clear();
        auto* anemone = Place(new AngryAnenome(10.0f, 300.0f, 3.0f), Vec3());
        anemone->SetLevel(1);
        anemone->health = c.health;
        HeroAt(Vec3(c.d, 0.0f, 0.0f));
        for (int i = 0; i < static_cast<int>(10.0f / kStep); ++i) {
            anemone->Think(kStep);
        }
        EXPECT_GE(Count(52), c.minCasts);
        EXPECT_LE(Count(52), c.maxCasts);
        anemone->Kill();
        manager.Update(kStep);
    }
}

TEST_F(ThinkingTest, TheAnemoneParksTheSphereItWasMadeWith) {
    auto* anemone = Place(new AngryAnenome(10.0f, 300.0f, 3.0f), Vec3(500.0f, 500.0f, 0.0f));
    PhysicsBody* phys = anemone->Physics();
    ASSERT_TRUE(phys->IsParked());
    // A parked creature has no body to move it, so its sphere is placed directly, and SetHome has
    // to move it along.
    EXPECT_EQ(phys->OdeBody(), nullptr);
    const dReal* at = dGeomGetPosition(phys->Geom());
    EXPECT_FLOAT_EQ(at[0], 500.0f);
    EXPECT_FLOAT_EQ(at[1], 500.0f);
    anemone->SetHome(Vec3(700.0f, 100.0f, 0.0f));  // a second home moves the parked sphere
    // Read again after the move instead of relying on the earlier pointer.
    at = dGeomGetPosition(phys->Geom());
    EXPECT_FLOAT_EQ(at[0], 700.0f);
    EXPECT_FLOAT_EQ(at[1], 100.0f);
    Tick(3);
    EXPECT_FLOAT_EQ(anemone->position.x, 700.0f);
}

TEST_F(ThinkingTest, AnEatenFishComesBackHomeOnlyOnceTheHeroIsFar) {
    Water(-10, -10, 10, 10);
    Creature* hero = AddHero(Vec3(0.0f, 0.0f, 0.0f));
    auto* fish = Place(new FoodFish(22.0f, 250.0f, 20.0f), Vec3(100.0f, 0.0f, 0.0f));
    HeroAt(Vec3(0.0f, 0.0f, 0.0f));
    hero->facing = Vec3(1.0f, 0.0f, 0.0f);
    fish->OnCollide(hero);
    ASSERT_TRUE(fish->eaten);
    // Moves the fish away but leaves its home at 100, which shows below that it returns to the
    // home and not to where it was last.
    fish->SetPositionKeepHome(Vec3(300.0f, 300.0f, 0.0f));
    // 21 s is past the 20 given to the constructor, so the hero's distance is all that still holds
    // the fish back. The waiting is not started afresh: one Think is enough once he is far away.
    for (int i = 0; i < static_cast<int>(21.0f / kStep); ++i) {
        fish->Think(kStep);
    }
    EXPECT_TRUE(fish->eaten) << "the hero is within 800";
    HeroAt(Vec3(2000.0f, 0.0f, 0.0f));
    fish->Think(kStep);
    EXPECT_FALSE(fish->eaten);
    EXPECT_FLOAT_EQ(fish->position.x, 100.0f);
    EXPECT_EQ(fish->fishState, AIState::Idle);
}

TEST_F(ThinkingTest, AFishIsEatenOnlyInFrontOfTheMouth) {
    Creature* hero = AddHero(Vec3(0.0f, 0.0f, 0.0f));
    hero->facing = Vec3(1.0f, 0.0f, 0.0f);
    HeroAt(Vec3(0.0f, 0.0f, 0.0f));
    struct Case {
        float x;
        bool running;
        bool eaten;
    } cases[] = {{0.5f, true, false}, {0.51f, true, true}, {-30.0f, true, false}, {30.0f, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        player.LevelRunning = c.running;
        FoodFish fish(22.0f, 100.0f, 10.0f);
        fish.SetHome(Vec3(c.x, 0.0f, 0.0f));
        // The contact is never solid, eaten or not, so a fish does not push the hero.
        EXPECT_FALSE(fish.OnCollide(hero));
        EXPECT_EQ(fish.eaten, c.eaten);
    }
}

TEST_F(ThinkingTest, FishNeverFleeOnTheTitleScreen) {
    Water(-10, -10, 10, 10);
    player.LevelRunning = false;
    auto* fish = Place(new FoodFish(22.0f, 250.0f, 20.0f), Vec3(100.0f, 0.0f, 0.0f));
    HeroAt(Vec3(150.0f, 0.0f, 0.0f));
    // Starts in Flee with the hero just 50 away, so that both leaving the state and never entering
    // it again are tested.
    fish->fishState = AIState::Flee;
    fish->Think(kStep);
    EXPECT_EQ(fish->fishState, AIState::Idle);
    for (int i = 0; i < 60; ++i) {
        fish->Think(kStep);
        EXPECT_NE(fish->fishState, AIState::Flee);
    }
}

TEST_F(ThinkingTest, AFishWithNowhereToSwimGoesAndItsRequestWithIt) {
    Water(20, 20, 30, 30);  // far beyond the fish's range
    HeroAt(Vec3(50000.0f, 50000.0f, 0.0f));
    auto* other = Place(new LavaLobster(22.0f, 0.0f), Vec3(2700.0f, 2700.0f, 0.0f));
    // 2688 is 21 * 128, the cell that holds 2700. It is set by hand because no Update has run on
    // the lobster before it asks for its path.
    other->lastWalkableCell[0] = other->lastWalkableCell[1] = 2688;
    other->RequestPath(3800.0f, 3800.0f, 0.0f);
    auto* fish = Place(new FoodFish(22.0f, 200.0f, 20.0f), Vec3(0.0f, 0.0f, 0.0f));
    // Makes the fish look for a place to swim at once. The water starts at 2560, so nothing within
    // 200 of it will do.
    fish->thinkTimer = 100.0f;
    fish->Think(kStep);
    ASSERT_TRUE(fish->IsDead());
    // A dead fish keeps its request until the manager deletes it, so for a moment two are live.
    // The deletion must take just the fish's own, and the lobster still has to get its answer.
    ASSERT_TRUE(fish->RequestLive());
    EXPECT_EQ(graph.Paths().LiveRequests(), 2u);
    size_t count = manager.Count();
    manager.Update(kStep);
    EXPECT_EQ(manager.Count(), count - 1);
    EXPECT_EQ(graph.Paths().LiveRequests(), 1u) << "the fish's request went with it";
    int status = -1;
    for (int i = 0; i < 2000 && status < 0; ++i) {
        graph.TickPathService();
        status = other->pathStatus;
    }
    EXPECT_GT(status, 0);
}

struct DialogueLog {
    // The hook's lambda captures nothing, so the count is kept in a static, which has to be set
    // back to 0 before each case.
    static int& Opened() {
        static int n = 0;
        return n;
    }
};

TEST_F(ThinkingTest, ThePressAndReleaseOverAWaitingFriendOpensItsDialogueOnce) {
    gHooks.OpenFriendDialogue = [](int, Creature*) { ++DialogueLog::Opened(); };
    const Vec3 over(110.0f, 0.0f, 0.0f);
    struct Case {
        Vec3 pressAt;
        int opened;
    } cases[] = {{over, 1}, {Vec3(400.0f, 0.0f, 0.0f), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressAt.x);
        DialogueLog::Opened() = 0;
        auto* pal = Place(new FriendPenguin(22.0f, 300.0f), Vec3(100.0f, 0.0f, 0.0f));
        HeroAt(Vec3(0.0f, 0.0f, 0.0f));
        // Pressed, released over it; then a second click on it.
        for (int click = 0; click < 2; ++click) {
            WorldMouse = click == 0 ? c.pressAt : over;
            services.left = true;
            pal->Think(kStep);
            // The second Think with the button unchanged shows that holding it, or leaving it up,
            // is not taken for another click.
            pal->Think(kStep);
            WorldMouse = over;
            services.left = false;
            pal->Think(kStep);
            pal->Think(kStep);
            if (click == 0) {
                EXPECT_EQ(DialogueLog::Opened(), c.opened);
            }
        }
        EXPECT_EQ(DialogueLog::Opened(), 1) << "one dialogue until its choice";
        pal->Kill();
        manager.Update(kStep);
    }
}

TEST_F(ThinkingTest, TheFriendKeepsFollowingAfterAnAttack) {
    auto* pal = Place(new FriendPenguin(22.0f, 300.0f), Vec3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(pal->GetCategory(), kCategoryFriend);
    pal->friendMode = 0;
    Creature* hero = AddHero(Vec3(600.0f, 0.0f, 0.0f));
    HeroAt(hero->position);
    hero->moveTarget = Vec3(700.0f, 0.0f, 0.0f);
    auto* foe = Place(new LavaLobster(22.0f, 0.0f), Vec3(300.0f, 0.0f, 0.0f));
    player.LastTarget = foe;
    pal->aiState = AIState::Fire;
    // Runs until the attack is over, with the foe at 300 as the target. Leaving Fire has to clear
    // busy as well as change the state.
    for (int i = 0; i < 200 && pal->aiState == AIState::Fire; ++i) {
        pal->Think(kStep);
    }
    ASSERT_EQ(pal->aiState, AIState::Chase);
    EXPECT_FALSE(pal->busy);
    player.LastTarget = nullptr;
    pal->thinkTimer = 2.0f;
    pal->Think(kStep);
    // The friend heads for where the hero is going, 700, and not for where he is: 600 lies outside
    // the 64 allowed.
    EXPECT_NEAR(pal->moveTarget.x, 700.0f, 64.0f) << "it swims after the hero again";
    EXPECT_EQ(pal->moveState, MoveState::Turning);
}

TEST_F(ThinkingTest, TheFriendWearsItsOwnTintOverTheHomeDraw) {
    Random::SeedWith(99);
    FrozenPenguin foe(22.0f, 0.0f);
    auto sheet = MakeSheet(8, 5, 64.0f, 64.0f);
    foe.SetTexture(sheet.get());
    foe.SetHome(Vec3());
    // The same seed as for the foe, so both penguins start from the same sequence and the tint is
    // what sets them apart.
    Random::SeedWith(99);
    FriendPenguin pal(22.0f, 0.0f);
    pal.SetTexture(sheet.get());
    int afterFriend = 0;
    pal.SetHome(Vec3());
    // The next number shows how far the generator has come. If the friend skipped the home draw
    // because its tint is fixed, this would differ from the plain penguin's next number, and
    // everything drawn later would shift.
    afterFriend = Random::Next();
    Random::SeedWith(99);
    FrozenPenguin again(22.0f, 0.0f);
    again.SetHome(Vec3());
    EXPECT_EQ(afterFriend, Random::Next()) << "the friend draws what the penguin draws";
    EXPECT_EQ(pal.GetSprite()->GetVertices()[0].colour, kFriendTint);
    EXPECT_NE(foe.GetSprite()->GetVertices()[0].colour, kFriendTint);
}

}  // namespace
