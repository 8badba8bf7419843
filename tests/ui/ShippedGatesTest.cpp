// Every clam gate of the shipped levels, swum at with the mouse: shut, it holds the hero on his
// side of its neck; open, he passes both ways. A gate the hero can swim around guards nothing, and
// a neck he sticks in blocks the level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "render/Camera.h"
#include "support/ShippedGame.h"
#include "world/EntityManager.h"
#include "world/NavCell.h"
#include "world/NavGraph.h"
#include "world/creatures/Creature.h"
#include "world/level/Level.h"
#include "world/objects/Doodad.h"
#include "world/objects/Gateway.h"
#include "world/objects/HeatVent.h"
#include "world/objects/Movable.h"
#include "world/objects/TreasureChest.h"
#include "world/objects/TriggerZone.h"

namespace {

class OnGateNecks : public OnShippedGame {
  protected:
    void SetUp() override {
        // As the game's start-up: the terrain's rock and ice become solid scenery.
        gSceneryMaker = DoodadSceneryMaker();
        OnShippedGame::SetUp();
    }
    void TearDown() override {
        OnShippedGame::TearDown();
        gSceneryMaker = SceneryMaker{};
    }

    // The button held with the cursor on `to` until the hero is near it; false when he is not
    // there within the frames given (he may have to turn round first).
    bool SwimsFromTo(const Vec3& from, const Vec3& to, int frames) {
        Hero()->SetPositionKeepHome(from);
        ui->MoveTo(400, 300);
        ui->Frames(3);
        bool arrived = false;
        for (int i = 0; i < frames && !arrived; ++i) {
            const Vec3 at = HeroAt();
            arrived = std::hypot(to.x - at.x, to.y - at.y) < 80.0f;
            const int x = static_cast<int>(400.0f + (to.x - at.x));
            const int y = static_cast<int>(300.0f - (to.y - at.y));
            // Kept off the HUD along the top and the bottom, where the menus take the mouse.
            ui->MoveTo(std::clamp(x, 10, 790), std::clamp(y, 40, 480));
            ui->Hold();
            ui->Frame();
        }
        ui->Free();
        ui->Frames(2);
        return arrived;
    }
};

// One test per level, so that ctest swims the levels side by side.
class ShippedGates : public OnGateNecks, public ::testing::WithParamInterface<const char*> {};

TEST_P(ShippedGates, AShutGateHoldsTheHeroAndAnOpenOneLetsHimThrough) {
    Click("Play Game!");
    PlayPastTheIntro("Welcome home");
    const char* level = GetParam();
    ASSERT_TRUE(ui->objects.level.LoadOrSave(std::string("Levels\\") + level, false, 0, nullptr));
    std::vector<int> gates;
    ui->objects.entities.ForEach([&](Entity* e) {
        if (dynamic_cast<Gateway*>(e)) {
            gates.push_back(e->id);
        }
        // The vents' bubbles would shut an open gate while it is being swum through.
        if (auto* vent = dynamic_cast<HeatVent*>(e)) {
            vent->emitTimer = 1e9f;
        }
    });
    EXPECT_FALSE(gates.empty()) << level;
    for (int id : gates) {
        auto* gate = dynamic_cast<Gateway*>(ui->objects.entities.Find(id));
        ASSERT_NE(gate, nullptr);
        const Vec3 at = *gate->GetPosition();
        const int cx = static_cast<int>(at.x) >> kCellShift, cy = static_cast<int>(at.y) >> kCellShift;
        SCOPED_TRACE(std::string(level) + " gate in cell " + std::to_string(cx) + "," + std::to_string(cy));
        const NavGraph& nav = ui->objects.navGraph;
        auto water = [&](int x, int y) { return nav.HasCell(CellKey(x, y)); };
        // Two cells out on either side of the gate, along its neck.
        Vec3 a, b;
        if (water(cx, cy - 2) && water(cx, cy + 2)) {
            a = Vec3(at.x, at.y - 256.0f, 0.0f);
            b = Vec3(at.x, at.y + 256.0f, 0.0f);
        } else {
            ASSERT_TRUE(water(cx - 2, cy) && water(cx + 2, cy)) << "the gate stands in no straight neck";
            a = Vec3(at.x - 256.0f, at.y, 0.0f);
            b = Vec3(at.x + 256.0f, at.y, 0.0f);
        }
        gate->open = false;
        EXPECT_FALSE(SwimsFromTo(a, b, 300)) << "shut, passed on the way in";
        EXPECT_FALSE(SwimsFromTo(b, a, 300)) << "shut, passed on the way out";
        gate->open = true;
        EXPECT_TRUE(SwimsFromTo(a, b, 600)) << "open, stuck on the way in";
        EXPECT_TRUE(SwimsFromTo(b, a, 600)) << "open, stuck on the way out";
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedGates, ::testing::Values("HomeBase", "Level2", "Level4", "Level6"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

// The home base's vent chamber, played: the hero swims in through the open clam, a bubble from the
// vent drifts into it and shuts it behind him, and he is not shut in: the whirlpool in the chamber
// takes him down to his cave, its way home brings him back outside, and the chest is his.
class HomeBaseVent : public OnGateNecks {
  protected:
    template <class T>
    T* NearestTo(const Vec3& p) const {
        T* found = nullptr;
        float best = 1e30f;
        ui->objects.entities.ForEach([&](Entity* e) {
            if (auto* t = dynamic_cast<T*>(e)) {
                const float d = std::hypot(e->GetPosition()->x - p.x, e->GetPosition()->y - p.y);
                if (d < best) {
                    best = d;
                    found = t;
                }
            }
        });
        return found;
    }
    void SilenceTheVents() {
        ui->objects.entities.ForEach([](Entity* e) {
            if (auto* vent = dynamic_cast<HeatVent*>(e)) {
                vent->emitTimer = 1e9f;
            }
        });
    }
};

TEST_F(HomeBaseVent, ABubbleShutsTheChamberBehindTheHeroAndHeStillGetsOutAndToTheChest) {
    Click("Play Game!");
    PlayPastTheIntro("Welcome home");
    ASSERT_EQ(LevelPath(), "Levels\\HomeBase");
    SilenceTheVents();
    HeatVent* vent = NearestTo<HeatVent>(HeroAt());
    ASSERT_NE(vent, nullptr);
    const Vec3 ventAt = *vent->GetPosition();
    Gateway* gate = NearestTo<Gateway>(ventAt);
    ASSERT_NE(gate, nullptr);
    ASSERT_TRUE(gate->open) << "the chamber's clam stands open";
    const Vec3 gateAt = *gate->GetPosition();
    const Vec3 outside(gateAt.x, gateAt.y - 256.0f, 0.0f), inside(gateAt.x, gateAt.y + 256.0f, 0.0f);
    ASSERT_TRUE(SwimsFromTo(outside, inside, 600)) << "the hero swims into the chamber";

    // A bubble of the vent's own, sent at the clam from just inside it.
    vent->emitTimer = 0.0f;
    ui->Frame();
    SilenceTheVents();
    Movable* bubble = nullptr;
    ui->objects.entities.ForEach([&](Entity* e) {
        if (auto* m = dynamic_cast<Movable*>(e); m && m->cruising) {
            bubble = m;
        }
    });
    ASSERT_NE(bubble, nullptr);
    bubble->SetPosition(Vec3(gateAt.x, gateAt.y + 128.0f, 0.0f));
    bubble->SetVelocity(Vec3(0.0f, -HeatVent::kBubbleSpeed, 0.0f));
    for (int i = 0; i < 600 && gate->open; ++i) {
        ui->Frame();
    }
    ASSERT_FALSE(gate->open) << "the bubble shut the clam";
    EXPECT_FALSE(SwimsFromTo(inside, outside, 300)) << "shut, the clam holds him in the chamber";

    // The whirlpool in the chamber, swum to and clicked.
    TriggerZone* whirlpool = NearestTo<TriggerZone>(ventAt);
    ASSERT_NE(whirlpool, nullptr);
    ASSERT_NE(whirlpool->ExitRequest(), nullptr);
    EXPECT_EQ(whirlpool->ExitRequest()->targetLevel, "Levels\\Grotto");
    const std::string pull = whirlpool->ExitRequest()->text;
    // Round the ice blocks inside the neck: along the chamber's floor, then up to the whirlpool.
    const Vec3 pool = *whirlpool->GetPosition();
    ASSERT_TRUE(SwimsFromTo(inside, Vec3(pool.x, inside.y, 0.0f), 600));
    ASSERT_TRUE(SwimsFromTo(HeroAt(), pool, 600)) << "the whirlpool lies within the chamber";
    ui->ClickOverTheHero();
    ASSERT_TRUE(HasMenu(pull)) << ui->DumpMenus();
    Click("PLAY!");
    ASSERT_EQ(LevelPath(), "Levels\\Grotto");
    PlayPastTheIntro("My Grotto.");
    ClickTheZoneTo("Levels\\HomeBase");
    Click("PLAY!");
    ASSERT_EQ(LevelPath(), "Levels\\HomeBase");
    PlayPastTheIntro("Welcome home");
    SilenceTheVents();

    // Back by the hidden pool, outside the chamber: the chest in the nook over its wall.
    TreasureChest* chest = NearestTo<TreasureChest>(gateAt);
    ASSERT_NE(chest, nullptr);
    const Vec3 chestAt = *chest->GetPosition();
    ASSERT_TRUE(SwimsFromTo(Vec3(chestAt.x, chestAt.y - 256.0f, 0.0f), chestAt, 600))
        << "the nook is open water";
    ui->Click(400 + static_cast<int>(chestAt.x - ActiveCamera->centre.x),
              300 - static_cast<int>(chestAt.y - ActiveCamera->centre.y));
    ui->Frames(2);
    EXPECT_TRUE(Shows("Treasure!!"));
    EXPECT_FALSE(ui->player.Storage->Inventory[0].NameText().empty()) << "the chest's item is his";
}

}  // namespace
