/*
 * Plays the real program from a test over its own copy of the shipped levels. SetUp copies the
 * levels into the fixture's folder and Start builds a harness there and opens the title, so Stop
 * followed by Start continues on whatever files the earlier run left. The other helpers act
 * through ui, finding things by drawn text, menu label or exit target and running frames so the
 * game can react. They need the harness that Start makes and that Stop or TearDown destroys.
 */
#include "support/ShippedGame.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "base/Random.h"
#include "platform/api/Input.h"
#include "ui/screens/LevelFlow.h"
#include "ui/screens/PauseMenu.h"
#include "world/EntityManager.h"
#include "world/creatures/Creature.h"
#include "world/objects/TriggerZone.h"

namespace fs = std::filesystem;

namespace {

constexpr int kShippedGameSeed = 20261219;

}  // namespace

void OnShippedGame::SetUp() {
    const char* game = std::getenv("BRINE_GAME_DIR");
    // One level file and one texture stand for the whole build. The null test comes first because
    // no path can be made from an unset variable. Only Levels is copied below; the harness links
    // Textures itself.
    if (!game || !fs::exists(fs::path(game) / "Levels/HomeBase/data.map") ||
        !fs::exists(fs::path(game) / "Textures/GUI/friendmenu.png")) {
        GTEST_SKIP() << "the shipped levels or the art are not built";
    }
    fs::copy(fs::path(game) / "Levels", root.Path() / "Levels", fs::copy_options::recursive);
    Start();
}

void OnShippedGame::TearDown() {
    ui.reset();
    PauseMenuOpen = false;
}

void OnShippedGame::Start() {
    Random::SeedWith(kShippedGameSeed);
    PauseMenuOpen = false;
    // Stop must come before a second Start: the new harness is built before the assignment
    // destroys the old one, whose destructor would then clear the globals the new one had just
    // set.
    ui = std::make_unique<UiHarness>(screen, root.Path());
    ASSERT_TRUE(ui->Ready());
    ui->LoadStartUpAssets();
    ui->MoveTo(5, 5);
    ShowMainMenu(nullptr);
    ui->Frames(2);
}

void OnShippedGame::Stop() {
    ui.reset();
}

std::string OnShippedGame::ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool OnShippedGame::Shows(const std::string& text) {
    // Asking runs one more game frame, and the text must match a whole drawn string, not part of
    // it.
    return ui->Frame().FindText(text) != nullptr;
}

bool OnShippedGame::HasMenu(const std::string& label) const {
    for (const MenuInfo& m : ui->MenuTree()) {
        if (m.label == label && !m.closed) {
            return true;
        }
    }
    return false;
}

void OnShippedGame::Click(const std::string& label) {
    ASSERT_TRUE(ui->ClickOn(label)) << label << " is not on screen:\n" << ui->DumpMenus();
    ui->Frames(2);
}

void OnShippedGame::PressEscape() {
    ui->KeyDown(plat::input::key::Escape);
    ui->Frames(4);
    ui->KeyUp(plat::input::key::Escape);
    ui->Frames(3);
}

void OnShippedGame::ClickListRow(const std::string& name) {
    const TextRecord* row = ui->Frame().FindText(name);
    ASSERT_NE(row, nullptr) << name;
    ui->Click(static_cast<int>(row->x) + 8, static_cast<int>(row->y) + 8);
}

void OnShippedGame::TypeIntoTheNameBox(const std::string& text) {
    const MenuInfo* box = nullptr;
    // The tree is kept in a local because box points into it after the loop. With several open
    // text boxes, the last in tree order is used.
    const std::vector<MenuInfo> tree = ui->MenuTree();
    for (const MenuInfo& m : tree) {
        if (m.className.find("TextBox") != std::string::npos && !m.closed) {
            box = &m;
        }
    }
    ASSERT_NE(box, nullptr);
    ui->Click((box->left + box->right) / 2, (box->top + box->bottom) / 2);
    ui->Type(text);
}

void OnShippedGame::PlayPastTheIntro(const std::string& introStart) {
    const std::string intro = ui->app.GetLevelName();
    // rfind from position 0 is a prefix test: it gives 0 when the level name begins with
    // introStart and npos otherwise.
    EXPECT_EQ(intro.rfind(introStart, 0), 0u) << intro;
    EXPECT_TRUE(ui->app.IsPaused());
    EXPECT_TRUE(HasMenu(intro));
    Click("PLAY!");
    EXPECT_FALSE(ui->app.IsPaused());
    EXPECT_FALSE(HasMenu(intro));
}

Vec3 OnShippedGame::SaveAndExit() {
    PressEscape();
    EXPECT_TRUE(HasMenu("Resume Game"));
    const Vec3 at = HeroAt();
    Click("Save and Exit");
    EXPECT_TRUE(HasMenu("Play Game!"));
    EXPECT_FALSE(ui->player.LevelRunning);
    EXPECT_EQ(LevelPath(), kTitleLevel);
    return at;
}

Creature* OnShippedGame::Hero() const {
    return ui->player.Hero;
}

Vec3 OnShippedGame::HeroAt() const {
    return Hero() ? *Hero()->GetPosition() : Vec3(-1e9f, -1e9f, 0.0f);
}

std::string OnShippedGame::LevelPath() const {
    return ui->app.GetLevelPath();
}

TriggerZone* OnShippedGame::ZoneTo(const std::string& target) const {
    // The walk doesn't stop at a match, so with two exits to the same target the last one visited
    // is returned.
    TriggerZone* found = nullptr;
    ui->objects.entities.ForEach([&](Entity* e) {
        auto* zone = dynamic_cast<TriggerZone*>(e);
        // A zone with a sphere is one the hero can swim into; the hidden ones have none.
        if (zone && zone->Physics() && zone->ExitRequest() && zone->ExitRequest()->targetLevel == target) {
            found = zone;
        }
    });
    return found;
}

void OnShippedGame::ClickTheZoneTo(const std::string& target) {
    TriggerZone* zone = ZoneTo(target);
    ASSERT_NE(zone, nullptr) << "no exit to " << target << " in " << LevelPath();
    ASSERT_NE(Hero(), nullptr);
    Hero()->SetPositionKeepHome(zone->position);
    ui->ClickOverTheHero();
}
