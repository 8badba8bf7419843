// The title screen, the level flow's saves, pause, options and the player list, played through
// the interface as a player does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Commands.h"
#include "base/Hooks.h"
#include "platform/api/Files.h"
#include "render/Renderer.h"
#include "support/UiHarness.h"
#include "ui/hud/GameGUI.h"
#include "ui/screens/LevelFlow.h"
#include "ui/screens/PauseMenu.h"
#include "ui/screens/PlayerSelectMenu.h"
#include "ui/toolkit/Widgets.h"
#include "world/creatures/Creature.h"
#include "world/level/Level.h"
#include "world/objects/TriggerZone.h"

namespace {

// Holds the (sound, music) pairs the ApplyPlayerVolumes hook was called with, oldest first. It
// sits at namespace scope so the hook's lambda needs no capture, and it outlives each fixture, so
// SetUp empties it before a test reads it.
std::vector<std::pair<int, int>> volumesHeard;

// A level folder as a load needs it: its data file and a terrain bitmap (the loader refuses
// this one's content and builds no scenery, which these tests do not need).
void MakeLevelFolder(const std::string& folder, const std::string& data = "128 s\n") {
    // An ofstream creates no folders, so this comes first. Parents are made too, but stay without
    // files: "Levels/Two/Deep" alone leaves "Levels/Two" with no data file, which some tests rely
    // on. A second call for the same folder replaces its data.
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/data.map") << data;
    std::ofstream(folder + "/terrain.bmp") << "BM";
}

// Gives each test a fresh UiHarness and wires the real pause menu and level-end panel into the
// global hooks. The helpers set game state directly and then look at the result in two ways: the
// text and quads of a drawn frame, or the tree of menus. The hooks and PauseMenuOpen live outside
// the fixture, so they are set on the way in and put back on the way out.
class Screens : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(ui.Ready());
        // The copy must be taken before the hooks below are replaced, or TearDown would hand this
        // test's hooks on to the next one.
        saved = gHooks;
        gHooks.CreatePauseMenu = CreatePauseMenu;
        gHooks.RequestLevelExit = ShowLevelExitPanel;
        gHooks.ApplyPlayerVolumes = [](int s, int m) { volumesHeard.emplace_back(s, m); };
        volumesHeard.clear();
        PauseMenuOpen = false;
        ui.app.RegisterCommands();
        // Parks the cursor in the top left corner, away from the windows, so that no button is
        // under the mouse until a test moves it.
        ui.MoveTo(5, 5);
    }
    // Runs while `ui` still exists, so the harness is destroyed with the earlier hooks already
    // back in place.
    void TearDown() override {
        PauseMenuOpen = false;
        gHooks = saved;
    }
    // Draws a new frame and searches its text, so a call also moves the game on by one frame.
    // HasMenu below draws nothing and reads the menus as they stand.
    bool Shows(const std::string& text) { return ui.Frame().FindText(text) != nullptr; }
    bool HasMenu(const std::string& label) {
        for (const MenuInfo& m : ui.MenuTree()) {
            // A closed menu can still be in the tree, so the label alone would report a window
            // that is on its way out.
            if (m.label == label && !m.closed) {
                return true;
            }
        }
        return false;
    }
    // The quads of one colour, in the order queued.
    static std::vector<QuadRecord> Coloured(const FrameRecord& f, uint32_t argb) {
        std::vector<QuadRecord> out;
        for (const QuadRecord& q : f.quads) {
            // The first corner stands for the whole quad; the other corners are not compared.
            if (q.colours[0] == argb) {
                out.push_back(q);
            }
        }
        return out;
    }
    // A level that runs, as a level start leaves it.
    void InLevel(const std::string& path) {
        // Level paths are written with backslashes, which std::filesystem takes as separators on
        // Windows alone, hence ResolvePath. Just the folder is made: nothing is loaded here, and a
        // test that needs a loadable level calls MakeLevelFolder.
        std::filesystem::create_directories(plat::ResolvePath(path));
        ui.app.SetLevelPath(path);
        ui.player.LevelRunning = true;
        // Tests call this in loops, and an earlier round may have left the game paused.
        ui.app.Unpause();
    }
    // Where the frames find the hero (the title's level made one) or, without one, its position.
    void PlaceHero(const Vec3& at) {
        // The hero is null when no level has made one. The stored position is set in both cases,
        // so a save finds the same place either way.
        if (ui.player.Hero) {
            ui.player.Hero->SetPositionKeepHome(at);
        }
        ui.player.HeroPosition = at;
    }
    void PressEscape() {
        OnEscapeCommand(ui.app);  // the key's binding has its own tests
        // Gives the menus time to open or close before a test looks at them.
        ui.Frames(2);
    }

    Hooks saved;
    UiHarness ui;
};

}  // namespace

