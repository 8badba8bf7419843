// The friend's dialogue and the automatic crystal screen over a scene with the game's own art,
// drawn by the OpenGL device under Xvfb. BRINE_SHOT_DIR, when set, keeps the pictures.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "HarnessScene.h"
#include "base/Hooks.h"
#include "ui/hud/GameGUI.h"
#include "ui/screens/AutoCrystalMenu.h"
#include "ui/screens/FriendDialogue.h"
#include "world/creatures/Kinds.h"
#include "world/level/Conversation.h"

namespace {

const char* const kTalk =
    "h 1 sYou came for me! The clam snapped shut behind me and I could not get out.\n"
    "c 2 sWho are you?\n"
    "c 0 fSwim with me, Pip!\n"
    "c 0 hWait here for me.\n"
    "h 2 sI am Pip, and this reef is our home.\n"
    "c 0 qI will find the way onward.\n"
    "sThe Way Onward\n"
    "1 sRide the great whirlpool out to the Kelp Shallows.\n"
    "p 0 sTextures/GUI/portrait_penguin.png\n"
    "x\n";

class TalkScene : public HarnessScene {
  protected:
    void SetUp() override {
        SetUpScene("Textures/GUI/friendmenu.png");
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        gHooks.OpenFriendDialogue = OpenFriendDialog;
        ui.player.LevelRunning = true;
        std::istringstream in(kTalk);
        ui.objects.conversations.Get(1).Read(in);
        pal = new FriendPenguin(22.0f, 300.0f);
        ui.objects.entities.Add(pal);
        ApplyKindAppearance(*pal);
        pal->SetHome(Vec3(kSceneHome.x + 100.0f, kSceneHome.y, 0.0f));
        pal->conversationId = 1;
        CreateGameGUI();
        ui.MoveTo(300, 150);
        ui.Frames(3);
    }
    void TearDown() override {
        HarnessScene::TearDown();
        ui.objects.conversations.Clear();
        gHooks = saved;
    }
    // Pixels of the area whose red stands well above green and blue.
    static int Reddish(const std::vector<uint32_t>& p, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                uint32_t c = p[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)];
                int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
                n += r > g + 60 && r > b + 60 ? 1 : 0;
            }
        }
        return n;
    }

    Hooks saved = gHooks;
    FriendPenguin* pal = nullptr;
};

}  // namespace

TEST_F(TalkScene, TheFriendsDialogueAndTheCrystalScreenShowOverTheSea) {
    const std::vector<uint32_t> bare = Picture("friend_waiting.png");
    ui.Click(500, 300);  // press and release on the friend
    ui.MoveTo(300, 150);
    ui.Frames(2);
    ASSERT_NE(CurrentFriendDialog, nullptr);
    const std::vector<uint32_t> talk = Picture("dialogue.png");
    EXPECT_GT(Changed(bare, talk, 150, 50, 650, 550), 500 * 500 / 3) << "the window";
    EXPECT_GT(Changed(bare, talk, 160, 60, 240, 140), 80 * 80 / 3) << "the portrait";
    EXPECT_GT(Changed(bare, talk, 160, 400, 640, 490), 480 * 90 / 4) << "the choices";

    ASSERT_TRUE(ui.ClickOn("Wait here for me."));
    ui.Frames(2);
    ASSERT_EQ(CurrentFriendDialog, nullptr);

    ui.Click(760, 560);  // the gauge's dial
    ui.MoveTo(300, 150);
    ASSERT_TRUE(ui.ClickOn("Lava Mode"));
    ui.MoveTo(460, 290);
    ui.Hold();
    ui.Frame();
    ui.MoveTo(460, 340);
    ui.Frame();
    ui.Free();
    ui.MoveTo(300, 150);
    ui.Frames(2);
    EXPECT_EQ(ui.player.AutoConsumeMode, 1);
    const std::vector<uint32_t> crystals = Picture("auto-crystal.png");
    EXPECT_GT(Changed(bare, crystals, 250, 150, 550, 450), 300 * 300 / 3) << "the screen";
    EXPECT_GT(Reddish(crystals, 421, 311, 499, 389), 80 * 80 / 4) << "the meter filled red for lava";
}
