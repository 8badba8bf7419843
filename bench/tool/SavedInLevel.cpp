// Prepares a game folder for the pacing measurement: plays the title headless, on the game's own
// code, into the named level and saves and leaves there as a player would, so the release game
// started in that folder resumes in that level. Prints where the title's "Play Game!" button and
// the level intro's "PLAY!" button lie in the window's client area.
//
//   brine_savedinlevel <game folder> <level folder name, e.g. Level6 or HomeBase>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "base/Random.h"
#include "support/UiHarness.h"
#include "ui/screens/LevelFlow.h"
#include "ui/screens/PauseMenu.h"
#include "world/objects/TriggerZone.h"

namespace fs = std::filesystem;

namespace {

void PrintCentre(const UiHarness& ui, const char* name, const std::string& label) {
    const MenuInfo* m = ui.FindMenu(label);
    if (m) {
        std::printf("%s %d %d\n", name, (m->left + m->right) / 2, (m->top + m->bottom) / 2);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <game folder> <level>\n", argv[0]);
        return 2;
    }
    const fs::path game = fs::absolute(argv[1]);
    const std::string level = argv[2];
    if (!fs::exists(game / "Levels" / level / "data.map")) {
        std::fprintf(stderr, "no level %s in %s\n", level.c_str(), game.c_str());
        return 1;
    }
    setenv("BRINE_GAME_DIR", game.c_str(), 1);
    Random::SeedWith(1);
    PauseMenuOpen = false;
    auto ui = std::make_unique<UiHarness>(UiHarness::Screen::Recorded, game);
    ui->LoadStartUpAssets();
    ui->MoveTo(5, 5);
    ShowMainMenu(nullptr);
    ui->Frames(2);
    PrintCentre(*ui, "play_game", "Play Game!");
    if (!ui->ClickOn("Play Game!")) {
        std::fprintf(stderr, "the title shows no \"Play Game!\"\n");
        return 1;
    }
    ui->Frames(2);
    if (level != "HomeBase") {
        ProgressToLevel(new LevelExitRequest{"", "Levels\\" + level, 1});
        ui->Frames(2);
    }
    PrintCentre(*ui, "play_intro", "PLAY!");
    SaveCurrentLevel(nullptr);
    ui->Frames(2);
    std::printf("saved in %s\n", ui->app.GetLevelPath().c_str());
    return 0;
}