TEST_F(Screens, TheTitleGreetsThePlayerAndHoldsTheFiveButtons) {
    ShowMainMenu(nullptr);
    EXPECT_FALSE(ui.player.LevelRunning);
    EXPECT_TRUE(Shows("Welcome, Player1!"));
    for (const char* label : {"Play Game!", "Change Player", "My Grotto", "Options", "Quit"}) {
        EXPECT_TRUE(HasMenu(label)) << label;
    }
    // Both panels lie in the bottom layer, under any window opened over them.
    for (Menu* m : ui.menus.Registered()) {
        EXPECT_EQ(m->depth, 0);
    }
}

TEST_F(Screens, OptionsStepTheVolumesWithinTheirRangeAndDrawTheFills) {
    ShowMainMenu(nullptr);
    ui.Frame();
    ASSERT_TRUE(ui.ClickOn("Options"));
    EXPECT_TRUE(Shows("Sound Volume"));
    EXPECT_TRUE(Shows("Music Volume"));
    // A step of 5: the sound fill is 80 px wide from the window's left + 64.
    auto fills = Coloured(ui.Frame(), 0xC85A005Au);
    // Sound is queued before music, so fills[0] is the sound bar. The size is asserted first
    // because the lines below index into the vector.
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_FLOAT_EQ(fills[0].right - fills[0].left, 80.0f);
    EXPECT_FLOAT_EQ(fills[0].left, 250.0f + 64.0f);
    // Last() looks at the frame the fills were taken from, without drawing another.
    EXPECT_EQ(Coloured(ui.Last(), 0x50005096u).size(), 2u);

    struct Case {
        int x, y, clicks;
        int sound, music;
    };
    // The rows build on each other, so their order matters. Both volumes start at 5: seven clicks
    // on the sound "+" reach 10 after five and stay there, eight on the music "-" reach 0 after
    // five, and three on the sound "-" give 10 - 3 = 7 with music still 0. Each point is the
    // window's corner (250, 200) plus the button's offset, plus 12 to land inside it.
    const Case cases[] = {
        {250 + 227 + 12, 200 + 40 + 12, 7, 10, 5},  // "+" stops at 10
        {250 + 40 + 12, 200 + 103 + 12, 8, 10, 0},  // "-" stops at 0
        {250 + 40 + 12, 200 + 40 + 12, 3, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        for (int i = 0; i < c.clicks; ++i) {
            ui.Click(c.x, c.y);
        }
        EXPECT_EQ(ui.player.SoundVolume, c.sound);
        EXPECT_EQ(ui.player.MusicVolume, c.music);
        ASSERT_FALSE(volumesHeard.empty());
        // The hook hears volumes on a scale of 0 to 100, ten times the step: sound 7 and music 0
        // arrive as (70, 0). Just the latest call is compared, so the number of calls is left
        // open.
        EXPECT_EQ(volumesHeard.back(), std::make_pair(c.sound * 10, c.music * 10));
    }
    // A step is 16 px wide, so sound 7 ends at 250 + 64 + 112 = 426.
    EXPECT_FLOAT_EQ(Coloured(ui.Frame(), 0xC85A005Au)[0].right, 250.0f + 64.0f + 7 * 16.0f);
    ASSERT_TRUE(ui.ClickOn("Ok"));
    ui.Frames(2);
    EXPECT_FALSE(Shows("Sound Volume"));
    EXPECT_TRUE(HasMenu("Play Game!"));  // the title stays
}

TEST_F(Screens, EscapePausesOnlyARunningLevelThatNothingElsePaused) {
    ui.player.LevelRunning = false;
    PressEscape();
    EXPECT_FALSE(HasMenu("Resume Game")) << "the title screen has no level to pause";

    InLevel("Levels\\HomeBase");
    ui.app.Pause();  // a level-end panel holds the game
    // Goes through the hook as a trigger zone would; SetUp pointed it at ShowLevelExitPanel. With
    // that panel up, the pause already has a way to end, so Escape must add no menu.
    gHooks.RequestLevelExit(LevelExitRequest{"Onward!", "Levels\\Next", 0});
    PressEscape();
    EXPECT_FALSE(HasMenu("Resume Game"));
    // Takes the panel away, so the next pause has no screen belonging to it.
    ui.menus.DeleteAll();

    // A pause with nothing on screen to end it: Escape is the way on.
    ui.app.Pause();
    PressEscape();
    ASSERT_TRUE(HasMenu("Resume Game"));
    ASSERT_TRUE(ui.ClickOn("Resume Game"));
    ui.Frames(2);
    EXPECT_FALSE(ui.app.IsPaused());

    PressEscape();
    ASSERT_TRUE(HasMenu("Resume Game"));
    EXPECT_TRUE(ui.app.IsPaused());
    PressEscape();  // a second Escape opens no second menu
    int pauseMenus = 0;
    for (const MenuInfo& m : ui.MenuTree()) {
        // Adds 1 for each match, since HasMenu could not tell one menu from two. Closed menus are
        // counted as well.
        pauseMenus += m.label == "Resume Game";
    }
    EXPECT_EQ(pauseMenus, 1);

    ASSERT_TRUE(ui.ClickOn("Resume Game"));
    ui.Frames(2);
    EXPECT_FALSE(HasMenu("Resume Game"));
    EXPECT_FALSE(ui.app.IsPaused());
    EXPECT_FALSE(PauseMenuOpen);
}

TEST_F(Screens, TheEscapeKeyOpensThePauseMenuOnItsRelease) {
    InLevel("Levels\\HomeBase");
    // The real key is used here, not PressEscape, so the binding from the key to the command is
    // covered too.
    ui.KeyDown(plat::input::key::Escape);
    ui.Frames(4);
    EXPECT_FALSE(HasMenu("Resume Game")) << "holding Escape opens nothing";
    ui.KeyUp(plat::input::key::Escape);
    ui.Frames(3);
    EXPECT_TRUE(HasMenu("Resume Game"));
    EXPECT_TRUE(ui.app.IsPaused());
}

TEST_F(Screens, SaveAndExitSavesThePlayerAndReturnsToTheTitle) {
    struct Case {
        const char* level;
        const char* player;
        bool savePoint;
    };
    // Only the level folder decides whether a save point is kept, never the player's name.
    const Case cases[] = {
        {"Levels\\HomeBase", "Player1", true},
        {"Levels\\Grotto", "Player1", false},
        {"Levels\\HomeBase", "Default", true},
        {"Levels\\Level2", "MyGrotto", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.level) + " as " + c.player);
        ui.app.AddPlayerName(c.player);
        // Makes the last name in the list the current player; the save file and the folder inside
        // the level are both named after it.
        ui.app.SetCurrentPlayer(static_cast<int>(ui.app.playerNames.size()) - 1);
        // The flag and the file are cleared each round because the rounds share them. The second
        // case expects no save point right after the first has set one, and it reuses Player1,
        // whose old file would otherwise pass the exists check.
        ui.player.HasSavedPosition = false;
        std::filesystem::remove(c.player);
        InLevel(c.level);
        PlaceHero(Vec3(120.0f, -40.0f, 0.0f));
        PressEscape();
        ASSERT_TRUE(ui.ClickOn("Save and Exit"));
        ui.Frames(2);
        EXPECT_TRUE(HasMenu("Play Game!"));
        EXPECT_FALSE(HasMenu("Save and Exit"));
        EXPECT_FALSE(ui.app.IsPaused());
        EXPECT_FALSE(PauseMenuOpen);
        EXPECT_FALSE(ui.player.LevelRunning);
        // The player's state is written whatever the level.
        EXPECT_TRUE(std::filesystem::exists(c.player));
        // Leaving also makes the player's own folder inside the level, such as
        // "Levels\HomeBase\Player1", even where no save point is kept.
        EXPECT_TRUE(std::filesystem::is_directory(plat::ResolvePath(std::string(c.level) + "\\" + c.player)));
        EXPECT_EQ(ui.player.HasSavedPosition, c.savePoint);
        if (c.savePoint) {
            EXPECT_STREQ(ui.player.SavedLevelPath, c.level);
            EXPECT_EQ(ui.player.SavedX, 120.0f);
        }
        // Removes the title screen, so that the next round's "Play Game!" must come from its own
        // exit.
        ui.menus.DeleteAll();
    }
}

