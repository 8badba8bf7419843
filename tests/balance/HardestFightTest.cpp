// The hardest fight of every level of the chain, played by the scripted player from full health
// at the size and character level the hero has when he gets there: an edit of a level that makes
// its worst fight one the hero cannot win, or one that costs him a size, fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "support/ScriptedPlayer.h"
#include "support/ShippedGame.h"
#include "ui/screens/LevelFlow.h"
#include "world/EntityManager.h"
#include "world/creatures/AICreature.h"
#include "world/creatures/Creature.h"
#include "world/objects/TriggerZone.h"

namespace {

struct Arrival {
    const char* level;
    float size;  // what the chain, played through, leaves the hero with on arriving there
    int heroLevel;
    int fireShards;
    int iceCrystals;
};

// The least the chain, played through from home by the scripted player, left him with on
// arriving (brine_chainplay); Pip's ice breath is in his second slot.
const Arrival kArrivals[] = {
    {"Levels\\Level1", 2.0f, 1, 1, 1}, {"Levels\\Level2", 3.0f, 1, 1, 1}, {"Levels\\Level3", 4.0f, 1, 1, 0},
    {"Levels\\Level4", 4.0f, 1, 1, 0}, {"Levels\\Level5", 4.0f, 2, 1, 0}, {"Levels\\Level6", 4.0f, 2, 1, 0},
};

void PrintTo(const Arrival& a, std::ostream* os) {
    *os << a.level << " at size " << a.size;
}

float Dist(const Vec3& a, const Vec3& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

class HardestFight : public OnShippedGame, public ::testing::WithParamInterface<Arrival> {
  protected:
    // The living hostile creatures within reach of each other that hold the most health
    // together: the fight a player meets as one.
    std::vector<int> HardestGroup() const {
        std::vector<Creature*> foes;
        ui->objects.entities.ForEach([&](Entity* e) {
            auto* c = dynamic_cast<Creature*>(e);
            if (c && e->GetCategory() == kCategoryHostile && c->health > 0.0f) {
                foes.push_back(c);
            }
        });
        std::vector<int> best;
        float bestHealth = 0.0f;
        for (Creature* centre : foes) {
            std::vector<int> group;
            float health = 0.0f;
            for (Creature* c : foes) {
                if (Dist(*c->GetPosition(), *centre->GetPosition()) < 600.0f) {
                    group.push_back(c->id);
                    health += c->maxHealth;
                }
            }
            if (health > bestHealth) {
                bestHealth = health;
                best = group;
            }
        }
        return best;
    }
    // The hero comes at the group along his way from the start: put on that way where he is
    // still out of every member's reach.
    void ComeUpTo(ScriptedPlayer& bot, const std::vector<int>& group) {
        const Vec3 first = *ui->objects.entities.Find(group.front())->GetPosition();
        const std::vector<Vec3> way = bot.Route(first);
        Vec3 stand = HeroAt();
        for (const Vec3& cell : way) {
            bool clear = true;
            for (int id : group) {
                clear = clear && Dist(cell, *ui->objects.entities.Find(id)->GetPosition()) > 650.0f;
            }
            if (clear) {
                stand = cell;
            }
        }
        Hero()->SetPositionKeepHome(stand);
    }
};

TEST_P(HardestFight, IsWonWithoutLosingASize) {
    const Arrival& a = GetParam();
    // The hero as he arrives, saved by the level-end panel that leads there from the title.
    PlayerState& p = ui->player;
    p.Size = a.size;
    p.Level = a.heroLevel;
    p.CharmSlots[1] = 1;  // Pip's ice breath
    p.FireShards = a.fireShards;
    p.IceCrystals = a.iceCrystals;
    p.Health = p.MaxHealth();
    ProgressToLevel(new LevelExitRequest{"", a.level, 1});
    ui->Frames(2);
    ASSERT_EQ(LevelPath(), a.level);
    Click("PLAY!");
    ui->Frames(2);
    ASSERT_FALSE(ui->app.IsPaused()) << ui->DumpMenus();
    ASSERT_EQ(p.Size, a.size);

    const std::vector<int> group = HardestGroup();
    ASSERT_FALSE(group.empty()) << a.level << " has no fight";
    // One creature in seventeen is elite: the player may meet the group's leader so.
    AICreature* leader = nullptr;
    for (int id : group) {
        auto* c = dynamic_cast<AICreature*>(ui->objects.entities.Find(id));
        if (c && (!leader || c->maxHealth > leader->maxHealth)) {
            leader = c;
        }
    }
    ASSERT_NE(leader, nullptr);
    while (!leader->elite) {
        leader->TryBecomeElite();
    }
    ScriptedPlayer bot(*ui);
    ComeUpTo(bot, group);
    ui->Frames(2);
    std::string names;
    for (int id : group) {
        names += ui->objects.entities.Find(id)->name + " ";
    }

    const bool won = bot.Fight(group, 60 * 90);
    const LevelFigures& f = bot.Figures();
    EXPECT_TRUE(won) << a.level << ": " << f.foesBeaten << " of " << names << "beaten in " << f.seconds
                     << " s";
    EXPECT_EQ(f.deaths, 0) << a.level << ": the fight with " << names << "cost a size; lowest health "
                           << f.lowestHealth;
    EXPECT_GE(p.Size, a.size) << "fish eaten may grow him, blows must not shrink him";
    std::printf("[%s] %s: %.0f s, lowest health %.0f of %.0f, temperature %.0f..%.0f, shards used %d/%d\n",
                a.level, names.c_str(), f.seconds, f.lowestHealth, f.maxHealth, f.lowestTemperature,
                f.highestTemperature, f.fireShardsUsed, f.iceCrystalsUsed);
}

INSTANTIATE_TEST_SUITE_P(Chain, HardestFight, ::testing::ValuesIn(kArrivals),
                         [](const ::testing::TestParamInfo<Arrival>& info) {
                             const std::string level = info.param.level;
                             return level.substr(level.find('\\') + 1);
                         });

}  // namespace
