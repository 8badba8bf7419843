/*
 * Runs the whole program object on recorded drivers, from Init through fixed steps and frames to
 * Shutdown, and looks at the global entity manager, player state and physics world that it wires
 * up. The second test goes through GameMain and then restarts the physics engine in the same
 * process.
 */
#include <gtest/gtest.h>

#include "WorldFixtures.h"
#include "app/Program.h"
#include "app/Window.h"
#include "platform/api/Shell.h"
#include "platform/record/ScriptedShell.h"
#include "support/ProgramFixture.h"
#include "world/creatures/Creature.h"

namespace {

class GameRun : public OnRecordDrivers {};

TEST_F(GameRun, StepsMoveEntitiesAndShutdownFreesTheWorld) {
    ProgramObjects objects(drivers);
    EXPECT_EQ(gEntityManager, &objects.entities);
    EXPECT_EQ(gPhysicsWorld, &objects.physics);
    ASSERT_TRUE(objects.app.Init());
    // The title's level built the world and its hero; the steps run in that world.
    ASSERT_TRUE(objects.physics.IsActive());
    ASSERT_NE(gPlayerState->Hero, nullptr);
    auto* ball = new Ball();
    ball->phys->SetLinearVelocity(Vec3(60, 0, 0));
    gEntityManager->Add(ball);

    // 0.03 s holds one step of 0.016666 s, with the rest too short for a second. At 60 units a
    // second the ball moves about 1 unit.
    EXPECT_EQ(objects.app.RunFixedSteps(0.03f), 1);
    EXPECT_EQ(ball->updates, 1);
    Vec3 p;
    ball->phys->GetPosition(p);
    EXPECT_NEAR(p.x, 60 * 0.016666f, 1e-4f);

    objects.app.RunFrame();
    EXPECT_EQ(ball->renders, 1) << "drawn by the probes around the origin";
    ball->Place(Vec3(2000, 2000, 0));
    gPlayerState->Hero->SetPositionKeepHome(ball->position);
    objects.app.RunFrame();
    EXPECT_EQ(ball->renders, 1) << "the probes were still at the last frame's hero position";
    objects.app.RunFrame();
    EXPECT_EQ(ball->renders, 2);

    objects.app.Shutdown();
    EXPECT_EQ(gEntityManager->Count(), 0u);
    EXPECT_FALSE(objects.physics.IsActive());
    EXPECT_FALSE(PhysicsEngineStarted());
}

TEST_F(GameRun, AStartAndQuitExitsCleanly) {
    ProgramObjects objects(drivers);
    plat::ScriptedShell shell;
    shell.Queue(plat::EventType::Quit);
    EXPECT_EQ(GameMain(objects.app, shell), 0);
    EXPECT_FALSE(PhysicsEngineStarted());
    // The level loader's order, after a run has already shut the engine once.
    ASSERT_TRUE(StartPhysicsEngine());
    objects.physics.Destroy();
    ASSERT_TRUE(objects.physics.Init());
    // Entities own physics bodies, so they are deleted while the world still exists, before
    // Destroy.
    gEntityManager->Add(new Ball());
    gEntityManager->DeleteAll();
    objects.physics.Destroy();
    ASSERT_TRUE(objects.physics.Init());
    // No Destroy comes first here: stopping the engine must itself leave the world inactive.
    StopPhysicsEngine();
    EXPECT_FALSE(objects.physics.IsActive());
}

}  // namespace
