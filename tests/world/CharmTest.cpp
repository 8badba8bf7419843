/*
 * Checks how casting a charm turns into projectiles, a cooldown, a temperature change, sounds and
 * spoken complaints. Some tests go through player.UseCharm, which reads the selected slot and
 * applies the cooldown and temperature rules, and others call a cast function directly with a
 * chosen caster and target. Both then read the projectiles back from the manager and the lines
 * from the recorded effects. A table of cases shares one world within its test, so a loop must
 * reset or measure against what the case before it left behind.
 */
#include <algorithm>
#include <string>

#include "CharmFixture.h"
#include "world/effects/FloatingText.h"

namespace {

// The comparison is exact, so any change of wording in the game's lines must be repeated here. The
// flag tells which kind of charm was refused: a cold charm complains of too much heat.
bool IsComplaint(const std::string& line, bool cold) {
    static const char* const warm[] = {"I'm too Cold!", "I need Heat!", "I need some warmth first!",
                                       "Consume a Fire Shard!", "Collect more Fire Shards"};
    static const char* const coldLines[] = {"I'm too Hot!", "I need to be in Ice Form..", "Not Cold Enough!",
                                            "Consume an Ice Crystal!", "Collect more Ice Crystals"};
    // Both arrays must keep the same length. With different lengths the conditional would yield
    // plain pointers, which a range loop can't walk, and this would not compile.
    for (const char* l : cold ? coldLines : warm) {
        if (line == l) {
            return true;
        }
    }
    return false;
}

// Each row is one whole cast through UseCharm. The rows cover ids 0 to 23 except 10, the empty
// marker, which gives the 23 rows asserted below.
TEST_F(CharmTest, EveryCastableCharmMakesWhatItsEntrySays) {
    struct Row {
        int32_t charm;
        bool cold;   // cast from a cold hero
        bool aimed;  // at a hostile creature to the east
        int count;
        float speed;
        float life;
        bool stops;
        bool bounces;
        bool isStatic;
        StatusEffectCallback status;
        // Inclusive limits, because the heat of some charms varies from cast to cast. Equal limits
        // pin a single value.
        float heatLow, heatHigh;
        int hit, wall;
        std::vector<int> sounds;
        float cooldown;
        // Signed change to the hero's temperature. A warm cast of -10.51 takes 200 to 189.49, and
        // a cold one of 10.51 takes -200 to -189.49, so both move towards zero.
        float cost;
    };
    // clang-format off
    auto shard = [](int32_t id) {
        return Row{id, false, false, 1, 415.3f, 1.5f, true, false, false, nullptr, 7.0f, 15.0f, 54, 55, {63}, 0.35f, -0.05f};
    };
    // Differs from a shard row only in carrying no heat and in its cast sound.
    auto stone = [](int32_t id) {
        return Row{id, false, false, 1, 415.3f, 1.5f, true, false, false, nullptr, 0.0f, 0.0f, 54, 55, {52}, 0.35f, -0.05f};
    };
    const std::vector<Row> rows = {
        {0, false, false, 1, 415.3f, 0.42f, false, true, false, nullptr, 0.05f, 0.05f, -1, -1, {57}, 0.08f, -10.51f},
        {1, true, false, 1, 415.3f, 0.42f, false, true, false, FreezeIceBreath, -0.07f, -0.07f, -1, -1, {58}, 0.08f, 10.51f},
        shard(2),
        {3, true, false, 1, 0.0f, 3.0f, false, false, true, nullptr, -3.0f, -3.0f, -1, -1, {56}, 5.0f, 1.0f},
        shard(4),
        {5, true, false, 1, 415.3f, 1.5f, true, false, false, FreezeIceShard, -20.0f, -7.0f, 52, 53, {71}, 0.55f, 0.05f},
        shard(6), shard(7), shard(8), shard(9), shard(11), shard(12), shard(13),
        {14, false, false, 1, 415.3f, 0.42f, false, true, false, nullptr, 0.05f, 0.05f, -1, -1, {17}, 0.12f, -10.51f},
        {15, false, false, 8, 100.0f, 3.0f, true, true, false, nullptr, 0.0f, 0.0f, 59, 61, {59}, 0.75f, -0.05f},
        {16, false, true, 1, 0.0f, 0.4f, true, false, false, nullptr, 0.0f, 0.0f, 68, 68, {68}, 0.35f, -0.05f},
        shard(17), shard(18), shard(19),
        stone(20), stone(21),
        shard(22), shard(23),
    };
    // clang-format on
    ASSERT_EQ(rows.size(), 23u);
    // Stands 400 units east of the hero through all the rows, but is handed to UseCharm only by
    // the aimed one.
    Creature* foe = AddCreature(Vec3(1400, 1000, 0));
    for (const Row& r : rows) {
        SCOPED_TRACE("charm " + std::to_string(r.charm));
        // Steps the world until the last row's projectiles are gone, so that the count below
        // belongs to this row alone.
        ClearProjectiles();
        ASSERT_TRUE(Projectiles().empty());
        Select(r.charm);
        player.Temperature = r.cold ? -200.0f : 200.0f;
        // One hero casts all the rows in quick succession and the sounds are compared exactly, so
        // each row starts with this timer run out.
        hero->castSoundTimer = 0.0f;
        sounds().clear();
        effects.calls.clear();
        player.UseCharm(r.aimed ? foe : nullptr);

        EXPECT_NEAR(player.CharmCooldown, r.cooldown, 1e-6f);
        // Looser than the cooldown check because floats near 200 lie about 0.000015 apart, which
        // is already more than 1e-6.
        EXPECT_NEAR(player.Temperature, (r.cold ? -200.0f : 200.0f) + r.cost, 1e-3f);
        EXPECT_EQ(sounds(), r.sounds);
        EXPECT_TRUE(effects.Lines().empty()) << "no complaint";
        std::vector<Projectile*> made = Projectiles();
        ASSERT_EQ(static_cast<int>(made.size()), r.count);
        for (Projectile* p : made) {
            EXPECT_FALSE(p->hostile) << "the hero's projectiles spare the hero";
            EXPECT_FLOAT_EQ(p->depth, hero->depth - 1.0f);
            EXPECT_FLOAT_EQ(p->speed, r.speed);
            EXPECT_FLOAT_EQ(p->life, r.life);
            EXPECT_EQ(p->stopsOnHit, r.stops);
            EXPECT_EQ(p->bouncesOffWalls, r.bounces);
            EXPECT_EQ(p->isStatic, r.isStatic);
            EXPECT_EQ(p->statusEffect, r.status);
            EXPECT_GE(p->heat, r.heatLow - 1e-6f);
            EXPECT_LE(p->heat, r.heatHigh + 1e-6f);
            EXPECT_EQ(p->hitSound, r.hit);
            EXPECT_EQ(p->wallSound, r.wall);
            EXPECT_TRUE(Finite(p->direction));
        }
        if (r.aimed) {
            // The target is at x 1400 and the hero at 1000, so this tells a strike placed on the
            // target from one launched at the caster.
            EXPECT_EQ(made[0]->position.x, foe->position.x) << "claws strike at the target";
        }
    }
}

// Charm 4 costs 0.05 and needs strictly more than that. At 0.0501 it casts and leaves 0.0001,
// while at 0.05 it is refused and the temperature stays as it was.
TEST_F(CharmTest, TheWarmGateIsStrictAndTheCastPaysForItself) {
    struct Case {
        const char* name;
        float temperature;
        bool cast;
    };
    const Case cases[] = {
        {"exactly at the threshold is refused", 0.05f, false},
        {"just above it casts", 0.0501f, true},
        {"below it is refused", -5.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Select(4);
        player.Temperature = c.temperature;
        effects.calls.clear();
        // No step runs between the cases, so earlier shots are still in the world and only the
        // difference counts.
        size_t before = Projectiles().size();
        player.UseCharm(nullptr);
        std::vector<std::string> lines = effects.Lines();
        if (c.cast) {
            EXPECT_EQ(Projectiles().size(), before + 1);
            EXPECT_NEAR(player.Temperature, c.temperature - 0.05f, 1e-6f);
            EXPECT_FLOAT_EQ(player.CharmCooldown, 0.35f);
            EXPECT_TRUE(lines.empty());
        } else {
            EXPECT_EQ(Projectiles().size(), before);
            EXPECT_EQ(player.Temperature, c.temperature) << "a refusal charges nothing";
            EXPECT_EQ(player.CharmCooldown, 0.0f) << "the next update may try again";
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_TRUE(IsComplaint(lines[0], false)) << lines[0];
        }
        // A refusal makes the hero speak, which starts a timer that would silence the next
        // refusal. The timer and its entry in the registry are cleared together.
        hero->speechCooldown = 0.0f;
        SpeechCooldowns.clear();
    }
}

// Bonuses are percentages taken off the cooldown and added together, with the sum capped at 100.
// The warming or cooling bonus joins according to which way the cast moves the hero's temperature:
// 10 + 40 halves 0.35 to 0.175, and 10 + 30 cuts 0.55 to 0.33.
TEST_F(CharmTest, EquipmentShortensARealCastAndNeverMakesARefusalACast) {
    struct Case {
        const char* name;
        int32_t charm;
        float temperature;
        float every, warming, cooling;
        int made;
        float cooldown;
        bool complains;
    };
    const Case cases[] = {
        {"a bonus of 100 casts with no cooldown", 4, 200.0f, 100.0f, 0.0f, 0.0f, 1, 0.0f, false},
        {"a bonus above 100 stays at no cooldown", 4, 200.0f, 180.0f, 0.0f, 0.0f, 1, 0.0f, false},
        {"the fire shard cools the hero: the cooling bonus joins", 4, 200.0f, 10.0f, 30.0f, 40.0f, 1,
         0.35f - 0.35f * 0.5f, false},
        {"the ice shard warms the hero: the warming bonus joins", 5, -200.0f, 10.0f, 30.0f, 40.0f, 1,
         0.55f - 0.55f * 0.4f, false},
        {"a refused cold charm stays refused under a big bonus", 5, 200.0f, 150.0f, 0.0f, 0.0f, 0, 0.0f,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Select(c.charm);
        player.Temperature = c.temperature;
        // All three are written for each case, zeros included, so that no bonus carries over from
        // the case before.
        player.EquipmentBonus.Bonus17 = c.every;
        player.EquipmentBonus.Bonus15 = c.warming;
        player.EquipmentBonus.Bonus16 = c.cooling;
        effects.calls.clear();
        size_t before = Projectiles().size();
        player.UseCharm(nullptr);
        EXPECT_EQ(Projectiles().size(), before + static_cast<size_t>(c.made));
        // A refusal and a full bonus both end at a cooldown of 0. The projectile count and the
        // complaint are what tell them apart.
        EXPECT_NEAR(player.CharmCooldown, c.cooldown, 1e-6f);
        EXPECT_EQ(!effects.Lines().empty(), c.complains);
        hero->speechCooldown = 0.0f;
        SpeechCooldowns.clear();
    }
}

// An unusable slot or id ends quietly, with no complaint, unlike a refusal by temperature.
TEST_F(CharmTest, SlotsAndIdsOutsideTheTableCastNothing) {
    struct Case {
        const char* name;
        int32_t slot;
        int32_t charm;
    };
    const Case cases[] = {
        {"a slot value of 57", 57, 4},  {"a negative slot", -1, 4},  {"a charm id of 57", 0, 57},
        {"a negative charm id", 0, -3}, {"the empty marker", 0, 10}, {"one past the table", 0, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The charm goes into slot 0 even when another slot is selected. Charm 4 could be cast
        // from there, so falling back to the first slot would show up as a projectile.
        player.CharmSlots[0] = c.charm;
        player.SelectedSlot = c.slot;
        player.CharmCooldown = 0.0f;
        effects.calls.clear();
        sounds().clear();
        player.UseCharm(nullptr);
        EXPECT_TRUE(Projectiles().empty());
        EXPECT_EQ(player.CharmCooldown, 0.0f);
        EXPECT_TRUE(effects.Lines().empty());
        EXPECT_TRUE(sounds().empty());
        EXPECT_TRUE(player.CastingFlag) << "the cast pose still shows";
    }
    // The lookup answers null both for the empty entry inside the table and for an id beyond its
    // end.
    EXPECT_EQ(CastFunctionOf(10), nullptr);
    EXPECT_EQ(CastFunctionOf(57), nullptr);
    EXPECT_EQ(CharmCastTable[kEmptyCharm], nullptr);
}

// Even 0.01 s left is enough to block. The value must stay as it was, since UseCharm neither
// restarts nor counts down a running cooldown.
TEST_F(CharmTest, ACooldownStillRunningCastsNothing) {
    Select(4);
    player.CharmCooldown = 0.01f;
    player.UseCharm(nullptr);
    EXPECT_TRUE(Projectiles().empty());
    EXPECT_FLOAT_EQ(player.CharmCooldown, 0.01f);
}

// The cast functions are called directly with a caster that isn't the hero. For the hero, 0 would
// refuse a fire shard and 200 an ice shard, so a gate applied to creatures by mistake would fail
// here.
TEST_F(CharmTest, ACreatureIsNeverGatedNorChargedByTemperature) {
    Creature* caster = AddCreature(Vec3(500, 500, 0));
    const CastFunction casts[] = {CastFireBreath,   CastIceBreath,       CastFireShard, CastIceShard,
                                  CastBubbleBreath, CastStaticDischarge, CastSpine,     CastRock};
    for (float temperature : {0.0f, 200.0f, -200.0f}) {
        for (CastFunction cast : casts) {
            SCOPED_TRACE(temperature);
            player.Temperature = temperature;
            EXPECT_GT(cast(caster, hero, 0), 0.0f);
            EXPECT_EQ(player.Temperature, temperature);
        }
        EXPECT_GT(CastClaws(caster, hero, 0), 0.0f);
        // Given no target on purpose: with one, the ice wall makes nothing.
        EXPECT_GT(CastIceWall(caster, nullptr, 0), 0.0f);
        EXPECT_EQ(player.Temperature, temperature);
    }
    for (Projectile* p : Projectiles()) {
        EXPECT_TRUE(p->hostile) << "a hostile creature's projectiles hurt the hero";
    }
}

// The return value is a short cooldown of 0.01, not 0, although nothing was made. At -200 the hero
// is cold enough for this charm, so it is the target that stops it.
TEST_F(CharmTest, AnIceWallAskedAtATargetMakesNothing) {
    Creature* caster = AddCreature(Vec3(500, 500, 0));
    player.Temperature = -200.0f;
    EXPECT_FLOAT_EQ(CastIceWall(caster, hero, 0), 0.01f);
    EXPECT_FLOAT_EQ(CastIceWall(hero, caster, 0), 0.01f);
    EXPECT_TRUE(Projectiles().empty());
    EXPECT_EQ(player.Temperature, -200.0f);
}

// Here the answer is 0, unlike the ice wall's 0.01. The hero's 200 would pay for the claws, so
// only the missing target holds them back.
TEST_F(CharmTest, ClawsWithoutATargetMakeNothingAndChargeNothing) {
    EXPECT_EQ(CastClaws(hero, nullptr, 0), 0.0f);
    EXPECT_TRUE(Projectiles().empty());
    EXPECT_EQ(player.Temperature, 200.0f);
}

TEST_F(CharmTest, StaticDischargeMakesEightWhateverTheTarget) {
    Creature* foe = AddCreature(Vec3(1300, 1200, 0));
    // The casts give both elements the type Entity*, which the braced list needs to deduce one
    // type.
    for (Entity* target : {static_cast<Entity*>(nullptr), static_cast<Entity*>(foe)}) {
        ClearProjectiles();
        EXPECT_FLOAT_EQ(CastStaticDischarge(hero, target, 0), 0.75f);
        std::vector<Projectile*> made = Projectiles();
        ASSERT_EQ(made.size(), 8u);
        for (size_t i = 0; i < made.size(); ++i) {
            // Normalises a copy, as the table is shared. Matching by index relies on the manager
            // visiting the eight projectiles in the order they were made.
            Vec3 d = CompassDirections[i];
            d.Normalize();
            EXPECT_NEAR(made[i]->direction.x, d.x, 1e-6f);
            EXPECT_NEAR(made[i]->direction.y, d.y, 1e-6f);
            EXPECT_EQ(made[i]->position.x, hero->position.x);
        }
    }
}

// The offset from caster to target is zero here, and normalising it would divide by zero and give
// NaN. The cast must use the facing instead, which is set to north to make it recognisable.
TEST_F(CharmTest, ATargetAtTheCasterIsShotAlongTheFacing) {
    Creature* caster = AddCreature(Vec3(700, 700, 0));
    Creature* onTop = AddCreature(Vec3(700, 700, 0));
    caster->facing = Vec3(0, 1, 0);
    for (CastFunction cast : {CastFireShard, CastFireBreath, CastIceShard}) {
        cast(caster, onTop, 0);
    }
    for (Projectile* p : Projectiles()) {
        ASSERT_TRUE(Finite(p->direction));
        // For a unit direction, 0.8 allows about 37 degrees to either side.
        EXPECT_GT(p->direction.y, 0.8f) << "along the facing, breath jitter aside";
    }
    // Lets the projectiles move, as a bad direction would spread into their positions.
    Step(3);
    for (Projectile* p : Projectiles()) {
        EXPECT_TRUE(Finite(p->position));
    }
}

// The mouse flag holds back casting only, and health of 0 or less rules out both casting and
// talking.
TEST_F(CharmTest, AClickOnACreatureCastsAtItTalksToAFriendOrDoesNothing) {
    struct Case {
        const char* name;
        bool isFriend;
        float health;
        bool mouseToGame;
        bool casts;
        bool talks;
    };
    const Case cases[] = {
        {"a hostile creature is cast at", false, 50.0f, true, true, false},
        {"not while a menu holds the mouse", false, 50.0f, false, false, false},
        {"a defeated creature does nothing", false, 0.0f, true, false, false},
        {"a friend opens its dialogue", true, 50.0f, true, false, true},
        {"a friend talks even while a menu holds the mouse", true, 50.0f, false, false, true},
        {"a defeated friend does nothing", true, -1.0f, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Creature* target = c.isFriend ? new FriendCreature(20.0f) : new Creature(20.0f);
        // North of a hero who faces east, so the direction checked at the end proves aiming at the
        // target and not along the facing.
        target->SetPositionKeepHome(Vec3(1000, 1300, 0));
        target->health = c.health;
        target->conversationId = 7;
        manager.Add(target);
        Select(4);
        player.LastTarget = nullptr;
        player.CastingFlag = false;
        services.mouseToGame = c.mouseToGame;
        dialogues().clear();
        // Only the first case casts, and its shot stays in the world for the later ones.
        size_t before = Projectiles().size();
        player.UseCharm(target);
        EXPECT_EQ(Projectiles().size(), before + (c.casts ? 1u : 0u));
        EXPECT_EQ(player.LastTarget == target, c.casts);
        EXPECT_EQ(player.CastingFlag, c.casts);
        ASSERT_EQ(dialogues().size(), c.talks ? 1u : 0u);
        if (c.talks) {
            EXPECT_EQ(dialogues()[0].conversation, 7);
            EXPECT_EQ(dialogues()[0].who, target);
        }
        if (c.casts) {
            Projectile* shot = Projectiles().back();
            EXPECT_NEAR(shot->direction.y, 1.0f, 1e-5f) << "aimed at the target to the north";
        }
    }
}

}  // namespace
