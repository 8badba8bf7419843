// A friend's dialogue played through the interface: pressing and releasing on the friend, reading
// the node, clicking choices, quests into the player's log and out again through a zone.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/Hooks.h"
#include "render/Camera.h"
#include "support/UiHarness.h"
#include "ui/screens/FriendDialogue.h"
#include "world/EntityManager.h"
#include "world/PhysicsWorld.h"
#include "world/creatures/Kinds.h"
#include "world/level/Conversation.h"
#include "world/objects/TriggerZone.h"

namespace {

// Hero, camera centre and this point coincide, so it falls at 400,300 in the 800 by 600 view. The
// friend's home lies 100 further along x and so falls at 500,300, which is kFriendX and kFriendY.
// Move one of them and the clicks miss.
const Vec3 kHome(3000, 3000, 0);
// The friend swims 100 to the hero's right: on screen right of the centre.
constexpr int kFriendX = 500, kFriendY = 300;
// Ties the two sides together: Talk stores its text under this id by default, and SetUp gives the
// same id to the friend as its conversationId.
constexpr int kTalk = 5;

// Pip's greeting, a node with a one-shot charm gift and a quest, and a farewell without choices.
const char* const kConversation =
    "h 1 sHello! The clam shut me in.\n"
    "c 2 sWho are you?\n"
    "c 0 fSwim with me!\n"
    "c 0 hWait here.\n"
    "c 3 sGoodbye.\n"
    "h 2 rI am Pip. Take my charm.\n"
    "cICE_BREATH\n"
    "c 0 qI will find the way onward.\n"
    "sThe Way Onward\n"
    "7 sRide the great whirlpool out of the reef.\n"
    "c 1 sTell me again.\n"
    "h 3 sSee you soon.\n"
    "p 0 s\n"
    "x\n";

// The fixture builds a small live world around the harness: a physics world, a camera, one
// conversation and one friend next to the hero. Tests act through mouse clicks and read the result
// from drawn frames, the menus and the player's state.
class Dialogue : public ::testing::Test {
  protected:
    // Physics is running before the friend joins the entity manager, and TearDown takes the two
    // away in the opposite order. The closing frame runs with the cursor parked in a corner, so a
    // test begins with nothing hovered.
    void SetUp() override {
        ASSERT_TRUE(ui.Ready());
        // The hook table is global to the process. It is copied before the dialogue hook goes in
        // and put back in TearDown, or the hook would leak into tests that run later.
        saved = gHooks;
        gHooks.OpenFriendDialogue = OpenFriendDialog;
        ASSERT_TRUE(StartPhysicsEngine());
        ASSERT_TRUE(ui.objects.physics.Init());
        CreateCamera(ui.app.camera, 800, 600);
        ActiveCamera = ui.app.camera;
        ui.app.camera->CenterOn(kHome);
        ui.player.HeroPosition = kHome;
        ui.player.LevelRunning = true;
        Talk(kConversation);
        pal = new FriendPenguin(22.0f, 300.0f);
        ui.objects.entities.Add(pal);
        pal->SetHome(Vec3(kHome.x + 100.0f, kHome.y, 0.0f));
        pal->conversationId = kTalk;
        ui.MoveTo(5, 5);
        ui.Frame();
    }
    // The order matters. Menus go first, since an open dialogue looks its friend up in the world;
    // entities go while the physics world still exists; and ActiveCamera is cleared before the
    // camera it points to is deleted.
    void TearDown() override {
        ui.menus.DeleteAll();
        ui.objects.entities.DeleteAll();
        ui.objects.conversations.Clear();
        ui.objects.physics.Destroy();
        StopPhysicsEngine();
        ActiveCamera = nullptr;
        delete ui.app.camera;
        ui.app.camera = nullptr;
        gHooks = saved;
    }
    // Files a conversation under an id, an unused one as well as a known one. Calling it again for
    // kTalk relies on the new node 1 taking the place of the greeting that SetUp read.
    void Talk(const char* text, int id = kTalk) {
        std::istringstream in(text);
        ui.objects.conversations.Get(id).Read(in);
    }
    // Pressed and released on the friend, as a player opens its dialogue.
    void ClickFriend() {
        ui.Click(kFriendX, kFriendY);
        // The cursor leaves the friend once the click is done, so later frames are not drawn with
        // the friend still hovered.
        ui.MoveTo(5, 5);
        ui.Frame();
    }
    // This is not a passive look: it runs and draws one more frame, then searches that frame for
    // the text.
    bool Shows(const std::string& text) { return ui.Frame().FindText(text) != nullptr; }
    // A closed button can still be found until the manager reaps it, so finding it is not enough;
    // the closed flag tells the previous node's buttons from the current ones.
    bool HasButton(const std::string& label) {
        const MenuInfo* m = ui.FindMenu(label);
        return m && !m->closed;
    }
    // Clicks a choice and lets the manager reap the dialogue when it closed.
    void Choose(const std::string& label) {
        // A failed ASSERT leaves this helper but not the test that called it, so the menu dump is
        // printed here to explain the failures that follow.
        ASSERT_TRUE(ui.ClickOn(label)) << ui.DumpMenus();
        ui.Frames(2);
    }

