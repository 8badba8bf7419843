/*
 * Checks how an entity's text block is read by Load and written by Save, and how its trigger
 * records and status effects behave. The block tests feed a string to Load, compare the fields,
 * and in several cases save the entity again to compare the text; debug output is captured, so a
 * refused block can be told by its logged line. The trigger tests build records directly and step
 * UpdateTriggers with a fixed time step. They seed the random generator first, because the wait
 * between two tests of a record is random.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "base/Hooks.h"
#include "base/Random.h"
#include "platform/api/Debug.h"
#include "world/Entity.h"

namespace {

class Plain : public Entity {
  public:
    int GetCategory() override { return kCategoryScenery; }
    Vec3* GetPosition() override { return &position; }
    Vec3 position;
};

class EntityBlock : public ::testing::Test {
  protected:
    void SetUp() override { plat::CaptureDebugOutput(&lines); }
    // The capture holds the address of lines, so it has to end before the fixture and its vector
    // are destroyed.
    void TearDown() override { plat::CaptureDebugOutput(nullptr); }

    std::string SaveOf(Entity& e) {
        std::ostringstream out;
        e.Save(out);
        return out.str();
    }
    std::vector<std::string> lines;
};

TEST_F(EntityBlock, RoundTripKeepsNameRecordsAndDropsTheQuest) {
    // After "n s" comes the name, leading blanks included; q is the quest id; t gives the once
    // flag, the number of conditions and their codes. The next line counts the actions, each a
    // code and an s with its text, and x ends the block. So "t 0 2 7 9" is a repeating record with
    // conditions 7 and 9.
    std::istringstream in(
        "n s   Old Penguin\n"
        "q 5\n"
        "t 1 1 1 \n"
        "1\n"
        "2 s\n"
        "t 0 2 7 9 \n"
        "2\n"
        "3 sLevels\\Spawns\\data.map\n"
        "1 sset to zero\n"
        "x\n"
        "after");
    Plain e;
    e.Load(in);
    EXPECT_TRUE(in.good());
    EXPECT_EQ(e.name, "   Old Penguin");
    EXPECT_EQ(e.questId, 5);
    ASSERT_EQ(e.triggers.size(), 2u);
    EXPECT_TRUE(e.triggers[0].once);
    EXPECT_EQ(e.triggers[0].conditions, std::vector<int>({1}));
    ASSERT_EQ(e.triggers[0].actions.size(), 1u);
    EXPECT_EQ(e.triggers[0].actions[0].code, 2);
    EXPECT_EQ(e.triggers[0].actions[0].text, "");
    EXPECT_FALSE(e.triggers[1].once);
    EXPECT_EQ(e.triggers[1].conditions, std::vector<int>({7, 9}));
    EXPECT_EQ(e.triggers[1].actions[0].text, "Levels\\Spawns\\data.map");
    EXPECT_EQ(e.triggers[1].actions[1].code, 1);
    // Load has to stop right after the x line, so that whatever reads the stream next finds its
    // own data.
    std::string rest;
    in >> rest;
    EXPECT_EQ(rest, "after");

    EXPECT_EQ(SaveOf(e),
              "n s   Old Penguin\n"
              "t 1 1 1 \n"
              "1\n"
              "2 s\n"
              "t 0 2 7 9 \n"
              "2\n"
              "3 sLevels\\Spawns\\data.map\n"
              "1 sset to zero\n"
              "x\n");
    EXPECT_TRUE(lines.empty());
}

TEST_F(EntityBlock, ANameAloneWritesBackTheSameTwoLines) {
    std::istringstream in("n sPenguin\nx\n");
    Plain e;
    e.Load(in);
    EXPECT_EQ(e.name, "Penguin");
    EXPECT_TRUE(e.triggers.empty());
    EXPECT_EQ(SaveOf(e), "n sPenguin\nx\n");
}

TEST_F(EntityBlock, ToleratesOrderRepeatsCarriageReturnsAndOtherMarkers) {
    std::istringstream in("\n  t 0 0 \r\n0\r\nn #First\r\n? n sSecond\r\nx\r\n");
    Plain e;
    e.Load(in);
    EXPECT_EQ(e.name, "Second");
    ASSERT_EQ(e.triggers.size(), 1u);
    EXPECT_TRUE(e.triggers[0].conditions.empty());
    // Save uses its own order and line ends: the name goes first and lines end in a plain newline,
    // though the trigger was read first and the input had carriage returns.
    EXPECT_EQ(SaveOf(e), "n sSecond\nt 0 0 \n0\nx\n");
}

struct CutCase {
    const char* what;
    std::string text;
    size_t records;
};

TEST_F(EntityBlock, BadOrCutBlocksEndTheRead) {
    const CutCase cases[] = {
        {"cut after the condition codes", "n sA\nt 1 2 5", 0},
        {"cut inside an action", "t 0 0 \n0\nt 0 0 \n2\n1 sone\n", 1},
        {"no end line", "n sA\n", 0},
        {"empty input", "", 0},
        {"a name over 1023 characters", "n s" + std::string(2000, 'a') + "\nt 0 0 \n0\nx\n", 0},
        {"negative condition count", "t 1 -1 \n0\nx\n", 0},
        {"huge condition count", "t 1 2147483647 \n0\nx\n", 0},
        {"condition count one over the limit", "t 1 4097 \n0\nx\n", 0},
        {"negative action count", "t 1 0 \n-1\nx\n", 0},
        {"huge action count", "t 1 0 \n2147483647\nx\n", 0},
        {"a word where a number belongs", "t one 0 \n0\nx\n", 0},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.what);
        lines.clear();
        std::istringstream in(c.text);
        Plain e;
        // The preset shows whether a refused name touched the field: the over-long one must leave
        // it as it was, while a block that begins with a good name line may leave A.
        e.name = "kept";
        e.Load(in);
        EXPECT_FALSE(in.good());
        // Records completed before the break stay. In the cut action case the second record
        // promises two actions and has one, so one record is left.
        EXPECT_EQ(e.triggers.size(), c.records);
        EXPECT_EQ(lines.size(), 1u);
        EXPECT_TRUE(e.name == "kept" || e.name == "A") << e.name.size();
    }
}

TEST_F(EntityBlock, TheTextLimitDoesNotCountTheCarriageReturn) {
    struct Case {
        const char* lineEnd;
        size_t length;
        bool read;
    };
    // 1023 characters fit and 1024 do not, with either line end. If the carriage return counted,
    // the CR LF case with 1023 would be refused.
    const Case cases[] = {
        {"\n", 1022, true},   {"\n", 1023, true},   {"\n", 1024, false},
        {"\r\n", 1022, true}, {"\r\n", 1023, true}, {"\r\n", 1024, false},
    };
    for (const Case& c : cases) {
        std::string end = c.lineEnd;
        SCOPED_TRACE(std::to_string(c.length) + (end == "\n" ? " characters, LF" : " characters, CR LF"));
        std::string name(c.length, 'n');
        std::string action(c.length, 'a');
        std::istringstream in("n s" + name + end + "t 0 0 " + end + "1" + end + "2 s" + action + end + "x" +
                              end);
        Plain e;
        e.Load(in);
        EXPECT_EQ(e.name == name, c.read);
        if (c.read) {
            ASSERT_EQ(e.triggers.size(), 1u);
            EXPECT_EQ(e.triggers[0].actions[0].text, action);
        } else {
            EXPECT_TRUE(e.triggers.empty());
        }
    }
}

TEST_F(EntityBlock, CountsAtTheLimitAreRead) {
    // 4096 is the largest count accepted; the bad-block cases cover 4097.
    std::string text = "t 0 4096 ";
    for (int i = 0; i < 4096; ++i) {
        text += "1 ";
    }
    text += "\n0\nx\n";
    std::istringstream in(text);
    Plain e;
    e.Load(in);
    ASSERT_EQ(e.triggers.size(), 1u);
    EXPECT_EQ(e.triggers[0].conditions.size(), 4096u);
}

TEST(SaveTypes, NamesCoverTheTableAndNothingElse) {
    EXPECT_STREQ(SaveTypeName(SAVE_NONE), "SAVE_NONE");
    EXPECT_STREQ(SaveTypeName(SAVE_TREASURE), "SAVE_TREASURE");
    EXPECT_STREQ(SaveTypeName(35), "SAVE_CUSTOM_ICE4");
    EXPECT_EQ(SaveTypeName(36), nullptr);
    EXPECT_EQ(SaveTypeName(129), nullptr);
    EXPECT_EQ(SaveTypeName(-1), nullptr);
}

// A creature-like entity: health that the trigger rules reach, and a kill count.
class Critter : public Entity {
  public:
    // The trigger rules read and write health through this pointer, so a test steers them by
    // setting the member.
    explicit Critter(int category) : category(category) { triggerHealth = &health; }
    int GetCategory() override { return category; }
    Vec3* GetPosition() override { return &position; }
    // Counts without ending the entity, so a second kill would show.
    void Kill() override { ++kills; }

    int category;
    float health = 100.0f;
    int kills = 0;
    Vec3 position{12.5f, -40.0f, 0.0f};
};

TriggerRecord Record(bool once, std::vector<int> conditions, std::vector<TriggerAction> actions) {
    TriggerRecord r;
    r.once = once;
    r.conditions = std::move(conditions);
    r.actions = std::move(actions);
    return r;
}

// Runs the trigger test for a span of simulated time in fixed steps.
int RunTriggers(Entity& e, float seconds) {
    // The cast drops a partial step: 1 second gives 60 steps, 10 seconds give 600.
    int steps = static_cast<int>(seconds / 0.016666f);
    for (int i = 0; i < steps; ++i) {
        e.UpdateTriggers(0.016666f);
    }
    return steps;
}

TEST(Triggers, AOnceRecordKillsACreatureExactlyOnce) {
    Random::SeedWith(7);
    Critter c(kCategoryHostile);
    c.triggers.push_back(Record(true, {1}, {{2, ""}}));
    RunTriggers(c, 1.0f);
    EXPECT_EQ(c.kills, 0);
    // Condition 1 fails at health 100 and holds at 0. Waits last at most about 0.2 seconds, so the
    // record comes up several more times in these 2 seconds, and a single kill shows the once flag
    // at work.
    c.health = 0.0f;
    RunTriggers(c, 2.0f);
    EXPECT_EQ(c.kills, 1);
    EXPECT_EQ(c.triggers[0].fireCount, 1);
    c.health = -5.0f;
    RunTriggers(c, 2.0f);
    EXPECT_EQ(c.kills, 1);
}

TEST(Triggers, HealthRulesOnlyHoldForHostilesAndFriends) {
    Random::SeedWith(7);
    for (int category : {kCategoryHostile, kCategoryFriend, kCategoryScenery, kCategoryHero}) {
        SCOPED_TRACE(category);
        Critter c(category);
        c.health = 0.0f;
        c.triggers.push_back(Record(true, {1}, {{2, ""}}));
        RunTriggers(c, 0.5f);
        bool rules = category == kCategoryHostile || category == kCategoryFriend;
        EXPECT_EQ(c.kills, rules ? 1 : 0);
    }
}

TEST(Triggers, ARepeatingRecordFiresEveryTenthToFifthOfASecond) {
    Random::SeedWith(11);
    Critter c(kCategoryFriend);
    // With no conditions the record fires at each test. Action 1 sets health to 0, action 2 kills
    // and the unknown 99 is passed over.
    c.triggers.push_back(Record(false, {}, {{1, ""}, {2, ""}, {99, "ignored"}}));
    c.UpdateTriggers(0.016666f);
    EXPECT_EQ(c.kills, 1) << "a new entity tests its records at its first update";
    EXPECT_EQ(c.health, 0.0f);
    EXPECT_GE(c.triggerTimer, 0.1f);
    EXPECT_LE(c.triggerTimer, 0.2f);
    RunTriggers(c, 10.0f);
    // Six steps cover just under 0.1 seconds and twelve just under 0.2, so a wait takes 7 to 13
    // steps. In 600 steps that makes about 46 to 86 firings, after the one already counted.
    EXPECT_GE(c.kills, 1 + 45);
    EXPECT_LE(c.kills, 1 + 86);
}

TEST(Triggers, UnknownConditionsNeverHold) {
    Random::SeedWith(3);
    Critter c(kCategoryHostile);
    c.health = 0.0f;
    // Condition 1 holds at health 0, so the unknown 2 alone keeps the record from firing: one
    // failed condition is enough.
    c.triggers.push_back(Record(false, {1, 2}, {{2, ""}}));
    RunTriggers(c, 1.0f);
    EXPECT_EQ(c.kills, 0);
}

std::vector<std::string> spawnCalls;
bool RecordSpawn(const std::string& path, int spawnId, float x, float y) {
    std::ostringstream s;
    s << path << " " << spawnId << " " << x << " " << y;
    spawnCalls.push_back(s.str());
    // False reports the file as not opened, which lets the test show that the kill listed after
    // the spawn still runs.
    return false;
}

TEST(Triggers, TheSpawnActionReadsTheFileAtTheOwner) {
    Random::SeedWith(3);
    spawnCalls.clear();
    gHooks.ReadObjectList = &RecordSpawn;
    Critter c(kCategoryHostile);
    c.triggers.push_back(Record(true, {}, {{3, "Levels\\Cave\\adds.map"}, {2, ""}}));
    RunTriggers(c, 1.0f);
    // Reset ahead of the ASSERT, which leaves the test on failure and would keep the hook set for
    // later tests.
    gHooks.ReadObjectList = nullptr;
    ASSERT_EQ(spawnCalls.size(), 1u);
    EXPECT_EQ(spawnCalls[0], "Levels\\Cave\\adds.map 0 12.5 -40");
    EXPECT_EQ(c.kills, 1) << "a file that cannot be opened does not stop the later actions";
}

// Counts its own end so a test can see when the entity freed it.
struct CountedState : StatusState {
    explicit CountedState(int* freed) : freed(freed) {}
    ~CountedState() override { ++*freed; }
    int* freed;
};

int effectCalls = 0;
float CountingEffect(Creature*, int, std::unique_ptr<StatusState>*, int32_t, float) {
    ++effectCalls;
    return 0.0f;
}

TEST(StatusEffects, TheDestructorFreesStatesWithoutRunningTheirEnd) {
    int freed = 0;
    effectCalls = 0;
    {
        Critter c(kCategoryHostile);
        StatusEffect effect;
        effect.state = std::make_unique<CountedState>(&freed);
        // Time is left on the effect, so it is still running when the critter goes out of scope.
        effect.remaining = 2.0f;
        c.statusEffects.emplace(&CountingEffect, std::move(effect));
    }
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(effectCalls, 0);
}

}  // namespace
