/*
 * Runs the real GameEffects inside the test world and checks the texts, bubbles and sparks they
 * create. The fixture installs them after the base set-up, and the tests trigger them through the
 * hero, a creature, the player's experience or a direct call. Results are read back by searching
 * the manager for entities of the wanted type. The heat map that decides whether a bubble is lava
 * is a shared global, so it is emptied after each test.
 */
#include <string>

#include "CharmFixture.h"
#include "world/effects/FloatingText.h"
#include "world/effects/GameEffects.h"
#include "world/effects/HeatMapTable.h"

namespace {

// The game's own effects in place of the recorded ones.
class EffectsTest : public CharmTest {
  protected:
    void SetUp() override {
        CharmTest::SetUp();
        InstallWorldEffects(&game);
    }
    void TearDown() override {
        // Done here so that the map is emptied even when a failed ASSERT leaves a test early.
        HeatMap.clear();
        CharmTest::TearDown();
    }
    // Keeps the manager's order, and the tests rely on a newer text coming after the older ones.
    std::vector<FloatingText*> Texts() const {
        std::vector<FloatingText*> out;
        manager.ForEach([&](Entity* e) {
            if (auto* t = dynamic_cast<FloatingText*>(e)) {
                out.push_back(t);
            }
        });
        return out;
    }
    // The installed effects refer to this object by address, so it has to live as long as the
    // fixture.
    GameEffects game;
};

TEST_F(EffectsTest, ATextOfTheLongestLengthIsTakenAndOneLongerIgnored) {
    FloatingText* t = manager.SpawnFloatingText(2.0f, true);
    EXPECT_TRUE(manager.InDrawSet(t));
    t->SetText("first");
    t->SetText(std::string(1024, 'x'));
    EXPECT_EQ(t->Text(), "first") << "too long: the old text stays";
    t->SetText("");
    EXPECT_EQ(t->Text(), "first");
    std::string longest(1023, 'y');
    t->SetText(longest);
    EXPECT_EQ(t->Text(), longest);
}

TEST_F(EffectsTest, ATextRisesAndFadesAndOneThatDoesNotFadeStaysOpaque) {
    struct Case {
        const char* name;
        bool fades;
        float lived;
        int alpha;
    };
    // The fading values fit 320 times the share of life left, capped at 255: 80 % gives 256 and so
    // 255, 50 % gives 160, 28 % gives 89.6 and so 90.
    const Case cases[] = {
        {"fading, fresh", true, 0.0f, 255},      {"fading, still opaque at 80 % left", true, 0.8f, 255},
        {"fading, half gone", true, 2.0f, 160},  {"fading, 28 % left: the words are gone", true, 2.88f, 90},
        {"not fading, fresh", false, 0.0f, 255}, {"not fading, nearly gone", false, 3.9f, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FloatingText* t = manager.SpawnFloatingText(4.0f, c.fades);
        t->SetPosition(Vec3(10, 100, 0));
        if (c.lived > 0.0f) {
            t->Update(c.lived);
        }
        // It climbs 20 units a second, so after 2 s it is at 140. The whole time is passed in a
        // single update.
        EXPECT_FLOAT_EQ(t->position.y, 100.0f + 20.0f * c.lived);
        EXPECT_EQ(t->Alpha(), c.alpha);
        t->Kill();
    }
}

TEST_F(EffectsTest, AForcedLineShowsThroughTheCooldownAndAnUnforcedOneIsSwallowed) {
    HeroSay("first", 0, false);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_FLOAT_EQ(hero->speechCooldown, 2.8f);
    HeroSay("You gained a Level!", 0, true);
    ASSERT_EQ(Texts().size(), 2u);
    EXPECT_EQ(Texts().back()->Text(), "You gained a Level!");
    EXPECT_FLOAT_EQ(Texts().back()->position.y, hero->position.y + 40.0f);
    EXPECT_FLOAT_EQ(Texts().back()->initialLife, 4.0f);
    EXPECT_FLOAT_EQ(hero->speechCooldown, 2.8f) << "a forced line leaves the timer";
    HeroSay("swallowed", 0, false);
    EXPECT_EQ(Texts().size(), 2u);
    // One sound for each line shown and none for the swallowed one.
    EXPECT_EQ((std::vector<int>{21, 21}), sounds());
}

TEST_F(EffectsTest, ACreatureLineAndTheScoreSpritesAreFloatingTexts) {
    Creature* foe = AddCreature(Vec3(200, 300, 0));
    foe->TakeDamage(0.0f);
    foe->Say("Resisted", 0xFFFFFFFFu);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0]->Text(), "Resisted");
    EXPECT_FLOAT_EQ(Texts()[0]->initialLife, 3.0f);
    // One call adds two texts: a fading one that lives 1.5 s and an opaque one that lives just 0.1
    // s.
    game.ScoreSprites(Vec3(0, 0, 0), 2);
    std::vector<FloatingText*> texts = Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_TRUE(texts[1]->Fades());
    EXPECT_FLOAT_EQ(texts[1]->initialLife, 1.5f);
    EXPECT_FALSE(texts[2]->Fades());
    EXPECT_FLOAT_EQ(texts[2]->initialLife, 0.1f);
    EXPECT_EQ(texts[2]->Alpha(), 255);
}