    Hooks saved;
    UiHarness ui;
    // Owned by the entity manager once added, so no test deletes it, and it dangles as soon as the
    // manager lets the friend go.
    FriendPenguin* pal = nullptr;
};

}  // namespace

TEST_F(Dialogue, ClickingTheFriendOpensItsTalkAndAQuestGoesIntoTheLogUntilAZoneCompletesIt) {
    ClickFriend();
    ASSERT_NE(CurrentFriendDialog, nullptr) << "a press and release on the friend opens its dialogue";
    EXPECT_TRUE(ui.app.IsPaused());
    const FrameRecord& f = ui.Frame();
    const TextRecord* text = f.FindText("Hello! The clam shut me in.");
    ASSERT_NE(text, nullptr);
    // The dialogue's corner is at 150,50 and its text is inset by 37 and 130, which gives 187,180.
    EXPECT_FLOAT_EQ(text->x, 150.0f + 37.0f);
    EXPECT_FLOAT_EQ(text->y, 50.0f + 130.0f);
    EXPECT_EQ(text->wrapWidth, 390);
    // Node 1 of the conversation has four lines that start with c, hence four faces.
    EXPECT_EQ(f.QuadsWith("Textures\\GUI\\questoptions.png").size(), 4u) << "one face per choice";
    const MenuInfo* first = ui.FindMenu("Who are you?");
    ASSERT_NE(first, nullptr);
    // The first button starts 10 right of the dialogue's left edge and 350 below its top, and is
    // 480 wide, so it spans 160 to 640.
    EXPECT_EQ(first->left, 160);
    EXPECT_EQ(first->top, 400);
    EXPECT_EQ(first->right - first->left, 480);

    // The choice moves on and the buttons live long enough to be clicked: several frames go by.
    Choose("Who are you?");
    EXPECT_TRUE(Shows("I am Pip. Take my charm."));
    EXPECT_EQ(ui.player.CharmSlots[1], 1) << "the node's gift: ice breath into slot 1";
    EXPECT_TRUE(HasButton("I will find the way onward."));
    EXPECT_FALSE(HasButton("Who are you?"));
    EXPECT_TRUE(ui.app.IsPaused());

    // This choice names node 0 as its target, which ends the talk instead of moving on. The two
    // lines after it in the text supply the quest's name, its id 7 and its description.
    Choose("I will find the way onward.");
    EXPECT_EQ(CurrentFriendDialog, nullptr);
    EXPECT_FALSE(ui.app.IsPaused());
    EXPECT_FALSE(pal->dialogueOpened);
    EXPECT_EQ(pal->friendMode, 1) << "a quest leaves the friend waiting";
    ASSERT_EQ(ui.player.QuestCount, 1);
    EXPECT_STREQ(ui.player.Quests[0].Name, "The Way Onward");
    EXPECT_STREQ(ui.player.Quests[0].Text, "Ride the great whirlpool out of the reef.");
    EXPECT_EQ(ui.player.Quests[0].Id, 7);

    // The zone that completes it, with the hero inside.
    auto* zone = new TriggerZone(true, 1.0f);
    ui.objects.entities.Add(zone);
    zone->SetPosition(kHome);
    // Zone and hero share kHome, so their distance is 0, well inside the 300 range. The quest id
    // set next must equal the 7 in the log, as that is how the zone finds its quest.
    zone->SetFlags(kZoneHeroNear, 300.0f);
    zone->questId = 7;
    ui.Frames(30);
    EXPECT_EQ(ui.player.QuestCount, 0);
    // The id is remembered after the log entry has gone. Without that record the second talk below
    // could hand out the same quest again.
    EXPECT_EQ(ui.player.CompletedQuests.count(7), 1u);

    // Spoken to again: the gift is not given twice and the done quest is not taken again.
    ui.player.CharmSlots[1] = 10;
    ClickFriend();
    ASSERT_NE(CurrentFriendDialog, nullptr) << "the ending choice let the friend be spoken to again";
    Choose("Who are you?");
    // Slot 1 was set back to 10, the empty charm, before this talk. Still reading 10 shows that
    // the gift belongs to the first visit and does not depend on the slot being full.
    EXPECT_EQ(ui.player.CharmSlots[1], 10);
    Choose("I will find the way onward.");
    EXPECT_EQ(CurrentFriendDialog, nullptr) << "the talk still ends";
    EXPECT_EQ(ui.player.QuestCount, 0);
}

