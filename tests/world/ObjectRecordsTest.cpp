/*
 * Reads the text records of level objects into entities with ReadObjectList, writes them back with
 * EncodeDataMap, and compares fields or texts. Reading adds to whatever the manager already holds,
 * so tests that read more than once call DeleteAll in between. An object is then looked up by its
 * C++ type through First. The fixture supplies sheets for crystals, whirlpools and heat vents but
 * none for chests and gates, so those two are tested in their state without a sprite.
 */
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "ObjectsFixture.h"
#include "platform/api/Debug.h"
#include "render/Sprite.h"
#include "world/creatures/Creature.h"
#include "world/level/Conversation.h"
#include "world/level/DataMap.h"
#include "world/objects/Crystal.h"
#include "world/objects/Doodad.h"
#include "world/objects/Gateway.h"
#include "world/objects/HeatVent.h"
#include "world/objects/Movable.h"
#include "world/objects/TreasureChest.h"
#include "world/objects/TriggerZone.h"

namespace {

// One record of every level object kind, as a level file holds them.
const char* const kObjects =
    "1 100 200 0 1.5 82\n"
    "3 110 210 2 1 2\n"
    "7 1000 2000 4294967295 96 sOnward!\n"
    "sLevels\\Level2\n"
    "n 4 s\n"
    "x\n"
    "8 3 sGrown!\n"
    "sLevels\\Level3\n"
    "9 12 sFed!\n"
    "sLevels\\Level4\n"
    "11 50 60 4294967295 0 s\n"
    "12 300 400 1 90 4294967295 7 255 0 0 255\n"
    "1\n"
    "15 500 600 -1.5 30 0 12 1 1 0 s\n"
    "16 700 800\n"
    "18 900 950 10 2 s\n"
    "31 -100 -200 1 5 1 a 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 85 17 18 19 20 3 sPearl Crown of Frost\n";

class ObjectRecordsTest : public ObjectsTest {
  protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        sheets.crystals = Sheet(2, 2, 32, 32);
        sheets.whirlpool = Sheet(1, 1, 64, 64);
        sheets.heatVent = Sheet(1, 1, 96, 96);
        targets.sheets = &sheets;
        targets.conversations = &conversations;
    }
    ReadResult Read(const std::string& text) { return ReadObjectList(text, options, targets); }
    // Returns the first entity that is a T or derives from it, or null. ForEach runs on to the
    // end, so the check on found keeps a later match from replacing the first. The pointer is dead
    // after DeleteAll and has to be looked up again.
    template <typename T>
    T* First() {
        T* found = nullptr;
        manager.ForEach([&](Entity* e) {
            if (!found) {
                found = dynamic_cast<T*>(e);
            }
        });
        return found;
    }

    // Hides the vector of the same name in ObjectsTest. Sheet() still stores its sheets in that
    // vector, which owns them; this struct only points at them.
    RecordSheets sheets;
    ReadTargets targets;
    ReadOptions options;
    ConversationTable conversations;
};

// The second writing is compared with the first, not with kObjects, so a number may change its
// spelling once but must then stay put. The tag count goes from 11 to 12 because the written text
// also carries the intro.
TEST_F(ObjectRecordsTest, EveryObjectRecordReadsWholeAndWritesBackTheSame) {
    ReadResult first = Read(kObjects);
    EXPECT_FALSE(first.cut);
    EXPECT_EQ(first.tags.size(), 11u);
    std::string written = EncodeDataMap("", conversations, manager);
    manager.DeleteAll();
    ReadResult again = Read(written);
    EXPECT_FALSE(again.cut);
    EXPECT_EQ(again.tags.size(), first.tags.size() + 1);  // and the intro text
    EXPECT_EQ(EncodeDataMap("", conversations, manager), written);
}

