/*
 * Checks the rules of single creatures: steering, drag, damage, status effects, speech, links from
 * the player, triggers, contacts, size and animation. Tests place a creature through the fixture,
 * step the world and read its fields, its physics body or the recorded effects. Where one rule has
 * to be seen alone, they call Update, TakeDamage or OnCollide directly. Kill only marks a
 * creature, which goes during a later step, so tests step again before checking what its removal
 * cleaned up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "CreatureFixtures.h"
#include "base/Random.h"

namespace {

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Reads the velocity from the physics body, which can differ from the creature's own velocity
// field. The values are copied because ODE returns a pointer into the body.
Vec3 BodyVelocity(Creature& c) {
    const dReal* v = dBodyGetLinearVel(c.Physics()->OdeBody());
    return Vec3(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
}

TEST_F(CreatureTest, ThePlayerIsACreatureWithTheNextId) {
    Ball* first = AddBall(Vec3());
    Creature* hero = manager.CreatePlayer(33.0f);
    EXPECT_EQ(hero->id, first->id + 1);
    EXPECT_EQ(manager.NextId(), hero->id + 1);
    EXPECT_TRUE(manager.Contains(hero));
    EXPECT_EQ(hero->depth, 33.0f);
    EXPECT_EQ(hero->GetCategory(), kCategoryHostile) << "until the level load makes it the hero";
    hero->isHero = true;
    EXPECT_EQ(hero->GetCategory(), kCategoryHero);
    // The address of the live field, not a copy, so that triggers can change the health as well as
    // read it.
    EXPECT_EQ(hero->TriggerHealth(), &hero->health);
    EXPECT_EQ(dGeomGetData(hero->Physics()->Geom()), hero);
    EXPECT_EQ(dGeomGetSpace(hero->Physics()->Geom()), DynamicSpace);
    // The radius before any sheet is set. SetTexture replaces it.
    EXPECT_EQ(dGeomSphereGetRadius(hero->Physics()->Geom()), 6.0);
}

struct ArrivalCase {
    const char* name;
    float distance;
};

// A creature stops only when it is more than 20 and at most 40 units from its target. One that
// starts 10 units away swims through the point and stops on the far side, once it is out of the
// inner circle.
TEST_F(CreatureTest, ATargetWithinTwentyUnitsIsNeverReached) {
    const ArrivalCase cases[] = {
        {"10 units ahead", 10.0f},
        {"exactly 20 units ahead", 20.0f},
        {"35 units ahead", 35.0f},
        {"300 units ahead", 300.0f},
    };
    for (const ArrivalCase& c : cases) {
        SCOPED_TRACE(c.name);
        manager.DeleteAll();
        Vec3 target(1000 + c.distance, 1000, 0);
        Creature* fish = AddCreature(Vec3(1000, 1000, 0));
        fish->MoveTo(target);
        int stepsWithin = 0;
        float stoppedAt = -1.0f;
        // Up to 600 steps, about ten seconds. If the creature never stops, stoppedAt keeps its -1
        // and the ASSERT after the loop fails.
        for (int i = 0; i < 600 && stoppedAt < 0.0f; ++i) {
            Step();
            ASSERT_TRUE(Finite(fish->position));
            float d = Vec3(target.x - fish->position.x, target.y - fish->position.y, 0).Length();
            stepsWithin += d <= 20.0f ? 1 : 0;
            if (fish->moveState == MoveState::Stopped) {
                stoppedAt = d;
            }
        }
        ASSERT_GT(stoppedAt, 0.0f) << "it swims on and stops once it is 20 to 40 units off";
        EXPECT_GT(stoppedAt, 20.0f) << "never stops within 20 units";
        EXPECT_LE(stoppedAt, 40.0f);
        if (c.distance <= 20.0f) {
            EXPECT_GT(stepsWithin, 0) << "it swam through the point without stopping";
        }
    }
}

// The way to the target has zero length here and can't be normalised. The creature must keep
// turning with finite values and never count as aligned.
TEST_F(CreatureTest, ATargetAtThePositionTurnsOnTheSpotWithoutNaN) {
    Creature* fish = AddCreature(Vec3(500, 500, 0));
    Step();
    fish->MoveTo(fish->position);
    float before = fish->orientation.angle;
    Step();
    float turned = before - fish->orientation.angle;
    // Undoes the wrap at 360. One step turns about 5.31 degrees, so going from 2 to 356.69 gives
    // -354.69, and adding 360 brings back 5.31.
    if (turned < 0.0f) {
        turned += 360.0f;
    }
    EXPECT_NEAR(turned, 318.5f * 0.016666f, 1e-3f) << "turns the negative way at its turn rate";
    for (int i = 0; i < 120; ++i) {
        Step();
        ASSERT_TRUE(Finite(fish->facing));
        ASSERT_TRUE(Finite(fish->position));
        ASSERT_TRUE(Finite(BodyVelocity(*fish)));
        // 120 steps turn it about 637 degrees, so it passes through every heading at least once
        // and still must not align.
        ASSERT_EQ(fish->moveState, MoveState::Turning) << "never aligned, step " << i;
    }
    EXPECT_NEAR(fish->facing.Length(), 1.0f, 1e-5f);
}

// The speed is cut first and the drag is worked out from the result: 600 times -9.22 is -5532,
// where the uncut 1000 would give -9220. The z part is dropped as well.
TEST_F(CreatureTest, SpeedIsCutToSixHundredBeforeTheDrag) {
    Creature* fish = AddCreature(Vec3(200, 200, 0));
    fish->Physics()->SetLinearVelocity(Vec3(1000, 0, 50));
    fish->Update(0.016666f);  // no target: the step ends after the drag
    EXPECT_NEAR(fish->velocity.Length(), 600.0f, 1e-3f);
    EXPECT_EQ(fish->velocity.z, 0.0f);
    EXPECT_NEAR(BodyVelocity(*fish).x, 600.0f, 1e-3f);
    // ODE clears a body's force when the world steps, so it is read straight after Update with no
    // step in between.
    const dReal* force = dBodyGetForce(fish->Physics()->OdeBody());
    EXPECT_NEAR(force[0], 600.0 * -9.22, 0.05) << "drag on the cut speed";
    EXPECT_NEAR(force[1], 0.0, 1e-9);
}

// The creature faces along x, so all forces show in that component. At 150, over the cap of 100,
// there is only drag, -1383. At 50 the thrust joins in: -461 + 5000 = 4539.
TEST_F(CreatureTest, CruisingThrustStopsAtTheSpeedCap) {
    Creature* fish = AddCreature(Vec3(0, 0, 0));
    fish->SetSpeed(100.0f);
    fish->thrust = 5000.0f;
    fish->MoveTo(Vec3(5000, 0, 0));  // straight ahead
    // The first steps take it from turning to cruising, the state in which the thrust applies.
    Step(2);
    ASSERT_EQ(fish->moveState, MoveState::Cruising);
    fish->Physics()->SetLinearVelocity(Vec3(150, 0, 0));
    fish->knockTimer = 1.0f;  // keep the steering from resetting the velocity
    fish->Update(0.016666f);
    EXPECT_NEAR(dBodyGetForce(fish->Physics()->OdeBody())[0], 150.0 * -9.22, 0.05)
        << "drag only: above the cap";
    // Clears the force gathered by the first Update. Without this the second reading would be the
    // sum of both.
    world.Step(0.016666f);
    fish->Physics()->SetLinearVelocity(Vec3(50, 0, 0));
    fish->Update(0.016666f);
    EXPECT_NEAR(dBodyGetForce(fish->Physics()->OdeBody())[0], 50.0 * -9.22 + 5000.0, 0.05)
        << "below it: thrust";
}

// The sign of amount picks the kind of hit, negative for cold and positive or zero for heat. The
// damage field is the health lost and isn't negative.
struct DamageCase {
    const char* name;
    float coldResistance;
    float heatResistance;
    float amount;
    float damage;
    bool canResist;
};

// A resistance takes its share off the matching kind of hit: 10 at 0.85 leaves 1.5. A strong
// resistance can also cancel a hit entirely, while one of 0.5 only halves it.
TEST_F(CreatureTest, DamageGoesThroughResistancesAndSometimesIsResisted) {
    const DamageCase cases[] = {
        {"cold 0.85 against a cold hit", 0.85f, 0.0f, -10.0f, 1.5f, true},
        {"heat 0.85 against a heat hit", 0.0f, 0.85f, 10.0f, 1.5f, true},
        {"cold 0.85 does nothing for heat", 0.85f, 0.0f, 10.0f, 10.0f, false},
        {"half resistance never resists", 0.5f, 0.0f, -10.0f, 5.0f, false},
        {"a hit of 0 is heat and harmless", 0.85f, 0.85f, 0.0f, 0.0f, false},
    };
    constexpr int kHits = 100;
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        effects.calls.clear();
        // Counts the zeros in a seeded run of draws, then seeds again so that TakeDamage meets the
        // same run. The match relies on one such draw for each hit that can be resisted and on
        // nothing else drawing in between.
        Random::SeedWith(77);
        int zeros = 0;
        for (int i = 0; i < kHits; ++i) {
            zeros += Random::Range(0, 4) == 0 ? 1 : 0;
        }
        ASSERT_GT(zeros, 5);

        Random::SeedWith(77);
        Creature* crab = AddCreature(Vec3(300, 300, 0));
        crab->coldResistance = c.coldResistance;
        crab->heatResistance = c.heatResistance;
        // Enough for the worst case, in which 100 hits of 10 take exactly 1000.
        crab->health = 1000.0f;
        int resisted = 0;
        for (int i = 0; i < kHits; ++i) {
            float before = crab->health;
            crab->TakeDamage(c.amount);
            float done = before - crab->health;
            // A hit of 0 also leaves the health unchanged, so it mustn't be counted as resisted.
            if (done == 0.0f && c.damage != 0.0f) {
                ++resisted;
            } else {
                EXPECT_NEAR(done, c.damage, 1e-4f);
            }
            TickSpeechCooldowns(3.0f);  // let the next "Resisted" show
        }
        EXPECT_EQ(resisted, c.canResist ? zeros : 0) << "one in five, as the generator falls";
        EXPECT_EQ(effects.Count("creature"), c.canResist ? resisted : 0);
        if (c.canResist && !effects.calls.empty()) {
            EXPECT_EQ(effects.calls[0].text, "Resisted");
            EXPECT_EQ(effects.calls[0].colour, 0xFFFFFFFFu);
        }
        crab->Kill();
        Step();
    }
}

struct EffectLog {
    std::vector<std::string> calls;
};
// Status callbacks are plain functions with no room for a test's own data, so they reach the log
// through this global. It must be set before any Counted is destroyed, since the destructor writes
// to it.
EffectLog* gEffectLog = nullptr;

// Logs its own destruction, which shows exactly when a status effect's state is freed.
struct Counted : StatusState {
    explicit Counted(std::string n) : name(std::move(n)) {}
    ~Counted() override { gEffectLog->calls.push_back(name + " freed"); }
    std::string name;
};

// Phase 2 is the ending call, and this effect frees its own state in it. The log therefore shows
// "short 2" before "short freed".
float ShortEffect(Creature*, int, std::unique_ptr<StatusState>* slot, int32_t phase, float) {
    gEffectLog->calls.push_back("short " + std::to_string(phase));
    if (phase == 2) {
        slot->reset();
    }
    return 0.0f;
}

float LongEffect(Creature*, int, std::unique_ptr<StatusState>*, int32_t phase, float) {
    gEffectLog->calls.push_back("long " + std::to_string(phase));
    return 0.0f;
}

// One tick of 0.016666 uses up the 0.01 left on the short effect, which gets its ending phase and
// leaves the map. The long one gets an ordinary phase 1 and keeps 0.983334. Removing the first
// during the walk must not skip or repeat the second.
TEST_F(CreatureTest, TwoStatusEffectsTickWhileOneRunsOutMidTick) {
    EffectLog log;
    gEffectLog = &log;
    Creature* fish = AddCreature(Vec3(100, 100, 0));
    fish->statusEffects[&ShortEffect] = StatusEffect{std::make_unique<Counted>("short"), 0.01f};
    fish->statusEffects[&LongEffect] = StatusEffect{std::make_unique<Counted>("long"), 1.0f};
    fish->TickStatusEffects(fish->statusEffects, 0.016666f);
    // The map runs in callback order; both must be visited whichever comes first.
    std::vector<std::string> sorted = log.calls;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"long 1", "short 2", "short freed"}));
    ASSERT_EQ(fish->statusEffects.size(), 1u);
    EXPECT_EQ(fish->statusEffects.begin()->first, &LongEffect);
    EXPECT_NEAR(fish->statusEffects.begin()->second.remaining, 1.0f - 0.016666f, 1e-6f);
    log.calls.clear();
    fish->Kill();
    Step();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"long freed"})) << "freed without an ending phase";
    // The log is a local of this test, so the global must not go on pointing at it.
    gEffectLog = nullptr;
}

// Speaking registers the address of the creature's timer, even for a forced line that leaves the
// timer at 0. Removing the creature has to take that address out again, because the next tick
// writes through every address registered.
TEST_F(CreatureTest, AForcedLineThenTheHeroGoesThenATick) {
    Creature* hero = AddHero(Vec3(400, 300, 0));
    ASSERT_EQ(hero->speechCooldown, 0.0f);
    HeroSay("You gained a Level!", 0, true);
    EXPECT_EQ(effects.Lines(), (std::vector<std::string>{"You gained a Level!"}));
    EXPECT_EQ(hero->speechCooldown, 0.0f) << "a forced line leaves the timer alone";
    EXPECT_EQ(SpeechCooldowns.count(&hero->speechCooldown), 1u);
    hero->Kill();
    Step();
    EXPECT_EQ(player.Hero, nullptr);
    EXPECT_TRUE(SpeechCooldowns.empty());
    TickSpeechCooldowns(0.016666f);  // would write into the freed hero
    // With no hero left, even a forced line is dropped, so the count stays at one.
    HeroSay("Nobody hears this", 0, true);
    EXPECT_EQ(effects.Lines().size(), 1u);
}

// The first line starts the timer at 2.8, and one second later 1.8 is left. An ordinary line is
// then dropped and a forced one shown, both leaving the 1.8 alone. A tick of 1.9 runs it out and
// removes its entry, so the last line is heard.
TEST_F(CreatureTest, ForcedLinesShowThroughTheCooldownWithoutRestartingIt) {
    Creature* hero = AddHero(Vec3(400, 300, 0));
    HeroSay("YUM!", 0, false);
    EXPECT_FLOAT_EQ(hero->speechCooldown, 2.8f);
    TickSpeechCooldowns(1.0f);
    HeroSay("Swallowed", 0, false);
    HeroSay("Treasure!!", 0, true);
    EXPECT_FLOAT_EQ(hero->speechCooldown, 1.8f);
    TickSpeechCooldowns(1.9f);
    EXPECT_TRUE(SpeechCooldowns.empty());
    HeroSay("Heard again", 0, false);
    EXPECT_EQ(effects.Lines(), (std::vector<std::string>{"YUM!", "Treasure!!", "Heard again"}));
    // One sound for each line shown. The dropped line makes none.
    EXPECT_EQ(sounds(), (std::vector<int>{21, 21, 21}));
    ASSERT_FALSE(effects.calls.empty());
    EXPECT_FLOAT_EQ(effects.calls[0].at.x, 400.0f);
}

struct LinkCase {
    const char* name;
    void (*link)(PlayerState&, Entity*);
    bool (*linked)(const PlayerState&);
};

// Gives the drag link a callback that isn't null, so that the test can see it cleared.
float CarryAlong(Entity*) {
    return 0.0f;
}

// Another entity is removed first, to show that a link is dropped only for the entity it points to
// and not at every removal.
TEST_F(CreatureTest, PlayerLinksAreClearedWhenTheirEntitiesGo) {
    const LinkCase cases[] = {
        {"the hero", [](PlayerState& p, Entity* e) { p.Hero = static_cast<Creature*>(e); },
         [](const PlayerState& p) { return p.Hero != nullptr; }},
        {"the last target", [](PlayerState& p, Entity* e) { p.LastTarget = static_cast<Creature*>(e); },
         [](const PlayerState& p) { return p.LastTarget != nullptr; }},
        {"the carried object",
         [](PlayerState& p, Entity* e) {
             // The three drag fields belong together. The check below joins them with "or", so it
             // turns false only when all of them have been cleared.
             p.DraggedItem = e;
             p.DragCallback = CarryAlong;
             p.Dragging = true;
         },
         [](const PlayerState& p) { return p.DraggedItem != nullptr || p.DragCallback || p.Dragging; }},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        Creature* other = AddCreature(Vec3(50, 50, 0));
        Creature* linked = AddCreature(Vec3(90, 50, 0));
        c.link(player, linked);
        other->Kill();
        Step();
        EXPECT_TRUE(c.linked(player)) << "another entity going leaves the link";
        linked->Kill();
        Step();
        EXPECT_FALSE(c.linked(player));
    }
}

// The first trigger waits until the health is 0 and then takes the penguin out of the world. The
// second has no condition, so it runs on the first step and sets the health to 0 itself.
TEST_F(CreatureTest, TriggersSeeTheCreaturesHealth) {
    Creature* penguin = AddCreature(Vec3(10, 10, 0));
    TriggerRecord whenDefeated;
    whenDefeated.conditions = {1};
    whenDefeated.actions = {TriggerAction{2, ""}};
    penguin->triggers.push_back(whenDefeated);
    Step();
    EXPECT_FALSE(penguin->IsDead());
    penguin->health = 0.0f;
    size_t before = manager.Count();
    // 15 steps are 0.25 s, which covers the longest wait of 0.2 s and the pass that removes the
    // creature.
    Step(15);  // the triggers are looked at every 0.1 to 0.2 s; the killed one goes at the next pass
    EXPECT_EQ(manager.Count(), before - 1);

    Creature* jelly = AddCreature(Vec3(60, 10, 0));
    TriggerRecord defeatAtOnce;
    defeatAtOnce.once = true;
    defeatAtOnce.actions = {TriggerAction{1, ""}};
    jelly->triggers.push_back(defeatAtOnce);
    Step();
    EXPECT_EQ(jelly->health, 0.0f);
}

struct ContactCase {
    const char* name;
    Vec3 velocity;
    int otherCategory;
    bool contact;
    float knock;
};

// The other body lies 10 units along +x, so the sign of the x velocity decides. Against a rock, 50
// heads in and makes contact, while -50 and 0 don't. A hostile creature gives no contact but still
// starts a short knock of 0.15.
TEST_F(CreatureTest, ContactsDependOnHeadingAndKind) {
    const ContactCase cases[] = {
        {"swimming into a rock", Vec3(50, 0, 0), kCategoryScenery, true, 0.5f},
        {"swimming away from a rock", Vec3(-50, 0, 0), kCategoryScenery, false, 0.0f},
        {"at rest beside a rock", Vec3(0, 0, 0), kCategoryScenery, false, 0.0f},
        {"bumping a hostile creature", Vec3(50, 0, 0), kCategoryHostile, false, 0.15f},
        {"touching a crystal", Vec3(50, 0, 0), kCategoryCrystal, false, 0.0f},
    };
    for (const ContactCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A local that is never handed to the manager, so OnCollide runs alone with no step around
        // it.
        Creature fish(20.0f);
        fish.position = Vec3(0, 0, 0);
        fish.velocity = c.velocity;
        Ball other(c.otherCategory);
        other.position = Vec3(10, 0, 0);
        EXPECT_EQ(fish.OnCollide(&other), c.contact);
        EXPECT_FLOAT_EQ(fish.knockTimer, c.knock);
    }
    Creature fish(20.0f);
    Ball sameSpot(kCategoryScenery);
    fish.velocity = Vec3(30, 0, 0);
    EXPECT_FALSE(fish.OnCollide(&sameSpot)) << "no side to a rock at the very centre";
}

// The sphere's radius is the diagonal of a sheet cell times 0.2857143. A cell of 30 by 40 has a
// diagonal of 50 and gives about 14.29, and one of 300 by 400 gives about 142.86. The creature's
// scale changes the sprite only.
TEST_F(CreatureTest, TheSphereFollowsTheSheetAndResizesOutsideCollisions) {
    auto sheet = MakeSheet(2, 2, 30.0f, 40.0f);
    Creature* crab = AddCreature(Vec3(0, 0, 0));
    crab->SetTexture(sheet.get());
    ASSERT_NE(crab->GetSprite(), nullptr);
    EXPECT_EQ(crab->GetSprite()->frame, 0);
    // The 20 taken off is the depth that AddCreature gives its creatures.
    EXPECT_FLOAT_EQ(crab->GetSprite()->vertices[0].z, 45.0f - 20.0f);
    EXPECT_NEAR(dGeomSphereGetRadius(crab->Physics()->Geom()), 50.0 * 0.2857143, 1e-4);
    crab->SetScale(3.0f);
    EXPECT_NEAR(dGeomSphereGetRadius(crab->Physics()->Geom()), 50.0 * 0.2857143, 1e-4) << "not the scale";
    EXPECT_FLOAT_EQ(crab->GetSprite()->scale[0], 3.0f * 0.75f);

    // A creature grown from inside a collision: the engine refuses resizes while it collides.
    static Creature* grown = nullptr;
    // Static because a class declared inside a function can't use that function's ordinary locals.
    // The collision sets it back to null, so the growth happens once and the test can tell that it
    // ran.
    grown = crab;
    struct Grower : Ball {
        bool OnCollide(Entity* e) override {
            if (grown) {
                grown->SetScale(2.0f);
                grown->SetTexture(bigger);
                grown = nullptr;
            }
            return Ball::OnCollide(e);
        }
        AnimationSheet* bigger = nullptr;
    };
    auto big = MakeSheet(1, 1, 300.0f, 400.0f);
    auto* grower = new Grower();
    grower->bigger = big.get();
    // Three units from the crab, well inside its radius of 14.29, so the two overlap on the first
    // step.
    grower->Place(Vec3(0, 3, 0));
    manager.Add(grower);
    Step();
    EXPECT_EQ(grown, nullptr) << "the collision ran";
    // The size asked for during the collision must have taken effect by the end of the step.
    EXPECT_NEAR(dGeomSphereGetRadius(crab->Physics()->Geom()), 500.0 * 0.2857143, 1e-3);
}

// The first half never marks the creature as drawn and expects no bubbles. The second marks it
// before each step and expects them at least 0.15 s apart, although the steering changes state far
// more often.
TEST_F(CreatureTest, BubblesAreSpacedAndOnlyLeftWhenDrawn) {
    Creature* fish = AddCreature(Vec3(0, 0, 0));
    // Every step the target jumps between dead ahead and a quarter turn aside, so the creature
    // switches between cruising and turning at each one.
    auto steer = [&](int i) {
        const Vec3& f = fish->facing;
        Vec3 ahead(fish->position.x + f.x * 2000.0f, fish->position.y + f.y * 2000.0f, 0);
        // The facing turned by a quarter: (1, 0) becomes (0, 1).
        Vec3 aside(fish->position.x - f.y * 2000.0f, fish->position.y + f.x * 2000.0f, 0);
        fish->MoveTo(i % 2 ? ahead : aside);
    };
    for (int i = 0; i < 120; ++i) {
        steer(i);
        Step();
    }
    EXPECT_EQ(effects.Count("bubble"), 0) << "never drawn";

    std::vector<float> times;
    for (int i = 0; i < 120; ++i) {
        steer(i);
        fish->drawnThisFrame = true;
        int before = effects.Count("bubble");
        Step();
        if (effects.Count("bubble") > before) {
            times.push_back(static_cast<float>(i) * 0.016666f);
        }
    }
    ASSERT_GE(times.size(), 8u);
    for (size_t i = 1; i < times.size(); ++i) {
        // Nine steps come to 0.149994 s, just under 0.15, and the small allowance lets that pass.
        EXPECT_GE(times[i] - times[i - 1], 0.15f - 1e-4f);
        EXPECT_LE(times[i] - times[i - 1], 0.2f) << "and no more than the spacing and a step or two";
    }
}

// While busy, the creature refuses commands and plays its attack frames, but the run advances only
// in steps where it was drawn. When the run ends, the sprite returns to the rest frame and busy is
// cleared, so MoveTo works again.
TEST_F(CreatureTest, FrameRunsPlayOnlyWhenDrawnAndTheAttackFreesTheCreature) {
    auto sheet = MakeSheet(8, 8, 64.0f, 64.0f);
    Creature* bear = AddCreature(Vec3(0, 0, 0));
    bear->SetTexture(sheet.get());
    bear->restFrame = 0;
    bear->attackFirst = 20;
    bear->attackSecond = 24;
    bear->attackCount = 5;
    bear->attackRate = 2.0f;
    bear->busy = true;
    bear->MoveTo(Vec3(500, 0, 0));
    EXPECT_EQ(bear->moveState, MoveState::Stopped) << "a busy creature takes no command";
    for (int i = 0; i < 30; ++i) {
        Step();
    }
    EXPECT_TRUE(bear->busy) << "not drawn: the run does not advance";
    EXPECT_EQ(bear->GetSprite()->frame, 0);
    std::vector<int> shown;
    // The step that clears busy still adds its frame, which is why the last entry is the rest
    // frame.
    for (int i = 0; i < 30 && bear->busy; ++i) {
        bear->drawnThisFrame = true;
        Step();
        shown.push_back(bear->GetSprite()->frame);
    }
    EXPECT_FALSE(bear->busy);
    // Also makes sure that first and last are different entries and that the sorted range below
    // isn't empty.
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.front(), 20);
    EXPECT_EQ(shown.back(), 0) << "back to rest";
    // The last entry is left out because it drops back to 0 after frames of 20 and up.
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end() - 1));
    bear->MoveTo(Vec3(500, 0, 0));
    EXPECT_EQ(bear->moveState, MoveState::Turning);
}

}  // namespace
