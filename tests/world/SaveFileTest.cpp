/*
 * Checks how a player's state is written to a file, read back and repaired. SaveOrLoad takes the
 * player's name and a flag, true to save and false to load, while EncodeSave and DecodeSave do the
 * same work on bytes in memory. A save is 30460 bytes plus 4 for each completed quest id, and the
 * ids sit in the middle, ahead of the items. Most tests start from the golden state or its golden
 * bytes, change something, and compare bytes, fields and captured debug lines. Each runs in a
 * temporary folder that is also the current one, so plain file names are enough.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <functional>
#include <iterator>
#include <limits>

#include "SaveFixture.h"
#include "app/Program.h"
#include "app/SoundManager.h"
#include "platform/api/Debug.h"
#include "platform/api/Drivers.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"
#include "world/PlayerState.h"

namespace {

using namespace savefixture;

// An address to compare with, not an object: nothing may follow this pointer. The static int keeps
// it the same in each call, so a test can tell whether a load kept the hero.
Creature* FakeHero() {
    static int hero = 0;
    return reinterpret_cast<Creature*>(&hero);
}

// Where two files first differ, or -1; keeps failures short.
long FirstDifference(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) {
            return static_cast<long>(i);
        }
    }
    // When one string is the start of the other, they differ where the shorter one ends: "abc" and
    // "abcd" give 3.
    return a.size() == b.size() ? -1 : static_cast<long>(n);
}

// Counts files and folders directly in the current folder, which reveals a temporary file that a
// save left behind.
long FolderEntries() {
    return std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator());
}

bool Mentions(const std::vector<std::string>& lines, const std::string& what) {
    for (const std::string& l : lines) {
        if (l.find(what) != std::string::npos) {
            return true;
        }
    }
    return false;
}

class SaveFile : public InTempFolder {
  protected:
    void SetUp() override { plat::CaptureDebugOutput(&lines); }
    // Ends the capture while lines still exists, since the debug output holds a pointer to it.
    void TearDown() override { plat::CaptureDebugOutput(nullptr); }
    std::vector<std::string> lines;
};

TEST_F(SaveFile, KnownStateSavesToTheDocumentedBytes) {
    PlayerState s;
    SetGoldenState(s);
    ASSERT_TRUE(s.SaveOrLoad("Ann", true));
    std::string file = folder.Read("Ann");
    // The golden state has two completed quests, which makes 30468 bytes. Checking the size first
    // gives a clearer failure than a byte offset.
    ASSERT_EQ(file.size(), 30460u + 4 * 2);
    EXPECT_EQ(FirstDifference(file, GoldenBytes()), -1);
    EXPECT_EQ(s.CompletedQuestCount, 2);
    EXPECT_EQ(FolderEntries(), 1);  // no temporary file left behind
}

TEST_F(SaveFile, GarbageInPadsAndLinksLoadsTheSameState) {
    std::string file = GoldenBytes();
    // Fills the bytes that carry no state with a visible pattern. A loader that used one of them
    // would end up with a different state or a wild pointer.
    for (size_t i = 0; i < kSaveImageBytes; ++i) {
        if (IsPadOrLink(i)) {
            file[i] = static_cast<char>(0xA5);
        }
    }
    folder.Write("Ann", file);

    PlayerState s;
    // The hero belongs to the running game and not to the file, so the load has to leave this
    // pointer as it is.
    s.Hero = FakeHero();
    ASSERT_TRUE(s.SaveOrLoad("Ann", false));
    EXPECT_EQ(s.Hero, FakeHero());
    EXPECT_EQ(s.Level, 7);
    EXPECT_EQ(std::string(s.SavedLevelPath), "Levels\\X");
    ASSERT_TRUE(s.Storage);
    EXPECT_FALSE(s.Storage->InventoryFree[3]);
    EXPECT_EQ(s.Storage->Inventory[3].NameText(), "Rusty Fin of Haste");

    // The load clears the hover label; put it back and the bytes are the golden ones again.
    CopyHover(s);
    EXPECT_EQ(FirstDifference(s.EncodeSave(), GoldenBytes()), -1);
}

// A load treats the links in two ways: the hero and LevelRunning keep their running values, while
// the target, the dragged item and its callback are cleared because they would point at objects
// from before.
TEST_F(SaveFile, RoundTripKeepsEverySavedFieldAndDropsTheLinks) {
    {
        PlayerState s;
        SetGoldenState(s);
        ASSERT_TRUE(s.SaveOrLoad("Ann", true));
    }
    PlayerState t;
    float drag = 0;
    t.Hero = FakeHero();
    t.LevelRunning = false;
    t.LastTarget = FakeHero();
    // Only a non-null address is needed here, to show that the load clears it.
    t.DraggedItem = reinterpret_cast<Entity*>(&drag);
    t.DragCallback = [](Entity*) { return 1.0f; };
    // Not in the file, so it has to be gone afterwards: a load replaces the set and does not merge
    // into it.
    t.CompletedQuests.insert(99);
    ASSERT_TRUE(t.SaveOrLoad("Ann", false));

    EXPECT_EQ(t.Hero, FakeHero());
    EXPECT_FALSE(t.LevelRunning);
    EXPECT_EQ(t.LastTarget, nullptr);
    EXPECT_EQ(t.DraggedItem, nullptr);
    EXPECT_EQ(t.DragCallback, nullptr);
    EXPECT_EQ(t.HoverLabel[0], '\0');
    EXPECT_EQ(t.CompletedQuests, (std::set<int32_t>{-2, 40}));
    EXPECT_EQ(t.Storage->Inventory[3].LootTag, 0x3F800000u);

    std::string expected = GoldenBytes();
    // Bytes 116 to 371 are the hover label, which a load clears.
    std::memset(expected.data() + 116, 0, 256);
    // Byte 84 is LevelRunning. The load kept it false for this state, while the golden bytes were
    // made with it true.
    expected[84] = 0;
    EXPECT_EQ(FirstDifference(t.EncodeSave(), expected), -1);
}

TEST_F(SaveFile, CompletedIdsAreWrittenInAscendingOrder) {
    PlayerState s;
    // Out of order and with 3 twice. The set keeps four ids, so the file grows by 16 bytes.
    for (int32_t id : {17, 3, 250, -9, 3}) {
        s.CompletedQuests.insert(id);
    }
    std::string b = s.EncodeSave();
    ASSERT_EQ(b.size(), 30460u + 16);
    EXPECT_EQ(Get32(b, 14260), 4u);
    // The order is that of signed numbers: -9 comes first, although its bytes read as unsigned
    // would be the largest.
    EXPECT_EQ(static_cast<int32_t>(Get32(b, 14708)), -9);
    EXPECT_EQ(Get32(b, 14712), 3u);
    EXPECT_EQ(Get32(b, 14716), 17u);
    EXPECT_EQ(Get32(b, 14720), 250u);
}

// Loading a name that has no file counts as success: the state is reset and written at once, so
// the player has a save from then on.
TEST_F(SaveFile, NewPlayerGetsAFileOfStartingValues) {
    PlayerState s;
    // Starts from a state full of values, so that anything the reset missed would show in the new
    // file.
    SetGoldenState(s);
    s.Hero = FakeHero();
    s.LevelRunning = false;
    ASSERT_TRUE(s.SaveOrLoad("Newbie", false));
    std::string file = folder.Read("Newbie");
    ASSERT_EQ(file.size(), 30460u);
    EXPECT_EQ(s.Hero, FakeHero());
    EXPECT_FALSE(s.LevelRunning);
    EXPECT_EQ(s.Level, 1);
    EXPECT_EQ(s.Health, 800.0f);
    EXPECT_TRUE(s.CompletedQuests.empty());

    // The starting values, with what a reset leaves alone (position, auto-consume mode, saved point).
    PlayerState fresh;
    SetGoldenState(fresh);
    fresh.Reset();
    EXPECT_EQ(FirstDifference(file, fresh.EncodeSave()), -1);
    // Offset 20 holds the first charm slot, which starts as 14.
    EXPECT_EQ(Get32(file, 20), 14u);
    EXPECT_EQ(file[84], 1);  // written by the starting values, before the links came back
}

// A save that exists but cannot be read may still be good. Loading resets the state and reports
// failure, and saving refuses too, since it would destroy a file whose contents are unknown.
TEST_F(SaveFile, UnreadableSaveIsNeverWrittenOver) {
    // A folder with the player's name is something that exists but cannot be read as a file, even
    // for root.
    std::filesystem::create_directory("Ann");
    PlayerState s;
    SetGoldenState(s);
    s.Hero = FakeHero();
    EXPECT_FALSE(s.SaveOrLoad("Ann", false));
    EXPECT_TRUE(std::filesystem::is_directory("Ann"));
    EXPECT_EQ(s.Level, 1);
    EXPECT_EQ(s.Hero, FakeHero());
    EXPECT_TRUE(Mentions(lines, "cannot be read"));

    lines.clear();
    EXPECT_FALSE(s.SaveOrLoad("Ann", true));
    EXPECT_TRUE(std::filesystem::is_directory("Ann"));
    EXPECT_TRUE(Mentions(lines, "cannot be read; it is not replaced"));
    // Setting a copy aside is for damaged saves; one that cannot be read stays where it is.
    EXPECT_FALSE(folder.Exists("Ann.damaged-1"));

    if (geteuid() != 0) {  // root reads through any permission
        folder.Write("Bo", GoldenBytes());
        chmod("Bo", 0);
        EXPECT_FALSE(s.SaveOrLoad("Bo", false));
        // Drops the messages of the load, so the one checked below comes from the save.
        lines.clear();
        EXPECT_FALSE(s.SaveOrLoad("Bo", true)) << "a file it cannot read is not replaced";
        EXPECT_TRUE(Mentions(lines, "cannot be read; it is not replaced"));
        // Gives the permission back, without which the test could not read the file to compare it.
        chmod("Bo", 0644);
        EXPECT_EQ(FirstDifference(folder.Read("Bo"), GoldenBytes()), -1);
        EXPECT_FALSE(folder.Exists("Bo.damaged-1"));
    }
}

// Saves the reader refuses, made from the golden one.
struct Damage {
    const char* name;
    // Edits the golden bytes in place; the tests then write the result as the player's file.
    std::function<void(std::string&)> damage;
};
// The cuts fall into different parts of the file. Byte 14710 is in the middle of the first id,
// which starts at 14708.
const Damage kDamagedSaves[] = {
    {"cut at 100 bytes", [](std::string& b) { b.resize(100); }},
    {"empty", [](std::string& b) { b.clear(); }},
    {"cut inside the items", [](std::string& b) { b.resize(b.size() - 100); }},
    {"cut inside the ids", [](std::string& b) { b.resize(14710); }},
    {"claims more ids than it holds, and its size fits no whole number of them",
     [](std::string& b) {
         // A wrong count alone can be worked out from the file size. Here the size is 30466, and
         // the 6 bytes beyond the fixed part are not a whole number of ids, so nothing is left to
         // go by.
         Put32(b, 14260, 1000000000);
         b.resize(b.size() - 2);
     }},
};

TEST_F(SaveFile, DamagedFilesResetTheStateAndStayUntouched) {
    for (const Damage& c : kDamagedSaves) {
        SCOPED_TRACE(c.name);
        std::string file = GoldenBytes();
        c.damage(file);
        folder.Write("Ann", file);
        lines.clear();

        PlayerState s;
        // Begins at level 7 with quests and an item, so the checks below show that a failed load
        // resets the state and keeps no old progress.
        SetGoldenState(s);
        s.Hero = FakeHero();
        EXPECT_FALSE(s.SaveOrLoad("Ann", false));
        // A failed load must not write the starting values over the file, unlike a load that finds
        // no file at all.
        EXPECT_EQ(FirstDifference(folder.Read("Ann"), file), -1);
        EXPECT_EQ(s.Level, 1);
        EXPECT_EQ(s.QuestCount, 0);
        EXPECT_TRUE(s.CompletedQuests.empty());
        // After a reset the storage may not exist yet. If it does, slot 3, which the golden state
        // fills, must be free.
        EXPECT_TRUE(s.Storage == nullptr || s.Storage->InventoryFree[3]);
        EXPECT_EQ(s.Hero, FakeHero());
        EXPECT_TRUE(Mentions(lines, "damaged"));
    }
}

// When the count asks for more than the file holds, the size decides: (30468 - 30460) / 4 = 2 ids.
// The counts tried are huge, just one too many, and -1 once read as signed.
TEST_F(SaveFile, ACountTheFileCannotHoldGivesWayToTheIdsItsSizeHolds) {
    const uint32_t counts[] = {1000000000, 0x7FFFFFFF, 3, 0xFFFFFFFF};
    for (uint32_t count : counts) {
        SCOPED_TRACE(static_cast<int32_t>(count));
        std::string file = GoldenBytes();
        Put32(file, 14260, count);
        folder.Write("Ann", file);
        lines.clear();
        PlayerState s;
        EXPECT_TRUE(s.SaveOrLoad("Ann", false));
        EXPECT_EQ(s.Level, 7);
        EXPECT_EQ(s.QuestCount, 2);
        EXPECT_EQ(s.CompletedQuests, (std::set<int32_t>{-2, 40}));
        EXPECT_EQ(s.CompletedQuestCount, 2);
        ASSERT_NE(s.Storage, nullptr);
        EXPECT_FALSE(s.Storage->InventoryFree[3]);
        // The items follow the ids, so a right name in slot 3 shows that the repaired count also
        // put the items at the right offset.
        EXPECT_EQ(std::string(s.Storage->Inventory[3].Name), "Rusty Fin of Haste");
        EXPECT_TRUE(Mentions(lines, "holds 2; those are read"));
        EXPECT_FALSE(Mentions(lines, "is damaged"));
    }
}

TEST_F(SaveFile, ADamagedSaveIsKeptAsideBeforeTheNextSaveReplacesIt) {
    for (const Damage& c : kDamagedSaves) {
        SCOPED_TRACE(c.name);
        // Clears the copy from the row before; otherwise this row's copy would get the number 2.
        std::filesystem::remove("Ann.damaged-1");
        std::string damaged = GoldenBytes();
        c.damage(damaged);
        folder.Write("Ann", damaged);
        lines.clear();

        PlayerState s;
        EXPECT_FALSE(s.SaveOrLoad("Ann", false));
        EXPECT_FALSE(folder.Exists("Ann.damaged-1")) << "a load alone changes no file";
        // Differs from the starting level of 1, so the new save can be told from a plain reset
        // when it is read back.
        s.Level = 2;
        EXPECT_TRUE(s.SaveOrLoad("Ann", true));
        ASSERT_TRUE(folder.Exists("Ann.damaged-1"));
        EXPECT_EQ(FirstDifference(folder.Read("Ann.damaged-1"), damaged), -1);
        EXPECT_TRUE(Mentions(lines, "kept as \"Ann.damaged-1\""));

        // Saving goes on as usual: the new save reads back, and the next save keeps no copy.
        PlayerState t;
        EXPECT_TRUE(t.SaveOrLoad("Ann", false));
        EXPECT_EQ(t.Level, 2);
        EXPECT_TRUE(t.SaveOrLoad("Ann", true));
        // The file now holds a good save, and replacing one of those leaves no copy.
        EXPECT_FALSE(folder.Exists("Ann.damaged-2"));
    }
}

TEST_F(SaveFile, AKeptCopyNeverReplacesAnEarlierOne) {
    folder.Write("Ann.damaged-1", "the first damaged save");
    // A number counts as taken whatever the case of the letters, so the next copy becomes 3. On a
    // file system that ignores case, the two names would be the same file.
    folder.Write("ann.DAMAGED-2", "the second, another hand's spelling");
    std::string damaged = GoldenBytes().substr(0, 5000);
    folder.Write("Ann", damaged);
    PlayerState s;
    EXPECT_FALSE(s.SaveOrLoad("Ann", false));
    EXPECT_TRUE(s.SaveOrLoad("Ann", true));
    EXPECT_EQ(folder.Read("Ann.damaged-1"), "the first damaged save");
    EXPECT_EQ(folder.Read("ann.DAMAGED-2"), "the second, another hand's spelling");
    ASSERT_TRUE(folder.Exists("Ann.damaged-3"));
    EXPECT_EQ(FirstDifference(folder.Read("Ann.damaged-3"), damaged), -1);
}

// The four extra bytes would make room for a third id by size alone. The stored count of 2 fits
// into the file, so it is believed and the rest is left unread.
TEST_F(SaveFile, TrailingBytesAfterTheItemsAreIgnored) {
    folder.Write("Ann", GoldenBytes() + "junk");
    PlayerState s;
    EXPECT_TRUE(s.SaveOrLoad("Ann", false));
    EXPECT_EQ(s.Level, 7);
    EXPECT_EQ(s.CompletedQuests, (std::set<int32_t>{-2, 40}));
}

TEST_F(SaveFile, ASaveIsReadNoFurtherThanTheMostASaveCanHold) {
    // The fixed part plus 4096 ids, 46844 bytes in all, which is the number the message below
    // repeats.
    const uint64_t most = 30460 + 4 * 4096;
    // The golden save padded with zeros: its items end long before the limit.
    for (uint64_t size : {most, most + 1, uint64_t{1} << 30}) {
        SCOPED_TRACE(size);
        folder.Write("Ann", GoldenBytes());
        // Growing a file this way fills it with zeros, so a size of 1 GiB needs no such buffer in
        // the test.
        std::filesystem::resize_file("Ann", size);
        lines.clear();
        PlayerState s;
        EXPECT_TRUE(s.SaveOrLoad("Ann", false));
        EXPECT_EQ(s.Level, 7);
        EXPECT_EQ(s.CompletedQuests, (std::set<int32_t>{-2, 40}));
        EXPECT_EQ(std::filesystem::file_size("Ann"), size) << "a load changes no file";
        // A file of exactly the limit passes without a message, and one byte more brings it.
        EXPECT_EQ(Mentions(lines, "longer than a save can be; only its first 46844 bytes are read"),
                  size > most);
        EXPECT_FALSE(Mentions(lines, "damaged"));
        // The file held a save, so the next save replaces it.
        EXPECT_TRUE(s.SaveOrLoad("Ann", true));
        EXPECT_EQ(std::filesystem::file_size("Ann"), 30460u + 8);
        EXPECT_FALSE(folder.Exists("Ann.damaged-1"));
    }
}

// The reader takes no more than 4096 ids, so the limit is enforced when a quest is recorded and
// not discovered when the save is read.
TEST_F(SaveFile, AsManyCompletedQuestsAsASaveHoldsAreKeptAndNoMore) {
    PlayerState s;
    for (int32_t id = 1; id <= kMaxCompletedQuests; ++id) {
        EXPECT_TRUE(s.RecordCompletedQuest(id));
    }
    lines.clear();
    EXPECT_FALSE(s.RecordCompletedQuest(-1));
    // The set does not grow for an id it already has, so this succeeds even when it is full.
    EXPECT_TRUE(s.RecordCompletedQuest(7)) << "an id already kept costs nothing";
    EXPECT_TRUE(Mentions(lines, "holds no more than 4096 done quests"));
    EXPECT_TRUE(s.SaveOrLoad("Ann", true));
    EXPECT_EQ(std::filesystem::file_size("Ann"), 30460u + 4 * 4096);
    lines.clear();
    PlayerState t;
    EXPECT_TRUE(t.SaveOrLoad("Ann", false));
    EXPECT_EQ(t.CompletedQuests, s.CompletedQuests);
    // A completely full save is a normal one, so loading it has to stay silent.
    EXPECT_TRUE(lines.empty());
}

// One row changes the golden bytes with edit and looks at the decoded state with check.
struct Repair {
    const char* name;
    std::function<void(std::string&)> edit;
    std::function<void(const PlayerState&)> check;
};

// A value out of range does not make a save damaged; it is set right field by field. Most numbers
// move to the nearest bound, as level 51 becomes 50. Others have no useful nearest value and get a
// fixed one, such as NaN or an unknown item type. Several checks also look at a neighbouring
// field, to show that the repair touched nothing else.
TEST_F(SaveFile, ValuesFromTheFileAreBoundedBeforeUse) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Record offsets used in the rows: 0 is the free flag, 1 starts the stats, 93 the name and 349
    // the base type. They hold only for the golden bytes, because the number of ids moves the
    // items.
    const size_t item3 = kItems + 3 * kRecord;
    const size_t item7 = kItems + 7 * kRecord;
    const Repair repairs[] = {
        {"quest count above 12", [](std::string& b) { Put32(b, 14252, 99); },
         [](const PlayerState& s) { EXPECT_EQ(s.QuestCount, 12); }},
        {"negative quest count", [](std::string& b) { Put32(b, 14252, 0x80000000u); },
         [](const PlayerState& s) { EXPECT_EQ(s.QuestCount, 0); }},
        {"selected slot 5", [](std::string& b) { Put32(b, 40, 5); },
         [](const PlayerState& s) { EXPECT_EQ(s.SelectedSlot, 0); }},
        {"selected slot -1", [](std::string& b) { Put32(b, 40, 0xFFFFFFFF); },
         [](const PlayerState& s) { EXPECT_EQ(s.SelectedSlot, 0); }},
        {"charm ids 57 and -3", [](std::string& b) { Put32(b, 24, 57), Put32(b, 28, 0xFFFFFFFD); },
         [](const PlayerState& s) {
             // The edit hits the second and third slots only. Both bad ids become 10, and the
             // other slots keep what they had.
             EXPECT_EQ(s.CharmSlots[0], 0);
             EXPECT_EQ(s.CharmSlots[1], 10);
             EXPECT_EQ(s.CharmSlots[2], 10);
             EXPECT_EQ(s.CharmSlots[4], 23);
         }},
        {"level 0", [](std::string& b) { Put32(b, 14536, 0); },
         [](const PlayerState& s) { EXPECT_EQ(s.Level, 1); }},
        {"level 51", [](std::string& b) { Put32(b, 14536, 51); },
         [](const PlayerState& s) { EXPECT_EQ(s.Level, 50); }},
        {"size 9", [](std::string& b) { PutF(b, 56, 9.0f); },
         [](const PlayerState& s) { EXPECT_EQ(s.Size, 5.0f); }},
        {"size 0.5", [](std::string& b) { PutF(b, 56, 0.5f); },
         [](const PlayerState& s) { EXPECT_EQ(s.Size, 1.0f); }},
        {"size NaN", [nan](std::string& b) { PutF(b, 56, nan); },
         [](const PlayerState& s) { EXPECT_EQ(s.Size, 1.0f); }},
        {"health NaN, temperature infinite, factor -inf",
         [nan, inf](std::string& b) { PutF(b, 0, nan), PutF(b, 52, inf), PutF(b, 88, -inf); },
         [](const PlayerState& s) {
             // A value that is not finite falls back to a usable starting one, even if it is
             // infinite and thus has a nearest bound.
             EXPECT_EQ(s.Health, 800.0f);
             EXPECT_EQ(s.Temperature, 200.0f);
             EXPECT_EQ(s.AutoConsumeFactor, 0.5f);
             EXPECT_EQ(s.MealsEaten, 17.0f);
         }},
        {"bonus sum NaN", [nan](std::string& b) { PutF(b, 14612 + 20, nan); },
         [](const PlayerState& s) {
             EXPECT_EQ(s.EquipmentBonus.Bonus6, 0.0f);
             EXPECT_EQ(s.EquipmentBonus.Bonus5, 40.0f);
         }},
        {"item type 300", [item3](std::string& b) { Put32(b, item3 + 349, 300); },
         [](const PlayerState& s) { EXPECT_EQ(s.Storage->Inventory[3].BaseType, 0); }},
        {"item type -1", [item3](std::string& b) { Put32(b, item3 + 349, 0xFFFFFFFF); },
         [](const PlayerState& s) { EXPECT_EQ(s.Storage->Inventory[3].BaseType, 0); }},
        {"item stat infinite", [item3, inf](std::string& b) { PutF(b, item3 + 1 + 8, inf); },
         [](const PlayerState& s) {
             EXPECT_EQ(s.Storage->Inventory[3].Stats.Bonus3, 0.0f);
             EXPECT_EQ(s.Storage->Inventory[3].Stats.Bonus1, 12.5f);
         }},
        {"texts without their NUL",
         [item3](std::string& b) {
             // Each text fills its whole field without a closing NUL. The last character gives way
             // to it, so 128 become 127, and a later read cannot run into the next field.
             PutS(b, 380, std::string(128, 'N'));
             PutS(b, 380 + 128, std::string(1024, 'T'));
             PutS(b, 14276, std::string(260, 'P'));
             PutS(b, 116, std::string(256, 'H'));
             PutS(b, item3 + 93, std::string(256, 'I'));
         },
         [](const PlayerState& s) {
             EXPECT_EQ(std::string(s.Quests[0].Name), std::string(127, 'N'));
             EXPECT_EQ(std::string(s.Quests[0].Text), std::string(1023, 'T'));
             EXPECT_EQ(std::string(s.SavedLevelPath), std::string(259, 'P'));
             EXPECT_EQ(std::string(s.HoverLabel), std::string(255, 'H'));
             EXPECT_EQ(std::string(s.Storage->Inventory[3].Name), std::string(255, 'I'));
             // The fields beside the overlong texts still read correctly.
             EXPECT_EQ(s.Quests[0].Id, 17);
         }},
        {"a free slot with leftovers",
         [item7](std::string& b) {
             PutF(b, item7 + 1 + 16, 500.0f);
             PutS(b, item7 + 93, "ghost");
             Put32(b, item7 + 349, 9);
         },
         [](const PlayerState& s) {
             // A slot marked free is emptied completely, so leftovers of an old item cannot turn
             // up again when the slot is used.
             EXPECT_TRUE(s.Storage->InventoryFree[7]);
             EXPECT_EQ(s.Storage->Inventory[7].Stats, ItemStats());
             EXPECT_EQ(s.Storage->Inventory[7].Name[0], '\0');
             EXPECT_EQ(s.Storage->Inventory[7].BaseType, 0);
         }},
        {"volume steps outside 0..10", [](std::string& b) { Put32(b, 14556, 11), Put32(b, 14560, -3); },
         [](const PlayerState& s) {
             EXPECT_EQ(s.MusicVolume, 10);
             EXPECT_EQ(s.SoundVolume, 0);
         }},
        {"an automatic crystal factor outside 0..1", [](std::string& b) { PutF(b, 88, 7.5f); },
         [](const PlayerState& s) { EXPECT_EQ(s.AutoConsumeFactor, 1.0f); }},
        {"a negative automatic crystal factor", [](std::string& b) { PutF(b, 88, -0.25f); },
         [](const PlayerState& s) { EXPECT_EQ(s.AutoConsumeFactor, 0.0f); }},
        {"negative skill points and levels",
         [](std::string& b) { Put32(b, 14544, -5), Put32(b, 14548, -7), Put32(b, 14564 + 4 * 3, -2); },
         [](const PlayerState& s) {
             EXPECT_EQ(s.SkillPoints, 0);
             EXPECT_EQ(s.SkillPointsSpent, 0);
             EXPECT_EQ(s.SkillLevels[3], 0);
         }},
        {"counts at the int's ends",
         [](std::string& b) {
             Put32(b, 76, 0x7FFFFFFF);
             Put32(b, 80, static_cast<uint32_t>(-520769130));
             Put32(b, 14540, 0x7FFFFFFF);
             Put32(b, 14544, 0x7FFFFFFF);
             Put32(b, 14548, 0x7FFFFFFF);
             Put32(b, 14564 + 4 * 5, 0x7FFFFFFF);
         },
         [](const PlayerState& s) {
             EXPECT_EQ(s.FireShards, 99999);
             EXPECT_EQ(s.IceCrystals, 0);
             // The limit for experience depends on the level, which is 7 in the golden bytes.
             EXPECT_EQ(s.Experience, ExperienceToTop(7));
             EXPECT_EQ(s.SkillPoints, 98);
             EXPECT_EQ(s.SkillPointsSpent, 99);
             EXPECT_EQ(s.SkillLevels[5], 99);
         }},
        {"counts just inside their limits stay",
         [](std::string& b) {
             // The largest values allowed, to show that a bound is part of its range.
             Put32(b, 76, 99999), Put32(b, 14544, 98), Put32(b, 14564, 99), PutF(b, 60, 16777216.0f);
         },
         [](const PlayerState& s) {
             EXPECT_EQ(s.FireShards, 99999);
             EXPECT_EQ(s.SkillPoints, 98);
             EXPECT_EQ(s.SkillLevels[0], 99);
             EXPECT_EQ(s.MealsEaten, 16777216.0f);
         }},
        {"meals past what a float counts", [](std::string& b) { PutF(b, 60, 1.0e30f); },
         [](const PlayerState& s) { EXPECT_EQ(s.MealsEaten, 16777216.0f); }},
        {"negative meals and experience", [](std::string& b) { PutF(b, 60, -4.0f), Put32(b, 14540, -9); },
         [](const PlayerState& s) {
             EXPECT_EQ(s.MealsEaten, 0.0f);
             EXPECT_EQ(s.Experience, 0);
         }},
        {"flag bytes other than 1", [item3](std::string& b) { b[85] = 7, b[item3] = 2, b[item3 + 357] = 9; },
         [](const PlayerState& s) {
             // Flag bytes count as true for any value other than 0, so 7 and 2 both read as set.
             EXPECT_TRUE(s.Dragging);
             EXPECT_TRUE(s.Storage->InventoryFree[3]);
         }},
    };
    for (const Repair& m : repairs) {
        SCOPED_TRACE(m.name);
        std::string b = GoldenBytes();
        m.edit(b);
        PlayerState s;
        std::vector<std::string> notes;
        // Works on the bytes alone, without a file, and has to succeed for each row because these
        // are repairs and not refusals.
        ASSERT_TRUE(s.DecodeSave(b, notes));
        m.check(s);
        // What was set right stays right: the state writes and reads back unchanged.
        std::string once = s.EncodeSave();
        PlayerState t;
        ASSERT_TRUE(t.DecodeSave(once, notes));
        EXPECT_EQ(FirstDifference(t.EncodeSave(), once), -1);
    }
}

// The path has room for 259 characters and its NUL. A cut path would name another level, so a
// longer one is refused as a whole: path and coordinates stay those of the point before.
TEST_F(SaveFile, SavedPathThatDoesNotFitIsRefusedAndThePreviousPointKept) {
    struct Case {
        size_t length;
        bool taken;
    };
    const Case cases[] = {{259, true}, {260, false}, {400, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + " characters");
        lines.clear();
        PlayerState s;
        ASSERT_TRUE(s.SetSavedPosition(Vec3(1.0f, 2.0f, 0.0f), "Levels\\Reef"));
        // The prefix is 7 characters long, so the whole path has exactly the length of the row.
        std::string path = "Levels\\" + std::string(c.length - 7, 'L');
        EXPECT_EQ(s.SetSavedPosition(Vec3(5.0f, 6.0f, 7.0f), path), c.taken);
        EXPECT_TRUE(s.HasSavedPosition);
        EXPECT_EQ(std::string(s.SavedLevelPath), c.taken ? path : "Levels\\Reef");
        EXPECT_EQ(s.SavedX, c.taken ? 5.0f : 1.0f);
        EXPECT_EQ(s.SavedY, c.taken ? 6.0f : 2.0f);
        EXPECT_EQ(Mentions(lines, "Save point refused"), !c.taken);
    }
}

TEST_F(SaveFile, QuestTextsAreCutToFit) {
    PlayerState s;
    // Unlike a level path, these texts are only shown, so they are shortened to 127 and 1023
    // characters and not refused.
    s.Quests[0].Set(std::string(1500, 'n'), std::string(1500, 't'), 4);
    EXPECT_EQ(std::string(s.Quests[0].Name).size(), 127u);
    EXPECT_EQ(std::string(s.Quests[0].Text).size(), 1023u);
}

// Only a write that never touches the old file before the new one is complete can pass this: the
// previous bytes must still be there after an error half way.
TEST_F(SaveFile, FailedWriteKeepsThePreviousSave) {
    {
        PlayerState s;
        SetGoldenState(s);
        ASSERT_TRUE(s.SaveOrLoad("Ann", true));
    }
    PlayerState s;
    s.Level = 12;
    // The write stops with an error part way into the file.
    bool saved = true;
    {
        // Less than the 30468 bytes of the golden save, so the write begins and then fails. The
        // limit ends with this block, before the checks read and write files again.
        FileSizeLimit limit(20000);
        ASSERT_TRUE(limit.ok);
        saved = s.SaveOrLoad("Ann", true);
    }

    EXPECT_FALSE(saved);
    EXPECT_TRUE(Mentions(lines, "Could not write"));
    EXPECT_EQ(FirstDifference(folder.Read("Ann"), GoldenBytes()), -1);
    EXPECT_EQ(FolderEntries(), 1);  // no temporary file left behind
    PlayerState t;
    EXPECT_TRUE(t.SaveOrLoad("Ann", false));
    // The level of the earlier save, not the 12 that failed to be written.
    EXPECT_EQ(t.Level, 7);
}

// An empty name, a path, a file name with an extension and the name of a folder are no player
// names. Both directions fail before the disk is touched, and the state is reset as well.
TEST_F(SaveFile, NamesThatFailThePlayerRuleAreRefused) {
    for (const char* name : {"", "../Ann", "init.ini", "Levels", "a\\b"}) {
        SCOPED_TRACE(name);
        PlayerState s;
        SetGoldenState(s);
        EXPECT_FALSE(s.SaveOrLoad(name, true));
        EXPECT_FALSE(s.SaveOrLoad(name, false));
        EXPECT_EQ(s.Level, 1);  // another player's progress never carries over
    }
    EXPECT_TRUE(std::filesystem::is_empty("."));
}

// A call sets the volumes from the state as it stands on entry, ten for each step and held to
// 0..100. Steps 3 and 12 give 30 and 100, then -4 and the largest int give 0 and 100. The third
// call applies what the second one loaded.
TEST_F(SaveFile, VolumesFollowTheStateOfTheCallBefore) {
    plat::Drivers drivers("record");
    // Provides the sound manager whose volumes the calls set; it has to live until the last of
    // them.
    ProgramObjects objects(drivers);
    SoundManager& sound = objects.sound;
    std::vector<std::pair<int, int>> heard;
    // Notes both volumes right after a call, because the next call overwrites them.
    auto hear = [&] { heard.emplace_back(sound.effectsVolume, sound.musicVolume); };
    PlayerState s;
    s.SoundVolume = 3;
    s.MusicVolume = 12;
    EXPECT_TRUE(s.SaveOrLoad("Ann", true));
    hear();
    s.SoundVolume = -4;
    s.MusicVolume = std::numeric_limits<int32_t>::max();
    EXPECT_TRUE(s.SaveOrLoad("Ann", false));  // the loaded 3 and 12 take effect next time
    hear();
    EXPECT_TRUE(s.SaveOrLoad("Ann", true));
    hear();
    EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{30, 100}, {0, 100}, {30, 100}}));
}

TEST_F(SaveFile, ResetLeavesTheUnchangedFieldsAlone) {
    PlayerState s;
    SetGoldenState(s);
    // These values differ from the starting ones, so a reset that touched the fields would be
    // noticed.
    s.CastingFlag = true;
    s.ForceMoveRequest = true;
    s.LastTarget = FakeHero();
    s.Hero = FakeHero();
    s.Reset();
    EXPECT_EQ(s.HeroPosition.y, -2.0f);
    EXPECT_TRUE(s.CastingFlag);
    EXPECT_TRUE(s.ForceMoveRequest);
    EXPECT_EQ(s.AutoConsumeMode, 2);
    EXPECT_EQ(s.LastTarget, FakeHero());
    EXPECT_EQ(s.SavedX, 100.0f);
    EXPECT_EQ(s.SavedY, 200.0f);

    // A reset on its own drops the hero; SaveOrLoad puts the pointer back afterwards.
    EXPECT_EQ(s.Hero, nullptr);
    EXPECT_EQ(s.Storage, nullptr);
    EXPECT_EQ(s.EquipmentBonus, ItemStats());
    // The coordinates above survive, but with this flag off and the path empty they no longer name
    // a saved point.
    EXPECT_FALSE(s.HasSavedPosition);
    EXPECT_EQ(s.SavedLevelPath[0], '\0');
    EXPECT_EQ(s.CharmSlots[0], 14);
    EXPECT_EQ(s.SkillLevels[0], 1);
    EXPECT_EQ(s.SkillLevels[11], 0);
    // Agrees with the one skill that starts at level 1.
    EXPECT_EQ(s.SkillPointsSpent, 1);
    EXPECT_EQ(s.Reserved, 20.0f);
}

}  // namespace
