/*
 * Reads creature records into a small world, inspects the creatures they make and writes that
 * world out again. A test sets options first, since the level number and the position override act
 * during the read. Written() then turns the creatures back into text for comparison. Cases that
 * share a test empty the entity list between reads, because the lookups count whatever is still
 * there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/RecordWorld.h"
#include "render/Sprite.h"
#include "world/PhysicsBody.h"
#include "world/creatures/Kinds.h"

using namespace leveltest;

namespace {

class CreatureRecords : public RecordWorld {
  protected:
    // Gives null for an empty world and also for two or more creatures, so one null check catches
    // a record that made nothing and one that made too much.
    AICreature* Only() {
        auto all = All<AICreature>();
        return all.size() == 1 ? all[0] : nullptr;
    }
};

// Each creature record as the level writer writes it reads back into the same creature, and is
// written again byte for byte.
TEST_F(CreatureRecords, WrittenAndReadBackRecordByRecord) {
    // The first number is the tag and also the type id of the creature made. In "5 100 200 500
    // 0.7" a penguin stands at 100, 200 with range 500 and scale 0.7; a minus on the scale marks
    // it as defeated. The anemone has no scale and carries that minus on its depth. Trailing
    // blanks and CR LF belong to the comparison.
    const struct {
        int tag;
        const char* record;
    } cases[] = {
        {SAVE_PENGUIN1, "5 100 200 500 0.7 \r\nn sFrozen Penguin\r\nx\r\n"},
        {SAVE_PENGUIN1, "5 100 200 500 -0.6 \r\nn sPenguin\r\nx\r\n"},
        {SAVE_FISHFOOD1, "6 -300 250.5 250 30 \r\n"},
        {SAVE_AITOWER, "17 100 200 22 900 1.7 0.25 0.5 sTextures/creatures/spore.png\r\n"},
        {SAVE_AITOWER, "17 100 200 -18 900 1.7 0 0 sTextures/creatures/spore.png\r\n"},
        {SAVE_DTURTLE, "19 100 200 500 1.1 \r\nn sOld Shell\r\nt 1 1 4 \r\n1\r\n3 sLevels\\Spawn\r\nx\r\n"},
        {SAVE_MANTA, "20 100 200 500 0.9 \r\nn sFrozen Manta\r\nx\r\n"},
        {SAVE_FRIEND_PENGUIN, "21 100 200 500 0.8 3 \r\nn sPip\r\nx\r\n"},
        {SAVE_LOBSTER, "22 100 200 500 0.45 \r\nn sLava Lobster\r\nx\r\n"},
        {SAVE_LOBSTER, "22 100 200 500 -0.37 \r\nn sLava Lobster\r\nx\r\n"},
        {SAVE_BEAR, "29 100 200 400 0.9 \r\nn sPolar Bear\r\nx\r\n"},
        {SAVE_JELLY, "30 100 200 400 0.9 \r\nn sElectric Jellyfish\r\nx\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        objects.entities.DeleteAll();
        ReadResult first = Read(c.record);
        ASSERT_FALSE(first.cut);
        ASSERT_EQ(first.tags, std::vector<int>{c.tag});
        AICreature* made = Only();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetTypeId(), c.tag);
        // This rests on the random seed and on the draws made before it, so adding or reordering
        // cases may turn one of these creatures elite.
        EXPECT_FALSE(made->elite) << "the seed rolls no elite here";
        EXPECT_EQ(Written(), c.record);

        objects.entities.DeleteAll();
        ASSERT_FALSE(Read(c.record).cut);
        EXPECT_EQ(Written(), c.record) << "read back and written again";
    }
}

// What the reader gives each kind beyond the record's fields: its sheet and frames, its home,
// and the strength of the level it is read in.
TEST_F(CreatureRecords, KindsTakeTheirLookHomeAndLevel) {
    // The sheet column is a pointer to member, so each row names the sheet its sprite must use. A
    // first frame of -1 means the frame depends on the species. Level 7 multiplies health by 1.2,
    // which makes 96 of the penguin's 80, but the friend keeps 500 and the food fish 100.
    const struct {
        const char* record;
        AnimationSheet* RecordSheets::*sheet;
        int firstFrame;
        float levelHealth;  // read in a level numbered 7
    } cases[] = {
        {"5 640 384 500 0.7\nx\n", &RecordSheets::penguin, 0, 80.0f * 1.2f},
        {"19 640 384 500 1\nx\n", &RecordSheets::turtle, 0, 210.0f * 1.2f},
        {"20 640 384 500 0.9\nx\n", &RecordSheets::manta, 0, 80.0f * 1.2f},
        {"21 640 384 500 0.8 1\nx\n", &RecordSheets::penguin, 0, 500.0f},
        {"22 640 384 500 0.5\nx\n", &RecordSheets::lobster, 43, 80.0f * 1.2f},
        {"29 640 384 400 0.9\nx\n", &RecordSheets::bear, 41, 180.0f * 1.2f},
        {"30 640 384 400 0.9\nx\n", &RecordSheets::jellyfish, 44, 110.0f * 1.2f},
        {"6 640 384 250 30\n", &RecordSheets::fish, -1, 100.0f},
    };
    options.levelNumber = 7;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        objects.entities.DeleteAll();
        ASSERT_FALSE(Read(c.record).cut);
        AICreature* made = Only();
        ASSERT_NE(made, nullptr);
        ASSERT_NE(made->GetSprite(), nullptr);
        EXPECT_EQ(made->GetSprite()->sheet, sheets.*c.sheet);
        EXPECT_TRUE(made->GetSprite()->turned);
        if (c.firstFrame >= 0) {
            EXPECT_EQ(made->GetSprite()->frame, c.firstFrame);
        } else {
            // Rows on the fish sheet are 32 frames wide, so a remainder of 0 means the fish starts
            // on the first frame of some row, whichever species was drawn.
            EXPECT_EQ(made->GetSprite()->frame % 32, 0) << "a species row";
            EXPECT_EQ(made->restFrame, made->GetSprite()->frame);
        }
        EXPECT_NE(made->idleCount, 0) << "frame runs set";
        EXPECT_FLOAT_EQ(made->position.x, 640.0f);
        EXPECT_FLOAT_EQ(made->position.y, 384.0f);
        Vec3 body;
        made->Physics()->GetPosition(body);
        EXPECT_FLOAT_EQ(body.x, 640.0f) << "the body is moved home too";
        // An elite's health does not follow the table, and a living creature may turn elite here,
        // so the comparison is limited to ordinary ones.
        if (!made->elite) {
            EXPECT_FLOAT_EQ(made->maxHealth, c.levelHealth);
            EXPECT_FLOAT_EQ(made->health, c.levelHealth);
        }
    }
    // Relies on the fish being the last case of the table: it is still in the world after the
    // loop. Adding a case behind it would make this cast give null.
    auto* fish = dynamic_cast<FoodFish*>(Only());
    ASSERT_NE(fish, nullptr);
    EXPECT_NE(fish->name, "") << "the species of its row";
    EXPECT_FLOAT_EQ(fish->respawnTime, 30.0f);
}

// Forty friends are read because one could miss an elite roll by luck: at one in seventeen, about
// two of forty would turn. The level stays 0 although the records are read in level 19.
TEST_F(CreatureRecords, TheFriendKeepsItsConversationAndIsNeverScaledOrElite) {
    std::string friends;
    for (int i = 0; i < 40; ++i) {
        friends += "21 640 384 500 0.8 4\nn sPip\nx\n";
    }
    options.levelNumber = 19;
    ASSERT_FALSE(Read(friends).cut);
    auto all = All<FriendPenguin>();
    ASSERT_EQ(all.size(), 40u);
    for (FriendPenguin* f : all) {
        EXPECT_EQ(f->conversationId, 4);
        EXPECT_EQ(f->name, "Pip");
        EXPECT_FALSE(f->elite);
        EXPECT_EQ(f->level, 0);
        EXPECT_FLOAT_EQ(f->maxHealth, 500.0f);
    }
}

// A creature the player defeated comes back defeated: no health, no second reward, never elite,
// while living ones of the same kind turn elite now and then.
TEST_F(CreatureRecords, DefeatedCreaturesStayDefeated) {
    std::string defeated, living;
    for (int i = 0; i < 60; ++i) {
        defeated += "29 640 384 400 -0.7\nx\n";
        living += "29 640 384 400 0.9\nx\n";
    }
    ASSERT_FALSE(Read(defeated).cut);
    for (AICreature* c : All<AICreature>()) {
        auto* bear = static_cast<PolarBear*>(c);
        EXPECT_FLOAT_EQ(bear->health, 0.0f);
        EXPECT_FALSE(bear->rewardPending);
        EXPECT_FALSE(bear->elite);
        // The minus is taken off before the scale is used, and a bear is drawn at three quarters
        // of it: 0.7 * 0.75 = 0.525.
        EXPECT_FLOAT_EQ(bear->GetSprite()->scale[0], 0.7f * 0.75f);
    }
    objects.entities.DeleteAll();
    ASSERT_FALSE(Read(living).cut);
    int elites = 0;
    for (AICreature* c : All<AICreature>()) {
        EXPECT_GT(c->health, 0.0f);
        elites += c->elite ? 1 : 0;
    }
    EXPECT_GT(elites, 0) << "one in seventeen turns elite";
    // Sixty bears at one in seventeen give about 3.5 elites, so the bounds of 1 and 19 leave wide
    // room for another seed.
    EXPECT_LT(elites, 20);

    objects.entities.DeleteAll();
    // A depth of -22 means defeated at depth 22: the sign becomes zero health and the depth itself
    // is stored as positive.
    ASSERT_FALSE(Read("17 640 384 -22 900 1.7 0 0 sTextures/creatures/spore.png\n").cut);
    auto* anemone = dynamic_cast<AngryAnenome*>(Only());
    ASSERT_NE(anemone, nullptr);
    EXPECT_FLOAT_EQ(anemone->health, 0.0f);
    EXPECT_FLOAT_EQ(anemone->depth, 22.0f);
    EXPECT_FALSE(anemone->rewardPending);
}

// The values after the position are depth, range, fire interval, cold and heat resistance, and the
// texture path. Cold and heat differ, 0.3 and 0.6, so swapped fields would show. Its level comes
// from the options, not from the record.
TEST_F(CreatureRecords, TheAnemoneIsAFixedTowerOnItsOwnTexture) {
    options.levelNumber = 4;
    ASSERT_FALSE(Read("17 640 384 22 900 1.7 0.3 0.6 sTextures/creatures/spore.png\n").cut);
    auto* anemone = dynamic_cast<AngryAnenome*>(Only());
    ASSERT_NE(anemone, nullptr);
    EXPECT_TRUE(anemone->Physics()->IsParked());
    ASSERT_NE(anemone->GetSprite(), nullptr);
    EXPECT_FALSE(anemone->GetSprite()->turned);
    EXPECT_EQ(anemone->range, 900);
    EXPECT_FLOAT_EQ(anemone->fireInterval, 1.7f);
    EXPECT_FLOAT_EQ(anemone->coldResistance, 0.3f);
    EXPECT_FLOAT_EQ(anemone->heatResistance, 0.6f);
    EXPECT_EQ(anemone->level, 4);
    EXPECT_EQ(anemone->attackCharm, SPINE_ATTACK);
}

// The four records name four different points and cover the differing layouts: a creature with a
// block, a fish, an anemone and a friend. The coordinates in the text must still be read past, or
// the fields behind them would shift.
TEST_F(CreatureRecords, APositionOverrideMakesEveryCreatureAtThePoint) {
    options.hasOverride = true;
    options.overrideX = 1280.0f;
    options.overrideY = -640.0f;
    ASSERT_FALSE(Read("5 1 2 500 0.7\nx\n6 3 4 250 30\n17 5 6 22 900 1.7 0 0 s\n21 7 8 500 0.8 1\nx\n").cut);
    auto all = All<AICreature>();
    ASSERT_EQ(all.size(), 4u);
    for (AICreature* c : all) {
        EXPECT_FLOAT_EQ(c->position.x, 1280.0f);
        EXPECT_FLOAT_EQ(c->position.y, -640.0f);
    }
}

}  // namespace
