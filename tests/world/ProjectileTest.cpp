/*
 * Tests how projectiles fly, bounce, hit, fade and get freed, along with the freeze effects they
 * put on creatures. Fire spawns a projectile through the manager and aims it; a test then either
 * calls Step, so that physics finds the contacts, or calls OnCollide directly to check one hit
 * without movement. Fields such as life and damage are set after Fire and before the first step or
 * hit. Killed entities are cleared by a later Step, so loops over colliding cases kill and step
 * between them.
 */
#include <cmath>
#include <string>

#include "CharmFixture.h"
#include "world/effects/FloatingText.h"

namespace {

class ProjectileTest : public CharmTest {
  protected:
    Projectile* Fire(const Vec3& at, const Vec3& dir, bool hostile = false) {
        Projectile* p = manager.SpawnProjectile(10.0f, hostile);
        p->SetPosition(at);
        p->SetDirection(dir);
        return p;
    }
    // Reads the speed from the physics body and not from the velocity field, so a test sees what a
    // contact did to the body itself.
    static float BodySpeed(const Projectile* p) {
        Vec3 v;
        p->Physics()->GetLinearVelocity(v);
        return v.Length();
    }
};

// The flight line passes about 31 units from the rock's centre (160 * 0.2 / sqrt(1.04)), inside
// its radius of 40, so the hit is off-centre and has to turn the projectile.
TEST_F(ProjectileTest, ABounceOffRockKeepsTheSpeed) {
    Ball* rock = AddBall(Vec3(160, 0, 0), kCategoryScenery, kPhysicsKindScenery);
    rock->phys->SetParked(true);
    rock->phys->SetRadius(40.0f);
    Projectile* p = Fire(Vec3(0, 0, 0), Vec3(1, 0.2f, 0));
    p->bouncesOffWalls = true;
    p->life = 10.0f;
    bool bounced = false;
    // Stops at the first step with a touch, because the next step restores the speed and the loss
    // could no longer be seen. A miss ends after 60 steps and fails the assertion.
    for (int i = 0; i < 60 && !bounced; ++i) {
        Step();
        bounced = rock->touches > 0;
    }
    ASSERT_TRUE(bounced);
    Vec3 before = p->velocity;
    EXPECT_LT(BodySpeed(p), 415.0f) << "the contact took speed off";
    EXPECT_FALSE(p->fading) << "a bouncing projectile lives on";
    Step();
    EXPECT_NEAR(BodySpeed(p), 415.3f, 0.05f) << "the speed comes back after the bounce";
    EXPECT_TRUE(p->velocity.x != before.x || p->velocity.y != before.y) << "turned off the rock";
}

TEST_F(ProjectileTest, HeadOnIntoRockNeverGivesNaN) {
    for (bool bounces : {false, true}) {
        SCOPED_TRACE(bounces ? "bouncing" : "dying at the wall");
        Ball* rock = AddBall(Vec3(120, 0, 0), kCategoryScenery, kPhysicsKindScenery);
        rock->phys->SetParked(true);
        rock->phys->SetRadius(40.0f);
        Projectile* p = Fire(Vec3(0, 0, 0), Vec3(1, 0, 0));
        p->bouncesOffWalls = bounces;
        p->wallSound = 55;
        p->life = 10.0f;
        sounds().clear();
        // The id is copied while the projectile exists. Once it has died p may dangle, so alive
        // searches the manager by id, and p is read only after that search succeeds.
        int id = p->id;
        auto alive = [&] {
            bool found = false;
            manager.ForEach([&](Entity* e) { found = found || e->id == id; });
            return found;
        };
        for (int i = 0; i < 40 && alive(); ++i) {
            Step();
            if (alive()) {
                ASSERT_TRUE(Finite(p->position));
                ASSERT_TRUE(Finite(p->velocity));
            }
        }
        if (bounces) {
            ASSERT_TRUE(alive());
            EXPECT_NEAR(BodySpeed(p), 415.3f, 0.05f);
            p->Kill();
        } else {
            EXPECT_FALSE(alive()) << "no fade: gone at once";
            EXPECT_EQ(sounds(), std::vector<int>{55});
        }
        rock->Kill();
        Step();
    }
}

TEST_F(ProjectileTest, AStoppedProjectileGoesOnTheWayItLastWent) {
    Projectile* p = Fire(Vec3(0, 0, 0), Vec3(0, 1, 0));
    p->life = 10.0f;
    // With the body stopped there is no motion to take a heading from, and normalising a zero
    // vector would give NaN. The last heading has to serve, so velocity.y is expected to be 1.
    p->Physics()->SetLinearVelocity(Vec3(0, 0, 0));
    Step();
    ASSERT_TRUE(Finite(p->velocity));
    EXPECT_NEAR(p->velocity.y, 1.0f, 1e-6f);
    p->SetDirection(Vec3(0, 0, 0));
    EXPECT_NEAR(p->direction.y, 1.0f, 1e-6f) << "a zero direction keeps the old one";
}

TEST_F(ProjectileTest, ABreathHurtsInEveryStepOfContact) {
    Creature* foe = AddCreature(Vec3(0, 0, 0));
    foe->Physics()->SetParked(true);
    foe->Physics()->SetRadius(50.0f);
    Projectile* breath = Fire(Vec3(0, 0, 0), Vec3(1, 0, 0));
    // Fire aimed with the default speed, so the direction is set again after the change. The slow
    // breath stays inside the foe's radius of 50 for five steps, and 1 damage per step takes
    // health from 100 to 95.
    breath->speed = 10.0f;
    breath->SetDirection(Vec3(1, 0, 0));
    breath->stopsOnHit = false;
    breath->damage = 1.0f;
    breath->life = 10.0f;
    for (int i = 1; i <= 5; ++i) {
        Step();
        EXPECT_FLOAT_EQ(foe->health, 100.0f - static_cast<float>(i));
    }
    EXPECT_FALSE(breath->fading) << "a breath passes through";
    EXPECT_EQ(player.LastTarget, foe);
}

TEST_F(ProjectileTest, WhatAHitDoesDependsOnWhoIsHit) {
    // hurt is whether health falls, answer is what OnCollide returns. The answer is false in every
    // row, so it says nothing about whether a hit was made.
    struct Case {
        const char* name;
        bool hostile;
        int category;
        bool hurt;
        bool answer;
    };
    const Case cases[] = {
        {"a friendly shot at a hostile creature", false, kCategoryHostile, true, false},
        {"a friendly shot at a food fish spares it", false, kCategoryFoodFish, false, false},
        {"a friendly shot passes the hero", false, kCategoryHero, false, false},
        {"a hostile shot at a friend", true, kCategoryFriend, true, false},
        {"a hostile shot passes a hostile creature", true, kCategoryHostile, false, false},
    };
    class Target : public Creature {
      public:
        Target(int c) : Creature(20.0f), category(c) {}
        int GetCategory() override { return category; }
        int category;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* target = new Target(c.category);
        manager.Add(target);
        Projectile* p = Fire(Vec3(0, 0, 0), Vec3(1, 0, 0), c.hostile);
        p->damage = 6.0f;
        p->hitSound = 54;
        p->statusEffect = FreezeIceShard;
        sounds().clear();
        EXPECT_EQ(p->OnCollide(target), c.answer);
        EXPECT_EQ(target->health < 100.0f, c.hurt);
        // A food fish uses the shot up and still gets the freeze but keeps its health, so fading
        // and the status effect follow a wider rule than hurt.
        EXPECT_EQ(p->fading, c.hurt || c.category == kCategoryFoodFish);
        EXPECT_EQ(target->statusEffects.count(FreezeIceShard) == 1,
                  c.hurt || c.category == kCategoryFoodFish);
        target->Kill();
        p->Kill();
        Step();
    }
}

TEST_F(ProjectileTest, AHostileShardHurtsTheHeroAndHeatsHim) {
    Projectile* p = Fire(Vec3(0, 0, 0), Vec3(1, 0, 0), true);
    p->damage = -8.0f;
    p->heat = 9.0f;
    float health = player.Health;
    player.Temperature = 0.0f;
    EXPECT_FALSE(p->OnCollide(hero));
    EXPECT_LT(player.Health, health);
    EXPECT_FLOAT_EQ(player.Temperature, 9.0f);
    EXPECT_FALSE(p->OnCollide(hero)) << "fading: no second hit";
}

TEST_F(ProjectileTest, ABurstThatIsNotFriendlyDiesOnTheHeroWhoLosesNothing) {
    // A burst that is not friendly gives hostile sparks. They die on contact, yet health and
    // temperature must stay exactly equal, so they may bring the hero neither damage nor heat.
    SpawnParticleBurst(hero->position, 0xFFFF0000u, nullptr, 2.0f, false);
    std::vector<Projectile*> sparks = Projectiles();
    ASSERT_EQ(sparks.size(), 8u);
    float health = player.Health;
    float temperature = player.Temperature;
    for (Projectile* s : sparks) {
        EXPECT_TRUE(s->hostile);
        s->OnCollide(hero);
        EXPECT_TRUE(s->fading);
    }
    EXPECT_EQ(player.Health, health);
    EXPECT_EQ(player.Temperature, temperature);
}

TEST_F(ProjectileTest, AFreezeSlowsTintsAndRestartsFromTheRestoredValues) {
    Creature* foe = AddCreature(Vec3(500, 0, 0));
    auto sheet = MakeSheet(1, 1, 32, 32);
    foe->SetTexture(sheet.get());
    foe->GetSprite()->SetColor(0xFF112233u);
    // The freeze leaves 65 percent of the speed, 200 to 130. Applying it again has to start from
    // the restored values: slowing 130 once more would give 84.5, and the tint would be remembered
    // as the sprite's own colour.
    foe->speed = 200.0f;
    foe->ApplyStatusEffect(FreezeIceShard);
    EXPECT_EQ(foe->GetSprite()->GetVertices()[3].colour, kFrozenTint);
    foe->TickStatusEffects(foe->statusEffects, 0.5f);
    EXPECT_FLOAT_EQ(foe->speed, 130.0f);
    EXPECT_LT(foe->health, 100.0f) << "a hostile creature is drained";

    foe->ApplyStatusEffect(FreezeIceShard);
    EXPECT_FLOAT_EQ(foe->statusEffects[FreezeIceShard].remaining, 3.0f) << "the full length again";
    foe->TickStatusEffects(foe->statusEffects, 0.1f);
    EXPECT_FLOAT_EQ(foe->speed, 130.0f) << "not slowed twice over";

    foe->TickStatusEffects(foe->statusEffects, 3.0f);
    EXPECT_TRUE(foe->statusEffects.empty());
    EXPECT_FLOAT_EQ(foe->speed, 200.0f);
    EXPECT_EQ(foe->GetSprite()->GetVertices()[0].colour, 0xFF112233u);
}

TEST_F(ProjectileTest, AFrozenHeroLosesHealthAndWarmth) {
    player.Temperature = 0.0f;
    float health = player.Health;
    hero->ApplyStatusEffect(FreezeIceBreath);
    hero->TickStatusEffects(hero->statusEffects, 1.0f);
    EXPECT_FLOAT_EQ(player.Temperature, -1.0f);
    EXPECT_LT(player.Health, health);
}

// Counts its phases; its state says when it is freed.
int ends = 0;
int freed = 0;
struct CountedState : StatusState {
    ~CountedState() override { ++freed; }
};
// Phase 0 fills the slot and returns 5, phase 2 counts an end and releases the state, and other
// phases do nothing. Only ends tells a finished effect from a dropped one, since freed rises on
// both paths.
float Counted(Creature*, int, std::unique_ptr<StatusState>* slot, int32_t phase, float) {
    if (phase == 0) {
        *slot = std::make_unique<CountedState>();
        return 5.0f;
    }
    if (phase == 2) {
        ++ends;
        slot->reset();
    }
    return 0.0f;
}

TEST_F(ProjectileTest, AGoingCreatureFreesItsEffectsWithoutEndingThem) {
    Creature* foe = AddCreature(Vec3(500, 0, 0));
    auto sheet = MakeSheet(1, 1, 32, 32);
    foe->SetTexture(sheet.get());
    foe->ApplyStatusEffect(Counted);
    // A freeze runs beside the counting effect because its end restores the sprite's colour, the
    // very access that must not happen while the creature is being destroyed.
    foe->ApplyStatusEffect(FreezeIceBreath);
    ends = 0;
    freed = 0;
    foe->Kill();
    Step();
    EXPECT_EQ(ends, 0) << "the end phase would touch a freed sprite";
    EXPECT_EQ(freed, 1);
}

TEST_F(ProjectileTest, AStaticProjectileHasNoBodyAndStaysPut) {
    Projectile* wall = Fire(Vec3(300, 200, 0), Vec3(1, 0, 0));
    wall->speed = 0.0f;
    // MakeStatic leaves no body but keeps the geometry, so the position after ten steps is read
    // from the geometry.
    wall->MakeStatic();
    ASSERT_NE(wall->Physics(), nullptr);
    EXPECT_EQ(wall->Physics()->OdeBody(), nullptr);
    EXPECT_TRUE(wall->Physics()->IsParked());
    EXPECT_TRUE(wall->solidOnHit);
    Step(10);
    const dReal* at = dGeomGetPosition(wall->Physics()->Geom());
    EXPECT_DOUBLE_EQ(at[0], 300.0);
    EXPECT_DOUBLE_EQ(at[1], 200.0);
    EXPECT_EQ(wall->position.x, 300.0f);
    wall->Kill();
    Step();
    EXPECT_TRUE(Projectiles().empty());
}

// Spawns, resizes, parks and frees projectiles from inside its collision answer.
class Spawner : public Ball {
  public:
    Spawner() : Ball(kCategoryHostile) {}
    bool OnCollide(Entity* other) override {
        // Acts once, and only while the spaces are locked. Without that check the spawns and the
        // delete could fall outside the collision pass, and the test would prove nothing about
        // waiting for its end.
        if (!spawned && PhysicsWorld::SpacesLocked()) {
            spawned = true;
            SpawnParticleBurst(position, 0xFFFFFFFFu, sheet, 1.0f, true);
            Projectile* wall = gEntityManager->SpawnProjectile(5.0f, false);
            wall->SetTexture(sheet);
            wall->SetPosition(Vec3(-400, -400, 0));
            wall->MakeStatic();
            delete loose;
            loose = nullptr;
        }
        return Ball::OnCollide(other);
    }
    AnimationSheet* sheet = nullptr;
    Projectile* loose = nullptr;
    bool spawned = false;
};

TEST_F(ProjectileTest, ProjectilesMadeAndFreedInsideACollisionWaitForItsEnd) {
    auto sheet = MakeSheet(1, 1, 70, 0);
    auto* spawner = new Spawner;
    spawner->sheet = sheet.get();
    spawner->loose = new Projectile(5.0f, false);
    spawner->Place(Vec3(0, 0, 0));
    manager.Add(spawner);
    AddBall(Vec3(5, 0, 0));
    Step(2);
    ASSERT_TRUE(spawner->spawned);
    std::vector<Projectile*> made = Projectiles();
    // Eight sparks from the burst plus the static wall; the loose projectile was never given to
    // the manager.
    ASSERT_EQ(made.size(), 9u);
    for (Projectile* p : made) {
        dGeomID g = p->Physics()->Geom();
        EXPECT_EQ(dGeomGetSpace(g), DynamicSpace) << "joined its space after the pass";
        // The sheet is 70 wide, which makes the radius about 20 in place of the 5 given to the
        // wall at its spawn, so a resize asked for during the pass is not lost.
        EXPECT_NEAR(dGeomSphereGetRadius(g), 70.0 * 0.2857143, 1e-4);
    }
    EXPECT_EQ(made.back()->Physics()->OdeBody(), nullptr);
    Step(3);
}

TEST_F(ProjectileTest, FarAboveTheHeroAProjectileIsNotDrawnButStillHits) {
    Creature* foe = AddCreature(Vec3(0, 1500, 0));
    Projectile* p = Fire(Vec3(0, 1500, 0), Vec3(1, 0, 0));
    auto sheet = MakeSheet(1, 1, 16, 16);
    p->SetTexture(sheet.get());
    EXPECT_FALSE(p->Render());
    EXPECT_FALSE(p->OnCollide(foe));
    EXPECT_TRUE(p->fading);
}

TEST_F(ProjectileTest, ItsLastMomentsAndItsFadeSetTheAlpha) {
    struct Case {
        const char* name;
        float life;
        bool killed;
        float fadeTime, fadeTimer;
        bool drawn;
        uint32_t alpha;
    };
    // The fade scales alpha by the time left: 0.2 of 0.4 seconds gives half of 255, cut to 127.
    const Case cases[] = {
        {"in full life", 1.0f, false, 0.0f, 0.0f, true, 0xFF},
        {"in its last eighth of a second", 0.1f, false, 0.0f, 0.0f, true, 200},
        {"killed with no fade", 1.0f, true, 0.0f, 0.0f, false, 0},
        {"halfway through its fade", 1.0f, true, 0.4f, 0.2f, true, 127},
        {"at the end of its fade", 1.0f, true, 0.4f, 0.0f, false, 0},
    };
    auto sheet = MakeSheet(1, 1, 16, 16);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Projectile* p = Fire(hero->position, Vec3(1, 0, 0));
        p->SetTexture(sheet.get());
        p->life = c.life;
        p->fadeTime = c.fadeTime;
        if (c.killed) {
            p->Kill();
            // Set after Kill, so that Render sees the chosen point of the fade whatever Kill
            // itself left in the timer.
            p->fadeTimer = c.fadeTimer;
        }
        EXPECT_EQ(p->Render(), c.drawn);
        if (c.drawn) {
            EXPECT_EQ(p->GetSprite()->GetVertices()[0].colour >> 24, c.alpha);
        }
        p->Kill();
        p->fadeTimer = 0.0f;
    }
}

}  // namespace
