/*
 * Checks placed scenery by its outward signs: the vertices of its sprite, the radius and place of
 * its physics sphere, and what the player state records. An object goes to the fixture's manager,
 * gets its sprite from SetTexture, and is then run by Step, which brings updates and collisions
 * together, or driven by hand through OnCollide and Update. Whether it draws depends on how far
 * player.HeroPosition is from it on y. The loops over collisions and heat kill their objects and
 * step once, so that the next case does not meet the last one's pieces.
 */
#include <cmath>
#include <limits>

#include "ObjectsFixture.h"
#include "render/Sprite.h"
#include "world/level/Level.h"
#include "world/objects/Crystal.h"
#include "world/objects/Doodad.h"
#include "world/objects/Gateway.h"
#include "world/objects/HeatVent.h"
#include "world/objects/Movable.h"

namespace {

// Reads one corner, with alpha in the top byte and then red, green and blue: a fade changes
// 0xFF3163FF to 0x313163FF and leaves the lower three bytes alone.
uint32_t Colour(const Sprite& s) {
    return s.GetVertices()[0].colour;
}

// Expected tint and z for one depth. Green runs 50 above red until it is clamped (2.75 gives red
// 0x31 = 49 and green 0x63 = 99), blue stays full, and a faded piece repeats the red value as its
// alpha. Corner z is 45 minus the depth, so 2.75 gives 42.25.
struct TintCase {
    float depth;
    bool fade;
    uint32_t colour;
    float cornerZ;
};

TEST_F(ObjectsTest, DoodadsTakeTheirDepthTintClampedIntoBytes) {
    const TintCase cases[] = {
        {2.75f, false, 0xFF3163FFu, 42.25f},
        {2.75f, true, 0x313163FFu, 42.25f},
        {0.0f, true, 0x000032FFu, 45.0f},
        {14.03f, false, 0xFFFFFFFFu, 30.97f},
        {40.0f, true, 0xFFFFFFFFu, 5.0f},
        // A negative or absurd depth from a record must not wrap into the other bytes.
        {-3.0f, true, 0x000032FFu, 48.0f},
        {1e30f, true, 0xFFFFFFFFu, 45.0f - 1e30f},
    };
    AnimationSheet* sheet = Sheet(2, 2, 64, 48);
    for (const TintCase& c : cases) {
        SCOPED_TRACE("depth " + std::to_string(c.depth) + (c.fade ? " faded" : ""));
        Doodad* d = manager.SpawnDoodad(c.depth, true);
        d->SetFade(c.fade);
        // Depth and fade are set before there is a sprite, so the new sprite has to pick both up
        // here. The shaped scenery test below covers the other order.
        d->SetTexture(sheet);
        ASSERT_NE(d->GetSprite(), nullptr);
        EXPECT_EQ(Colour(*d->GetSprite()), c.colour);
        for (int k = 0; k < 4; ++k) {
            // The clamp is for the colour alone. The z keeps the whole depth, so -3 lands at 48
            // and 40 at 5, although their tints sit at the ends of the range.
            EXPECT_FLOAT_EQ(d->GetSprite()->GetVertices()[k].z, c.cornerZ);
        }
    }
    // Not-a-number fails every ordered comparison, so a clamp built from plain comparisons can let
    // it through. The red byte has to come out as 0.
    Doodad* nan = manager.SpawnDoodad(std::numeric_limits<float>::quiet_NaN(), true);
    nan->SetTexture(sheet);
    EXPECT_EQ(Colour(*nan->GetSprite()) & 0x00FF0000u, 0u);

    SpawnPoint* spawn = new SpawnPoint(2.75f);
    manager.Add(spawn);
    spawn->SetTexture(sheet);
    EXPECT_EQ(Colour(*spawn->GetSprite()), 0x313163FFu);  // a spawn point always fades
}

// The satellites round an ice formation are shaped faded after they are made: the fade must
// reach their alpha, or they stand opaque and deep blue among the pale ice.
TEST_F(ObjectsTest, TerrainSceneryShapedFadedTakesItsAlphaFromItsDepth) {
    SceneryMaker maker = DoodadSceneryMaker();
    AnimationSheet* sheet = Sheet(2, 2, 64, 48);
    for (bool fade : {false, true}) {
        SCOPED_TRACE(fade ? "faded" : "not faded");
        auto* d = static_cast<Doodad*>(maker.make(2.75f, false, sheet));
        ASSERT_NE(d, nullptr);
        SceneryShape shape;
        shape.fade = fade;
        // The sprite already exists with its first tint, so shaping has to recolour its vertices;
        // storing the flag alone would leave alpha at 0xFF.
        maker.shape(d, shape);
        ASSERT_NE(d->GetSprite(), nullptr);
        EXPECT_EQ(Colour(*d->GetSprite()), fade ? 0x313163FFu : 0xFF3163FFu);
    }
}

TEST_F(ObjectsTest, DoodadScaleTurnAndMirror) {
    AnimationSheet* sheet = Sheet(1, 1, 90, 60);
    Doodad* d = manager.SpawnDoodad(20.0f, true);
    d->SetTexture(sheet);
    EXPECT_FLOAT_EQ(static_cast<float>(dGeomSphereGetRadius(d->Physics()->Geom())), 20.0f);
    // A mirrored record's negative scale reaches the picture only; the sphere takes its size.
    d->SetScale(-1.5f);
    EXPECT_FLOAT_EQ(d->GetSprite()->scale[0], -1.5f);
    EXPECT_FLOAT_EQ(static_cast<float>(dGeomSphereGetRadius(d->Physics()->Geom())), 30.0f);
    d->SetRotation(30.0f);
    // A turn adds to the angle instead of replacing it: 30 and 30 give 60, and the sprite must
    // follow the object.
    d->SetRotation(30.0f);
    EXPECT_FLOAT_EQ(d->orientation.angle, 60.0f);
    EXPECT_FLOAT_EQ(d->GetSprite()->orientation.angle, 60.0f);
    float u0 = d->GetSprite()->GetVertices()[0].u;
    d->SetFlipped(true);
    EXPECT_NE(d->GetSprite()->GetVertices()[0].u, u0);
    // SetFlipped(true) mirrors the picture as it now stands, and false leaves it alone. The two
    // calls with true therefore cancel out, and corner 0 gets its first u back.
    d->SetFlipped(false);
    d->SetFlipped(true);
    EXPECT_EQ(d->GetSprite()->GetVertices()[0].u, u0);
    Step(2);  // the engine takes the negative record without stopping
}

TEST_F(ObjectsTest, DoodadWithoutAPictureIsHarmless) {
    Doodad* d = manager.SpawnDoodad(10.0f, true);
    // A null sheet leaves the doodad without a sprite, so each setter below has to cope with that.
    // The sphere still exists but has radius 0, even after the scale of 2.
    d->SetTexture(nullptr);
    d->SetFrame(3);
    d->SetScale(2.0f);
    d->SetFlipped(true);
    d->SetRotation(10.0f);
    d->SetDepth(5.0f);
    d->SetPosition(Vec3(100, 100, 0));
    EXPECT_EQ(d->GetSprite(), nullptr);
    EXPECT_FALSE(d->Render());
    EXPECT_FLOAT_EQ(static_cast<float>(dGeomSphereGetRadius(d->Physics()->Geom())), 0.0f);
    SpawnPoint* s = new SpawnPoint(3.0f);
    manager.Add(s);
    s->SetTexture(nullptr);
    s->SetPosition(Vec3(1, 2, 0));
    EXPECT_FALSE(s->Render());
    // A spawn point without a picture stays out of the draw set; with a sheet it is in the set, as
    // SpawnPointDrawsOnlyNearTheHeroOnY asserts.
    EXPECT_FALSE(manager.InDrawSet(s));
    Step(2);
}

TEST_F(ObjectsTest, SolidScenerySendsAMovableBackAndDecorLetsItPass) {
    AnimationSheet* sheet = Sheet(1, 1, 60, 60);
    AnimationSheet* rock = Sheet(1, 1, 20, 20);
    struct Case {
        const char* what;
        bool solid;
        bool drawn;  // given its picture
        float scale;
        bool passes;
    };
    // A solid piece with nothing drawn (its texture missing, or sized to nothing) is nothing to
    // bump into.
    const Case cases[] = {
        {"solid", true, true, 1.0f, false},
        {"decor", false, true, 1.0f, true},
        {"solid without its picture", true, false, 1.0f, true},
        {"solid sized to nothing", true, true, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Doodad* d = manager.SpawnDoodad(20.0f, c.solid);
        d->SetTexture(c.drawn ? sheet : nullptr);
        d->SetPosition(Vec3(200, 0, 0));
        d->SetScale(c.scale);
        auto* m = new Movable(20.0f);
        manager.Add(m);
        m->SetTexture(rock);
        m->SetPosition(Vec3(120, 0, 0));
        m->SetVelocity(Vec3(600, 0, 0));
        // 40 steps at 60 a second are about 0.67 s, in which 600 units a second cover some 400.
        // The piece is only 80 away, so the movable has ample time to pass it or to bounce.
        Step(40);
        if (c.passes) {
            EXPECT_GT(m->position.x, 200.0f);
        } else {
            EXPECT_LT(m->position.x, 200.0f - 30.0f);
            // Being short of the piece could also mean that the movable merely stopped; a negative
            // x velocity shows that it was sent back.
            EXPECT_LT(m->velocity.x, 0.0f);
            EXPECT_TRUE(d->Render());  // the player is at the origin, well within reach on y
        }
        // Kill only marks the two, and the step lets the manager remove them. Left in place, they
        // would stand in the path of the next case.
        m->Kill();
        d->Kill();
        Step(1);
    }
}

TEST_F(ObjectsTest, SpawnPointDrawsOnlyNearTheHeroOnY) {
    AnimationSheet* sheet = Sheet(2, 1, 32, 32);
    auto* s = new SpawnPoint(4.0f);
    manager.Add(s);
    s->SetTexture(sheet);
    s->SetPosition(Vec3(0, 500, 0));
    ASSERT_TRUE(manager.InDrawSet(s));
    player.HeroPosition = Vec3(0, 0, 0);
    EXPECT_EQ(manager.Render(), 0);
    player.HeroPosition = Vec3(0, 100, 0);
    // The hero is now 400 away on y and the point is drawn; at 500 it was not. Render returns how
    // many objects were drawn.
    EXPECT_EQ(manager.Render(), 1);
    s->Kill();
    // Unlike the other placed objects, a spawn point ignores Kill and goes only when the manager
    // deletes it.
    EXPECT_FALSE(s->IsDead());
    manager.DeleteAll();
    EXPECT_EQ(manager.Render(), 0);  // the deleted point left the draw set
}

TEST_F(ObjectsTest, FireCrystalGivesOneShardThenGrowsBack) {
    AnimationSheet* sheet = Sheet(2, 2, 32, 32);
    Crystal* c = manager.SpawnCrystal(0.0f);
    c->SetTexture(sheet);
    // Frame 2 is what makes this a fire crystal, and it can be set only once SetTexture has made
    // the sprite.
    c->GetSprite()->SetFrame(2, false);
    c->SetPosition(Vec3(0, 0, 0));
    EXPECT_EQ(c->GetTypeId(), SAVE_CRYSTAL_FIRE);
    Ball* hero = AddHero(Vec3(10, 0, 0));
    Step(2);  // the touch is seen in the collision after the first update
    EXPECT_EQ(player.FireShards, 1);
    EXPECT_TRUE(c->collected);
    EXPECT_FALSE(c->Render());
    hero->Place(Vec3(10, 0, 0));
    Step(60 * 60);  // touched all along for another minute
    EXPECT_EQ(player.FireShards, 1);
    // With the steps before, this makes 2 + 3600 + 3660 = 7262 steps, about 121 s, which is just
    // past the 120 s the crystal needs to grow back.
    Step(60 * 61);
    EXPECT_GE(player.FireShards, 2);  // back after 120 s, and touched again at once
    EXPECT_EQ(player.IceCrystals, 0);
}

TEST_F(ObjectsTest, HeatSourceWarmsWithinReachForEightSecondsAfterATouch) {
    AnimationSheet* sheet = Sheet(2, 2, 32, 32);
    struct Case {
        float heroDistance;
        float expected;
    };
    for (Case k : {Case{100.0f, 656.0f}, Case{330.0f, 0.0f}}) {
        SCOPED_TRACE("hero at " + std::to_string(k.heroDistance));
        Crystal* c = manager.SpawnCrystal(0.0f);
        c->SetTexture(sheet);
        c->SetPosition(Vec3(5000, 0, 0));
        c->heatSource = 1.0f;
        c->temperatureRate = 82.0f;
        // This ball is not in the manager. It only gives OnCollide something of the hero's
        // category, so the warming is timed from one touch with no further contact to renew it.
        Ball touch(kCategoryHero);
        c->OnCollide(&touch);
        player.Temperature = -500.0f;
        player.HeroPosition = Vec3(5000 + k.heroDistance, 0, 0);
        // Twelve seconds of updates outlast the eight of warming, so the total also proves that it
        // ends: 82 a second for 8 s is 656. The tolerance of 3 is about two steps' worth, at 1.37
        // each.
        for (int i = 0; i < 12 * 60; ++i) {
            c->Update(0.016666f);
        }
        EXPECT_NEAR(player.Temperature + 500.0f, k.expected, 3.0f);
        c->Kill();
        Step(1);
    }
}

TEST_F(ObjectsTest, CrystalKindComesFromItsFrame) {
    AnimationSheet* sheet = Sheet(3, 2, 32, 32);
    // Indexed by frame: the first three frames each have a kind of their own, and those from 3 on
    // count as ice, as does a crystal with no sprite. The type is worked out from the current
    // frame at each call, not fixed when the crystal is made.
    const int expected[] = {SAVE_CRYSTAL_RED, SAVE_CRYSTAL_BLUE, SAVE_CRYSTAL_FIRE,
                            SAVE_CRYSTAL_ICE, SAVE_CRYSTAL_ICE,  SAVE_CRYSTAL_ICE};
    Crystal* c = manager.SpawnCrystal(0.0f);
    EXPECT_EQ(c->GetTypeId(), SAVE_CRYSTAL_ICE);  // no picture yet
    c->SetTexture(sheet);
    for (int frame = 0; frame < 6; ++frame) {
        SCOPED_TRACE(frame);
        c->GetSprite()->SetFrame(frame, false);
        EXPECT_EQ(c->GetTypeId(), expected[frame]);
    }
    // Frame 5 without the fire kind set gives ice crystals.
    c->fireKind = 0.0f;
    c->heatSource = 0.0f;
    c->timer = 0.0f;
    Ball touch(kCategoryHero);
    c->OnCollide(&touch);
    EXPECT_EQ(player.IceCrystals, 1);
}

// Calls SetTexture through the object's own type before the pointer is turned into the common
// base, so the table below can build its different kinds in one expression each.
template <typename T>
PlacedObject* Pictured(T* object, AnimationSheet* sheet) {
    object->SetTexture(sheet);
    return object;
}

// What every placed object shares: moved, its sphere and its picture come along, whether the
// sphere is parked or live; it draws only while the hero is near on y, and a kill ends it.
TEST_F(ObjectsTest, PlacedObjectsTakeSphereAndPictureAlongAndDrawOnlyNearTheHero) {
    AnimationSheet* sheet = Sheet(2, 2, 32, 32);
    struct Case {
        const char* kind;
        // A new object of the kind with its picture from the sheet.
        PlacedObject* (*make)(AnimationSheet* sheet);
        // Whether the physics body is expected to be parked once the object is in the manager. Of
        // the kinds listed, only the loose Movable is live.
        bool parked;
    };
    const Case cases[] = {
        {"crystal", [](AnimationSheet* s) -> PlacedObject* { return Pictured(new Crystal(5.0f), s); }, true},
        {"gate", [](AnimationSheet* s) -> PlacedObject* { return Pictured(new ClamGateway(5.0f), s); }, true},
        {"vent", [](AnimationSheet* s) -> PlacedObject* { return Pictured(new HeatVent(5.0f), s); }, true},
        {"rock", [](AnimationSheet* s) -> PlacedObject* { return Pictured(new Doodad(5.0f, true), s); },
         true},
        {"decor", [](AnimationSheet* s) -> PlacedObject* { return Pictured(new Doodad(5.0f, false), s); },
         true},
        {"loose", [](AnimationSheet* s) -> PlacedObject* { return Pictured(new Movable(5.0f), s); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        PlacedObject* o = c.make(sheet);
        manager.Add(o);
        ASSERT_NE(o->GetSprite(), nullptr);
        ASSERT_NE(o->Physics(), nullptr);
        EXPECT_EQ(o->Physics()->IsParked(), c.parked);

        const Vec3 to(300.0f, 700.0f, 0.0f);
        o->SetPosition(to);
        EXPECT_EQ(o->GetPosition()->x, to.x);
        EXPECT_EQ(o->GetPosition()->y, to.y);
        // Read from the geom itself, with no step since SetPosition, so the move must reach the
        // sphere at once and not wait for the simulation. 300 and 700 are exact in float and
        // double, which is why plain equality works.
        const dReal* sphere = dGeomGetPosition(o->Physics()->Geom());
        EXPECT_EQ(sphere[0], to.x);
        EXPECT_EQ(sphere[1], to.y);
        EXPECT_EQ(o->GetSprite()->position.x, to.x);
        EXPECT_EQ(o->GetSprite()->position.y, to.y);

        player.HeroPosition = Vec3(300.0f, 0.0f, 0.0f);
        EXPECT_FALSE(o->Render()) << "the hero is far on y";
        // The distance is 300 on y and 2300 on x. The first placing had it the other way round,
        // 700 on y and 0 on x, and was not drawn.
        player.HeroPosition = Vec3(-2000.0f, 400.0f, 0.0f);
        EXPECT_TRUE(o->Render()) << "near on y, however far on x";

        EXPECT_FALSE(o->IsDead());
        o->Kill();
        EXPECT_TRUE(o->IsDead());
    }
}

}  // namespace