TEST_F(Screens, OnlyALevelFolderOfTheGameIsAPlayableSavedPath) {
    MakeLevelFolder("Levels/HomeBase");
    MakeLevelFolder("Levels/Two/Deep");
    MakeLevelFolder("Levels/Two");
    // A level taken out of the game leaves its players' copies behind.
    MakeLevelFolder("Levels/Removed/Player1");
    // Has the data file but no terrain.bmp, to show that one of the two is not enough.
    std::filesystem::create_directories("Levels/NoTerrain");
    std::ofstream("Levels/NoTerrain/data.map") << "128 s\n";
    struct Case {
        const char* path;
        bool ok;
    };
    // The path must be exactly "Levels\" plus one folder name, and that folder must hold both
    // files. "Levels/HomeBase" and "levels\HomeBase" fail on spelling although the level exists,
    // "Levels\Two\Deep" fails on depth although its files are there, and "Levels\Removed" fails
    // because it holds nothing but a player's folder.
    const Case cases[] = {
        {"Levels\\HomeBase", true}, {"levels\\HomeBase", false}, {"Levels\\Missing", false},
        {"Levels\\", false},        {"Levels\\..", false},       {"Levels\\Two\\Deep", false},
        {"Levels/HomeBase", false}, {"HomeBase", false},         {"", false},
        {"Levels\\Two", true},      {"Levels\\Removed", false},  {"Levels\\NoTerrain", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IsPlayableLevelPath(c.path), c.ok);
    }
}

