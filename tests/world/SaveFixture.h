/*
 * Builds one filled PlayerState and, separately, the exact bytes its save must have.
 * SetGoldenState sets the fields, while GoldenBytes puts the same values at literal offsets, so a
 * layout change in the encoder shows as a mismatch instead of moving both sides together. A value
 * changed in one function has to be changed in the other. IsPadOrLink picks out the offsets that
 * carry no field value.
 */
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "world/PlayerState.h"

// A known player and the bytes its save must be, written here offset by offset.
namespace savefixture {

// Writes the low byte first whatever the host's byte order, so 0x01020304 becomes 04 03 02 01.
// Going byte by byte also allows odd offsets. The string must already reach at + 4, as nothing
// here grows it.
inline void Put32(std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFFu);
    }
}
inline void PutF(std::string& b, size_t at, float v) {
    Put32(b, at, std::bit_cast<uint32_t>(v));
}
// No terminator is copied; the zero after the text comes from the fill in GoldenBytes.
inline void PutS(std::string& b, size_t at, const std::string& s) {
    std::memcpy(b.data() + at, s.data(), s.size());
}
inline uint32_t Get32(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
        // Without the cast, a byte of 0x80 or more could be sign-extended and set all the higher
        // bits.
        v = v << 8 | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
    }
    return v;
}

constexpr size_t kItems = 14708 + 8;  // two completed ids
// 1 free flag + 88 of stats + 4 + 256 of name + 4 + 4 + 1 = 358.
constexpr size_t kRecord = 358;

inline void CopyHover(PlayerState& s) {
    // The seven letters bring no terminator, and leftovers behind them would show up in the 256
    // label bytes of the save.
    std::memset(s.HoverLabel, 0, sizeof s.HoverLabel);
    std::memcpy(s.HoverLabel, "Lobster", 7);
}

// Expects a fresh PlayerState: charm slots 2 and 3 are not set here, yet GoldenBytes has 10 in
// both.
inline void SetGoldenState(PlayerState& s) {
    s.Health = 650.5f;
    s.HeroPosition = Vec3(1.0f, -2.0f, 3.0f);
    s.MoveRequest = true;
    s.CharmSlots[0] = 0;
    s.CharmSlots[1] = 3;
    s.CharmSlots[4] = 23;
    s.SelectedSlot = 4;
    s.ComboMeter = 2.0f;
    s.Temperature = -40.0f;
    s.Size = 3.0f;
    s.MealsEaten = 17.0f;
    s.AppliedSize = 3.0f;
    s.FireShards = 4;
    s.IceCrystals = 9;
    s.Dragging = true;
    s.AutoConsumeFactor = 0.25f;
    s.AutoConsumeOn = true;
    s.AutoConsumeMode = 2;
    CopyHover(s);
    s.HoverHealthRatio = 0.5f;
    s.HoverIsFriend = true;
    s.Quests[0].Set("Lost Pearl", "Find the pearl.", 17);
    s.Quests[1].Set("Cold Feet", "Bring ice.", 3);
    s.QuestCount = 2;
    s.CompletedQuests = {};
    s.CompletedQuests.insert(40);
    s.CompletedQuests.insert(-2);  // completed later, written first
    s.GrottoFlag = true;
    s.SetSavedPosition(Vec3(100.0f, 200.0f, 0.0f), "Levels\\X");
    s.Level = 7;
    s.Experience = 321;
    s.SkillPoints = 2;
    s.SkillPointsSpent = 6;
    s.HoverIsElite = true;
    s.MusicVolume = 7;
    s.SoundVolume = 3;
    s.SkillLevels[0] = 2;
    s.SkillLevels[11] = 5;
    s.EquipmentBonus.Bonus5 = 40.0f;
    s.EquipmentBonus.Spare = -7;
    s.EquipmentBonus.Quality = 25.0f;
    s.CharmCooldown = 0.75f;

    ItemRecord& item = s.GetItemStorage().Inventory[3];
    item.Stats.Bonus1 = 12.5f;
    item.Stats.Value = 3.15f;
    item.Stats.Spare = 0x01020304;
    item.Stats.Bonus19 = -1.0f;
    item.Stats.Quality = 31.0f;
    item.LabelHalfWidth = 38;
    item.SetName("Rusty Fin of Haste");
    item.BaseType = 42;
    item.LootTag = 0x3F800000u;  // the bits of 1.0
    item.InWorld = false;
    s.GetItemStorage().InventoryFree[3] = false;
}