TEST_F(Dialogue, EveryEndingChoiceSetsTheFriendsWayAndLetsItBeSpokenToAgain) {
    Talk(
        "h 1 sWhat now?\n"
        "c 0 cCome along.\n"
        "c 0 fFollow me.\n"
        "c 0 hStay here.\n"
        "c 0 kOff you go.\n"
        "c 0 xBe free.\n"
        "x\n");
    struct Case {
        const char* choice;
        int mode;
    };
    // The rows stand in another order than the choices in the text, so a button has to be matched
    // by its label and not by its position.
    const Case cases[] = {
        {"Come along.", 0}, {"Stay here.", 1}, {"Follow me.", 0}, {"Off you go.", 2}, {"Be free.", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        // Starting from 1 makes a change to 0 or 2 visible. "Stay here." ends at the same 1, so
        // for that row the checks on closing carry the weight.
        pal->friendMode = 1;
        ClickFriend();
        ASSERT_NE(CurrentFriendDialog, nullptr);
        ASSERT_TRUE(pal->dialogueOpened);
        // Emptied in each round, so the delete message searched for below must come from this
        // dialogue and not from the one before.
        ui.debugLines.clear();
        Choose(c.choice);
        EXPECT_EQ(pal->friendMode, c.mode);
        EXPECT_FALSE(pal->dialogueOpened);
        EXPECT_FALSE(ui.app.IsPaused());
        EXPECT_EQ(CurrentFriendDialog, nullptr);
        EXPECT_TRUE(ui.menus.Registered().empty());
        bool said = false;
        for (const std::string& line : ui.debugLines) {
            said = said || line.find("Setting Delete flag on menu") != std::string::npos;
        }
        EXPECT_TRUE(said);
    }
}

TEST_F(Dialogue, OkOnANodeWithoutChoicesClosesAndTheFriendCanBeSpokenToAgain) {
    ClickFriend();
    Choose("Goodbye.");
    EXPECT_TRUE(Shows("See you soon."));
    // Node 3 has no line starting with c, so the dialogue offers Ok as the way out.
    ASSERT_TRUE(HasButton("Ok"));
    Choose("Ok");
    EXPECT_EQ(CurrentFriendDialog, nullptr);
    EXPECT_FALSE(ui.app.IsPaused());
    EXPECT_FALSE(pal->dialogueOpened);
    ClickFriend();
    EXPECT_NE(CurrentFriendDialog, nullptr) << "a second talk opens";
    EXPECT_TRUE(Shows("Hello! The clam shut me in.")) << "from the first node again";
}

TEST_F(Dialogue, AFriendWithoutAConversationOpensNothing) {
    struct Case {
        const char* name;
        int conversation;
    };
    // Id 9 exists but its text ends at once, which leaves a conversation with no nodes. Id -1 has
    // no entry whatever. The two take different paths to the same result: no menu, no pause and no
    // opened flag on the friend.
    Talk("x\n", 9);
    const Case cases[] = {{"an id the level has no conversation for", -1}, {"a conversation of no nodes", 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pal->conversationId = c.conversation;
        ClickFriend();
        EXPECT_EQ(CurrentFriendDialog, nullptr);
        EXPECT_FALSE(ui.app.IsPaused());
        EXPECT_TRUE(ui.menus.Registered().empty());
        EXPECT_FALSE(pal->dialogueOpened);
        EXPECT_EQ(ui.objects.conversations.Find(-1), nullptr) << "looking does not make one";
    }
}

TEST_F(Dialogue, OpeningAtNodeZeroOrBelowStartsAtTheSmallestNodeAndAMissingTargetShowsAnEmptyNode) {
    // Node numbers need not start at 1 or be consecutive. Here 4 is the smallest, and the choice
    // in it leads to 99, which the text never defines.
    Talk("h 4 sFour.\nc 99 sOnward.\nh 6 sSix.\nx\n", 8);
    for (int node : {0, -1}) {
        SCOPED_TRACE(node);
        auto* d = new FriendDialog(150, 50, 8, pal, node, nullptr);
        EXPECT_EQ(d->nodeShown, 4);
        EXPECT_EQ(d->nodeWanted, 4);
        // Ends the dialogue without a choice, and the two frames let the manager reap it before
        // the next one is built.
        d->closeRequested = true;
        ui.Frames(2);
    }
    auto* d = new FriendDialog(150, 50, 8, pal, 6, nullptr);
    EXPECT_TRUE(Shows("Six."));
    d->closeRequested = true;
    ui.Frames(2);
    ui.app.Unpause();

    pal->conversationId = 8;
    ClickFriend();
    Choose("Onward.");
    // Following the choice to 99 adds an empty node under that number. With no choices in it, the
    // node offers Ok, so the player is not stuck in the talk.
    EXPECT_TRUE(HasButton("Ok")) << "an empty node to close on";
    EXPECT_EQ(ui.objects.conversations.Get(8).nodes.count(99), 1u) << "the node now belongs to the talk";
    Choose("Ok");
    EXPECT_EQ(CurrentFriendDialog, nullptr);
}

TEST_F(Dialogue, QuestsStopAtTwelveMayRepeatAndKeepToTheirFields) {
    const std::string longName(300, 'N');
    const std::string longText(2000, 'T');
    const std::string longLabel(400, 'L');
    Talk(("h 1 sA task for you.\n"
          "c 0 q" +
          longLabel + "\ns" + longName + "\n42 s" + longText + "\nx\n")
             .c_str(),
         6);
    pal->conversationId = 6;
    const MenuInfo* label = nullptr;
    for (int i = 0; i < 2; ++i) {
        ClickFriend();
        // The button carries the shortened label, so the search uses 255 letters although the text
        // holds 400.
        label = ui.FindMenu(std::string(255, 'L'));
        ASSERT_NE(label, nullptr) << "the label keeps its first 255 characters";
        Choose(std::string(255, 'L'));
    }
    ASSERT_EQ(ui.player.QuestCount, 2) << "the same quest twice is two entries";
    EXPECT_EQ(ui.player.Quests[0].Id, 42);
    EXPECT_EQ(ui.player.Quests[1].Id, 42);
    // The 300 and 2000 letters read from the text are cut to 127 and 1023 when the quest enters
    // the log.
    EXPECT_EQ(std::string(ui.player.Quests[0].Name), std::string(127, 'N'));
    EXPECT_EQ(std::string(ui.player.Quests[0].Text), std::string(1023, 'T'));

    // The log is declared full without filling it; the last entry gets id 3 as a marker. If the
    // quest were written there, its 42 would replace the 3.
    ui.player.QuestCount = kMaxQuests;
    ui.player.Quests[kMaxQuests - 1].Id = 3;
    ClickFriend();
    Choose(std::string(255, 'L'));
    EXPECT_EQ(ui.player.QuestCount, kMaxQuests) << "a full log takes nothing";
    EXPECT_EQ(ui.player.Quests[kMaxQuests - 1].Id, 3);
    EXPECT_EQ(CurrentFriendDialog, nullptr) << "and the talk ends";
    EXPECT_FALSE(ui.app.IsPaused());
}

TEST_F(Dialogue, TheFriendsDeathOrALevelLoadWhileTheDialogueIsOpenLeavesNothingDangling) {
    ClickFriend();
    ASSERT_NE(CurrentFriendDialog, nullptr);
    // From here on pal dangles once the manager has run. The open dialogue pauses the game, so the
    // entities are updated by hand, with a zero step that moves nothing else on.
    pal->Kill();
    pal->health = 0.0f;
    ui.objects.entities.Update(0.0f);  // the manager deletes the dead friend
    ui.objects.entities.Update(0.0f);
    ASSERT_EQ(CurrentFriendDialog->FindFriend(), nullptr);
    Choose("Swim with me!");
    EXPECT_EQ(CurrentFriendDialog, nullptr) << "the talk ends without its friend";
    EXPECT_FALSE(ui.app.IsPaused());

    // A level load empties the world and the conversations under an open dialogue.
    auto* other = new FriendPenguin(22.0f, 300.0f);
    ui.objects.entities.Add(other);
    other->SetHome(Vec3(kHome.x + 100.0f, kHome.y, 0.0f));
    other->conversationId = kTalk;
    // The id is copied now because DeleteAll frees the friend, and it could not be read from it
    // afterwards.
    const int otherId = other->id;
    ClickFriend();
    ASSERT_NE(CurrentFriendDialog, nullptr);
    ui.objects.entities.DeleteAll();
    ui.objects.conversations.Clear();
    Talk(kConversation);  // the next level has a talk of the same id
    // and a friend under the same entity id: ids start again at each level.
    while (ui.objects.entities.NextId() < otherId) {
        // Crystals use up ids until the next one handed out equals the old friend's. A dialogue
        // that recognised its friend by id alone would then take the stranger for it.
        ui.objects.entities.SpawnCrystal(0.0f);
    }
    auto* stranger = new FriendPenguin(22.0f, 300.0f);
    ui.objects.entities.Add(stranger);
    ASSERT_EQ(stranger->id, otherId);
    stranger->SetHome(kHome);
    // The first choice spanned x 160 to 640 from y 400 down, so this point would hit it. The
    // stranger sits at 400,300, well above, so the click is not meant for it.
    ui.Click(400, 415);  // where the first choice was
    ui.Frames(2);
    EXPECT_EQ(CurrentFriendDialog, nullptr) << "the dialogue went with its level";
    EXPECT_EQ(stranger->friendMode, 1) << "nothing reached the new level's friend";
}
