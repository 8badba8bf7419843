/*
 * Drives Movable objects and a HeatVent through simulated steps and checks how they slow down,
 * cruise, fade, get picked up and are written back. A test creates an object with new, hands it to
 * the manager, sets its state and calls Step, then reads the result from the physics body or the
 * sprite. Once dead, an object is deleted by a later manager pass, so a pointer to it must not be
 * used after that. Where a test loops over cases in one world, each round kills what it added so
 * the next is not disturbed.
 */
#include <cmath>

#include "ObjectsFixture.h"
#include "render/Sprite.h"
#include "world/objects/Doodad.h"
#include "world/objects/HeatVent.h"
#include "world/objects/Movable.h"

namespace {

// Asks the physics body itself, so the tests see what the simulation did to the velocity and not
// just what was last requested.
Vec3 BodyVelocity(Movable& m) {
    Vec3 v;
    m.Physics()->GetLinearVelocity(v);
    return v;
}

// Finds bubbles by their cruising flag, since they are ordinary Movables otherwise. The pointers
// are borrowed from the manager and go stale once it deletes the entity.
std::vector<Movable*> Bubbles(EntityManager& manager) {
    std::vector<Movable*> out;
    manager.ForEach([&](Entity* e) {
        if (auto* m = dynamic_cast<Movable*>(e); m && m->cruising) {
            out.push_back(m);
        }
    });
    return out;
}

TEST_F(ObjectsTest, LooseMovableLosesFivePercentAStep) {
    auto* m = new Movable(20.0f);
    manager.Add(m);
    m->SetTexture(Sheet(1, 1, 20, 20));
    m->SetPosition(Vec3(0, 0, 0));
    m->SetVelocity(Vec3(100, 0, 0));
    // SetVelocity also records the length of the velocity as cruiseSpeed, even while the object is
    // not cruising.
    EXPECT_FLOAT_EQ(m->cruiseSpeed, 100.0f);
    Step(1);
    EXPECT_NEAR(BodyVelocity(*m).x, 95.0f, 1e-3f);
    // With the step above this makes 60 factors of 0.95, which shows that the loss compounds and
    // is not a fixed 5 units a step.
    Step(59);
    EXPECT_NEAR(BodyVelocity(*m).x, 100.0f * std::pow(0.95f, 60.0f), 0.05f);  // about 4.6
    EXPECT_FLOAT_EQ(m->position.z, 0.0f);
}

TEST_F(ObjectsTest, ReleasedMovableFadesOutAndIgnoresPushes) {
    struct Case {
        bool expires;
        bool staysOnGate;
    };
    for (Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.expires ? "expiring" : "lasting");
        auto* m = new Movable(20.0f);
        manager.Add(m);
        m->SetTexture(Sheet(1, 1, 20, 20));
        m->expires = c.expires;
        Movable* kept = m->Release(Vec3(300, 0, 0));
        // Release returns a pointer only for the object that lasts; for an expiring one the result
        // is null.
        EXPECT_EQ(kept != nullptr, c.staysOnGate);
        // A push after the release: at 500 units a second one step would carry it about 8 units,
        // well outside the 0.5 allowed below.
        m->SetVelocity(Vec3(500, 0, 0));
        Step(1);
        EXPECT_NEAR(m->position.x, 300.0f, 0.5f);
        if (!c.expires) {
            // 400 steps are more than 6 seconds, over twice the time an expiring one gets.
            Step(400);
            EXPECT_FALSE(m->IsDead());
            m->Kill();
            Step(1);
            continue;
        }
        ASSERT_TRUE(m->Render());
        EXPECT_EQ(m->GetSprite()->GetVertices()[0].colour >> 24, 254u);  // 2.98 s x 85, rounded
        // 91 steps in all, about 1.5 s, so roughly half of the 3 s are left and alpha is near 127.
        Step(90);
        ASSERT_TRUE(m->Render());
        uint32_t alpha = m->GetSprite()->GetVertices()[0].colour >> 24;
        EXPECT_NEAR(static_cast<double>(alpha), 1.5 * 85, 2.0);
        // The fade touches the top byte only; the colour below it stays white.
        EXPECT_EQ(m->GetSprite()->GetVertices()[0].colour & 0xFFFFFFu, 0xFFFFFFu);
        size_t before = manager.Count();
        // Brings the total to 186 steps, about 3.1 s, just past the end of the fade.
        Step(95);
        EXPECT_EQ(manager.Count(), before - 1);  // dead after 3 s and deleted by the next pass
    }
}

