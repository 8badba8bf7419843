#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FakeServices.h"
#include "WorldFixtures.h"
#include "base/Hooks.h"
#include "base/Services.h"
#include "render/AnimationSheet.h"
#include "support/StandIns.h"
#include "world/PlayerState.h"
#include "world/WorldMouse.h"
#include "world/objects/TriggerZone.h"

// What the objects asked of the higher floors.
struct ObjectCalls {
    std::vector<int> sounds;
    std::vector<LevelExitRequest> exits;
};
inline ObjectCalls* gObjectCalls = nullptr;

// A built world with the manager, the player's state and the program in place, and sheets of
// any grid the test needs.
class ObjectsTest : public PhysicsTest {
  protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        standIns.Use(manager).Use(player).Use(services);
        gObjectCalls = &calls;
        savedHooks = gHooks;
        gHooks.PlaySample = [](int id) { gObjectCalls->sounds.push_back(id); };
        gHooks.RequestLevelExit = [](const LevelExitRequest& r) { gObjectCalls->exits.push_back(r); };
        WorldMouse = Vec3(-100000.0f, -100000.0f, 0.0f);
    }
    void TearDown() override {
        PhysicsTest::TearDown();
        gHooks = savedHooks;
        gObjectCalls = nullptr;
    }

    // A grid sheet of cells w x h without a texture.
    AnimationSheet* Sheet(int columns, int rows, float w, float h) {
        auto sheet = std::make_unique<AnimationSheet>();
        sheet->columns = columns;
        sheet->rows = rows;
        sheet->frameCount = columns * rows;
        sheet->cellWidth = w;
        sheet->cellHeight = h;
        sheet->uStep = 1.0f / static_cast<float>(columns);
        sheet->vStep = 1.0f / static_cast<float>(rows);
        sheet->frames.resize(static_cast<size_t>(sheet->frameCount));
        for (int i = 0; i < sheet->frameCount; ++i) {
            sheet->frames[static_cast<size_t>(i)].Set(static_cast<float>(i % columns) * sheet->uStep,
                                                      static_cast<float>(i / columns) * sheet->vStep,
                                                      sheet->uStep, sheet->vStep);
        }
        sheets.push_back(std::move(sheet));
        return sheets.back().get();
    }

    // A hero-category ball with a live body at p.
    Ball* AddHero(const Vec3& p) {
        Ball* hero = AddBall(p, kCategoryHero);
        player.HeroPosition = p;
        return hero;
    }

    PlayerState player;
    FakeServices services;
    StandIns standIns;
    ObjectCalls calls;
    Hooks savedHooks;
    std::vector<std::unique_ptr<AnimationSheet>> sheets;
};
