/*
 * Feeds short level texts, held in memory, to ReadLevelSource and compares what comes out with
 * exact records, map cells or errors. Most of the level texts come from one helper that wraps
 * object lines in a small fixed map, so the expected line numbers and coordinates follow from that
 * map's layout. One half of the tests is about refusal: a bad text must fail and name its file,
 * its line and the offending word. The other half is about output: single records, whole data map
 * text, the terrain, colour and heat grids, and groups of doodads placed through an optional
 * shared groups text.
 */
#include <gtest/gtest.h>

#include <string>

#include "LevelSource.h"

using levelgen::LevelSource;
using levelgen::ReadLevelSource;
using levelgen::SourceError;

namespace {

// A small level: a start, two anchors, and a line for each test to vary.
std::string Source(const std::string& objects, const std::string& extra = "") {
    return "folder Levels\\Test\n" + extra +
           "map\n"
           "#####\n"
           "#a.b#\n"
           "#.*.#\n"
           "#####\n"
           "end\n"
           "objects\n" +
           objects + "\nend\n";
}

}  // namespace

TEST(LevelSource, ATypoIsAnErrorWithItsLine) {
    struct Case {
        const char* what;
        std::string text;
        int line;
        // A fragment the message must contain, so the wording around it can change without
        // breaking the case.
        const char* says;
    };
    const Case cases[] = {
        {"unknown object", Source("fsh a"), 9, "unknown object"},
        {"unknown key", Source("fish a rnage=3"), 9, "rnage"},
        {"key given twice", Source("fish a range=3 range=4"), 9, "twice"},
        {"not a number", Source("fish a range=3x"), 9, "number"},
        {"unknown anchor", Source("fish z"), 9, "anchor"},
        {"bad offset", Source("fish a(1;2)"), 9, "a(dx,dy)"},
        {"off the map", Source("vent a(-9,0)"), 9, "off the map"},
        {"home in rock", Source("fish a(-1,0)"), 9, "cannot swim"},
        {"missing key", Source("goal a"), 9, "target"},
        {"yes or no", Source("gate a open=maybe"), 9, "yes or no"},
        {"gate guards an empty cell", Source("gate a guards=b\nchest b(0,-1)"), 9, "guards="},
        {"gate guards a crystal", Source("gate a guards=b\ncrystal b kind=red"), 9, "guards="},
        {"gate guards no anchor", Source("gate a guards=q"), 9, "anchor"},
        {"texture outside Textures", Source("doodad a texture=../x.png"), 9, "Textures/"},
        {"crystal kind", Source("crystal a kind=green"), 9, "red, blue"},
        {"quest on a creature", Source("turtle a quest=3"), 9, "only goal zones"},
        {"unclosed quote", Source("goal a target=\"Levels\\X"), 9, "quote"},
        {"unknown map mark", "folder Levels\\Test\nmap\n###\n#?*\n###\nend\n", 4, "map mark"},
        {"short map row", "folder Levels\\Test\nmap\n###\n#*\n###\nend\n", 4, "not 3"},
        {"no start", "folder Levels\\Test\nmap\n###\n#.#\n###\nend\n", 3, "no start"},
        {"second start", "folder Levels\\Test\nmap\n###\n*.@\n###\nend\n", 4, "second start"},
        {"bad folder", "folder Levels/Test\n", 1, "Levels\\"},
        {"unknown line", "folder Levels\\Test\nfloder x\n", 2, "unknown line"},
        {"friend with no conversation", Source("friend a talk=4"), 9, "conversation 4"},
        {"quest no zone completes",
         Source("friend a talk=1\nend\nconversation 1\nnode 1 Hi\nquest 5 \"N\" \"T\" Yes"), 13, "quest 5"},
        {"go to a missing node", Source("vent a\nend\nconversation 1\nnode 1 Hi\ngo 2 On"), 13, "node 2"},
        {"colours row count", Source("vent a", "tint g 112233\n") + "colours\n.....\nend\n", 13, "4 rows"},
        {"colour mark without tint", Source("vent a") + "colours\n.....\n..q..\n.....\n.....\nend\n", 13,
         "'q'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh for each case, so a line or message left by the case before cannot satisfy the
        // checks.
        LevelSource level;
        SourceError error;
        EXPECT_FALSE(ReadLevelSource("x/level.txt", c.text, level, error));
        // The reader is given the text itself, and the path must come back unchanged as the name
        // in the error.
        EXPECT_EQ(error.file, "x/level.txt");
        EXPECT_EQ(error.line, c.line) << error.what;
        EXPECT_NE(error.what.find(c.says), std::string::npos) << error.what;
    }
}

// Compares the complete record, so the values written for keys the line leaves out are pinned too.
// Offsets count in cells of 128 units: a(0.5,-0.5) is 128 + 64 and 256 - 64, giving 192 192.
// Fields follow the record's order, not the source's: the chest gives bonus4=7 before value=40,
// yet 7 comes out after 40.
TEST(LevelSource, RecordsReadAsTheGameReadsThem) {
    struct Case {
        const char* line;
        const char* record;
    };
    // a is the cell (1, 2) of a map 4 rows high: its point is its corner (128, 256).
    const Case cases[] = {
        {"crystal a kind=blue", "2 128 256 1 1 -82\n"},
        {"crystal a kind=ice scale=0.5", "4 128 256 3 0.5 0\n"},
        {"penguin a defeated=yes", "5 128 256 500 -0.7\nx\n"},
        {"fish a(0.5,-0.5)", "6 192 192 250 30\n"},
        {"goal a target=\"Levels\\Next\" entry=2 message=\"On we go.\" quest=7 name=Pool",
         "7 128 256 2 64 sOn we go.\nsLevels\\Next\nn sPool\nq 7\nx\n"},
        {"growth target=\"Levels\\Big\"", "8 3 s\nsLevels\\Big\n"},
        {"meal threshold=20 target=\"Levels\\Fed\"", "9 20 s\nsLevels\\Fed\n"},
        {"key a kind=2 expires=yes", "11 128 256 2 1 sTextures/pearl.png\n"},
        {"gate a open=yes close-key=3", "12 128 256 1 0 1 3 255 255 255 255\n1\n"},
        {"doodad a texture=Textures/temple/temple.tga frame=2",
         "15 128 256 0.5 0 0 8 1 0 2 sTextures/temple/temple.tga\n"},
        {"vent a", "16 128 256\n"},
        {"anemone a defeated=yes", "17 128 256 -22 900 1.7 0 0 sTextures/creatures/spore.png\n"},
        {"spawn a entry=4", "18 128 256 8 4 sTextures/sandyhole.tga\n"},
        {"bear a scale=1.2", "29 128 256 400 1.2\nx\n"},
        {"chest a", "31 128 256 0 0 0.5 x\n"},
        {"chest a item=fixed frame=9 name=\"Old Fin\" bonus3=2 bonus4=7 quality=1 value=40 spare=5",
         "31 128 256 0 9 0.5 a 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 40 0 0 7 5 sOld Fin\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        LevelSource level;
        SourceError error;
        ASSERT_TRUE(ReadLevelSource("level.txt", Source(c.line), level, error)) << error.Text();
        // Must stop the test on failure, as the next check indexes the first record.
        ASSERT_EQ(level.records.size(), 1u);
        EXPECT_EQ(level.records[0].text, c.record);
    }
}

// What a gate guards stays with the source: the game's record is the same without it.
TEST(LevelSource, AGateKeepsWhereWhatItGuardsStands) {
    // The gate names its target by anchor and offset, and the chest uses the same pair, so the two
    // points match. From b at (384, 256), one cell down gives (384, 128).
    LevelSource level;
    SourceError error;
    ASSERT_TRUE(ReadLevelSource("level.txt", Source("gate a guards=b(0,-1)\nchest b(0,-1)"), level, error))
        << error.Text();
    ASSERT_EQ(level.records.size(), 2u);
    const levelgen::Record& gate = level.records[0];
    EXPECT_EQ(gate.text, "12 128 256 1 0 1 0 255 255 255 255\n0\n");
    EXPECT_TRUE(gate.guards);
    EXPECT_FLOAT_EQ(gate.guardX, 384.0f);
    EXPECT_FLOAT_EQ(gate.guardY, 128.0f);
    // A record with no guards= leaves the flag unset, so the guard point means something only when
    // the flag is true.
    EXPECT_FALSE(level.records[1].guards);
}

TEST(LevelSource, ConversationsIntroAndMapsComeOutInTheGamesForm) {
    // The references here must all resolve or the read fails: talk=3 needs conversation 3, quest 9
    // needs the goal with quest=9, and go 2 needs node 2. Two of them point forward, to text
    // further down. The output order differs from the source in one place: the portrait, given
    // first in the conversation, is written after its nodes.
    std::string text = Source("friend b talk=3 name=Pip\ngoal a target=\"Levels\\Next\" quest=9",
                              "intro Hello there.\ntint w 102030\nheat L 200\n") +
                       "conversation 3\n"
                       "portrait Textures/GUI/portrait_penguin.png\n"
                       "node 1 Hello.\n"
                       "follow Come along.\n"
                       "go 2 Tell me more.\n"
                       "node 2 Take this.\n"
                       "action cICE_BREATH\n"
                       "quest 9 \"The Pool\" \"Find the pool.\" I will.\n"
                       "end\n"
                       "colours\n.....\n.w...\n.....\n.....\nend\n"
                       "heatmap\n.....\n...L.\n.....\n.....\nend\n";
    LevelSource level;
    SourceError error;
    ASSERT_TRUE(ReadLevelSource("level.txt", text, level, error)) << error.Text();
    EXPECT_EQ(levelgen::DataMapText(level),
              "128 sHello there.\n"
              "21 384 256 500 0.8 3\nn sPip\nx\n"
              "7 128 256 0 64 s\nsLevels\\Next\nq 9\nx\n"
              "130 3\n"
              "h 1 sHello.\n"
              "c 0 fCome along.\n"
              "c 2 sTell me more.\n"
              "h 2 rTake this.\ncICE_BREATH\n"
              "c 0 qI will.\nsThe Pool\n9 sFind the pool.\n"
              "p 0 sTextures/GUI/portrait_penguin.png\nx\n");
    // Both sizes are checked before the grids are indexed as row * width + column, with row 0 in
    // the south. Anchor a is in the second of four text rows, so its row is 4 - 1 - 1 = 2 and its
    // index 2 * 5 + 1 = 11.
    ASSERT_EQ(level.width, 5);
    ASSERT_EQ(level.height, 4);
    // The first map row is the north edge: the bottom row of the picture.
    EXPECT_EQ(level.terrain[2 * 5 + 1], 0xFFFFFFFFu) << "anchor a";
    EXPECT_EQ(level.terrain[1 * 5 + 2], 0xFFFF0000u) << "the start";
    EXPECT_EQ(level.terrain[0], 0xFF000000u);
    EXPECT_EQ(level.colours[2 * 5 + 1], 0x102030u);
    EXPECT_EQ(level.colours[0], 0x00CFFFu) << "the open sea";
    // The colours and heatmap sections are drawn north first like the map, so the L in the second
    // text row, fourth column, lands in row 2, column 3.
    EXPECT_EQ(level.heat[2 * 5 + 3], 200);
    EXPECT_EQ(level.heat[0], 0);
}

// Size scales each piece's offset and its own scale, turn rotates the offset and adds to its
// angle, and the result is moved to the anchor. With size=0.5 turn=350 the second piece's offset
// of 128 becomes 64, then (63.028, -11.113), so it stands at (191.028, 244.887). The first piece's
// angle is 20 + 350 = 370, written as 10, and its scale 0.6 * 0.5 = 0.3.
TEST(LevelSource, APlacedGroupTurnsAndSizesAsOne) {
    levelgen::GroupsFile shared{"groups.txt",
                                "# shared\n"
                                "group pair\n"
                                "doodad (0,0) texture=Textures/antler_coral.tga scale=0.6 angle=20 solid=no\n"
                                "doodad (1,0) texture=Textures/temple/temple.tga frame=3\n"
                                "end\n"};
    struct Case {
        const char* line;
        const char* records;
    };
    // a is the cell (1, 2): its point is its corner (128, 256); one cell is 128 units.
    const Case cases[] = {
        {"place pair a",
         "15 128 256 0.6 20 0 8 0 0 0 sTextures/antler_coral.tga\n"
         "15 256 256 0.5 0 0 8 1 0 3 sTextures/temple/temple.tga\n"},
        {"place pair a(1,0) turn=90",
         "15 256 256 0.6 110 0 8 0 0 0 sTextures/antler_coral.tga\n"
         "15 256 384 0.5 90 0 8 1 0 3 sTextures/temple/temple.tga\n"},
        {"place pair a size=0.5 turn=350",
         "15 128 256 0.3 10 0 8 0 0 0 sTextures/antler_coral.tga\n"
         "15 191.028 244.887 0.25 350 0 8 1 0 3 sTextures/temple/temple.tga\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        LevelSource level;
        SourceError error;
        ASSERT_TRUE(ReadLevelSource("level.txt", Source(c.line), level, error, &shared)) << error.Text();
        EXPECT_EQ(levelgen::DataMapText(level), c.records);
    }
}

// A fault in the groups text is reported there even when the level places no group, as the cases
// with a plain vent show. A fault that depends on the placing is blamed on the level's place line:
// an offset of -9 is accepted in the group, but from a it lands at column 1 - 9 = -8.
TEST(LevelSource, AGroupTypoNamesItsOwnFileAndLine) {
    struct Case {
        const char* what;
        std::string groups;
        std::string level;
        // Which of the two texts must be blamed; the line below counts within that one.
        const char* file;
        int line;
        const char* says;
    };
    const std::string piece = "doodad (0,0) texture=Textures/antler_coral.tga\n";
    const Case cases[] = {
        {"bad piece key", "group g\ndoodad (0,0) texture=Textures/a.tga sclae=2\nend\n", Source("vent a"),
         "groups.txt", 2, "sclae"},
        {"piece without offset", "group g\ndoodad texture=Textures/a.tga\nend\n", Source("vent a"),
         "groups.txt", 2, "(dx,dy)"},
        {"not a doodad", "group g\nfish (0,0)\nend\n", Source("vent a"), "groups.txt", 2, "(dx,dy)"},
        {"no end", "group g\n" + piece, Source("vent a"), "groups.txt", 1, "no \"end\""},
        {"empty group", "group g\nend\n", Source("vent a"), "groups.txt", 1, "no pieces"},
        {"twice", "group g\n" + piece + "end\ngroup g\n" + piece + "end\n", Source("vent a"), "groups.txt", 4,
         "twice"},
        {"other lines", "fish a\n", Source("vent a"), "groups.txt", 1, "only groups"},
        {"unknown group", "group g\n" + piece + "end\n", Source("place h a"), "x/level.txt", 9, "no group"},
        {"bad turn", "group g\n" + piece + "end\n", Source("place g a turn=left"), "x/level.txt", 9, "turn="},
        {"piece off the map", "group g\ndoodad (-9,0) texture=Textures/a.tga\nend\n", Source("place g a"),
         "x/level.txt", 9, "off the map"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        levelgen::GroupsFile shared{"groups.txt", c.groups};
        LevelSource level;
        SourceError error;
        EXPECT_FALSE(ReadLevelSource("x/level.txt", c.level, level, error, &shared));
        EXPECT_EQ(error.file, c.file);
        EXPECT_EQ(error.line, c.line) << error.what;
        EXPECT_NE(error.what.find(c.says), std::string::npos) << error.what;
    }
}
