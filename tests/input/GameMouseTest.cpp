#include "InputFixture.h"
#include "app/Application.h"
#include "app/GameMouse.h"
#include "support/TempFolder.h"

namespace {

class RecordingHero : public HeroMouseControl {
  public:
    bool IsCasting() const override { return casting; }
    bool IsDragging() const override { return dragging; }
    void RequestMove() override { ++moves; }
    void RequestForceMove() override { ++forceMoves; }
    void UseCharm() override { ++charms; }
    bool casting = false, dragging = false;
    int moves = 0, forceMoves = 0, charms = 0;
};

class GameMouse : public InputFixture {
  protected:
    void SetUp() override {
        InputFixture::SetUp();
        gHeroMouseControl = &hero;
        app.EnableGameMouse(true);
    }
    void TearDown() override {
        gHeroMouseControl = nullptr;
        InputFixture::TearDown();
    }
    void Dispatch(bool left, bool right) {
        fake.mouse.buttons[0] = left ? 0x80 : 0;
        fake.mouse.buttons[1] = right ? 0x80 : 0;
        input.Update();
        app.DispatchGameMouse();
    }
    TempFolder folder;
    Application app;
    RecordingHero hero;
};

TEST_F(GameMouse, LeftButtonSwimsAndCastingForcesTheMove) {
    Dispatch(true, false);
    EXPECT_EQ(hero.moves, 1);
    EXPECT_EQ(hero.forceMoves, 0);
    hero.casting = true;
    Dispatch(true, false);
    EXPECT_EQ(hero.moves, 1);
    EXPECT_EQ(hero.forceMoves, 1);
    // Not held: the up handler forces the move every frame.
    hero.casting = false;
    Dispatch(false, false);
    Dispatch(false, false);
    EXPECT_EQ(hero.forceMoves, 3);
    EXPECT_EQ(hero.charms, 0);
}

TEST_F(GameMouse, RightButtonCastsEveryFrameUnlessDragging) {
    Dispatch(false, true);
    Dispatch(false, true);
    EXPECT_EQ(hero.charms, 2);
    EXPECT_EQ(hero.moves, 2);
    hero.dragging = true;
    Dispatch(false, true);
    EXPECT_EQ(hero.charms, 2);
    EXPECT_EQ(hero.moves, 2);
}

TEST_F(GameMouse, PausedHandlersDoNothing) {
    app.paused = true;
    Dispatch(true, true);
    Dispatch(false, false);
    EXPECT_EQ(hero.moves + hero.forceMoves + hero.charms, 0);
}

TEST_F(GameMouse, DisabledSlotsRunNoHandlerButKeepTheClickJudgement) {
    app.EnableGameMouse(false);
    EXPECT_FALSE(app.gameMouseEnabled);
    EXPECT_EQ(app.onLeftHeld, nullptr);
    Dispatch(true, true);
    Dispatch(false, false);
    EXPECT_EQ(hero.moves + hero.forceMoves + hero.charms, 0);

    static int clicks = 0;
    clicks = 0;
    app.onLeftClick = [](Application&) { ++clicks; };
    Dispatch(true, false);
    Dispatch(false, false);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
