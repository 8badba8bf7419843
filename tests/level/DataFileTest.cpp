/*
 * Checks the data file format from single numbers and texts up to whole object lists. The first
 * tests drive the reader and writer functions directly, under a foreign locale where that matters.
 * DataFileReading feeds record text to the real record kinds and looks at the tags read, how the
 * read ended and what is written back. DataFileObjects plugs simple markers into the record table
 * instead, so positions, values and skipped entities can be followed through a full write and
 * read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <locale>
#include <string>
#include <vector>

#include "level/LevelFixture.h"
#include "level/RecordWorld.h"
#include "platform/api/Debug.h"
#include "world/level/Conversation.h"
#include "world/level/DataFile.h"
#include "world/level/DataMap.h"

using namespace leveltest;

namespace {

// A desktop whose numbers use a decimal comma and group thousands.
struct CommaNumbers : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // Groups of three digits: under this locale a plain stream prints 12345 as 12.345 and 1.5 as
    // 1,5.
    std::string do_grouping() const override { return "\3"; }
};

// Makes the comma locale global for one scope and restores the former one at its end. A stream
// takes the global locale when it is constructed, so declare this before any reader or writer
// under test.
class CommaLocale {
  public:
    // The new locale owns the facet and deletes it with its last copy, so there is no delete here.
    // The call to global returns the locale it replaces, which is what previous keeps.
    CommaLocale() : previous(std::locale::global(std::locale(std::locale::classic(), new CommaNumbers))) {}
    ~CommaLocale() { std::locale::global(previous); }

  private:
    std::locale previous;
};

}  // namespace

TEST(DataFileNumbers, WrittenAsSixDigitGeneralFormWithNonFiniteAsZero) {
    // Six significant digits: 123456.7 rounds to 123457, and 1.0e6 needs a seventh digit, so it
    // turns to exponent form. On the small side 0.0001 is still written plainly and 0.00001 is
    // not. NaN and both infinities become 0, which a reader can take back as a number.
    const struct {
        float value;
        const char* written;
    } cases[] = {
        {0.75f, "0.75"},
        {1.0e6f, "1e+06"},
        {123456.7f, "123457"},
        {1.0f / 3.0f, "0.333333"},
        {0.0001f, "0.0001"},
        {0.00001f, "1e-05"},
        {-0.8f, "-0.8"},
        {1280.0f, "1280"},
        {0.0f, "0"},
        {std::numeric_limits<float>::quiet_NaN(), "0"},
        {std::numeric_limits<float>::infinity(), "0"},
        {-std::numeric_limits<float>::infinity(), "0"},
    };
    CommaLocale comma;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(datafile::FormatNumber(c.value), c.written);
    }
}

TEST(DataFileNumbers, ReadAndWrittenInTheCLocaleWhateverTheDesktopUses) {
    CommaLocale comma;
    // Built while the comma locale is global, so the exact bytes below show that the writer does
    // not inherit it. With grouping the integer would split into "12.345", and with a decimal
    // comma the float would read as "1,5".
    datafile::Writer writer;
    writer.Out() << 12345 << ' ';
    datafile::WriteNumber(writer.Out(), 1.5f);
    EXPECT_EQ(writer.Bytes(), "12345 1.5");

    // The reader is also made under the comma locale, where a plain stream would not take the
    // point in 1.5 as the decimal mark.
    datafile::Reader reader("1.5 12345");
    float f = 0.0f;
    int32_t i = 0;
    EXPECT_TRUE(datafile::ReadNumber(reader.In(), f));
    EXPECT_TRUE(datafile::ReadInt(reader.In(), i));
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(i, 12345);
}

TEST(DataFileText, FreeTextLengthIsCountedWithoutTheCarriageReturn) {
    // The limit is 1,023 characters after the one-letter marker. A CR before the LF is not
    // counted, so the same text passes with either line end, and 1,024 is refused with either.
    // Blanks and line breaks ahead of the marker are skipped. The length is not looked at when the
    // text is unreadable.
    const struct {
        const char* name;
        std::string line;
        bool readable;
        size_t length;
    } cases[] = {
        {"1,023 with CR LF", "s" + std::string(1023, 'a') + "\r\n", true, 1023},
        {"1,023 with LF", "s" + std::string(1023, 'a') + "\n", true, 1023},
        {"1,023 at the end of the file", "s" + std::string(1023, 'a'), true, 1023},
        {"1,024 with CR LF", "s" + std::string(1024, 'a') + "\r\n", false, 0},
        {"1,024 with LF", "s" + std::string(1024, 'a') + "\n", false, 0},
        {"marker only", "s\r\n", true, 0},
        {"on the next line", "\r\n  sabc\r\n", true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool atEnd = c.line.back() != '\n';
        // Lines that end in LF get another record behind them, so the text has to stop at its own
        // line end; the one case without LF stays the last thing in the file.
        datafile::Reader reader(atEnd ? c.line : c.line + "16 1 2\n");
        std::string text = "old";
        EXPECT_EQ(datafile::ReadFreeText(reader.In(), text), c.readable);
        if (c.readable) {
            EXPECT_EQ(text.size(), c.length);
            EXPECT_EQ(text.find('\r'), std::string::npos);
        }
    }
}

TEST(DataFileText, CoordinatesMustBeFiniteAndBounded) {
    // Not only non-numbers are refused: 1e30 fits a float but lies far out of bounds, and 1e40
    // does not even fit. A refused coordinate leaves the variable at its old value and puts the
    // reader in the failed state.
    for (const char* token : {"nan", "inf", "1e30", "-2e7", "1e40"}) {
        SCOPED_TRACE(token);
        datafile::Reader reader(token);
        float v = 5.0f;
        EXPECT_FALSE(datafile::ReadCoordinate(reader.In(), v));
        EXPECT_EQ(v, 5.0f);
        EXPECT_TRUE(reader.Failed());
    }
    // Neighbouring floats are 1 apart at this size, so the value can only be stored as -10000000.
    // A magnitude of ten million must therefore still be accepted, while the 2e7 above is not.
    datafile::Reader reader("-9999999.5");
    float v = 0.0f;
    EXPECT_TRUE(datafile::ReadCoordinate(reader.In(), v));
}

// Every record kind the files hold reads past its fields and makes its object, so the records
// after it are read too; anything unreadable ends the file there.
class DataFileReading : public RecordWorld {};

TEST_F(DataFileReading, RecordEdgeCases) {
    // The 21 numbers of a chest's item, the seventeenth being the only fraction; the item's name
    // line is added by the case that uses it.
    const std::string item21 = "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 2.5 100 19 20 21 ";
    const struct {
        const char* name;
        std::string text;
        // Tags in reading order. A tag without a record is listed too and only its own number is
        // consumed: in "10 5 1 2 500 0.7" the 10 is passed over and 5 starts the next record. A
        // record that breaks off is not listed.
        std::vector<int> tags;
        // True only when reading broke inside a record. A negative tag or a letter in the place of
        // a tag stops the read with this still false.
        bool cut;
        const char* written = nullptr;  // what the level writer then writes, when it matters
    } cases[] = {
        {"an empty file", "", {}, false},
        {"white space only", " \r\n\r\n", {}, false},
        {"tag -1 ends the file", "16 1 2\n-1\n16 3 4\n", {16}, false},
        {"any negative tag ends it", "16 1 2 -7 16 3 4", {16}, false},
        {"a letter where a tag should be", "16 1 2\nabc\n16 3 4\n", {16}, false},
        {"a tag without a record is skipped alone", "10 5 1 2 500 0.7\nx\n", {10, 5}, false},
        {"more tags without a record",
         "0 13 14 23 32 127 129 131 9999 16 1 2",
         {0, 13, 14, 23, 32, 127, 129, 131, 9999, 16},
         false},
        {"a record split over lines and sharing one", "16\n1\n2 16 3 4\n", {16, 16}, false},
        {"cut inside a record", "16 1 2\n12 5 5 1", {16}, true},
        {"cut inside a free text record", "16 1 2\n128", {16}, true},
        {"cut inside a block", "16 1 2\n5 1 2 500 0.7\nn sPip\n", {16}, true},
        {"cut inside a conversation", "16 1 2\n130 1\nh 1 sHello\nc 2 sMore\n", {16}, true},
        {"a conversation line too long", "130 1\nh 1 s" + std::string(2048, 'a') + "\nx\n16 1 2", {}, true},
        {"a conversation line at the limit",
         "130 1\nh 1 s" + std::string(2047, 'a') + "\r\nx\n16 1 2",
         {130, 16},
         false},
        {"an intro of 1,023 with CR LF", "128 s" + std::string(1023, 'a') + "\r\n16 1 2", {128, 16}, false},
        {"an intro of 1,024", "128 s" + std::string(1024, 'a') + "\r\n16 1 2", {}, true},
        {"a chest with a random item ends at its marker", "31 1 2 1 0 0.5 x\n16 3 4\n", {31, 16}, false},
        {"a chest with its item", "31 1 2 1 7 0.5 a " + item21 + "4 sOld Sword\r\n16 3 4\n", {31, 16}, false},
        {"a chest with a NaN quality", "31 1 2 1 7 0.5 a nan 2 3\n16 3 4\n", {}, true},
        {"a crystal of tag 1 and kind 2 is written back as tag 3",
         "1 10 20 2 1 0\n16 3 4",
         {1, 16},
         false,
         "3 10 20 2 "},
        {"a defeated creature's negative scale",
         "5 1 2 500 -0.8\nx\n16 3 4",
         {5, 16},
         false,
         "5 1 2 500 -0.8 \r\nn sPenguin\r\nx\r\n"},
        {"a creature's range is written whole", "20 1 2 500.7 0.9\nx\n", {20}, false, "20 1 2 500 0.9 \r\n"},
        {"a negative range is none", "29 1 2 -400 0.9\nx\n", {29}, false, "29 1 2 0 0.9 \r\n"},
        {"a creature far out of bounds", "22 1e30 2 500 0.5\nx\n16 3 4", {}, true},
        {"a creature's range far out of bounds", "22 1 2 1e30 0.5\nx\n16 3 4", {}, true},
        {"an anemone's resistances are cut to 0 .. 1",
         "17 1 2 22 900 1.7 -3 7 sTextures/creatures/spore.png\n",
         {17},
         false,
         "17 1 2 22 900 1.7 0 1 sTextures/creatures/spore.png\r\n"},
        {"a defeated anemone", "17 1 2 -22 900 1.7 0 0 s\n", {17}, false, "17 1 2 -22 900 1.7 0 0 s\r\n"},
        {"an anemone's fire interval of 0 is raised to half a second",
         "17 1 2 22 900 0 0 0 s\n",
         {17},
         false,
         "17 1 2 22 900 0.5 0 0 s\r\n"},
        {"so is a negative one", "17 1 2 22 900 -4 0 0 s\n", {17}, false, "17 1 2 22 900 0.5 0 0 s\r\n"},
        {"an interval of half a second stays",
         "17 1 2 22 900 0.5 0 0 s\n",
         {17},
         false,
         "17 1 2 22 900 0.5 0 0 s\r\n"},
        {"a fish's absurd respawn wait", "6 1 2 250 1e30\n", {6}, false, "6 1 2 250 86400 \r\n"},
        {"a clam gate's open flag on its own line",
         "12 1 2 1 0 1 0 255 0 0 255\r\n0\r\n16 3 4",
         {12, 16},
         false},
        {"a clam gate's open flag on the same line", "12 1 2 1 0 1 0 255 0 0 255 1 16 3 4", {12, 16}, false},
        {"a position far out of bounds", "16 1 2\n16 1e30 2\n16 3 4", {16}, true},
        {"a goal zone with its texts and block",
         "7 1 2 3 64 sOnward!\nsLevels\\Level1\nx\n16 3 4",
         {7, 16},
         false},
        {"growth and meal zones have no position",
         "8 3 sGrown!\nsLevels\\A\n9 88 sFed!\nsLevels\\B\n",
         {8, 9},
         false},
        {"a doodad, an anemone and a spawn point",
         "15 1 2 0.6 180 1 8 1 0 0 sTextures/temple/temple.tga\n17 1 2 -22 900 1.7 0 0 sTextures/a.png\n"
         "18 1 2 8 0 sTextures/sandyhole.tga\n",
         {15, 17, 18},
         false},
        {"a friend with its conversation id", "21 1 2 500 0.8 1\nn sPip\nx\n16 3 4", {21, 16}, false},
        {"fish and movable", "6 1 2 250 30\n11 1 2 1 0 sTextures/pearl.png\n", {6, 11}, false},
    };
    std::vector<std::string> lines;
    // The local vector is the capture's target until the null call after the loop. Use only EXPECT
    // checks in between: a failed ASSERT would return at once and leave the capture pointing at a
    // vector that is gone.
    plat::CaptureDebugOutput(&lines);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both are emptied for each case, because Written would otherwise still show objects and
        // conversations of the case before.
        objects.entities.DeleteAll();
        objects.conversations.Clear();
        ReadResult result = Read(c.text);
        EXPECT_EQ(result.tags, c.tags);
        EXPECT_EQ(result.cut, c.cut);
        if (c.written) {
            // A search, not a comparison, since the output can hold other records as well. The
            // expected strings show values being changed on the way: a range of 500.7 is cut to
            // 500 and not rounded, one of -400 becomes 0, and a respawn wait of 1e30 comes down to
            // 86400.
            EXPECT_NE(Written().find(c.written), std::string::npos) << Written();
        }
    }
    plat::CaptureDebugOutput(nullptr);
}

// A file the game wrote reads to its end; one cut short or overwritten with junk does not.
TEST_F(DataFileReading, AReadSaysWhetherItReachedTheEndOfTheFile) {
    const struct {
        const char* name;
        std::string text;
        // Stricter than cut: a word in the place of a tag does not count as a cut record, yet it
        // leaves the rest of the file unread, so this is false for it.
        bool toTheEnd;
    } cases[] = {
        {"records and a last line end", "128 sHi\r\n16 3 4\r\n", true},
        {"blanks after the last record", "16 3 4 \r\n\r\n  \t", true},
        {"an empty file", "", true},
        {"a negative tag ends the file", "16 3 4\n-1 anything", true},
        {"cut inside a record", "128 sHi\r\n16 3", false},
        {"a tag that is no number", "16 3 4\nseven 1 2", false},
        {"zero bytes", std::string("16 3 4\n\0\0\0", 10), false},
    };
    std::vector<std::string> lines;
    plat::CaptureDebugOutput(&lines);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        objects.entities.DeleteAll();
        EXPECT_EQ(Read(c.text).toTheEnd, c.toTheEnd);
    }
    plat::CaptureDebugOutput(nullptr);
}

TEST_F(DataFileReading, IntroAndConversationsGoToTheirTargets) {
    // Starts with other text, so the check below shows that the intro is replaced and not appended
    // to.
    std::string intro = "previous";
    ConversationTable conversations;
    ReadTargets targets;
    targets.introText = &intro;
    targets.conversations = &conversations;
    ReadObjectList("128 sWelcome home!\r\n130 4\r\nh 1 sHi\r\nx\r\n130 4\r\nh 2 sAgain\r\nx\r\n",
                   ReadOptions{}, targets);
    EXPECT_EQ(intro, "Welcome home!");
    ASSERT_EQ(conversations.Size(), 1u);
    const Conversation* c = conversations.Find(4);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->nodes.size(), 1u) << "a second record with the same id replaces the first";
    EXPECT_EQ(c->nodes.begin()->first, 2);
}

TEST_F(DataFileReading, PathsThatCouldLeaveTheGameFolderAreRefused) {
    // Both kinds of slash count as separators. Only a path part that is exactly two dots is
    // refused, which is why "..png", a file name that merely begins with them, is kept.
    const struct {
        const char* path;
        bool kept;
    } cases[] = {
        {"Textures/pearl.png", true},  {"Textures\\temple\\temple.tga", true},
        {"../secret.png", false},      {"Textures\\..\\..\\x.png", false},
        {"/etc/passwd", false},        {"\\\\server\\share\\a.png", false},
        {"C:\\Windows\\a.png", false}, {"Textures/..png", true},
    };
    std::vector<std::string> lines;
    plat::CaptureDebugOutput(&lines);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        datafile::Reader reader(std::string("s") + c.path + "\n");
        ReadOptions options;
        RecordContext context(reader.In(), options);
        std::string path;
        // A refused path still counts as read: the call returns true and yields an empty path, so
        // one bad path does not end the reading of the file.
        EXPECT_TRUE(context.ReadPath(path, 259));
        EXPECT_EQ(path, c.kept ? c.path : "");
    }
    plat::CaptureDebugOutput(nullptr);
    // One character over the 259 that the call below allows.
    datafile::Reader reader("s" + std::string(260, 'a') + "\n");
    ReadOptions options;
    RecordContext context(reader.In(), options);
    std::string path;
    EXPECT_TRUE(context.ReadPath(path, 259));
    EXPECT_EQ(path, "") << "a path over the length limit";
}

// Gives each test its own entity manager and makes it the global one, which is where ReadMarker
// adds what it reads. The entities are deleted while the global pointer still stands.
class DataFileObjects : public ::testing::Test {
  protected:
    void SetUp() override { gEntityManager = &manager; }
    void TearDown() override {
        manager.DeleteAll();
        gEntityManager = nullptr;
    }
    std::vector<Marker*> Markers() {
        std::vector<Marker*> out;
        // The cast holds only while every entity here is a Marker, so a test has to plug
        // MarkerKind into each record kind that it reads objects from.
        manager.ForEach([&out](Entity* e) { out.push_back(static_cast<Marker*>(e)); });
        return out;
    }
    EntityManager manager;
};

TEST_F(DataFileObjects, PositionOverridePutsEveryObjectAtThePoint) {
    ScopedRecord vent(SAVE_HEATVENT, MarkerKind());
    ReadOptions options;
    // The override replaces the coordinates but the file's own are still consumed. For "16 5 6 7"
    // the object lands at (640, -128) and its value is 7, not 5.
    options.hasOverride = true;
    options.overrideX = 640.0f;
    options.overrideY = -128.0f;
    ReadObjectList("16 1 2 3\n16 5 6 7\n", options, ReadTargets{});
    auto markers = Markers();
    ASSERT_EQ(markers.size(), 2u);
    for (Marker* m : markers) {
        EXPECT_EQ(m->position.x, 640.0f);
        EXPECT_EQ(m->position.y, -128.0f);
    }
    EXPECT_EQ(markers[1]->value, 7.0f);
}

TEST_F(DataFileObjects, WrittenAndReadBackRecordByRecord) {
    // Both kinds stay plugged in until the test ends, as they are needed by the writing as well as
    // by the reading further down.
    ScopedRecord vent(SAVE_HEATVENT, MarkerKind());
    ScopedRecord chest(SAVE_TREASURE, MarkerKind());
    ConversationTable conversations;
    conversations.Get(7).nodes[1].text = "Hello";
    manager.Add(new Marker(SAVE_HEATVENT, 1.5f, -2.25f, 1.0f / 3.0f));
    manager.Add(new Marker(SAVE_TREASURE, 10.0f, 20.0f, std::numeric_limits<float>::quiet_NaN()));
    manager.Add(new Marker(SAVE_HEATVENT, 1e6f, 0.0001f, -0.8f));
    manager.Add(new Marker(SAVE_NONE, 5.0f, 5.0f, 5.0f));         // never written
    manager.Add(new Marker(SAVE_GATEWAY_ICE, 5.0f, 5.0f, 5.0f));  // no record: its number alone
    // Killing only marks the marker; it stays in the manager, so it is the writer that has to
    // leave it out.
    auto* taken = static_cast<Marker*>(manager.Add(new Marker(SAVE_TREASURE, 9.0f, 9.0f, 9.0f)));
    taken->Kill();
    manager.Add(new Marker(SAVE_HEATVENT, 3.0f, 4.0f, 5.0f));

    std::string bytes = EncodeDataMap("Intro text", conversations, manager);
    EXPECT_EQ(
        bytes.rfind("128 sIntro text\r\n130 7\r\nh 1 sHello\r\np 0 s\r\nx\r\n16 1.5 -2.25 0.333333 \r\n", 0),
        0u)
        << bytes;
    EXPECT_NE(bytes.find("31 10 20 0 \r\n"), std::string::npos) << "a NaN is written as 0";
    EXPECT_EQ(bytes.find("31 9 9"), std::string::npos) << "a taken chest is not written";
    // A type without a record is written as its bare number with no line end, so the next record
    // follows on the same line. The reader passes over the 13 alone and then finds the 16.
    EXPECT_NE(bytes.find("\r\n13 16 3 4 5"), std::string::npos) << bytes;

    manager.DeleteAll();
    std::string intro;
    ConversationTable readBack;
    ReadTargets targets;
    targets.introText = &intro;
    targets.conversations = &readBack;
    ReadResult result = ReadObjectList(bytes, ReadOptions{}, targets);
    EXPECT_FALSE(result.cut);
    // Seven markers went in. The one of type SAVE_NONE and the taken chest leave no tag, and the
    // 13 makes no object, so four markers come back.
    EXPECT_EQ(result.tags, (std::vector<int>{128, 130, 16, 31, 16, 13, 16}));
    EXPECT_EQ(intro, "Intro text");
    auto markers = Markers();
    ASSERT_EQ(markers.size(), 4u);
    // One third comes back as the six digits that were written, not as the float that went in.
    EXPECT_EQ(markers[0]->value, 0.333333f);
    EXPECT_EQ(markers[1]->value, 0.0f);
    EXPECT_EQ(markers[2]->position.x, 1e6f);
    EXPECT_EQ(markers[2]->position.y, 0.0001f);
    EXPECT_EQ(markers[2]->value, -0.8f);
    EXPECT_EQ(markers[3]->position.x, 3.0f);
    EXPECT_EQ(EncodeDataMap(intro, readBack, manager).find("31 9 9"), std::string::npos);
}