TEST_F(Screens, ResumingAMissingSavedLevelStartsTheHomeBase) {
    std::filesystem::create_directories("Levels/HomeBase");
    ui.player.SetSavedPosition(Vec3(1.0f, 2.0f, 0.0f), "Levels\\Gone");
    // A different path to begin with, so that HomeBase afterwards can have come from the resume
    // alone.
    ui.app.SetLevelPath("Levels\\Default");
    EXPECT_EQ(ResumeSavedLevel(nullptr), 0.0f);
    EXPECT_EQ(ui.app.GetLevelPath(), "Levels\\HomeBase");
    EXPECT_TRUE(ui.player.LevelRunning);
    ui.player.HasSavedPosition = false;
    // Without a saved position there is nothing to resume, and the result is -1 where a started
    // level gives 0.
    EXPECT_EQ(ResumeSavedLevel(nullptr), -1.0f);
}

TEST_F(Screens, TheLevelEndPanelLeadsOnWithItsOwnCopyOfTheRequest) {
    // The text straight after "128 s" becomes the level's name and the label of its intro panel,
    // as checked below.
    MakeLevelFolder("Levels/Next", "128 sOn to the reef!\n");
    InLevel("Levels\\HomeBase");
    {
        LevelExitRequest zoneRequest{"Well done!", "Levels\\Next", 3};
        gHooks.RequestLevelExit(zoneRequest);
    }  // the zone's request is gone before the button is clicked
    EXPECT_TRUE(Shows("Well done!"));
    ASSERT_TRUE(ui.ClickOn("PLAY!"));
    ui.Frames(2);
    EXPECT_EQ(ui.app.GetLevelPath(), "Levels\\Next");
    EXPECT_FALSE(HasMenu("Well done!"));
    // The new level's intro holds the game until its own "PLAY!".
    EXPECT_EQ(ui.app.GetLevelName(), "On to the reef!");
    EXPECT_TRUE(HasMenu("On to the reef!"));
    EXPECT_TRUE(ui.app.IsPaused());
    EXPECT_TRUE(ui.player.HasSavedPosition);
    // The save point belongs to the level being left, not to the one just entered.
    EXPECT_STREQ(ui.player.SavedLevelPath, "Levels\\HomeBase");
}

