// Plays the shipped chain from the title with the scripted player and prints, per level, what
// it took: time to the goal, the lowest health, sizes lost, the temperature's range, the shards
// burnt. The hero is carried from level to level as the level-end panels carry him.
//
//   brine_chainplay [--seed N] [--minutes M] [--levels N] [--verbose 1] [--game <game folder>]
//
// Runs headless on the recording device, on a copy of the built game's levels.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "base/Random.h"
#include "support/ScriptedPlayer.h"
#include "support/TempFolder.h"
#include "support/UiHarness.h"
#include "ui/screens/LevelFlow.h"
#include "ui/screens/PauseMenu.h"
#include "world/creatures/Creature.h"
#include "world/objects/TriggerZone.h"

namespace fs = std::filesystem;

namespace {

void PrintRow(const LevelFigures& f, int heroLevelAfter) {
    std::printf(
        "| %-16s | %2d->%-2d | %.0f->%.0f | %6.0f | %-3s | %4.0f/%-4.0f | %d | %5.0f..%-5.0f | %d/%d | %d/%d "
        "| %d/%d | %2d | %s (%.0f) |\n",
        f.level.c_str(), f.heroLevel, heroLevelAfter, f.startSize, f.endSize, f.seconds,
        f.reachedGoal ? "yes" : "no", f.lowestHealth, f.maxHealth, f.deaths, f.lowestTemperature,
        f.highestTemperature, f.fireShardsUsed, f.iceCrystalsUsed, f.fireShardsTaken, f.iceCrystalsTaken,
        f.foesBeaten, f.foes, f.fishEaten, f.hardestFoe.c_str(), f.hardestFoeDamage);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    unsigned seed = 20261219;
    float minutes = 6.0f;
    int levels = 8;
    bool verbose = false;
    fs::path game = BRINE_CHAIN_GAME_DIR;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--seed")) {
            seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
        } else if (!std::strcmp(argv[i], "--minutes")) {
            minutes = std::strtof(argv[i + 1], nullptr);
        } else if (!std::strcmp(argv[i], "--game")) {
            game = argv[i + 1];
        } else if (!std::strcmp(argv[i], "--verbose")) {
            verbose = std::atoi(argv[i + 1]) != 0;
        } else if (!std::strcmp(argv[i], "--levels")) {
            levels = std::atoi(argv[i + 1]);
        }
    }
    if (!fs::exists(game / "Levels/HomeBase/data.map")) {
        std::fprintf(stderr, "no levels built in %s\n", game.c_str());
        return 1;
    }
    // The harness reads the art through this, as the tests do.
    setenv("BRINE_GAME_DIR", game.c_str(), 1);
    TempFolder root;
    fs::copy(game / "Levels", root.Path() / "Levels", fs::copy_options::recursive);
    Random::SeedWith(seed);
    PauseMenuOpen = false;
    auto ui = std::make_unique<UiHarness>(UiHarness::Screen::Recorded, root.Path());
    ui->LoadStartUpAssets();
    ui->MoveTo(5, 5);
    ShowMainMenu(nullptr);
    ui->Frames(2);
    ui->ClickOn("Play Game!");
    ui->Frames(2);

    std::printf("seed %u\n", seed);
    std::printf(
        "| level | hero lvl | size | seconds | goal | lowest health | sizes lost | temperature | "
        "shards used fire/ice | taken fire/ice | foes beaten | fish | hardest foe (health taken) |\n");
    ScriptedPlayer bot(*ui);
    bot.verbose = verbose;
    const int frames = static_cast<int>(minutes * 60.0f * 60.0f);
    for (int n = 0; n < levels; ++n) {
        const std::string here = ui->app.GetLevelPath();
        if (n > 0 && here == "Levels\\HomeBase") {
            break;
        }
        if (here == "Levels\\HomeBase") {
            // Pip's talk hands over the ice breath in the second slot; the pearl and the clam
            // before it are no fight.
            ui->player.CharmSlots[1] = 1;
        }
        LevelFigures f = bot.PlayLevel(frames);
        if (!f.reachedGoal) {
            // Put on the exit, as a player who found it would be.
            Entity* exit = bot.OnwardExit();
            if (!exit) {
                PrintRow(f, ui->player.Level);
                std::printf("no exit onward from %s\n", here.c_str());
                break;
            }
            ui->player.Hero->SetPositionKeepHome(*exit->GetPosition());
            ui->ClickOverTheHero();
            if (ui->FindMenu("PLAY!")) {
                ui->ClickOn("PLAY!");
                ui->Frames(3);
            }
        }
        PrintRow(f, ui->player.Level);
    }
    ui.reset();
    return 0;
}
