/*
 * Checks how items are named, how their bonuses are ranked, and what the random generator may
 * produce. Random is seeded before it is used, so a failing case can be repeated. Names are built
 * into a fixed-size buffer, while the generator fills in both the stats and the name and returns
 * an index into BaseItemTypes. Where the wording is drawn at random, a test accepts any of the
 * listed endings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/Random.h"
#include "world/ItemGenerator.h"

namespace {

bool StartsWith(const std::string& s, const std::string& p) {
    // compare stops at the end of s, so a string shorter than the prefix simply comes out unequal
    // and needs no length check.
    return s.compare(0, p.size(), p) == 0;
}
bool EndsWith(const std::string& s, const std::string& p) {
    // The length has to be tested first: sizes are unsigned, so subtracting a longer suffix would
    // wrap round to a huge position.
    return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}

std::string NameOf(const ItemStats& stats, const char* base = "Claw") {
    char name[kItemNameSize];
    BuildItemName(base, &stats, name);
    return name;
}

struct NameCase {
    const char* what;
    // Applied to freshly made stats, so a row names only the values that differ from the defaults.
    std::function<void(ItemStats&)> setup;
    const char* prefix;                 // the name starts with it
    std::vector<const char*> suffixes;  // the name ends with one of them
};

TEST(ItemGenerator, NamesFollowQualityAndLeadingStats) {
    // The quality rows sit around the limits: 100 is still epic, while 100.5 and 19.9 get no
    // prefix at all. Without a bonus word the name keeps the blank after the base, so "Small Claw
    // " ends in a space.
    const std::vector<NameCase> cases = {
        {"no bonus: prefix, base, trailing blank",
         [](ItemStats& s) { s.Quality = 25.0f; },
         "Small Claw ",
         {"Claw "}},
        {"quality 90 is epic", [](ItemStats& s) { s.Quality = 90.0f; }, "Epic Claw ", {"Claw "}},
        {"quality 100 still epic", [](ItemStats& s) { s.Quality = 100.0f; }, "Epic Claw ", {"Claw "}},
        {"above 100 no prefix", [](ItemStats& s) { s.Quality = 100.5f; }, "Claw ", {"Claw "}},
        {"below 20 no prefix", [](ItemStats& s) { s.Quality = 19.9f; }, "Claw ", {"Claw "}},
        {"quality 85 legendary", [](ItemStats& s) { s.Quality = 85.0f; }, "Legendary Claw ", {"Claw "}},
        {"only a negative speed: slowness",
         [](ItemStats& s) {
             s.Quality = 45.0f;
             s.Bonus4 = -3.0f;
         },
         "Elegant ",
         {"Claw of Slowness"}},
        {"health leads",
         [](ItemStats& s) {
             s.Quality = 55.0f;
             // Health at 40 outranks the other bonus at 2, so it alone decides the ending.
             s.Bonus5 = 40.0f;
             s.Bonus8 = 2.0f;
         },
         "Superior Claw ",
         {"Claw of Health", "Claw of Wellness"}},
        {"drift leads: brilliance",
         [](ItemStats& s) {
             s.Quality = 30.0f;
             s.Bonus7 = 9.0f;
         },
         "Lovely Claw ",
         {"Claw of Brilliance"}},
        {"a positive speed leads: a speed suffix",
         [](ItemStats& s) {
             s.Quality = 30.0f;
             s.Bonus4 = 9.0f;
         },
         "Lovely ",
         {"Claw of Speed", "Claw of Haste", "Claw of Lightning", "Claw of Agility"}},
        {"cold leads",
         [](ItemStats& s) {
             s.Quality = 70.0f;
             s.Bonus12 = 9.0f;
         },
         "Grand Claw ",
         {"Claw of Frost", "Claw of Ice", "Claw of Coldness", "Claw of Winter", "Claw of Snow"}},
        {"regeneration second behind a stat without a suffix",
         [](ItemStats& s) {
             s.Quality = 60.0f;
             // Bonus18 leads with 9 but has no suffix of its own, so the ending comes from the
             // next in rank, Bonus8 with 2.
             s.Bonus18 = 9.0f;
             s.Bonus8 = 2.0f;
         },
         "Magnificent Claw ",
         {"Claw of Regeneration"}},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Seeded again for each row, so adding or moving a row does not change the wording the
        // others get.
        Random::SeedWith(1234);
        ItemStats stats;
        c.setup(stats);
        std::string name = NameOf(stats);
        EXPECT_TRUE(StartsWith(name, c.prefix)) << name;
        bool ended = false;
        for (const char* s : c.suffixes) {
            ended = ended || EndsWith(name, s);
        }
        EXPECT_TRUE(ended) << name;
    }
}

TEST(ItemGenerator, RankCountsMagnitudesAndGivesZeroStatsNineteen) {
    ItemStats s;
    s.Bonus2 = -8.0f;
    s.Bonus9 = 8.0f;
    s.Bonus3 = 2.0f;
    EXPECT_EQ(RankItemBonus(s.Bonus2, s), 0);  // equal largest stats both lead
    EXPECT_EQ(RankItemBonus(s.Bonus9, s), 0);
    // The rank is the number of stats with a larger magnitude. Here -8 and 8 both beat 2, which
    // gives 2, and nothing beats either of them, so they share rank 0.
    EXPECT_EQ(RankItemBonus(s.Bonus3, s), 2);
    // Three stats are larger than zero, yet the answer is 19 and not 3. An unused stat therefore
    // cannot pass for the next one in line.
    EXPECT_EQ(RankItemBonus(0.0f, s), 19);
    EXPECT_EQ(RankItemBonus(s.Bonus1, s), 19);
    // Value and quality are not bonus words: they never outrank a stat.
    s.Value = 500.0f;
    s.Quality = 500.0f;
    EXPECT_EQ(RankItemBonus(s.Bonus3, s), 2);
}

TEST(ItemGenerator, NameIsCutToItsBuffer) {
    std::string longBase(400, 'x');
    char name[kItemNameSize];
    // Filled with a visible character, so a missing terminator would not be hidden by zeros that
    // happened to be in the buffer.
    std::memset(name, '#', sizeof name);
    ItemStats stats;
    stats.Quality = 95.0f;
    BuildItemName(longBase, &stats, name);
    std::string got(name);
    // The text takes up all of the buffer but the last byte, which is kept for the terminator.
    EXPECT_EQ(got.size(), static_cast<size_t>(kItemNameSize - 1));
    EXPECT_TRUE(StartsWith(got, "Epic xxx"));
    BuildItemName(longBase, nullptr, name);
    EXPECT_EQ(std::string(name).size(), static_cast<size_t>(kItemNameSize - 1));
    BuildItemName("Hook", nullptr, name);
    // Without stats the base is used alone, with neither a prefix nor the trailing blank that an
    // item without bonuses gets.
    EXPECT_STREQ(name, "Hook");
}

struct LevelCase {
    int32_t level;
    int32_t used;  // the level the formulas see
};

TEST(ItemGenerator, GeneratedItemsStayInRangeAtEveryLevel) {
    // Levels below 1 are treated as 1, so -3 and 0 must give the same ranges as 1.
    const LevelCase levels[] = {{-3, 1}, {0, 1}, {1, 1}, {5, 5}, {30, 30}, {50, 50}};
    for (const LevelCase& c : levels) {
        for (int seed = 1; seed <= 60; ++seed) {
            SCOPED_TRACE("level " + std::to_string(c.level) + " seed " + std::to_string(seed));
            Random::SeedWith(seed * 7919);
            ItemStats stats;
            char name[kItemNameSize];
            int32_t type = GenerateRandomItem(c.level, 0, stats, name);
            float l = static_cast<float>(c.used);
            ASSERT_TRUE(std::isfinite(stats.Quality));
            ASSERT_TRUE(std::isfinite(stats.Value));
            // A 15-bit draw keeps u within 0..1, so the value stays within its band.
            EXPECT_GE(stats.Value, 0.45f * l - 1e-4f);
            EXPECT_LE(stats.Value, l + 1e-4f);
            bool droppable = false;
            // The returned type has to be one of the droppable ones, not merely a valid index into
            // the base names.
            for (int t : DroppableItemTypes) {
                droppable = droppable || t == type;
            }
            EXPECT_TRUE(droppable) << type;
            // Bonuses are numbered from 1, so the loop includes kItemBonusCount itself.
            for (int k = 1; k <= kItemBonusCount; ++k) {
                ASSERT_TRUE(std::isfinite(stats.GetBonus(k)));
            }
            EXPECT_GE(stats.Quality, 20.0f - 1e-3f);
            std::string got(name);
            // A prefix and a suffix may surround the base name, so it is searched for anywhere in
            // the text.
            EXPECT_NE(got.find(BaseItemTypes[type]), std::string::npos) << got;
        }
    }
}

TEST(ItemGenerator, ItemsWithoutBonusesAreNamedPrefixBaseBlank) {
    int plain = 0;
    // Whether an item gets bonuses is up to the draw, so the loop tries up to 200 seeds and stops
    // once 20 plain items have turned up.
    for (int seed = 1; seed <= 200 && plain < 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Random::SeedWith(seed);
        ItemStats stats;
        char name[kItemNameSize];
        int32_t type = GenerateRandomItem(8, 0, stats, name);
        bool anyBonus = false;
        for (int k = 1; k <= kItemBonusCount; ++k) {
            anyBonus = anyBonus || stats.GetBonus(k) != 0.0f;
        }
        if (anyBonus) {
            continue;
        }
        ++plain;
        EXPECT_GE(stats.Quality, 20.0f - 1e-3f);
        // This ceiling is why three prefixes are enough below: a plain item never reaches the
        // better ones.
        EXPECT_LE(stats.Quality, 44.5f);
        // Quality 35 gives "Lovely ", and exactly 40 already gives "Elegant ". The whole name is
        // compared this time, including its trailing blank.
        std::string prefix = stats.Quality < 30.0f   ? "Small "
                             : stats.Quality < 40.0f ? "Lovely "
                                                     : "Elegant ";
        EXPECT_EQ(std::string(name), prefix + BaseItemTypes[type] + " ");
    }
    // Makes sure the checks above really ran; without it, a generator that always added bonuses
    // would pass.
    EXPECT_EQ(plain, 20);
}

TEST(ItemGenerator, SameSeedSameItem) {
    // Seeds inside the helper, so both calls start from the same state. The buffer is passed by
    // reference to keep its size in the type.
    auto make = [](ItemStats& s, char(&n)[kItemNameSize]) {
        Random::SeedWith(99);
        return GenerateRandomItem(40, 0, s, n);
    };
    ItemStats a, b;
    char na[kItemNameSize], nb[kItemNameSize];
    EXPECT_EQ(make(a, na), make(b, nb));
    EXPECT_EQ(a, b);
    EXPECT_STREQ(na, nb);
}

TEST(ItemGenerator, RandomFloatSpansItsRange) {
    Random::SeedWith(5);
    for (int i = 0; i < 2000; ++i) {
        float f = RandomFloat(2.0f, 3.0f);
        // Both ends of the range are allowed results.
        ASSERT_GE(f, 2.0f);
        ASSERT_LE(f, 3.0f);
    }
}

}  // namespace
