// A crowd of every kind around the hero, stepped for minutes of game time: nothing crashes, no
// position goes bad, and every path request is answered or withdrawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "CreatureFixtures.h"
#include "world/NavGraph.h"
#include "world/WorldMouse.h"
#include "world/creatures/Kinds.h"

namespace {

// About a sixtieth of a second, so the default 60 seconds make 3600 steps.
constexpr float kStep = 0.016666f;

// The simulated seconds; BRINE_SOAK_SECONDS=600 runs the full ten minutes by hand.
float SoakSeconds() {
    const char* env = std::getenv("BRINE_SOAK_SECONDS");
    float s = env ? static_cast<float>(std::atof(env)) : 0.0f;
    // An unset variable, text that isn't a number, zero and negative values all end up at 60.
    return s > 0.0f ? s : 60.0f;
}

class CreatureSoakTest : public CreatureTest {
  protected:
    void SetUp() override {
        CreatureTest::SetUp();
        before = gNavGraph;
        gNavGraph = &graph;
        // Parks the mouse far outside the sea, which spans 5120 units a side.
        WorldMouse = Vec3(-100000.0f, -100000.0f, 0.0f);
    }
    void TearDown() override {
        CreatureTest::TearDown();
        // Restored only after the base teardown, so that gNavGraph still points at this graph
        // while that runs.
        gNavGraph = before;
    }
    NavGraph graph;
    NavGraph* before = nullptr;
};

// The kinds take turns by index. Of 150 creatures, the first six kinds get 17 each and the last
// three 16.
AICreature* MakeKind(int i) {
    switch (i % 9) {
        case 0:
            return new LavaLobster(22.0f, 400.0f);
        case 1:
            return new PolarBear(22.0f, 400.0f);
        case 2:
            return new ElectricJellyfish(22.0f, 400.0f);
        case 3:
            return new FrozenManta(22.0f, 400.0f);
        case 4:
            return new FrozenPenguin(22.0f, 400.0f);
        case 5:
            return new DragonTurtle(22.0f, 400.0f);
        case 6:
            return new AngryAnenome(10.0f, 400.0f, 3.0f);
        case 7:
            return new FoodFish(22.0f, 250.0f, 30.0f);
        default:
            return new FriendPenguin(22.0f, 400.0f);
    }
}

// SetHome is reached through two separate types, so each is tried in turn. A creature of neither
// type is left alone.
void SetHomeOf(AICreature* c, const Vec3& p) {
    if (auto* kind = dynamic_cast<CreatureKind*>(c)) {
        kind->SetHome(p);
    } else if (auto* fish = dynamic_cast<FoodFish*>(c)) {
        fish->SetHome(p);
    }
}

TEST_F(CreatureSoakTest, ACrowdOfEveryKindRunsForMinutes) {
    // A 40 x 40 cell sea with a ring of rock and a few pillars.
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            // Pillars are cells left out of the graph, at 3, 10, 17, 24, 31 and 38 on both axes:
            // 36 of the 1600.
            bool pillar = (x % 7 == 3) && (y % 7 == 3);
            if (!pillar) {
                graph.AddCell(x, y);
            }
        }
    }
    const Vec3 centre(20.0f * 128.0f, 20.0f * 128.0f, 0.0f);
    Creature* hero = AddHero(centre);
    player.HeroPosition = centre;
    for (int i = 0; i < 150; ++i) {
        AICreature* c = MakeKind(i);
        manager.Add(c);
        float a = static_cast<float>(i) * 0.7f;
        // Distances run from 200 to 1880 in steps of 120, which keeps the whole crowd inside the
        // sea, 2560 units from centre to edge.
        float r = 200.0f + static_cast<float>(i % 15) * 120.0f;
        SetHomeOf(c, Vec3(centre.x + r * std::cos(a), centre.y + r * std::sin(a), 0.0f));
        c->SetLevel(i % 25);
        c->TryBecomeElite();
        if (auto* pal = dynamic_cast<FriendPenguin*>(c)) {
            pal->friendMode = 0;
        }
    }
    // Some fight, some are defeated on the way.
    int steps = static_cast<int>(SoakSeconds() / kStep);
    size_t most = 0;
    int pending = 0;
    for (int s = 0; s < steps; ++s) {
        // The hero swims a slow circle so the crowd chases, flees and eats.
        float t = static_cast<float>(s) * kStep;
        // A full circle takes about 126 seconds, so the default run covers nearly half of one, at
        // 45 units a second.
        Vec3 at(centre.x + 900.0f * std::cos(t * 0.05f), centre.y + 900.0f * std::sin(t * 0.05f), 0.0f);
        hero->SetPositionKeepHome(at);
        player.HeroPosition = at;
        // Refilled at every step so that the hero survives the crowd for the whole run.
        player.Health = player.MaxHealth();
        // First at step 300 and then every 600 steps, so roughly every ten seconds, or six times
        // in the default run.
        if (s % 600 == 300) {
            int k = 0;
            int pick = (s / 600) * 7;
            manager.ForEach([&](Entity* e) {
                auto* c = dynamic_cast<AICreature*>(e);
                // The counter moves only for AI creatures other than the hero, because the earlier
                // tests cut the condition short. If fewer are left than the number picked, nobody
                // is defeated this time.
                if (c && c != hero && k++ == pick % 150) {
                    c->health = -1.0f;
                }
            });
        }
        manager.Update(kStep);
        world.Step(kStep);
        graph.TickPathService();
        player.Update(kStep);
        most = std::max(most, manager.Count());
        if (s % 60 == 0) {
            manager.ForEach([&](Entity* e) {
                if (auto* c = dynamic_cast<AICreature*>(e)) {
                    // Counts sightings, not requests: one that waits through two samples is
                    // counted twice.
                    pending += c->pathPending ? 1 : 0;
                }
                Vec3* p = e->GetPosition();
                // A failed ASSERT returns from the lambda only, so the walk goes on and can report
                // further entities.
                ASSERT_TRUE(p && std::isfinite(p->x) && std::isfinite(p->y) && std::isfinite(p->z))
                    << "entity " << e->id;
            });
        }
    }
    // The crowd and the hero make 151, so this needs at least ten more entities alive at once.
    EXPECT_GT(most, 160u) << "casts and loot fill the sea";
    EXPECT_GT(pending, 0) << "paths were asked for";
    // Every request is answered or withdrawn once the searches have run out.
    manager.ForEach([&](Entity* e) {
        if (auto* c = dynamic_cast<AICreature*>(e)) {
            c->ResetAI();
        }
    });
    // The bound turns a request that never finishes into a failed check below instead of an
    // endless loop.
    for (int i = 0; i < 100000 && graph.Paths().LiveRequests() > 0; ++i) {
        graph.TickPathService();
    }
    EXPECT_EQ(graph.Paths().LiveRequests(), 0u);
    manager.DeleteAll();
    // Deleting the crowd must not leave new requests behind either.
    EXPECT_EQ(graph.Paths().LiveRequests(), 0u);
}

}  // namespace
