// The title, the home base with its intro, the pause menu, a level-end panel and the grotto, played
// with the mouse and drawn by the OpenGL device under Xvfb on the shipped levels.
// BRINE_SHOT_DIR, when set, keeps the pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "HarnessScene.h"
#include "render/Renderer.h"
#include "support/ShippedGame.h"

namespace fs = std::filesystem;

namespace {

class FlowScene : public OnShippedGame {
  protected:
    FlowScene() : OnShippedGame(UiHarness::Screen::Window) {}

    std::vector<uint32_t> Picture(const char* name) { return TakePicture(*ui, name); }
    static int Changed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int x0, int y0, int x1,
                       int y1) {
        return ChangedPixels(a, b, x0, y0, x1, y1);
    }
};

}  // namespace

TEST_F(FlowScene, EachScreenOfTheLevelFlowIsDrawnOverItsLevel) {
    ui->Frames(20);
    const std::vector<uint32_t> title = Picture("flow_title.png");

    Click("Play Game!");
    ui->Frames(10);
    const std::vector<uint32_t> intro = Picture("flow_homebase_intro.png");
    // The title's panels are gone and the intro panel sits in the middle.
    EXPECT_GT(Changed(title, intro, 200, 50, 600, 550), 40000);

    Click("PLAY!");
    ui->Frames(30);
    const std::vector<uint32_t> home = Picture("flow_homebase.png");
    EXPECT_GT(Changed(intro, home, 250, 150, 550, 450), 10000) << "the intro panel closed";

    PressEscape();
    const std::vector<uint32_t> pause = Picture("flow_pause.png");
    EXPECT_GT(Changed(home, pause, 200, 125, 600, 325), 30000) << "the pause panel";
    Click("Resume Game");

    ClickTheZoneTo("Levels\\Level1");
    ui->Frames(5);
    const std::vector<uint32_t> exitPanel = Picture("flow_level_end.png");
    EXPECT_TRUE(HasMenu("The great whirlpool carries you out to the Kelp Shallows."));
    Click("PLAY!");
    ui->Frames(10);
    const std::vector<uint32_t> level1 = Picture("flow_level1_intro.png");
    EXPECT_GT(Changed(exitPanel, level1, 0, 0, 800, 600), 100000) << "another level behind its intro";
    Click("PLAY!");

    SaveAndExit();
    Click("My Grotto");
    ui->Frames(10);
    Picture("flow_grotto_intro.png");
    Click("PLAY!");
    ui->Frames(30);
    const std::vector<uint32_t> grotto = Picture("flow_grotto.png");
    EXPECT_EQ(LevelPath(), "Levels\\Grotto");
    EXPECT_GT(Changed(home, grotto, 0, 0, 800, 600), 100000);
}