TEST_F(Screens, ALevelStartClosesTheScreensOfTheLevelLeft) {
    std::filesystem::create_directories("Levels/HomeBase");
    std::ofstream("Levels/HomeBase/data.map") << "128 sHome.\n";
    InLevel("Levels\\Level1");
    // Two separate windows are opened, so that the start has to close more than the topmost one.
    ShowOptionsMenu(nullptr);
    ShowPlayerSelectMenu(nullptr);
    ui.Frame();
    ASSERT_TRUE(HasMenu("Ok"));
    StartAtHomeBase(nullptr);
    ui.Frames(2);
    EXPECT_FALSE(HasMenu("Ok"));
    EXPECT_FALSE(HasMenu("Select"));
    // This global points at a menu that is now gone, so it has to be cleared along with it.
    EXPECT_EQ(CurrentPlayerSelectMenu, nullptr);
    // What the start itself built stays: the HUD and the intro.
    EXPECT_NE(gGameGUI.charmBar, nullptr);
    EXPECT_TRUE(HasMenu("Home."));
}

// The intro holds the lines its text wraps to and no empty band: "PLAY!" sits just below the last
// line, never over it, and the panel stays in the middle of the screen however long the text.
TEST_F(Screens, TheIntroPanelIsAsTallAsItsTextWithPlayJustBelowIt) {
    // One short line, a few lines, and a long text with runs of the wide "W" and the narrow "i",
    // where a height worked out from the number of characters would come out wrong.
    const std::string intros[] = {
        "Home.",
        "Welcome home, little dolphin! Hold the left button to swim after the cursor. Eat fish to grow; "
        "red crystals warm you, blue ones cool you. Follow the open channel to the great whirlpool.",
        std::string(60, 'W') + " " + std::string(40, 'i') + " " +
            "Touch a red crystal to warm up and a blue one to cool down; fire and ice crystals give you "
            "shards. In the vent chamber a heat vent breathes bubbles that drift off and shut any open clam "
            "gate they touch; if one shuts you in, the small whirlpool there takes you down to a quiet cave.",
    };
    for (const std::string& text : intros) {
        SCOPED_TRACE(text);
        MakeLevelFolder("Levels/HomeBase", "128 s" + text + "\n");
        StartAtHomeBase(nullptr);
        ui.Frames(2);
        int h = 0;
        // The height of a single unwrapped line; the null argument skips the width.
        ui.renderer->MeasureText(0, text.c_str(), nullptr, &h);
        ASSERT_GT(h, 0);
        const int lines = ui.renderer->WrappedLineCount(0, text.c_str(), Panel::WrapWidthFor(300.0f));
        ASSERT_GT(lines, 0);
        // Kept in a local because `panel` and `play` point into it.
        const std::vector<MenuInfo> tree = ui.MenuTree();
        const MenuInfo* panel = nullptr;
        for (const MenuInfo& m : tree) {
            panel = !m.closed && m.label == text ? &m : panel;
        }
        ASSERT_NE(panel, nullptr) << ui.DumpMenus();
        const MenuInfo* play = nullptr;
        for (const MenuInfo& m : tree) {
            // Another "PLAY!" may be in the tree, so the button counts just when its rectangle
            // lies within this panel's.
            const bool inside = m.left >= panel->left && m.right <= panel->right && m.top >= panel->top &&
                                m.bottom <= panel->bottom;
            play = m.label == "PLAY!" && inside ? &m : play;
        }
        ASSERT_NE(play, nullptr) << ui.DumpMenus();
        // The text starts 15 px below the panel's top. With a panel at 200 and three lines of 20
        // px it ends at 200 + 15 + 60 = 275, and the button's top may then lie from 275 to 295.
        const int textBottom = panel->top + 15 + lines * h;
        EXPECT_GE(play->top, textBottom) << "the button lies below the text";
        EXPECT_LE(play->top - textBottom, h) << "no more than a line's room between the text and the button";
        // 300 is the middle of the 600 px high screen; the tolerance of 1 covers integer halving.
        EXPECT_NEAR((panel->top + panel->bottom) / 2, 300, 1);
    }
}

