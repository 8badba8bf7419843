// The shipped game under a long run of random input: the mouse anywhere, both buttons pressed and
// let go at random, Escape, the buttons of whatever screen is up, now and then a jump onto an
// exit zone so the chain moves on. Nothing may crash, the game never sits paused with no screen
// to click, and the player's save still reads afterwards.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/api/Input.h"
#include "support/ShippedGame.h"
#include "support/UiHarness.h"
#include "ui/screens/LevelFlow.h"
#include "world/creatures/Creature.h"
#include "world/objects/TriggerZone.h"

namespace {

class RandomPlay : public OnShippedGame {
  protected:
    int Next(int n) {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) % static_cast<uint32_t>(n));
    }
    // Paused, with nothing but the HUD on screen: the player could never go on.
    bool PausedWithoutAScreen() const {
        if (!ui->app.IsPaused()) {
            return false;
        }
        for (const MenuInfo& m : ui->MenuTree()) {
            if (m.level == 0 && !m.closed && m.depth > 0) {
                return false;
            }
        }
        return true;
    }
    void JumpOntoAnExit() {
        TriggerZone* zone = nullptr;
        ui->objects.entities.ForEach([&](Entity* e) {
            auto* z = dynamic_cast<TriggerZone*>(e);
            if (z && z->Physics() && Next(2) == 0) {
                zone = z;
            }
        });
        if (zone && Hero()) {
            Hero()->SetPositionKeepHome(zone->position);
        }
    }
    uint32_t state = 2;
};

TEST_F(RandomPlay, NoInputCrashesTheGameOrLeavesItStuck) {
    int stuckFor = 0;
    std::set<std::string> visited;
    for (int frame = 0; frame < 2000; ++frame) {
        const int r = Next(100);
        if (r < 30) {
            ui->MoveTo(Next(800), Next(600));
        } else if (r < 45) {
            ui->Hold(0);
        } else if (r < 60) {
            ui->Free(0);
        } else if (r < 66) {
            ui->Hold(1);
        } else if (r < 72) {
            ui->Free(1);
        } else if (r < 73) {
            ui->KeyDown(plat::input::key::Escape);
        } else if (r < 76) {
            ui->KeyUp(plat::input::key::Escape);
        } else if (r < 84) {
            for (const char* label :
                 {"PLAY!", "Play Game!", "Resume Game", "Ok", "Cancel", "My Grotto", "Save and Exit"}) {
                if (Next(3) == 0 && ui->ClickOn(label)) {
                    break;
                }
            }
        } else if (r < 86) {
            JumpOntoAnExit();
        }
        ui->Frame();
        visited.insert(LevelPath());
        stuckFor = PausedWithoutAScreen() ? stuckFor + 1 : 0;
        ASSERT_LT(stuckFor, 30) << "paused with nothing to click at frame " << frame << " in " << LevelPath()
                                << "\n"
                                << ui->DumpMenus();
    }
    EXPECT_GE(visited.size(), 4u) << "the run went through the title, the home base and more";
    // Whatever screen is up, the level is saved as "Save and Exit" saves it.
    SaveCurrentLevel(nullptr);
    std::vector<std::string> notes;
    PlayerState read;
    EXPECT_TRUE(read.DecodeSave(ReadAll(ui->app.GetPlayerName()), notes));
}

}  // namespace
