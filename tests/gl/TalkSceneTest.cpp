// The friend's dialogue and the automatic crystal screen over a scene with the game's own art,
// drawn by the OpenGL device under Xvfb. BRINE_SHOT_DIR, when set, keeps the pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <vector>

#include "HarnessScene.h"
#include "base/Hooks.h"
#include "ui/hud/GameGUI.h"
#include "ui/screens/AutoCrystalMenu.h"
#include "ui/screens/FriendDialogue.h"
#include "world/creatures/Creature.h"
#include "world/creatures/Kinds.h"
#include "world/effects/FloatingText.h"
#include "world/level/Conversation.h"
#include "world/level/Level.h"

namespace {

// The test finds its choice by exact wording, so "Wait here for me." here and in the ClickOn call
// must stay the same. That choice is also the one expected to close the window.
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
        // A skip or fatal failure inside SetUpScene returns from that function alone, so it has to
        // be checked here before the rest touches the scene. TearDown still runs after this early
        // return.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        gHooks.OpenFriendDialogue = OpenFriendDialog;
        ui.player.LevelRunning = true;
        std::istringstream in(kTalk);
        // The text goes into slot 1, the number given to pal->conversationId below. The two must
        // agree for the click to open this talk.
        ui.objects.conversations.Get(1).Read(in);
        pal = new FriendPenguin(22.0f, 300.0f);
        ui.objects.entities.Add(pal);
        ApplyKindAppearance(*pal);
        // The home lies 100 units right of the scene's home, which is 100 pixels right of the
        // centre of an 800 by 600 picture. That is why the test clicks at (500, 300).
        pal->SetHome(Vec3(kSceneHome.x + 100.0f, kSceneHome.y, 0.0f));
        pal->conversationId = 1;
        CreateGameGUI();
        // The cursor is parked at this same point before each picture, so a moved cursor does not
        // add to the pixel differences.
        ui.MoveTo(300, 150);
        ui.Frames(3);
    }
    void TearDown() override {
        HarnessScene::TearDown();
        ui.objects.conversations.Clear();
        // Puts back the whole hook table, so the dialogue hook does not leak into later tests in
        // the same process.
        gHooks = saved;
    }
    // Pixels of the area whose red stands well above green and blue.
    static int Reddish(const std::vector<uint32_t>& p, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                // The stride is fixed at 800, so this works for pictures 800 pixels wide. x1 and
                // y1 are exclusive.
                uint32_t c = p[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)];
                int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
                // Red must beat both other channels by more than 60. 0xFFC83C28 is 200, 60, 40 and
                // counts, since 200 > 120 and 200 > 100. Yellow, 255, 255, 0, does not, because
                // green is as strong as red.
                n += r > g + 60 && r > b + 60 ? 1 : 0;
            }
        }
        return n;
    }

    // Copied while the fixture is constructed, which is before SetUp installs its own hook.
    Hooks saved = gHooks;
    FriendPenguin* pal = nullptr;
};

}  // namespace

TEST_F(TalkScene, TheFriendsDialogueAndTheCrystalScreenShowOverTheSea) {
    // Taken before the dialogue opens. Both later pictures are compared with this one, so it must
    // come first.
    const std::vector<uint32_t> bare = Picture("friend_waiting.png");
    ui.Click(500, 300);  // press and release on the friend
    ui.MoveTo(300, 150);
    ui.Frames(2);
    ASSERT_NE(CurrentFriendDialog, nullptr);
    const std::vector<uint32_t> talk = Picture("dialogue.png");
    // The limits are shares of the area compared: 83333 of 250000 pixels for the window, 2133 of
    // 6400 for the portrait and 10800 of 43200 for the choices. The two smaller areas catch a
    // window that opens without its contents.
    EXPECT_GT(Changed(bare, talk, 150, 50, 650, 550), 500 * 500 / 3) << "the window";
    EXPECT_GT(Changed(bare, talk, 160, 60, 240, 140), 80 * 80 / 3) << "the portrait";
    EXPECT_GT(Changed(bare, talk, 160, 400, 640, 490), 480 * 90 / 4) << "the choices";

    ASSERT_TRUE(ui.ClickOn("Wait here for me."));
    ui.Frames(2);
    ASSERT_EQ(CurrentFriendDialog, nullptr);

    ui.Click(760, 560);  // the gauge's dial
    ui.MoveTo(300, 150);
    ASSERT_TRUE(ui.ClickOn("Lava Mode"));
    // The drag starts above the meter and ends inside the area that Reddish counts below. A frame
    // runs after the press and another after the move, so that the screen sees the press, the
    // motion and the release as separate steps.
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
    // The box is 78 by 78, or 6084 pixels, and more than 1600 of them must be red. Comparing with
    // the bare sea would not tell a lava fill from another colour.
    EXPECT_GT(Reddish(crystals, 421, 311, 499, 389), 80 * 80 / 4) << "the meter filled red for lava";
}

