/*
 * Exercises the physics world on top of the ODE engine: starting and stopping, contacts, probes,
 * parking, and changes made from inside callbacks. The plain TEST cases start the engine or build
 * the world themselves, because they check those very steps, while the TEST_F cases get a ready
 * world and manager from the fixture. A Ball is the entity used throughout; it counts its touches
 * and renders, and its answer says whether it wants a contact. Small subclasses of Ball misbehave
 * inside OnCollide or Render to check that their changes are held back until it is possible to
 * apply them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "WorldFixtures.h"
#include "base/Random.h"
#include "platform/api/Debug.h"

namespace {

TEST(PhysicsEngine, WorldsRebuildAndRefuseMisuse) {
    std::vector<std::string> lines;
    plat::CaptureDebugOutput(&lines);
    PhysicsWorld world;
    EXPECT_FALSE(world.Init()) << "the engine is not started";
    ASSERT_TRUE(StartPhysicsEngine());
    EXPECT_TRUE(StartPhysicsEngine());
    // Destroying a world that was never built is allowed, and Init still works afterwards.
    world.Destroy();
    ASSERT_TRUE(world.Init());
    EXPECT_EQ(gPhysicsWorld, &world);
    EXPECT_NE(DynamicSpace, nullptr);
    EXPECT_FALSE(world.Init());
    {
        // Goes out of scope before the next check, so its destructor must leave the first world's
        // global pointer and spaces alone.
        PhysicsWorld other;
        EXPECT_FALSE(other.Init()) << "the spaces are program-wide";
    }
    EXPECT_EQ(gPhysicsWorld, &world);
    // Parked bodies count as live here: probeSolid is parked and is still one of the three.
    EXPECT_EQ(world.LiveBodyCount(), 3u) << "the three probes";
    EXPECT_TRUE(world.probeSolid->IsParked());
    EXPECT_EQ(dGeomSphereGetRadius(world.probeDynamic->Geom()), 500.0);
    world.Destroy();
    EXPECT_FALSE(world.IsActive());
    EXPECT_EQ(DynamicSpace, nullptr);
    world.Destroy();
    ASSERT_TRUE(world.Init());
    {
        // The inner scope frees the ball before its world is destroyed. At speed 10 one step moves
        // it about 0.17, hence the limit of 0.1.
        Ball ball;
        ball.phys->SetLinearVelocity(Vec3(10, 0, 0));
        world.Step(0.016666f);
        EXPECT_GT(dBodyGetPosition(ball.phys->OdeBody())[0], 0.1);
    }
    world.Destroy();
    StopPhysicsEngine();
    StopPhysicsEngine();
    EXPECT_FALSE(PhysicsEngineStarted());
    plat::CaptureDebugOutput(nullptr);
}

// Creating the body and the three calls on it must together write a single debug line, not one for
// each call.
TEST(PhysicsEngine, ABodyWithNoWorldStaysEmpty) {
    std::vector<std::string> lines;
    plat::CaptureDebugOutput(&lines);
    {
        Ball ball;
        EXPECT_EQ(ball.phys->Geom(), nullptr);
        ball.phys->SetParked(true);
        ball.phys->SetRadius(3.0f);
        ball.phys->SetPosition(Vec3(1, 2, 3));
    }
    plat::CaptureDebugOutput(nullptr);
    EXPECT_EQ(lines.size(), 1u);
}

// The mover arrives at 100 and leaves the other way at 30, three tenths of its speed. The parked
// wall has to stay exactly where it was.
TEST_F(PhysicsTest, AMovingSphereBouncesOffAParkedOneAtThreeTenths) {
    Ball* wall = AddBall(Vec3(0, 0, 0), kCategoryScenery, kPhysicsKindScenery);
    wall->phys->SetParked(true);
    wall->answer = true;
    Ball* mover = AddBall(Vec3(40, 0, 0));
    mover->phys->SetLinearVelocity(Vec3(-100, 0, 0));
    Step(40);
    Vec3 v;
    mover->phys->GetLinearVelocity(v);
    EXPECT_NEAR(v.x, 30.0f, 1.0f);
    EXPECT_NEAR(v.y, 0.0f, 1e-3f);
    EXPECT_GT(wall->touches, 0);
    EXPECT_EQ(wall->lastOther, mover);
    EXPECT_EQ(mover->lastOther, wall);
    const dReal* at = dGeomGetPosition(wall->phys->Geom());
    EXPECT_EQ(at[0], 0.0) << "a parked geom is a static collider";
}

TEST_F(PhysicsTest, EitherSideAsksForContact) {
    struct Case {
        bool first, second, bounces;
    };
    for (Case c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.first << c.second);
        // Balls left over from the previous case would take part in this one.
        manager.DeleteAll();
        Ball* a = AddBall(Vec3(0, 100, 0));
        Ball* b = AddBall(Vec3(30, 100, 0));
        a->answer = c.first;
        b->answer = c.second;
        a->phys->SetLinearVelocity(Vec3(50, 0, 0));
        b->phys->SetLinearVelocity(Vec3(-50, 0, 0));
        Step(30);
        EXPECT_GT(a->touches, 0);
        // Equal counts show that a true answer from one side does not skip the question to the
        // other.
        EXPECT_EQ(a->touches, b->touches) << "both are asked at every touch";
        if (c.bounces) {
            EXPECT_LT(a->position.x, b->position.x);
        } else {
            // They start 30 apart at equal speeds, so their order along x flips once each has
            // covered more than 15.
            EXPECT_GT(a->position.x, b->position.x) << "they passed through each other";
        }
    }
}

TEST_F(PhysicsTest, DecorationNeverCollidesAndSolidSceneryIgnoresItself) {
    Ball* decor = AddBall(Vec3(0, 0, 0), kCategoryScenery, kPhysicsKindScenery, true);
    decor->phys->SetParked(true);
    decor->answer = true;
    Ball* rock = AddBall(Vec3(5, 0, 0), kCategoryScenery, kPhysicsKindScenery);
    rock->phys->SetParked(true);
    Ball* rock2 = AddBall(Vec3(8, 0, 0), kCategoryScenery, kPhysicsKindScenery);
    rock2->phys->SetParked(true);
    Ball* mover = AddBall(Vec3(-200, 0, 0));
    mover->phys->SetLinearVelocity(Vec3(0, 0, 0));
    // Puts the mover on top of the decoration and both rocks at once. Three steps then give the
    // rock exactly three touches, so neither rock2 nor the decoration has added one.
    mover->Place(Vec3(0, 0, 0));
    Step(3);
    EXPECT_EQ(decor->touches, 0);
    EXPECT_EQ(rock->touches, 3) << "the mover touches the rock once a step";
    EXPECT_EQ(rock->lastOther, mover);
    EXPECT_EQ(world.RenderNearby(), 4) << "decoration is still drawn";
    EXPECT_EQ(decor->renders, 1);
}

TEST_F(PhysicsTest, TheProbesFindWhatIsNearTheHeroOfTheLastFrame) {
    world.MoveProbes(Vec3(1000, 1000, 0));
    Ball* above = AddBall(Vec3(1000, 1490, 0));
    Ball* aside = AddBall(Vec3(1600, 1000, 0));
    Ball* rock = AddBall(Vec3(1300, 700, 0), kCategoryScenery, kPhysicsKindScenery);
    rock->phys->SetParked(true);
    rock->drawAnswer = false;
    Ball* decor = AddBall(Vec3(700, 1300, 0), kCategoryScenery, kPhysicsKindScenery, true);
    decor->phys->SetParked(true);
    // Three balls are drawn but only two are counted, because the rock's Render answers false.
    // With a probe radius of 500, above at 490 is in reach, the rock and the decoration are about
    // 424 away, and aside at 600 is out.
    EXPECT_EQ(world.RenderNearby(), 2);
    EXPECT_EQ(above->renders, 1);
    EXPECT_EQ(aside->renders, 0);
    EXPECT_EQ(rock->renders, 1);
    EXPECT_EQ(decor->renders, 1);
    world.MoveProbes(Vec3(1600, 1000, 0));
    world.RenderNearby();
    EXPECT_EQ(aside->renders, 1);
    EXPECT_EQ(above->renders, 1) << "600 to the side is outside the probe's box";
    EXPECT_EQ(above->touches, 0) << "the probes carry no entity";
}

TEST_F(PhysicsTest, BadValuesNeverReachTheEngine) {
    std::vector<std::string> lines;
    plat::CaptureDebugOutput(&lines);
    Ball* b = AddBall(Vec3(10, 10, 0));
    float nan = std::numeric_limits<float>::quiet_NaN();
    float inf = std::numeric_limits<float>::infinity();
    b->phys->SetLinearVelocity(Vec3(nan, 0, 0));
    b->phys->AddForce(Vec3(0, inf, 0));
    b->phys->SetPosition(Vec3(0, 0, nan));
    b->phys->MoveParked(Vec3(nan, 0, 0));
    b->phys->SetMassScale(0.0f);
    b->phys->SetMassScale(-2.0f);
    b->phys->SetMassScale(nan);
    b->phys->SetRadius(-4.0f);
    EXPECT_EQ(dGeomSphereGetRadius(b->phys->Geom()), 0.0);
    b->phys->SetRadius(nan);
    EXPECT_EQ(dGeomSphereGetRadius(b->phys->Geom()), 0.0);
    Step(2);
    EXPECT_EQ(b->position.x, 10.0f);
    // The four calls with a bad velocity, force or position share one line, each refused scale
    // writes its own, and the two bad radii become 0 without any.
    EXPECT_EQ(lines.size(), 4u) << "one line for the body's bad numbers, three for the scales";
    b->phys->SetMassScale(2.0f);
    // The mass is that of a sphere of radius 1 and density 5, about 20.94, doubled by the scale.
    // It does not follow the geom's radius, which is 0 by now.
    EXPECT_DOUBLE_EQ(b->phys->Mass().mass, 2.0 * 5.0 * 4.0 / 3.0 * M_PI);
    plat::CaptureDebugOutput(nullptr);
}

TEST_F(PhysicsTest, ParkingTwiceOrUnparkingALiveBodyChangesNothing) {
    Ball* b = AddBall(Vec3(50, 60, 0));
    // Kept to show that unparking a live body leaves the same ODE body in place instead of making
    // a new one.
    dBodyID live = b->phys->OdeBody();
    b->phys->SetParked(false);
    EXPECT_EQ(b->phys->OdeBody(), live);
    b->phys->SetParked(true);
    b->phys->SetParked(true);
    EXPECT_TRUE(b->phys->IsParked());
    Vec3 out(1, 2, 3);
    b->phys->GetPosition(out);
    EXPECT_EQ(out.x, 1.0f) << "a parked body reports nothing";
    b->phys->SetLinearVelocity(Vec3(5, 0, 0));
    // A scale set while parked does not carry over: the mass after unparking is the plain one.
    b->phys->SetMassScale(3.0f);
    b->phys->SetParked(false);
    b->phys->GetPosition(out);
    EXPECT_EQ(out.x, 50.0f) << "unparking keeps the geom's place";
    EXPECT_EQ(out.y, 60.0f);
    // The body must point at its entity again after unparking, not just have its place back.
    EXPECT_EQ(dBodyGetData(b->phys->OdeBody()), b);
    EXPECT_DOUBLE_EQ(b->phys->Mass().mass, 5.0 * 4.0 / 3.0 * M_PI);
}

// Changes geoms from inside the collision and draw callbacks, which the engine forbids.
class Meddler : public Ball {
  public:
    using Ball::Ball;
    bool OnCollide(Entity* other) override {
        Ball::OnCollide(other);
        phys->SetRadius(8.0f);
        phys->MoveParked(Vec3(position.x, position.y + 1, 0));
        // A further touch must not replace the body, so it is created only on the first one.
        if (!made) {
            made = std::make_unique<PhysicsBody>();
            made->Create(0, false);
        }
        // Frees a body in the middle of the collision pass; the test sets it up beforehand.
        doomed.reset();
        if (parkOnTouch) {
            phys->SetParked(true);
        }
        return false;
    }
    bool Render() override {
        Ball::Render();
        phys->SetRadius(9.0f);
        return true;
    }
    std::unique_ptr<PhysicsBody> made;
    std::unique_ptr<PhysicsBody> doomed;
    bool parkOnTouch = false;
};

TEST_F(PhysicsTest, GeomChangesInsideCallbacksWaitUntilTheSpacesAreFree) {
    auto* m = new Meddler();
    m->Place(Vec3(0, 0, 0));
    m->doomed = std::make_unique<PhysicsBody>();
    m->doomed->Create(0, false);
    m->parkOnTouch = true;
    manager.Add(m);
    AddBall(Vec3(3, 0, 0));
    Step(1);
    EXPECT_GT(m->touches, 0);
    // From here on each change asked for in OnCollide must have taken effect by the end of the
    // step: the new geom is in its space, the radius is 8, and the sphere is parked one unit up.
    ASSERT_NE(m->made, nullptr);
    EXPECT_EQ(dGeomGetSpace(m->made->Geom()), DynamicSpace);
    EXPECT_EQ(m->doomed, nullptr);
    EXPECT_EQ(dGeomSphereGetRadius(m->phys->Geom()), 8.0);
    EXPECT_TRUE(m->phys->IsParked());
    EXPECT_EQ(dGeomGetPosition(m->phys->Geom())[1], 1.0);
    EXPECT_GE(world.RenderNearby(), 1);
    EXPECT_EQ(dGeomSphereGetRadius(m->phys->Geom()), 9.0);
    // No check follows; the steps only have to run with the changed geoms in place.
    Step(2);
}

// Moves its parked sphere the way level objects do (unpark, place, park) when it is touched.
class Shifter : public Ball {
  public:
    using Ball::Ball;
    bool OnCollide(Entity* other) override {
        Ball::OnCollide(other);
        // The three calls depend on their order, so it must survive the wait. Parking without the
        // move in between would leave the geom at y 0 instead of 500.
        phys->SetParked(false);
        phys->SetPosition(Vec3(0, 500, 0));
        phys->SetParked(true);
        return false;
    }
};

TEST_F(PhysicsTest, AParkedObjectMovedInsideACallbackEndsWhereItWasSent) {
    auto* rock = new Shifter(kCategoryScenery, kPhysicsKindScenery);
    rock->Place(Vec3(0, 0, 0));
    rock->phys->SetParked(true);
    manager.Add(rock);
    AddBall(Vec3(3, 0, 0));
    Step(1);
    EXPECT_GT(rock->touches, 0);
    EXPECT_TRUE(rock->phys->IsParked());
    EXPECT_EQ(dGeomGetPosition(rock->phys->Geom())[1], 500.0);
}

// Owns an entity of its own and frees it on its first touch, in the middle of the collision.
class Host : public Ball {
  public:
    using Ball::Ball;
    bool OnCollide(Entity* other) override {
        Ball::OnCollide(other);
        // A touch by the rider itself must not free it, as it would then be destroyed during its
        // own collision.
        if (other != rider.get()) {
            rider.reset();
        }
        return false;
    }
    std::unique_ptr<Ball> rider;
};

TEST_F(PhysicsTest, AnEntityFreedDuringTheCollisionIsNeverAskedAgain) {
    auto* host = new Host();
    host->Place(Vec3(0, 0, 0));
    manager.Add(host);
    AddBall(Vec3(-3, 0, 0));
    // Owned by the host alone and never added to the manager, which would otherwise delete it a
    // second time.
    host->rider = std::make_unique<Ball>();
    host->rider->Place(Vec3(200, 0, 0));
    std::vector<Ball*> crowd;
    for (int i = 0; i < 6; ++i) {
        // Surrounds both the rider and the host with neighbours, so the step has pairs with the
        // rider to deal with around the moment the host frees it.
        crowd.push_back(AddBall(Vec3(200.0f + i, 1, 0)));
        AddBall(Vec3(static_cast<float>(i), 1, 0));
    }
    Step(2);
    EXPECT_EQ(host->rider, nullptr);
    for (Ball* b : crowd) {
        EXPECT_GT(b->touches, 0) << "the crowd still meets itself";
    }
}

TEST_F(PhysicsTest, DestroyingTheWorldFirstFreesTheBodiesOnce) {
    std::vector<std::string> lines;
    plat::CaptureDebugOutput(&lines);
    // The manager still owns this ball when the world goes, so its body outlives the world until
    // DeleteAll.
    AddBall(Vec3(1, 1, 0));
    world.Destroy();
    EXPECT_EQ(lines.size(), 1u);
    manager.DeleteAll();
    plat::CaptureDebugOutput(nullptr);
}

// Positions and ids of every moving body, hashed bit for bit.
uint64_t HashScene(EntityManager& manager) {
    // Each value is mixed in by xor and multiply, which makes the result depend on the order of
    // the entities as well as on their ids and positions.
    uint64_t h = 1469598103934665603ull;
    manager.ForEach([&](Entity* e) {
        // The cast is unchecked, so the manager may hold nothing but Balls here.
        auto* b = static_cast<Ball*>(e);
        if (b->phys->IsParked()) {
            return;
        }
        const dReal* p = dBodyGetPosition(b->phys->OdeBody());
        EXPECT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]) && p[2] == 0.0);
        h = (h ^ static_cast<uint64_t>(e->id)) * 1099511628211ull;
        for (int k = 0; k < 3; ++k) {
            uint64_t bits = 0;
            // Hashes the raw bits, so a difference in the last digit shows, and so does 0.0
            // against -0.0.
            std::memcpy(&bits, &p[k], sizeof bits);
            h = (h ^ bits) * 1099511628211ull;
        }
    });
    return h;
}

uint64_t RunScene() {
    PhysicsWorld world;
    EntityManager manager;
    EXPECT_TRUE(world.Init());
    // The same seed before every run gives both runs the same places and speeds.
    Random::SeedWith(1234);
    for (int i = 0; i < 300; ++i) {
        auto* b = new Ball();
        // Every third ball asks for no contact, so two of those pass through each other while all
        // other pairs bounce.
        b->answer = (i % 3) != 0;
        b->Place(
            Vec3(static_cast<float>(Random::Range(0, 1200)), static_cast<float>(Random::Range(0, 1200)), 0));
        b->phys->SetLinearVelocity(
            Vec3(static_cast<float>(Random::Range(-80, 80)), static_cast<float>(Random::Range(-80, 80)), 0));
        manager.Add(b);
    }
    for (int i = 0; i < 8; ++i) {
        auto* rock = new Ball(kCategoryScenery, kPhysicsKindScenery);
        rock->phys->SetRadius(60.0f);
        // The rocks form a row along y 600, 150 apart with radius 60, which leaves gaps of 30
        // between them.
        rock->Place(Vec3(150.0f * i, 600, 0));
        rock->phys->SetParked(true);
        rock->answer = true;
        manager.Add(rock);
    }
    for (int i = 0; i < 600; ++i) {
        manager.Update(0.016666f);
        world.Step(0.016666f);
    }
    // The hash needs the live bodies, so it comes before the cleanup. The world is then destroyed
    // so that the next run can build its own, as only one can be active.
    uint64_t h = HashScene(manager);
    manager.DeleteAll();
    world.Destroy();
    return h;
}

// Both runs share one engine start, so anything the first leaves behind that affects the second
// would change the hash. The two are compared only with each other, not with a stored value.
TEST(PhysicsDeterminism, TheSameSceneStepsTheSameWayTwice) {
    ASSERT_TRUE(StartPhysicsEngine());
    uint64_t first = RunScene();
    uint64_t second = RunScene();
    StopPhysicsEngine();
    EXPECT_EQ(first, second);
}

}  // namespace