inline std::string GoldenBytes() {
    // 14716 bytes before the items and 44 records of 358 make 30468. Whatever is not put below
    // stays zero.
    std::string b(30460 + 8, '\0');
    PutF(b, 0, 650.5f);
    PutF(b, 4, 1.0f);
    PutF(b, 8, -2.0f);
    PutF(b, 12, 3.0f);
    b[16] = 1;
    const uint32_t slots[5] = {0, 3, 10, 10, 23};
    for (size_t i = 0; i < 5; ++i) {
        Put32(b, 20 + 4 * i, slots[i]);
    }
    Put32(b, 40, 4);
    PutF(b, 44, 2.0f);
    PutF(b, 52, -40.0f);
    PutF(b, 56, 3.0f);
    PutF(b, 60, 17.0f);
    PutF(b, 64, 3.0f);
    PutF(b, 72, 20.0f);
    Put32(b, 76, 4);
    Put32(b, 80, 9);
    b[84] = 1;
    b[85] = 1;
    PutF(b, 88, 0.25f);
    b[92] = 1;
    Put32(b, 96, 2);
    PutS(b, 116, "Lobster");
    PutF(b, 372, 0.5f);
    b[376] = 1;
    PutS(b, 380, "Lost Pearl");
    PutS(b, 380 + 128, "Find the pearl.");
    Put32(b, 380 + 1152, 17);
    // Quests are 1156 bytes apart: 128 of title, 1024 of text and a 4-byte number.
    PutS(b, 380 + 1156, "Cold Feet");
    PutS(b, 380 + 1156 + 128, "Bring ice.");
    Put32(b, 380 + 1156 + 1152, 3);
    Put32(b, 14252, 2);
    Put32(b, 14260, 2);
    b[14264] = 1;
    b[14265] = 1;
    PutF(b, 14268, 100.0f);
    PutF(b, 14272, 200.0f);
    PutS(b, 14276, "Levels\\X");
    Put32(b, 14536, 7);
    Put32(b, 14540, 321);
    Put32(b, 14544, 2);
    Put32(b, 14548, 6);
    b[14552] = 1;
    Put32(b, 14556, 7);
    Put32(b, 14560, 3);
    Put32(b, 14564, 2);
    Put32(b, 14564 + 44, 5);
    PutF(b, 14612 + 16, 40.0f);
    Put32(b, 14612 + 56, static_cast<uint32_t>(-7));
    PutF(b, 14612 + 84, 25.0f);
    PutF(b, 14704, 0.75f);
    // completed ids, ascending
    Put32(b, 14708, static_cast<uint32_t>(-2));
    // The order is that of signed ids: -2 is stored as 0xFFFFFFFE, which would come after 40 if
    // compared unsigned.
    Put32(b, 14712, 40);
    for (size_t r = 0; r < 44; ++r) {
        b[kItems + r * kRecord] = r == 3 ? 0 : 1;
    }
    size_t item = kItems + 3 * kRecord;
    PutF(b, item + 1, 12.5f);
    PutF(b, item + 1 + 48, 3.15f);
    Put32(b, item + 1 + 56, 0x01020304);
    PutF(b, item + 1 + 80, -1.0f);
    PutF(b, item + 1 + 84, 31.0f);
    Put32(b, item + 89, 38);
    PutS(b, item + 93, "Rusty Fin of Haste");
    Put32(b, item + 349, 42);
    Put32(b, item + 353, 0x3F800000u);
    b[item + 357] = 0;
    return b;
}

// Every byte of the file that is a pad or a link slot.
inline bool IsPadOrLink(size_t at) {
    struct Range {
        size_t from, to;
    };
    static const Range ranges[] = {{19, 20},       {86, 88},       {93, 96},       {100, 116},    {377, 380},
                                   {14256, 14260}, {14266, 14268}, {14553, 14556}, {14700, 14704}};
    for (const Range& r : ranges) {
        // The end is exclusive: {86, 88} covers 86 and 87, and 88 already holds a float.
        if (at >= r.from && at < r.to) {
            return true;
        }
    }
    return false;
}

}  // namespace savefixture