namespace {

// The shipped home base, loaded as a level start loads it, with its friend Pip.
class HomeBaseTalk : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* game = std::getenv("BRINE_GAME_DIR");
        // The test needs level data that may not have been built, so its absence skips the test
        // instead of failing it.
        if (!game || !std::filesystem::exists(std::filesystem::path(game) / "Levels/HomeBase/data.map")) {
            GTEST_SKIP() << "no levels built";
        }
        ASSERT_TRUE(ui.Ready());
        std::error_code ec;
        // The level is loaded by a path relative to the working directory, so the built folder is
        // linked in there. The error code keeps a link that already exists from throwing; if the
        // levels truly cannot be reached, the load assertion in the test fails.
        std::filesystem::create_directory_symlink(std::filesystem::path(game) / "Levels", "Levels", ec);
        ASSERT_TRUE(StartPhysicsEngine());
        // Set only once the physics engine runs. TearDown then ends the world just when there is
        // one, and a skipped or failed SetUp leaves it alone.
        started = true;
        gHooks.OpenFriendDialogue = OpenFriendDialog;
    }
    void TearDown() override {
        gHooks = saved;
        if (!started) {
            return;
        }
        EndHarnessWorld(ui);
    }

    Hooks saved = gHooks;
    UiHarness ui{UiHarness::Screen::Window};
    bool started = false;
};

}  // namespace

TEST_F(HomeBaseTalk, PipTalksWhenPressedAndReleasedOn) {
    ASSERT_TRUE(ui.objects.level.LoadOrSave("Levels\\HomeBase", false, 0, nullptr));
    FriendPenguin* pip = nullptr;
    ui.objects.entities.ForEach([&](Entity* e) {
        if (auto* f = dynamic_cast<FriendPenguin*>(e)) {
            // ForEach does not stop at a match, so with several friends the last one visited would
            // be kept.
            pip = f;
        }
    });
    ASSERT_NE(pip, nullptr) << "the home base's friend";
    Creature* hero = ui.objects.level.hero;
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(pip->conversationId, 1);
    // The hero swims up to Pip, who sits at the screen centre's right.
    hero->SetPositionKeepHome(Vec3(pip->position.x - 100.0f, pip->position.y, 0.0f));
    // HeroPosition is a separate copy in the player state, so it is set by hand to match the place
    // the hero was just moved to.
    ui.player.HeroPosition = hero->position;
    CreateGameGUI();
    ui.app.Unpause();
    ui.MoveTo(300, 150);
    ui.Frames(3);
    // Measured after the frames have run, since either creature may have moved. World y grows
    // upwards and screen y downwards, hence the minus: an offset of (100, 20) gives a click at
    // (500, 280).
    const float dx = pip->position.x - hero->position.x, dy = pip->position.y - hero->position.y;
    ui.Click(400 + static_cast<int>(dx), 300 - static_cast<int>(dy));
    ui.MoveTo(300, 150);
    ui.Frames(2);
    ASSERT_NE(CurrentFriendDialog, nullptr);
    const FrameRecord& f = ui.Frame();
    EXPECT_NE(f.FindText("You came for me! The clam snapped shut behind me and I could not get out."),
              nullptr);
    if (const char* dir = std::getenv("BRINE_SHOT_DIR")) {
        EXPECT_TRUE(ui.Capture((std::filesystem::path(dir) / "dialogue-homebase.png").string()));
        ui.Frames(2);
    }
    // The order of the choices matters: this reply hands over the charm and leads to the choice
    // that starts the quest.
    ASSERT_TRUE(ui.ClickOn("Who are you?"));
    ui.Frames(2);
    EXPECT_EQ(ui.player.CharmSlots[1], 1) << "Pip's gift of ice breath";
    ASSERT_TRUE(ui.ClickOn("I will look for the hidden pool."));
    ui.Frames(2);
    // Asserted, not just expected, because the next lines read Quests[0].
    ASSERT_EQ(ui.player.QuestCount, 1);
    EXPECT_STREQ(ui.player.Quests[0].Name, "The Hidden Pool");
    EXPECT_EQ(ui.player.Quests[0].Id, 2);
    EXPECT_FALSE(ui.app.IsPaused());
}

namespace {

class SpeechScene : public HarnessScene {
  protected:
    void SetUp() override { SetUpScene("Textures/GUI/bubblecloud.png", true); }
    // Keeps the last FloatingText visited, so "newest" relies on the list being walked in the
    // order of adding. Returns null when there is none.
    FloatingText* Newest() {
        FloatingText* newest = nullptr;
        ui.objects.entities.ForEach([&](Entity* e) {
            if (auto* t = dynamic_cast<FloatingText*>(e)) {
                newest = t;
            }
        });
        return newest;
    }
};

// The cloud's body fills 244 of its cell's 256 columns; a line must sit inside it with room to
// spare at either end, however long it is.
TEST_F(SpeechScene, TheHerosSpeechCloudHoldsHisWholeLine) {
    const char* const lines[] = {"Treasure!!", "Ouch! That Hurts!", "Collect more Fire Shards",
                                 "Be Glad You're in God Mode!", "I need some warmth first!"};
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        HeroSay(line, 0, true);
        FloatingText* t = Newest();
        ASSERT_NE(t, nullptr);
        // Confirms that the cloud found belongs to this line and is not left over from an earlier
        // one.
        ASSERT_EQ(t->Text(), line);
        ASSERT_NE(t->GetSprite(), nullptr);
        int width = 0, height = 0;
        ui.renderer->MeasureText(0, line, &width, &height);
        // A failed measurement would leave the width at 0 and let the check below pass without
        // proving anything.
        ASSERT_GT(width, 40);
        // With a halfWidth of 128 the sprite is 256 wide and its body 244, which holds text up to
        // 212 pixels with 16 to spare at either end.
        const float body = t->GetSprite()->halfWidth * 2.0f * 244.0f / 256.0f;
        EXPECT_GE(body, static_cast<float>(width) + 2.0f * 16.0f) << "text " << width << " px";
        t->Kill();
    }
    // The line with the most characters, 27, is the one kept as a picture.
    HeroSay(lines[3], 0, true);
    ui.Frames(2);
    Picture("speech_cloud.png");
}

}  // namespace