TEST_F(ObjectsTest, CruiserStoppedDeadKeepsAValidHeading) {
    auto* m = new Movable(20.0f);
    manager.Add(m);
    m->SetVelocity(Vec3(0, 40, 0));
    m->cruising = true;
    Step(2);
    // Stops the body directly, because SetVelocity would also overwrite cruiseSpeed with zero and
    // leave no speed to return to.
    m->Physics()->SetLinearVelocity(Vec3());
    Step(2);
    Vec3 v = BodyVelocity(*m);
    // Normalising a zero velocity would divide by zero and give NaN, so this is checked before the
    // values are compared.
    ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
    EXPECT_NEAR(v.y, 40.0f, 1e-3f);  // its last heading
    auto* still = new Movable(20.0f);
    manager.Add(still);
    still->cruising = true;
    // Set by hand, as this one never gets a SetVelocity call that would fill it in.
    still->cruiseSpeed = 40.0f;
    Step(2);
    v = BodyVelocity(*still);
    EXPECT_NEAR(v.x, 40.0f, 1e-3f);  // never had one: +x
}

TEST_F(ObjectsTest, VentBreathesABubbleEveryFiveSeconds) {
    auto* vent = new HeatVent(20.0f);
    manager.Add(vent);
    vent->SetTexture(Sheet(2, 1, 40, 40));
    vent->SetPosition(Vec3(300, 300, 0));
    // 299 steps are just under 5 seconds and two more are just over. Checking on both sides keeps
    // the test independent of which step rounding makes the vent fire on.
    Step(299);
    EXPECT_TRUE(Bubbles(manager).empty());
    Step(2);
    std::vector<Movable*> first = Bubbles(manager);
    ASSERT_EQ(first.size(), 1u);
    Movable* b = first[0];
    EXPECT_FLOAT_EQ(b->cruiseSpeed, 40.0f);
    EXPECT_GT(b->lifetime, 44.0f);
    EXPECT_EQ(b->keyKind, 0);
    EXPECT_TRUE(b->expires);
    // The heading is drawn at random, so only the length of the velocity can be checked.
    EXPECT_NEAR(BodyVelocity(*b).Length(), 40.0f, 1e-2f);
    Step(299);
    EXPECT_EQ(Bubbles(manager).size(), 1u);
    Step(2);
    EXPECT_EQ(Bubbles(manager).size(), 2u);
}

