/*
 * Rolls a random item and composes its name. GenerateRandomItem draws the value, the number of
 * bonuses and the quality, lets ApplyBonus fill the bonuses, picks a type from the droppable list
 * and hands the finished stats to BuildItemName. The name depends on how the bonuses rank against
 * each other, so the stats must be complete before it is built. Draws come from both plat::Rand
 * and Random::Range, and changing their order changes which item a given random state yields.
 */
#include "world/ItemGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/Random.h"
#include "platform/pure/Crt.h"

// The index is the item type, so the order must not change: DroppableItemTypes and the returned
// type refer to it. Names repeat, so a name alone does not identify a type.
const char* const BaseItemTypes[kBaseItemTypeCount] = {
    "Treasure Chest",
    "Shark Fin",
    "Sea Harp",
    "Ancient Shark Fin",
    "Turtle Shell",
    "Ancient Turtle Shell",
    "Dragon Turtle Shell",
    "Ancient Dragon Turtle Shell",
    "Claw",
    "Green Egg",
    "Red Egg",
    "Blue Egg",
    "Silver Medallion",
    "Golden Medallion",
    "Crystal Medallion",
    "Crystal Fragment",
    "Lava Fragment",
    "Frost Crystal Fragment",
    "Pearl Necklace",
    "Black Pearl Necklace",
    "Bloodstone Necklace",
    "Fiery Necklace",
    "Frosty Necklace",
    "Amulet",
    "Amulet",
    "Amulet",
    "Amulet",
    "Crown",
    "Crown",
    "Pearl Crown",
    "Pearl Crown",
    "Ruby Charm",
    "Amethyst Charm",
    "Charm",
    "Crystal Charm",
    "Crystal Charm",
    "Lava Charm",
    "Frost Charm",
    "Pearl Charm",
    "Charm",
    "Charm",
    "Charm",
    "Charm",
    "Charm",
    "Charm",
    "Charm",
    "Gold Charm",
    "Silver Charm",
    "Copper Charm",
    "Charm",
    "Charm",
    "Wand",
    "Beer Bottle",
    "Vase",
    "Vase",
    "Vase",
    "Hook",
    "Fiddle",
    "Charm Fragment",
    "Map Fragment",
    "Atlantean Charm",
    "Atlantean Charm",
    "Atlantean Charm",
    "Atlantean Charm",
    "The Map Of Atlantis",
    "Pendant",
    "Pendant",
    "Pendant",
    "Pendant",
    "Pendant",
    "Pendant",
    "Locked Chest",
    "Chest Key",
    "Locked Golden Chest",
    "Golden Chest Key",
    "Locked Crystal Chest",
    "Crystal Chest Key",
    "Locked Glowing Chest",
    "Glowing Chest Key",
    "Gold Ore",
    "Silver Ore",
    "Atlantean Magnetic Ore",
    "Truesilver Ore",
    "Some Ripped Pages",
    "Book",
    "Sea Unicorn Statuette",
    "Sea Unicorn Horn",
    "Sea Unicorn Wing",
    "Shark Tooth",
    "Shark Tooth",
    "Stinger",
    "Scales",
    "Mermaid Hair Lock",
    "Locked Mermaid Locket",
    "Small Locket Key",
    "Key Mold",
    "Amulet Mold",
    "Necklace Mold",
    "Seaweed",
    "Smooth Stone",
    "Mermaid Locket",
};

// Indices into BaseItemTypes that a random item may take: 51 is "Wand", while 64, "The Map Of
// Atlantis", is left out.
const int DroppableItemTypes[kDroppableItemTypeCount] = {
    1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
    26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50,
    51, 56, 58, 59, 60, 61, 62, 63, 65, 66, 67, 68, 69, 70, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93,
};

