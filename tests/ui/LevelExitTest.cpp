// A level's exits, played as a player plays them: an exit leads only to a level of the game, never
// outside its folder, and one the game cannot follow leaves the player playing on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "platform/api/Input.h"
#include "support/TempFolder.h"
#include "support/UiHarness.h"
#include "ui/screens/LevelFlow.h"
#include "ui/screens/PauseMenu.h"
#include "world/EntityManager.h"
#include "world/creatures/Creature.h"
#include "world/objects/TriggerZone.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A level as a load needs it; the terrain is refused, so the level is open water.
void MakeLevel(const fs::path& folder, const std::string& data) {
    fs::create_directories(folder);
    std::ofstream(folder / "data.map", std::ios::binary) << data;
    std::ofstream(folder / "terrain.bmp", std::ios::binary) << "BM";
}

// Every file under a folder with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder)) {
        files[fs::relative(e.path(), folder).string()] = e.is_regular_file() ? ReadAll(e.path()) : "<folder>";
    }
    return files;
}

// The game runs in box/game; box/outside beside it holds a level of its own that no exit may
// reach.
class LevelExits : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* source = std::getenv("BRINE_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        std::string crafted = ReadAll(fs::path(source) / "tests/ui/fixtures/ExitsOutside/data.map");
        ASSERT_FALSE(crafted.empty());
        const std::string mark = "@OUTSIDE@";
        crafted.replace(crafted.find(mark), mark.size(), outside.string());
        MakeLevel(game / "Levels/HomeBase", crafted);
        MakeLevel(outside, "128 sYou swam out of the game.\r\n");
        before = Snapshot(outside);

        PauseMenuOpen = false;
        ui = std::make_unique<UiHarness>(UiHarness::Screen::Recorded, game);
        ASSERT_TRUE(ui->Ready());
        ui->MoveTo(5, 5);
        ShowMainMenu(nullptr);
        ui->Frames(2);
    }
    void TearDown() override {
        ui.reset();
        PauseMenuOpen = false;
    }

    bool HasMenu(const std::string& label) const {
        for (const MenuInfo& m : ui->MenuTree()) {
            if (m.label == label && !m.closed) {
                return true;
            }
        }
        return false;
    }
    int OpenMenusStartingWith(const std::string& text) const {
        int n = 0;
        for (const MenuInfo& m : ui->MenuTree()) {
            n += !m.closed && m.label.rfind(text, 0) == 0 ? 1 : 0;
        }
        return n;
    }
    void Click(const std::string& label) {
        ASSERT_TRUE(ui->ClickOn(label)) << label << " is not on screen:\n" << ui->DumpMenus();
        ui->Frames(2);
    }
    bool Said(const std::string& what) const {
        for (const std::string& line : ui->debugLines) {
            if (line.find(what) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    TriggerZone* ZoneSaying(const std::string& text) const {
        TriggerZone* found = nullptr;
        ui->objects.entities.ForEach([&](Entity* e) {
            auto* zone = dynamic_cast<TriggerZone*>(e);
            if (zone && zone->ExitRequest() && zone->ExitRequest()->text == text) {
                found = zone;
            }
        });
        return found;
    }
    // The hero is put on the zone and the player lets the left button go over him.
    void ClickTheZone(TriggerZone* zone) {
        ASSERT_NE(ui->player.Hero, nullptr);
        ui->player.Hero->SetPositionKeepHome(zone->position);
        ui->ClickOverTheHero();
    }
    void PressEscape() {
        ui->KeyDown(plat::input::key::Escape);
        ui->Frames(4);
        ui->KeyUp(plat::input::key::Escape);
        ui->Frames(3);
    }
    void StartTheCraftedLevel() {
        Click("Play Game!");
        ASSERT_EQ(ui->app.GetLevelPath(), "Levels\\HomeBase");
        Click("PLAY!");
        ASSERT_FALSE(ui->app.IsPaused());
    }

    TempFolder box;
    const fs::path game = box.Path() / "game";
    const fs::path outside = box.Path() / "outside";
    std::map<std::string, std::string> before;
    std::unique_ptr<UiHarness> ui;
};

TEST_F(LevelExits, AnExitOutOfTheGameFolderIsRefusedAndNothingThereIsTouched) {
    StartTheCraftedLevel();
    EXPECT_TRUE(Said("..\\outside")) << "refused as the record is read";
    EXPECT_TRUE(Said(outside.string()));
    for (const char* text : {"A current climbs up and out.", "A current runs to a far folder."}) {
        SCOPED_TRACE(text);
        TriggerZone* zone = ZoneSaying(text);
        ASSERT_NE(zone, nullptr);
        EXPECT_EQ(zone->ExitRequest()->targetLevel, "");
        ui->debugLines.clear();
        ClickTheZone(zone);
        ASSERT_TRUE(HasMenu(text));
        EXPECT_TRUE(ui->app.IsPaused());
        Click("PLAY!");
        EXPECT_FALSE(HasMenu(text)) << "the panel closes";
        EXPECT_FALSE(ui->app.IsPaused());
        EXPECT_EQ(ui->app.GetLevelPath(), "Levels\\HomeBase");
        EXPECT_TRUE(Said("refused")) << "the player is told why nothing happened";
        // The zone the game could not follow does not offer its exit again in this level.
        ClickTheZone(zone);
        EXPECT_FALSE(HasMenu(text));
        EXPECT_FALSE(ui->app.IsPaused());
    }

    PressEscape();
    Click("Save and Exit");
    ASSERT_TRUE(HasMenu("Play Game!"));
    EXPECT_EQ(Snapshot(outside), before) << "nothing outside the game folder is written";
    const std::string copy = ReadAll(game / "Levels/HomeBase/Player1/data.map");
    EXPECT_NE(copy.find("A current climbs up and out."), std::string::npos) << "the zones stay in the level";
    EXPECT_EQ(copy.find("outside"), std::string::npos) << "and no refused target is written back";
}

TEST_F(LevelExits, HiddenZonesFiringInOneFrameShowOnePanelAtATime) {
    StartTheCraftedLevel();
    const std::string grown = "Grown, you swim out.";
    const std::string fed = "Fed, you swim on.";
    // Both marks reached at once, in a frame that runs three steps.
    ui->player.Size = 2.0f;
    ui->player.MealsEaten = 1.0f;
    ui->Frame(3.0f / 60.0f);
    ui->Frames(2);
    EXPECT_EQ(OpenMenusStartingWith(grown) + OpenMenusStartingWith(fed), 1) << ui->DumpMenus();
    EXPECT_TRUE(ui->app.IsPaused());

    // Each panel in turn: "PLAY!" closes it, the game says why it stays, and play goes on.
    for (int panel = 0; panel < 2; ++panel) {
        SCOPED_TRACE(panel);
        const bool growthFirst = HasMenu(grown);
        ASSERT_TRUE(growthFirst || HasMenu(fed)) << ui->DumpMenus();
        ui->debugLines.clear();
        Click("PLAY!");
        EXPECT_FALSE(HasMenu(growthFirst ? grown : fed));
        EXPECT_EQ(ui->app.GetLevelPath(), "Levels\\HomeBase");
        EXPECT_TRUE(Said(growthFirst ? "refused" : "Levels\\Nowhere")) << "refused form or missing level";
        ui->Frames(3);
    }
    // Both zones have had their turn: the level plays on, and Escape pauses it.
    ui->Frames(30);
    EXPECT_EQ(OpenMenusStartingWith(grown) + OpenMenusStartingWith(fed), 0) << ui->DumpMenus();
    EXPECT_FALSE(ui->app.IsPaused());
    PressEscape();
    EXPECT_TRUE(HasMenu("Resume Game"));
}

}  // namespace