TEST_F(Screens, AMissingTargetLevelLeavesThePlayerWhereTheyAre) {
    // A folder that holds only its players' copies is no level either.
    MakeLevelFolder("Levels/Emptied/Player1");
    for (const char* target : {"Levels\\Nowhere", "Levels\\Emptied"}) {
        SCOPED_TRACE(target);
        InLevel("Levels\\HomeBase");
        ui.player.HasSavedPosition = false;
        // Emptied each round, so that the message found below belongs to this target.
        ui.debugLines.clear();
        // The request is allocated with new and handed over; the test keeps no pointer and never
        // deletes it.
        ProgressToLevel(new LevelExitRequest{"", target, 0});
        EXPECT_EQ(ui.app.GetLevelPath(), "Levels\\HomeBase");
        EXPECT_FALSE(ui.player.HasSavedPosition) << "nothing saved for a move that did not happen";
        bool said = false;
        for (const std::string& line : ui.debugLines) {
            said = said || line.find(target) != std::string::npos;
        }
        EXPECT_TRUE(said);
    }
}

// Each of these holds a level, but a level the game goes to is "Levels\<one folder>": the load
// itself refuses the rest, whatever a level file or a zone made of its target.
TEST_F(Screens, AnExitToAnythingButALevelFolderIsRefusedBeforeTheLoad) {
    MakeLevelFolder("Levels/Two/Deep", "128 sDeep.\n");
    MakeLevelFolder("Elsewhere", "128 sElsewhere.\n");
    MakeLevelFolder("Levels/Next", "128 sNext.\n");
    // Names a real, loadable level folder, so a refusal can come only from the form of the path.
    const std::string absolute = (std::filesystem::current_path() / "Levels" / "Next").string();
    for (const std::string& target :
         {std::string("Levels\\Two\\Deep"), std::string("Elsewhere"), std::string("Levels\\..\\Elsewhere"),
          std::string("Levels/Next"), absolute, std::string("Levels\\Next\\..\\..\\Elsewhere")}) {
        SCOPED_TRACE(target);
        InLevel("Levels\\HomeBase");
        ui.debugLines.clear();
        ProgressToLevel(new LevelExitRequest{"", target, 0});
        EXPECT_EQ(ui.app.GetLevelPath(), "Levels\\HomeBase");
        // The data files carry distinct names, so a load that had begun would show here even if
        // the level path had stayed the same.
        EXPECT_NE(ui.app.GetLevelName(), "Deep.");
        EXPECT_NE(ui.app.GetLevelName(), "Elsewhere.");
        EXPECT_NE(ui.app.GetLevelName(), "Next.");
        bool said = false;
        for (const std::string& line : ui.debugLines) {
            // Both the target and the word "refused" must be in one line, which sets this apart
            // from a level that is merely missing.
            said =
                said || (line.find(target) != std::string::npos && line.find("refused") != std::string::npos);
        }
        EXPECT_TRUE(said);
    }
    // A player's folder inside any of these would mean that the move had got as far as writing
    // there.
    for (const char* folder : {"Levels/Two/Deep/Player1", "Elsewhere/Player1", "Levels/Next/Player1"}) {
        EXPECT_FALSE(std::filesystem::exists(folder)) << folder;
    }
    // The load underneath refuses a folder outside the game folder too.
    EXPECT_FALSE(ui.objects.level.LoadOrSave(absolute, false, 0, nullptr));
    EXPECT_FALSE(ui.objects.level.LoadOrSave("..\\Elsewhere", false, 0, nullptr));
    // The same folder as `absolute`, now written as a level path: the folder itself loads, so the
    // refusal above was about the path.
    EXPECT_TRUE(ui.objects.level.LoadOrSave("Levels\\Next", false, 0, nullptr));
}