// Without its sheet a chest has no sprite; its frame must still survive the save, or every save
// gives it the random icon of a new item.
TEST_F(ObjectRecordsTest, AChestWithoutItsSheetWritesBackTheFrameItRead) {
    struct Case {
        const char* record;
        int frame;  // -1: the random item's own icon
    };
    // The fifth number is the frame: 5, 0 and even 700 come back as they were read. In the last
    // record an x stands where the others have an a and the item words, so the expected frame
    // comes from the item itself.
    const Case cases[] = {
        {"31 10 20 1 5 0 a 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 50 9 0 0 0 0 sRing\n", 5},
        {"31 10 20 0 0 0 a 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 50 9 0 0 0 0 sRing\n", 0},
        {"31 10 20 1 700 0 a 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 50 9 0 0 0 0 sRing\n", 700},
        {"31 10 20 1 5 0 x\n", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        manager.DeleteAll();
        ASSERT_FALSE(Read(c.record).cut);
        auto* chest = First<TreasureChest>();
        ASSERT_NE(chest, nullptr);
        ASSERT_EQ(chest->GetSprite(), nullptr) << "the fixture has no texture to make a sheet from";
        // Taken now because the chest, with its item, is gone after the DeleteAll in the loop
        // below.
        const int expected = c.frame >= 0 ? c.frame : chest->item.BaseType;
        const std::string written = EncodeDataMap("", conversations, manager);
        for (int save = 0; save < 3; ++save) {
            manager.DeleteAll();
            ASSERT_FALSE(Read(written).cut);
            ASSERT_NE(First<TreasureChest>(), nullptr);
            EXPECT_EQ(First<TreasureChest>()->iconFrame, expected) << "save " << save;
            EXPECT_EQ(EncodeDataMap("", conversations, manager), written) << "save " << save;
        }
    }
}

// Numbers beyond what the game can use are brought within it as they are read, so none reaches
// infinity once summed or scaled, and the file written back holds the usable value.
TEST_F(ObjectRecordsTest, NumbersBeyondWhatTheGameUsesAreClampedAsTheyAreRead) {
    std::vector<std::string> lines;
    plat::CaptureDebugOutput(&lines);
    const std::string chestHead = "31 0 0 1 5 0 a ";
    const std::string chestTail = "9 sRing\n";
    // One number under test. The record is before + value + after, low and high are inclusive, and
    // name must appear in the debug line that reports the clamp.
    struct Field {
        std::string name;
        std::string before, after;  // the record around the value
        std::function<float()> value;
        float low, high;
    };
    // Starts at -1, below the lowest allowed threshold, so a zone that supplies no threshold fails
    // the range check.
    auto threshold = [&] {
        float t = -1.0f;
        First<TriggerZone>()->FirstThreshold(t);
        return t;
    };
    // The sprite holds 0.75 times the scale in the record, so the division returns to file units:
    // a sprite scale of 12 stands for 16.
    std::vector<Field> fields = {
        {"crystal scale", "1 0 0 0 ", " 82\n",
         [&] { return First<Crystal>()->GetSprite()->scale[0] / 0.75f; }, -16.0f, 16.0f},
        {"crystal rate", "1 0 0 0 1 ", "\n", [&] { return First<Crystal>()->temperatureRate; }, -1e4f, 1e4f},
        // Without its sheet a gate keeps neither: the debug line shows the clamp.
        {"gate scale", "12 0 0 ", " 0 1 2 255 0 0 255 1\n", [] { return 0.0f; }, -16.0f, 16.0f},
        {"gate angle", "12 0 0 1 ", " 1 2 255 0 0 255 1\n", [] { return 0.0f; }, -360.0f, 360.0f},
        {"zone threshold", "8 ", " sGrown!\nsLevels\\L\n", threshold, 0.0f, 1e6f},
        {"zone threshold", "9 ", " sFed!\nsLevels\\L\n", threshold, 0.0f, 1e6f},
    };
    // Each of the chest's 21 item words in its place.
    for (int word = 0; word < 21; ++word) {
        std::string before = chestHead, after;
        // Fills the other 20 words with zeros. For word 2, before gains two zeros and after gets
        // the remaining 18.
        for (int i = 0; i < 21; ++i) {
            (i < word ? before : after) += i == word ? "" : "0 ";
        }
        // The lambda runs long after this loop, so it captures word by value; a reference to it
        // would dangle.
        fields.push_back({"chest item word", before, " " + after + chestTail,
                          [&, word] {
                              const ItemStats& st = First<TreasureChest>()->item.Stats;
                              // The members in the order of the words in the record, which is not
                              // their numeric order: word 0 is Bonus3, word 16 is Quality and word
                              // 20 is Bonus4.
                              float ItemStats::*const words[] = {
                                  &ItemStats::Bonus3,  &ItemStats::Bonus14, &ItemStats::Bonus17,
                                  &ItemStats::Bonus13, &ItemStats::Bonus19, &ItemStats::Bonus11,
                                  &ItemStats::Bonus10, &ItemStats::Bonus12, &ItemStats::Bonus16,
                                  &ItemStats::Bonus15, &ItemStats::Bonus5,  &ItemStats::Bonus8,
                                  &ItemStats::Bonus6,  &ItemStats::Bonus18, &ItemStats::Bonus7,
                                  &ItemStats::Bonus9,  &ItemStats::Quality, &ItemStats::Value,
                                  &ItemStats::Bonus1,  &ItemStats::Bonus2,  &ItemStats::Bonus4};
                              return st.*words[word];
                          },
                          -1e6f, 1e6f});
    }
    for (const Field& f : fields) {
        // The first three fit in a float but overflow once scaled up enough, as 3.4e38 does when
        // doubled. The last three are words, not digits.
        for (const char* v : {"1e38", "-1e38", "3.4e38", "nan", "inf", "-inf"}) {
            SCOPED_TRACE(f.name + " " + v + " in: " + f.before + v + f.after);
            manager.DeleteAll();
            lines.clear();
            // The heat vent at the end is a marker: it exists only if the reader got past the
            // record under test.
            const ReadResult read = Read(f.before + v + f.after + "16 5 5\n");
            // Tells the two groups apart by the exponent's e, so a number added to the list above
            // must be written with one.
            const bool number = std::string(v).find('e') != std::string::npos;
            if (!number) {
                // Not a number of the file: the record and the rest of the file are not read.
                EXPECT_TRUE(read.cut);
                EXPECT_EQ(First<HeatVent>(), nullptr);
                continue;
            }
            ASSERT_FALSE(read.cut);
            ASSERT_NE(First<HeatVent>(), nullptr) << "the records after it are read";
            const float got = f.value();
            EXPECT_TRUE(std::isfinite(got));
            EXPECT_GE(got, f.low);
            EXPECT_LE(got, f.high);
            bool said = false;
            for (const std::string& line : lines) {
                said = said || line.find(f.name) != std::string::npos;
            }
            EXPECT_TRUE(said) << "a debug line names the field";
            const std::string written = EncodeDataMap("", conversations, manager);
            // An unclamped 1e38 or 3.4e38 would show up in the saved text with this exponent.
            EXPECT_EQ(written.find("e+38"), std::string::npos) << written;
            manager.DeleteAll();
            ASSERT_FALSE(Read(written).cut);
            EXPECT_EQ(EncodeDataMap("", conversations, manager), written) << "and it stays so";
        }
    }
    plat::CaptureDebugOutput(nullptr);
}

TEST_F(ObjectRecordsTest, RecordsGiveTheObjectsTheirFields) {
    ASSERT_FALSE(Read(kObjects).cut);
    auto* goal = First<TriggerZone>();
    ASSERT_NE(goal, nullptr);
    // Records 7, 8 and 9 all become a TriggerZone, so the type id confirms that First found the
    // one from record 7.
    EXPECT_EQ(goal->GetTypeId(), SAVE_LEVEL_END_GOAL);
    // The file stores -1 as 4294967295, the same 32 bits read as unsigned. The gate's openKey and
    // the key's keyKind below come from the same number.
    EXPECT_EQ(goal->ExitRequest()->entryId, -1);
    EXPECT_EQ(goal->ExitRequest()->text, "Onward!");
    EXPECT_FLOAT_EQ(goal->Radius(), 96.0f);
    const dReal* g = dGeomGetPosition(goal->Physics()->Geom());
    EXPECT_DOUBLE_EQ(g[0], 1000.0);
    EXPECT_DOUBLE_EQ(g[1], 2000.0);
    auto* gate = First<ClamGateway>();
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->openKey, -1);
    EXPECT_EQ(gate->closeKey, 7);
    EXPECT_TRUE(gate->open);
    EXPECT_EQ(gate->tint, 0xFFFF0000u);
    auto* key = First<Movable>();
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->keyKind, -1);
    EXPECT_FALSE(key->expires);
    auto* doodad = First<Doodad>();
    ASSERT_NE(doodad, nullptr);
    EXPECT_TRUE(doodad->solid);
    EXPECT_TRUE(doodad->fade);
    EXPECT_FLOAT_EQ(doodad->depth, 12.0f);
    auto* chest = First<TreasureChest>();
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(chest->item.NameText(), "Pearl Crown of Frost");
    EXPECT_FLOAT_EQ(chest->item.Stats.Quality, 85.0f);
    // The item words in kObjects all differ, so two words read in the wrong order would show here.
    EXPECT_FLOAT_EQ(chest->item.Stats.Bonus3, 1.0f);
    EXPECT_FLOAT_EQ(chest->item.Stats.Bonus4, 20.0f);
    EXPECT_EQ(chest->item.Stats.Spare, 3);
    auto* crystal = First<Crystal>();
    ASSERT_NE(crystal, nullptr);
    EXPECT_EQ(crystal->GetTypeId(), SAVE_CRYSTAL_RED);
    EXPECT_FLOAT_EQ(crystal->temperatureRate, 82.0f);
    EXPECT_NE(First<HeatVent>(), nullptr);
}

TEST_F(ObjectRecordsTest, SpawnPointOfTheAskedEntryPlacesTheHero) {
    auto* creature = new Creature(33.0f);
    manager.Add(creature);
    creature->isHero = true;
    targets.hero = creature;
    options.spawnId = 2;
    // The second record belongs to entry 3 and comes last, so a reader that ignored spawnId would
    // leave the hero at -5, -5.
    ASSERT_FALSE(Read("18 900 950 10 2 s\n18 -5 -5 10 3 s\n").cut);
    EXPECT_FLOAT_EQ(creature->position.x, 900.0f);
    EXPECT_FLOAT_EQ(creature->position.y, 950.0f);
}

}  // namespace