namespace {

// A fresh draw of the runtime's rand scaled to 0..1.
float U() {
    // Both operands are converted before dividing; an integer division would lose the fraction.
    return static_cast<float>(plat::Rand()) / static_cast<float>(plat::kRandMax);
}

// At level 10, a Scaled kind of scale 20 reaches at most 20 * 13 / 10 = 26, a PerLevel kind of
// scale 10 reaches 100, and a Flat kind of scale 10 stays at 10 for any level.
enum class BonusFormula { Scaled, PerLevel, Flat };

struct BonusKind {
    BonusFormula formula;
    float scale;
};

// Kind k (1..19) at index k - 1.
constexpr BonusKind kBonusKinds[kItemBonusCount] = {
    {BonusFormula::Scaled, 20},   {BonusFormula::Scaled, 20},   {BonusFormula::Scaled, 18},
    {BonusFormula::Scaled, 10},   {BonusFormula::PerLevel, 10}, {BonusFormula::PerLevel, 10},
    {BonusFormula::Scaled, 12},   {BonusFormula::Scaled, 15},   {BonusFormula::Scaled, 10},
    {BonusFormula::PerLevel, 10}, {BonusFormula::PerLevel, 10}, {BonusFormula::PerLevel, 10},
    {BonusFormula::Flat, 10},     {BonusFormula::Scaled, 40},   {BonusFormula::Scaled, 10},
    {BonusFormula::Scaled, 10},   {BonusFormula::Scaled, 5},    {BonusFormula::PerLevel, 3},
    {BonusFormula::Scaled, 3},
};

// The kind must be 1 to 19 and the level above zero, as the index and the division are not checked
// here.
void ApplyBonus(int kind, float level, ItemStats& stats) {
    const BonusKind& k = kBonusKinds[kind - 1];
    float value = 0.0f;
    switch (k.formula) {
        case BonusFormula::Scaled: {
            // Separate statements fix the order of the two draws; within one expression the
            // language leaves it open.
            float u1 = U();
            float u2 = U();
            // Runs from level - 6 to level + 3. Below level 6 it can be negative, and so can the
            // bonus: at level 1 it spans -5 to 4.
            float rl = (level - 6.0f) + 9.0f * u1;
            value = k.scale * u2 * rl / level;
            break;
        }
        case BonusFormula::PerLevel:
            value = level * k.scale * U();
            break;
        case BonusFormula::Flat:
            value = k.scale * U();
            stats.Spare = 0;
            break;
    }
    stats.SetBonus(kind, value);
}

// Appends to a NUL-terminated buffer, cutting at its end.
class NameWriter {
  public:
    explicit NameWriter(char (&buffer)[kItemNameSize]) : out(buffer) { out[0] = '\0'; }
    void Append(std::string_view text) {
        // One byte stays reserved for the NUL, so length never passes the size minus one and this
        // subtraction cannot wrap. What does not fit is dropped silently.
        size_t room = kItemNameSize - 1 - length;
        size_t n = std::min(room, text.size());
        std::memcpy(out + length, text.data(), n);
        length += n;
        out[length] = '\0';
    }

  private:
    char* out;
    size_t length = 0;
};

const char* QualityPrefix(float q) {
    struct Band {
        float from;
        const char* text;
    };
    static constexpr Band kBands[] = {{20, "Small "},     {30, "Lovely "},      {40, "Elegant "},
                                      {50, "Superior "},  {60, "Magnificent "}, {70, "Grand "},
                                      {80, "Legendary "}, {90, "Epic "}};
    // Written as a negated range so that NaN also gets no prefix. A quality above 100 gets none
    // either.
    if (!(q >= 20.0f && q <= 100.0f)) {
        return nullptr;
    }
    const char* text = nullptr;
    // The last band reached wins, so the bands must stay in rising order: 45 passes 20, 30 and 40
    // and gives "Elegant ".
    for (const Band& b : kBands) {
        if (q >= b.from) {
            text = b.text;
        }
    }
    return text;
}

template <size_t N>
const char* Pick(const char* const (&words)[N]) {
    return words[Random::Range(0, static_cast<int>(N) - 1)];
}

}  // namespace

// For a value taken from the stats, the rank is the number of bonuses larger in size, sign
// ignored. With 12, 8 and seventeen zeros, 12 ranks 0 and 8 ranks 1; equal values share a rank.
int32_t RankItemBonus(float value, const ItemStats& stats) {
    // Without this, an item with no bonuses would rank each zero first, since 0 >= 0 holds for all
    // of them, and would collect words for stats it lacks.
    if (value == 0.0f) {
        return 19;
    }
    int32_t below = 0;
    for (int k = 1; k <= kItemBonusCount; ++k) {
        if (std::fabs(value) >= std::fabs(stats.GetBonus(k))) {
            ++below;
        }
    }
    return 19 - below;
}

