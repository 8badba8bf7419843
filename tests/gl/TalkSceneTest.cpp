// The friend's dialogue and the automatic crystal screen over a scene with the game's own art,
// drawn by the OpenGL device under Xvfb. BRINE_SHOT_DIR, when set, keeps the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "base/Hooks.h"
#include "render/AnimationSheet.h"
#include "render/Camera.h"
#include "render/Renderer.h"
#include "render/Sprite.h"
#include "support/UiHarness.h"
#include "ui/hud/GameGUI.h"
#include "ui/screens/AutoCrystalMenu.h"
#include "ui/screens/FriendDialogue.h"
#include "world/EntityManager.h"
#include "world/PhysicsWorld.h"
#include "world/creatures/Creature.h"
#include "world/creatures/Kinds.h"
#include "world/level/Conversation.h"

namespace fs = std::filesystem;

namespace {

const Vec3 kHome(3000, 3000, 0);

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

class TalkScene : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* game = std::getenv("BRINE_GAME_DIR");
        if (!game || !fs::exists(fs::path(game) / "Textures/GUI/friendmenu.png")) {
            GTEST_SKIP() << "no game art built";
        }
        ASSERT_TRUE(ui.Ready());
        saved = gHooks;
        gHooks.OpenFriendDialogue = OpenFriendDialog;
        ASSERT_TRUE(StartPhysicsEngine());
        ASSERT_TRUE(ui.objects.physics.Init());
        EntityManager& manager = ui.objects.entities;
        hero = manager.CreatePlayer(33.0f);
        hero->isHero = true;
        hero->SetTexture(GetSheet("Textures/creatures/dolphinsprite.tga", 8, 8, false));
        hero->GetSprite()->turned = true;
        hero->GetSprite()->SetFrame(0, false);
        CreateCamera(ui.app.camera, 800, 600);
        ActiveCamera = ui.app.camera;
        hero->SetCamera(ui.app.camera);
        ui.player.Hero = hero;
        ui.app.hero = hero;
        hero->SetPositionKeepHome(kHome);
        ui.player.HeroPosition = hero->position;
        ui.player.LevelRunning = true;
        ui.renderer->UpdateBackdrop(Vec3(0, 0, 0), 0.0f, 0.0f);
        ui.renderer->SetTintColor(0x3C82B4);
        std::istringstream in(kTalk);
        ui.objects.conversations.Get(1).Read(in);
        pal = new FriendPenguin(22.0f, 300.0f);
        manager.Add(pal);
        ApplyKindAppearance(*pal);
        pal->SetHome(Vec3(kHome.x + 100.0f, kHome.y, 0.0f));
        pal->conversationId = 1;
        CreateGameGUI();
        ui.MoveTo(300, 150);
        ui.Frames(3);
    }
    void TearDown() override {
        if (!ui.Ready()) {
            return;
        }
        DeleteGameGUI();
        ui.menus.DeleteAll();
        ui.objects.entities.DeleteAll();
        ui.objects.conversations.Clear();
        ui.objects.physics.Destroy();
        StopPhysicsEngine();
        ActiveCamera = nullptr;
        delete ui.app.camera;
        ui.app.camera = nullptr;
        ui.app.hero = nullptr;
        ui.player.Hero = nullptr;
        gHooks = saved;
    }
    std::vector<uint32_t> Picture(const char* name) {
        std::vector<uint32_t> argb;
        int w = 0, h = 0;
        ui.renderer->CaptureNextPresent();
        ui.Frames(2);
        EXPECT_TRUE(ui.renderer->TakeCapture(argb, w, h));
        argb.resize(800 * 600);
        if (const char* dir = std::getenv("BRINE_SHOT_DIR")) {
            EXPECT_TRUE(ui.Capture((fs::path(dir) / name).string()));
        }
        return argb;
    }
    static int Changed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int x0, int y0, int x1,
                       int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                size_t i = static_cast<size_t>(y) * 800 + static_cast<size_t>(x);
                n += a[i] != b[i] ? 1 : 0;
            }
        }
        return n;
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

    Hooks saved;
    UiHarness ui{UiHarness::Screen::Window};
    Creature* hero = nullptr;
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