TEST_F(EffectsTest, BubblesOutsideTheHeatMapArePlain) {
    // A 4 x 4 map, hot at cell (2, 2) only, and hot all along its first row and column.
    HeatMap.assign(4, std::vector<uint8_t>(4, 0));
    HeatMap[2][2] = 200;
    // The edge cells get the highest heat, so a plain bubble there shows that the first row and
    // column are excluded and not merely cold.
    for (int i = 0; i < 4; ++i) {
        HeatMap[0][i] = 255;
        HeatMap[i][0] = 255;
    }
    // The limit itself: heat must be above 100 to count as lava.
    HeatMap[3][3] = 100;
    struct Case {
        const char* name;
        Vec3 at;
        bool lava;
    };
    // The cases past the map must be rejected before any cell is read. 3e30 does not even fit an
    // int, so the position has to be checked for range before it is turned into an index.
    const Case cases[] = {
        {"over the hot cell", Vec3(300, 300, 0), true},
        {"in the first column", Vec3(60, 300, 0), false},
        {"in the first row", Vec3(300, 100, 0), false},
        {"a heat of exactly 100", Vec3(400, 400, 0), false},
        {"past the last column", Vec3(700, 300, 0), false},
        {"past the last row", Vec3(300, 900, 0), false},
        {"at negative coordinates", Vec3(-300, -300, 0), false},
        {"far beyond any level", Vec3(3e30f, 300, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BubbleParticle bubble(20.0f);
        bubble.SetPosition(c.at);
        EXPECT_EQ(bubble.IsLava(), c.lava);
    }
    HeatMap.clear();
    BubbleParticle bubble(20.0f);
    bubble.SetPosition(Vec3(300, 300, 0));
    EXPECT_FALSE(bubble.IsLava()) << "no map: every bubble is plain";
}

TEST_F(EffectsTest, ASwimmingBubbleJoinsTheWorldAndGoesAfterItsLife) {
    game.Bubble(20.0f, Vec3(500, 500, 0));
    // Counted with the bubble already in the world, so exactly one entity has to go during the 100
    // updates, about 1.7 s.
    size_t count = manager.Count();
    for (int i = 0; i < 100; ++i) {
        manager.Update(0.016666f);
    }
    EXPECT_EQ(manager.Count(), count - 1);
}

TEST_F(EffectsTest, TheLevelUpBurstIsEightFriendlySparks) {
    player.Experience = 0;
    // From zero, one point past this table entry gives a single level-up, which the one text at
    // the end confirms.
    player.AddExperience(ExperienceTable[1] + 1);
    std::vector<Projectile*> sparks = Projectiles();
    ASSERT_EQ(sparks.size(), 8u);
    for (Projectile* s : sparks) {
        EXPECT_FALSE(s->hostile);
        // The sparks are real projectiles but are for show: not hostile and without damage.
        EXPECT_EQ(s->damage, 0.0f);
        EXPECT_FLOAT_EQ(s->life, 2.0f);
        EXPECT_GE(s->speed, 100.0f);
        EXPECT_LE(s->speed, 150.0f);
    }
    EXPECT_EQ(Texts().size(), 1u) << "the level-up line";
}

}  // namespace
