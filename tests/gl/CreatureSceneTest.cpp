// Every creature kind on its own sheet, swimming around the hero and attacking him, drawn the way
// the frame draws the world. BRINE_SHOT_DIR, when set, keeps the picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "GameArtScene.h"
#include "platform/formats/Image.h"
#include "world/NavGraph.h"
#include "world/WorldEffects.h"
#include "world/WorldMouse.h"
#include "world/creatures/Kinds.h"
#include "world/effects/GameEffects.h"

namespace {

// Puts nine creatures in a ring around the hero, lets them swim and attack for 150 steps, then
// checks that their positions stay finite, that each one is drawn and that at least one effect
// entity exists. The fixture swaps its own navigation graph and effects object in for the globals
// the world uses. Step keeps the hero's recorded position and health current before the manager,
// the physics world and the path service advance, in that order.
class CreatureScene : public GameArtScene {
  protected:
    void SetUp() override {
        SetUpScene("Textures/creatures/penguin.tga");
        InstallWorldEffects(&effects);
        before = gNavGraph;
        gNavGraph = &graph;
        // Fills cells 10 to 39 on both axes, 900 in all, so path searches have a graph to work on.
        for (int y = 10; y < 40; ++y) {
            for (int x = 10; x < 40; ++x) {
                graph.AddCell(x, y);
            }
        }
        WorldMouse = Vec3(-1e5f, -1e5f, 0.0f);
    }
    // The base class deletes the creatures first, while the graph and effects they may use are
    // still installed; the globals are put back after that.
    void TearDown() override {
        GameArtScene::TearDown();
        gNavGraph = before;
        InstallWorldEffects(nullptr);
    }
    void Step() {
        player.HeroPosition = hero->position;
        // Refilled before each update so that the attacks cannot wear the hero down over the run.
        player.Health = player.MaxHealth();
        manager.Update(0.016666f);
        world.Step(0.016666f);
        graph.TickPathService();
    }
    GameEffects effects;
    NavGraph graph;
    NavGraph* before = nullptr;
};

TEST_F(CreatureScene, EveryKindSwimsAndAttacksTheHero) {
    std::vector<AICreature*> cast = {
        new LavaLobster(22.0f, 300.0f),       new PolarBear(22.0f, 300.0f),
        new ElectricJellyfish(22.0f, 300.0f), new FrozenManta(22.0f, 300.0f),
        new FrozenPenguin(22.0f, 300.0f),     new DragonTurtle(22.0f, 300.0f),
        new FoodFish(22.0f, 200.0f, 30.0f),   new FriendPenguin(22.0f, 300.0f),
    };
    auto* anemone = new AngryAnenome(10.0f, 300.0f, 1.0f);
    anemone->SetTexture(GetSheet("Textures/creatures/spore.png", 1, 1, false));
    cast.push_back(anemone);
    const Vec3 at = hero->position;
    for (size_t i = 0; i < cast.size(); ++i) {
        AICreature* c = cast[i];
        manager.Add(c);
        if (c != anemone) {
            ApplyKindAppearance(*c);
        }
        // Nine creatures stand 40 degrees apart on an ellipse of 230 by 170, which fits the 800 x
        // 600 view; the first gets its home at (3230, 3000).
        float a = static_cast<float>(i) * 6.283185f / static_cast<float>(cast.size());
        Vec3 home(at.x + 230.0f * std::cos(a), at.y + 170.0f * std::sin(a), 0.0f);
        if (auto* kind = dynamic_cast<CreatureKind*>(c)) {
            kind->SetHome(home);
        } else if (auto* fish = dynamic_cast<FoodFish*>(c)) {
            fish->SetHome(home);
        }
        c->SetScale(0.7f);
        c->SetLevel(5);
        manager.AddToDrawSet(c);
        ASSERT_NE(c->GetSprite(), nullptr) << c->name;
    }
    for (AICreature* c : cast) {
        if (auto* pal = dynamic_cast<FriendPenguin*>(c)) {
            pal->friendMode = 0;
            player.LastTarget = cast[0];
        }
    }
    for (int i = 0; i < 150; ++i) {
        Step();
        DrawWorld();
    }
    int drawn = 0;
    for (AICreature* c : cast) {
        SCOPED_TRACE(c->name);
        EXPECT_TRUE(std::isfinite(c->position.x) && std::isfinite(c->position.y));
        // The conditional covers the whole "or", so a creature adds 1 at most, and Render runs
        // only when the flag is not set.
        drawn += c->drawnThisFrame || c->Render() ? 1 : 0;
    }
    EXPECT_EQ(drawn, static_cast<int>(cast.size())) << "every kind is on screen";
    int shots = 0;
    manager.ForEach([&](Entity* e) { shots += e->GetCategory() == kCategoryEffect ? 1 : 0; });
    EXPECT_GT(shots, 0) << "the creatures attack";
    DrawWorld();
    if (const char* dir = std::getenv("BRINE_SHOT_DIR")) {
        plat::img::SavePng((std::filesystem::path(dir) / "creatures.png").string(), picture.data(), 800, 600);
    }
}

}  // namespace