TEST_F(ObjectsTest, HeroPicksUpATouchedMovableOnlyWithTheCursorOnIt) {
    struct Case {
        const char* what;
        float cursorDistance;
        bool dragging;
        bool cruising;
        bool picked;
    };
    const Case cases[] = {
        {"cursor at 30", 30.0f, false, false, true},
        {"cursor at 40", 40.0f, false, false, false},
        {"already carrying something", 10.0f, true, false, false},
        {"a drifting bubble", 10.0f, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The player outlives each case, so what the last pickup left behind is reset first.
        player.Dragging = c.dragging;
        player.DraggedItem = nullptr;
        player.DragCallback = nullptr;
        auto* m = new Movable(20.0f);
        manager.Add(m);
        m->SetTexture(Sheet(1, 1, 20, 20));
        m->SetPosition(Vec3(1000, 0, 0));
        m->cruising = c.cruising;
        // Placed 12 units from the Movable, close enough to touch it; the cursor and the flags
        // then decide the outcome.
        Ball* hero = AddHero(Vec3(1012, 0, 0));
        WorldMouse = Vec3(1000, c.cursorDistance, 0);
        services.left = true;
        Step(2);  // touched in the first collision, picked up in the next update
        EXPECT_EQ(m->carried, c.picked);
        EXPECT_EQ(player.DraggedItem == m, c.picked);
        if (c.picked) {
            EXPECT_TRUE(player.Dragging);
            EXPECT_EQ(player.DragCallback, &UseCarriedItem);
            EXPECT_TRUE(m->rightLatch);
            EXPECT_FLOAT_EQ(m->GetSprite()->scale[0], 0.375f);
            EXPECT_TRUE(m->Render());
        }
        services.left = false;
        // Cleared before the Kill and Step below, which delete the Movable this may still point
        // to.
        player.DraggedItem = nullptr;
        player.Dragging = false;
        m->Kill();
        hero->Kill();
        Step(1);
    }
}

TEST_F(ObjectsTest, OnlyLastingMovablesAreWrittenBackToTheLevel) {
    struct Case {
        const char* what;
        bool cruising;
        bool released;
        bool expires;
        int typeId;
    };
    // Expiring alone does not keep an object out of the level: the loose one expires too and is
    // saved. It also has to be released, while a cruising bubble is left out without that.
    const Case cases[] = {
        {"loose", false, false, true, SAVE_MOVABLE},
        {"a drifting bubble", true, false, true, SAVE_NONE},
        {"fading on a gate", false, true, true, SAVE_NONE},
        {"left on a gate for good", false, true, false, SAVE_MOVABLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* m = new Movable(20.0f);
        manager.Add(m);
        m->cruising = c.cruising;
        m->expires = c.expires;
        if (c.cruising) {
            m->lifetime = HeatVent::kBubbleLife;
        }
        if (c.released) {
            m->Release(Vec3(0, 0, 0));
        }
        EXPECT_EQ(m->GetTypeId(), c.typeId);
        m->Kill();
    }
}

TEST_F(ObjectsTest, BubbleHeadingFromTheTwoDraws) {
    struct Case {
        int a, b;
        Vec3 v;
    };
    // The first draw gives y and the second x. For 3 and 4 the length is 5, so x is 4 / 5 x 40 =
    // 32 and y is 3 / 5 x 40 = 24.
    const Case cases[] = {
        {0, 0, Vec3(40, 0, 0)},  // no heading to normalise: +x, without another draw
        {3, 4, Vec3(32, 24, 0)},
        {-200, 0, Vec3(0, -40, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + ", " + std::to_string(c.b));
        Vec3 v = BubbleVelocity(c.a, c.b, 40.0f);
        EXPECT_FLOAT_EQ(v.x, c.v.x);
        EXPECT_FLOAT_EQ(v.y, c.v.y);
        EXPECT_FLOAT_EQ(v.z, 0.0f);
    }
}

TEST_F(ObjectsTest, BubbleKeepsItsSpeedAfterBouncingOffScenery) {
    Doodad* rock = manager.SpawnDoodad(20.0f, true);
    rock->SetTexture(Sheet(1, 1, 90, 90));
    rock->SetPosition(Vec3(200, 0, 0));
    auto* m = new Movable(20.0f);
    manager.Add(m);
    m->SetTexture(Sheet(1, 1, 16, 16));
    m->SetPosition(Vec3(100, 0, 0));
    m->SetVelocity(Vec3(40, 0, 0));
    m->cruising = true;
    // Three seconds at 40 units a second would cover 120 units, past the rock's centre 100 units
    // away, so the bubble must have met it by then.
    Step(180);
    Vec3 v = BodyVelocity(*m);
    EXPECT_LT(v.x, 0.0f);  // turned back
    EXPECT_NEAR(v.Length(), 40.0f, 1e-2f);
}

}  // namespace
