/*
 * Checks the player list in init.ini, the rule for player names and the statistics line. The
 * helpers build the file byte by byte, so a test can write a header that contradicts the records,
 * then construct an Application, which loads the list. A damaged list must still give at least one
 * usable player, and the tests compare the file afterwards to see that it was left alone. The list
 * tests work in a temporary folder, with debug output captured in the fixture.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "app/Application.h"
#include "base/PlayerNames.h"
#include "platform/api/Debug.h"
#include "support/TempFolder.h"

namespace {

// Copies the integer in the machine's own byte order.
std::string Int32(int32_t v) {
    std::string s(4, '\0');
    std::memcpy(s.data(), &v, 4);
    return s;
}

// Pads the name with zeros to 256 bytes. A name of 256 bytes or more fills the record and leaves
// no terminator.
std::string Record(const std::string& name) {
    std::string r(256, '\0');
    std::memcpy(r.data(), name.data(), std::min<size_t>(name.size(), 256));
    return r;
}

// The layout is three zero bytes, the current index, the count, then the records: 11 bytes before
// the first name. The count is given apart from the names so that the two can disagree.
std::string List(int32_t current, int32_t count, const std::vector<std::string>& names) {
    std::string s(3, '\0');
    s += Int32(current) + Int32(count);
    for (const auto& n : names) {
        s += Record(n);
    }
    return s;
}

class PlayerList : public InTempFolder {
  protected:
    void SetUp() override { plat::CaptureDebugOutput(&lines); }
    // The capture points at this fixture's vector, so it must end before the vector is destroyed.
    void TearDown() override { plat::CaptureDebugOutput(nullptr); }
    std::vector<std::string> lines;
};

TEST_F(PlayerList, FirstStartWritesTheDefaultList) {
    {
        Application app;
        EXPECT_EQ(app.playerName, "Player1");
        EXPECT_EQ(app.playerCount, 1);
        EXPECT_EQ(app.currentPlayer, 0);
    }
    std::string bytes = folder.Read("init.ini");
    // 3 + 4 + 4 bytes of header and one record of 256 make 267.
    ASSERT_EQ(bytes.size(), 267u);
    EXPECT_EQ(bytes, List(0, 1, {"Player1"}));
}

TEST_F(PlayerList, ThreePlayersWithTheThirdCurrent) {
    // The current index counts from zero, so 2 picks the third name.
    folder.Write("init.ini", List(2, 3, {"Ann", "Bo", "Cy"}));
    Application app;
    EXPECT_EQ(app.playerName, "Cy");
    EXPECT_EQ(app.playerNames, (std::vector<std::string>{"Ann", "Bo", "Cy"}));
}

TEST_F(PlayerList, DamagedListsFallBackWithoutTouchingTheFile) {
    std::string noNul = std::string(3, '\0') + Int32(0) + Int32(1) + std::string(256, 'x');
    // Keeps the header, the whole first record and 100 bytes of the second. The count still says
    // 2, but only Ann can be read in full.
    std::string truncated = List(0, 2, {"Ann", "Bo"}).substr(0, 11 + 256 + 100);
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> expected;
        std::string current;
    };
    // A count larger than the file yields the records that are there, a current index out of range
    // falls back to the first player, and a list with no usable name becomes the single default
    // player.
    const Case cases[] = {
        {"negative count", List(0, -1, {"Ann"}), {"Player1"}, "Player1"},
        {"huge count", List(0, 1000000000, {"Ann"}), {"Ann"}, "Ann"},
        {"current equals count", List(2, 2, {"Ann", "Bo"}), {"Ann", "Bo"}, "Ann"},
        {"negative current", List(-5, 2, {"Ann", "Bo"}), {"Ann", "Bo"}, "Ann"},
        {"truncated records", truncated, {"Ann"}, "Ann"},
        {"record without NUL", noNul, {"Player1"}, "Player1"},
        {"shorter than the header", std::string(5, '\0'), {"Player1"}, "Player1"},
        {"empty name", List(0, 1, {""}), {"Player1"}, "Player1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.Write("init.ini", c.bytes);
        {
            Application app;
            EXPECT_EQ(app.playerNames, c.expected);
            EXPECT_EQ(app.playerName, c.current);
            EXPECT_EQ(app.playerCount, static_cast<int32_t>(c.expected.size()));
        }
        // Compared after the Application is destroyed, so neither loading nor shutting down may
        // rewrite the list.
        EXPECT_EQ(folder.Read("init.ini"), c.bytes) << "the damaged list must stay as it was";
    }
}

TEST_F(PlayerList, HostileNamesInTheListAreSkipped) {
    // Index 2 refers to the records in the file, which is Dana. With the two bad names dropped she
    // stands at index 0, so the choice has to be carried over to the shortened list.
    folder.Write("init.ini", List(2, 4, {"../evil", "Program.log", "Dana", "Eve"}));
    Application app;
    EXPECT_EQ(app.playerNames, (std::vector<std::string>{"Dana", "Eve"}));
    EXPECT_EQ(app.playerName, "Dana");
}

// The save file is looked up whatever its letter case: "ann" would load and rewrite Ann's.
TEST_F(PlayerList, NamesDifferingOnlyInLetterCaseKeepTheFirst) {
    const std::string bytes = List(1, 4, {"Ann", "ann", "Bo", "ANN"});
    folder.Write("init.ini", bytes);
    {
        Application app;
        EXPECT_EQ(app.playerNames, (std::vector<std::string>{"Ann", "Bo"}));
        EXPECT_EQ(app.playerCount, 2);
        EXPECT_EQ(app.playerName, "Ann") << "the current record was a twin: its save is Ann's";
    }
    // Each dropped name must be reported in quotes and in its own spelling; "Ann" itself matches
    // neither search.
    int dropped = 0;
    for (const std::string& line : lines) {
        if (line.find("\"ann\"") != std::string::npos || line.find("\"ANN\"") != std::string::npos) {
            ++dropped;
        }
    }
    EXPECT_EQ(dropped, 2) << "one debug line per dropped name";
    EXPECT_EQ(folder.Read("init.ini"), bytes);

    // Here the twin comes after another name, so the search must cover all the names kept so far
    // and not just the previous one. The current record, cY, leads back to Cy.
    folder.Write("init.ini", List(2, 3, {"Cy", "Bo", "cY"}));
    Application again;
    EXPECT_EQ(again.playerNames, (std::vector<std::string>{"Cy", "Bo"}));
    EXPECT_EQ(again.playerName, "Cy");
}

TEST_F(PlayerList, SavePlayersRoundTripsAndLeavesNoTemporaryFile) {
    {
        Application app;
        app.playerNames = {"Player1", "Marina"};
        // The count is a field of its own and is set along with the vector; the test keeps them
        // equal before saving.
        app.playerCount = 2;
        app.currentPlayer = 1;
        EXPECT_TRUE(app.SavePlayers());
    }
    EXPECT_FALSE(folder.Exists("init.ini.tmp"));
    Application again;
    EXPECT_EQ(again.playerName, "Marina");
}

TEST_F(PlayerList, AListLongerThanThePlayerLimitIsReadToTheLimitAndLeftAlone) {
    // 11 bytes of header and 1000 records of 256 bytes make 256011.
    const size_t limit = 11 + 256 * 1000;
    struct Case {
        const char* name;
        uint64_t size;  // the file is padded with zeros to this size
        int32_t count;
        bool cut;
    };
    const Case cases[] = {
        {"the limit's worth exactly", limit, 1000, false},
        {"a byte more", limit + 1, 1000, true},
        {"a gigabyte claiming two players", 1ull << 30, 2, true},
        {"a gigabyte claiming every int", 1ull << 30, 0x7FFFFFFF, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.Write("init.ini", List(1, c.count, {"Ann", "Bo"}));
        // Growing the file fills it with zero bytes, so the records after Bo have empty names and
        // are skipped.
        std::filesystem::resize_file(folder.Path() / "init.ini", c.size);
        // Otherwise a message from the case before would count for this one.
        lines.clear();
        {
            Application app;
            EXPECT_EQ(app.playerName, "Bo");
            EXPECT_EQ(app.playerNames, (std::vector<std::string>{"Ann", "Bo"}));
        }
        EXPECT_EQ(std::filesystem::file_size(folder.Path() / "init.ini"), c.size);
        bool said = false;
        for (const std::string& l : lines) {
            said = said || l.find("init.ini is longer than 1000 players' records") != std::string::npos;
        }
        // The message depends on the file's size and not on the claimed count: the gigabyte that
        // claims two players is reported too.
        EXPECT_EQ(said, c.cut);
    }
}

TEST_F(PlayerList, UnreadableListIsNotOverwritten) {
    // A directory under the list's name can't be read as a file. The default player is used, and
    // nothing may replace the directory.
    std::filesystem::create_directory(folder.Path() / "init.ini");
    Application app;
    EXPECT_EQ(app.playerName, "Player1");
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "init.ini"));
}

TEST(PlayerNameRule, RefusesNamesThatAreNotPlainFileNames) {
    // These are empty or dotted names, path separators, outer spaces, names the game uses for its
    // own files and folders in any letter case, characters unfit for file names, and control
    // characters.
    const char* bad[] = {"",
                         ".",
                         "..",
                         "a/b",
                         "a\\b",
                         "/etc/passwd",
                         "..\\x",
                         " lead",
                         "trail ",
                         ".hidden",
                         "dot.",
                         "INIT.INI",
                         "program.log",
                         "Levels",
                         "textures",
                         "Default.commands",
                         "data.map",
                         "Renderer.ini",
                         "logout.txt",
                         "SFX",
                         "Music",
                         "Fonts",
                         "terrain.bmp",
                         "heatmap.bmp",
                         "colormap.bmp",
                         "Brinehollow",
                         "a:b",
                         "a*",
                         "what?",
                         "say\"hi",
                         "<me>",
                         "pipe|",
                         "tab\tname",
                         "bell\x07",
                         "del\x7F",
                         "Ann.tmp.aZ09xQ"};
    for (const char* name : bad) {
        EXPECT_FALSE(IsValidPlayerName(name)) << "'" << name << "'";
    }
    std::string longest(MaxPlayerNameLength(), 'a');
    EXPECT_TRUE(IsValidPlayerName(longest));
    EXPECT_FALSE(IsValidPlayerName(longest + "a"));
    // The longest level path, a separator, the longest name and the file name must together stay
    // below the path limit; strictly below leaves room for the terminator.
    EXPECT_LT(kLongestLevelPath + 1 + longest.size() + std::strlen("\\data.map"), kMaxPathLength);
    // The refused "Ann.tmp.aZ09xQ" has six characters after ".tmp."; with five or seven the name
    // is allowed. Bytes outside ASCII are allowed as well.
    for (const char* good : {"Player1", "Marina Blue", "a.b", "Ünder", "Ann.tmp.aZ09x", "Ann.tmp.aZ09xQQ"}) {
        EXPECT_TRUE(IsValidPlayerName(good)) << good;
    }
}

TEST(PlayerNameRule, SameNameIgnoresLetterCase) {
    EXPECT_TRUE(IsSamePlayerName("Marina", "marina"));
    EXPECT_TRUE(IsSamePlayerName("MARINA", "Marina"));
    EXPECT_FALSE(IsSamePlayerName("Marina", "Marin"));
    EXPECT_FALSE(IsSamePlayerName("Marina", "Marina2"));
}

TEST(Statistics, LineFormat) {
    TempFolder folder;
    {
        Application app;
        // With no frames counted the average is printed as 0 instead of dividing by zero.
        EXPECT_EQ(app.StatisticsLine(), "0 TOTAL FPS: 0 FPS:0\n");
        app.frameCount = 3600;
        app.fpsSum = 215940;
        // 215940 / 3600 = 59.98333..., shown with six significant digits.
        EXPECT_EQ(app.StatisticsLine(), "3600 TOTAL FPS: 215940 FPS:59.9833\n");
    }
    { Application app; }
    // Each Application adds its line when it is destroyed, with CR LF in the file where the string
    // has a bare newline.
    EXPECT_EQ(folder.Read("logout.txt"), "3600 TOTAL FPS: 215940 FPS:59.9833\r\n0 TOTAL FPS: 0 FPS:0\r\n");
}

}  // namespace
