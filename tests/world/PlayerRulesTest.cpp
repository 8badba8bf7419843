/*
 * Drives the player's state through meals, blows, experience, temperature, steering and hovering,
 * and checks both the resulting numbers and what the player would see or hear. A test puts a hero
 * into the manager, sets the fields of player directly, makes one call and then reads back the
 * state, the hero, and the recorded effects and sounds. Most tests walk a table whose rows hold
 * start values and expected results. The player, the recorders and the speech cooldowns are shared
 * by the rows, so a loop has to put back whatever the row before could have changed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "CreatureFixtures.h"
#include "base/Random.h"
#include "world/objects/Crystal.h"
#include "world/objects/Loot.h"

namespace {

// Matches whole lines only. Growing, shrinking and cheering each have several possible lines, so
// the tests accept any one from the list.
bool OneOf(const std::string& line, const std::vector<std::string>& lines) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

const std::vector<std::string> kGrowLines = {"Awesome!", "I Feel Good!", "That's Filling!",
                                             "Wow! Buy Me Today!", "Refreshing!"};
const std::vector<std::string> kShrinkLines = {"I Feel Weaker..", "Ouch! That Hurts!", "I'm Starving!"};

// One row is a start state, the amount handed to ChangeHealth, and the state expected afterwards.
// The -1 in healthAfter can stand for the maximum because no row expects health below 0.
struct SizeCase {
    const char* name;
    float size;
    float health;
    float amount;
    float sizeAfter;
    float healthAfter;  // -1: the maximum
    const char* line;   // "grow", "shrink", a line, or "" for none
};

// The limits themselves do not change the size. At size 1, 805 + 20 = 825 just fills the bar,
// while 820 + 20 = 840 passes it and gives size 2 with full health. At size 3, 20 - 20 = 0 keeps
// the size, while 10 - 20 = -10 drops it to 2 with health 0. Sizes 1 and 5 are the ends, where
// health is held at 0 or at the maximum instead.
TEST_F(CreatureTest, HealthGrowsAndShrinksTheHeroThroughFiveSizes) {
    const SizeCase cases[] = {
        {"a meal past the maximum grows", 1, 820, 20, 2, -1, "grow"},
        {"a meal to just the maximum does not", 1, 805, 20, 1, 825, ""},
        {"at size 5 overfeeding only fills", 5, 820, 50, 5, -1, ""},
        {"a blow below 0 shrinks", 3, 10, -20, 2, 0, "shrink"},
        {"a blow to exactly 0 does not", 3, 20, -20, 3, 0, ""},
        {"size 1 never shrinks", 1, 10, -20, 1, 0, "Be Glad You're in God Mode!"},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        manager.DeleteAll();
        effects.calls.clear();
        Creature* hero = AddHero(Vec3(100, 100, 0));
        player.Size = c.size;
        // Starting with both sizes equal means that any difference Update has to apply comes from
        // this row's ChangeHealth.
        player.AppliedSize = c.size;
        player.Health = c.health;
        // A running chain would raise the healing of a meal, and 805 + 20 would then no longer
        // land exactly on the maximum.
        player.ComboTimer = 0.0f;
        player.ComboMeter = 0.0f;
        player.ChangeHealth(c.amount, Vec3(100, 100, 0), 0);
        EXPECT_EQ(player.Size, c.sizeAfter);
        // MaxHealth is asked after the change, so a hero that grew is compared with the maximum of
        // its new size.
        EXPECT_FLOAT_EQ(player.Health, c.healthAfter < 0 ? player.MaxHealth() : c.healthAfter);
        std::vector<std::string> lines = effects.Lines();
        std::string line = c.line;
        if (line.empty()) {
            // The message is only built when the check fails, so front() is not called on an empty
            // list.
            EXPECT_TRUE(lines.empty()) << lines.front();
        } else {
            // Stops the test unless there is exactly one line, since the checks below index
            // lines[0].
            ASSERT_EQ(lines.size(), 1u);
            if (line == "grow") {
                EXPECT_TRUE(OneOf(lines[0], kGrowLines)) << lines[0];
            } else if (line == "shrink") {
                EXPECT_TRUE(OneOf(lines[0], kShrinkLines)) << lines[0];
            } else {
                EXPECT_EQ(lines[0], line);
            }
        }
        // The next update gives the hero its new size.
        player.Update(0.016666f);
        EXPECT_EQ(player.AppliedSize, player.Size);
        if (c.size != c.sizeAfter) {
            // One scale serves both rows that change size, because growing from 1 and shrinking
            // from 3 both end at size 2.
            EXPECT_FLOAT_EQ(hero->GetSprite()->scale[0], 0.75f);
        }
        // Lets the speech cooldowns run out, so that a line spoken in this row does not keep the
        // next one silent.
        TickSpeechCooldowns(10.0f);
    }
}

// The hero's size changes its collision sphere, and here the healing arrives while collisions are
// being handled. The test wants the frame to end with the new size both recorded and applied to
// the body.
TEST_F(CreatureTest, GrowingFromInsideACollisionWaitsForTheUpdate) {
    Creature* hero = AddHero(Vec3(0, 0, 0));
    struct Feeder : Ball {
        bool OnCollide(Entity* e) override {
            // Heals once only, so further contacts cannot add another size step and upset the
            // expected size of 2.
            if (!fed && e->GetCategory() == kCategoryHero) {
                fed = true;
                // A heal of 5000 is far past the maximum, yet it is worth a single size step.
                gPlayerState->ChangeHealth(5000.0f, *GetPosition(), 0);
            }
            return Ball::OnCollide(e);
        }
        bool fed = false;
    };
    auto* fish = new Feeder();
    // Placed 3 units from the hero's centre, near enough for the two to touch within the single
    // frame that is run.
    fish->Place(Vec3(3, 0, 0));
    manager.Add(fish);
    Frame(0.016666f);
    EXPECT_TRUE(fish->fed);
    EXPECT_EQ(player.Size, 2.0f);
    EXPECT_EQ(player.AppliedSize, 2.0f);
    // Reads the radius from the physics geometry itself, about 51.72 at size 2, to show that the
    // body was resized and not just the number in the player's state.
    EXPECT_NEAR(dGeomSphereGetRadius(hero->Physics()->Geom()), std::sqrt(2.0) * 128.0 * 0.2857143, 1e-3);
    TickSpeechCooldowns(10.0f);
}

// The same meal of 10 gains 3.5 more at each step of the chain: 10, 13.5, 17 and 20.5. The first
// meal starts the chain at step 0, so the third step is the fourth meal.
TEST_F(CreatureTest, MealsInAChainHealMoreAndCheerAtTheThirdStep) {
    AddHero(Vec3(0, 0, 0));
    // Low enough that the four meals, 61 health in all, stay clear of the maximum. Reaching it
    // would cut the last gains.
    player.Health = 100.0f;
    std::vector<float> gains;
    std::vector<int> frames;
    for (int meal = 0; meal < 4; ++meal) {
        float before = player.Health;
        player.ChangeHealth(10.0f, Vec3(50, 60, 0), 0);
        gains.push_back(player.Health - before);
        // Reads the step number from the last recorded effect, so this depends on the score being
        // the last effect a meal records.
        frames.push_back(effects.calls.back().frame);
        player.Update(0.5f);  // within the 2.7 s of the chain
    }
    EXPECT_EQ(gains, (std::vector<float>{10.0f, 13.5f, 17.0f, 20.5f}));
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(player.MealsEaten, 4.0f);
    EXPECT_EQ(effects.Count("score"), 4);
    EXPECT_FLOAT_EQ(effects.calls.back().at.y, 90.0f) << "30 above the meal";
    std::vector<std::string> lines = effects.Lines();
    ASSERT_EQ(lines.size(), 1u) << "only the meter of 10.5 cheers";
    EXPECT_TRUE(OneOf(lines[0], {"GULP!", "YUM!", "TASTY!", "Mmm..Tasty Fish!"}));
    player.Update(3.0f);
    EXPECT_EQ(player.ComboMeter, 0.0f) << "the chain breaks after 2.7 s";
    TickSpeechCooldowns(10.0f);
}

// The element picks which bonus joins the general damage bonus: 1 adds Bonus1, -1 adds Bonus2, and
// 0 adds neither. Bonus3 counts in every row.
struct DamageBonusCase {
    const char* name;
    float bonus1, bonus2, bonus3;
    int element;
    float change;
};

// Bonuses are percentages that are summed before use. A fire blow of 100 with 10 + 20 costs 130,
// and an ice blow with 10 - 50 costs 60. A sum of -250 would turn the factor into -1.5 and heal
// 150, so the damage stops at 0 instead.
TEST_F(CreatureTest, DamageGrowsOrShrinksWithTheItemBonusesButNeverHeals) {
    const DamageBonusCase cases[] = {
        {"no element: the damage bonus only", 20, -50, 10, 0, -110},
        {"fire adds the fire bonus", 20, -50, 10, 1, -130},
        {"ice adds the ice bonus", 20, -50, 10, -1, -60},
        {"a bonus of -100 or less does nothing", 0, 0, -250, 0, 0},
    };
    for (const DamageBonusCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts again from 500, well away from both 0 and the maximum, so the difference
        // is the damage alone.
        player.Health = 500.0f;
        player.EquipmentBonus.Bonus1 = c.bonus1;
        player.EquipmentBonus.Bonus2 = c.bonus2;
        player.EquipmentBonus.Bonus3 = c.bonus3;
        player.ChangeHealth(-100.0f, Vec3(), c.element);
        EXPECT_FLOAT_EQ(player.Health - 500.0f, c.change);
    }
}

struct ExperienceCase {
    const char* name;
    int32_t level;
    int32_t experience;
    int32_t gain;
    int32_t levelAfter;
    int32_t experienceAfter;
};

// A level needs more than its table value: at level 1, 310 stays and 311 leaves 1 for level 2. One
// call gives one level at most, so 300 + 5000 - 310 carries 4990 over. The gains of kMax would
// overflow an int32_t if they were simply added to 10000, and they have to end at the full bar of
// 10300.
TEST_F(CreatureTest, ExperienceLevelsUpOnePastTheTableValue) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    const ExperienceCase cases[] = {
        {"exactly the table value does not level", 1, 0, 310, 1, 310},
        {"one more does", 1, 0, 311, 2, 1},
        {"one level a call; the rest carries", 1, 300, 5000, 2, 4990},
        {"level 50 holds with a full bar", 50, 10000, kMax, 50, 10300},
        {"level 49 reaches 50 with a full bar from a huge gain", 49, 0, kMax, 50, 10300},
        {"a loss never takes experience below nothing", 3, 20, -500, 3, 0},
        {"level 50 keeps what it had below the top", 50, 100, 200, 50, 300},
    };
    for (const ExperienceCase& c : cases) {
        SCOPED_TRACE(c.name);
        manager.DeleteAll();
        effects.calls.clear();
        sounds().clear();
        AddHero(Vec3(70, 80, 0));
        // Kept equal to the hero's own place, because the burst is expected at x 70 and no Update
        // runs in this test.
        player.HeroPosition = Vec3(70, 80, 0);
        player.Level = c.level;
        player.Experience = c.experience;
        player.SkillPoints = 0;
        player.AddExperience(c.gain);
        EXPECT_EQ(player.Level, c.levelAfter);
        EXPECT_EQ(player.Experience, c.experienceAfter);
        bool levelled = c.levelAfter > c.level;
        if (levelled) {
            // A level is worth one or two points, so a range is checked and not one number.
            EXPECT_GE(player.SkillPoints, 1);
            EXPECT_LE(player.SkillPoints, 2);
            EXPECT_EQ(effects.Lines(), (std::vector<std::string>{"You gained a Level!"}));
            ASSERT_EQ(effects.Count("burst"), 1);
            // The burst has to be the last effect recorded, after the spoken line, for back() to
            // find it.
            EXPECT_EQ(effects.calls.back().colour, 0xBEFFFF00u);
            EXPECT_EQ(effects.calls.back().text, "Textures/static.png");
            EXPECT_FLOAT_EQ(effects.calls.back().at.x, 70.0f);
            EXPECT_EQ(sounds(), (std::vector<int>{21, 4}));
        } else {
            EXPECT_EQ(player.SkillPoints, 0);
            EXPECT_TRUE(effects.calls.empty());
        }
        // Three more gains of the largest int follow every row, so the level cap is also tried
        // from each row's end state.
        for (int i = 0; i < 3; ++i) {
            player.AddExperience(kMax);
            EXPECT_LE(player.Level, kMaxCharacterLevel);
        }
        TickSpeechCooldowns(10.0f);
    }
}

// Every count a save holds at the top of what it can hold, and past it.
TEST_F(CreatureTest, CountsAtTheirLimitsStayThereThroughEveryGain) {
    // The largest int is used for starts and gains alike, so one plain addition would already
    // overflow.
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    // The two starts differ in who bounds the counts: the save code, or the gains themselves when
    // the values in memory are already past the limits.
    struct Start {
        const char* name;
        bool throughTheSave;  // else set straight in memory, past the limits
    };
    for (const Start& start :
         {Start{"a save at the limits", true}, Start{"counts at the int's end", false}}) {
        SCOPED_TRACE(start.name);
        manager.DeleteAll();
        Creature* hero = AddHero(Vec3(0, 0, 0));
        player.HeroPosition = Vec3(0, 0, 0);
        player.FireShards = kMax;
        player.IceCrystals = kMax;
        player.MealsEaten = 3.0e38f;
        // One level below the top, so the gain further down crosses into level 50, where
        // experience stops at 10300.
        player.Level = 49;
        player.Experience = kMax;
        player.SkillPoints = kMax;
        if (start.throughTheSave) {
            const std::string bytes = player.EncodeSave();
            std::vector<std::string> notes;
            ASSERT_TRUE(player.DecodeSave(bytes, notes));
            // Decoding does not bring back the link to the hero, so it is set again for the calls
            // below.
            player.Hero = hero;
            EXPECT_EQ(player.FireShards, kMaxCarriedCrystals);
            EXPECT_EQ(player.IceCrystals, kMaxCarriedCrystals);
            EXPECT_EQ(player.MealsEaten, kMaxMealsCounted);
            EXPECT_EQ(player.Experience, ExperienceToTop(49));
            EXPECT_EQ(player.SkillPoints, kMaxSkillPoints);
        }
        // Taken after the optional trip through the save, so the checks compare with the limits in
        // the first start and with the raw values in the second. Shards and crystals began equal,
        // so one number serves both.
        const int32_t shards = player.FireShards;
        const float meals = player.MealsEaten;
        const int32_t points = player.SkillPoints;

        for (float kind : {1.0f, 0.0f}) {
            Crystal crystal(0.5f);
            crystal.fireKind = kind;
            EXPECT_FALSE(crystal.OnCollide(hero));
            // A crystal is used up even when the count is full and cannot rise.
            EXPECT_TRUE(crystal.collected);
        }
        EXPECT_EQ(player.FireShards, shards);
        EXPECT_EQ(player.IceCrystals, shards);
        player.ChangeHealth(40.0f, Vec3(0, 0, 0), 0);
        EXPECT_EQ(player.MealsEaten, meals);
        player.AddExperience(kMax);
        EXPECT_EQ(player.Level, 50);
        EXPECT_EQ(player.Experience, 10300);
        // Reaching level 50 would normally add skill points, but a count at its limit stays where
        // it is.
        EXPECT_EQ(player.SkillPoints, points);
        // A creature whose level file gives it a health no int holds is worth a bounded gain.
        for (float health : {3.0e38f, -3.0e38f, std::numeric_limits<float>::quiet_NaN()}) {
            Creature* beaten = AddCreature(Vec3(40, 0, 0));
            // Turning NaN or 3.0e38 into an int is undefined in C++, so the reward must be bounded
            // while it is still a float.
            beaten->maxHealth = health;
            GrantDefeatReward(*beaten, Vec3(40, 0, 0), 10);
            // Experience is not reset between the three rewards, so after each of them it may be
            // at most 4 below the full bar.
            EXPECT_GE(player.Experience, 10300 - 4);
            EXPECT_LE(player.Experience, 10300);
        }
        // Saved, the state reads back within the limits.
        std::vector<std::string> notes;
        // A fresh state, so that every value checked below must have come from the encoded bytes.
        PlayerState again;
        ASSERT_TRUE(again.DecodeSave(player.EncodeSave(), notes));
        EXPECT_EQ(again.Experience, player.Experience);
        EXPECT_EQ(again.FireShards, kMaxCarriedCrystals);
        EXPECT_EQ(again.SkillPoints, kMaxSkillPoints);
        TickSpeechCooldowns(10.0f);
        manager.DeleteAll();
    }
}

// Mode 1 burns fire shards against cold and mode 2 uses ice crystals against heat. The field uses
// says whether one is spent.
struct AutoCase {
    const char* name;
    int32_t mode;
    float temperature;
    int32_t shards;
    int32_t crystals;
    bool uses;
    float after;
};

// One crystal moves the temperature by 350, so 424 becomes 774 and -424 becomes -774. Lava mode
// without shards leaves the two ice crystals alone; it does not turn to the other kind.
TEST_F(CreatureTest, AutomaticCrystalsKeepTheTemperatureFromTheEdges) {
    // Level 1, no bonus, factor 0.5: the threshold is 425.
    const AutoCase cases[] = {
        {"lava mode below 425 burns a shard", 1, 424, 2, 2, true, 774},
        {"lava mode above 425 does not", 1, 426, 2, 2, false, 426},
        {"lava mode without shards does nothing", 1, 0, 0, 2, false, 0},
        {"ice mode above -425 uses a crystal", 2, -424, 2, 2, true, -774},
        {"ice mode below -425 does not", 2, -426, 2, 2, false, -426},
    };
    for (const AutoCase& c : cases) {
        SCOPED_TRACE(c.name);
        effects.calls.clear();
        player.AutoConsumeOn = true;
        player.AutoConsumeMode = c.mode;
        player.Temperature = c.temperature;
        player.FireShards = c.shards;
        player.IceCrystals = c.crystals;
        player.Update(0.0f);  // no drift
        EXPECT_FLOAT_EQ(player.Temperature, c.after);
        // Adds up both kinds; the direction of the temperature change above tells which one was
        // spent.
        int used = (c.shards - player.FireShards) + (c.crystals - player.IceCrystals);
        EXPECT_EQ(used, c.uses ? 1 : 0);
        TickSpeechCooldowns(10.0f);
    }
    player.AutoConsumeOn = false;
    player.Temperature = 0.0f;
    player.CharmSlots[0] = 0;  // a warm charm
    player.Update(1.0f);
    EXPECT_FLOAT_EQ(player.Temperature, 15.1f) << "drift toward warm at level 1";
    // Charm 1 drifts the other way, and a Bonus7 of 100 doubles the rate: 15.1 - 2 * 15.1 = -15.1.
    player.CharmSlots[0] = 1;
    player.EquipmentBonus.Bonus7 = 100.0f;
    player.Update(1.0f);
    EXPECT_FLOAT_EQ(player.Temperature, 15.1f - 30.2f);
    player.Temperature = 5000.0f;
    // Adding nothing still applies the range, which brings 5000 back to 850.
    player.AddTemperature(0.0f);
    EXPECT_FLOAT_EQ(player.Temperature, 850.0f) << "the range at level 1 ends at 850";
}

// The cursor is given in window pixels. The last field is the expected stopOnArrival, which is set
// when the hero should turn without swimming off.
struct SteerCase {
    const char* name;
    int x, y;
    bool moveRequest, forceRequest, casting;
    MoveState state;
    bool forced;
};

// The hero is drawn at pixel (400, 300), so the cursor's offset from there is added to its
// position. Window y runs downward and world y upward: (600, 100) gives 1000 + 200 and 1000 + 200.
TEST_F(CreatureTest, TheCursorSteersTheHeroThroughTheRequests) {
    const SteerCase cases[] = {
        {"on the hero it turns on the spot whatever is asked", 400, 300, true, false, false,
         MoveState::Turning, true},
        {"outside the window the steering idles", 900, 300, true, false, false, MoveState::Stopped, false},
        {"a move request swims there", 600, 100, true, false, false, MoveState::Turning, false},
        {"a move request while casting only turns", 600, 100, true, false, true, MoveState::Turning, true},
        {"a forced request only turns", 600, 100, false, true, false, MoveState::Turning, true},
        {"no request leaves it be", 600, 100, false, false, false, MoveState::Stopped, false},
    };
    for (const SteerCase& c : cases) {
        SCOPED_TRACE(c.name);
        manager.DeleteAll();
        Creature* hero = AddHero(Vec3(1000, 1000, 0));
        hero->moveState = MoveState::Stopped;
        // No row expects 1234, so a target left untouched cannot pass for a computed one.
        hero->moveTarget = Vec3(1234, 1234, 0);
        services.cursorX = c.x;
        services.cursorY = c.y;
        player.MoveRequest = c.moveRequest;
        player.ForceMoveRequest = c.forceRequest;
        player.CastingFlag = c.casting;
        player.Update(0.016666f);
        EXPECT_EQ(hero->moveState, c.state);
        EXPECT_EQ(hero->stopOnArrival, c.forced);
        if (c.state == MoveState::Turning) {
            EXPECT_FLOAT_EQ(hero->moveTarget.x, 1000.0f + c.x - 400.0f) << "the world point under the cursor";
            EXPECT_FLOAT_EQ(hero->moveTarget.y, 1000.0f + 300.0f - c.y);
        }
        // Requests last for one update. They are dropped even when the cursor is outside the
        // window and nothing was steered.
        EXPECT_FALSE(player.MoveRequest);
        EXPECT_FALSE(player.ForceMoveRequest);
        EXPECT_EQ(hero->busy, c.casting);
        player.CastingFlag = false;
    }
}

// Without a camera there is no world point under the cursor, so the request is dropped and not
// kept for later.
TEST_F(CreatureTest, WithoutACameraTheCursorSteersNothing) {
    Creature* hero = AddHero(Vec3(1000, 1000, 0));
    ActiveCamera = nullptr;
    services.cursorX = 600;
    services.cursorY = 100;
    player.MoveRequest = true;
    player.Update(0.016666f);
    EXPECT_EQ(hero->moveState, MoveState::Stopped) << "not sent to the world's origin";
    EXPECT_FALSE(player.MoveRequest);
}

TEST_F(CreatureTest, HoverShowsTheCreatureAndLungesAtFood) {
    Creature* hero = AddHero(Vec3(0, 0, 0));
    Creature* bear = AddCreature(Vec3(100, 0, 0));
    // Longer than the label, which keeps 255 characters and the closing NUL.
    bear->name = std::string(300, 'B');
    bear->health = 25.0f;
    bear->elite = true;
    player.OnHoverEntity(bear);
    EXPECT_EQ(std::string(player.HoverLabel), std::string(255, 'B')) << "cut to the label";
    EXPECT_FLOAT_EQ(player.HoverHealthRatio, 0.25f);
    EXPECT_TRUE(player.HoverIsElite);
    EXPECT_FALSE(player.HoverIsFriend);

    // A creature that differs only in its category, which is what makes the hover treat it as
    // food.
    struct Fish : Creature {
        Fish() : Creature(20.0f) {}
        int GetCategory() override { return kCategoryFoodFish; }
    };
    auto* fish = new Fish();
    fish->SetPositionKeepHome(Vec3(200, 0, 0));
    manager.Add(fish);
    hero->moveTarget = Vec3(500, 0, 0);  // the hero faces where it steers
    services.left = true;
    player.OnHoverEntity(fish);
    EXPECT_FLOAT_EQ(player.LungeCooldown, 0.2f);
    EXPECT_FLOAT_EQ(hero->moveTarget.x, 200.0f);
    const dReal* v = dBodyGetLinearVel(hero->Physics()->OdeBody());
    // The lunge adds 150 to a speed of 280, all along x because the hero faces that way.
    EXPECT_NEAR(v[0], 280.0 + 150.0, 1e-3);
    // Moves the target away again; a second lunge would pull it back to 200 and be noticed.
    hero->moveTarget = Vec3(500, 0, 0);
    player.OnHoverEntity(fish);
    EXPECT_FLOAT_EQ(hero->moveTarget.x, 500.0f) << "no second lunge while the cooldown runs";
}

}  // namespace