void BuildItemName(std::string_view base, const ItemStats* stats, char (&out)[kItemNameSize]) {
    NameWriter name(out);
    if (!stats) {
        name.Append(base);
        return;
    }
    const ItemStats& s = *stats;
    // A rank below 1 means the largest bonus, below 2 one of the two largest.
    auto r = [&s](float v) { return RankItemBonus(v, s); };

    if (const char* prefix = QualityPrefix(s.Quality)) {
        name.Append(prefix);
    }
    if (r(s.Bonus4) < 2 || r(s.Bonus16) < 2 || r(s.Bonus15) < 2 || r(s.Bonus17) < 2) {
        static const char* const kSpeed[] = {"Quick ", "Swift ", "Agile "};
        name.Append(Pick(kSpeed));
    }
    // Bonus16 is tested here and above, so when it leads, the name takes both words, such as
    // "Swift Blazing ". The arcane words are tried only when no fire word was added.
    if (r(s.Bonus1) < 1 || r(s.Bonus10) < 1 || r(s.Bonus16) < 1) {
        static const char* const kFire[] = {"Fiery ",   "Blazing ", "Flaming ",
                                            "Burning ", "Glowing ", "Raging "};
        name.Append(Pick(kFire));
    } else if (r(s.Bonus3) < 2 || r(s.Bonus11) < 2) {
        static const char* const kArcane[] = {"Arcane ", "Polished ", "Shiny "};
        name.Append(Pick(kArcane));
    }
    // True for nearly any nonzero Bonus13: it fails only when all 18 other bonuses are larger.
    // Zero ranks 19 and fails.
    if (r(s.Bonus13) < 18) {
        static const char* const kBlessed[] = {"Enchanted ", "Blessed "};
        name.Append(Pick(kBlessed));
    }
    name.Append(base);
    name.Append(" ");

    // A speed item is named for it only when speed (or the cooldown cut) is its leading stat.
    if ((s.Bonus4 > 0.0f && r(s.Bonus4) < 1) || r(s.Bonus17) < 1) {
        static const char* const kFast[] = {"of Speed", "of Haste", "of Lightning", "of Agility"};
        name.Append(Pick(kFast));
    } else if (s.Bonus4 < 0.0f) {
        // Any negative Bonus4 ends up here whatever its rank, unless Bonus17 leads.
        name.Append("of Slowness");
    } else if (r(s.Bonus7) < 1) {
        name.Append("of Brilliance");
    } else if (r(s.Bonus6) < 2 || r(s.Bonus9) < 2) {
        name.Append("of Magic");
    } else if (r(s.Bonus5) < 1) {
        static const char* const kHealth[] = {"of Health", "of Wellness"};
        name.Append(Pick(kHealth));
    } else if (r(s.Bonus8) < 2) {
        // The first match wins, not the largest bonus: with Bonus2 at 9, Bonus8 at 5 and the rest
        // zero, Bonus8 ranks 1 and the name ends here, before the cold words are tried.
        name.Append("of Regeneration");
    } else if (r(s.Bonus2) < 2 || r(s.Bonus12) < 2 || r(s.Bonus15) < 2) {
        static const char* const kCold[] = {"of Frost", "of Ice", "of Coldness", "of Winter", "of Snow"};
        name.Append(Pick(kCold));
    }
}

// Bonuses that are not rolled keep what the caller passed in and still count for the name, so
// stats should arrive zeroed. Levels below 1 are treated as 1, which keeps the divisions by level
// and value valid.
int32_t GenerateRandomItem(int32_t level, int32_t /*unused*/, ItemStats& stats, char (&name)[kItemNameSize]) {
    float l = static_cast<float>(std::max<int32_t>(level, 1));
    stats.Value = l * (0.45f + 0.55f * U());
    // At level 10 a draw of 0.5 gives 3.125, cut to 3 bonuses. The next step then clears the count
    // for three of four items.
    int n = static_cast<int>(5.0f * U() * l / 8.0f);
    if (Random::Range(0, 3) != 0) {
        n = 0;
    }
    // A low value roll raises quality: at level 10 a value of 7.25 gives 27.6, and 3 bonuses lift
    // it to 48.6, "Elegant ".
    stats.Quality = 20.0f * l / stats.Value + 7.0f * static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        // The same kind may be drawn more than once, so an item can show fewer than n different
        // bonuses.
        ApplyBonus(Random::Range(1, kItemBonusCount), l, stats);
    }
    int type = DroppableItemTypes[Random::Range(0, kDroppableItemTypeCount - 1)];
    BuildItemName(BaseItemTypes[type], &stats, name);
    return type;
}

// Half of the range between 2 and 6 gives 4. The ends may be given in either order, and equal ends
// return that value.
float RandomFloat(float a, float b) {
    return a + static_cast<float>(plat::Rand()) * (b - a) / static_cast<float>(plat::kRandMax);
}
