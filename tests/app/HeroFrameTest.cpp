// The frame's part in the hero's swim: the rules twice a frame, the camera on the hero and the
// hero drawn by itself.
#include <gtest/gtest.h>

#include <memory>

#include "app/Application.h"
#include "base/Timer.h"
#include "platform/api/Clock.h"
#include "render/AnimationSheet.h"
#include "render/Camera.h"
#include "render/Sprite.h"
#include "support/ProgramFixture.h"
#include "world/PhysicsWorld.h"
#include "world/PlayerState.h"
#include "world/creatures/Creature.h"

namespace {

// The test body runs only if SetUp got through: a fatal failure there makes gtest skip it but
// still call TearDown.
class HeroFrame : public WithProgramObjects {
  protected:
    void SetUp() override {
        // The engine is started before the world that needs it, and TearDown takes them down in
        // reverse.
        ASSERT_TRUE(StartPhysicsEngine());
        ASSERT_TRUE(world.Init());
        app.timer = &timer;
    }
    void TearDown() override {
        // The timer belongs to this fixture and is destroyed before the base's objects, so the
        // application must let go of it first.
        app.timer = nullptr;
        // The camera test makes its hero with a bare new, so the fixture frees it, while the
        // physics world still stands.
        delete gPlayerState->Hero;
        world.Destroy();
        StopPhysicsEngine();
    }
    void RunFrame(double seconds) {
        // The clock moves first, so that the frame finds these seconds as its delta.
        fakes.clock.Advance(seconds);
        app.RunFrame();
    }

    Application& app = objects.app;
    Timer timer;
    PhysicsWorld world;
};

struct TwiceCase {
    const char* name;
    bool paused;
    double delta;
    float cooldownAfter;
};

TEST_F(HeroFrame, TheRulesRunTwiceInEveryUnpausedFrameWithTheWholeDelta) {
    const TwiceCase cases[] = {
        {"a frame with a step", false, 0.03, 1.0f - 2 * 0.03f},
        {"a frame too short for a step", false, 0.01, 1.0f - 2 * 0.01f},
        {"a paused frame", true, 0.03, 1.0f},
    };
    for (const TwiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A frame of zero seconds settles the timer on the present clock. The cooldown and the
        // request are set after it, or its own run of the rules would use them up.
        RunFrame(0.0);
        gPlayerState->CharmCooldown = 1.0f;
        gPlayerState->MoveRequest = true;
        if (c.paused) {
            app.Pause();
        }
        RunFrame(c.delta);
        EXPECT_NEAR(gPlayerState->CharmCooldown, c.cooldownAfter, 1e-5f);
        EXPECT_EQ(gPlayerState->MoveRequest, c.paused) << "the requests are used up by the rules";
        // Also called for the cases that never paused, so each case starts unpaused.
        app.Unpause();
    }
}

TEST_F(HeroFrame, TheCameraFollowsTheHeroAndTheHeroIsDrawnWhileTheLevelRuns) {
    AnimationSheet sheet;
    sheet.columns = sheet.rows = 8;
    sheet.frameCount = 64;
    sheet.frames.resize(64);
    sheet.cellWidth = sheet.cellHeight = 128.0f;
    Camera camera;
    camera.Init(800, 600);
    auto* hero = new Creature(33.0f);
    hero->isHero = true;
    hero->SetTexture(&sheet);
    hero->SetCamera(&camera);
    hero->SetPositionKeepHome(Vec3(1500, 900, 0));
    gPlayerState->Hero = hero;

    RunFrame(0.02);
    EXPECT_FLOAT_EQ(camera.centre.x, 1500.0f);
    EXPECT_FLOAT_EQ(camera.centre.y, 900.0f);
    EXPECT_FLOAT_EQ(gPlayerState->HeroPosition.x, 1500.0f);
    EXPECT_FLOAT_EQ(hero->GetSprite()->position.x, 1500.0f) << "drawn at its place";

    hero->SetPositionKeepHome(Vec3(1600, 950, 0));
    // With the level stopped the camera still moves to 1600, while the sprite keeps 1500, the
    // place of its last drawing.
    gPlayerState->LevelRunning = false;
    RunFrame(0.02);
    EXPECT_FLOAT_EQ(camera.centre.x, 1600.0f);
    EXPECT_FLOAT_EQ(hero->GetSprite()->position.x, 1500.0f) << "not drawn on the title backdrop";
}

}  // namespace