TEST_F(Screens, ThePlayerListScrollsWithinItsNamesAndTheHighlightFollows) {
    ui.app.AddPlayerName("Bo");
    ui.app.AddPlayerName("Cy");
    ShowPlayerSelectMenu(nullptr);
    ASSERT_NE(CurrentPlayerSelectMenu, nullptr);
    EXPECT_TRUE(Shows("Player1"));
    EXPECT_EQ(Coloured(ui.Last(), 0xC8280050u).size(), 1u);
    // Pressing on the third row chooses it; no release needed.
    ui.MoveTo(300 + 60, 150 + 99 + 45);
    ui.Hold();
    ui.Frames(2);
    ui.Free();
    ui.Frames(2);
    EXPECT_EQ(SelectedPlayerIndex, 2);
    // Five steps down a list of three names: the scroll stops at 2, the last index, so one name
    // always stays in view.
    for (int i = 0; i < 5; ++i) {
        ScrollPlayerListDown(nullptr);
    }
    EXPECT_EQ(CurrentPlayerSelectMenu->scroll, 2);
    const FrameRecord& f = ui.Frame();
    EXPECT_EQ(f.FindText("Player1"), nullptr);
    EXPECT_NE(f.FindText("Cy"), nullptr);
    // One more step up than the scroll of 2 needs, to show that it stops at 0.
    ScrollPlayerListUp(nullptr);
    ScrollPlayerListUp(nullptr);
    ScrollPlayerListUp(nullptr);
    EXPECT_EQ(CurrentPlayerSelectMenu->scroll, 0);
    // Selecting row 0 and scrolling down by one puts the chosen name above the visible part, where
    // no highlight may be drawn.
    SelectedPlayerIndex = 0;
    ScrollPlayerListDown(nullptr);
    EXPECT_TRUE(Coloured(ui.Frame(), 0xC8280050u).empty()) << "the chosen name is above the list";
}

TEST_F(Screens, AddingAPlayerSelectsItThenWritesTheList) {
    ShowNameEntry(nullptr);
    ui.Frame();
    const std::vector<MenuInfo> tree = ui.MenuTree();
    const MenuInfo* box = nullptr;
    for (const MenuInfo& m : tree) {
        // Matches part of the class name, so any prefix or suffix around "TextBox" does no harm.
        if (m.className.find("TextBox") != std::string::npos) {
            box = &m;
        }
    }
    ASSERT_NE(box, nullptr);
    // The click in the middle of the box gives it the keyboard before the name is typed.
    ui.Click((box->left + box->right) / 2, (box->top + box->bottom) / 2);
    ui.Frame();
    ui.Type("coral");
    ASSERT_TRUE(ui.ClickOn("Ok"));
    ui.Frames(2);
    EXPECT_EQ(ui.app.GetPlayerName(), "coral");
    // Index 1, straight after Player1, the name the list began with.
    EXPECT_EQ(ui.app.GetCurrentPlayer(), 1);
    EXPECT_TRUE(std::filesystem::exists("coral"));
    std::string ini;
    ASSERT_TRUE(plat::ReadWholeFile("init.ini", ini));
    EXPECT_NE(ini.find("coral"), std::string::npos);
    EXPECT_TRUE(HasMenu("Select")) << "the list opens again";
}

TEST_F(Screens, NamesThatCannotBeAFileOrAlreadyExistAreRefused) {
    ui.app.AddPlayerName("Marina");
    const float size[2] = {100.0f, 20.0f};
    auto* box = new TextBox(0, 0, "", size, nullptr, nullptr, 0);  // the menu manager owns it
    // "marina" and "MARINA" differ from "Marina" in case alone and would be the same file on a
    // disk that ignores case. The others are an exact duplicate, characters Windows bars from file
    // names, an empty name, the parent folder and a control character.
    for (const char* name : {"marina", "MARINA", "Player1", "a:b", "why?", "<x>", "", "..", "tab\tname"}) {
        SCOPED_TRACE(name);
        // Set directly, so the check in AddPlayer is tested whatever the box would accept from the
        // keyboard.
        box->text = name;
        AddPlayer(box);
        // Two names, Player1 and Marina, must remain after each attempt, and the current player
        // must not change either.
        EXPECT_EQ(ui.app.GetPlayerNames().size(), 2u);
        EXPECT_EQ(ui.app.GetPlayerName(), "Player1");
    }
}
